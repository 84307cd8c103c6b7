// The brawl's briefing: its pages and sides, a card without badges, no game
// type written, and its own launch into the screen manager's special slot.
#include "bouncer_fixture.hpp"

using namespace bouncertest;

namespace {

using BouncerPanel = BouncerTest;

// Pages are opened by a direct jump to the frame instead of by taps, so no fader wait comes into
// the walk. The loop stops one short of kCard because the card is checked on its own, after a real
// exit tap.
TEST_F(BouncerPanel, PagesSidesAndACardWithoutBadges) {
    globalVar::gametype = 4;
    globalVar::playBonus = true;
    // Both medals of row 20 are granted beforehand, so frame 1 on the two badge clips shows that
    // this card ignores them and not that there was nothing to show.
    globalVar::bonusHead[20] = globalVar::bonusAcc[20] = 1;
    auto p = show<bg_bouncer_panel>();
    EXPECT_EQ(globalVar::mission, "bg_bouncer");
    EXPECT_EQ(globalVar::gametype, 4) << "no game type";
    EXPECT_TRUE(globalVar::playBonus) << "playBonus left alone";
    EXPECT_EQ(host()->musicNum, 3);
    for (int page = 1; page < bg_bouncer_panel::kCard; ++page) {
        SCOPED_TRACE(page);
        p->showFrame(page);
        p->setText();
        EXPECT_FALSE(p->line(page).empty());
        EXPECT_EQ(p->myText->text(), p->line(page));
        // Pages 16, 18 and 21 are the ones with left false; on page 15, for example, all three
        // comparisons hold and left must be true.
        EXPECT_EQ(p->left, page != 16 && page != 18 && page != 21);
    }
    settle(p);
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), bg_bouncer_panel::kCard);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), "THE DOORMAN");
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 21));
    EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 1) << "no badges";
    EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 1);
}

TEST_F(BouncerPanel, LaunchSavesAndShowsTheBrawlAsTheSpecialScreen) {
    globalVar::money = 432;
    auto p = show<bg_bouncer_panel>();
    settle(p);
    h->tap("exit");
    settle(p);
    // Counted after the exit tap, so the difference of one below belongs to the execute tap alone.
    const int clicks = plays("ui_click");
    h->tap("execute");
    EXPECT_EQ(saved<int64_t>("money"), 432) << "the launch saves";
    EXPECT_FALSE(main()->panel_screen);
    EXPECT_FALSE(p->parent()) << "the panel is off its host";
    ASSERT_TRUE(brawl());
    // Compares identity as well as size: the one entry in missionArray must be the same object
    // that brawl() finds on the stage.
    EXPECT_TRUE(globalVar::missionArray.size() == 1 && globalVar::missionArray[0].is(brawl()));
    EXPECT_TRUE(brawl()->onStage());
    EXPECT_EQ(plays("ui_click"), clicks + 1);
    EXPECT_FALSE(playing("musicCutscene3"));
    EXPECT_TRUE(playing("ambience_city1"));
    EXPECT_EQ(main()->x(), the_game::kFromRightX);
}

TEST_F(BouncerPanel, BackKeyRewindsThenGoesHome) {
    auto p = show<bg_bouncer_panel>();
    p->showFrame(9);
    p->setText();
    // The back key depends on the page: from page 9 it returns to page 1, and only the second
    // press, made on page 1, gives up the panel for the level select.
    h->back();
    EXPECT_EQ(p->currentFrame(), 1);
    h->back();
    h->frames(1);
    EXPECT_FALSE(main()->panel_screen);
    EXPECT_TRUE(main()->level_select_screen);
}

}  // namespace
