// A story scene of the later chapters hosted on the test play screen at the
// play screens' frame clock, on the game type it is played with; `start`
// builds a fresh one (the last torn down), `restartAs` a fresh game on
// another game type (a bonus replay).
#pragma once

#include "scene_fixture.hpp"

namespace scenetest {

template <class Scene, int GameType = 1>
class StorySceneTest : public ChapterTest {
protected:
    rt::Ptr<Scene> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        rt::setFrameRate(48);
        globalVar::gametype = GameType;
        start();
    }
    void start() {
        if (scene) scene->remover();
        scene = host(rt::make<Scene>(game.get()));
    }
    void restartAs(int gametype) {
        globalVar::resetForTests();
        globalVar::gametype = gametype;
        start();
    }
};

}  // namespace scenetest
