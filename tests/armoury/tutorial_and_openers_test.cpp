// The rifle tutorial (buys item 4 for a new player), and the armoury over
// its other openers: an end screen (a loan survives it), a briefing panel
// without a supplies overlay, whose host closes it first and on leaving.
#include "armoury_fixture.hpp"

#include "shell/briefing_panel.hpp"
#include "shell/panel_host.hpp"
#include "shell/supplies_overlay.hpp"

using namespace armourytest;
using armoury::Kind;

TEST_F(ArmouryTest, TheTutorialBuysItem4ForANewPlayer) {
    globalVar::tutrifle = true;
    ASSERT_EQ(globalVar::money, 200);
    open();
    EXPECT_EQ(a->tutorialStep(), 1);
    EXPECT_EQ(textOf("tut.txt_tut"), "TUTORIAL");
    EXPECT_EQ(textOf("tut.txt_desc"), "LET'S BUY AN ITEM");
    tap("tut.btn_item");
    EXPECT_EQ(page(), rifles::kItemGrid);
    EXPECT_EQ(a->tutorialStep(), 2);
    EXPECT_EQ(textOf("tut.txt_desc"), "TAP LOCKED ITEMS FOR INFO AND TO BUY");
    tap("tut.btn_locked");
    EXPECT_EQ(page(), rifles::pageOf(Kind::Item, 4));
    EXPECT_EQ(textOf("tut.txt_desc"), "BUY ITEMS HERE");
    tap("tut.btn_buy");
    EXPECT_EQ(globalVar::money, 60);
    EXPECT_TRUE(globalVar::item4h);
    EXPECT_TRUE(globalVar::item4o);
    EXPECT_FALSE(globalVar::tutrifle);
    EXPECT_EQ(page(), rifles::kOverview);
    EXPECT_EQ(a->tutorialStep(), 0);
    EXPECT_TRUE(shows("gunDisplay.sling"));
    EXPECT_EQ(textOf("numRecoil"), "60");
    EXPECT_EQ(ammo()->at<rt::TextField>("moneyAnim.anim.money")->text(), "-140");
    tap("backOut");
    open();
    EXPECT_EQ(a->tutorialStep(), 0);
}

// The tutorial's item grid is shown as drawn: every shade, no check mark,
// even over items the player owns and has on; the grid's own way in marks
// them.
TEST_F(ArmouryTest, TheTutorialsItemGridShowsEveryShadeAsDrawn) {
    globalVar::tutrifle = true;
    globalVar::item1h = globalVar::item1o = true;
    globalVar::item2h = globalVar::item2o = true;
    open();
    tap("tut.btn_item");
    ASSERT_EQ(page(), rifles::kItemGrid);
    const double drawn = a->at("item9")->alpha();  // not owned
    EXPECT_GT(drawn, 0);
    for (int i = 1; i <= armoury::kItems; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a->at("item" + std::to_string(i))->alpha(), drawn);
        EXPECT_EQ(a->at("itemCheck" + std::to_string(i))->alpha(), 0);
    }
    h->back();  // ends the lesson: the overview
    h->frames(1);
    ASSERT_EQ(page(), rifles::kOverview);
    tap("btnItems");
    for (int i : {1, 2}) {
        EXPECT_EQ(a->at("item" + std::to_string(i))->alpha(), 0) << i;
        EXPECT_EQ(a->at("itemCheck" + std::to_string(i))->alpha(), 1) << i;
    }
    EXPECT_EQ(a->at("item3")->alpha(), drawn);
}

TEST_F(ArmouryTest, TheTutorialEndsWithoutAPurchase) {
    // Too little credit: only the message sound; the item's page stays.
    globalVar::tutrifle = true;
    globalVar::money = 100;
    open();
    tap("tut.btn_item");
    tap("tut.btn_locked");
    audio().clearRecords();
    tap("tut.btn_buy");
    EXPECT_EQ(plays("ui_message"), 1);
    EXPECT_FALSE(a->messageShows());
    EXPECT_EQ(page(), rifles::pageOf(Kind::Item, 4));
    EXPECT_FALSE(globalVar::tutrifle);
    EXPECT_EQ(globalVar::money, 100);
}

TEST_F(ArmouryTest, TheBackKeyKeepsTheLessonOnTheOverviewAndEndsItElsewhere) {
    // The back key on the overview closes the armoury and keeps the lesson.
    globalVar::tutrifle = true;
    open();
    h->back();
    h->frames(1);
    EXPECT_TRUE(a->closed());
    EXPECT_TRUE(globalVar::tutrifle);
    open();
    EXPECT_EQ(a->tutorialStep(), 1);
    // On the item grid it ends the lesson and goes back to the overview.
    tap("tut.btn_item");
    h->back();
    h->frames(1);
    EXPECT_FALSE(globalVar::tutrifle);
    EXPECT_EQ(page(), rifles::kOverview);
    EXPECT_EQ(a->tutorialStep(), 0);
}

