// The warehouse, the flashback's last mission, in two stages joined by a
// middle briefing. The first (bg_flash_warehouse): six soldiers stand and
// walk in a snowy yard, and all six must fall before any of them completes
// an alarm. Who sees whom is fixed; a body that tips over in front of the
// fourth soldier alarms him. The clear carries the stage's shot counts to
// the duel and opens the middle briefing at once, with no end page.
#pragma once

#include <array>
#include <vector>

#include "missions/chapter3/warehouse_yard.hpp"
#include "shell/shot_model.hpp"

class bg_flash_warehouse : public ShotModel {
public:
    // The soldiers' bodies: a panic reaching 110 raises the alarm, a death
    // ends on 150, a walker's idle ends on 560, and targets3's body tips
    // over on 65.
    static constexpr int kAlarmFrame = 110, kDeathEnd = 150, idleEnd = 560, kTipOver = 65;
    static constexpr int kIdleFrom = 470;    // targets1's and targets4's bodies at the start
    static constexpr int kStepFrames = 200;  // a walker starts on a step frame floor(r x 200), 0 counting as 1
    // A walker's frames: idle near and far, walking out (+x) and back (-x),
    // and its states facing the other way.
    static constexpr int kIdleNear = 1, kWalkOut = 5, kIdleFar = 6, kPanic2 = 7, kWalkBack = 10;
    static constexpr double kStep = 0.3, kRise = 0.1;

    // A walker's round and its facing flag.
    struct Walker {
        rt::Ptr<rt::Clip> clip;
        double farX, nearX;   // where the walk out and the walk back end
        double topY, bottomY; // y falls while above topY walking out, rises while below bottomY walking back
        bool bottomInclusive; // the walk back rises while y <= bottomY (else y < bottomY)
        bool right = false;
    };

    explicit bg_flash_warehouse(the_game* main);
    static shot::Settings values();
    void remover() override;

    // On frames 2 to 4 or 7 to 9: a panic, a death or a head-shot pose.
    static bool showsPose(const rt::Clip& soldier);

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4, targets5, targets6, cover1, cover2;
    std::array<Walker, 2> walkers;  // targets2, then targets5
    std::vector<yard::Flake> flakeArray;

protected:
    void rules() override;

private:
    bool cleared() const;
    bool alarmed() const;
    void walk(Walker& w);
    static void face(const Walker& w);
    void fallOver();
    void sight();
};
