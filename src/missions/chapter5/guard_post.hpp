// What the two guard posts at the end of the story share: guards with a
// second set of frames (the walking guards' other direction) whose kills
// and alarms show the second set's labels, two leaves layers drifting
// across the view and a fog, all taken off with the scene.
#pragma once

#include <string>

#include "shell/shot_model.hpp"

class GuardPost : public ShotModel {
public:
    // How the scene's leaves drift: `dx` a frame (both layers), a turn of
    // -0.2 degrees, the first rising and the second sinking one unit; a layer
    // gone past its own width on the side it drifts to comes back on the
    // other side at `wrapY`, unturned (at most one a frame).
    struct Drift {
        double dx = 0;
        double wrapY = 0;
    };
    static constexpr double kLeafScale = 1.5;
    static constexpr double kTurn = -0.2;

    // `killSecondFrom`, `panicSecondFrom`: a guard on this frame or above
    // shows "head2"/"death2" and "panic2".
    GuardPost(the_game* main, const std::string& symbol, shot::Settings settings, int killSecondFrom,
              int panicSecondFrom, Drift drift, double fogAlpha);

    void remover() override;

    rt::Ptr<rt::Clip> fx1, fx2, fog;

    // The values both posts start from: the standard preset with both
    // verdicts in a frame, crows, a trail, the placed spray without a splat,
    // the bodies left as they lie at the tear-down.
    static shot::Settings values();
    // The placements of the leaves and the fog, at the leaves' height.
    static void addWeather(shot::Settings& s, double leavesY);

protected:
    void showKill(size_t index, rt::Clip& target, bool head) override;
    void showPanic(size_t index, rt::Clip& target) override;
    void leaves();
    // Shows `to` when `target` shows `from` and its body `bodyAt`.
    static void passOn(rt::Clip& target, int from, int bodyAt, int to);

private:
    int killSecondFrom_, panicSecondFrom_;
    Drift drift_;
};
