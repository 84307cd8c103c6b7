// `game_killhouse`, the endless sniper mini-game: one enemy cut-out at a
// time, drawn at random from 34 figures of the story missions, drifts and
// spins across the room and bounces off its edges; every kill counts, the
// next cut-out comes 4000 ms after it (real time: it runs out while paused
// too), and the best number of kills (`score_killhouse`) is raised at each
// kill that beats it. There is no end and no result page: when the kills
// reach the result to beat the winnings are paid at once and the counter
// turns to the won bet; the player leaves through the side menu.
//
// Bullets fly distNumber x distActual frames from distNumber above the aimed
// point and land on it: the living cut-out whose shape and `main` hold the
// point dies (a head kill when `main.head` holds it: the banner, "head"
// pose, `headshots` and `mheadshots`), bleeds, and counts in `mhits` and
// `kills`; every landing raises the impact, its sound and the dust.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "practice/bet_scene.hpp"
#include "practice/flying_bullets.hpp"
#include "runtime/rt.hpp"

namespace rt {
class Timer;
}

class game_killhouse : public practice::BetScene {
public:
    static constexpr int kCutouts = 34;
    static constexpr double kSpawnMs = 4000;
    static constexpr int kBetOpen = 1, kBetWon = 2;  // the counter's frames
    // The cut-outs' classes, in the order of `targetArray`.
    static const std::array<const char*, kCutouts> kCutoutClasses;

    explicit game_killhouse(the_game* main);
    ~game_killhouse() override;

    struct Cutout {
        rt::Ptr<rt::Clip> clip;
        bool placed = false;  // a cut-out never placed has no `dead` flag and takes no part
        bool dead = false;
        bool up = false;
        bool right = false;
        bool alive() const { return placed && !dead; }
    };
    using Bullet = practice::Bullet;

    int kills = 0;
    std::vector<Cutout> targetArray;
    int ran = 0;
    int removeNum = 0;
    int num = 0;
    bool upgradePlayed = false;
    std::vector<Bullet> tracerArray;
    int tracerPlaced = 0;
    std::shared_ptr<rt::Timer> myTimer;
    // The room's own loop: `ambChannel` stays idle, so the screen's dip of
    // the ambience at each shot does not reach it.
    rt::ChannelPtr roomChannel;

    void bulletPlace() override;
    void endCode() override;
    void remover() override;

    // The spawn delay's tick: the dead cut-out off, a new one drawn and placed.
    void spawn();

private:
    void added();
    void update();
    void land(const Bullet& b);
    void kill(Cutout& c, const rt::Point& at, const rt::Point& stage);
    void drift(Cutout& c);

    practice::FlyingBullets bullets_{*this, tracerArray, tracerPlaced};
    bool removed_ = false;
};
