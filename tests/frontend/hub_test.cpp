// The hub: its entry bookkeeping, the mission list reopened after a
// mission, music and sound, the back key, the ranges page with its locks
// and its weapon-variant picker, the child screens this build lacks, and
// the chapter trophies.
#include "frontend_fixture.hpp"

#include <vector>

#include "frontend/mission_registry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/mission_scene.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_factory.hpp"
#include "shell/weapon_picker.hpp"

namespace {

using fronttest::FrontTest;

// Enters the hub both through the title screen's CONTINUE and directly with select_the_level, and
// then reads the page, the sounds and the saved values. The player's state lives in globalVar,
// which the tests seed before the entry, because the entry itself tidies the counters, hands out
// chapter trophies and may reopen the mission list. Tests that loop over cases call restart first,
// so one case's values do not leak into the next. Where a scene or screen may not be built yet,
// the test asks its table first and adapts.
class Hub : public FrontTest {};

TEST_F(Hub, EntryTidiesTheCountersAndSaves) {
    struct Case {
        int hits, shots, sniperShots, sniperHits;
        int wantHits, wantShots, wantSniperShots, wantSniperHits;
    };
    // Negative counters become 0 and hits are capped at shots. In the first row 12 hits from 10
    // shots become 10 and the sniper pair 3 and 2 stays; in the third, hits of -4 become 0 while
    // the 5 shots stay.
    const Case cases[] = {
        {12, 10, 3, 2, 10, 10, 3, 2},
        {0, -1, 0, 0, 0, 0, 0, 0},
        {-4, 5, -2, -7, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        restart();
        writeSave();
        startToTitle();
        globalVar::hits = c.hits;
        globalVar::shots = c.shots;
        globalVar::sniperShots = c.sniperShots;
        globalVar::sniperHits = c.sniperHits;
        // The three mission counters start at 4, 3 and 1, so the sum of 0 after the entry shows
        // that they were reset.
        globalVar::mshots = 4;
        globalVar::mhits = 3;
        globalVar::mheadshots = 1;
        // The rate is set to 24 beforehand so that the 48 read below can only come from the entry.
        rt::setFrameRate(24);
        main()->select_the_level();
        EXPECT_EQ(globalVar::hits, c.wantHits);
        EXPECT_EQ(globalVar::shots, c.wantShots);
        EXPECT_EQ(globalVar::sniperShots, c.wantSniperShots);
        EXPECT_EQ(globalVar::sniperHits, c.wantSniperHits);
        EXPECT_EQ(globalVar::mshots + globalVar::mhits + globalVar::mheadshots, 0);
        // Reading the saved values as well shows that the tidied counters were written out, not
        // just corrected in memory.
        EXPECT_EQ(saved<int64_t>("hits"), c.wantHits);
        EXPECT_EQ(saved<int64_t>("shots"), c.wantShots);
        EXPECT_EQ(rt::frameRate(), 48);
        EXPECT_EQ(hubPage()->currentLabel(), "starter");
        EXPECT_EQ(textOf("txt_mission"), "MISSIONS");
        EXPECT_EQ(textOf("txt_games"), "MINI GAMES");
        EXPECT_TRUE(playing("menuMusic"));
    }
}

TEST_F(Hub, AnEntryAfterAMissionReopensTheListAndStillChecksTrophies) {
    writeSave();
    // Together with the next two lines this fills in what trophy 26 needs: rows 0 to 3 and 5 in
    // the first lists, row 4 in the second and row 29 in the fourth. Row 29 gets only its accuracy
    // medal, and the trophy is still expected.
    for (int row : {0, 1, 2, 3, 5}) globalVar::bonusAcc[row] = globalVar::bonusHead[row] = 1;
    globalVar::bonusAcc_2[4] = globalVar::bonusHead_2[4] = 1;
    globalVar::bonusAcc_4[29] = 1;
    // This flag asks the next entry to reopen the list. The entry uses it up, so it must read
    // false afterwards or later entries would open the list too.
    globalVar::missionAdd = true;
    startToTitle();
    main()->select_the_level();
    h->frames(1);
    ASSERT_TRUE(list());
    EXPECT_FALSE(globalVar::missionAdd);
    EXPECT_FALSE(hub()->keypressOn) << "the list holds the back key";
    EXPECT_EQ(globalVar::trophyArray[26], 1);
    EXPECT_EQ(globalVar::achGot, 1);
    EXPECT_TRUE(h->at("achNewImg")->visible());
}

TEST_F(Hub, MusicRestartsFromItsBeginningAndSoundOffPlaysNoClick) {
    hubWithSave();
    ASSERT_TRUE(playing("menuMusic"));
    // The count is taken while the music plays, so switching off and on again must add exactly one
    // start.
    const int starts = plays("menuMusic");
    h->tap("btn_music");
    EXPECT_FALSE(globalVar::playMusic);
    EXPECT_FALSE(playing("menuMusic"));
    EXPECT_EQ(frameOf("img_music"), 2);
    h->tap("btn_music");
    EXPECT_TRUE(playing("menuMusic"));
    EXPECT_EQ(plays("menuMusic"), starts + 1);
    EXPECT_EQ(frameOf("img_music"), 1);
    const int taps = plays("ui_tap");
    h->tap("btn_sound");
    // The click follows the new setting, not the old one: the tap that turns sound off adds no
    // click, and the tap that turns it on adds one.
    EXPECT_EQ(plays("ui_tap"), taps);
    EXPECT_FALSE(globalVar::soundsOn);
    EXPECT_DOUBLE_EQ(audio().masterVolume(), 0);
    EXPECT_EQ(frameOf("img_sound"), 2);
    h->tap("btn_sound");
    EXPECT_EQ(plays("ui_tap"), taps + 1);
    EXPECT_DOUBLE_EQ(audio().masterVolume(), 1);
}

TEST_F(Hub, TheBackKeyGoesToTheTitleAndNeverLeaves) {
    hubWithSave();
    // While the overlay shows its credit page the key is the overlay's.
    main()->ammo->showFrame(2);
    // A true result means the key was taken. The first press only puts the overlay back on frame
    // 1, and the second one leaves the hub.
    EXPECT_TRUE(h->back());
    EXPECT_TRUE(hub());
    EXPECT_EQ(main()->ammo->currentFrame(), 1);
    EXPECT_TRUE(h->back());
    EXPECT_FALSE(main()->level_select_screen);
    ASSERT_TRUE(title());
    EXPECT_TRUE(h->back()) << "the title screen takes it";
    // The back control does the same and nudges the view left.
    h->tap("continueGame");
    h->tap("back");
    EXPECT_TRUE(title());
    EXPECT_DOUBLE_EQ(main()->x(), the_game::kFromLeftX);
}

TEST_F(Hub, TheRangesPageShowsItsLocksAndTheBackKeyClosesThePickerFirst) {
    writeSave();
    // Only these two locks are cleared, so the page shows both states at once: the pracPistol and
    // rangeLock1 covers are gone, while rangeLock2 and pracM4 stay.
    globalVar::lock_tracks = false;
    globalVar::lock_hospital = false;
    startToTitle();
    h->frames(1);
    h->tap("continueGame");
    h->tap("range");
    EXPECT_EQ(hubPage()->currentLabel(), "ranges");
    EXPECT_FALSE(h->at("pracPistol")->visible());
    EXPECT_FALSE(h->at("txt_lock3")->visible());
    EXPECT_FALSE(h->at("rangeLock1")->visible());
    EXPECT_TRUE(h->at("rangeLock2")->visible());
    EXPECT_TRUE(h->at("pracM4")->visible());
    EXPECT_EQ(textOf("txt_lock2"), "UNLOCKS DURING CHAPTER 2");
    EXPECT_EQ(textOf("txt_lock4"), "UNLOCKS DURING CHAPTER 4");
    EXPECT_EQ(frameOf("gunPick"), PickGun::kClosed);
    EXPECT_DOUBLE_EQ(main()->x(), the_game::kFromRightX);

    // Pistol page, closed by the key; rifle page, variant 3.
    globalVar::pistol = 2;
    h->tap("picker");
    EXPECT_EQ(frameOf("gunPick"), PickGun::kPistolPage);
    EXPECT_EQ(textOf("gunPick.txt_speed"), "SPEED");
    EXPECT_TRUE(h->back());
    EXPECT_EQ(frameOf("gunPick"), PickGun::kClosed);
    EXPECT_EQ(hubPage()->currentLabel(), "ranges");
    // The pick on the rifle page must write 3 to m4 and leave pistol at the 2 set above, which
    // shows that each page changes its own weapon.
    h->tap("picker2");
    h->tap("gunPick.gun3");
    EXPECT_EQ(globalVar::m4, 3);
    EXPECT_EQ(globalVar::pistol, 2);
    // During the pick's animation the key closes the picker only.
    EXPECT_TRUE(h->back());
    EXPECT_EQ(frameOf("gunPick"), PickGun::kClosed);
    EXPECT_EQ(hubPage()->currentLabel(), "ranges");
    // Closed: the key returns to the main page with its texts.
    EXPECT_TRUE(h->back());
    EXPECT_EQ(hubPage()->currentLabel(), "starter");
    EXPECT_EQ(textOf("txt_range"), "RANGES");
    EXPECT_TRUE(hub());
}

// A range scene for the tests: the pistol range of a later build.
class StubRange : public MissionScene {
public:
    explicit StubRange(the_game* g) : MissionScene(g) {}
    // Empty bodies are enough, because the test looks only at what the hub sets up when it starts
    // a range and plays nothing in the scene.
    void bulletPlace() override {}
    void endCode() override {}
    void remover() override {}
};

TEST_F(Hub, ThePistolRangeDropsALeftOver22AndRangesWaitForTheirScenes) {
    writeSave();
    globalVar::lock_tracks = false;
    startToTitle();
    h->frames(1);
    h->tap("continueGame");
    h->tap("range");
    // A range scene this build lacks: logged, nothing else.
    if (!scenes::knows("range100")) {
        // The tap is made only while the scene is unknown; with a scene present it would start the
        // range and leave the hub that the next steps need.
        h->tap("range1");
        EXPECT_TRUE(h->logged("HUB - > range range100: not in this build"));
        EXPECT_TRUE(hub());
    }
    // A locked range does nothing: its cover takes the tap.
    EXPECT_ANY_THROW(h->tap("range3"));

    // The pistol range, with a stand-in scene while this build has none.
    const bool stub = !scenes::knows("rangePistol");
    // Whether a stub is needed was worked out before this line, since knows would answer true once
    // it is added. The stub is removed right after the tap so that later tests in the same process
    // do not find it.
    if (stub) scenes::add<StubRange>("rangePistol");
    // The values 4 and 3 are chosen to differ from the expected 2 and 2, so the checks below prove
    // that starting the range wrote both.
    globalVar::gametype = 4;
    globalVar::pistol = 3;
    h->tap("rangePistol");
    if (stub) scenes::remove("rangePistol");
    EXPECT_EQ(globalVar::gametype, 2);
    EXPECT_EQ(globalVar::pistol, 2);
    EXPECT_TRUE(globalVar::games);
    EXPECT_FALSE(main()->level_select_screen);
    EXPECT_TRUE(main()->play_screen2);
    EXPECT_GE(plays("ui_click"), 2);  // CONTINUE, then the range
}

TEST_F(Hub, ChildScreensThisBuildLacksAreLoggedAndDoNothing) {
    hubWithSave();
    globalVar::achNew = true;
    // The control and the screen's class are listed separately because they can differ, as
    // btn_setup and setup do; the log line uses the class name.
    const std::pair<const char*, const char*> children[] = {
        {"rifles", "rifles"}, {"games", "games"}, {"btn_setup", "setup"}, {"trophy", "trophy"}, {"stats", "stats"}};
    int checked = 0;
    for (auto [control, className] : children) {
        if (screens::table().knows(className)) continue;  // built by now: its own tests cover it
        ++checked;
        h->tap(control);
        EXPECT_TRUE(h->logged(std::string("HUB - > ") + className + ": not in this build")) << className;
        EXPECT_TRUE(hub()->keypressOn) << control;
        EXPECT_EQ(hubPage()->currentLabel(), "starter") << control;
    }
    // The flag was set to true before the loop. A trophy tap that opens nothing must leave it set,
    // and the loop makes that tap only while the gallery is absent.
    if (!screens::table().knows("trophy")) {
        EXPECT_TRUE(globalVar::achNew);
    }
    // With every screen built the loop checks nothing, so the test reports itself as skipped and
    // not as passed.
    if (checked == 0) GTEST_SKIP() << "every child screen is built";
}

// The chapter trophies from seeded medal lists: each case holds the medals
// of the named chapter trophies (and nothing else); `held` trophies are held
// before the entry.
struct TrophyCase {
    const char* name;
    std::vector<int> chapters;  // 1..5
    // Fills all 35 places of the head and accuracy lists for the four game types, in place of
    // seeding by chapter.
    bool allRows;
    // These must still be held after the entry but must not be counted as new.
    std::vector<int> held;
    // Only the trophies this entry newly awards, so one that is already held is left out.
    std::vector<int> want;
};

// Gives a chapter's rows just the medals its trophy needs, each in the lists of the row's own game
// type at index listNum. Brawl rows are skipped, and rows flagged headEveryWin get no head medal,
// so a trophy that asked for either would fail its case.
void seedChapter(int chapter) {
    for (const MissionRow& r : MissionRegistry::rows()) {
        if (r.chapter != chapter || r.brawl()) continue;
        globalVar::list(MissionRegistry::accList(r.gameType))[static_cast<size_t>(r.listNum)] = 1;
        if (!r.headEveryWin) globalVar::list(MissionRegistry::headList(r.gameType))[static_cast<size_t>(r.listNum)] = 1;
    }
}

TEST_F(Hub, ChapterTrophiesAtEntry) {
    const TrophyCase cases[] = {
        {"nothing", {}, false, {}, {}},
        {"chapter 1", {1}, false, {}, {26}},
        {"chapters 2 and 3", {2, 3}, false, {}, {27, 44}},
        {"chapter 4, held already", {4}, false, {28}, {}},
        {"chapter 5 without the brawl", {5}, false, {}, {29}},
        {"every medal", {}, true, {}, {26, 27, 44, 28, 29, 37}},
    };
    for (const TrophyCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        writeSave();
        for (int ch : c.chapters) seedChapter(ch);
        if (c.allRows)
            for (int type = 1; type <= 4; ++type)
                for (const char* l : {MissionRegistry::headList(type), MissionRegistry::accList(type)})
                    globalVar::list(l).assign(35, 1);
        for (int t : c.held) globalVar::trophyArray[static_cast<size_t>(t)] = 1;
        // The held trophies were written straight into trophyArray without raising achGot, so the
        // later difference counts new awards alone: 2 for chapters 2 and 3, and 0 for chapter 4
        // when 28 is already held.
        const int before = globalVar::achGot;
        startToTitle();
        main()->select_the_level();
        h->frames(1);
        // All six trophies are read in every case, so one awarded by mistake fails as surely as
        // one that is missing.
        for (int t : {26, 27, 28, 29, 37, 44}) {
            const bool want = std::find(c.want.begin(), c.want.end(), t) != c.want.end();
            const bool held = std::find(c.held.begin(), c.held.end(), t) != c.held.end();
            // The condition groups as want or held, then 1 or 0: a trophy reads 1 if it is new or
            // was held before.
            EXPECT_EQ(globalVar::trophyArray[static_cast<size_t>(t)], want || held ? 1 : 0) << t;
        }
        EXPECT_EQ(globalVar::achGot, before + static_cast<int>(c.want.size()));
        EXPECT_EQ(globalVar::achNew, !c.want.empty());
        EXPECT_EQ(h->at("achNewImg")->visible(), !c.want.empty());
        // No credit is paid.
        EXPECT_EQ(globalVar::money, 200);
    }
}

TEST_F(Hub, Trophy37WaitsForTheThirtyFifthCompleteRow) {
    writeSave();
    for (int type = 1; type <= 4; ++type)
        for (const char* l : {MissionRegistry::headList(type), MissionRegistry::accList(type)}) globalVar::list(l).assign(35, 1);
    // Index 34 is the last of the 35 places. This single missing accuracy medal in the third list
    // is enough to hold back trophy 37.
    globalVar::bonusAcc_3[34] = 0;
    startToTitle();
    main()->select_the_level();
    EXPECT_EQ(globalVar::trophyArray[37], 0);
    globalVar::bonusAcc_3[34] = 1;
    // Entering again without a restart shows that the medals are counted afresh at each of these
    // entries, so filling the last gap earns the trophy at the next one.
    main()->select_the_level();
    EXPECT_EQ(globalVar::trophyArray[37], 1);
}

}  // namespace
