// `game_classic`, the classic time trial of the sniper screen: eleven
// targets of falling size (four of them sliding) stand behind a cover; after
// the game's own countdown (`hud`, frame 209) the weapon is free and the
// clock runs in hundredths (2.08 a frame) until all eleven are down; every
// bull's-eye takes a second off the final time. 3000 ms after the last
// target (real time: it runs out while paused too) the result page shows;
// the bet is won when the final time x 10 is at most the result to beat
// (milliseconds). A final time is at least one hundredth.
//
// Bullets fly distNumber x distActual frames from distNumber x 3 above the
// aimed point, one unit down a frame, and land on it: every standing target
// whose shape holds the point (outside `noHit`) falls, a bull's-eye when its
// `main` holds it too; a landing on `hitter` raises the dust `impact`. The
// game counts its shots in `mshots` and no hits, so `txt_add` shows the
// bull's-eye bonus from the first shot on.
#pragma once

#include <memory>
#include <vector>

#include "practice/bet_scene.hpp"
#include "practice/flying_bullets.hpp"
#include "runtime/rt.hpp"

namespace rt {
class Timer;
}

class game_classic : public practice::BetScene {
public:
    static constexpr int kTargets = 11;
    static constexpr int kCountdownEnd = 209;
    static constexpr double kClockStep = 2.08;      // hundredths a frame
    static constexpr double kBullseyeBonus = 100;   // hundredths
    static constexpr double kEndDelayMs = 3000;
    static constexpr int kDone = 100;               // targetHits once the end is reached

    explicit game_classic(the_game* main);
    ~game_classic() override;

    struct Target {
        rt::Ptr<rt::Clip> clip;
        bool dead = false;
        bool moved = false;
    };
    using Bullet = practice::Bullet;

    double score = 0;
    bool scoreKeep = false;
    int targetHits = 0;
    int goodHits = 0;
    std::vector<Target> targetArray;
    std::vector<int> placeArrayX, placeArrayY;
    std::vector<Bullet> tracerArray;
    int tracerPlaced = 0;
    std::shared_ptr<rt::Timer> hudTimer;
    rt::Ptr<rt::Clip> cover;

    // The final time of the last end (0 before it).
    double finalTime = 0;

    void bulletPlace() override;
    void endCode() override;
    void remover() override;

private:
    void added();
    void update();
    void land(const Bullet& b);
    void slide();
    void endDelayDone();

    practice::FlyingBullets bullets_{*this, tracerArray, tracerPlaced};
    bool removed_ = false;
};
