// What the two stages of the warehouse mission share: the snowy yard's
// covers, its falling snow and fog over everything, and the dust burst of
// a shot on the ground.
#pragma once

#include <vector>

#include "shell/shot_model.hpp"

namespace yard {

// One snowflake: its clip, fall speed, turn rate and angle.
struct Flake {
    rt::Ptr<rt::Clip> clip;
    double speed = 0, k = 0, rad = 0;
};

constexpr int kFlakes = 100;
constexpr double wind2 = 0.2;  // the snow's steady drift to the left
// A flake below 960 starts again at -960; one beyond +-750 in x comes in at the other side.
constexpr double kFloor = 960, kSide = 750;

// The values both stages share: the range, no wind, the war ambience, the
// trail, the yard's blood and dust, rules before the trail, the hint; the
// figures (in `placements`) followed by the covers cover2 and cover1 (the
// scene's `cover`).
shot::Settings settings(std::vector<shot::Placement> figures);
constexpr int kHint = 17;
// A shot on the ground: the placed dust at the point, turned -45 + floor(r x 90)
// degrees, at cover2's place; no sound.
shot::Surface dustBurst();
// A kill in the yard: the placed spray on a draw from 0, the puffs
// restacked at the figure hit, and a splat (alpha 0.8, scale 0.3) just
// beneath it.
shot::Blood blood();
// The snowflakes on top of the scene, then the fog over them.
std::vector<Flake> addSnowAndFog(rt::Node& scene);
// One update of the snow.
void fall(std::vector<Flake>& flakes);
// Takes every flake off the scene and empties the list.
void clear(std::vector<Flake>& flakes);

}  // namespace yard
