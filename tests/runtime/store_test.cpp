#include "runtime/store/store.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "runtime/testing/harness.hpp"

extern char** environ;

namespace fs = std::filesystem;
namespace store = rt::store;
using rt::store::Store;
using rt::store::Value;

namespace {

std::shared_ptr<Store> reopen(const std::string& dir, const std::string& name) {
    store::setDataDir(dir);  // drops the open stores: the next open reads the disk
    return Store::open(name);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return (std::isnan(*x) && std::isnan(y)) || *x == y;
    }
    return a == b;
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

struct StoreTest : ::testing::Test {
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    const std::string& dir() const { return h.dataDir(); }
    size_t storeLogLines() const { return h.logCount("store: "); }
};

TEST_F(StoreTest, EveryKindOfValueSurvivesAReloadInKeyOrder) {
    const std::vector<std::pair<std::string, Value>> values = {
        {"gameSaved", true},
        {"lock_court", false},
        {"money", int64_t{200}},
        {"negative", int64_t{-7}},
        {"int64 max", std::numeric_limits<int64_t>::max()},
        {"int64 min", std::numeric_limits<int64_t>::min()},
        {"hudAlpha", 10.0},
        {"fraction", -0.1},
        {"infinite", std::numeric_limits<double>::infinity()},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        {"local", std::string("en")},
        {"empty text", std::string()},
        {"unicode", std::string("Müller · Иван · 狙击手")},
        {"with nul", std::string("a\0b", 3)},
        {"currentMission", std::string("[object bg_cafe]")},
        {"bonusHead", std::vector<int64_t>(35, 1)},
        {"empty list", std::vector<int64_t>{}},
        {"mixed list", std::vector<int64_t>{0, -1, 1, std::numeric_limits<int64_t>::min()}},
        // Names are data, never SQL.
        {"'); DROP TABLE entries; --", std::string("x'y\"z")},
    };
    for (const std::string& storeName : {std::string("Orrinvale"), std::string("it's \"2\"")}) {
        SCOPED_TRACE(storeName);
        auto s = Store::open(storeName);
        for (const auto& [k, v] : values) s->set(k, v);
        ASSERT_TRUE(s->flush());
        auto back = reopen(dir(), storeName);
        ASSERT_NE(back, s);
        std::vector<std::string> keys;
        for (const auto& kv : values) keys.push_back(kv.first);
        EXPECT_EQ(back->keys(), keys);
        for (const auto& [k, v] : values) {
            auto got = back->get(k);
            ASSERT_TRUE(got) << k;
            EXPECT_TRUE(sameValue(*got, v)) << k;
        }
    }
    EXPECT_EQ(storeLogLines(), 0u);
}

TEST_F(StoreTest, OpenGivesOneObjectPerNameAndFolder) {
    auto a = Store::open("Orrinvale");
    EXPECT_EQ(Store::open("Orrinvale"), a);
    EXPECT_NE(Store::open("Orrinvale_2"), a);
    a->set("money", int64_t{5});  // unsaved: another opener in the run sees it
    EXPECT_EQ(Store::open("Orrinvale")->getAs<int64_t>("money"), 5);
    store::TempDataDir other;
    auto b = Store::open("Orrinvale");
    EXPECT_NE(b, a);
    EXPECT_FALSE(b->has("money"));
}

TEST_F(StoreTest, AbsentKeysAndOtherTypesReadAsAbsent) {
    auto s = Store::open("s");
    s->set("flag", true);
    EXPECT_FALSE(s->get("missing"));
    EXPECT_FALSE(s->has("missing"));
    EXPECT_EQ(s->getAs<bool>("flag"), true);
    EXPECT_FALSE(s->getAs<int64_t>("flag"));
    EXPECT_FALSE(s->getAs<std::string>("missing"));
    s->set("flag", int64_t{3});  // a set replaces the value in place
    EXPECT_EQ(s->getAs<int64_t>("flag"), 3);
    EXPECT_EQ(s->keys(), std::vector<std::string>{"flag"});
}

TEST_F(StoreTest, FlushReplacesTheWholeStoreAndOnlyThatStore) {
    auto one = Store::open("one");
    auto two = Store::open("two");
    for (auto& s : {one, two}) {
        s->set("a", int64_t{1});
        s->set("b", int64_t{2});
        ASSERT_TRUE(s->flush());
    }
    one->remove("a");
    one->set("c", int64_t{3});
    ASSERT_TRUE(one->flush());
    EXPECT_EQ(reopen(dir(), "one")->keys(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Store::open("two")->keys(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StoreTest, ClearRemovesEveryKeyOfThatStoreOnDisk) {
    auto one = Store::open("Orrinvale");
    auto two = Store::open("Orrinvale_2");
    one->set("gameSaved", true);
    two->set("gameSaved", true);
    ASSERT_TRUE(one->flush() && two->flush());
    EXPECT_TRUE(one->clear());
    EXPECT_TRUE(one->keys().empty());
    EXPECT_TRUE(reopen(dir(), "Orrinvale")->keys().empty());
    EXPECT_EQ(Store::open("Orrinvale_2")->getAs<bool>("gameSaved"), true);
}

TEST_F(StoreTest, NothingReachesTheDiskBeforeTheFirstWrite) {
    auto s = Store::open("Orrinvale");
    s->set("money", int64_t{200});
    EXPECT_TRUE(Store::open("Orrinvale_2")->clear());  // emptying a never-written store needs no file
    EXPECT_TRUE(filesIn(dir()).empty());
    ASSERT_TRUE(s->flush());
    EXPECT_TRUE(fs::exists(store::databasePath()));
    EXPECT_EQ(fs::path(store::databasePath()).parent_path(), fs::path(dir()));
}

TEST_F(StoreTest, AFailedWriteIsReportedAndLoggedAndTheMemoryStays) {
    auto s = Store::open("Orrinvale");
    s->set("money", int64_t{1});
    ASSERT_TRUE(s->flush());
    // Another connection holds the file locked.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store::databasePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->set("money", int64_t{2});
    EXPECT_FALSE(s->flush());
    EXPECT_TRUE(h.logged("store: writing store 'Orrinvale' failed: database is locked"));
    EXPECT_EQ(s->getAs<int64_t>("money"), 2);
    EXPECT_FALSE(s->clear());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    s->set("money", int64_t{3});
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(reopen(dir(), "Orrinvale")->getAs<int64_t>("money"), 3);
}

TEST_F(StoreTest, AFolderThatCannotBeMadeFailsTheWriteLoudly) {
    const std::string blocker = dir() + "/not-a-folder";
    std::ofstream(blocker) << "x";
    store::setDataDir(blocker + "/orrinvale");
    EXPECT_TRUE(h.logged("store: cannot create the data folder"));
    auto s = Store::open("Orrinvale");
    EXPECT_TRUE(s->keys().empty());
    s->set("money", int64_t{1});
    EXPECT_FALSE(s->flush());
    EXPECT_TRUE(h.logged("store: writing store 'Orrinvale' failed: cannot create the folder"));
    store::setDataDir(dir());
}

TEST_F(StoreTest, ACorruptFileIsMovedAsideNeverDeletedAndAFreshOneStarts) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> damage;
    };
    const std::vector<Case> cases = {
        {"not a database", [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(5000, 'z'); }},
        {"damaged pages",
         [](const std::string& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4096);  // pages 2 and 3: the table and its index
             f << std::string(2 * 4096, '\xff');
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        h.clearLog();
        auto s = Store::open("Orrinvale");
        for (int k = 0; k < 400; ++k) s->set("key" + std::to_string(k), std::string(40, 'a' + k % 26));
        ASSERT_TRUE(s->flush());
        s.reset();
        store::setDataDir(dir());  // closes the file
        const std::string path = store::databasePath();
        c.damage(path);
        const std::string damaged = fs::is_regular_file(path) ? slurp(path) : "";

        auto fresh = Store::open("Orrinvale");
        EXPECT_TRUE(fresh->keys().empty());
        EXPECT_TRUE(h.logged("moved aside to " + path + ".corrupt"));
        const std::string aside = path + (i == 0 ? ".corrupt" : ".corrupt." + std::to_string(i));
        ASSERT_TRUE(fs::exists(aside)) << aside;
        if (!damaged.empty()) {
            EXPECT_EQ(slurp(aside), damaged);
        }
        fresh->set("money", int64_t{9});
        EXPECT_TRUE(fresh->flush());
        EXPECT_EQ(reopen(dir(), "Orrinvale")->getAs<int64_t>("money"), 9);
        for (size_t j = 0; j < i; ++j) {  // earlier copies are kept
            EXPECT_TRUE(fs::exists(path + (j == 0 ? ".corrupt" : ".corrupt." + std::to_string(j))));
        }
        store::setDataDir(dir());
    }
}

TEST_F(StoreTest, AnUnreadableValueReadsAsAbsentAndIsLogged) {
    auto s = Store::open("Orrinvale");
    s->set("money", int64_t{200});
    s->set("bonusHead", std::vector<int64_t>{1, 0});
    ASSERT_TRUE(s->flush());
    store::setDataDir(dir());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store::databasePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE entries SET value = '1,x' WHERE key = 'bonusHead'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto back = Store::open("Orrinvale");
    EXPECT_FALSE(back->has("bonusHead"));
    EXPECT_EQ(back->getAs<int64_t>("money"), 200);
    EXPECT_TRUE(h.logged("store: key 'bonusHead' of store 'Orrinvale' holds an unreadable value"));
}

TEST_F(StoreTest, TheDefaultFolderFollowsXdgDataHome) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
    store::setDataDir("");
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(store::dataDir(), "/data/xdg/orrinvale");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(store::dataDir(), "/home/player/.local/share/orrinvale");
    EXPECT_EQ(store::databasePath(), "/home/player/.local/share/orrinvale/stores.sqlite");
    if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (home) setenv("HOME", savedHome.c_str(), 1);
    store::setDataDir(dir());
    EXPECT_EQ(store::dataDir(), dir());
}

// --- The kill test: a child saves in a loop, alternating between two whole
// states of the size of the game's save; it is killed at random moments and
// every reload must find one of the two states whole.

constexpr int kKeys = 190;
constexpr int kRounds = 200;

Value stateValue(char state, int k) {
    const bool a = state == 'A';
    switch (k % 5) {
        case 0: return a == (k % 2 == 0);
        case 1: return int64_t{a ? k * 1000 + 1 : -(k * 1000 + 2)};
        case 2: return a ? k + 0.25 : k + 0.5;
        case 3: return std::string(a ? "A" : "BB") + std::to_string(k);
        default: return std::vector<int64_t>(a ? 35 : 46, a ? 1 : k);
    }
}

void fillState(Store& s, char state) {
    for (int k = 0; k < kKeys; ++k) s.set("k" + std::to_string(k), stateValue(state, k));
    s.remove(state == 'A' ? "onlyB" : "onlyA");
    s.set(state == 'A' ? "onlyA" : "onlyB", true);
}

// 'A' or 'B' when the store holds that state whole, '?' otherwise.
char wholeState(const Store& s) {
    for (char state : {'A', 'B'}) {
        if (!s.has(state == 'A' ? "onlyA" : "onlyB")) continue;
        if (s.keys().size() != kKeys + 1 + (s.has("save") ? 1 : 0)) return '?';
        for (int k = 0; k < kKeys; ++k) {
            auto v = s.get("k" + std::to_string(k));
            if (!v || !sameValue(*v, stateValue(state, k))) return '?';
        }
        return state;
    }
    return '?';
}

// What the saving child has shown after its last save: the number of that
// save (the state holds it as "save") and the writer's figures so far. It
// is written in place after every save, so a kill leaves the last one.
struct SaverStatus {
    int64_t shown = -1;
    store::Durability durability;
};

// The child: the test program started again with ORR_STORE_SAVER_DIR set.
// It saves before main() runs, until it is killed or its parent is gone;
// with ORR_STORE_SAVER_WRITER set through the writer thread, as the window
// saves (the first save waited for, so there is a state to find).
[[maybe_unused]] const int kSaverChild = [] {
    const char* dir = std::getenv("ORR_STORE_SAVER_DIR");
    const char* fd = std::getenv("ORR_STORE_SAVER_FD");
    const char* statusFile = std::getenv("ORR_STORE_SAVER_STATUS");
    if (!dir || !fd || !statusFile) return 0;
    const pid_t parent = getppid();
    store::setDataDir(dir);
    if (std::getenv("ORR_STORE_SAVER_WRITER")) store::setBackgroundWrites(true);
    const int status = open(statusFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto s = Store::open("kill");
    for (long i = 0;; ++i) {
        fillState(*s, i % 2 ? 'B' : 'A');
        s->set("save", int64_t{i});
        if (!s->flush()) _exit(3);
        // Shown: as a game goes on once its save point has handed the save.
        const SaverStatus shown{i, store::durability()};
        if (pwrite(status, &shown, sizeof shown, 0) != static_cast<ssize_t>(sizeof shown)) _exit(5);
        if (i == 0) {
            store::drain();
            const char ready = 1;
            if (write(std::atoi(fd), &ready, 1) != 1) _exit(4);
        }
        if (getppid() != parent) _exit(0);
    }
}();

TEST_F(StoreTest, EveryReloadAfterAKillAtARandomMomentFindsOneWholeState) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string statusFile = dir() + "/../saver-status-" + std::to_string(getpid());
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pauseUs(0, 12000);
    int seen[2] = {0, 0};
    // Per way of saving (0: on the game thread, 1: through the writer): the
    // kills, those that lost the last save shown, the saves lost, and the
    // time from a save's hand-over to its commit over the children's saves.
    struct Tally {
        int kills = 0, lostRounds = 0;
        int64_t lost = 0;
        uint64_t durable = 0;
        double totalMs = 0, maxMs = 0;
    } tally[2];
    for (int round = 0; round < kRounds; ++round) {
        store::setDataDir(dir());  // the parent holds no connection while the child writes
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("ORR_STORE_SAVER_", 0) != 0) env.emplace_back(*e);
        env.push_back("ORR_STORE_SAVER_DIR=" + dir());
        env.push_back("ORR_STORE_SAVER_FD=" + std::to_string(fds[1]));
        env.push_back("ORR_STORE_SAVER_STATUS=" + statusFile);
        if (round % 2) env.push_back("ORR_STORE_SAVER_WRITER=1");  // every other child saves through the writer
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=-*";
        char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};

        // The test program itself, started again as the saving child.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        close(fds[1]);
        char ready = 0;
        const ssize_t got = read(fds[0], &ready, 1);
        close(fds[0]);
        if (got == 1) usleep(static_cast<useconds_t>(pauseUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_EQ(got, 1) << "round " << round << ": the saving child did not start (status " << status << ")";
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself, status " << status;

        auto s = reopen(dir(), "kill");
        const char state = wholeState(*s);
        ASSERT_TRUE(state == 'A' || state == 'B') << "round " << round << ": a mixed or empty store";
        ++seen[state - 'A'];
        SaverStatus shown;
        std::ifstream(statusFile, std::ios::binary).read(reinterpret_cast<char*>(&shown), sizeof shown);
        const int64_t onDisk = s->getAs<int64_t>("save").value_or(-1);
        Tally& t = tally[round % 2];
        ++t.kills;
        if (shown.shown > onDisk) {
            ++t.lostRounds;
            t.lost += shown.shown - onDisk;
        }
        t.durable += shown.durability.durable;
        t.totalMs += shown.durability.totalMs;
        t.maxMs = std::max(t.maxMs, shown.durability.maxMs);
        // On the game thread a save shown is a save on disk.
        EXPECT_TRUE(round % 2 || shown.shown <= onDisk)
            << "round " << round << ": save " << shown.shown << " was shown, the disk holds " << onDisk;
        s.reset();
        ASSERT_EQ(storeLogLines(), 0u) << "round " << round << ": " << h.log().back();
        for (const auto& f : filesIn(dir())) EXPECT_EQ(f.find(".corrupt"), std::string::npos) << f;
    }
    // The kills landed at different moments of the loop.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    fs::remove(statusFile);
    // The figures (docs/saves.md): saves lost, and how long a save shown
    // waits to be durable.
    const char* const ways[] = {"on the game thread", "through the writer"};
    for (int w = 0; w < 2; ++w) {
        const Tally& t = tally[w];
        const double mean = t.durable ? t.totalMs / static_cast<double>(t.durable) : 0;
        std::printf("kill test, saving %s: %d kills, the last save shown lost in %d (%lld saves in all); "
                    "from a save point to its commit: mean %.2f ms, at most %.2f ms over %llu saves\n",
                    ways[w], t.kills, t.lostRounds, static_cast<long long>(t.lost), mean, t.maxMs,
                    static_cast<unsigned long long>(t.durable));
        const std::string key = w ? "writer" : "game_thread";
        RecordProperty(key + "_lost_rounds", t.lostRounds);
        RecordProperty(key + "_durable_mean_us", static_cast<int>(mean * 1000));
        RecordProperty(key + "_durable_max_us", static_cast<int>(t.maxMs * 1000));
    }
}

// --- The moments of one save that a kill can cut, each rebuilt from the
// files before and after it. A save writes the log in rising offsets (at a
// restart its header, then per frame a 24-byte header and the page: two
// writes), then the checkpoint writes the main file's pages in rising
// offsets, so a kill leaves the new bytes up to some offset over the old. A
// frame whose header is new and whose page is old, or half old, fails its
// checksum: a write cut short, which the reload passes over silently.

uint32_t bigEndian32(const std::string& b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// `after` up to byte `at`, `before` from there.
std::string cutAt(const std::string& before, const std::string& after, size_t at) {
    return after.substr(0, at) + (before.size() > at ? before.substr(at) : "");
}

void spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST_F(StoreTest, EveryMomentAKillCanCutASaveAtReadsOneWholeStateSilently) {
    struct Scenario {
        const char* what;
        bool otherWriter;  // another connection appends to the log between the saves
    };
    for (const Scenario& sc : {Scenario{"the save restarts the log", false},
                               Scenario{"the save appends to what another connection wrote", true}}) {
        SCOPED_TRACE(sc.what);
        // The files before and after a save of state B over state A, the
        // connection open (as a kill finds them).
        std::string dbBefore, walBefore, dbAfter, walAfter;
        {
            store::TempDataDir work;
            const std::string path = store::databasePath();
            auto s = Store::open("kill");
            fillState(*s, 'A');
            ASSERT_TRUE(s->flush());
            sqlite3* other = nullptr;
            if (sc.otherWriter) {
                ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_autocheckpoint=0; INSERT INTO entries VALUES ('other', 'k', 0, 1, 1)",
                                       nullptr, nullptr, nullptr),
                          SQLITE_OK);
            }
            dbBefore = slurp(path);
            walBefore = slurp(path + "-wal");
            fillState(*s, 'B');
            ASSERT_TRUE(s->flush());
            dbAfter = slurp(path);
            walAfter = slurp(path + "-wal");
            sqlite3_close(other);
        }
        ASSERT_GE(walBefore.size(), 32u);
        const size_t pageSize = bigEndian32(walAfter, 8), frame = 24 + pageSize;
        const bool restarted = walAfter.compare(0, 32, walBefore, 0, 32) != 0;
        EXPECT_EQ(restarted, !sc.otherWriter);

        struct Cut {
            std::string what, db, wal;
            char state;
            const char* logged = nullptr;
        };
        std::vector<Cut> cuts = {{"nothing written", dbBefore, walBefore, 'A'}};
        if (restarted) cuts.push_back({"the new header only", dbBefore, cutAt(walBefore, walAfter, 32), 'A'});
        size_t first = 0;  // the save's first frame
        for (size_t at = 32, n = 1; at + frame <= walAfter.size(); at += frame, ++n) {
            if (at + frame <= walBefore.size() && walAfter.compare(at, frame, walBefore, at, frame) == 0) continue;
            if (!first) first = at;
            const bool commit = bigEndian32(walAfter, at + 4) != 0;
            const std::string f = "frame " + std::to_string(n) + (commit ? " (the commit)" : "");
            cuts.push_back({"the header of " + f + " only", dbBefore, cutAt(walBefore, walAfter, at + 24), 'A'});
            cuts.push_back({"half the page of " + f, dbBefore, cutAt(walBefore, walAfter, at + 24 + pageSize / 2), 'A'});
            cuts.push_back({f + " whole", dbBefore, cutAt(walBefore, walAfter, at + frame), commit ? 'B' : 'A'});
        }
        ASSERT_NE(first, 0u);
        ASSERT_EQ(cuts.back().state, 'B') << "the save ends with its commit frame";
        cuts.push_back({"the checkpoint after two pages", cutAt(dbBefore, dbAfter, 2 * pageSize), walAfter, 'B'});
        // Damage, not a cut: complete frames and the commit follow the flip.
        std::string flipped = walAfter;
        flipped[first + 24 + 100] ^= 0x10;
        cuts.push_back({"a bit of the save's first frame flipped", dbBefore, flipped, 'A',
                        "is damaged; the saves after the damage are lost"});

        for (const Cut& c : cuts) {
            SCOPED_TRACE(c.what);
            store::TempDataDir cut;
            spit(store::databasePath(), c.db);
            spit(store::databasePath() + "-wal", c.wal);
            h.clearLog();
            auto s = Store::open("kill");
            EXPECT_EQ(wholeState(*s), c.state);
            if (c.logged)
                EXPECT_TRUE(h.logged(c.logged));
            else
                EXPECT_EQ(storeLogLines(), 0u) << h.log().back();
        }
    }
}

}  // namespace
