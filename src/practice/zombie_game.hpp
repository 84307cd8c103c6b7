// `game_zombie`, the zombie defence of the assault-rifle screen: zombies of
// three kinds come in growing waves from the left toward a survivor at the
// right edge of the field; the first living zombie that passes x 485 ends
// the game. The score starts at 100, loses a point every 5 seconds (real
// time: it falls while paused too) and gains 100 for each wave cleared. The
// stake is taken when the game is built; the place and score timers start
// when it reaches the stage. At the end the result page pays the bet when
// the score reaches the score to beat. The game counts no shots or hits.
//
// The shots are the shot model's instant form: a `shotHitClip` mark at
// scale 2 judged on the next update against every living zombie's shape,
// off the `noHit` zone (every hit costs one health: no head shots), then
// the surfaces `noHit` (dust1), `hitter` (dust2, by the mark's bounds) and
// `glass` (glassDust and glassHit).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "practice/bet_scene.hpp"
#include "practice/practice_scene.hpp"

namespace rt {
class Timer;
}

class game_zombie;

namespace practice {

// What tells the three zombie kinds apart.
struct ZombieKind {
    std::string symbol;
    int health = 0;
    double speedBase = 0;   // top speed: speedBase + floor(random * 4) / 10
    double xBase = 0;       // placed at x = xBase + xStep * floor(random * xSpan), y
    int xSpan = 0;
    int xStep = 1;
    double y = 0;
    std::string growl;      // played once when it first passes x -500; empty: none
    // It speeds up while its frame is in fasterFrom..fasterTo and slows
    // down while its frame is above slowerAbove.
    int fasterFrom = 1, fasterTo = 1, slowerAbove = 1;
    int deathFrame = 0;           // where its death animation starts
    std::vector<int> deathEnds;   // the last frames of its death animations
};

// 0 the first kind (emerges inside the field), 1 the tough slow walker,
// 2 the fast runner.
const ZombieKind& zombieKind(int type);

// A zombie: the clip of its kind with its own per-frame step, which the
// game runs through its clip steps (so that the game's tear-down ends it).
class Zombie : public rt::Clip {
public:
    static constexpr double kReach = 485;  // past it a living zombie has reached the survivor
    static constexpr double kGrowlX = -500;
    static constexpr double kStep = 0.1;   // speed gained or lost a frame

    explicit Zombie(const ZombieKind& kind);

    const ZombieKind& kind() const { return *kind_; }

    bool dead = false;      // its health is used up
    int health = 0;         // hits left
    double accel = 0;       // current speed, units a frame to the right
    double speed = 0;       // the top speed accel climbs to
    bool finished = false;  // its death animation has run out (or the game ended it)
    bool growled = false;
    game_zombie* game = nullptr;  // the game it walks in

    // One frame of its own update.
    void step();
    // Its step ended for good, finished.
    void remover();

private:
    const ZombieKind* kind_;
};

}  // namespace practice

class game_zombie_t1 : public practice::Zombie {
public:
    game_zombie_t1() : Zombie(practice::zombieKind(0)) {}
};

class game_zombie_t3 : public practice::Zombie {
public:
    game_zombie_t3() : Zombie(practice::zombieKind(1)) {}
};

class game_zombie_t2 : public practice::Zombie {
public:
    game_zombie_t2() : Zombie(practice::zombieKind(2)) {}
};

class game_zombie : public practice::PracticeScene, public practice::BetStake {
public:
    static constexpr int kFirstType = 0, kWalkerType = 1, kRunnerType = 2;
    static constexpr double kFirstPeriodMs = 6000, kPeriodStepMs = 250, kShortestPeriodMs = 250;
    static constexpr double kScorePeriodMs = 5000;
    static constexpr int kStartScore = 100, kWaveBonus = 100;
    static constexpr int kCivEnd = 50;       // the survivor's frame that shows his end
    static constexpr double kDangerX = 200;  // a living zombie past it sets off the warning
    static constexpr double kHudEase = 6;    // the HUD follows the screen a sixth of the way a frame

    explicit game_zombie(the_game* main);

    // The place period of wave `wave`: 6000 - 250 x wave ms, never below
    // 250 ms (wave 23 on).
    static double placePeriod(int wave);

    // The end of the game: called by a living zombie that reaches the
    // survivor. Ends the game once; the zombies it removes do nothing more.
    void failure();
    void remover() override;
    bool retryAllowed() const override { return stakeCovered(); }
    // Ends zombie `z`'s own step (its remover calls it).
    void endZombieStep(practice::Zombie& z);

    int waveNum = 1;
    int targetMax = 2;      // zombies in this wave
    int targetPlaced = 0;   // of this wave, placed so far
    int targetKilled = 0;   // of this wave, whose death animation has run out
    int targetType = kFirstType;  // where the next place tick starts
    double waveTime = kFirstPeriodMs;
    int score = kStartScore;
    std::shared_ptr<rt::Timer> placeTimer;
    std::shared_ptr<rt::Timer> scoreTimer;
    rt::Ptr<rt::Clip> civ;  // the survivor, once the game is on the stage

    // The zombie at `index` of targetArray (null past the list).
    practice::Zombie* zombie(size_t index) const;
    bool ended() const { return ended_; }

protected:
    void onStage() override;
    void landOn(size_t index, const rt::Point& p) override;
    void rules() override;

private:
    void placeEnemy();
    void placeZombie(int type);
    void addScore();
    void waveCleared();

    bool ended_ = false;
};
