// The fountain: three men stand about a square and one of them, drawn at
// random for every attempt, is the killer: he moves in on a woman at the
// fountain (the victim) and strikes when his approach reaches its strike
// frame. The player must kill him first without killing either of the
// other two. The victim alarmed (her frame 2) makes him skip ahead to a
// point shortly before his strike; the strike alarms the other two and
// fails once the victim's struck animation ends.
#pragma once

#include "shell/shot_model.hpp"

class bg_fountain : public ShotModel {
public:
    // The figures' frames: 1 standing, 2 alarmed, 3 (the victim) struck,
    // 4 the killer's approach; a death is over at body frame 120, the
    // strike's at 100.
    static constexpr int kAlarmed = 2, kStruck = 3, kApproach = 4;
    static constexpr int kDeathOver = 120, kStruckOver = 100;
    // Each man's strike and early frames as the killer.
    static constexpr int kStrike[3] = {535, 443, 520};
    static constexpr int kEarly[3] = {470, 380, 490};

    explicit bg_fountain(the_game* main);
    static shot::Settings values();

    int killerNum = 1;  // 1, 2 or 3: targets1, targets2 or targets3
    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4;
    rt::Ptr<rt::Clip> killer() const { return targetArray.at(static_cast<size_t>(killerNum - 1)); }

protected:
    void rules() override;
    void showPanic(size_t index, rt::Clip& target) override;

private:
    bg_fountain(the_game* main, int killer);
    void stopBodies();
};
