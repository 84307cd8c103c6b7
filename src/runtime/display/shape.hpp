// Shape: a leaf that draws its graphics; hits pass to its parent.
#pragma once

#include <string>

#include "runtime/display/node.hpp"

namespace rt {

class Shape : public Node {
public:
    bool hitOwn(double lx, double ly, bool shapeFlag) const override;
    Rect ownBounds() const override;
    bool isInteractive() const override { return false; }
    bool canHaveChildren() const override { return false; }

protected:
    std::string kindName() const override { return "Shape"; }
};

}  // namespace rt
