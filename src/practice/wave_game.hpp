// The wave defences `game_weapon` (assault-rifle screen) and `game_weapon2`
// (sniper screen): soldiers `game_weapon_t1` walk in from the left, stop at
// a line of their own and shoot at the player until they are killed. They
// come in waves that grow and arrive faster; the player's health starts at
// 100 and the game ends in the update that finds it used up while a soldier
// is on the field. The score starts at 100, loses a point every 5 seconds
// (not while the frame clock is at 5 or below: the pause halts it) and gains
// 100 for each wave cleared; the result page pays the bet when the score
// reaches the one to beat. The stake is taken and both timers start when the
// game is built; the place timer has no guard and goes on placing the
// current wave's soldiers while the game is paused.
//
// The shots are the shot model's: `shotHitClip` marks at scale 2 judged in
// the next update on the assault rifle, flying `shotBullet`s on the sniper
// screen. A point on a soldier's shape hits him: on his head a living
// soldier dies at once, elsewhere a living one loses health and plays his
// hurt animation; a dying soldier still takes the hit (sound, blood and a
// counted hit) without effect. A point on two soldiers hits both.
//
// Counting: the shots and hits are the attempt's (`mshots`, `mhits`); the
// assault rifle's end folds them into its totals, the sniper game keeps
// them out of the sniper's (`countsInTotals` false).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "practice/bet_scene.hpp"
#include "practice/practice_scene.hpp"

namespace rt {
class Timer;
}

// The soldier: frame 1 alive (its body `main` is `game_weapon_t1_idle`),
// frame 2 killed by body hits, frame 3 by a head shot; on frames 2 and 3 the
// body is a death animation that stops at frame 70. Every body has its head
// zone `head`. The scene that places him runs his step each frame.
class game_weapon_t1 : public rt::Clip {
public:
    // Frames of the body `game_weapon_t1_idle`: the walk ends (and stops) at
    // 56, the attack starts at 57, his shot at the player is 145; the attack
    // loop (110..190) and the hurt animation (from 200, label "hurt") go on
    // at 110 + floor(random * 20).
    static constexpr int kWalkEnd = 56, kAttack = 57, kShot = 145, kHurt = 200;
    static constexpr int kDeathEnd = 70;  // the death animation's last frame
    static constexpr int kAlive = 1, kBodyDeath = 2, kHeadDeath = 3;

    game_weapon_t1();

    bool dead = false;
    int health = 0;
    bool finished = false;
    double speed = 0;  // units right a frame: 0.8 .. 1.7 in tenths
    int dist = 0;      // x of his stop line: -420 .. 99

    rt::Ptr<rt::Clip> body() const { return find<rt::Clip>("main"); }
    int bodyFrame() const;
    // One frame: walk, halt and attack at his line, fall when his health is
    // spent, and once dead his death animation until it runs out.
    void step();
    // His step ends and he counts as finished.
    void remover();
    // Set by the scene that runs his step: ends it.
    std::function<void()> onRemoved;
};

namespace practice {

// Everything in which the two wave defences differ.
struct WaveValues {
    std::string name;       // the scene class and its backdrop symbol
    std::string key;        // the mini-game's key
    bool sniper = false;    // flying bullets, the HUD held on the screen, the rifle's power
    int waveTime = 5000;    // the first wave's place period in ms
    rt::Point placeAt;      // where a soldier is placed
    int maxSoldiers = 10;   // a wave's soldiers grow by one up to this; 0: 3 + wave from wave 2
    int shotCost = 2;       // an enemy shot costs wave + shotCost health
    std::string cover;      // the cover at (0, coverY), just below the HUD
    double coverY = 0;
};

WaveValues waveValues(const std::string& name);

class WaveDefence : public PracticeScene, public BetStake {
public:
    static constexpr int kStartScore = 100, kStartHealth = 100, kWavePoints = 100;
    static constexpr double kScorePeriodMs = 5000;
    static constexpr double kScoreGuard = 5;    // the score stands at frame clock 5 or below
    static constexpr int kPeriodStep = 500, kShortestPeriod = 500;
    static constexpr int kMostHealth = 4;       // a soldier's health from wave 3 on
    static constexpr int kFirstWave = 3;        // soldiers in wave 1

    WaveDefence(the_game* main, WaveValues values);

    void remover() override;
    bool retryAllowed() const override { return stakeCovered(); }

    int waveNum = 1;
    int targetMax = kFirstWave;
    int targetPlaced = 0;
    int targetKilled = 0;
    int waveTime = 0;
    int scoreNum = kStartScore;
    int healthNum = kStartHealth;
    std::shared_ptr<rt::Timer> targetTimer;  // places soldiers (placeTarget)
    std::shared_ptr<rt::Timer> scoreTimer;   // takes a point off (addScore)

    const WaveValues& values() const { return v_; }
    bool ended() const { return ended_; }
    // Soldier i of targetArray.
    game_weapon_t1* soldier(size_t i) const;
    // The place timer's tick: the next soldier of the wave, while it has one to come.
    void placeTarget();
    // The score timer's tick.
    void addScore();

protected:
    void onStage() override;
    void landOn(size_t index, const rt::Point& p) override;
    void rules() override;

private:
    void soldiersStep();
    void waveCleared();
    void endGame();

    WaveValues v_;
    bool ended_ = false;
};

}  // namespace practice

class game_weapon : public practice::WaveDefence {
public:
    explicit game_weapon(the_game* main) : WaveDefence(main, practice::waveValues("game_weapon")) {}
};

class game_weapon2 : public practice::WaveDefence {
public:
    explicit game_weapon2(the_game* main) : WaveDefence(main, practice::waveValues("game_weapon2")) {}
};
