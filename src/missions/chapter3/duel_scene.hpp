// The warehouse duel, the second stage: an enemy sniper hides at one of 46
// spots of the snowy yard, darkened into it, and must be killed with one
// hit. A miss betrays the player, and the enemy answers with a lethal shot;
// a player who takes too long draws a warning shot first and the lethal one
// 1200 of the enemy's body frames later. His bullet flies at the camera on
// tweens of real time. The win adds the yard's carried counts back.
#pragma once

#include <array>
#include <vector>

#include "missions/chapter3/warehouse_yard.hpp"
#include "shell/shot_model.hpp"

class bg_flash_warehouse2 : public ShotModel {
public:
    static constexpr int kSpots = 46;
    static constexpr std::array<double, kSpots> xArray{
        -303, -262, -185, -114, -30, 5,    50,   96,   104,  216, 289, 343, 383,  -397, -344, -296,
        -201, -131, -97,  -36,  49,  99,   233,  311,  386,  -390, -296, -246, -167, -47, 64,  81,
        138,  235,  310,  411,  -379, -292, -197, -15, -70,  -30, -3,  75,   147,  261};
    static constexpr std::array<double, kSpots> yArray{
        221, 217, 214, 211, 192, 182, 175, 186, 295, 192, 204, 211, 208, 89,   84,   78,
        71,  82,  78,  41,  41,  31,  53,  70,  84,  -25, -36, -45, -63, -91,  -123, -112,
        -134, -84, -67, -64, -151, -174, -164, -237, -174, -191, -201, -189, -174, -192};
    static constexpr std::array<double, kSpots> brightnessArray{
        -0.5, -0.5, -0.5, -0.4, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5,
        -0.5, -0.5, -0.5, -0.5, -0.3, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5,
        -0.5, -0.5, -0.5, -0.5, -0.4, -0.4, -0.4, -0.4, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5};
    // Whether a kill on the spot leaves a blood splat.
    static constexpr std::array<bool, kSpots> splatArray{
        true, true, true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true, true,
        true, true, true,  true,  true,  true,  true,  true,  true,  false, false, true,  true,  true,  false, false,
        true, false, true, true, false, false, false, false, true, true, true, true, true, false};

    // The enemy's body: his shot at 1700, his clock again from 500 after a
    // warning, the end of his fall at 150.
    static constexpr int kFireFrame = 1700, kRestFrom = 500, kDeathEnd = 150;
    static constexpr double kFlightSeconds = 1.25, kParkX = 1000;
    static constexpr double kPanEdge = 115;  // beyond it the shot sounds from that side
    static constexpr int kTrophy = 43;

    explicit bg_flash_warehouse2(the_game* main);
    static shot::Settings values();
    void remover() override;

    // The enemy fires: his firing pose, his bullet from him at the camera,
    // the distant report; the warning flight while he has not been
    // provoked, else the lethal one.
    void sniperShot();

    int num = 0;      // the enemy's spot
    int shotNum = 0;  // misses that drew fire, and warning shots landed
    rt::Ptr<rt::Clip> targets1, cover1, cover2, bullet, impact, fog;
    std::vector<yard::Flake> flakeArray;
    rt::Sound impactConcrete{"impactConcrete"}, distantShotgun{"distantShotgun"};
    rt::ChannelPtr shotChannel;
    rt::SoundTransform shotTransform;

protected:
    bool beforeTargets(const Shot& shot, const rt::Point& p) override;
    void onKill(size_t index, bool head) override;
    void showPanic(size_t, rt::Clip&) override {}  // a miss draws fire instead
    void afterTargets(const Shot& shot, const rt::Point& p) override;
    void rules() override;

private:
    void land(bool lethal);
    bool killed_ = false;  // the shot being landed killed the enemy
};
