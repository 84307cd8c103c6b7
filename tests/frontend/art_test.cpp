// Every symbol, frame, label and child the front end's code reaches exists
// in the art: the title screen, the hub's two pages, the mission list with
// one detail page per registry row, and the bonus chooser.
#include "frontend_fixture.hpp"

#include <string>
#include <vector>

#include "frontend/mission_registry.hpp"

namespace {

using fronttest::FrontTest;

// Builds the art clips by class name and checks that the paths the front end uses can be found in
// them, without starting the game's screens. expectOn puts a clip on a frame and looks up a list
// of paths there. It leaves the clip on that frame, and later lookups in the same test count on
// that, so the order of the calls matters. The mission test takes its names from the registry
// rows, so a new row needs matching art before it passes. A missing path is reported and the rest
// are still checked; only a missing page label stops its test.
class FrontArt : public FrontTest {
protected:
    // Each path exists in `clip` on `frame` (found by path, or anywhere below).
    void expectOn(const rt::Ptr<rt::Clip>& clip, int frame, const std::vector<std::string>& paths) {
        // The frame comes first because a child may exist on some frames only; a path that belongs
        // to another frame must not count.
        clip->showFrame(frame);
        for (const std::string& p : paths)
            EXPECT_TRUE(clip->find(p) || clip->findDeep(p)) << clip->className() << " frame " << frame << ": " << p;
    }
};

TEST_F(FrontArt, TheTitleScreenHoldsItsControls) {
    auto s = rt::Clip::make("splash");
    expectOn(s, 1, {"continueGame", "continueImage", "continueImage.txt_continue", "newGame", "newGame.txt_newgame",
                    "newWarning.txt_title1", "newWarning.txt_title2", "newWarning.txt_yes", "newWarning.txt_no",
                    "newWarning.touchYes", "newWarning.touchNo", "btn_setup", "btn_music.img_music",
                    "btn_sound.img_sound", "btn_lang", "lang", "lang.icons", "txt_ver"});
    auto lang = s->at<rt::Clip>("lang");
    // The language names are looked up with the picker on frame 2. A code added to kLanguageCodes
    // needs both a child of that name here and a label of that name in icons, or this loop fails.
    lang->showFrame(2);
    for (const auto& code : game::kLanguageCodes) {
        EXPECT_TRUE(lang->find(std::string(code))) << code;
        EXPECT_TRUE(lang->at<rt::Clip>("icons")->hasLabel(std::string(code))) << code;
    }
    for (const char* icon : {"btn_music.img_music", "btn_sound.img_sound"})
        EXPECT_EQ(s->at<rt::Clip>(icon)->totalFrames(), 2) << icon;
}

TEST_F(FrontArt, TheHubHoldsBothPages) {
    auto hubClip = rt::Clip::make("level_selection");
    EXPECT_TRUE(hubClip->find("trophyDing"));
    auto page = hubClip->at<rt::Clip>("mission_selecter");
    // The code's page constants must equal the frames of these labels. Otherwise going to a page
    // by number and going by label would land on different frames.
    EXPECT_EQ(page->frameOf("starter"), level_selection::kMainPage);
    EXPECT_EQ(page->frameOf("ranges"), level_selection::kRangesPage);
    expectOn(page, level_selection::kMainPage,
             {"selectMission", "rifles", "range", "games", "trophy", "stats", "btn_setup", "back", "btn_music",
              "btn_sound", "img_music", "img_sound", "txt_mission", "txt_rifle", "txt_range", "txt_games",
              "achNewImg"});
    expectOn(page, level_selection::kRangesPage,
             {"range1", "range2", "range3", "rangePistol", "rangeM4", "rangeLock1", "rangeLock2", "pracPistol",
              "pracM4", "txt_lock1", "txt_lock2", "txt_lock3", "txt_lock4", "picker", "picker2", "gunPick",
              "back_starter"});
    // gunPick is read while the page still stands on kRangesPage, where the call above left it.
    EXPECT_EQ(page->at("gunPick")->className(), "pickGun_clip");
}

TEST_F(FrontArt, TheMissionListHoldsEveryRowAndADetailPageForEach) {
    auto m = rt::Clip::make("mission");
    std::vector<std::string> onList = {"list", "back_out", "moveUp", "moveDown", "bar", "bar.tab"};
    for (int c = 1; c <= 5; ++c) onList.push_back("list.txt_ch" + std::to_string(c));
    for (const MissionRow& r : MissionRegistry::rows()) {
        const std::string i = std::to_string(r.listNum);
        // The art names carry the row's listNum: a row with listNum 3 needs list.acc3, list.head3,
        // list.win4_3, list.mission100_3 and list.txt_m3, besides its own control.
        for (const std::string& n : {"acc" + i, "head" + i, "win4_" + i, "win1_" + i, "win2_" + i, "win3_" + i,
                                     "mission100_" + i, "txt_m" + i, r.control})
            onList.push_back("list." + n);
        // A row with an empty lockFlag has no lock cover to look for, so none is asked of the art.
        if (!r.lockFlag().empty()) onList.push_back("list." + r.lockFlag());
    }
    // The row loop only makes head and acc followed directly by a number, so these names with a
    // second number have to be listed by hand.
    for (const char* extra : {"head2_4", "acc2_4", "head2_21", "acc2_21", "head2_24", "acc2_24", "head2_25", "acc2_25",
                              "head3_13", "acc3_13", "head3_16", "acc3_16", "head4_29", "acc4_29"})
        onList.push_back(std::string("list.") + extra);
    expectOn(m, MissionList::kListPage, onList);
    // Looked up by exact path while the clip is still on the list page, this is the one name here
    // that must be absent.
    EXPECT_FALSE(m->find("list.lock_cafe"));

    const std::vector<std::string> chooser = {
        "gametype.img", "gametype.txt_sniper", "gametype.txt_pistol", "gametype.txt_m4", "gametype.txt_22",
        "gametype.txt_title", "gametype.txt_sub", "gametype.head_sniper", "gametype.acc_sniper", "gametype.win_4",
        "gametype.head_pistol", "gametype.acc_pistol", "gametype.win_1", "gametype.head_rifle", "gametype.acc_rifle",
        "gametype.win_2", "gametype.head_22", "gametype.acc_22", "gametype.win_3", "gametype.lock_pistol",
        "gametype.lock_22", "gametype.lock_m4", "gametype.txt_lock_pistol", "gametype.txt_lock_22",
        "gametype.txt_lock_m4", "gametype.gametype_1", "gametype.gametype_2", "gametype.gametype_3",
        "gametype.gametype_4"};
    for (const MissionRow& r : MissionRegistry::rows()) {
        SCOPED_TRACE(r.key);
        // This check is fatal because the steps below go to the label and read children of that
        // page; without the label they would test the wrong frame.
        ASSERT_TRUE(m->hasLabel(r.key));
        m->showFrame(r.key);
        expectOn(m, m->currentFrame(), {"list", "desc", "objective", "back_start", r.deployControl(), "gametype", "tut",
                                        "gametype.img", "tut"});
        auto g = m->at<rt::Clip>("gametype");
        // This has to be read before the next line moves the chooser to frame 2. The pass for the
        // preceding row also left its chooser on 2, so the check shows that entering a page brings
        // a closed one.
        EXPECT_EQ(g->currentFrame(), 1) << "each detail page enters with its chooser closed";
        // With no paths given, the call only opens the chooser. The names below then have to match
        // exactly from the mission clip down, as find is used without the deep search.
        expectOn(g, 2, {});
        for (const std::string& c : chooser) EXPECT_TRUE(m->find(c)) << c;
        auto tut = m->at<rt::Clip>("tut");
        tut->showFrame(2);
        EXPECT_TRUE(tut->find("txt_title1") && tut->find("txt_title2"));
    }
}

TEST_F(FrontArt, TheTrophyGalleryAndTheStatisticsScreenHoldTheirParts) {
    auto g = rt::Clip::make("trophy");
    std::vector<std::string> parts = {"list", "barSymbol.tab", "back_out", "display.total", "display.head",
                                      "display.desc", "display.mission", "display.stats", "display.prog"};
    // The gallery needs 46 entries, list.a0 to list.a45.
    for (int n = 0; n < 46; ++n) parts.push_back("list.a" + std::to_string(n));
    expectOn(g, 1, parts);
    auto prog = g->at<rt::Clip>("display.prog");
    // The count is exact, and frame 450 is therefore the last one, where stats and stats2 must be
    // present.
    EXPECT_EQ(prog->totalFrames(), 450);
    expectOn(prog, 450, {"stats", "stats2"});

    auto s = rt::Clip::make("stats");
    expectOn(s, 1, {"txt_session", "txt_session2", "txt_alltime", "txt_alltime2", "arrow", "btn", "back_out",
                    "txt_wins", "wins", "winTotal", "winRatio", "barWin", "txt_kills", "headshots", "kills",
                    "headRatio", "barHead", "txt_trophies", "achGot", "trophyRatio", "barTrophy", "txt_totalacc",
                    "hits", "shots", "accTotal", "barAcc", "txt_sniper", "hitsSniper", "shotsSniper", "accSniper",
                    "barAccSniper", "txt_pistol", "hitsPistol", "shotsPistol", "accPistol", "barAccPistol",
                    "txt_ar", "hitsAr", "shotsAr", "accAr", "barAccAr"});
    // These frame counts are lower bounds, unlike the exact 450 above: longer art still passes,
    // and an arrow of 19 frames or a bar of 100 fails.
    EXPECT_GE(s->at<rt::Clip>("arrow")->totalFrames(), 20);
    for (const char* bar : {"barWin", "barHead", "barTrophy", "barAcc", "barAccSniper", "barAccPistol", "barAccAr"})
        EXPECT_GE(s->at<rt::Clip>(bar)->totalFrames(), 101) << bar;
}

}  // namespace
