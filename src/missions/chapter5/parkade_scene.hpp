// The parkade, with the pistol: four gunmen of two health points each. Every
// shot alarms each living gunman it does not touch; a gunman on his firing
// frame shoots back each time his body comes round to its fire frame. Six
// hits (twelve on the sniper screen) kill the player. Killing all four
// within one second of the first shot earns trophy 15 on the pistol screen.
#pragma once

#include "shell/shot_model.hpp"

class bg_parkade : public ShotModel {
public:
    static constexpr int kEnemies = 4, kHealth = 2;
    static constexpr int kPistolHits = 6, kSniperHits = 12;
    static constexpr int kTrophy = 15;
    static constexpr double kTrophyMs = 1000;
    // The fire frame of each gunman's body and where it then plays on from
    // (loop back + floor(random x spread)), in targetArray order.
    struct Fire {
        int fireFrame, loopBack, spread;
    };
    static constexpr Fire kFire3{110, 90, 10}, kFire4{115, 93, 10}, kFire1{75, 55, 15}, kFire2{80, 65, 6};

    explicit bg_parkade(the_game* main);
    static shot::Settings values();
    void bulletPlace() override;

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4;
    int hits = 0;             // gunmen killed in this attempt
    bool achTiming = false;   // the trophy timer has been started
    bool achGot = true;       // the trophy is still within reach
    std::shared_ptr<rt::Timer> achTimer;

protected:
    void rules() override;
    void onKill(size_t index, bool head) override;
};
