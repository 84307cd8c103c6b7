// The global state on disk: first start, the load of each store by itself,
// the keys of the two stores, the round trip, the checks of stored values,
// the update of an older save and failed writes.
#include <filesystem>
#include <fstream>
#include <limits>

#include "state_fixture.hpp"

using namespace state_test;
using state::Form;
using state::kStore1;
using state::kStore2;
using Stored = rt::store::Value;

namespace {

// Searching backwards from position 0 can only match at the start of `s`, so this is a prefix test
// that never scans the rest of the string.
bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

TEST_F(StateTest, FirstStartGivesEveryNewGameValueAndWritesNothingUntilTheFirstSave) {
    // The fields first move away from their new-game values. Without this, a field that the load
    // forgot would still pass, on the value it already had.
    setEveryFieldToAnotherValue();
    globalVar::load();
    for (const Field& f : state::fields()) {
        // A field of Form::none is kept in neither store, so what the load leaves in it is not
        // checked here.
        if (f.form != Form::none) {
            EXPECT_EQ(show(f.get()), show(f.newGame)) << f.name;
        }
    }
    EXPECT_EQ(globalVar::money, 200);
    // The count guards the loop itself: with no field matching the prefix, the checks inside would
    // pass without ever running.
    int locks = 0;
    for (const Field& f : state::fields())
        if (startsWith(f.name, "lock_")) {
            ++locks;
            EXPECT_TRUE(*std::get<bool*>(f.ref)) << f.name;
        }
    EXPECT_EQ(locks, 36);
    EXPECT_EQ(globalVar::bonusHead, std::vector<int>(35, 0));
    EXPECT_EQ(globalVar::trophyArray, std::vector<int>(46, 0));
    EXPECT_FALSE(globalVar::gameSaved);
    // The two log lines tell the branches of the load apart: the first belongs to a start without
    // a save, the second to one that found a save.
    EXPECT_TRUE(h.logged("GLOBAL VAR - > !Shared.data"));
    EXPECT_FALSE(h.logged("GLOBAL VAR - > Shared.data == Something"));
    EXPECT_TRUE(std::filesystem::is_empty(h.dataDir()));

    // The first save sets the marker `gameSaved` as well as writing the files. The restart then
    // finds that marker and takes the other branch of the load.
    globalVar::saveShared();
    EXPECT_TRUE(globalVar::gameSaved);
    EXPECT_FALSE(std::filesystem::is_empty(h.dataDir()));
    restart();
    EXPECT_TRUE(h.logged("GLOBAL VAR - > Shared.data == Something"));
}

TEST_F(StateTest, TheStoresHoldExactlyTheKeysOfTheSave) {
    globalVar::saveShared();
    auto s1 = keysOf(*onDisk(kStore1));
    auto s2 = keysOf(*onDisk(kStore2));
    // The total catches a key added to or dropped from store 1, which the samples of names further
    // down could miss.
    EXPECT_EQ(s1.size(), 163u);
    // Of these 23 keys, 17 are in store 1 as well: the marker, the six medal lists and ten
    // equipment and tutorial flags. Only the six flashback locks are held by store 2 alone.
    const std::set<std::string> expected2 = {
        "gameSaved",   "lock_flash_fence", "lock_flash_range", "lock_flash_factory", "lock_flash_school",
        "lock_flash_railway", "lock_flash_warehouse", "bonusHead_2", "bonusAcc_2", "bonusHead_3", "bonusAcc_3",
        "bonusHead_4", "bonusAcc_4", "tut6", "gun17h", "gun18h", "gun19h", "gun20h", "gun21h", "scope9h",
        "scope10h", "item9h", "item9o"};
    EXPECT_EQ(s2, expected2);
    // Store 1 holds the shared keys and the six weapon medal lists too, but
    // not the flashback locks, and nothing that lives for the run only.
    for (const auto& k : expected2) EXPECT_EQ(s1.count(k), startsWith(k, "lock_flash") ? 0u : 1u) << k;
    for (const char* k : {"mission", "gametype", "playBonus", "playLot", "games", "missionAdd", "achNew", "gunSaver",
                          "mshots", "mhits", "mheadshots", "baydoorShots", "bet", "betWin", "scoreBeat",
                          "musicPlaying", "showBonusNum", "listPos", "listPos2"})
        EXPECT_EQ(s1.count(k), 0u) << k;
    for (const char* k : {"local", "signIn", "filePermission", "masterTime", "currentMission", "trophyArrayGC",
                          "tut5", "cashKeep", "invertXp", "invertYp", "k_fails", "score_zombie", "perfectWin"})
        EXPECT_EQ(s1.count(k), 1u) << k;
}

TEST_F(StateTest, EverySavedFieldSurvivesASaveAndAReload) {
    // `values` runs parallel to `state::fields()`, so index i means the same field in both. The
    // order of the field table must not change between the two calls.
    const auto values = setEveryFieldToAnotherValue();
    globalVar::saveShared();
    restart();
    const auto& fs = state::fields();
    for (size_t i = 0; i < fs.size(); ++i) {
        // A run-only field is expected back at its new-game value, since the restart drops the
        // memory and no store brings it back. A saved field must return with the changed value, so
        // one left out of the save shows up here.
        const auto expected = fs[i].form == Form::none ? fs[i].newGame : values[i];
        EXPECT_EQ(show(fs[i].get()), show(expected)) << fs[i].name;
    }
    EXPECT_TRUE(globalVar::gameSaved);
}

TEST_F(StateTest, ASaveFromAnEditionWithoutStore2LoadsStore2sNewGameValues) {
    const auto values = setEveryFieldToAnotherValue();
    globalVar::saveShared();
    // Only store 2 is emptied. Store 1 keeps its marker and the changed values, so the load still
    // reports a save.
    onDisk(kStore2)->clear();
    restart();
    EXPECT_TRUE(h.logged("GLOBAL VAR - > Shared.data == Something"));
    const auto& fs = state::fields();
    for (size_t i = 0; i < fs.size(); ++i) {
        // The marker is in both stores and store 1 still holds it, so the rule of the next line
        // does not fit `gameSaved`. Run-only fields are left out because the round trip test
        // covers them.
        if (fs[i].form == Form::none || fs[i].name == std::string("gameSaved")) continue;
        // Membership of store 2 decides, even for a key that store 1 holds too. For example,
        // `gun17h` is true in store 1 but loads as false, because store 2 has no value for it.
        const auto& expected = fs[i].inStore2() ? fs[i].newGame : values[i];
        EXPECT_EQ(show(fs[i].get()), show(expected)) << fs[i].name;
    }
    // Spelled out: the flashback locks locked, the weapon medals empty, and
    // the ten shared keys at store 2's new-game values although store 1
    // holds others.
    EXPECT_TRUE(globalVar::lock_flash_fence && globalVar::lock_flash_range && globalVar::lock_flash_factory &&
                globalVar::lock_flash_school && globalVar::lock_flash_railway && globalVar::lock_flash_warehouse);
    EXPECT_EQ(globalVar::bonusAcc_4, std::vector<int>(35, 0));
    EXPECT_TRUE(globalVar::tut6);
    // This shows that the copy in store 1 really differs: it holds false while the loaded `tut6`
    // is true, so the value cannot have come from there.
    EXPECT_EQ(onDisk(kStore1)->getAs<bool>("tut6"), false);
    EXPECT_FALSE(globalVar::gun17h || globalVar::gun21h || globalVar::scope9h || globalVar::scope10h ||
                 globalVar::item9h || globalVar::item9o);
    EXPECT_EQ(onDisk(kStore1)->getAs<bool>("gun17h"), true);
}

TEST_F(StateTest, TheSixWeaponMedalListsHeldInStore1AreNeverReadFromIt) {
    globalVar::saveShared();
    // With store 2 present the lists come from its own zeros, and without it they come from the
    // new-game zeros. In both passes the ones planted in store 1 must stay unseen.
    for (bool withStore2 : {true, false}) {
        SCOPED_TRACE(withStore2 ? "store 2 holds a save" : "store 2 holds none");
        if (!withStore2) onDisk(kStore2)->clear();
        auto s1 = onDisk(kStore1);
        for (const char* k : {"bonusHead_2", "bonusAcc_2", "bonusHead_3", "bonusAcc_3", "bonusHead_4", "bonusAcc_4"})
            s1->set(k, std::vector<int64_t>(35, 1));
        // The flush has to succeed for the test to mean anything: the expected lists are all
        // zeros, which would also be the result if the planted ones never reached the disk.
        ASSERT_TRUE(s1->flush());
        restart();
        for (const char* k : {"bonusHead_2", "bonusAcc_2", "bonusHead_3", "bonusAcc_3", "bonusHead_4", "bonusAcc_4"})
            EXPECT_EQ(globalVar::list(k), std::vector<int>(35, 0)) << k;
    }
}

// A stored value that is missing, of another type or out of range takes the
// field's new-game value; lists get their exact length.
TEST_F(StateTest, StoredValuesAreCheckedAndBadOnesTakeTheNewGameValue) {
    // Lists are repaired entry by entry, not thrown away. Of 40 ones the first 35 stay, 34 ones
    // get a zero at index 34, and in `odd` only the 2 at index 3 and the -1 at index 7 become 0.
    const std::vector<int64_t> ones34(34, 1), ones40(40, 1);
    std::vector<int64_t> ones35(35, 1), odd = ones35;
    odd[3] = 2;
    odd[7] = -1;
    std::vector<int> ones34padded(35, 1), oddFixed(35, 1);
    ones34padded[34] = 0;
    oddFixed[3] = oddFixed[7] = 0;
    std::vector<int> trophies45(46, 1);
    trophies45[45] = 0;
    // NaN compares false with everything, so a check that only asks whether a value is below the
    // minimum or above the maximum would let it through. Infinity tests the upper bound.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();

    // One change to an otherwise good save. `also` holds further keys for the same store, for
    // values judged together with another key or with the marker.
    struct Case {
        const char* store;
        std::string key;
        std::optional<Stored> stored;  // nullopt: the key is removed
        FieldValue expected;
        std::vector<std::pair<std::string, Stored>> also = {};
    };
    // Both sides of a limit appear where it matters: `gunSelect` takes 21 but not 0 or 22, and
    // `money` takes 2147483647 but not 2^40, which does not fit an int. Types must match exactly,
    // so the integer 5 is refused for `hudAlpha`. Scope 11 depends on the rifle: it stays with
    // rifle 5 or 17 and falls back to 1 with rifle 3, or with 99, which is no valid rifle.
    const std::vector<Case> cases = {
        {kStore1, "money", std::nullopt, 200},
        {kStore1, "money", Stored(std::string("500")), 200},
        {kStore1, "money", Stored(5.5), 200},
        {kStore1, "money", Stored(int64_t{1} << 40), 200},
        {kStore1, "money", Stored(int64_t{-500}), 200},
        {kStore1, "money", Stored(int64_t{0}), 0},
        {kStore1, "money", Stored(int64_t{2147483647}), 2147483647},
        {kStore1, "achGot", Stored(int64_t{47}), 0},
        {kStore1, "achGot", Stored(int64_t{-1}), 0},
        {kStore1, "achGot", Stored(int64_t{46}), 46},
        {kStore1, "masterTime", Stored(int64_t{-5}), 0},
        {kStore1, "shots", Stored(int64_t{-1}), 0},
        {kStore1, "k_kills", Stored(int64_t{-1}), 0},
        {kStore1, "cashKeep", Stored(int64_t{4102444800}), int64_t{4102444800}},  // 2100-01-01
        {kStore1, "cashKeep", Stored(int64_t{-1}), int64_t{0}},
        {kStore1, "lock_court", Stored(int64_t{0}), true},
        {kStore1, "currentMission", std::nullopt, std::string("start")},
        {kStore1, "gunSelect", Stored(int64_t{0}), 1},
        {kStore1, "gunSelect", Stored(int64_t{22}), 1},
        {kStore1, "gunSelect", Stored(int64_t{21}), 21},
        {kStore1, "scopeSelect", Stored(int64_t{11}), 1, {{"gunSelect", int64_t{3}}}},
        {kStore1, "scopeSelect", Stored(int64_t{11}), 11, {{"gunSelect", int64_t{5}}}},
        {kStore1, "scopeSelect", Stored(int64_t{11}), 11, {{"gunSelect", int64_t{17}}}},
        {kStore1, "scopeSelect", Stored(int64_t{11}), 1, {{"gunSelect", int64_t{99}}}},
        {kStore1, "scopeSelect", Stored(int64_t{12}), 1, {{"gunSelect", int64_t{5}}}},
        {kStore1, "scopeSelect", Stored(int64_t{0}), 1},
        {kStore1, "scopeSelect", Stored(int64_t{10}), 10},
        {kStore1, "pistol", Stored(int64_t{4}), 1},
        {kStore1, "pistol", Stored(int64_t{0}), 1},
        {kStore1, "pistol", Stored(int64_t{3}), 3},
        {kStore1, "m4", Stored(int64_t{4}), 1},
        {kStore1, "m4", Stored(int64_t{3}), 3},
        {kStore1, "hudAlpha", Stored(11.0), 10.0},
        {kStore1, "hudAlpha", Stored(-1.0), 10.0},
        {kStore1, "hudAlpha", Stored(nan), 10.0},
        {kStore1, "hudAlpha", Stored(int64_t{5}), 10.0},
        {kStore1, "hudAlpha", Stored(0.0), 0.0},
        {kStore1, "senSniper", Stored(3.0), 10.0},
        {kStore1, "senSniper", Stored(23.0), 10.0},
        {kStore1, "senSniper", Stored(22.0), 22.0},
        // The stepped settings hold whole tenths: a fraction could step out of range.
        {kStore1, "hudAlpha", Stored(4.5), 10.0},
        {kStore1, "senPistol", Stored(9.5), 10.0},
        {kStore1, "senM4", Stored(2.0), 10.0},
        {kStore1, "senM4", Stored(4.0), 4.0},
        {kStore1, "senPistol", Stored(inf), 10.0},
        {kStore1, "senPistol", std::nullopt, 10.0},
        {kStore1, "rateNum", Stored(int64_t{3}), 0},
        {kStore1, "rateNum", Stored(int64_t{-1}), 0},
        {kStore1, "rateNum", Stored(int64_t{2}), 2},
        {kStore1, "local", Stored(std::string("de")), std::string("na")},
        {kStore1, "local", Stored(std::string("")), std::string("na")},
        {kStore1, "local", Stored(std::string("../../../etc/passwd")), std::string("na")},
        {kStore1, "local", Stored(true), std::string("na")},
        {kStore1, "local", Stored(std::string("fr")), std::string("fr")},
        {kStore1, "local", Stored(std::string("na")), std::string("na")},
        {kStore1, "bonusHead", Stored(ones40), std::vector<int>(35, 1)},
        {kStore1, "bonusHead", Stored(ones34), ones34padded},
        {kStore1, "bonusAcc", Stored(odd), oddFixed},
        {kStore1, "bonusAcc", Stored(int64_t{1}), std::vector<int>(35, 0)},
        {kStore1, "bonusAcc", std::nullopt, std::vector<int>(35, 0)},
        {kStore1, "trophyArray", Stored(std::vector<int64_t>(50, 1)), std::vector<int>(46, 1)},
        {kStore1, "trophyArray", Stored(std::vector<int64_t>(45, 1)), trophies45},
        {kStore1, "trophyArray", std::nullopt, std::vector<int>(46, 0)},
        {kStore1, "trophyArrayGC", Stored(std::vector<int64_t>{1, 5}), [] {
             // Two repairs meet in this case: the stored list {1, 5} is filled up to 46 entries,
             // and its 5, being neither 0 nor 1, becomes 0. Only index 0 remains set.
             std::vector<int> l(46, 0);
             l[0] = 1;
             return l;
         }()},
        {kStore2, "bonusHead_2", Stored(std::vector<int64_t>(36, 1)), std::vector<int>(35, 1)},
        {kStore2, "tut6", Stored(int64_t{0}), true},
        {kStore2, "lock_flash_range", std::nullopt, true},
        // A store whose marker is false holds no save.
        {kStore1, "money", Stored(int64_t{999}), 200, {{"gameSaved", false}}},
        {kStore2, "gun17h", Stored(true), false, {{"gameSaved", false}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        // The index is part of the trace because many cases share the same store and key.
        SCOPED_TRACE("case " + std::to_string(i) + ": " + c.store + " " + c.key);
        // Each case starts from a complete new-game save. Without this the changes of an earlier
        // case, such as a `gunSelect` of 99, would still be on disk and could decide the result of
        // a later one.
        globalVar::resetForTests();
        globalVar::saveShared();
        auto s = onDisk(c.store);
        if (c.stored)
            s->set(c.key, *c.stored);
        else
            s->remove(c.key);
        for (const auto& [k, v] : c.also) s->set(k, v);
        // Many cases expect the new-game value, which a write that failed would also produce, so
        // the case stops here if the change is not on disk.
        ASSERT_TRUE(s->flush());
        restart();
        EXPECT_EQ(show(state::findField(c.key)->get()), show(c.expected));
    }
}

// A save of the earlier layout (27 mission rows, 41 trophies, no store 2):
// the update inserts the brawl's and the highway's entries, appends the six
// flashback rows and five trophies, and moves the medals of the rows played
// with the pistol or the assault rifle to those weapons' lists. Lists of
// other lengths are only brought to 35 and 46.
TEST_F(StateTest, ASaveOfTheEarlierLayoutIsUpdatedWhenItLoadsAndAtTheTitleScreen) {
    // Builds a list of `n` zeros with ones at the given indexes, counted from 0. Each index must
    // be below `n`, as nothing checks it.
    auto listWithOnes = [](size_t n, std::set<size_t> ones) {
        std::vector<int> l(n, 0);
        for (size_t i : ones) l[i] = 1;
        return l;
    };
    // Old rows 20 to 26: subway, cellphone, field, parkade, skybar, driveway,
    // marshland; now rows 21 to 25, 27 and 28.
    const auto old = listWithOnes(27, {4, 13, 16, 19, 20, 23, 24, 25, 26});
    // Positions after the update. The pistol's 21, 24 and 25 were old rows 20, 23 and 24, moved up
    // by one because of the entry inserted at 20. Rows 4, 13 and 16 lie before it and keep their
    // numbers.
    const auto pistol = listWithOnes(35, {4, 21, 24, 25}), rifle = listWithOnes(35, {13, 16});
    // The text form of `trophies41` as the log prints it: 41 entries with a one at each even
    // index. The two must be changed together.
    const std::string oldTrophies = "1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1";
    std::vector<int> trophies41(41, 0);
    for (size_t i = 0; i < 41; i += 2) trophies41[i] = 1;
    // The same old lists go through both ways into the update: read from store 1 by a load, or
    // placed in memory before `updateOldSave()` is called directly. The results must be equal.
    for (bool atLoad : {true, false}) {
        SCOPED_TRACE(atLoad ? "at the load" : "at the title screen");
        if (atLoad) {
            auto s1 = onDisk(kStore1);
            // The marker has to be set by hand, since a store without it counts as holding no save
            // and the lists would be ignored.
            s1->set("gameSaved", true);
            s1->set("bonusHead", std::vector<int64_t>(old.begin(), old.end()));
            s1->set("bonusAcc", std::vector<int64_t>(old.begin(), old.end()));
            s1->set("trophyArray", std::vector<int64_t>(trophies41.begin(), trophies41.end()));
            ASSERT_TRUE(s1->flush());
            restart();
            EXPECT_TRUE(globalVar::loadedWithoutStore2);
            // No store 2: the six flashback rows stay locked until the
            // mission list opens them from the story progress.
            for (const char* lock : {"lock_flash_fence", "lock_flash_range", "lock_flash_factory", "lock_flash_school",
                                     "lock_flash_railway", "lock_flash_warehouse"})
                EXPECT_TRUE(globalVar::flag(lock)) << lock;
        } else {
            // The reset empties the weapon lists that the first pass filled; otherwise the checks
            // below could pass on those leftovers.
            globalVar::resetForTests();
            globalVar::bonusHead = globalVar::bonusAcc = old;
            globalVar::trophyArray = trophies41;
            globalVar::updateOldSave();
        }
        // What stays after the moves: row 19 unmoved, old rows 25 and 26 now at 27 and 28, and the
        // inserted rows 20 and 26, both set in this list. The length adds up as 27 + 2 inserted +
        // 6 appended = 35.
        EXPECT_EQ(show(globalVar::bonusHead), show(listWithOnes(35, {19, 20, 26, 27, 28})));
        // The accuracy list differs from the head list in one place: the inserted row 26 is 0 here
        // and 1 there.
        EXPECT_EQ(show(globalVar::bonusAcc), show(listWithOnes(35, {19, 20, 27, 28})));
        EXPECT_EQ(globalVar::bonusHead_2, pistol);
        EXPECT_EQ(globalVar::bonusAcc_2, pistol);
        EXPECT_EQ(globalVar::bonusHead_3, rifle);
        EXPECT_EQ(globalVar::bonusAcc_3, rifle);
        EXPECT_EQ(globalVar::bonusHead_4, std::vector<int>(35, 0));
        EXPECT_EQ(globalVar::bonusAcc_4, std::vector<int>(35, 0));
        // The trophies are only appended to, so the first 41 keep their places and the five new
        // ones start at 0.
        auto trophies46 = trophies41;
        trophies46.resize(46, 0);
        EXPECT_EQ(globalVar::trophyArray, trophies46);
        EXPECT_TRUE(h.logged("TROPHY ARRAY FIRST: " + oldTrophies));
        EXPECT_TRUE(h.logged("TROPHY ARRAY SECOND: " + oldTrophies + ",0,0,0,0,0"));
        // The updated save is left alone: the title screen may show any
        // number of times.
        const auto before = snapshot();
        // A second call must change nothing. The lists now have 35 and 46 entries, so they no
        // longer look like the earlier layout; a repeated insertion would shift the medals again.
        globalVar::updateOldSave();
        EXPECT_TRUE(snapshot() == before);
    }

    // Other lengths are not the earlier layout: nothing is inserted or moved.
    struct Other {
        size_t rows, trophies;
    };
    // Both lengths must match before anything is moved: {29, 41} has only the trophies right and
    // {27, 46} only the rows. The last two pairs cover lists that are too short and too long.
    for (const Other& o : {Other{29, 41}, Other{27, 46}, Other{20, 41}, Other{40, 50}}) {
        SCOPED_TRACE(std::to_string(o.rows) + " rows, " + std::to_string(o.trophies) + " trophies");
        globalVar::resetForTests();
        // Rows 4 and 13 are ones that the update would move to the pistol and the rifle, so a
        // wrongly applied update shows at once. All three indexes fit the shortest list, with 20
        // rows.
        const auto ones = listWithOnes(o.rows, {4, 13, 19});
        globalVar::bonusHead = globalVar::bonusAcc = ones;
        globalVar::trophyArray = std::vector<int>(o.trophies, 1);
        globalVar::updateOldSave();
        // `resize` cuts as well as pads: 40 rows lose the last five, 20 rows gain fifteen zeros.
        auto fitted = ones;
        fitted.resize(35, 0);
        EXPECT_EQ(globalVar::bonusHead, fitted);
        EXPECT_EQ(globalVar::bonusAcc, fitted);
        EXPECT_EQ(globalVar::bonusHead_2, std::vector<int>(35, 0));
        EXPECT_EQ(globalVar::bonusHead_3, std::vector<int>(35, 0));
        // With 50 trophies 46 ones remain; with 41 there are 41 ones followed by five zeros.
        auto trophies = std::vector<int>(std::min<size_t>(o.trophies, 46), 1);
        trophies.resize(46, 0);
        EXPECT_EQ(globalVar::trophyArray, trophies);
    }
}

TEST_F(StateTest, AFailedSaveIsLoggedAndTheStateInMemoryStays) {
    const std::string blocker = h.dataDir() + "/file";
    // A plain file stands where a directory is needed, so the store cannot create its folder below
    // it. This fails whatever rights the user has, unlike a write-protected folder. The temporary
    // stream closes at the end of the statement, so the file exists before the save.
    std::ofstream(blocker) << "x";
    rt::store::setDataDir(blocker + "/orrinvale");
    globalVar::money = 777;
    globalVar::saveShared();
    // The failure is reported twice, by the store layer and by the global state, and
    // `saveShared()` returns normally instead of throwing.
    EXPECT_TRUE(h.logged("store: writing stores 'Orrinvale', 'Orrinvale_2' failed"));
    EXPECT_TRUE(h.logged("GLOBAL VAR - > the save of Orrinvale, Orrinvale_2 failed"));
    EXPECT_EQ(globalVar::money, 777);
    // The next save point writes everything.
    rt::store::setDataDir(h.dataDir());
    // The restart discards the memory, so 777 can only come back from this second save.
    globalVar::saveShared();
    restart();
    EXPECT_EQ(globalVar::money, 777);
}

}  // namespace
