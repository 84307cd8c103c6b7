// The desert highway, at long range on the sniper screen, with nobody to
// shoot. Cars pass one at a time from right to left over a bomb by the road
// (`boomer`); the player must set it off while the black car is over it. A
// shot on a car, the blast or the black car's escape starts the 5 s
// verdict timer; the verdict is whatever `wins` holds at its tick, so a
// later shot on a car (the wreck too) can still turn a win into a fail.
// The first two cars are never black, the third and fourth are black one
// time in four, the fifth always. After any shot on a car or the blast
// every car brakes to a standstill right of x 0 and a car left of it speeds
// away. The win sets the row's head-shot medal on every weapon's list.
//
// The car `bg_highway_car`: frame 1 the black car, 2 to 4 other cars, 5 the
// wreck; its child `anim` is the moving car's animation. The backdrop's
// `explo` is the drawn blast, on frame 1 until the bomb goes off.
#pragma once

#include "shell/shot_model.hpp"

class bg_highway : public ShotModel {
public:
    static constexpr int kBlackCar = 1, kWreck = 5;
    static constexpr double kStartX = 1550, kRoadY = 89, kCarScale = 0.9;
    static constexpr double kGoneX = -1180;                    // a car past this has left the road
    static constexpr double kWindowLeft = -184, kWindowRight = -14;  // over the bomb, both excluded
    static constexpr double kTopSpeed = 10, kSpeedStep = 0.2;
    static constexpr double kVerdictMs = 5000;
    static constexpr double kLeavesStep = 25, kLeavesTurn = -0.3, kLeavesDrift = 2;

    explicit bg_highway(the_game* main);
    static shot::Settings values();
    void remover() override;

    rt::Ptr<rt::Clip> car, fx1, fx2, explo;
    double speed = 0;
    int carPass = 1;     // cars that have left the road on the left, plus one
    bool panic = false;  // a shot on a car or the blast: the traffic stops
    bool wins = false;   // the verdict the timer will give
    std::shared_ptr<rt::Timer> winTimer;
    rt::Ptr<bomb_clip> bomb;  // the explosion placed last

    // The bomb goes off (the blast's effects and its verdict).
    void blast();

protected:
    bool beforeTargets(const Shot& shot, const rt::Point& p) override;
    void rules() override;
    void movement() override;

private:
    static double newSpeed();
    void verdict();
    bool inWindow() const { return car->x() > kWindowLeft && car->x() < kWindowRight; }
};
