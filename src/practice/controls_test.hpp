// The controls test `bg_fence`: twelve cans on a fence for trying the sniper
// controls, with the HUD's settings overlay (`setup`, frame 2) changing the
// aim inversion, the sniper sensitivity and the button side at once, in the
// running play screen and in the global state. A can that is hit jumps off
// the fence; when all twelve are down a new row stands up. It never ends by
// itself (no win, fail or death) and pays nothing; the side menu's home
// control leaves it for the hub.
//
// It counts the attempt's shots and hits (`mshots`, `mhits`) but keeps them
// out of the lifetime statistics: it adds nothing to `shots` or `hits`, and
// the play screen folds nothing into `sniperShots`/`sniperHits` for it.
#pragma once

#include <vector>

#include "runtime/rt.hpp"
#include "shell/mission_scene.hpp"

class PlayScreen;

class bg_fence : public MissionScene {
public:
    static constexpr int kCansTotal = 12;
    static constexpr double kFallenY = 120;     // a flying can below this is gone
    static constexpr double kGravity = 1;       // units per frame per frame
    static constexpr double kAmbienceStep = 0.005;
    static constexpr int kCanDepth = 2;         // above the two lowest layers of the art

    struct Can {
        rt::Ptr<rt::Clip> clip;   // a `tar_can`
        bool dead = false;
        bool setAccel = false;    // its jump has started
        double accel = 0, xMove = 0, rotate = 0;
    };
    struct Bullet {
        rt::Ptr<rt::Clip> clip;   // a `shotBullet`
        double dist = 0;          // flight frames left
    };

    explicit bg_fence(the_game* main);

    void bulletPlace() override;
    void endCode() override;
    void remover() override;

    std::vector<Can> targetArray;     // the current row, in placing order
    std::vector<Bullet> tracerArray;  // in flight, oldest first
    int cansTotal = kCansTotal;
    int cansHit = 0;

private:
    void arrived();
    void showOverlay();
    void touched(rt::Event& e);
    void update();
    void land(const Bullet& b);
    void placeRow();
    bool rowCheck();  // true when it placed a new row
    void clearRow();
    PlayScreen* screen() const;
    rt::Ptr<rt::Clip> hudPart(const std::string& path) const;

    rt::Ptr<rt::Clip> setup_;  // the HUD's settings overlay
    rt::Sound impactCan_{"impact_can"}, impactSound1_{"impactSound1"}, good_{"ui_good"}, tap_{"ui_tap"};
};
