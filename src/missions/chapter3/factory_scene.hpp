// The factory at night, the second flashback: four soldiers, two standing
// and two walking their rounds, to be killed before any of them raises the
// alarm. A soldier who sees another one panic or fall panics too, and a
// panic that runs its course raises the alarm and fails the mission. The
// walkers see the others only while they face them.
#pragma once

#include <array>

#include "shell/shot_model.hpp"

class bg_flash_factory : public ShotModel {
public:
    // The soldiers' bodies: a panic reaching 110 raises the alarm, a death
    // ends on 150; a walker's idle ends on 560 and its step cycle restarts at 1.
    static constexpr int kAlarmFrame = 110, kDeathEnd = 150, idleEnd = 560;
    static constexpr int kFirstIdleFrom = 470;  // targets1's body at the start
    static constexpr int kStepFrames = 200;     // a walker starts on a random step frame 1..200
    // The walker's frames: idle and walking each way, and its states facing right.
    static constexpr int kIdleLeft = 1, kWalkRight = 5, kIdleRight = 6, kWalkLeft = 10;

    // A walker's round: its speed and bounds, and whether it faces right.
    struct Walker {
        rt::Ptr<rt::Clip> clip;
        double speed, leftBound, rightBound;
        bool facingRight;
    };

    explicit bg_flash_factory(the_game* main);
    static shot::Settings values();

    void remover() override;

    // Alarmed or dead: a walker showing its panic, death or head-shot frames.
    static bool alarmedOrDead(const rt::Clip& walker);
    // A walker's state facing the other way ("panic2", "death2", "headshot2")
    // by the frame of the same state (2 to 4); null for any other frame.

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4;
    std::array<Walker, 2> walkers;  // targets3, then targets4

protected:
    void rules() override;

private:
    void walk(Walker& w);
    static void faceRight(Walker& w);
};
