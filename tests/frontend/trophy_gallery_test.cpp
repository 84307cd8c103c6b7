// The trophy gallery: every one of the 46 slots with its texts, label and
// progress, the covers and the earned count at building, the info panel's
// 6-s timer, dragging and gliding the strip, and closing it.
#include "frontend_fixture.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/trophy_gallery.hpp"
#include "shell/trophies.hpp"

namespace {

using fronttest::FrontTest;

// Fixture for the gallery tests. open() takes the player's route through the hub, and the helpers
// below it look the gallery up afresh on each call instead of keeping a pointer. All of them but
// gallery() dereference the result at once, so open() has to come first.
class Gallery : public FrontTest {
protected:
    // The hub over a save, then the gallery through the trophy button.
    rt::Ptr<TrophyGallery> open() {
        hubWithSave();
        h->tap("trophy");
        h->frames(1);
        return gallery();
    }
    // Null while there is no hub or the hub has no child. The gallery hangs on the hub as that
    // child, so it is reached through the hub.
    rt::Ptr<TrophyGallery> gallery() const {
        auto hb = hub();
        return hb && hb->child ? hb->child.as<TrophyGallery>() : nullptr;
    }
    // Brings tile n onto the stage and taps its cover.
    void tapTile(int n) {
        auto strip = gallery()->list();
        // Shifts the strip 100 to the left per tile, held between its two ends. Tile 3 puts it at
        // -300, while for high tiles -100 * n would pass the right end and the clamp stops it
        // there. std::clamp needs the lower bound first, and that is the right end because the
        // strip moves into negative x.
        strip->setX(std::clamp(-100.0 * n, TrophyGallery::kRightEnd, TrophyGallery::kLeftEnd));
        h->tap(strip->at("a" + std::to_string(n)));
    }
    std::string info(const std::string& field) const { return gallery()->display()->at<rt::TextField>(field)->text(); }
    int progFrame() const { return gallery()->display()->at<rt::Clip>("prog")->currentFrame(); }
    double stripX() const { return gallery()->list()->x(); }
};

// What the info panel shows for a slot: its label's missionName index (0:
// none) and its progress text and frame.
struct SlotCase {
    int slot;
    int label;
    // Either the exact progress text or the marker word "captions", for slots that can no longer
    // be earned.
    std::string stats;
    // Not compared for a "captions" slot, so the table puts 0 there.
    int frame;
};

// One prepared state gives all 46 slots a known result, and each slot is then tapped in turn in
// the same open gallery.
TEST_F(Gallery, EverySlotShowsItsTitleDescriptionLabelAndProgress) {
    writeSave();
    globalVar::kills = 7;
    globalVar::headshots = 30;
    globalVar::sniperShots = 25, globalVar::sniperHits = 20;  // a miss: the captions
    globalVar::pistolShots = 40, globalVar::pistolHits = 40;
    globalVar::arShots = 5, globalVar::arHits = 3;
    // 16 rifles give slot 36 its 16/21. The three scopes set next add nothing to that count.
    for (int i = 1; i <= 16; ++i) globalVar::flag("gun" + std::to_string(i) + "h") = true;
    for (int i = 1; i <= 3; ++i) globalVar::flag("scope" + std::to_string(i) + "h") = true;
    globalVar::won = 20;
    globalVar::fails = 0;
    globalVar::shots = 12, globalVar::hits = 10;
    globalVar::bonusAcc[0] = globalVar::bonusHead[0] = 1;  // 2 of chapter 1's 13 medals
    globalVar::bonusAcc_4[29] = 1;                         // and a third
    globalVar::bonusHead_3[7] = 1;                         // counts only among all 280
    globalVar::trophyArray[45] = 1;                        // held: no progress
    globalVar::trophyArray[23] = 1;                        // held, but kills and head shots always show
    globalVar::saveShared();
    open();
    const std::string captions = "captions";
    // A slot with progress expects the frame floor(100 * done / goal) + 1. So 7/25 is 28 percent
    // and frame 29, 3/13 is 23.07 percent and frame 24, and 0/8 is frame 1. A slot without
    // progress text rests on frame 1 too, so only the text tells it from a count at nought.
    const std::vector<SlotCase> cases = {
        {0, 1, "", 1},         {1, 2, "", 1},        {2, 3, "", 1},        {3, 5, "", 1},
        {4, 6, "", 1},         {5, 7, "", 1},        {6, 8, "", 1},        {7, 9, "", 1},
        {8, 11, "", 1},        {9, 15, "", 1},       {10, 17, "", 1},      {11, 18, "", 1},
        {12, 19, "", 1},       {13, 20, "", 1},      {14, 22, "", 1},      {15, 25, "", 1},
        {16, 26, "", 1},       {17, 29, "", 1},      {18, 0, "7/10", 71},  {19, 0, "7/25", 29},
        {20, 0, "7/1000", 1},  {21, 0, "7/100", 8},  {22, 0, "", 1},       {23, 0, "", 1},
        {24, 0, "30/1000", 4}, {25, 0, "30/100", 31}, {26, 0, "3/13", 24}, {27, 0, "0/8", 1},
        {28, 0, "0/13", 1},    {29, 0, "0/17", 1},   {30, 0, captions, 0}, {31, 0, captions, 0},
        {32, 0, captions, 0},  {33, 0, captions, 0}, {34, 0, "40/100", 41}, {35, 0, captions, 0},
        {36, 0, "16/21", 77},  {37, 0, "4/280", 2},  {38, 0, "20/35", 58}, {39, 0, "20/35", 58},
        {40, 0, captions, 0},  {41, 33, "", 1},      {42, 34, "", 1},      {43, 35, "", 1},
        {44, 0, "0/13", 1},    {45, 0, "", 1},
    };
    // Catches a row lost from the table, which the loop alone would pass over silently.
    ASSERT_EQ(cases.size(), 46u);
    const auto& texts = main()->myXML;
    for (const SlotCase& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        tapTile(c.slot);
        const bool later = c.slot >= 41;
        // The last five slots have text lists of their own that count from 0 again, so slot 43
        // reads entry 2 of "trophy_new" and "trophy_new2".
        const int i = later ? c.slot - 41 : c.slot;
        EXPECT_EQ(info("head"), texts.text(later ? "trophy_new" : "trophy", i));
        EXPECT_EQ(info("desc"), texts.text(later ? "trophy_new2" : "trophy2", i));
        // The comparisons above would also hold if a text were missing and both sides came out
        // empty.
        EXPECT_FALSE(info("head").empty());
        EXPECT_FALSE(info("desc").empty());
        EXPECT_EQ(info("mission"), c.label ? texts.text("missionName", c.label) : "");
        if (c.label) {
            EXPECT_FALSE(info("mission").empty());
        }
        // An unreachable slot leaves the plain stats field empty and shows two captions inside the
        // progress clip, which exist to be read on the captions frame.
        if (c.stats == captions) {
            EXPECT_EQ(info("stats"), "");
            EXPECT_EQ(progFrame(), TrophyGallery::kCaptionsFrame);
            EXPECT_EQ(textOf("display.prog.stats"), "OUT OF REACH IN THIS GAME");
            EXPECT_EQ(textOf("display.prog.stats2"), texts.text("trophy3", 1));
        } else {
            EXPECT_EQ(info("stats"), c.stats);
            EXPECT_EQ(progFrame(), c.frame);
        }
    }
}

TEST_F(Gallery, ProgressRulesAtTheirLimits) {
    struct Case {
        const char* what;
        int slot;
        // A plain function pointer: the lambdas capture nothing and change global state only.
        void (*set)();
        std::string stats;
        int frame;
    };
    // Kills show up to and including the goal: 25 of 25 still reads, 12 of 10 is blank. Shot
    // counts run on past it, so 12/10 gives frame 121, but 900/100 would give 901 and is held at
    // 449. The share of 29/100 must be exact: in floating point 0.29 * 100 falls just under 29,
    // and rounding down would give frame 29 instead of 30.
    const Case cases[] = {
        {"kills past the step", 18, [] { globalVar::kills = 12; }, "", 1},
        {"kills at the step", 19, [] { globalVar::kills = 25; }, "25/25", 101},
        {"no miss, hits over the step before the check", 30,
         [] { globalVar::sniperShots = 9, globalVar::sniperHits = 12; }, "12/10", 121},
        {"far over the step stays below the captions", 34,
         [] { globalVar::pistolShots = 900, globalVar::pistolHits = 900; }, "900/100", 449},
        {"a fail ends the flawless story", 39, [] { globalVar::fails = 1, globalVar::won = 3; }, "", 450},
        {"an earned end trophy", 38, [] { globalVar::trophyArray[38] = 1; }, "", 1},
        {"every rifle", 36, [] { for (int i = 1; i <= 21; ++i) globalVar::flag("gun" + std::to_string(i) + "h") = true; },
         "21/21", 101},
        {"a whole-number share", 25, [] { globalVar::headshots = 29; }, "29/100", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts over, so the counters and flags set by one cannot reach the next.
        restart();
        writeSave();
        c.set();
        globalVar::saveShared();
        open();
        tapTile(c.slot);
        EXPECT_EQ(info("stats"), c.stats);
        EXPECT_EQ(progFrame(), c.frame);
    }
}

TEST_F(Gallery, CoversAndTheEarnedCountAreThoseOfTheBuilding) {
    writeSave();
    for (int t : {0, 7, 41}) globalVar::trophyArray[static_cast<size_t>(t)] = 1;
    globalVar::achGot = 3;
    globalVar::achNew = true;
    globalVar::saveShared();
    open();
    EXPECT_FALSE(globalVar::achNew) << "the trophy button clears it";
    EXPECT_FALSE(hubPage()->findDeep("achNewImg")->visible());
    EXPECT_FALSE(hub()->keypressOn);
    EXPECT_GT(main()->x(), the_game::kHomeX) << "nudged in from the right";
    auto strip = gallery()->list();
    for (int n = 0; n < trophies::kCount; ++n) {
        const bool earned = n == 0 || n == 7 || n == 41;
        // The cover hides the trophy, so an earned tile has a transparent cover (0) and an
        // unearned one an opaque cover (1).
        EXPECT_EQ(strip->at("a" + std::to_string(n))->alpha(), earned ? 0 : 1) << n;
    }
    EXPECT_EQ(gallery()->display()->alpha(), 0) << "hidden until a tap";
    EXPECT_EQ(info("total"), "3/46");
    EXPECT_EQ(stripX(), 0);
    // An award while the gallery is open shows at the next opening.
    EXPECT_TRUE(trophies::award(18));
    // Gives the open gallery a frame in which it could react, so the unchanged cover and count
    // below mean something.
    h->frames(1);
    EXPECT_EQ(strip->at("a18")->alpha(), 1);
    EXPECT_EQ(info("total"), "3/46");
    tapTile(7);  // an earned tile's clear cover still takes the tap
    EXPECT_EQ(gallery()->display()->alpha(), 1);
    EXPECT_EQ(info("head"), main()->myXML.text("trophy", 7));
    EXPECT_GE(plays("ui_previous"), 1);
}

TEST_F(Gallery, NoTrophyEarnedReadsNoughtOfFortySix) {
    open();
    for (int n = 0; n < trophies::kCount; ++n) EXPECT_EQ(gallery()->list()->at("a" + std::to_string(n))->alpha(), 1);
    tapTile(0);
    EXPECT_EQ(info("total"), "0/46");
}

// The second tap, at 5 s, changes the texts but does not restart the timer: the panel still shows
// at 5.95 s and is gone at 6.05 s, counted from the first tap.
TEST_F(Gallery, ThePanelHidesSixSecondsAfterTheTapThatShowedIt) {
    open();
    tapTile(3);
    EXPECT_EQ(gallery()->display()->alpha(), 1);
    h->ms(5000);
    tapTile(9);
    EXPECT_EQ(info("head"), main()->myXML.text("trophy", 9));
    h->ms(950);
    EXPECT_EQ(gallery()->display()->alpha(), 1);
    h->ms(100);
    EXPECT_EQ(gallery()->display()->alpha(), 0);
    // The next tap starts a new 6 s.
    tapTile(5);
    h->ms(5900);
    EXPECT_EQ(gallery()->display()->alpha(), 1);
    h->ms(200);
    EXPECT_EQ(gallery()->display()->alpha(), 0);
}

TEST_F(Gallery, TheStripFollowsASixthOfTheFingerAndGlidesToAStop) {
    open();
    auto g = gallery();
    // At 48 frames per second a frame is under 21 ms: the first sample
    // comes 200 ms after the press.
    h->touchBegin(0, 800, 210);
    h->touchMove(0, 740, 210);
    h->frames(1);
    EXPECT_EQ(g->accel, 9);  // floor(60 / 6), one step towards 0
    EXPECT_EQ(stripX(), -9);
    // With the finger down the speed stays at 9, so a second frame adds another 9.
    h->frames(1);
    EXPECT_EQ(stripX(), -18);
    h->touchEnd(0, 740, 210);
    EXPECT_FALSE(g->dragging);
    h->frames(20);  // 8 + 7 + ... + 1
    // After the release the speed drops by 1 a frame, adding 36 to the 18 already covered. At -54
    // the indicator's sum is -3.07, which floor takes to -4, hence the 4 below.
    EXPECT_EQ(stripX(), -18 - 36);
    EXPECT_EQ(g->accel, 0);
    // The indicator follows: |floor(x / 3522 x 200)|.
    EXPECT_EQ(g->at("barSymbol.tab")->y(), 4);

    // Flicks stop at either end.
    g->list()->setX(-3500);
    h->touchBegin(0, 1000, 210);
    h->touchMove(0, 100, 210);
    h->frames(3);
    h->touchEnd(0, 100, 210);
    // A 900 pixel flick starts at a speed of about 150, so 200 frames outlast the glide even at
    // one step less per frame.
    h->frames(200);
    EXPECT_EQ(stripX(), TrophyGallery::kRightEnd);
    EXPECT_EQ(g->at("barSymbol.tab")->y(), 200);
    g->list()->setX(-30);
    h->touchBegin(0, 100, 210);
    h->touchMove(0, 1000, 210);
    h->frames(3);
    h->touchEnd(0, 1000, 210);
    h->frames(200);
    EXPECT_EQ(stripX(), TrophyGallery::kLeftEnd);
}

// The release lands outside the strip, so the drag flag stays set. The strip must still come to
// rest, since the finger no longer moves between samples, and the leftover flag must not disturb
// the next drag.
TEST_F(Gallery, AFingerLiftedOffTheStripIsNotHeardButTheStripStops) {
    open();
    auto g = gallery();
    g->list()->setX(-1000);
    h->touchBegin(0, 800, 210);
    h->touchMove(0, 500, 210);
    h->frames(2);
    h->touchMove(0, 500, 560);  // onto the info panel, off the strip
    h->touchEnd(0, 500, 560);
    EXPECT_TRUE(g->dragging);
    h->ms(250);  // the next sample catches up with the finger
    const double x = stripX();
    h->frames(10);
    EXPECT_EQ(stripX(), x);
    // The next press starts a new drag.
    h->touchBegin(0, 600, 210);
    h->touchMove(0, 660, 210);
    h->frames(1);
    // The new drag measures from its own press: 60 pixels to the right give 10, less one step, and
    // nothing is left over from the earlier 300 pixel drag.
    EXPECT_EQ(stripX(), x + 9);
    h->touchEnd(0, 660, 210);
    EXPECT_FALSE(g->dragging);
}

TEST_F(Gallery, BackControlAndBackKeyCloseItAndGiveTheKeyToTheHub) {
    // open() is handed over as a callable, so the gallery is not yet open when the shared check
    // starts.
    expectClosesToTheHub([this] { return open(); });
}

}  // namespace
