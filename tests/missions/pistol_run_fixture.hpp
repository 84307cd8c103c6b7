// Missions played through on the real pistol screen: the game started, and
// shots sent to the scene as the pistol screen sends them (the point in
// scene coordinates, then bulletPlace).
#pragma once

#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <functional>

#include "shell/shot_model.hpp"
#include "play/pistol_screen.hpp"

namespace pistolrun {

class PistolRun : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        start(the_game::kIntroLastFrame + 1);
    }
    rt::Ptr<the_game_itself2> pistolScreen() const { return main()->play_screen2.handle().as<the_game_itself2>(); }
    rt::Ptr<ShotModel> scene() const {
        auto s = main()->play_screen2 ? pistolScreen() : nullptr;
        return s && s->bg ? s->bg.as<ShotModel>() : nullptr;
    }
    bool waitFor(const std::function<bool()>& done, int max = 2000) {
        for (int i = 0; i < max && !done(); ++i) h->frames(1);
        return done();
    }
    // A shot at a point of a figure, given in its own coordinates.
    void shoot(const rt::Ptr<rt::Clip>& fig, double fx, double fy) {
        auto s = scene();
        const rt::Point p = s->globalToLocal(fig->localToGlobal({fx, fy}));
        s->tracerX = static_cast<int>(p.x);
        s->tracerY = static_cast<int>(p.y);
        s->bulletPlace();
        ++shots;
        h->frames(1);
    }
    int shots = 0;
};

}  // namespace pistolrun
