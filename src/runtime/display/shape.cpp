/*
 * Shape's hit test and bounds are Node's own, forwarded unchanged.
 */
#include "runtime/display/shape.hpp"

namespace rt {

bool Shape::hitOwn(double lx, double ly, bool shapeFlag) const { return Node::hitOwn(lx, ly, shapeFlag); }
Rect Shape::ownBounds() const { return Node::ownBounds(); }

}  // namespace rt
