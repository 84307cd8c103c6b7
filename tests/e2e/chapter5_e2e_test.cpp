// The end-to-end script of chapter 5's opening, in story order from a saved
// game at the creek's briefing (the bank won): the creek's runner shot
// before he reaches the signpost, the subway's target on the pistol, the
// man on the phone before he reaches his car, and the field's five men in
// an order nobody sees. The brawl between the creek and the subway is not
// built yet: the creek's continue opens the hub, and the script clears the
// subway's lock as the brawl's win does and opens the subway from the
// mission list. The stores are checked after every mission as the next
// run reads them. The missions are played by the steps of story_play.hpp.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "e2e_player.hpp"
#include "story_play.hpp"
#include "frontend/mission_registry.hpp"
#include "missions/briefing_machine.hpp"
#include "missions/chapter5/cellphone_scene.hpp"
#include "missions/chapter5/creek_scene.hpp"
#include "missions/chapter5/field_scene.hpp"
#include "missions/chapter5/subway_scene.hpp"
#include "runtime/device/device.hpp"
#include "runtime/store/store.hpp"
#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

using e2e::Player;

class ChapterFive : public e2e::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // The save: chapter 4 won (every lock up to the creek's clear) with a
        // rifle of small spread and a strong scope, both rating prompts done.
        const MissionRow* creek = MissionRegistry::byKey("creek");
        for (const MissionRow& r : MissionRegistry::rows())
            if (r.lockNum < creek->lockNum && !r.nextLock.empty()) globalVar::flag(r.nextLock) = false;
        globalVar::won = 24;
        globalVar::gun7h = globalVar::scope6h = true;
        globalVar::gunSelect = 7;
        globalVar::scopeSelect = 6;
        globalVar::rateNum = 2;
        globalVar::rated = true;
        globalVar::tutrifle = false;  // the armoury's tutorial seen long ago
        globalVar::saveShared();
        p->openMissionList();
    }
};

TEST_F(ChapterFive, FromTheCreekToTheFieldsContinueInStoryOrder) {
    ASSERT_TRUE(p->openRow("creek"));
    h->tap("creek_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    play->creek();
    ASSERT_FALSE(HasFatalFailure());
    if (panels::table().knows("bg_bouncer_panel")) GTEST_SKIP() << "the brawl is built: play it here";
    // As the brawl's win: the subway opens.
    globalVar::lock_subway = false;
    globalVar::saveShared();
    p->openMissionList();
    ASSERT_TRUE(p->openRow("subway"));
    h->tap("subway_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    using e2e::StoryPlay;
    play->playInOrder({&StoryPlay::subway, &StoryPlay::cellphone, &StoryPlay::field});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(h->logged("ERROR"));
}

// Each of the four from the mission list of a player who has won up to it.
TEST_F(ChapterFive, EachMissionStartsFromTheMissionList) {
    struct Case {
        const char* key;
        const char* panel;
        const char* scene;
        int gametype;
    };
    const Case cases[] = {
        {"creek", "bg_creek_panel", "bg_creek", 1},
        {"subway", "bg_subway_panel", "bg_subway", 2},
        {"cellphone", "bg_cellphone_panel", "bg_cellphone", 1},
        {"field", "bg_field_panel", "bg_field", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (&c != &cases[0]) restart();
        const MissionRow* row = MissionRegistry::byKey(c.key);
        ASSERT_TRUE(row);
        for (const MissionRow& r : MissionRegistry::rows())
            if (r.lockNum < row->lockNum && !r.nextLock.empty()) globalVar::flag(r.nextLock) = false;
        globalVar::rated = true;
        globalVar::saveShared();
        p->openMissionList();
        ASSERT_TRUE(p->openRow(row->control));
        h->tap(row->deployControl());
        h->frames(2);
        ASSERT_TRUE(p->panel());
        EXPECT_EQ(p->panel()->className(), c.panel);
        EXPECT_EQ(globalVar::mission, c.scene);
        EXPECT_EQ(globalVar::gametype, c.gametype);
        p->toCard();
        p->tapPanel("execute");
        h->frames(1);
        rt::Ptr<ShotModel> scene;
        ASSERT_TRUE(p->waitFor([&] { return (scene = c.gametype == 2 ? p->pistolScene() : p->scene()) != nullptr; }, 60));
        EXPECT_EQ(scene->className(), c.scene);
        EXPECT_TRUE(globalVar::flag(row->nextLock)) << "not won yet";
        EXPECT_FALSE(h->logged("ERROR"));
    }
}

}  // namespace
