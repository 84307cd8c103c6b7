/*
 * Computes where a scene clip must sit, and at what scale, to look still on screen.
 */
#include "shell/fixed_on_screen.hpp"

#include "shell/play_screen.hpp"

namespace onscreen {

double zoomOf(const PlayScreen* screen) { return screen && screen->zoomNum > 0 ? screen->zoomNum : 1; }

void hold(rt::Node& n, const rt::Node& scene, double zoom, double ease, double dx, double dy) {
    if (zoom <= 0) zoom = 1;
    if (ease < 1) ease = 1;
    // At zoom 2, scene x -100 and dx 20 the target is 60; ease 4 covers a quarter of the gap per
    // call.
    n.setX(n.x() + ((dx - scene.x()) / zoom - n.x()) / ease);
    n.setY(n.y() + ((dy - scene.y()) / zoom - n.y()) / ease);
    n.setScale(1 / zoom);
}

}  // namespace onscreen
