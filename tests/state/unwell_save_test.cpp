// A player's progress is never overwritten by something less: a save that
// cannot be read at start-up, a damaged file, stores holding keys without
// their marker, NEW GAME cut short, and counters at their limits.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "state_fixture.hpp"
#include "support/unwell_disk.hpp"

using namespace state_test;
using state::kStore1;
using state::kStore2;

namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) { return (fs::path(__FILE__).parent_path() / "data" / name).string(); }
std::string runtimeFixture(const std::string& name) {
    return (fs::path(__FILE__).parent_path().parent_path() / "runtime" / "data" / name).string();
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr int kSavedMoney = 1230;  // the story save of the fixture: four missions won

TEST_F(StateTest, ASaveThatCannotBeReadAtStartIsNeverWrittenOverByANewGame) {
    const std::string path = rt::store::databasePath();
    fs::copy_file(fixture("story_save_reference.sqlite"), path);
    const std::string saved = slurp(path);
    // Another program holds the file locked while the game starts.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    restart();
    EXPECT_TRUE(h.logged("GLOBAL VAR - > the save could not be read; the game plays on from a new game"));
    EXPECT_FALSE(h.logged("!Shared.data"));
    EXPECT_EQ(globalVar::money, 200);  // plays on from a new game
    EXPECT_TRUE(globalVar::lock_court);

    // A save point while it is still locked writes nothing.
    globalVar::money = 205;
    globalVar::saveShared();
    EXPECT_TRUE(h.logged("GLOBAL VAR - > the save is held back: the stores still cannot be read"));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(slurp(path), saved);

    // The next save point reads it: the save is loaded and kept.
    globalVar::saveShared();
    EXPECT_TRUE(h.logged("GLOBAL VAR - > the stores can be read now and hold a save; it is loaded"));
    EXPECT_EQ(globalVar::money, kSavedMoney);
    EXPECT_FALSE(globalVar::lock_court);
    restart();
    EXPECT_TRUE(h.logged("GLOBAL VAR - > Shared.data == Something"));
    EXPECT_EQ(globalVar::money, kSavedMoney);
    EXPECT_FALSE(globalVar::lock_laundry);
    EXPECT_EQ(globalVar::won, 4);
    // Nothing was moved aside.
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
}

TEST_F(StateTest, StoresThatCouldNotBeReadAndHoldNoSaveTakeThisRunsState) {
    // The folder's file is locked at start-up, and it turns out to hold no save.
    globalVar::saveShared();
    onDisk(kStore1)->clear();
    Store::open(kStore2)->clear();
    rt::store::setDataDir(h.dataDir());  // the game's connection closed
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(rt::store::databasePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    restart();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    globalVar::money = 450;
    globalVar::saveShared();
    EXPECT_TRUE(h.logged("GLOBAL VAR - > the stores can be read now and hold no save; this run's state is saved"));
    restart();
    EXPECT_EQ(globalVar::money, 450);
}

TEST_F(StateTest, ADamagedIndexNeitherRelocksAMissionNorLosesStore1) {
    // One flipped bit in the index of each file; the game's first save used
    // to make the loss permanent (a re-locked mission; all progress gone).
    for (const char* file : {"bitflip_relocks_laundry.sqlite", "index_corrupt_save.sqlite"}) {
        SCOPED_TRACE(file);
        rt::store::setDataDir(h.dataDir());
        for (const auto& e : fs::directory_iterator(h.dataDir())) fs::remove(e.path());
        fs::copy_file(runtimeFixture(file), rt::store::databasePath());
        restart();
        EXPECT_FALSE(globalVar::lock_laundry);
        EXPECT_EQ(globalVar::money, kSavedMoney);
        globalVar::saveShared();
        restart();
        EXPECT_TRUE(h.logged("GLOBAL VAR - > Shared.data == Something"));
        EXPECT_FALSE(globalVar::lock_laundry);
        EXPECT_EQ(globalVar::money, kSavedMoney);
        EXPECT_EQ(globalVar::won, 4);
        h.clearLog();
    }
}

TEST_F(StateTest, KeysWithoutASaveMarkerAreKeptAsideBeforeASaveWritesOverThem) {
    globalVar::money = 640;
    globalVar::saveShared();
    // Store 1 loses its marker (a damaged or foreign save): it holds no save.
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "again" : "first");
        auto s1 = onDisk(kStore1);
        s1->remove("gameSaved");
        s1->set("money", int64_t{second ? 641 : 640});
        ASSERT_TRUE(s1->flush());
        restart();
        EXPECT_EQ(globalVar::money, 200);
        const std::string kept = second ? "Orrinvale.unmarked.2" : "Orrinvale.unmarked";
        EXPECT_TRUE(h.logged("GLOBAL VAR - > Orrinvale holds 162 keys but no save marker; they are kept as " + kept));
        EXPECT_FALSE(onDisk(kept)->has("money"));  // not before a save writes over them
        restart();
        globalVar::saveShared();
        auto copy = onDisk(kept);
        EXPECT_EQ(copy->keys().size(), 162u);
        EXPECT_EQ(copy->getAs<int64_t>("money"), second ? 641 : 640);
        EXPECT_EQ(onDisk(kStore1)->getAs<int64_t>("money"), 200);
        h.clearLog();
    }
}

TEST_F(StateTest, NewGameEmptiesAndRefillsBothStoresInOneWrite) {
    globalVar::money = 900;
    globalVar::lock_court = false;
    globalVar::saveShared();
    restart();
    // The write after the reset fails (as a crash would cut it short).
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(rt::store::databasePath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.key = 'lock_court' AND"
                               " NEW.value = 1 BEGIN SELECT RAISE(ABORT, 'cut short'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    globalVar::newGame();
    restart();
    // The stores are never left empty: they hold the save before NEW GAME.
    EXPECT_TRUE(h.logged("GLOBAL VAR - > Shared.data == Something"));
    EXPECT_EQ(globalVar::money, 900);
    EXPECT_FALSE(globalVar::lock_court);
}

TEST_F(StateTest, CountersStopAtTheBoundsOfIntInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        int from;
        int64_t by;
        int expected;
    };
    const Case cases[] = {
        {kMax, 1, kMax},       {kMax - 399, 400, kMax}, {kMin, -1, kMin},
        {5, -3, 2},            {0, 1, 1},               {1, std::numeric_limits<int64_t>::max(), kMax},
        {-1, std::numeric_limits<int64_t>::min(), kMin},
    };
    for (const Case& c : cases) {
        int v = c.from;
        globalVar::add(v, c.by);
        EXPECT_EQ(v, c.expected) << c.from << " + " << c.by;
    }
}

}  // namespace
