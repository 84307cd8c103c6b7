// The school, a flashback: four guards in a schoolyard and a bird perched
// high on the right. Every guard must die before an alarmed one raises the
// alarm. The bird is a lure and a trap: a near miss sends it flying off;
// killed, it falls, which alarms the far guard at once, and its landing
// draws the guard on the right towards it and sets his neighbour moving.
// Winning with the bird never touched earns trophy 41.
#pragma once

#include "shell/shot_model.hpp"

class bg_flash_school : public ShotModel {
public:
    // The guards' bodies: a panic reaching 110 raises the alarm, a death ends on 150.
    static constexpr int kAlarmFrame = 110, kDeathEnd = 150;
    static constexpr int kTrophy = 41;
    // The bird: perched on 1, falling dead on 3; landed, its body plays from 20.
    static constexpr int kBirdDead = 3, kBirdLanded = 20;
    static constexpr double kFlightSeconds = 4, kFlightX = -1000, kFlightY = -850;
    static constexpr double kFallStep = 0.2, kFallTurn = 2, kFallEnd = -20, kLanded = -25;
    // targets4: walking on 5 (moved while his body is past 140, each cycle
    // ending at 265), arrived on 6, the right-facing panic on 7.
    static constexpr int kWalk = 5, kArrived = 6, kPanicRight = 7;
    static constexpr int kStepFrom = 140, kCycleEnd = 265;
    static constexpr double kStep = 0.3;
    static constexpr int kSecondIdle = 470;  // the second idle of bg_flash_school_t3's body

    explicit bg_flash_school(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4, targets5;  // targets2: the bird
    double ground = 129;    // where the falling bird lands
    double distance = 320;  // where the lured guard stops
    double accel = 0;       // the bird's fall speed
    bool right = false;     // the next panic or death of targets4 faces right

protected:
    void rules() override;
    void showPanic(size_t index, rt::Clip& target) override;
    void onKill(size_t index, bool head) override;

private:
    void turnRight();
    void fall();
    void lure();
};
