// The end-to-end script of chapter 4's opening, in story order from a saved
// game at the garage's briefing (the warehouse duel won): the garage's
// gunman shot through the scope over his hostage's head, the trailer park's
// firefight on the assault-rifle screen (the gunmen first, the walker on his
// round, then each rifleman as he stands up), the ledge after its second
// rating prompt, and the fountain's killer picked out by his walk towards
// the woman; each continue opens the next briefing, and the fountain's opens
// the bridge's (the hub while it is not built). The stores are checked
// after every mission as the next run reads them. The missions are played
// by the steps of story_play.hpp.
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
#include "missions/chapter4/fountain_scene.hpp"
#include "missions/chapter4/garage_scene.hpp"
#include "missions/chapter4/suicide_scene.hpp"
#include "missions/chapter4/trailer_scene.hpp"
#include "runtime/device/device.hpp"
#include "runtime/store/store.hpp"
#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

using e2e::Player;

// Every lock up to the garage's, as the warehouse duel's win leaves them.
const char* const kLocksToTheGarage[] = {
    "lock_lot",           "lock_court",         "lock_laundry",  "lock_briefcase",    "lock_baydoor",
    "lock_flash_fence",   "lock_tracks",        "lock_hospital", "lock_safehouse",    "lock_barn",
    "lock_apartment",     "lock_flash_range",   "lock_flash_factory", "lock_captain", "lock_cabin",
    "lock_flash_school",  "lock_flash_railway", "lock_flash_warehouse", "lock_garage"};

class ChapterFour : public e2e::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // The save: chapter 3 won with a rifle of small spread and a strong
        // scope, the first rating prompt declined.
        for (const char* l : kLocksToTheGarage) globalVar::flag(l) = false;
        globalVar::won = 17;
        globalVar::gun7h = globalVar::scope6h = true;
        globalVar::gunSelect = 7;
        globalVar::scopeSelect = 6;
        globalVar::rateNum = 1;
        globalVar::rated = false;
        globalVar::saveShared();
        p->openMissionList();
    }

    // Skips the story to the card with "exit" and launches.
    void toCardAndExecute() {
        p->toCard();
        p->tapPanel("execute");
        h->frames(1);
    }
};

TEST_F(ChapterFour, FromTheGarageToTheFountainsContinueInStoryOrder) {
    ASSERT_TRUE(p->openRow("garage"));
    h->tap("garage_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    using e2e::StoryPlay;
    play->playInOrder({&StoryPlay::garage, &StoryPlay::trailer, &StoryPlay::suicide, &StoryPlay::fountain});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(globalVar::won, 21);
    EXPECT_EQ(play->onDisk<int64_t>("won"), 21);
    EXPECT_FALSE(h->logged("ERROR"));
}

// Each of the four from the mission list of a player who has won up to it:
// its row, its briefing (which sets the scene's class and game type), the
// card, and the launch onto the play screen of its weapon.
TEST_F(ChapterFour, EachMissionStartsFromTheMissionList) {
    struct Case {
        const char* key;
        const char* panel;
        const char* scene;
        int gametype;
    };
    const Case cases[] = {
        {"garage", "bg_garage_panel", "bg_garage", 1},
        {"trailer", "bg_trailer_panel", "bg_trailer", 3},
        {"suicide", "bg_suicide_panel", "bg_suicide", 1},
        {"fountain", "bg_fountain_panel", "bg_fountain", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (&c != &cases[0]) restart();
        const MissionRow* row = MissionRegistry::byKey(c.key);
        ASSERT_TRUE(row);
        globalVar::rated = true;  // no rating prompt over the ledge's briefing
        ASSERT_TRUE(deployFromList(*row));
        EXPECT_EQ(p->panel()->className(), c.panel);
        EXPECT_EQ(globalVar::mission, c.scene);
        EXPECT_EQ(globalVar::gametype, c.gametype);
        toCardAndExecute();
        rt::Ptr<ShotModel> scene;
        ASSERT_TRUE(p->waitFor([&] { return (scene = c.gametype == 3 ? p->handScene() : p->scene()) != nullptr; }, 60));
        EXPECT_EQ(scene->className(), c.scene);
        EXPECT_TRUE(globalVar::flag(row->nextLock)) << "not won yet";
        EXPECT_FALSE(h->logged("ERROR"));
    }
}

}  // namespace
