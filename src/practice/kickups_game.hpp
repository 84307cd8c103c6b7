// `game_kickUps`, kick-ups on the pistol screen: a ball hangs at the centre
// until the first hit; every hit on it (its `main`) kicks it up with a fresh
// speed, drift and spin and scores a point, whatever it is doing. Every 10th
// kick gives a bonus point and shrinks the ball by a tenth, every 30th brings
// it back to full size with 2. The ball falls under gravity between kicks,
// bounces off the walls at x -330 and 330 and ends the game when it falls
// to y 700. The stake is taken at the first kick, so leaving before it costs
// nothing. The magazine holds 9999 rounds and its display is hidden; the
// game counts no shots, only the kicks in `globalVar::chalHits`.
#pragma once

#include <vector>

#include "practice/bet_scene.hpp"
#include "practice/flying_bullets.hpp"
#include "runtime/rt.hpp"

class game_kickUps : public practice::BetScene {
public:
    static constexpr double kGrav = 0.6, kFastestFall = -35;
    static constexpr double kWall = 330, kBottom = 700;
    static constexpr int kBonusEvery = 10, kShrinks = 2;
    static constexpr double kShrink = 0.1;
    static constexpr int kRounds = 9999;

    explicit game_kickUps(the_game* main);

    rt::Ptr<rt::Clip> ball;
    bool ballDead = false;  // the ball's own flag: kicked at least once
    double force = 0;
    double grav = kGrav;
    int xMove = 0;
    int ballRotation = 0;
    double origX = 1, origY = 1;
    int shrinkNum = 0;
    bool ballLive = false;
    int hitNum = 0;
    int hitTotal = 0;
    std::vector<practice::Bullet> tracerArray;
    int tracerPlaced = 0;

    void bulletPlace() override;
    void endCode() override;
    void remover() override;

private:
    void added();
    void update();
    void kick(const practice::Bullet& b);
    void end();

    practice::FlyingBullets marks_{*this, tracerArray, tracerPlaced, "shotHitClip", 1};
    bool removed_ = false;
    bool ended_ = false;
};
