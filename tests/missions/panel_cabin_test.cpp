// The cabin's briefings and the school's. The cabin's: the patrol on the
// sniper screen from "execute", the card of row 9, the page-one gate. Its
// middle briefing: the tank stage launched on the patrol's screen by page
// 7, a tap on page 6 or the exit, the bonus replay kept. The school's: the
// every-tap gate and the card of row 32.
#include "missions/chapter3/cabin_briefing.hpp"
#include "missions/chapter3/school_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {

class CabinPanelTest : public PanelTest {
protected:
    // Jumps straight to a page: showFrame moves there, setText brings the line and the bubble's
    // side up to date, and settle lets the fade run out. Without the last step a following tap
    // could be held back by a page that waits for its fader.
    void toPage(const rt::Ptr<briefing::BriefingMachine>& p, int page) {
        p->showFrame(page);
        p->setText();
        settle(p);
    }
};

TEST_F(CabinPanelTest, TheBriefingLaunchesThePatrolOnTheSniperScreenFromItsCard) {
    globalVar::gametype = 3;
    globalVar::playBonus = true;
    // Row 9 gets the headshot medal only, which is why headshot ends on frame 2 and accuracy on
    // frame 1. The card's texts come from entry 10, the row plus one.
    globalVar::bonusHead[9] = 1;
    auto p = show<bg_cabin_panel>();
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_FALSE(globalVar::playBonus);
    EXPECT_EQ(globalVar::mission, "bg_flash_patrol");
    EXPECT_FALSE(p->line(26).empty());
    // Page 1 waits for the fader past frame 30.
    faderTo(p, 30);
    // The limit is strict: with the fader at frame 30 the tap is swallowed, and at 31 the same tap
    // turns to page 2.
    tapPage();
    EXPECT_EQ(p->currentFrame(), 1);
    faderTo(p, 31);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 2);
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), 27);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 10));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 10));
    EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 2);
    EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 1);
    // Both inputs that move the story on are tried on the card, since either could otherwise run
    // past page 27.
    tapPage();
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), 27) << "taps and exit change nothing on the card";
    settle(p);
    h->tap("execute");
    h->frames(1);
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_flash_patrol");
    // The entry changed gametype from 3 to 1, and 1 is the value that puts the mission into
    // play_screen.
    EXPECT_TRUE(main()->play_screen);
}

TEST_F(CabinPanelTest, TheSidesOfTheStoryPages) {
    auto p = show<bg_cabin_panel>();
    // Lists the pages with left false. Page 19 and everything after it up to 26 belongs here, so
    // the side no longer changes once page 19 is reached.
    const std::set<int> right = {6, 10, 13, 19, 20, 21, 22, 23, 24, 25, 26};
    for (int page = 1; page <= 26; ++page) {
        toPage(p, page);
        EXPECT_EQ(p->left, !right.count(page)) << page;
    }
}

