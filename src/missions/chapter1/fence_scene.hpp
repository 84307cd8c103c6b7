// The fence flashback, played with the .22 on the pistol screen and told as
// a memory: twelve cans on a fence (bg_flash_fence), each one that is hit
// jumping off it; 3000 ms after the twelfth the middle briefing opens; then
// one bird on the fence (bg_flash_fence2): the first shot that touches it
// decides, 3000 ms later, a body hit winning and a near miss that scares it
// off failing. Both are the flying form of the shot model without blood.
#pragma once

#include <array>
#include <memory>

#include "shell/shot_model.hpp"

class bg_flash_fence : public ShotModel {
public:
    static constexpr int kCans = 12;
    static constexpr double kWaitMs = 3000, kFallenY = 120;
    static constexpr std::array<double, kCans> xArray{393, 342, 193, 127, 57, -8, -126, -153, -208, -332, -399, -242};
    static constexpr std::array<double, kCans> yArray{-21, 10, 54, 56, 58, -10, 19, 20, 66, 68, 0, 65};

    explicit bg_flash_fence(the_game* main);
    static shot::Settings values();
    void remover() override;

    int cansTotal = kCans;
    int cansHit = 0;
    std::shared_ptr<rt::Timer> winTimer;

protected:
    void landOn(size_t index, const rt::Point& p) override;
    void movement() override;

private:
    void winTimed();
};

class bg_flash_fence2 : public ShotModel {
public:
    static constexpr double kGround = 118, kWaitMs = 3000;
    static constexpr std::array<double, 8> xArray{318, 254, 188, 78, -128, -290, -363, -460};
    static constexpr std::array<double, 8> yArray{5, 53, -14, 56, 16, 65, -3, 68};

    explicit bg_flash_fence2(the_game* main);
    // The values with the bird on `spot` (0..7).
    static shot::Settings values(int spot);
    void endCode() override;
    void remover() override;

    rt::Ptr<rt::Clip> targets1;  // the bird
    double ground = kGround;
    double accel = 0;            // the shot bird's fall speed
    bool right = false;          // the bird faces right (and flies off that way)
    bool winSet = false;         // the verdict the next timer tick gives
    std::shared_ptr<rt::Timer> winTimer;

protected:
    void landOn(size_t index, const rt::Point& p) override;
    void movement() override;

private:
    bg_flash_fence2(the_game* main, int spot);
    void decide(bool win);
    void winTimed();
};
