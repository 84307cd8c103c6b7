// Figures whose idles run in step: each body plays from one frame drawn
// from 1 to `frames`, returned (the scene's `ranNum`).
#pragma once

#include <initializer_list>

#include "shell/shot_model.hpp"

namespace chapter4 {

inline int startInStep(std::initializer_list<rt::Ptr<rt::Clip>> figures, int frames) {
    const int frame = 1 + rt::randomInt(frames);
    for (const auto& f : figures)
        if (auto b = f ? ShotModel::body(*f) : nullptr) b->playFrom(frame);
    return frame;
}

}  // namespace chapter4
