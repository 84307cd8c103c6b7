// The harbour bridge, on the assault-rifle screen: a wave fight with instant
// hits. Eighteen gunmen come up, one per placement tick at most, at nine
// fixed slots behind the cover, fire at the player until they are killed
// and duck when a shot lands close to them. The player takes 32 hits; the
// danger meter shows what is left. The win comes 5000 ms after the last
// gunman falls.
//
// A gunman's body `main`:
//   1         out of sight, no shape: the slot is free
//   2..65     coming up; 66..139 a near shot makes him duck (to 140)
//   130       holds: he fires, then aims again from 110 + floor(random x 6)
//   140..175  the duck; 175 rises again (the art's own jump)
//   180..300  the fall after a body hit; 305..400 after a head hit; both
//             end back on frame 1
#pragma once

#include <array>
#include <memory>

#include "shell/shot_model.hpp"

class bg_bridge : public ShotModel {
public:
    static constexpr int kSlots = 9, kGunmen = 18, kHealth = 32;
    static constexpr double kPlaceMs = 3800, kPlaceSniperMs = 5200, kWinMs = 5000;
    static constexpr int kLoadedFrame = 120;  // the loading screen's frame after which placing starts
    static constexpr int kFireFrame = 130, kAimAgain = 110, kAimSpread = 6;
    static constexpr int kDuckAfter = 65, kDuckBefore = 140, kDuckFrom = 140;
    static constexpr int kBodyKill = 180, kHeadKill = 305;
    static constexpr int kTrophy = 10;
    struct Slot {
        const char* symbol;
        double x, y, scaleX, scaleY;
    };
    static const std::array<Slot, kSlots> kSlotTable;

    explicit bg_bridge(the_game* main);
    static shot::Settings values();
    void remover() override;

    // One placement tick: a draw of the slot and the voice; a busy slot
    // places nobody and the tick is lost.
    void placeTick();
    // The win tick: the timers off, then the win.
    void winTick();

    int placeEnemy = kGunmen;   // gunmen still to place
    int enemyNumber = kGunmen;  // gunmen still to kill
    bool timeStart = false;     // the placement timer has been started
    int voNum = 0, ran = 0;     // the last draws of a placement tick
    std::shared_ptr<rt::Timer> enemyTimer, winTimer;

protected:
    void rules() override;
    // The meter and the enemy fire run among the rules, in their order.
    void returnFireStep() override {}
    void playerDeath() override;
    void onKill(size_t index, bool head) override;
    void showKill(size_t index, rt::Clip& target, bool head) override;
    void showPanic(size_t index, rt::Clip& target) override;
};
