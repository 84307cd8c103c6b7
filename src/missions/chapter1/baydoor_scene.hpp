// The baydoor raid, the first pistol mission, in three phases: one gunman at
// the bay door (bg_baydoor_a), straight on to three in the loading bay
// (bg_baydoor), then after the middle briefing the warehouse floor
// (bg_baydoor2), where two pop-up gunmen come back at changing spots until
// eight have fallen and the boss runs for the far door: he must be taken
// alive with a hit on his body. Every phase is the instant form of the shot
// model with return fire.
#pragma once

#include <array>

#include "missions/chapter1/baydoor_gunman.hpp"
#include "shell/shot_model.hpp"

// The instant form and the values the three phases share.
shot::Settings baydoorValues(int playerHealth, double splatScale);

class bg_baydoor_a : public ShotModel {
public:
    explicit bg_baydoor_a(the_game* main);
    static shot::Settings values();
    rt::Ptr<rt::Clip> targets1;

protected:
    void rules() override;
};

class bg_baydoor : public ShotModel {
public:
    static constexpr int kTrophy = 3;
    explicit bg_baydoor(the_game* main);
    static shot::Settings values();
    rt::Ptr<rt::Clip> targets1, targets2, targets4;

protected:
    void landOn(size_t index, const rt::Point& p) override;
    void rules() override;
};

class bg_baydoor2 : public ShotModel {
public:
    // The boss's own frames: his run (hittable before kImmuneFrom), his
    // capture (ends on kCaptured), his death (ends on kKilled), and the
    // frame he waits on before he comes out.
    static constexpr int kImmuneFrom = 40, kCaptureFrom = 45, kCaptured = 150;
    static constexpr int kKillFrom = 155, kKilled = 260, kWaiting = 265;
    static constexpr double kEscapeX = 500, kStartAccel = 4, kSlowing = 0.1;
    static constexpr int kGunmen = 8;
    // The gunmen's bodies wait on this frame for the loading screen to pass kLoadFrame.
    static constexpr int kHeldFrame = 15, kLoadFrame = 140;
    static constexpr std::array<double, 6> xArray{-152, 257, 92, -35, -246, 0};
    static constexpr std::array<double, 6> yArray{-20, -20, -20, -25, -77, -25};

    explicit bg_baydoor2(the_game* main);
    static shot::Settings values();
    void remover() override;

    rt::Ptr<bg_baydoor2_t1> targets1, targets2;
    rt::Ptr<rt::Clip> targets3;  // the boss
    int enemy = kGunmen;         // gunmen still to come
    double accel = kStartAccel;  // the boss's speed per frame
    bool startEnemy = true;      // the gunmen still wait for the loading screen

    // Puts a fallen gunman up again at one of his spots.
    void placeAgain(bg_baydoor2_t1& gunman, bool first);

protected:
    void landOn(size_t index, const rt::Point& p) override;
    void returnFireStep() override;
    void rules() override;
    void playerDeath() override;

private:
    void shotOnGunman(size_t index, bg_baydoor2_t1& gunman, const rt::Point& p);
    void shotOnBoss(const rt::Point& p);
    void turnover(bg_baydoor2_t1& gunman, bool first, const bg_baydoor2_t1& other);
    void stopAll();
    bool bossActive() const;
};
