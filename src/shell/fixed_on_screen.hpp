// A clip of a scene that keeps its place and size on the screen while the
// sniper screen moves and magnifies the scene (a scene's own HUD, a score
// board): each call moves it towards the scene point that lies under its
// screen place, (offset - scene position) / zoom, and scales it 1 / zoom.
#pragma once

#include "runtime/rt.hpp"

class PlayScreen;

namespace onscreen {

// The hosting screen's magnification `zoomNum`; 1 without a screen or
// with none set.
double zoomOf(const PlayScreen* screen);

// Moves `n`, a child of `scene`, 1/`ease` of the way to its fixed screen
// place at magnification `zoom` (ease 1: there at once), and sets its scale
// to 1 / zoom on both axes. `dx`, `dy`: its place on the screen relative to
// the scene's origin at zoom 1.
void hold(rt::Node& n, const rt::Node& scene, double zoom, double ease = 1, double dx = 0, double dy = 0);

}  // namespace onscreen
