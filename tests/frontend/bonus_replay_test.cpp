// Bonus replays: when the chooser is offered, its captions, medals and
// weapon locks, the one-time hint, and a .22 replay of the cafe that earns
// its medals in the .22 lists and no mission credit.
#include "frontend_fixture.hpp"
#include "support/control_reach.hpp"

#include "frontend/mission_registry.hpp"
#include "play/end_screen.hpp"
#include "play/pistol_screen.hpp"
#include "shell/mission_scene.hpp"
#include "shell/supplies_overlay.hpp"

namespace {

using fronttest::FrontTest;

class Replay : public FrontTest {
protected:
    // A save with the rows up to story position `through` won.
    void wonThrough(int through) {
        writeSave();
        for (const MissionRow& r : MissionRegistry::rows())
            if (r.lockNum <= through) globalVar::flag(r.nextLock) = false;
        globalVar::saveShared();
    }
    // The list open on the detail page of `key`.
    rt::Ptr<MissionList> page(const std::string& control, double listY = 0) {
        startToTitle();
        h->frames(1);
        h->tap("continueGame");
        auto l = openList();
        l->list()->setY(listY);
        h->frames(1);
        h->tap(control);
        return l;
    }
};

TEST_F(Replay, NoOfferUntilTheBaydoorRowIsWon) {
    wonThrough(3);  // cafe to briefcase won, baydoor not yet
    auto l = page("cafe");
    EXPECT_EQ(frameOf("gametype.img"), 1);
    h->tap("img");
    EXPECT_EQ(frameOf("gametype"), 1) << "with nothing offered the opener does nothing";
    EXPECT_TRUE(globalVar::tut6);
}

TEST_F(Replay, TheFirstOfferExplainsItselfOnceAcrossARestart) {
    wonThrough(4);
    page("cafe");
    EXPECT_EQ(frameOf("gametype.img"), 2);
    EXPECT_EQ(frameOf("tut"), 2);
    EXPECT_EQ(textOf("tut.txt_title1"), "NEW: BONUS REPLAYS");
    EXPECT_FALSE(globalVar::tut6);
    // The hub's next entry saves it; a new load of the stores finds it cleared.
    main()->select_the_level();
    globalVar::resetForTests();
    ASSERT_TRUE(globalVar::tut6);
    globalVar::load();
    EXPECT_FALSE(globalVar::tut6);
    main()->show_splash();
    h->frames(1);
    h->tap("continueGame");
    openList();
    h->tap("cafe");
    EXPECT_EQ(frameOf("gametype.img"), 2);
    EXPECT_EQ(frameOf("tut"), 1);
}

TEST_F(Replay, TheBrawlRowNeverOffersOne) {
    wonThrough(34);
    for (const char* l : {"bonusHead", "bonusAcc", "bonusHead_2", "bonusAcc_2"}) globalVar::list(l).assign(35, 1);
    auto l = page("bouncer", -2650);
    EXPECT_EQ(l->currentLabel(), "bouncer");
    EXPECT_EQ(frameOf("gametype.img"), 1);
    EXPECT_TRUE(globalVar::tut6);
}

TEST_F(Replay, TheChooserShowsTheRowsMedalsAndTheWeaponLocks) {
    wonThrough(4);  // the pistol is open; the .22 and the assault rifle are not
    globalVar::bonusAcc[0] = globalVar::bonusHead[0] = 1;
    globalVar::bonusHead_2[0] = 1;
    auto l = page("cafe");
    h->tap("img");
    ASSERT_EQ(frameOf("gametype"), 2);
    EXPECT_EQ(frameOf("tut"), 1);
    EXPECT_EQ(plays("ui_next"), 1);
    EXPECT_DOUBLE_EQ(main()->x(), the_game::kFromRightX);
    EXPECT_EQ(textOf("gametype.txt_sniper"), "SNIPER RIFLE");
    EXPECT_EQ(textOf("gametype.txt_22"), ".22 RIFLE");
    EXPECT_EQ(textOf("gametype.txt_title"), "BONUS REPLAY");
    EXPECT_EQ(frameOf("gametype.head_sniper"), 2);
    EXPECT_EQ(frameOf("gametype.acc_sniper"), 2);
    EXPECT_EQ(frameOf("gametype.win_4"), 2);
    EXPECT_EQ(frameOf("gametype.head_pistol"), 2);
    EXPECT_EQ(frameOf("gametype.acc_pistol"), 1);
    EXPECT_EQ(frameOf("gametype.win_1"), 1);
    EXPECT_FALSE(h->at("gametype.lock_pistol")->visible());
    EXPECT_EQ(textOf("gametype.txt_lock_pistol"), "");
    EXPECT_TRUE(h->at("gametype.lock_22")->visible());
    EXPECT_EQ(textOf("gametype.txt_lock_22"), "UNLOCKS DURING CHAPTER 1");
    EXPECT_TRUE(h->at("gametype.lock_m4")->visible());
    EXPECT_EQ(textOf("gametype.txt_lock_m4"), "UNLOCKS DURING CHAPTER 4");
    // A locked weapon's cover takes its start.
    EXPECT_ANY_THROW(h->tap("gametype_4"));
    EXPECT_TRUE(list());
    // The opener closes it again; the back key does too.
    h->tap("img");
    EXPECT_EQ(frameOf("gametype"), 1);
    EXPECT_EQ(frameOf("gametype.img"), 2);
    EXPECT_EQ(plays("ui_previous"), 1);
    EXPECT_DOUBLE_EQ(main()->x(), the_game::kFromLeftX);
    h->tap("img");
    EXPECT_TRUE(h->back());
    EXPECT_EQ(frameOf("gametype"), 1);
    EXPECT_EQ(l->currentLabel(), "cafe");
}

// Each open weapon's play button takes a press on its ▶ and on its words,
// and a real click there starts the replay with that weapon.
TEST_F(Replay, EveryPlayButtonTakesAPressOnItsArrowAndStartsItsWeapon) {
    for (int type = 1; type <= 4; ++type) {
        SCOPED_TRACE(type);
        restart();
        wonThrough(34);  // every weapon open
        globalVar::lock_suicide = false;
        globalVar::saveShared();
        page("cafe");
        h->tap("img");
        ASSERT_EQ(frameOf("gametype"), 2);
        const std::string button = "gametype_" + std::to_string(type);
        testsupport::expectEveryControlReached(*h, {"gametype.img", "gametype." + button});
        const rt::Rect b = h->at("gametype." + button)->getBounds(nullptr);
        h->tap(b.x + b.width / 2, b.y + b.height / 2);  // on the ▶
        EXPECT_EQ(globalVar::gametype, type);
        EXPECT_TRUE(globalVar::playBonus);
    }
}

TEST_F(Replay, TheRowsWhoseHeadMedalComesWithEveryWinHideTheHeadIcons) {
    wonThrough(6);
    page("flash_fence", -200);
    h->tap("img");
    for (const char* head : {"head_sniper", "head_pistol", "head_rifle", "head_22"})
        EXPECT_FALSE(h->at(std::string("gametype.") + head)->visible()) << head;
    EXPECT_TRUE(h->at("gametype.acc_22")->visible());
}

TEST_F(Replay, A22ReplayOfTheCafeEarnsThe22MedalsAndNoMissionCredit) {
    wonThrough(6);  // the .22 opens with the tracks row's lock clear
    const int money0 = globalVar::money;
    const int won0 = globalVar::won;
    auto l = page("cafe");
    h->tap("img");
    h->tap("gametype_4");
    EXPECT_EQ(globalVar::gametype, 4);
    EXPECT_EQ(globalVar::mission, "bg_cafe");
    EXPECT_TRUE(globalVar::playBonus);
    EXPECT_EQ(saved<bool>("gameSaved"), true);
    EXPECT_FALSE(main()->level_select_screen);
    EXPECT_EQ(l->numChildren(), 0);
    EXPECT_DOUBLE_EQ(main()->x(), the_game::kFromLeftX);
    ASSERT_TRUE(main()->play_screen2);
    ASSERT_FALSE(globalVar::missionArray.empty());
    auto scene = globalVar::missionArray[0];
    EXPECT_EQ(scene->className(), "bg_cafe");
    EXPECT_EQ(scene->money, 0);

    // Through the loading screen, then one head shot on the mark.
    h->frames(180);
    auto mark = scene->find<rt::Clip>("targets1");
    ASSERT_TRUE(mark);
    const rt::Point head = scene->globalToLocal(mark->localToGlobal({0, -63}));
    scene->tracerX = static_cast<int>(head.x);
    scene->tracerY = static_cast<int>(head.y);
    scene->bulletPlace();
    for (int i = 0; i < 400 && !scene->win; ++i) h->frames(1);
    ASSERT_TRUE(scene->win);
    h->frames(120);
    EXPECT_EQ(globalVar::bonusAcc_4[0], 1);
    EXPECT_EQ(globalVar::bonusHead_4[0], 1);
    EXPECT_EQ(globalVar::bonusAcc[0], 0) << "the sniper lists are not the .22's";
    EXPECT_EQ(globalVar::money, money0 + 100) << "two new medals, no mission credit";
    EXPECT_EQ(globalVar::won, won0);
    EXPECT_FALSE(globalVar::lock_court);
    // The win page covers continue with the bonus blocker.
    auto ender = main()->play_screen2.handle()->findDeep("ender");
    ASSERT_TRUE(ender);
    EXPECT_TRUE(ender->find("blockerBonus") && ender->find("blockerBonus")->visible());
}

}  // namespace
