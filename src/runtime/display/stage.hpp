// The stage: the root of the display tree, of the logical stage size.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/display/node.hpp"

namespace rt {

constexpr double kStageWidth = 1136;
constexpr double kStageHeight = 640;

class Stage : public Node {
public:
    double stageWidth() const { return kStageWidth; }
    double stageHeight() const { return kStageHeight; }
    uint32_t color = 0x000000;

protected:
    std::string kindName() const override { return "Stage"; }
};

}  // namespace rt
