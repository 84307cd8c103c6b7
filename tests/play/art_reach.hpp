// The art checks of the play tests: a symbol shown at a frame holds every
// child path the code reaches there.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/rt.hpp"

namespace playtest {

struct Reach {
    std::string symbol;
    int frame;  // the frame the names are reached on
    std::vector<std::string> paths;
};

// Every path of every entry exists (checked on a fresh clip of the symbol).
inline void expectReached(const std::vector<Reach>& reached) {
    for (const Reach& r : reached) {
        auto c = rt::Clip::make(r.symbol);
        c->showFrame(r.frame);
        ASSERT_EQ(c->currentFrame(), r.frame) << r.symbol;
        for (const std::string& p : r.paths) EXPECT_TRUE(c->find(p)) << r.symbol << " frame " << r.frame << ": " << p;
    }
}

}  // namespace playtest
