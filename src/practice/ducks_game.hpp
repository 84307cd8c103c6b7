// `game_ducks`, the ducks of the pistol screen: ducks cross the sky in pairs,
// each pair the other way from the one before and a quarter unit a frame
// faster (the first flies right to left at 2). A duck shot down scores 5;
// both ducks of a pair downed by the first two shots since the pair was
// placed (or since the last double) score 5 more. Each duck that gets across
// unshot costs one of three lives; the game ends in the update that takes
// the last one. A shot duck falls and lands at y 230 as not dead: hit again
// before its pair is replaced it scores again, then falls for good. The bet
// is won when the points reach the score to beat; the stake is taken when
// the game is built. The game counts no shots or hits.
//
// Shots are `shotHitClip` marks judged in the next update, oldest first,
// against the ducks' shapes (the cover shields nothing).
#pragma once

#include <vector>

#include "practice/bet_scene.hpp"
#include "practice/flying_bullets.hpp"
#include "runtime/rt.hpp"

class game_ducks : public practice::BetScene {
public:
    static constexpr int kLives = 3;
    static constexpr double kFirstSpeed = 2, kSpeedStep = 0.25;
    static constexpr int kPoints = 5, kDoubleBonus = 5;
    static constexpr double kLandY = 230, kGroundY = 240, kDriftBelow = 100;
    static constexpr double kEscapeX = 730;
    static constexpr int kHitFrame = 2;

    explicit game_ducks(the_game* main);
    ~game_ducks() override;

    struct Duck {
        rt::Ptr<rt::Clip> clip;
        bool dead = false;
        double xMove = 0;
        int spot = 0;
        double yMove = 0;
        double grav = 0;
    };

    int hitTotal = 0;
    int duck = kLives;
    int duckLive = 2;
    double speed = kFirstSpeed;
    bool left = true;
    int shotNum = 0;
    int shotHit = 0;
    std::vector<Duck> targetArray;  // the current pair, in placing order
    std::vector<practice::Bullet> tracerArray;
    int tracerPlaced = 0;
    rt::Ptr<rt::Clip> cover;


    void bulletPlace() override;
    void endCode() override;
    void remover() override;

private:
    void added();
    void update();
    void placeTargets();
    void land(const practice::Bullet& b);
    void clearPair();
    void end();

    practice::FlyingBullets marks_{*this, tracerArray, tracerPlaced, "shotHitClip", 1};
    bool removed_ = false;
    bool ended_ = false;
};
