// The army's range test, the first flashback: a steel plate pops up at one
// of twelve spots and must be hit ten times, each time before it drops back
// unhit. The first plate rises 4 s after the scene is built; each hit puts
// it up again 1 s later at a random spot, and the tenth hit wins 3 s later.
// The lent loadout goes back with the scene (outside a bonus replay), and
// comes again with a retry.
#pragma once

#include <array>
#include <memory>

#include "shell/shot_model.hpp"

class bg_flash_range : public ShotModel {
public:
    static constexpr double kFirstDelay = 4000, kNextDelay = 1000, kWinDelay = 3000;
    static constexpr int kHitsToWin = 10;
    // The plate: lowered on 1, raised from 2, down unhit on 250, hit from 260.
    static constexpr int kRaise = 2, kDownUnhit = 250, kHitFrom = 260;
    static constexpr int kFirstSpot = 7;
    static constexpr std::array<double, 12> xArray{-530, -384, -297, 157, -117, -87, 53, 71, 108, 218, 408, 492};
    static constexpr std::array<double, 12> yArray{-55, -55, -10, -25, -119, 0, -39, -70, -20, 6, -37, -34};

    explicit bg_flash_range(the_game* main);
    static shot::Settings values();

    void endCode() override;
    void remover() override;

    rt::Ptr<rt::Clip> targets1;        // the plate
    int plateHits = 0;                 // hits on the plate in this attempt
    bool setWin = false;               // the tenth hit is in
    std::shared_ptr<rt::Timer> targetTimer;

protected:
    void landOn(size_t index, const rt::Point& p) override;
    void rules() override;

private:
    void targetTick();
    void ricochet();
};
