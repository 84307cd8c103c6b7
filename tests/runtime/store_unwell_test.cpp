// The save stores when the disk or the file is unwell: a file that may not
// be opened, a read-only folder, a full disk, a damaged file or log, and a
// write of two stores cut short. What could be read is never written over by
// less, and nothing is lost without a log line.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "runtime/store/store.hpp"
#include "runtime/testing/harness.hpp"
#include "support/unwell_disk.hpp"

namespace fs = std::filesystem;
namespace store = rt::store;
using rt::store::Store;

namespace {

// The path is built from this source file's own location, so the fixtures are found whatever
// folder the tests are started in, as long as the source tree is still where it was compiled.
std::string fixture(const std::string& name) { return (fs::path(__FILE__).parent_path() / "data" / name).string(); }

// Reads in binary, so the bytes compare exactly. A file that cannot be opened gives an empty
// string and no error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted because a directory iterator gives names in no particular order, and the tests compare
// two listings with ==.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// SQL on the file, from another connection (another program).
void sql(const std::string& path, const std::string& text) {
    sqlite3* db = nullptr;
    // An ASSERT here leaves this helper, not the test that called it; the test is marked failed
    // but runs on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    // SQLite sets err only when the statement fails, hence the null check; the message belongs to
    // SQLite's allocator and goes back through sqlite3_free.
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << "\n" << text;
    sqlite3_free(err);
    sqlite3_close(db);
}

// Opens the file read-only, so asking about a missing file gives "no file" and does not create
// one. A sound database answers with a single row "ok"; on a damaged one the first row is the
// first problem found, which is enough to fail a comparison with "ok".
std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "no file";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // into verdict first.
        verdict = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "error";
        sqlite3_finalize(st);
    }
    // Closed on the failure path too, since SQLite usually hands out a handle even when the open
    // fails.
    sqlite3_close(db);
    return verdict;
}

// Each test gets its own harness, and with it its own data folder and log. The tests move between
// memory and disk through restart(): a store opened before it keeps its old values, one opened
// after it shows what was really saved.
struct StoreUnwellTest : ::testing::Test {
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    const std::string& dir() const { return h.dataDir(); }
    // Drops the open stores and the connection: the next open reads the disk.
    void restart() { store::setDataDir(dir()); }
    // A save of two stores on disk, the file closed.
    void saveBoth(int64_t money) {
        auto s1 = Store::open("Orrinvale"), s2 = Store::open("Orrinvale_2");
        s1->set("gameSaved", true);
        s1->set("money", money);
        s2->set("gameSaved", true);
        // The parity of money decides tut6, so one number fixes both stores: saveBoth(7) leaves
        // tut6 false, an even amount would leave it true. The tests below rely on 7 going with
        // false.
        s2->set("tut6", money % 2 == 0);
        ASSERT_TRUE(store::flush({s1.get(), s2.get()}));
        restart();
    }
    // Restarts first, as an open store would answer from memory. A missing key or an unread store
    // gives -1, which no test saves. Stores the caller still holds are stale afterwards and must
    // be opened again.
    int64_t moneyOnDisk() {
        restart();
        return Store::open("Orrinvale")->getAs<int64_t>("money").value_or(-1);
    }
};

