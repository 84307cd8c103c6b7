// Every screen and page the hub opens, opened and left a hundred times: the
// hub's children and the nodes alive come back to what they were after the
// first round, so a screen that stays behind when it closes fails here
// rather than growing a player's memory.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <string>

#include "frontend/hub.hpp"
#include "runtime/rt.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {

class HubScreens : public testsupport::GameFixture {};

TEST_F(HubScreens, OpeningAndLeavingEachAHundredTimesKeepsNothingBehind) {
    struct Screen {
        const char* name;
        const char* control;  // on the hub's main page; the back key leaves
    };
    const Screen screens[] = {
        {"mission list", "selectMission"}, {"armoury", "rifles"},  {"statistics", "stats"}, {"trophies", "trophy"},
        {"settings", "btn_setup"},         {"mini-games", "games"}, {"ranges page", "range"},
    };
    globalVar::ensureLoaded();
    globalVar::lock_lot = false;
    globalVar::saveShared();
    startToTitle();
    h->frames(1);
    h->tap("continueGame");
    h->frames(1);
    rt::Ptr<level_selection> hub = main()->level_select_screen;
    ASSERT_TRUE(hub);
    auto round = [&](const Screen& s) {
        h->tap(s.control);
        h->frames(2);
        h->back();
        h->ms(1000);
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        round(s);  // the first round may fill caches
        ASSERT_EQ(main()->level_select_screen, hub) << "the back key left the hub";
        ASSERT_EQ(hub->at<rt::Clip>("mission_selecter")->currentLabel(), "starter");
        const int children = hub->numChildren();
        const size_t nodes = rt::Node::liveCount();
        for (int i = 0; i < 100; ++i) round(s);
        ASSERT_EQ(main()->level_select_screen, hub);
        EXPECT_EQ(hub->numChildren(), children);
        EXPECT_EQ(rt::Node::liveCount(), nodes);
    }
}

}  // namespace
