// The mission list: locks and covers, the detail pages and the story start,
// scrolling by drag, fling and buttons, the tap window, `listPos`, the
// cascades at the build and the back key.
#include "frontend_fixture.hpp"

#include <algorithm>

#include "frontend/mission_registry.hpp"
#include "runtime/store/store.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/panel_factory.hpp"
#include "shell/panel_host.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/global_state_table.hpp"

namespace {

using fronttest::FrontTest;

class List : public FrontTest {
protected:
    double listY() const { return list()->list()->y(); }
    // A point on the list's open stretch (below the header, left of the bar).
    static constexpr double kX = 300, kY = 420;
};

TEST_F(List, ANewGameOpensOnlyTheCafe) {
    hubWithSave();
    auto l = openList();
    ASSERT_TRUE(l);
    EXPECT_FALSE(hub()->keypressOn);
    EXPECT_GT(main()->x(), the_game::kHomeX) << "nudged right";
    for (const MissionRow& r : MissionRegistry::rows()) {
        if (r.lockNum == 0) {
            EXPECT_FALSE(l->list()->find("lock_cafe")) << "the cafe row has no cover";
            continue;
        }
        ASSERT_TRUE(l->list()->find(r.lockFlag())) << r.key;
        EXPECT_TRUE(l->list()->find(r.lockFlag())->visible()) << r.key;
    }
    EXPECT_EQ(textOf("txt_m0"), "THE BLUE ANCHOR");
    EXPECT_EQ(textOf("txt_ch1"), "CHAPTER 1");
    EXPECT_EQ(textOf("txt_ch2"), "CHAPTER 2");
    EXPECT_EQ(textOf("txt_ch5"), "CHAPTER 5");
    // A locked row's cover takes the tap.
    EXPECT_ANY_THROW(h->tap("court"));
    h->frames(20);
    EXPECT_TRUE(l->onListPage());
    // The open row shows its page; no replay before the row is done.
    h->tap("cafe");
    EXPECT_EQ(l->currentLabel(), "cafe");
    EXPECT_EQ(textOf("desc"), "THE BLUE ANCHOR");
    EXPECT_EQ(textOf("objective"), "• KILL OSKAR DEMMEL AT HIS WINDOW TABLE. DO NOT HARM THE WOMAN SITTING WITH HIM");
    EXPECT_EQ(frameOf("gametype.img"), 1);
    EXPECT_EQ(frameOf("tut"), 1);
    EXPECT_EQ(l->listString, "cafe");
    h->tap("back_start");
    EXPECT_TRUE(l->onListPage());
    EXPECT_DOUBLE_EQ(main()->x(), the_game::kFromLeftX);
}

TEST_F(List, MedalsAndBadgesShowWhatTheListsHold) {
    writeSave();
    globalVar::bonusAcc[0] = globalVar::bonusHead[0] = 1;
    globalVar::bonusHead[1] = 1;
    globalVar::bonusAcc_2[4] = 1;
    for (int t = 1; t <= 4; ++t) {
        globalVar::list(MissionRegistry::headList(t))[2] = 1;
        globalVar::list(MissionRegistry::accList(t))[2] = 1;
    }
    startToTitle();
    h->frames(1);
    h->tap("continueGame");
    openList();
    EXPECT_EQ(frameOf("acc0"), 2);
    EXPECT_EQ(frameOf("head0"), 2);
    EXPECT_EQ(frameOf("win4_0"), 2);
    EXPECT_EQ(frameOf("mission100_0"), 1);
    EXPECT_EQ(frameOf("acc1"), 1);
    EXPECT_EQ(frameOf("head1"), 2);
    EXPECT_EQ(frameOf("win4_1"), 1);
    EXPECT_EQ(frameOf("acc2_4"), 2);
    EXPECT_EQ(frameOf("head2_4"), 1);
    EXPECT_EQ(frameOf("win1_4"), 1);
    for (const char* b : {"win4_2", "win1_2", "win2_2", "win3_2", "mission100_2"}) EXPECT_EQ(frameOf(b), 2) << b;
}

TEST_F(List, TheScrollButtonsMoveByTheirSteps) {
    hubWithSave();
    auto l = openList();
    // At the top the up button plays its sound and the list stays.
    h->tap("moveUp");
    EXPECT_EQ(plays("ui_previous"), 1);
    h->frames(30);
    EXPECT_DOUBLE_EQ(listY(), 0);
    // From a standstill one tap moves 19 + 18 + ... + 1 = 190.
    h->tap("moveDown");
    EXPECT_EQ(plays("ui_next"), 1);
    h->frames(30);
    EXPECT_DOUBLE_EQ(listY(), -190);
    EXPECT_DOUBLE_EQ(l->accel, 0);
    // The scroll bar's tab follows: |floor(-190 / 3240 * 200)| = 12.
    EXPECT_DOUBLE_EQ(h->at("tab")->y(), 12);
    // At the bottom the down button does nothing.
    l->list()->setY(MissionList::kBottom);
    h->tap("moveDown");
    EXPECT_EQ(plays("ui_next"), 1);
    h->frames(5);
    EXPECT_DOUBLE_EQ(listY(), MissionList::kBottom);
    EXPECT_DOUBLE_EQ(h->at("tab")->y(), 200);
}

TEST_F(List, AFlingRunsOutOneUnitAFrame) {
    hubWithSave();
    auto l = openList();
    l->list()->setY(-1000);
    h->touchBegin(0, kX, kY);
    h->touchMove(0, kX, kY - 60);
    h->frames(1);  // floor(60 / 6) = 10, one unit less, moved
    EXPECT_DOUBLE_EQ(l->accel, 9);
    EXPECT_DOUBLE_EQ(listY(), -1009);
    h->touchEnd(0, kX, kY - 60);
    h->frames(20);
    EXPECT_DOUBLE_EQ(listY(), -1045);  // 9 + 8 + ... + 1
    EXPECT_FALSE(l->dragging);
    EXPECT_FALSE(l->scrollTimer->running());
}

TEST_F(List, ADragFollowsTheSampledFingerAndOpensNoRow) {
    hubWithSave();
    auto l = openList();
    const rt::Point cafe = h->pointOn(h->at("cafe"));
    h->touchBegin(0, cafe.x, cafe.y);
    // The finger moves up 30 units a frame; the sample follows every 200 ms.
    for (int i = 1; i <= 12; ++i) {
        h->touchMove(0, cafe.x, cafe.y - 30 * i);
        h->frames(1);
    }
    EXPECT_LT(listY(), -100);
    // It ends back on the cafe row, but the tap window has closed.
    h->touchMove(0, cafe.x, cafe.y);
    h->touchEnd(0, cafe.x, cafe.y);
    EXPECT_TRUE(l->onListPage());
    // A press held for 400 ms and released where it went down opens nothing.
    l->list()->setY(0);
    l->accel = 0;
    h->frames(1);
    const rt::Point again = h->pointOn(h->at("cafe"));
    h->touchBegin(0, again.x, again.y);
    h->ms(400);
    h->touchEnd(0, again.x, again.y);
    EXPECT_TRUE(l->onListPage());
    // A quick tap opens it.
    h->tap("cafe");
    EXPECT_EQ(l->currentLabel(), "cafe");
}

TEST_F(List, TheListReopensWhereItWasAfterAStory) {
    hubWithSave();
    auto l = openList();
    l->list()->setY(-60);
    h->tap("cafe");
    EXPECT_DOUBLE_EQ(globalVar::listPos, -60);
    h->tap("cafe_deploy");
    ASSERT_TRUE(main()->panel_screen);
    EXPECT_EQ(main()->panel_screen->panel->className(), "bg_cafe_panel");
    EXPECT_EQ(globalVar::mission, "bg_cafe");
    ASSERT_EQ(globalVar::panelArray.size(), 1u);
    EXPECT_FALSE(main()->level_select_screen);
    EXPECT_EQ(plays("ui_click"), 2);  // CONTINUE, then the start
    // Home from the briefing: the hub reopens the list at the same place.
    h->frames(2);
    h->back();
    ASSERT_TRUE(list());
    EXPECT_DOUBLE_EQ(listY(), -60);
}

TEST_F(List, ARowWhosePanelIsNotBuiltStaysOnItsPage) {
    // The last row whose briefing this build does not hold yet.
    const MissionRow* row = nullptr;
    for (const MissionRow& r : MissionRegistry::rows())
        if (!panels::table().knows(r.panelClass())) row = &r;
    if (!row) GTEST_SKIP() << "every row's panel is built";
    writeSave();
    for (const MissionRow& r : MissionRegistry::rows())
        if (r.lockNum < row->lockNum) globalVar::flag(r.nextLock) = false;
    startToTitle();
    h->frames(1);
    h->tap("continueGame");
    auto l = openList();
    const double rowY = l->list()->at(row->control)->y();
    l->list()->setY(std::clamp(-rowY, MissionList::kBottom, MissionList::kTop));
    h->frames(1);
    h->tap(row->control);
    EXPECT_EQ(l->currentLabel(), row->key);
    EXPECT_EQ(l->listNum, row->listNum);
    EXPECT_EQ(l->lockNum, row->lockNum);
    h->tap(row->deployControl());
    EXPECT_TRUE(h->logged("MISSION - > " + row->panelClass() + ": not in this build"));
    EXPECT_FALSE(main()->panel_screen);
    EXPECT_EQ(l->currentLabel(), row->key);
}

TEST_F(List, TheBackKeyLeavesThePageThenTheList) {
    hubWithSave();
    auto l = openList();
    h->tap("cafe");
    // An overlay page takes the key first.
    main()->ammo->showFrame(2);
    EXPECT_TRUE(h->back());
    EXPECT_EQ(l->currentLabel(), "cafe");
    EXPECT_EQ(main()->ammo->currentFrame(), 1);
    const double x = main()->x();
    EXPECT_TRUE(h->back());
    EXPECT_TRUE(l->onListPage());
    EXPECT_DOUBLE_EQ(main()->x(), x) << "the back key never nudges the view";
    EXPECT_TRUE(h->back());
    EXPECT_TRUE(hub()->keypressOn);
    EXPECT_EQ(l->numChildren(), 0);
    EXPECT_EQ(l->parentRaw(), nullptr) << "the closed list is off the hub";
    // The key is the hub's again: back to the title screen.
    EXPECT_TRUE(h->back());
    EXPECT_TRUE(title());
}

// Opened again, the list is built afresh; the one closed before goes once
// that frame is shown: off the tree and deaf from its closing on (the back
// key is the new list's alone), its nodes freed before the next frame.
TEST_F(List, AReopeningLetsTheClosedListGoOnceItsFrameIsShown) {
    hubWithSave();
    std::weak_ptr<MissionList> first = openList().shared();
    h->tap("back_out");
    ASSERT_EQ(list().get(), first.lock().get()) << "the hub keeps the closed list";
    h->tap("selectMission");
    ASSERT_TRUE(list());
    auto old = first.lock();
    ASSERT_TRUE(old) << "kept until the frame is shown";
    EXPECT_NE(list().get(), old.get());
    EXPECT_EQ(old->parentRaw(), nullptr);
    EXPECT_EQ(old->numChildren(), 0);
    EXPECT_TRUE(old->closed());
    old.reset();
    const int backs = h->audio().plays("ui_back");
    const size_t nodes = rt::Node::liveCount();
    h->frames(1);
    EXPECT_TRUE(first.expired());
    EXPECT_LT(rt::Node::liveCount() + 100, nodes) << "its nodes went with it";
    EXPECT_TRUE(h->back());
    EXPECT_EQ(h->audio().plays("ui_back"), backs + 1) << "one list heard the key";
    EXPECT_TRUE(list()->closed());
    EXPECT_TRUE(hub()->keypressOn);
}

// A save from before store 2: its flashback flags load set while its other
// locks are clear; the cascades open what it has passed.
TEST_F(List, ASaveWithoutStore2OpensTheFlashbacksItPassed) {
    writeSave();
    globalVar::lock_court = globalVar::lock_laundry = globalVar::lock_briefcase = globalVar::lock_baydoor = false;
    globalVar::lock_tracks = false;
    globalVar::lock_hospital = false;
    globalVar::saveShared();
    rt::store::Store::open(state::kStore2)->clear();
    rt::store::Store::open(state::kStore2)->flush();
    globalVar::resetForTests();
    globalVar::load();
    ASSERT_TRUE(globalVar::loadedWithoutStore2);
    ASSERT_TRUE(globalVar::lock_flash_fence);
    startToTitle();
    h->frames(1);
    h->tap("continueGame");
    auto l = openList();
    EXPECT_FALSE(globalVar::lock_flash_fence);
    EXPECT_FALSE(h->at("lock_tracks")->visible()) << "the tracks row, after the flash_fence row, is open";
    EXPECT_FALSE(h->at("lock_flash_fence")->visible());
    // The baydoor row's done state is the flag as it stood at this build.
    EXPECT_FALSE(MissionRegistry::done(l->lockArray, 4));
    h->tap("back_out");
    auto again = openList();
    EXPECT_TRUE(MissionRegistry::done(again->lockArray, 4));
}

// The captain's first win opens the cabin row; the school row stays locked
// until the cabin is won (it would otherwise find its own lock clear).
TEST_F(List, TheCaptainsWinOpensTheCabinButNotTheSchool) {
    for (bool oldSave : {false, true}) {
        SCOPED_TRACE(oldSave ? "a save without store 2" : "a current save");
        restart();
        writeSave();
        for (const MissionRow& r : MissionRegistry::rows())
            if (r.lockNum <= 13) globalVar::flag(r.nextLock) = false;  // up to the captain's win
        ASSERT_FALSE(globalVar::lock_cabin);
        startToTitle();
        h->frames(1);
        globalVar::loadedWithoutStore2 = oldSave;
        h->tap("continueGame");
        openList();
        EXPECT_FALSE(h->at("lock_cabin")->visible());
        EXPECT_EQ(globalVar::lock_flash_school, !oldSave);
        EXPECT_EQ(h->at("lock_flash_school")->visible(), !oldSave);
        EXPECT_FALSE(globalVar::lock_flash_range);
    }
}

}  // namespace
