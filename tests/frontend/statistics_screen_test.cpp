// The statistics screen: both views with their values, half-up percentages,
// the bars moving one frame per frame towards their targets, the trophy
// row's fixed share, and closing.
#include "frontend_fixture.hpp"

#include <string>
#include <vector>

#include "frontend/statistics_screen.hpp"

namespace {

using fronttest::FrontTest;

// Drives the statistics screen through the real hub: counters are set, the hub is opened, its
// stats control is tapped, and texts and bar frames are read back by name. The run view shows the
// plain counters, and the all-time view adds the matching k_ counters to them. Texts change as
// soon as the view does, while bars need frames to reach their new targets, so the tests step
// frames before reading a bar. The helpers look the screen up afresh on each call, so one that
// reads a field or bar needs the screen to be open.
class Stats : public FrontTest {
protected:
    rt::Ptr<StatisticsScreen> open() {
        hubWithSave();
        h->tap("stats");
        h->frames(1);
        return screen();
    }
    // Null when there is no hub or the hub has no child open; field and bar use the result without
    // a check.
    rt::Ptr<StatisticsScreen> screen() const {
        auto hb = hub();
        return hb && hb->child ? hb->child.as<StatisticsScreen>() : nullptr;
    }
    std::string field(const std::string& name) const { return screen()->at<rt::TextField>(name)->text(); }
    // The two view labels lie inside the btn control, the same one that is tapped to change the
    // view.
    std::string switchField(const std::string& name) const { return field("btn." + name); }
    int bar(const std::string& name) const { return screen()->at<rt::Clip>(name)->currentFrame(); }
};

TEST(StatisticsPercent, OneDecimalRoundedHalfUp) {
    struct Case {
        int64_t count, total;
        const char* want;
    };
    // Exact halves go up: 1/16 is 6.25% and gives 6.3%, 1/2000 is 0.05% and gives 0.1%, while
    // 1/2001 falls just short and gives 0.0%. A zero total gives 0.0% instead of dividing, and
    // shares above 100% are not capped. The 2147483647 rows need arithmetic wider than 32 bits,
    // since scaling such a count would overflow an int.
    const Case cases[] = {
        {2, 3, "66.7%"},    {1, 3, "33.3%"},     {10, 46, "21.7%"},   {23, 46, "50.0%"}, {1, 16, "6.3%"},
        {1, 80, "1.3%"},    {1, 2000, "0.1%"},   {1, 2001, "0.0%"},   {0, 5, "0.0%"},    {0, 0, "0.0%"},
        {27, 25, "108.0%"}, {3, 1, "300.0%"},    {46, 46, "100.0%"},  {7, 8, "87.5%"},
        {2147483647, 2147483647, "100.0%"},      {1, 2147483647, "0.0%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatisticsScreen::percentText(c.count, c.total), c.want) << c.count << "/" << c.total;
}

TEST_F(Stats, RunViewThenAllTimeView) {
    writeSave();
    // Run and career values differ in nearly every row, so a view that read the wrong set would
    // show. Wins: the run has 2 of 2 + 1 = 3; all-time has 2 + 8 = 10 of 3 + 8 + 9 = 20.
    globalVar::wins = 2, globalVar::fails = 1;
    globalVar::headshots = 3, globalVar::kills = 4;
    globalVar::hits = 10, globalVar::shots = 12;
    globalVar::sniperHits = 27, globalVar::sniperShots = 25;
    globalVar::arHits = 1, globalVar::arShots = 3;
    globalVar::achGot = 10;
    globalVar::k_wins = 8, globalVar::k_fails = 9;
    globalVar::k_headshots = 1, globalVar::k_kills = 16;
    globalVar::k_hits = 0, globalVar::k_shots = 8;
    globalVar::k_sniperHits = 3, globalVar::k_sniperShots = 15;
    globalVar::k_pistolHits = 5, globalVar::k_pistolShots = 10;
    // With no career shots this row must read the same in both views, 1 / 3.
    globalVar::k_arHits = 0, globalVar::k_arShots = 0;
    globalVar::saveShared();
    open();
    const auto& texts = main()->myXML;
    EXPECT_FALSE(hub()->keypressOn);
    EXPECT_EQ(screen()->at<rt::Clip>("arrow")->currentFrame(), StatisticsScreen::kArrowFrame);
    EXPECT_EQ(screen()->at("arrow")->y(), StatisticsScreen::kRunArrowY);
    EXPECT_EQ(switchField("txt_session"), texts.text("stats", 0));
    EXPECT_EQ(switchField("txt_alltime2"), texts.text("stats", 1));
    // Each view name has two text fields, and a view fills one of each pair and empties the other;
    // the all-time view below swaps them.
    EXPECT_EQ(switchField("txt_session2"), "");
    EXPECT_EQ(switchField("txt_alltime"), "");
    const char* const labels[] = {"txt_wins", "txt_kills", "txt_trophies", "txt_totalacc",
                                  "txt_sniper", "txt_pistol", "txt_ar"};
    // The order of labels matters: label i takes entry 2 + i, from 2 for wins to 8 for txt_ar,
    // after the two view names at 0 and 1.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(field(labels[i]), texts.text("stats", 2 + i)) << labels[i];

    struct Row {
        const char *count, *total, *ratio, *bar;
        std::string runCount, runTotal, runRatio;
        int runBar;
        std::string allCount, allTotal, allRatio;
        int allBar;
    };
    // A row's bar drops the fraction of its share, so 66.7% stops at frame 66. Nothing scored
    // rests on frame 1, not 0, and the 108.0% row stops at 101.
    const Row rows[] = {
        {"wins", "winTotal", "winRatio", "barWin", "2", "/ 3", "66.7%", 66, "10", "/ 20", "50.0%", 50},
        {"headshots", "kills", "headRatio", "barHead", "3", "/ 4", "75.0%", 75, "4", "/ 20", "20.0%", 20},
        {"hits", "shots", "accTotal", "barAcc", "10", "/ 12", "83.3%", 83, "10", "/ 20", "50.0%", 50},
        {"hitsSniper", "shotsSniper", "accSniper", "barAccSniper", "27", "/ 25", "108.0%", 101, "30", "/ 40",
         "75.0%", 75},
        {"hitsPistol", "shotsPistol", "accPistol", "barAccPistol", "0", "/ 0", "0.0%", 1, "5", "/ 10", "50.0%", 50},
        {"hitsAr", "shotsAr", "accAr", "barAccAr", "1", "/ 3", "33.3%", 33, "1", "/ 3", "33.3%", 33},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(field(r.count), r.runCount) << r.count;
        EXPECT_EQ(field(r.total), r.runTotal) << r.total;
        EXPECT_EQ(field(r.ratio), r.runRatio) << r.ratio;
    }
    EXPECT_EQ(field("achGot"), "10");
    EXPECT_EQ(field("trophyRatio"), "21.7%");
    // Every bar climbs one frame per frame from frame 1 (one frame ran).
    EXPECT_EQ(bar("barWin"), 2);
    h->frames(1);
    EXPECT_EQ(bar("barWin"), 3);
    // A 0 / 0 row has no way to go, so its bar stays on frame 1 while the others climb.
    EXPECT_EQ(bar("barAccPistol"), 1);
    // The longest climb is from 1 to 101, so 150 frames let every bar arrive, and the check also
    // proves that none runs past its target.
    h->frames(150);
    for (const Row& r : rows) EXPECT_EQ(bar(r.bar), r.runBar) << r.bar;
    // Unlike the rows' bars, which drop the fraction, this one stands at 22 for a share of 21.7%.
    EXPECT_EQ(bar("barTrophy"), 22);

    // The all-time view: the career totals plus the run counters.
    globalVar::achGot = 23;  // an award while the screen is open
    const int clicks = plays("ui_previous");
    h->tap("btn");
    EXPECT_EQ(plays("ui_previous"), clicks + 1);
    EXPECT_EQ(screen()->at("arrow")->y(), StatisticsScreen::kAllTimeArrowY);
    EXPECT_EQ(switchField("txt_session2"), texts.text("stats", 0));
    EXPECT_EQ(switchField("txt_alltime"), texts.text("stats", 1));
    EXPECT_EQ(switchField("txt_session"), "");
    EXPECT_EQ(switchField("txt_alltime2"), "");
    for (const Row& r : rows) {
        EXPECT_EQ(field(r.count), r.allCount) << r.count;
        EXPECT_EQ(field(r.total), r.allTotal) << r.total;
        EXPECT_EQ(field(r.ratio), r.allRatio) << r.ratio;
    }
    EXPECT_EQ(field("achGot"), "23") << "the earned count is read at each view";
    EXPECT_EQ(field("trophyRatio"), "21.7%") << "the share keeps the building's value";
    // The bars turn at once and travel one frame per frame.
    h->frames(1);
    // One step down from 66 towards 50; the pistol bar goes the other way, from 1 to 2 towards 50.
    EXPECT_EQ(bar("barWin"), 65);
    EXPECT_EQ(bar("barAccSniper"), 100);
    EXPECT_EQ(bar("barAccPistol"), 2);
    h->frames(150);
    for (const Row& r : rows) EXPECT_EQ(bar(r.bar), r.allBar) << r.bar;
    EXPECT_EQ(bar("barTrophy"), 22);

    // And back to the run view, quickly after a switch.
    h->tap("btn");
    // Three steps up from 50 give 53, still short of 66, while the texts already show the run's
    // values.
    h->frames(3);
    EXPECT_EQ(bar("barWin"), 53);
    EXPECT_EQ(field("wins"), "2");
    EXPECT_EQ(screen()->at("arrow")->y(), StatisticsScreen::kRunArrowY);
}

TEST_F(Stats, APlayerWithNothingYet) {
    open();
    for (const char* count : {"wins", "headshots", "achGot", "hits", "hitsSniper", "hitsPistol", "hitsAr"})
        EXPECT_EQ(field(count), "0") << count;
    for (const char* total : {"winTotal", "kills", "shots", "shotsSniper", "shotsPistol", "shotsAr"})
        EXPECT_EQ(field(total), "/ 0") << total;
    for (const char* ratio : {"winRatio", "headRatio", "accTotal", "accSniper", "accPistol", "accAr"})
        EXPECT_EQ(field(ratio), "0.0%") << ratio;
    // An empty text here, unlike the 0.0% of the other rows.
    EXPECT_EQ(field("trophyRatio"), "") << "written once a trophy is earned";
    h->frames(30);
    for (const char* b : {"barWin", "barHead", "barTrophy", "barAcc", "barAccSniper", "barAccPistol", "barAccAr"})
        EXPECT_EQ(bar(b), 1) << b;
}

TEST_F(Stats, TheWinsRowWithoutAWinShowsNothingOfItsFails) {
    writeSave();
    // The fails still count in the total, 0 + 3, but the share and the bar stay at nothing.
    globalVar::wins = 0, globalVar::fails = 3;
    globalVar::achGot = 46;
    globalVar::saveShared();
    open();
    EXPECT_EQ(field("winTotal"), "/ 3");
    EXPECT_EQ(field("winRatio"), "0.0%");
    EXPECT_EQ(field("trophyRatio"), "100.0%");
    // The full trophy bar has 99 frames to climb from frame 1 to 100.
    h->frames(120);
    EXPECT_EQ(bar("barWin"), 1);
    EXPECT_EQ(bar("barTrophy"), 100);
}

TEST_F(Stats, AfterANewGameTheRunViewIsEmptyAndTheAllTimeViewKeepsItsSums) {
    writeSave();
    globalVar::wins = 4, globalVar::fails = 2, globalVar::k_wins = 1;
    globalVar::headshots = 5, globalVar::kills = 9, globalVar::k_kills = 3;
    globalVar::hits = 20, globalVar::shots = 30;
    globalVar::sniperHits = 11, globalVar::sniperShots = 12;
    globalVar::pistolHits = 6, globalVar::pistolShots = 8, globalVar::k_pistolShots = 2;
    globalVar::arHits = 3, globalVar::arShots = 10;
    globalVar::achGot = 4;
    globalVar::saveShared();
    const char* const fields[] = {"wins",        "winTotal",   "winRatio",   "headshots",  "kills",
                                  "headRatio",   "achGot",     "hits",       "shots",      "accTotal",
                                  "hitsSniper",  "shotsSniper", "accSniper", "hitsPistol", "shotsPistol",
                                  "accPistol",   "hitsAr",     "shotsAr",    "accAr"};
    // The tap toggles the view, so this must be called while the run view shows; from the all-time
    // view it would collect the run's values.
    auto allTime = [this, &fields] {
        h->tap("btn");
        std::vector<std::string> shown;
        for (const char* f : fields) shown.push_back(field(f));
        return shown;
    };
    open();
    const std::vector<std::string> before = allTime();
    // 8 from the run plus 2 from the career.
    EXPECT_EQ(field("shotsPistol"), "/ 10");
    h->tap("back_out");
    // Called with the screen closed, so the next opening builds its run view from the cleared
    // counters.
    globalVar::newGame();
    h->tap(hubPage()->findDeep("stats"));  // the closed screen keeps the name
    h->frames(1);
    for (const char* count : {"wins", "headshots", "hits", "hitsSniper", "hitsPistol", "hitsAr"})
        EXPECT_EQ(field(count), "0") << count;
    for (const char* ratio : {"winRatio", "headRatio", "accTotal", "accSniper", "accPistol", "accAr"})
        EXPECT_EQ(field(ratio), "0.0%") << ratio;
    EXPECT_EQ(field("achGot"), "4") << "trophies outlive a new game";
    EXPECT_EQ(field("trophyRatio"), "8.7%");
    // The run's counters must have moved into the career ones: the pistol shots, once 8 + 2, are
    // now 0 + 10 and still show / 10.
    EXPECT_EQ(allTime(), before);
}

TEST_F(Stats, BackControlAndBackKeyCloseItAndGiveTheKeyToTheHub) {
    // open also sets up the hub, so the helper can start from nothing whenever it calls this.
    expectClosesToTheHub([this] { return open(); });
}

}  // namespace
