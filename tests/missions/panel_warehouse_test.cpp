// The railway's and the warehouse's briefings: their cards, the warehouse
// picture's pans, and the middle briefing that launches the duel on page 12
// with the kept game type, its picture's `anim` kept on frame 2 once shown.
#include "missions/chapter3/railway_briefing.hpp"
#include "missions/chapter3/warehouse_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {
using WarehousePanelTest = PanelTest;

// Both panels must overwrite the game type 3 and the bonus flag left from before, which is why the
// launch ends on the sniper screen.
TEST_F(WarehousePanelTest, TheCardsShowRows33And34AndLaunchTheirScenes) {
    struct Case {
        // The panel type is a template argument of show, so each case wraps its own call and
        // returns the common base pointer.
        std::function<rt::Ptr<briefing::BriefingMachine>()> show;
        int row;
        const char* scene;
    };
    const Case cases[] = {{[&] { return rt::Ptr<briefing::BriefingMachine>(show<bg_flash_railway_panel>()); }, 33,
                           "bg_flash_railway"},
                          {[&] { return rt::Ptr<briefing::BriefingMachine>(show<bg_flash_warehouse_panel>()); }, 34,
                           "bg_flash_warehouse"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Starting over keeps the first case's state out of the second, which expects exactly one
        // scene in missionArray; the globals are set after it for the same reason.
        restart();
        globalVar::bonusHead[c.row] = 1;
        globalVar::gametype = 3;
        globalVar::playBonus = true;
        auto p = c.show();
        EXPECT_EQ(globalVar::gametype, 1);
        EXPECT_FALSE(globalVar::playBonus);
        EXPECT_EQ(globalVar::mission, c.scene);
        settle(p);
        h->tap("exit");
        ASSERT_EQ(p->currentFrame(), 19);
        // The medals are indexed by row but the names by row + 1, so row 33 reads missionName 34.
        EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", c.row + 1));
        EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 2);
        // Only bonusHead was set, so the accuracy badge stays on frame 1 while the headshot badge
        // shows frame 2.
        EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 1);
        settle(p);
        h->tap("execute");
        h->frames(1);
        ASSERT_EQ(globalVar::missionArray.size(), 1u);
        EXPECT_EQ(globalVar::missionArray[0]->className(), c.scene);
        EXPECT_TRUE(main()->play_screen);
    }
}

TEST_F(WarehousePanelTest, TheWarehousePicturePansOnPages9To16AndNothingElseMovesIt) {
    auto p = show<bg_flash_warehouse_panel>();
    auto picture = p->at<rt::Clip>("main");
    // page -> where the picture stands 1.25 s after entering it
    const std::vector<std::pair<int, double>> pages = {{2, 0}, {9, -840}, {10, -840}, {11, 0}, {14, -840}};
    // Pages missing from the list are still tapped through, so page 14 is entered from 13 and not
    // by a jump. The 1300 ms wait outlasts the 1.25 s pan.
    for (auto [page, x] : pages) {
        SCOPED_TRACE(page);
        while (p->currentFrame() < page) {
            settle(p);
            tapPage();
        }
        h->ms(1300);
        EXPECT_NEAR(picture->x(), x, 1e-6);
    }
    settle(p);
    h->tap("rewind");
    h->ms(1300);
    // Page 2 stood at 0 on the way in, so -840 here can only be left over from page 14.
    EXPECT_NEAR(p->at<rt::Clip>("main")->x(), -840, 1e-6) << "a rewind leaves the picture where it is";
}

// Unlike the two panels with cards, this one must leave gametype and playBonus as they were; game
// type 2 then decides that play_screen2 opens.
TEST_F(WarehousePanelTest, TheMiddleBriefingLaunchesTheDuelOnPage12OrAtExitWithTheKeptGameType) {
    for (bool viaExit : {true, false}) {
        SCOPED_TRACE(viaExit ? "exit" : "page 12");
        restart();
        globalVar::gametype = 2;
        globalVar::playBonus = true;
        auto p = show<bg_flash_warehouse2_panel>();
        EXPECT_EQ(globalVar::mission, "bg_flash_warehouse2");
        EXPECT_EQ(globalVar::gametype, 2);
        EXPECT_TRUE(globalVar::playBonus);
        if (viaExit) {
            settle(p);
            h->tap("exit");
        } else {
            // From page 1 the eleventh tap enters page 12, where the duel starts. The missionArray
            // check ends the loop at the launch, so no tap follows it.
            for (int page = 1; page <= 11 && globalVar::missionArray.empty(); ++page) {
                settle(p);
                tapPage();
            }
        }
        h->frames(1);
        ASSERT_EQ(globalVar::missionArray.size(), 1u);
        EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_flash_warehouse2");
        EXPECT_TRUE(main()->play_screen2) << "the kept game type's screen";
    }
}

// The picture's pan and its anim behave differently on a rewind: the pan runs again for page 1,
// while anim keeps the frame it reached on page 5.
TEST_F(WarehousePanelTest, TheMiddlePicturesAnimShowsFrame2FromPage5AndARewindKeepsIt) {
    auto p = show<bg_flash_warehouse2_panel>();
    auto anim = p->at<rt::Clip>("main.anim");
    h->ms(1300);
    EXPECT_NEAR(p->at<rt::Clip>("main")->x(), -840, 1e-6) << "page 1 pans out";
    while (p->currentFrame() < 5) {
        // Checked on pages 1 to 4, before each tap, so the change to frame 2 must come with page 5
        // itself.
        EXPECT_EQ(anim->currentFrame(), 1);
        settle(p);
        tapPage();
    }
    EXPECT_EQ(anim->currentFrame(), 2);
    settle(p);
    tapPage();
    h->ms(1300);
    EXPECT_NEAR(p->at<rt::Clip>("main")->x(), 0, 1e-6) << "page 6 pans back";
    h->tap("rewind");
    h->ms(1300);
    EXPECT_EQ(p->currentFrame(), 1);
    // Page 6 had brought the picture back to 0, so -840 shows that page 1 panned out again.
    EXPECT_NEAR(p->at<rt::Clip>("main")->x(), -840, 1e-6);
    // Looked up again by its path, so the check covers the clip now in the picture; on the first
    // visit to page 1 it stood on frame 1.
    EXPECT_EQ(p->at<rt::Clip>("main.anim")->currentFrame(), 2);
}

}  // namespace