TEST_F(StoreUnwellTest, ADamagedIndexIsFoundAndTheRowsTheTableStillHoldsAreCarriedOver) {
    // Both files pass SQLite's quick check; their primary-key index is
    // damaged, so lookups through it miss rows (one re-locked a mission).
    struct Case {
        const char* file;
        const char* key;
        // What the table still holds for the key, although a lookup through the damaged index may
        // miss it.
        rt::store::Value value;
    };
    const Case cases[] = {
        {"bitflip_relocks_laundry.sqlite", "lock_laundry", false},
        {"index_corrupt_save.sqlite", "money", int64_t{1230}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        restart();
        h.clearLog();
        const std::string path = store::databasePath();
        // The folder is emptied for each case, after restart() has let go of the file. A .corrupt
        // copy left by the first case would make the second one's copy take a numbered name, and
        // the checks below expect the plain one.
        for (const auto& f : filesIn(dir())) fs::remove(fs::path(dir()) / f);
        fs::copy_file(fixture(c.file), path);

        auto s1 = Store::open("Orrinvale"), s2 = Store::open("Orrinvale_2");
        ASSERT_TRUE(s1->wasRead() && s2->wasRead());
        EXPECT_TRUE(h.logged("is damaged (integrity check"));
        // The comma after the name is part of the check: a numbered name such as .corrupt.1 would
        // not match.
        EXPECT_TRUE(h.logged("moved aside to " + path + ".corrupt, "));
        EXPECT_EQ(slurp(path + ".corrupt"), slurp(fixture(c.file)));  // kept as it was
        // The file now at the path is a rebuilt one; the integrity check walks its index as well,
        // so the damage was not copied along with the rows.
        EXPECT_EQ(integrity(path), "ok");
        EXPECT_EQ(s1->get(c.key), c.value);
        EXPECT_EQ(s1->getAs<bool>("gameSaved"), true);
        EXPECT_EQ(s2->getAs<bool>("gameSaved"), true);
        // Store 2 has 23 keys in both fixtures, so a row dropped while carrying over shows up here
        // even if it is not one of the keys checked by name.
        EXPECT_EQ(s2->keys().size(), 23u);

        // The next save writes both stores whole, and the next start reads them.
        s1->set("won", int64_t{5});
        ASSERT_TRUE(store::flush({s1.get(), s2.get()}));
        restart();
        EXPECT_EQ(Store::open("Orrinvale")->get(c.key), c.value);
        EXPECT_EQ(Store::open("Orrinvale")->getAs<int64_t>("won"), 5);
        EXPECT_EQ(Store::open("Orrinvale_2")->keys().size(), 23u);
    }
}

TEST_F(StoreUnwellTest, AFileThatMayNotBeOpenedIsNeitherMovedAsideNorWrittenOver) {
    // Each case makes the file unopenable and answers "ok" or what went
    // wrong, from a process that file permissions bind where needed.
    struct Case {
        const char* what;
        // File permissions do not bind root, so a case resting on them has its check run through
        // testsupport::unprivileged.
        bool unprivileged;
        std::function<void(const std::string& path)> spoil, mend;
    };
    // Declared outside the cases because spoil opens this connection and mend must close the same
    // one; the lock lasts as long as the connection.
    sqlite3* other = nullptr;
    const Case cases[] = {
        {"locked by another program", false,
         [&](const std::string& path) {
             ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
             // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read. Exclusive
             // locking mode is what keeps readers out too, so that the store's open fails.
             ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
                       SQLITE_OK);
         },
         [&](const std::string&) {
             // With exclusive locking mode the COMMIT does not give up the file lock; the close
             // after it does.
             sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         }},
        {"no permission to read it", true, [](const std::string& path) { chmod(path.c_str(), 0); },
         [](const std::string& path) { chmod(path.c_str(), 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.clearLog();
        saveBoth(7);
        const std::string path = store::databasePath();
        // Taken after saveBoth has closed the file, so the listing and the bytes are those of a
        // store at rest and can be compared exactly at the end.
        const auto files = filesIn(dir());
        const std::string bytes = slurp(path);
        // The folder is opened to everyone so that, for another user, the file's own mode is the
        // one thing in the way.
        chmod(dir().c_str(), 0777);
        c.spoil(path);
        // Answers with a string instead of using EXPECT, because a failure noted in another
        // process would not reach this test's result. The first thing that goes wrong is returned.
        auto check = [&]() -> std::string {
            restart();
            auto s = Store::open("Orrinvale");
            if (s->wasRead() || !s->keys().empty()) return "the store counts as read";
            s->set("money", int64_t{200});  // a new game's value
            // Three ways to write are tried: the store alone, both stores in one write, and
            // clear(). Success of any one of them would have put a new game's value, or nothing,
            // over the save.
            if (s->flush() || store::flush({s.get(), Store::open("Orrinvale_2").get()}) || s->clear())
                return "the unread store was written";
            if (!h.logged("store: writing store 'Orrinvale' is held back: it could not be read"))
                return "the held-back write is not logged";
            if (!h.logged("store: reading store 'Orrinvale' failed: ")) return "the failed read is not logged";
            if (h.logged("moved aside")) return "the file was moved aside";
            return "ok";
        };
        const std::string answer = c.unprivileged ? testsupport::unprivileged(check) : check();
        if (answer.rfind("skip", 0) == 0) {
            // GTEST_SKIP leaves the test at once, so the file is made readable again before it.
            c.mend(path);
            GTEST_SKIP() << answer;
        }
        EXPECT_EQ(answer, "ok");
        c.mend(path);
        chmod(dir().c_str(), 0700);
        // The same names and the same bytes: no copy set aside, no new file, and the save
        // untouched.
        EXPECT_EQ(filesIn(dir()), files);
        EXPECT_EQ(slurp(path), bytes);
        if (!c.unprivileged) {
            // Once it can be read, it is, and then it may be written.
            auto s = Store::open("Orrinvale");
            ASSERT_TRUE(s->reread());
            // The value is the saved 7, not the 200 that check() set while the file could not be
            // read. The write is tried only after this reread.
            EXPECT_EQ(s->getAs<int64_t>("money"), 7);
            s->set("money", int64_t{8});
            EXPECT_TRUE(s->flush());
        }
        restart();
    }
    // A folder where the file should be is not a damaged file either.
    restart();
    fs::remove(store::databasePath());
    fs::create_directory(store::databasePath());
    auto s = Store::open("Orrinvale");
    EXPECT_FALSE(s->wasRead());
    s->set("money", int64_t{1});
    EXPECT_FALSE(s->flush());
    EXPECT_TRUE(fs::is_directory(store::databasePath()));
    EXPECT_FALSE(h.logged("moved aside"));
}

TEST_F(StoreUnwellTest, AReadOnlyFolderOrFileStillReadsTheSave) {
    struct Case {
        const char* what;
        // The two modes differ in what SQLite can do beside the database: under 0555 it cannot
        // create its log and index files, under 0777 it can, even though the database itself may
        // not be written.
        mode_t folder, file;
    };
    const Case cases[] = {
        {"a read-only folder", 0555, 0444},
        {"a read-only file in a folder that may be written", 0777, 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveBoth(7);  // in WAL mode, closed: no log or index file beside it
        const std::string path = store::databasePath();
        const std::string bytes = slurp(path);
        const auto files = filesIn(dir());
        chmod(path.c_str(), c.file);
        chmod(dir().c_str(), c.folder);
        const std::string answer = testsupport::unprivileged([&]() -> std::string {
            restart();
            auto s1 = Store::open("Orrinvale"), s2 = Store::open("Orrinvale_2");
            if (!s1->wasRead() || !s2->wasRead()) return "not read: " + h.log().back();
            // 7 is odd, so tut6 was saved as false. An absent key is caught as well, since an
            // empty optional compares unequal to both 7 and false.
            if (s1->getAs<int64_t>("money") != 7 || s2->getAs<bool>("tut6") != false) return "other values";
            if (!h.logged("store: cannot write " + path)) return "the read-only file is not logged";
            s1->set("money", int64_t{8});
            if (store::flush({s1.get(), s2.get()})) return "a write reported success";
            if (!h.logged("store: writing stores 'Orrinvale', 'Orrinvale_2' failed")) return "the failed write is not logged";
            return "ok";
        });
        // Permissions come back before the skip and the comparisons, the folder first, so that
        // neither path leaves a read-only folder behind.
        chmod(dir().c_str(), 0700);
        chmod(path.c_str(), 0644);
        if (answer.rfind("skip", 0) == 0) GTEST_SKIP() << answer;
        EXPECT_EQ(answer, "ok");
        std::vector<std::string> now = filesIn(dir());
        // Reading a WAL database in a folder that may be written can leave log and index files
        // there. They are not part of the save, so they are left out of the comparison.
        std::erase_if(now, [](const std::string& f) { return f.find("-shm") != std::string::npos || f.find("-wal") != std::string::npos; });
        EXPECT_EQ(now, files);
        EXPECT_EQ(slurp(path), bytes);
        EXPECT_EQ(moneyOnDisk(), 7);
    }
}

TEST_F(StoreUnwellTest, AFullDiskLosesNothingAlreadySavedAndStillLetsTheSaveBeRead) {
    testsupport::FullDisk disk;
    saveBoth(7);
    disk.fill(true);
    // Starting on a full disk: the save is read.
    auto s1 = Store::open("Orrinvale"), s2 = Store::open("Orrinvale_2");
    ASSERT_TRUE(s1->wasRead());
    EXPECT_EQ(s1->getAs<int64_t>("money"), 7);
    // A save point on the full disk fails, logged; nothing saved is lost.
    s1->set("money", int64_t{8});
    EXPECT_FALSE(store::flush({s1.get(), s2.get()}));
    // Shows that the disk really turned writes down, so the failed flush is not due to something
    // else.
    EXPECT_GT(disk.refused(), 0);
    EXPECT_TRUE(h.logged("store: writing stores 'Orrinvale', 'Orrinvale_2' failed: database or disk is full"));
    EXPECT_EQ(s1->getAs<int64_t>("money"), 8);  // the memory stays
    EXPECT_EQ(moneyOnDisk(), 7);
    EXPECT_EQ(integrity(store::databasePath()), "ok");
    // With room again the next save point writes it all.
    disk.fill(false);
    // moneyOnDisk() dropped the open stores, so the s1 from before is stale and still says 8. The
    // new one starts from the 7 on disk.
    s1 = Store::open("Orrinvale");
    s1->set("money", int64_t{9});
    EXPECT_TRUE(s1->flush());
    EXPECT_EQ(moneyOnDisk(), 9);
}

TEST_F(StoreUnwellTest, BothStoresOfOneWriteLandTogetherOrNotAtAll) {
    saveBoth(7);
    // Another program makes every write of store 2 fail halfway through.
    sql(store::databasePath(),
        "CREATE TRIGGER no_store_2 BEFORE INSERT ON entries WHEN NEW.store = 'Orrinvale_2'"
        " BEGIN SELECT RAISE(ABORT, 'store 2 refused'); END");
    // Opened after the trigger exists. The trigger lets the rows of the first store through and
    // refuses those of the second, so money 8 may reach the table inside the transaction and must
    // be rolled back with the rest.
    auto s1 = Store::open("Orrinvale"), s2 = Store::open("Orrinvale_2");
    s1->set("money", int64_t{8});
    s2->set("tut6", true);
    EXPECT_FALSE(store::flush({s1.get(), s2.get()}));
    EXPECT_TRUE(h.logged("store: writing stores 'Orrinvale', 'Orrinvale_2' failed: store 2 refused"));
    restart();
    EXPECT_EQ(Store::open("Orrinvale")->getAs<int64_t>("money"), 7);
    EXPECT_EQ(Store::open("Orrinvale_2")->getAs<bool>("tut6"), false);
    // A flush replaces all of a store's rows, so a replacement cut short would show as fewer keys.
    // Both gameSaved and tut6 must still be there.
    EXPECT_EQ(Store::open("Orrinvale_2")->keys().size(), 2u);
}

TEST_F(StoreUnwellTest, EverySaveAndTheCloseCheckpointTheLogIntoTheMainFile) {
    auto s = Store::open("Orrinvale");
    s->set("money", int64_t{7});
    ASSERT_TRUE(s->flush());
    const std::string path = store::databasePath();
    // The main file alone holds the save.
    store::TempDataDir copy;
    // TempDataDir has switched the data folder, so databasePath() now names the copy while path
    // still names the original. The log is left behind on purpose: 7 can be read from the copy
    // only if the save had already been moved into the main file.
    fs::copy_file(path, store::databasePath());
    EXPECT_EQ(Store::open("Orrinvale")->getAs<int64_t>("money"), 7);
    store::setDataDir(dir());
    s = Store::open("Orrinvale");
    store::closeAll();  // a normal exit
    // SQLite removes the log when the last connection closes cleanly, after moving its contents
    // into the main file.
    EXPECT_FALSE(fs::exists(path + "-wal"));
    s->set("money", int64_t{8});  // the file opens again when needed
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(moneyOnDisk(), 8);
}

TEST_F(StoreUnwellTest, ALostOrDamagedWriteAheadLogIsLoggedNeverReadSilently) {
    auto s = Store::open("Orrinvale");
    s->set("money", int64_t{7});
    ASSERT_TRUE(s->flush());
    restart();
    // A run ended without closing the file: its last two saves (money 8,
    // then a key more) are in the write-ahead log only.
    const std::string path = store::databasePath();
    // This connection stays open until the end of the test. Closing it would checkpoint the log
    // into the main file and delete it, and there would be no unfinished run left to copy.
    sqlite3* crashed = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &crashed), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(crashed,
                           "PRAGMA wal_autocheckpoint=0; UPDATE entries SET value = 8 WHERE key = 'money';"
                           "INSERT INTO entries VALUES ('Orrinvale', 'won', 1, 1, 3)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    struct Case {
        const char* what;
        std::function<void(const std::string& wal)> spoil;
        int64_t money;
        // Null means that the open must log nothing at all.
        const char* logged;
    };
    const Case cases[] = {
        {"the log as it was left", [](const std::string&) {}, 8, nullptr},
        {"the log deleted", [](const std::string& wal) { fs::remove(wal); }, 7, "is missing; the save is read from"},
        {"a bit of the log flipped",
         [](const std::string& wal) {
             std::fstream f(wal, std::ios::in | std::ios::out | std::ios::binary);
             // The log has a 32-byte header, then a 24-byte header per frame, so this is byte 100
             // of the first frame's page, at offset 156. Frame checksums build on the ones before,
             // so breaking the first frame loses the second too, and money falls back to 7.
             f.seekg(32 + 24 + 100);
             const char c = static_cast<char>(f.get());
             // get() moved the position on by one, and a file stream needs a seek between reading
             // and writing.
             f.seekp(32 + 24 + 100);
             f.put(static_cast<char>(c ^ 0x10));
         },
         7, "is damaged; the saves after the damage are lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store::TempDataDir run;
        // Copied while the crashed connection is still open, so each case starts from the same
        // three files that run would leave behind.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::copy_file(path + suffix, store::databasePath() + suffix);
        const std::string wal = store::databasePath() + "-wal";
        c.spoil(wal);
        // Read before the store is opened, because opening may move or rewrite the log. A deleted
        // log gives an empty string, and then no kept copy is expected below.
        const std::string spoiled = fs::exists(wal) ? slurp(wal) : "";
        h.clearLog();
        EXPECT_EQ(Store::open("Orrinvale")->getAs<int64_t>("money"), c.money);
        if (c.logged) {
            EXPECT_TRUE(h.logged(c.logged));
        } else {
            EXPECT_EQ(h.logCount("store: "), 0u) << h.log().back();
        }
        if (!spoiled.empty() && c.logged) {
            EXPECT_EQ(slurp(wal + ".damaged"), spoiled);  // kept for a look
        }
        // Drops the store and its connection while the temporary folder still exists; run removes
        // the folder at the end of this pass.
        store::setDataDir(run.path());
    }
    sqlite3_close(crashed);
}

TEST_F(StoreUnwellTest, KeysReadFromAFileAreLoggedEscapedAndCut) {
    fs::copy_file(fixture("log_injection_key.sqlite"), store::databasePath());
    // The second key is 5000 characters long and its value is unreadable too, so it must be
    // logged, but cut to 60 characters and three dots.
    sql(store::databasePath(), "INSERT INTO entries VALUES ('Orrinvale', '" + std::string(5000, 'k') + "', 999, 0, 'x')");
    h.clearLog();
    auto s = Store::open("Orrinvale");
    ASSERT_TRUE(s->wasRead());
    // The key in the fixture holds a real line break and terminal escapes. The log must spell them
    // out as \x0a and \x1b, so that a key cannot start a log line of its own.
    EXPECT_TRUE(h.logged("store: key 'x\\x0aERROR: forged line\\x1b[2J\\x1b[31m' of store 'Orrinvale' holds an unreadable value"));
    EXPECT_TRUE(h.logged("store: key '" + std::string(60, 'k') + "...' of store"));
    for (const auto& line : h.log()) {
        EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos) << line;
        // Far below the 5000 characters of the long key, so a line that carried it whole would
        // fail.
        EXPECT_LT(line.size(), 200u);
    }
}

}  // namespace

namespace {

// A save (money 7) closed cleanly, then a run that ended without closing the
// file: its last save (money 8, one row, so one frame) is committed in the
// write-ahead log only. Returns the connection that stands for that run.
sqlite3* saveLeftInTheLog(StoreUnwellTest& t) {
    auto s = Store::open("Orrinvale");
    s->set("gameSaved", true);
    s->set("money", int64_t{7});
    // EXPECT and not ASSERT, as ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(s->flush());
    s.reset();
    t.restart();
    sqlite3* crashed = nullptr;
    EXPECT_EQ(sqlite3_open(store::databasePath().c_str(), &crashed), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(crashed, "PRAGMA wal_autocheckpoint=0; UPDATE entries SET value = 8 WHERE key = 'money'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The caller owns the connection and closes it once the files have been copied or are no
    // longer needed: the close moves money 8 into the main file and removes the log.
    return crashed;
}

}  // namespace

TEST_F(StoreUnwellTest, ADamagedByteInTheLogsOnlyFrameIsLoggedNotReadSilently) {
    sqlite3* crashed = saveLeftInTheLog(*this);
    const std::string path = store::databasePath();
    const std::string wal = slurp(path + "-wal");
    // The page size is a big-endian number at byte 8 of the log's header: 00 00 10 00 gives 4096.
    // The casts keep a byte above 127 from being extended as a negative number.
    const size_t pageSize = (static_cast<unsigned char>(wal[8]) << 24) | (static_cast<unsigned char>(wal[9]) << 16) |
                            (static_cast<unsigned char>(wal[10]) << 8) | static_cast<unsigned char>(wal[11]);
    // With 4096-byte pages that is 4152 bytes. A second frame would make the offsets below miss
    // the end of the log, and the damaged frame would no longer be the only one.
    ASSERT_EQ(wal.size(), 32 + 24 + pageSize) << "one frame";
    struct Case {
        const char* what;
        size_t at;  // the byte flipped (0: none)
        int64_t money;
        bool logged;
    };
    // With 4096-byte pages the flipped bytes are at 2104 in the middle of the page, 4151 at the
    // very end of the log, and 35, the low byte of the page number in the frame's header. The
    // checksum covers that number as well as the page, so all three lose the frame and give 7.
    const Case cases[] = {
        {"the log as it was left", 0, 8, false},
        {"a byte of the frame's page", 32 + 24 + pageSize / 2, 7, true},
        {"a byte of the frame's last bytes", 32 + 24 + pageSize - 1, 7, true},
        {"the frame's page number", 32 + 3, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store::TempDataDir run;
        // The index file is not copied, so SQLite has to rebuild it by reading the log itself.
        fs::copy_file(path, store::databasePath());
        std::string spoiled = wal;
        if (c.at) spoiled[c.at] = static_cast<char>(spoiled[c.at] ^ 0x10);
        // The stream is a temporary that closes at the end of the statement, so all bytes are in
        // the file before the store opens it.
        std::ofstream(store::databasePath() + "-wal", std::ios::binary) << spoiled;
        h.clearLog();
        EXPECT_EQ(Store::open("Orrinvale")->getAs<int64_t>("money"), c.money);
        // Compared with c.logged so that it works both ways: the message must appear for damage
        // and must not for the log as it was left.
        EXPECT_EQ(h.logged("store: the write-ahead log " + store::databasePath() +
                           "-wal is damaged; the saves after the damage are lost, the save before it is read"),
                  c.logged);
        if (c.logged) {
            EXPECT_EQ(slurp(store::databasePath() + "-wal.damaged"), spoiled);
        } else {
            EXPECT_EQ(h.logCount("store: "), 0u) << h.log().back();
        }
        store::setDataDir(run.path());
    }
    // Not closed earlier, because each case copies the main file again: after the close it would
    // hold money 8, and the damaged cases expect 7.
    sqlite3_close(crashed);
}

TEST_F(StoreUnwellTest, AReadOnlyFolderWithoutTheIndexFileReadsTheNewestSaveFromAPrivateCopy) {
    sqlite3* crashed = saveLeftInTheLog(*this);
    const std::string path = store::databasePath();
    // The folder copied without its index file (a reboot, a copy of the
    // folder), then made read-only.
    store::TempDataDir folder;
    const std::string copy = store::databasePath();
    for (const char* suffix : {"", "-wal"}) fs::copy_file(path + suffix, copy + suffix);
    // Closed only after both files are copied, since the close folds the log into the original
    // main file.
    sqlite3_close(crashed);
    const auto files = filesIn(folder.path());
    const std::string bytes = slurp(copy), log = slurp(copy + "-wal");
    chmod(copy.c_str(), 0444);
    chmod((copy + "-wal").c_str(), 0444);
    chmod(folder.path().c_str(), 0555);
    const std::string answer = testsupport::unprivileged([&]() -> std::string {
        store::setDataDir(folder.path());
        auto s = Store::open("Orrinvale");
        if (!s->wasRead()) return "not read: " + h.log().back();
        // 7 is in the main file and 8 only in the log, so the value tells which of the two was
        // read.
        if (s->getAs<int64_t>("money") != 8) return "the older save was read: " + std::to_string(s->getAs<int64_t>("money").value_or(-1));
        if (!h.logged("it is read with its write-ahead log from a private copy in ")) return "the private copy is not logged";
        if (!h.logged("so its newest save is read, and nothing is saved")) return "that nothing is saved is not logged";
        s->set("money", int64_t{9});
        if (s->flush()) return "a write reported success";
        // The private copy goes with the connection.
        std::string line;
        for (const auto& l : h.log())
            if (l.find("from a private copy in ") != std::string::npos) line = l;
        // Cuts the folder's path out of the log line: the 4 skips " in " and stops at the slash,
        // and the path ends before ", so". From "copy in /tmp/ab, so its" this gives "/tmp/ab".
        const std::string tmp = line.substr(line.find(" in /") + 4, line.find(", so") - line.find(" in /") - 4);
        // Without this check a wrongly cut path would pass the later test that the copy is gone.
        if (!fs::exists(tmp)) return "no private copy at " + tmp;
        // The store is let go before closeAll(), so that nothing here still holds the connection
        // the private copy belongs to.
        s.reset();
        store::closeAll();
        if (fs::exists(tmp)) return "the private copy stays: " + tmp;
        return "ok";
    });
    // Writable again before a possible skip, since files cannot be removed from a folder that is
    // read-only.
    chmod(folder.path().c_str(), 0700);
    if (answer.rfind("skip", 0) == 0) GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "ok");
    // Reading must leave the folder exactly as it was, without even an index file added beside the
    // save.
    EXPECT_EQ(filesIn(folder.path()), files);
    EXPECT_EQ(slurp(copy), bytes);
    EXPECT_EQ(slurp(copy + "-wal"), log);
}
