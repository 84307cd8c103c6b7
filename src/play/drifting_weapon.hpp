// The hand-held weapon clips of the pistol and assault-rifle screens
// (gunClip, gunAR) drift on their own: from their arrival on the stage until
// their remover, the clip's position is pulled slowly towards half of a
// target that is drawn again every 800 ms, so the weapon never stays quite
// still in the player's hands. The pull acts on the same x and y that the
// screen aims with.
#pragma once

#include <memory>
#include <string>

#include "runtime/rt.hpp"

class DriftingWeapon : public rt::Clip {
public:
    static constexpr double kRetargetMs = 800;
    static constexpr double kFirstDivisor = 50;

    explicit DriftingWeapon(const std::string& symbol);
    ~DriftingWeapon() override;

    // Stops the drift for good (its timer and its per-frame step).
    void remover();

    // The drift's current target and divisor (read by tests).
    double targetX() const { return tx_; }
    double targetY() const { return ty_; }
    double divisor() const { return divisor_; }
    bool drifting() const { return started_ && !removed_; }

private:
    void start();
    void step();
    static double drawTarget() { return -25 + rt::random() * 50; }

    double tx_ = 0, ty_ = 0, divisor_ = kFirstDivisor;
    bool started_ = false, removed_ = false;
    std::shared_ptr<rt::Timer> retarget_;  // every 800 ms: both targets and the divisor
};
