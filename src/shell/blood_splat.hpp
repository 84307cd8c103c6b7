// The blood splat shown where a bullet kills: one drawing per frame. A new
// splat shows one of its first seven drawings at random and stays there; a
// scene may show a frame of its own choosing afterwards.
#pragma once

#include "runtime/rt.hpp"

class bloodSplat : public rt::Clip {
public:
    static constexpr int kRandomDrawings = 7;
    bloodSplat();
};
