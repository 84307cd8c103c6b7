// A scene on the real sniper screen: each frame the screen's update runs
// before the scene's, so a verdict the scene gives in a frame is seen by
// the screen in the next; the scene reads the distance the screen wrote.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include "missions/chapter1/cafe_scene.hpp"
#include "play/sniper_screen.hpp"

namespace {

class OnScreen : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        start(the_game::kIntroLastFrame + 1);
    }
};

TEST_F(OnScreen, TheScreenSeesTheScenesVerdictInTheNextFrame) {
    auto cafe = rt::make<bg_cafe>(main());
    globalVar::missionArray = {cafe};
    main()->play_the_game();
    auto screen = main()->play_screen;
    ASSERT_TRUE(screen);
    h->frames(the_game_itself::kLoadingEnd + 2);
    EXPECT_EQ(cafe->distNumber, 8) << "rifle 1's drop, written by the screen";
    // The mark shot in the chest: a bullet from the screen's own slot.
    const rt::Point chest = cafe->globalToLocal(cafe->targets1->localToGlobal({0, -28}));
    cafe->tracerX = static_cast<int>(chest.x);
    cafe->tracerY = static_cast<int>(chest.y);
    cafe->bulletPlace();
    auto ender = screen->hud->at("ender");
    while (!cafe->win) {
        ASSERT_FALSE(cafe->fail);
        h->frames(1);
    }
    EXPECT_FALSE(ender->visible()) << "the screen's update ran before the scene's in that frame";
    h->frames(1);
    EXPECT_TRUE(ender->visible());
}

}  // namespace
