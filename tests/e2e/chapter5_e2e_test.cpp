// The end-to-end script of chapter 5's opening, in story order from a saved
// game at the creek's briefing (the bank won): the creek's runner shot
// before he reaches the signpost, the brawl with the doorman won with one
// punch a round, the subway's target on the pistol, the man on the phone
// before he reaches his car, and the field's five men in an order nobody
// sees. The stores are checked after every mission as the next run reads
// them. The missions are played by the steps of story_play.hpp.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bouncer_play.hpp"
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
        saveWonUpTo("creek", 24, true);
    }
};

TEST_F(ChapterFive, FromTheCreekToTheFieldsContinueInStoryOrder) {
    ASSERT_TRUE(p->openRow("creek"));
    h->tap("creek_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    using e2e::StoryPlay;
    play->playInOrder({&StoryPlay::creek, &StoryPlay::brawl, &StoryPlay::subway, &StoryPlay::cellphone,
                       &StoryPlay::field});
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
        globalVar::rated = true;
        ASSERT_TRUE(deployFromList(*row));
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

// The brawl from the mission list of a player who has won the creek: its
// briefing sets no game type, its launch shows the brawl on its own screen,
// and a won fight continues to the subway's briefing.
TEST_F(ChapterFive, TheBrawlStartsFromTheMissionList) {
    const MissionRow* row = MissionRegistry::byKey("bouncer");
    ASSERT_TRUE(row);
    globalVar::gametype = 3;
    ASSERT_TRUE(deployFromList(*row));
    EXPECT_EQ(p->panel()->className(), "bg_bouncer_panel");
    EXPECT_EQ(globalVar::mission, "bg_bouncer");
    EXPECT_EQ(globalVar::gametype, 3) << "the brawl's briefing keeps the game type";
    EXPECT_EQ(e2e::playBouncer(*p, *h), "bg_subway_panel");
    EXPECT_FALSE(globalVar::lock_subway);
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