// The middle briefing keeps the patrol's screen and bonus replay, and
// launches the tanks on reaching page 7, whichever way it gets there.
TEST_F(CabinPanelTest, TheMiddleBriefingLaunchesTheTanksOnTheKeptGameType) {
    // Each case gives the state before the briefing and the way out of it. The game type and the
    // bonus flag vary so that a panel writing fixed values into either would fail at least one
    // case.
    struct Case {
        const char* name;
        int gametype;
        bool bonus;
        bool byExit;
    };
    for (const Case& c : {Case{"story, page 6 tapped", 1, false, false}, Case{"story, exit", 1, false, true},
                          Case{"pistol replay, exit", 2, true, true}, Case{"rifle replay, page 6", 3, true, false}}) {
        SCOPED_TRACE(c.name);
        // Starts each case afresh, so a screen or mission left by the one before cannot satisfy
        // the checks at the end.
        restart();
        globalVar::gametype = c.gametype;
        globalVar::playBonus = c.bonus;
        globalVar::mission = "bg_flash_patrol";
        auto p = show<bg_cabin2_panel>();
        EXPECT_EQ(globalVar::mission, "bg_tanks");
        EXPECT_EQ(globalVar::gametype, c.gametype);
        EXPECT_EQ(globalVar::playBonus, c.bonus);
        settle(p);
        if (c.byExit) {
            h->tap("exit");
        } else {
            // Page 6 is the last one reached by jumping; the tap then turns to page 7, and
            // arriving there is what launches the tanks without a card or an execute tap.
            toPage(p, 6);
            EXPECT_FALSE(p->left) << "every page on the right";
            tapPage();
        }
        h->frames(1);
        ASSERT_EQ(globalVar::missionArray.size(), 1u);
        EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_tanks");
        // Game types 1, 2 and 3 map to play_screen, play_screen2 and play_screen3. The final
        // branch takes any other value, so a new case with another game type needs its own arm
        // here.
        const bool onScreen = c.gametype == 1   ? bool(main()->play_screen)
                              : c.gametype == 2 ? bool(main()->play_screen2)
                                                : bool(main()->play_screen3);
        EXPECT_TRUE(onScreen);
        // A save without the gameSaved entry counts as false, so a launch that wrote nothing fails
        // here.
        EXPECT_TRUE(saved<bool>("gameSaved").value_or(false)) << "the launch saves";
    }
}

TEST_F(CabinPanelTest, LeavingTheMiddleBriefingForTheHubAbandonsTheMission) {
    // An arbitrary non-zero count, so that a reset on the way to the level select would be
    // noticed.
    globalVar::baydoorShots = 5;
    show<bg_cabin2_panel>();
    h->back();
    EXPECT_TRUE(main()->level_select_screen);
    EXPECT_TRUE(globalVar::missionArray.empty());
    EXPECT_EQ(globalVar::baydoorShots, 5) << "the carry stays until a first stage is built again";
}

TEST_F(CabinPanelTest, TheSchoolsBriefingWaitsForTheFaderOnEveryFadingPage) {
    globalVar::gametype = 2;
    auto p = show<bg_flash_school_panel>();
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_EQ(globalVar::mission, "bg_flash_school");
    // Pages 1 and 5 are the ones handed to the shared gate check; the loop below then looks only
    // at the sides.
    expectEveryTapGate(p, {1, 5});
    for (int page = 1; page <= 6; ++page) {
        toPage(p, page);
        EXPECT_TRUE(p->left) << page;
    }
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), 7);
    // Row 32 reads entry 33 in both text lists.
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 33));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 33));
    settle(p);
    h->tap("execute");
    h->frames(1);
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_flash_school");
}

}  // namespace

namespace {

// The rewind goes back to page 1 and keeps the music the host plays.
TEST_F(CabinPanelTest, TheRewindKeepsTheMusic) {
    globalVar::playMusic = true;
    // The unary plus turns each captureless lambda into a plain function pointer. The three then
    // share one type, which the braced list needs, as every lambda otherwise has a type of its
    // own. Each one also widens its panel to a BriefingMachine pointer for the common steps below.
    for (auto make : {+[](the_game* g) { return rt::Ptr<briefing::BriefingMachine>(rt::make<bg_cabin_panel>(g)); },
                      +[](the_game* g) { return rt::Ptr<briefing::BriefingMachine>(rt::make<bg_cabin2_panel>(g)); },
                      +[](the_game* g) {
                          return rt::Ptr<briefing::BriefingMachine>(rt::make<bg_flash_school_panel>(g));
                      }}) {
        restart();
        // Set after the restart and before the panel is built, so that the opening track plays in
        // every round whatever the restart leaves in the flag.
        globalVar::playMusic = true;
        auto p = show(make(main()));
        SCOPED_TRACE(p->className());
        EXPECT_TRUE(playing("musicCutscene1"));
        // Page 4 is a story page in all three briefings: the shortest ones reach their card or
        // their launch at page 7.
        toPage(p, 4);
        h->tap("rewind");
        EXPECT_EQ(p->currentFrame(), 1);
        EXPECT_TRUE(playing("musicCutscene1"));
    }
}

}  // namespace