// The armoury keeps its scope memory to itself: a loan held in gunSaver
// (the .22 mission, the range test) survives an armoury opened over its
// end screen, and every opening starts from scope 1.
TEST_F(ArmouryTest, TheScopeMemoryIsTheArmourysOwn) {
    globalVar::gunSaver = {2, 3};
    own(Kind::Rifle, 5);
    own(Kind::Rifle, 3);
    own(Kind::Scope, 4);
    globalVar::scopeSelect = 4;
    open();
    tap("btnRifles");
    for (int i = 0; i < 4; ++i) tap("btnNext");
    tap("owned");  // rifle 5: the fixed sight
    EXPECT_EQ(globalVar::scopeSelect, armoury::kFixedSight);
    EXPECT_EQ(a->scopeMemory().scope, 4);
    tap("backOut");
    EXPECT_EQ(globalVar::gunSaver, (std::vector<int>{2, 3}));
    open();
    EXPECT_EQ(a->scopeMemory().scope, 1);
    tap("btnRifles");
    for (int i = 0; i < 2; ++i) tap("btnPrev");
    tap("owned");  // rifle 3
    EXPECT_EQ(globalVar::scopeSelect, 1);
    EXPECT_EQ(globalVar::gunSaver, (std::vector<int>{2, 3}));
}

namespace {

class Panel : public BriefingPanel {
public:
    explicit Panel(the_game* main) : BriefingPanel(main) { setClassName("field_test_panel"); }
    void rewinder() override { ++rewinds; }
    void homer() override {
        rt::Ptr<rt::Node> keep = self();
        main_class->remove_panel();
        main_class->select_the_level();
    }
    int rewinds = 0;
};

class OverPanel : public ArmouryTest {
protected:
    void openOverPanel() {
        panel = rt::make<Panel>(main());
        globalVar::panelArray = {panel};
        main()->play_the_panel();
        h->frames(1);
        main()->removeAmmo();  // no supplies overlay over a briefing
        a = rt::make<rifles>(main());
        a->showFrame(rifles::pageOf(Kind::Scope, 9));
        panel->openOver(a);
        h->frames(1);
    }
    bool armouryListens() const {
        auto st = rt::stage();
        return st->hasEventListener(rt::Ev::Click, "rifles.click") || st->hasEventListener(rt::Ev::KeyDown, "rifles.checkKeypress") ||
               a->hasEventListener(rt::Ev::EnterFrame, "rifles.update");
    }
    rt::Ptr<Panel> panel;
};

}  // namespace

TEST_F(OverPanel, WithoutAnOverlayAPurchaseCompletesOnceAndTheCreditControlOnlyCloses) {
    globalVar::money = 1500;
    openOverPanel();
    EXPECT_EQ(textOf("txt_name"), "NIGHT 2.5X SCOPE");
    tap("buy_scope9");
    EXPECT_EQ(globalVar::money, 480);
    EXPECT_TRUE(globalVar::scope9h);
    EXPECT_EQ(globalVar::scopeSelect, 9);
    EXPECT_EQ(page(), rifles::kOverview);
    tap("btnScopes");
    tap("scope10");
    tap("buy_scope10");
    EXPECT_TRUE(a->messageShows());
    tap("msg.btn_credit2");
    EXPECT_FALSE(a->messageShows());
    EXPECT_FALSE(main()->ammo);
    EXPECT_EQ(globalVar::money, 480);
}

TEST_F(OverPanel, TheHostsBackKeyClosesTheArmouryFirstAndLeavingClosesIt) {
    openOverPanel();
    EXPECT_TRUE(panel->showsOver());
    h->back();
    h->frames(1);
    EXPECT_TRUE(a->closed());
    EXPECT_FALSE(armouryListens());
    EXPECT_EQ(panel->rewinds, 0);
    EXPECT_TRUE(main()->panel_screen);
    // The next key is the host's own again.
    panel->showFrame(1);

    // Opened again, the host leaving the panel takes the armoury with it.
    a = rt::make<rifles>(main());
    panel->openOver(a);
    h->frames(1);
    EXPECT_FALSE(a->closed());
    main()->remove_panel();
    main()->select_the_level();
    h->frames(1);
    EXPECT_TRUE(a->closed());
    EXPECT_FALSE(armouryListens());
}
