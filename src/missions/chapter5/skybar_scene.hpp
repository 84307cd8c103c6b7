// The skybar, with the pistol: the room holds still until the player first
// touches the aim pad; then the door is kicked in and five men come alive.
// Four of them shoot at fixed frames of their routines, one hit point each;
// any routine that runs out kills the player (the fifth man, who never
// shoots, gets away). 15 hit points, 40 on the sniper screen, where the
// gunmen's routines start over instead and the fifth man's runs longer.
// A first hit of the attempt on the fifth man earns trophy 16 at the win.
#pragma once

#include "shell/shot_model.hpp"

class bg_skybar : public ShotModel {
public:
    static constexpr int kEnemies = 5, kHealth = 2;
    static constexpr int kPistolHits = 15, kSniperHits = 40;
    static constexpr int kTrophy = 16;
    static constexpr int kFifth = 4;  // targets5's index: he never fires
    // The door: the view jolts down at its frame 15, the men wake at 35.
    static constexpr int kDoorJolt = 15, kDoorOpen = 35;
    static constexpr double kJoltY = 360;
    // The fifth man's routine is sent back once on the sniper screen.
    static constexpr int kExtendAt = 100, kExtendTo = 30;
    // The frame each man's death animation holds on.
    static constexpr int kDeathOver = 150, kFifthDeathOver = 125;

    // Each man's routine: the frames he fires on and where it ends (on the
    // sniper screen a gunman starts over there: `sniperEnd`).
    struct Routine {
        std::vector<int> fire;
        int end, sniperEnd;
    };
    static const std::array<Routine, kEnemies> kRoutines;

    explicit bg_skybar(the_game* main);
    static shot::Settings values();
    void remover() override;

    int gametype = 0;      // the game type the scene was built on
    int loopNum = 0;       // the fifth man's routine still to be sent back (sniper screen)
    bool doorKick = false; // the men are awake
    bool achGot = false;   // the attempt's first hit was on the fifth man
    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4, targets5, intro;

protected:
    void returnFireStep() override;
    void rules() override;
    void onBodyHit(size_t index, bool head) override;
    void playerDeath() override;

private:
    void kickDoor();
};
