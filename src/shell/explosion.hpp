// The explosion a scene places where something blows up: a flash, six
// flares, three or four smoke puffs and five to ten pieces of debris that
// fly, fall, bounce on a ground line and spin. It starts when it is added to
// the stage and ends 250 frames later, when the smoke has faded (or earlier,
// when its scene calls remover). The scene sets position, scale and yPos,
// inserts it below one of its clips and appends it to its bombArray; an
// ending explosion takes its entry out of that list.
#pragma once

#include <vector>

#include "runtime/rt.hpp"

class bomb_clip : public rt::Clip {
public:
    bomb_clip();

    static constexpr double kGravity = 0.2;
    static constexpr double kBounce = -0.3;

    // The explosion's vertical position in its scene: the debris' ground
    // line lies at 10 - yPos in the explosion's own coordinates.
    double yPos = 0;

    // One frame of the explosion.
    void update();
    // Ends it at once: per-frame step off, every piece removed, its entry
    // taken out of the scene's bombArray. Does nothing a second time.
    void remover();

    bool running() const { return running_; }
    bool ended() const { return ended_; }
    int smokeCount() const { return static_cast<int>(smoke_.size()); }
    int debrisCount() const { return static_cast<int>(debris_.size()); }

private:
    struct Smoke {
        rt::Ptr<rt::Clip> clip;
        double spotX = 0;  // sideways drift
        double rot = 0;    // spin
    };
    struct Debris {
        rt::Ptr<rt::Clip> clip;
        double accel = 0;  // sideways slide speed
        int dir = 1;       // slide direction
        double force = 0;  // vertical speed, positive lifts
        double rot = 0;    // degrees per frame
    };
    void start();
    rt::Ptr<rt::Clip> piece(const char* family, int kinds);
    static double mirrored(double s);

    rt::Ptr<rt::Clip> flash_;
    std::vector<rt::Ptr<rt::Clip>> flares_;
    std::vector<Smoke> smoke_;
    std::vector<Debris> debris_;
    double ground_ = 0;
    bool running_ = false;
    bool ended_ = false;
};
