// The story from the first start: the title screen's intro into the
// tutorial, then the cafe, the court, the laundry and the briefcase, each
// briefing read or skipped and each scene won by aiming and firing as a
// player would, on the real play screen and briefing panels; then back
// through the mission list, the hub and the title screen's CONTINUE to play
// a finished row again, and a NEW GAME into the tutorial. After each
// mission: the credit, the locks, the trophies, the medals and what the
// save stores hold. The missions are played by the steps of story_play.hpp.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_player.hpp"
#include "story_play.hpp"
#include "frontend/hub.hpp"
#include "frontend/mission_list.hpp"
#include "frontend/title_screen.hpp"
#include "missions/chapter1/briefcase_scene.hpp"
#include "missions/chapter1/laundry_scene.hpp"
#include "runtime/device/device.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/store/store.hpp"
#include "shell/analytics.hpp"
#include "state/global_state.hpp"

namespace {

using e2e::Player;

class Story : public e2e::StoryFixture {
protected:

};

TEST_F(Story, TutorialThenTheFourFirstMissions) {
    const int credit0 = globalVar::money;
    ASSERT_TRUE(globalVar::lock_lot);

    // ----- the title screen: no save yet, so CONTINUE is off and the intro
    // plays; the back key skips to its end and the tutorial follows
    ASSERT_TRUE(p->game()->splash_screen);
    EXPECT_FALSE(p->game()->splash_screen->sharedCheck);
    ASSERT_TRUE(p->game()->splash_screen->intro);
    using e2e::StoryPlay;
    play->playInOrder({&StoryPlay::tutorial, &StoryPlay::cafe, &StoryPlay::court, &StoryPlay::laundry,
                       &StoryPlay::briefcase});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(globalVar::money, credit0 + 220 + 240 + 250 - 140 + 320 - 990 + 400 - 450);
    EXPECT_EQ(globalVar::won, 4);
    EXPECT_EQ(play->onDisk<int64_t>("won"), 4);
    EXPECT_EQ(globalVar::wins, 4);
    EXPECT_EQ(globalVar::achGot, 3);
    // The statistics count every shot of the four missions (one each, three
    // in the laundry), not the tutorial's.
    EXPECT_EQ(globalVar::kills, 6);

    // The briefcase's continue opened the baydoor's briefing; its first
    // page's back key goes home, and the hub reopens the mission list.
    h->frames(2);
    h->back();
    h->frames(2);
    ASSERT_TRUE(p->game()->level_select_screen);
    rt::Ptr<level_selection> hub = p->game()->level_select_screen;
    auto list = hub->child.as<MissionList>();
    ASSERT_TRUE(list) << "the hub did not reopen the mission list";
    for (const char* open : {"lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor"})
        EXPECT_FALSE(h->at(open)->visible()) << open;
    EXPECT_TRUE(h->at("lock_flash_fence")->visible());
    EXPECT_EQ(h->at<rt::Clip>("acc0")->currentFrame(), 2);
    EXPECT_EQ(h->at<rt::Clip>("head2")->currentFrame(), 1);

    // ----- back to the title screen, and CONTINUE into the list again
    SCOPED_TRACE("the menus");
    h->tap("back_out");
    h->tap("back");
    ASSERT_TRUE(p->game()->splash_screen);
    EXPECT_TRUE(p->game()->splash_screen->sharedCheck) << "CONTINUE is on once a save exists";
    EXPECT_FALSE(p->game()->splash_screen->intro) << "the tutorial is done: no intro";
    h->tap("continueGame");

    // ----- the trophy gallery uncovers the three trophies of the run, and
    // the statistics screen counts its four wins
    auto hubButton = [this](const char* name) {
        return p->game()->level_select_screen->at<rt::Clip>("mission_selecter")->findDeep(name);
    };
    EXPECT_TRUE(globalVar::achNew);
    h->tap(hubButton("trophy"));
    h->frames(1);
    EXPECT_FALSE(globalVar::achNew);
    int uncovered = 0;
    for (int n = 0; n < 46; ++n) {
        const double alpha = h->at("a" + std::to_string(n))->alpha();
        EXPECT_EQ(alpha, globalVar::trophyArray[static_cast<size_t>(n)] ? 0.0 : 1.0) << n;
        uncovered += alpha == 0.0;
    }
    EXPECT_EQ(uncovered, 3);
    h->tap("back_out");
    h->tap(hubButton("stats"));
    h->frames(1);
    EXPECT_EQ(h->at<rt::TextField>("stats.wins")->text(), "4");
    EXPECT_EQ(h->at<rt::TextField>("stats.achGot")->text(), "3");
    h->back();
    h->frames(1);
    ASSERT_TRUE(p->game()->level_select_screen);
    h->tap("selectMission");
    h->frames(1);

    // ----- the cafe again from its row: no credit the second time, and no
    // bonus replay before the baydoor row is won
    h->tap("cafe");
    EXPECT_EQ(h->at<rt::Clip>("gametype.img")->currentFrame(), 1);
    h->tap("cafe_deploy");
    ASSERT_TRUE(p->panel());
    EXPECT_EQ(p->panel()->className(), "bg_cafe_panel");
    p->tapPanel("exit");
    h->frames(2);
    play->launchFromCard();
    auto cafe2 = p->scene();
    ASSERT_EQ(cafe2->className(), "bg_cafe");
    EXPECT_EQ(cafe2->money, 0);
    const int beforeReplay = globalVar::money;
    p->zoomAll();
    ASSERT_TRUE(p->shootAt([&] { return e2e::pointOf(cafe2->field("targets1"), 0, -63); }));
    play->expectWinPage();
    EXPECT_EQ(globalVar::money, beforeReplay) << "the medals are held and the credit was paid once";
    EXPECT_EQ(globalVar::won, 4);
    EXPECT_EQ(globalVar::wins, 5);
    // The end screen's menu: the hub, which reopens the list where it was.
    p->tapEnd("mainMenu");
    h->frames(2);
    ASSERT_TRUE(p->game()->level_select_screen);
    rt::Ptr<level_selection> hub2 = p->game()->level_select_screen;
    ASSERT_TRUE(hub2->child.as<MissionList>());

    // ----- NEW GAME: the warning, the reset, the intro into the tutorial
    h->tap("back_out");
    h->tap("back");
    h->tap("newGame");
    ASSERT_TRUE(h->at("newWarning")->visible());
    h->tap("touchYes");
    EXPECT_TRUE(globalVar::lock_lot);
    EXPECT_TRUE(globalVar::lock_court);
    EXPECT_EQ(globalVar::won, 0);
    EXPECT_EQ(saved<bool>("lock_court"), true);
    h->back();
    ASSERT_TRUE(p->waitFor([&] { return p->screen() && p->scene() && p->scene()->className() == "bg_lot"; }, 60));
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
