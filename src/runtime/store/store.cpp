#include "runtime/store/store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "runtime/files.hpp"
#include "runtime/runtime.hpp"

namespace fs = std::filesystem;

namespace rt::store {

namespace {

// The writer thread's lines wait for the game thread (the log is its own).
thread_local std::vector<std::string>* tNotes = nullptr;

void say(const std::string& line) {
    if (tNotes)
        tNotes->push_back("store: " + line);
    else
        rt::log("store: " + line);
}

std::string& dirOverride() {
    static std::string dir;
    return dir;
}

// The stores opened from the current data folder.
std::map<std::string, std::shared_ptr<Store>>& openStores() {
    static std::map<std::string, std::shared_ptr<Store>> stores;
    return stores;
}

// The stored form of a value: its kind (the variant's index) and a column.
enum Kind : int { kFlag = 0, kInt = 1, kReal = 2, kText = 3, kList = 4 };

std::string joinList(const std::vector<int64_t>& list) {
    std::string s;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(list[i]);
    }
    return s;
}

std::optional<std::vector<int64_t>> splitList(const std::string& s) {
    std::vector<int64_t> out;
    if (s.empty()) return out;
    const char* p = s.c_str();
    for (;;) {
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(p, &end, 10);
        if (end == p || errno == ERANGE) return std::nullopt;
        out.push_back(v);
        if (*end == '\0') return out;
        if (*end != ',') return std::nullopt;
        p = end + 1;
    }
}

std::string columnText(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

std::optional<Value> decode(int kind, sqlite3_stmt* st, int col) {
    const int type = sqlite3_column_type(st, col);
    switch (kind) {
        case kFlag:
            if (type == SQLITE_INTEGER) return Value(sqlite3_column_int64(st, col) != 0);
            break;
        case kInt:
            if (type == SQLITE_INTEGER) return Value(static_cast<int64_t>(sqlite3_column_int64(st, col)));
            break;
        case kReal:
            if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) return Value(sqlite3_column_double(st, col));
            // SQLite keeps a NaN as NULL.
            if (type == SQLITE_NULL) return Value(std::numeric_limits<double>::quiet_NaN());
            break;
        case kText:
            if (type == SQLITE_TEXT) return Value(columnText(st, col));
            break;
        case kList:
            if (type == SQLITE_TEXT)
                if (auto l = splitList(columnText(st, col))) return Value(std::move(*l));
            break;
        default: break;
    }
    return std::nullopt;
}

void bindText(sqlite3_stmt* st, int col, const std::string& s) {
    sqlite3_bind_text(st, col, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt* st, int col, const Value& v) {
    switch (v.index()) {
        case kFlag: sqlite3_bind_int(st, col, std::get<bool>(v) ? 1 : 0); break;
        case kInt: sqlite3_bind_int64(st, col, std::get<int64_t>(v)); break;
        case kReal: sqlite3_bind_double(st, col, std::get<double>(v)); break;
        case kText: bindText(st, col, std::get<std::string>(v)); break;
        default: bindText(st, col, joinList(std::get<std::vector<int64_t>>(v))); break;
    }
}

// A store's name added to a list for the log: 'a', 'b'.
void addQuoted(std::string& list, const std::string& name) {
    list += (list.empty() ? "'" : ", '") + forLog(name, 60) + "'";
}

// The database file of a data folder.
std::string databaseIn(const std::string& dir) { return (fs::path(dir) / "stores.sqlite").string(); }

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries ("
    " store TEXT NOT NULL, key TEXT NOT NULL, pos INTEGER NOT NULL,"
    " kind INTEGER NOT NULL, value, PRIMARY KEY (store, key))";

// Codes that say the file is not a usable database.
bool isCorrupt(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Codes after which a read-only connection may still read the file (a
// read-only folder or file).
bool mayReadOnly(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

// Resets a statement when the scope ends, so it never holds a lock.
struct ResetOnExit {
    sqlite3_stmt* st;
    ~ResetOnExit() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

// A file path as an SQLite URI ("file:" + the path, escaped) with a query.
std::string uriOf(const std::string& path, const char* query) {
    std::string u = "file:";
    static const char* const hex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= 0x20 || c >= 0x7F) {
            u += '%';
            u += hex[c >> 4];
            u += hex[c & 15];
        } else {
            u += static_cast<char>(c);
        }
    }
    return u + "?" + query;
}

// A name not yet taken: `base`, else base.1, base.2 ...
std::string freeName(const std::string& base) {
    std::error_code ec;
    std::string name = base;
    for (int n = 1; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "." + std::to_string(n);
    return name;
}

// --- The write-ahead log as SQLite will replay it (its header and frames,
// with their checksums), looked at before SQLite opens the file.

uint32_t word(const unsigned char* p, bool bigEndian) {
    return bigEndian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                     : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

void checksum(const unsigned char* p, size_t n, bool bigEndian, uint32_t& s1, uint32_t& s2) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        s1 += word(p + i, bigEndian) + s2;
        s2 += word(p + i + 4, bigEndian) + s1;
    }
}

enum class WalState { Absent, Empty, Sound, Damaged };

// The log's bytes read as they are needed, never whole: only a regular file
// is opened (checked before and on the open file, so a FIFO is not waited on).
class LogFile {
public:
    explicit LogFile(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        absent_ = fd_ < 0 && errno == ENOENT;
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
        else if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LogFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    bool ok() const { return fd_ >= 0; }
    bool absent() const { return absent_; }
    uint64_t size() const { return size_; }
    // `n` bytes at `at`; false when they cannot all be read.
    bool read(uint64_t at, size_t n, std::vector<unsigned char>& out) const {
        out.resize(n);
        size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd_, out.data() + got, n - got, static_cast<off_t>(at + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }

private:
    int fd_ = -1;
    bool absent_ = false;
    uint64_t size_ = 0;
};

// Sound: SQLite replays it whole, up to the frames of a write that a crash
// cut short (SQLite rightly ignores those). Damaged: the header fails its
// checksum, or a frame does while a complete write follows it: the saves
// from that frame on are lost; and in the log's first generation (its
// checkpoint sequence 0: nothing older lies under it, so a write cut short
// leaves the file short of the frame's end) any whole frame that fails it.
WalState inspectWal(const std::string& walPath) {
    const LogFile log(walPath);
    if (log.absent()) return WalState::Absent;
    // One that cannot be looked at is left to SQLite (an odd file was moved
    // aside before).
    if (!log.ok() || log.size() == 0) return WalState::Empty;
    std::vector<unsigned char> head, f;
    if (log.size() < 32 || !log.read(0, 32, head)) return WalState::Damaged;
    const unsigned char* b = head.data();
    const uint32_t magic = word(b, true);
    const bool big = magic & 1;
    const uint32_t pageSize = word(b + 8, true);
    if ((magic & ~1u) != 0x377f0682u || word(b + 4, true) != 3007000u || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)))
        return WalState::Damaged;
    uint32_t s1 = 0, s2 = 0;
    checksum(b, 24, big, s1, s2);
    if (s1 != word(b + 24, true) || s2 != word(b + 28, true)) return WalState::Damaged;
    const bool firstGeneration = word(b + 12, true) == 0;  // the checkpoint sequence
    const size_t frame = 24 + pageSize;
    bool broken = false;  // a frame before failed its checksum
    for (uint64_t at = 32; at + frame <= log.size(); at += frame) {
        if (!log.read(at, frame, f)) return WalState::Damaged;
        // Frames of an earlier generation of the log (other salts) are old
        // leftovers SQLite never reads.
        if (std::memcmp(f.data() + 8, b + 16, 8) != 0) break;
        checksum(f.data(), 8, big, s1, s2);
        checksum(f.data() + 24, pageSize, big, s1, s2);
        const bool valid = s1 == word(f.data() + 16, true) && s2 == word(f.data() + 20, true);
        if (valid && broken && word(f.data() + 4, true) != 0) return WalState::Damaged;
        if (!valid) {
            // Cut short, or damaged: which one, a complete write after it
            // tells. A frame's header and its page are two writes, so a kill
            // between them or within the page leaves a frame with the log's
            // salts that fails its checksum over the bytes of an older
            // generation; it is the last of its generation (an earlier
            // one's frames or nothing follow).
            if (firstGeneration) return WalState::Damaged;
            broken = true;
            s1 = word(f.data() + 16, true);
            s2 = word(f.data() + 20, true);
        }
    }
    return WalState::Sound;
}

}  // namespace

// ---------------------------------------------------------------------------
// Database: the one connection to a data folder's file, opened at first use.

struct StoreRows {
    std::string name;
    Entries rows;
};

class Database {
public:
    explicit Database(std::string dir) : dir_(std::move(dir)), path_(databaseIn(dir_)) {}
    ~Database() { close(); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The rows of a store in key order. False (logged) when they could not
    // be read; a folder without a database file holds empty stores.
    bool read(const std::string& store, Entries& out);
    // Replaces the rows of each store by its entries, all in one
    // transaction, then (unless told not to) checkpoints the log into the
    // main file.
    bool write(const std::vector<StoreRows>& stores, bool checkpointAfter = true);
    // The passive checkpoint a write left to later.
    void checkpointNow() { checkpoint("after the save", SQLITE_CHECKPOINT_PASSIVE); }
    // Checkpoints and closes the connection (a later use opens it again).
    void close();
    // The file made ready for the first write (created, its table, the
    // write-ahead log), so that write costs what any other does.
    void prepare();

private:
    enum class Opened { Yes, NoFile, Failed };
    Opened open(bool create);
    // Runs one operation on the file (opened first, created when `create`);
    // a file found damaged is recovered and the operation runs once more on
    // the fresh one. Failures are logged as "<what> failed: <reason>".
    template <class Op>
    bool run(const std::string& what, bool create, Op op);
    // SQLite's code, with the reason in `why`; `damaged` tells a file that
    // is not a sound database from one that could not be opened or checked.
    int connect(std::string& why, bool& damaged);
    int connectWith(const std::string& target, int flags, std::string& why, bool& damaged);
    bool filesUsable();
    void lookAtLog();
    void checkpoint(const char* when, int mode);
    // Carries the rows that can still be read into a fresh file, which takes
    // the damaged one's place; the damaged one is moved aside.
    bool recover(const std::string& why);
    int readOnce(const std::string& store, Entries& out, std::string& why);
    int writeOnce(const std::vector<StoreRows>& stores, std::string& why);
    int exec(const char* sql, std::string& why);
    void finalizeAll();
    std::string privateCopy(std::string& why);
    std::string message() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

    std::string dir_, path_, openError_;
    std::string copyDir_;  // the private copy of a read-only folder's file, while open
    sqlite3* db_ = nullptr;
    bool readOnly_ = false, hasTable_ = false;
    sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *rollback_ = nullptr, *delete_ = nullptr,
                 *insert_ = nullptr, *select_ = nullptr;
};

int Database::exec(const char* sql, std::string& why) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) why = std::string(sql) + ": " + (err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    return rc;
}

// The save file, its log and its index are regular files within a bound
// before SQLite opens them (a FIFO would hold the start-up for ever, a huge
// log its memory). An odd save file is neither read nor touched; an odd log
// or index file is moved aside, as NAME.unusable, and the save is read as
// if it were missing.
bool Database::filesUsable() {
    bool missing = false;
    if (std::string why = unreadableFile(path_, kMaxStoreFileBytes, &missing); !why.empty() && !missing) {
        openError_ = why;
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string file = path_ + suffix;
        const std::string why = unreadableFile(file, kMaxStoreFileBytes, &missing);
        if (why.empty() || missing) continue;
        const std::string aside = freeName(file + ".unusable");
        std::error_code ec;
        fs::rename(file, aside, ec);
        if (ec) {
            openError_ = why + "; it could not be moved aside: " + ec.message();
            return false;
        }
        say(why + "; it is moved aside to " + aside + " and the save is read without it");
    }
    return true;
}

// What the write-ahead log left by an earlier run holds is logged before
// SQLite replays it: a log that is damaged is copied aside, as the saves
// past the damage are lost; a log missing beside its index file is logged
// (the main file holds every save up to its last checkpoint).
void Database::lookAtLog() {
    const std::string wal = path_ + "-wal";
    std::error_code ec;
    switch (inspectWal(wal)) {
        case WalState::Absent:
            if (fs::exists(path_ + "-shm", ec) && fs::file_size(path_ + "-shm", ec) > 0)
                say("the write-ahead log " + wal + " is missing; the save is read from " + path_ +
                    " as of its last checkpoint");
            break;
        case WalState::Empty:
        case WalState::Sound: break;
        case WalState::Damaged: {
            const std::string kept = freeName(wal + ".damaged");
            fs::copy_file(wal, kept, ec);
            say("the write-ahead log " + wal + " is damaged; the saves after the damage are lost, the save before it is read" +
                (ec ? " (it could not be copied aside: " + ec.message() + ")" : "; a copy is kept as " + kept));
            break;
        }
    }
}

int Database::connectWith(const std::string& target, int flags, std::string& why, bool& damaged) {
    int rc = sqlite3_open_v2(target.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        why = "cannot open " + path_ + ": " + message();
        damaged = isCorrupt(rc);
        return rc;
    }
    sqlite3_busy_timeout(db_, 500);
    // The full integrity check: quick_check passes a damaged index, which
    // hides rows from every lookup. The file is small.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const std::string verdict = columnText(check, 0);
            rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            if (rc != SQLITE_OK) why = "integrity check: " + verdict;
        } else {
            why = "integrity check: " + message();
        }
    } else {
        why = "integrity check: " + message();
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK) {
        damaged = isCorrupt(rc);
        return rc;
    }
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    if (!readOnly_) {
        // Write-ahead log with a sync at every commit: a crash keeps the
        // last committed transaction whole. The mode is set only where it
        // is not yet (a read needs no change), and where WAL is not possible
        // the rollback journal gives the same guarantee.
        sqlite3_stmt* mode = nullptr;
        std::string current;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
            sqlite3_step(mode) == SQLITE_ROW)
            current = columnText(mode, 0);
        sqlite3_finalize(mode);
        std::string ignored;
        if (current != "wal" && exec("PRAGMA journal_mode=WAL", ignored) != SQLITE_OK)
            say("the journal mode stays '" + current + "': " + ignored);
        if ((rc = exec("PRAGMA synchronous=FULL", why)) != SQLITE_OK) return rc;
    }
    sqlite3_stmt* table = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'entries'", -1, &table,
                            nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(table);
    hasTable_ = rc == SQLITE_ROW;
    sqlite3_finalize(table);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        why = "reading the schema: " + message();
        return rc;
    }
    // A read-only file without the table holds empty stores; the table is
    // made with the first write.
    if (!hasTable_ && readOnly_) return SQLITE_OK;
    if (!hasTable_) {
        if ((rc = exec(kCreateTable, why)) != SQLITE_OK) return rc;
        hasTable_ = true;
    }
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&delete_, "DELETE FROM entries WHERE store = ?1"},
        {&insert_, "INSERT INTO entries (store, key, pos, kind, value) VALUES (?1, ?2, ?3, ?4, ?5)"},
        {&select_, "SELECT key, kind, value FROM entries WHERE store = ?1 ORDER BY pos"},
    };
    for (const auto& [st, sql] : statements) {
        if ((rc = sqlite3_prepare_v2(db_, sql, -1, st, nullptr)) != SQLITE_OK) {
            why = std::string(sql) + ": " + message();
            return rc;
        }
    }
    return SQLITE_OK;
}

int Database::connect(std::string& why, bool& damaged) {
    damaged = false;
    int rc = connectWith(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why, damaged);
    if (rc == SQLITE_OK && readOnly_) say("cannot write " + path_ + " (a read-only file); it is read and nothing is saved");
    if (rc == SQLITE_OK || damaged || !mayReadOnly(rc)) return rc;
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) return rc;
    // A read-only folder or file: read it without changing it. A file in WAL
    // mode needs its index file, which a read-only folder cannot hold; then
    // a log that holds saves is read with the file from a private copy of
    // both (the file alone may be older than the log's last save), and a
    // file without one is read as it is.
    std::error_code ec2;
    const bool logHoldsSaves = fs::is_regular_file(path_ + "-wal", ec2) && fs::file_size(path_ + "-wal", ec2) > 0 && !ec2;
    for (const char* query : {"mode=ro", logHoldsSaves ? "" : "immutable=1"}) {
        finalizeAll();
        std::string whyRo;
        bool damagedRo = false;
        const bool copied = !*query;
        const std::string target = copied ? privateCopy(whyRo) : uriOf(path_, query);
        const int rcRo = target.empty() ? SQLITE_CANTOPEN
                         : copied       ? connectWith(target, SQLITE_OPEN_READWRITE, whyRo, damagedRo)
                                        : connectWith(target, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, whyRo, damagedRo);
        if (rcRo == SQLITE_OK) {
            say("cannot write " + path_ + " (" + why + "); it is read" +
                (copied ? " with its write-ahead log from a private copy in " + copyDir_ +
                              ", so its newest save is read,"
                        : "") +
                " and nothing is saved");
            readOnly_ = true;
            return SQLITE_OK;
        }
        if (damagedRo) {
            why = whyRo;
            damaged = true;
            return rcRo;
        }
    }
    return rc;
}

void Database::finalizeAll() {
    for (sqlite3_stmt** st : {&begin_, &commit_, &rollback_, &delete_, &insert_, &select_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    hasTable_ = readOnly_ = false;
    if (!copyDir_.empty()) {
        std::error_code ec;
        fs::remove_all(copyDir_, ec);
        copyDir_.clear();
    }
}

// The file and its log copied into a temporary folder of this run's own
// (removed when the connection closes); "" with the reason when not.
std::string Database::privateCopy(std::string& why) {
    std::string dir = (fs::temp_directory_path() / "orrinvale-readonly-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        why = "cannot make a private copy of " + path_ + ": " + std::strerror(errno);
        return "";
    }
    copyDir_ = dir;
    const std::string copy = databaseIn(dir);
    std::error_code ec;
    for (const char* suffix : {"", "-wal"})
        if (!ec) fs::copy_file(path_ + suffix, copy + suffix, ec);
    if (ec) {
        why = "cannot make a private copy of " + path_ + ": " + ec.message();
        return "";
    }
    return copy;
}

// Copies the write-ahead log into the main file. After a save the passive
// form is enough (this connection is the file's only reader) and costs a
// fraction of truncating the log; at close the log is emptied.
void Database::checkpoint(const char* when, int mode) {
    if (!db_ || readOnly_) return;
    int logged = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &logged, &copied);
    if (rc != SQLITE_OK)
        say(std::string("checkpoint ") + when + " failed: " + message() + "; the save stays in the write-ahead log");
    else if (copied < logged)
        say(std::string("checkpoint ") + when + " copied " + std::to_string(copied) + " of " + std::to_string(logged) +
            " pages; the rest stays in the write-ahead log");
}

void Database::close() {
    checkpoint("at close", SQLITE_CHECKPOINT_TRUNCATE);
    finalizeAll();
}

void Database::prepare() {
    if (!db_) run("preparing the save file", true, [](std::string&) { return SQLITE_OK; });
}

bool Database::recover(const std::string& why) {
    finalizeAll();
    // The rows the table still gives, scanned in its own order (not through
    // its index, which may be what is damaged); a later row of the same key
    // is a later write.
    struct Row {
        std::string store, key;
        sqlite3_int64 pos;
        int kind;
        sqlite3_value* value;
    };
    std::vector<Row> rows;
    sqlite3* old = nullptr;
    if (sqlite3_open_v2(uriOf(path_, "mode=ro").c_str(), &old, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* scan = nullptr;
        if (sqlite3_prepare_v2(old, "SELECT store, key, pos, kind, value FROM entries NOT INDEXED", -1, &scan,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(scan) == SQLITE_ROW)
                rows.push_back({columnText(scan, 0), columnText(scan, 1), sqlite3_column_int64(scan, 2),
                                sqlite3_column_int(scan, 3), sqlite3_value_dup(sqlite3_column_value(scan, 4))});
        sqlite3_finalize(scan);
    }
    sqlite3_close_v2(old);
    struct FreeRows {
        std::vector<Row>& rows;
        ~FreeRows() {
            for (auto& r : rows) sqlite3_value_free(r.value);
        }
    } freeRows{rows};

    // The fresh file is made beside it and takes its place only when whole.
    const std::string fresh = path_ + ".fresh";
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(fresh + suffix, ec);
    sqlite3* out = nullptr;
    std::string failure;
    int rc = sqlite3_open_v2(fresh.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto step = [&](const char* sql) {
        char* err = nullptr;
        if (rc == SQLITE_OK && (rc = sqlite3_exec(out, sql, nullptr, nullptr, &err)) != SQLITE_OK)
            failure = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
    };
    step("PRAGMA synchronous=FULL");
    step("BEGIN");
    step(kCreateTable);
    sqlite3_stmt* insert = nullptr;
    if (rc == SQLITE_OK &&
        (rc = sqlite3_prepare_v2(out, "INSERT OR REPLACE INTO entries (store, key, pos, kind, value) VALUES (?1, ?2, ?3, ?4, ?5)",
                                 -1, &insert, nullptr)) != SQLITE_OK)
        failure = sqlite3_errmsg(out);
    for (size_t i = 0; rc == SQLITE_OK && i < rows.size(); ++i) {
        const Row& r = rows[i];
        bindText(insert, 1, r.store);
        bindText(insert, 2, r.key);
        sqlite3_bind_int64(insert, 3, r.pos);
        sqlite3_bind_int(insert, 4, r.kind);
        sqlite3_bind_value(insert, 5, r.value);
        if ((rc = sqlite3_step(insert)) == SQLITE_DONE) rc = SQLITE_OK;
        else failure = sqlite3_errmsg(out);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    step("COMMIT");
    sqlite3_close_v2(out);
    if (rc != SQLITE_OK) {
        for (const char* suffix : {"", "-journal"}) fs::remove(fresh + suffix, ec);
        say("the database " + path_ + " is damaged (" + why + ") and no fresh file could be made (" + failure +
            "); it is left as it is");
        return false;
    }

    // Moved aside whole, with its log files; nothing is deleted.
    const std::string aside = freeName(path_ + ".corrupt");
    fs::rename(path_, aside, ec);
    if (ec) {
        fs::remove(fresh, ec);
        say("the database " + path_ + " is damaged (" + why + ") and could not be moved aside: " + ec.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code e2;
        if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, aside + suffix, e2);
    }
    fs::rename(fresh, path_, ec);
    if (ec) {
        say("the database " + path_ + " is damaged (" + why + "); it was moved aside to " + aside +
            " but the fresh file could not take its place: " + ec.message());
        return false;
    }
    std::set<std::pair<std::string, std::string>> keys;
    for (const Row& r : rows) keys.emplace(r.store, r.key);
    say("the database " + path_ + " is damaged (" + why + "); moved aside to " + aside + ", " +
        std::to_string(keys.size()) + " rows that could still be read carried into a fresh one");
    return true;
}

Database::Opened Database::open(bool create) {
    if (db_) return Opened::Yes;
    std::error_code ec;
    const bool exists = fs::exists(path_, ec);
    if (ec) {
        openError_ = "cannot look at " + path_ + ": " + ec.message();
        return Opened::Failed;
    }
    if (!exists && !create) return Opened::NoFile;
    fs::create_directories(dir_, ec);
    if (ec) {
        openError_ = "cannot create the folder " + dir_ + ": " + ec.message();
        return Opened::Failed;
    }
    if (!filesUsable()) return Opened::Failed;
    lookAtLog();
    for (int attempt = 0;; ++attempt) {
        std::string why;
        bool damaged = false;
        const int rc = connect(why, damaged);
        if (rc == SQLITE_OK) return Opened::Yes;
        finalizeAll();
        if (attempt == 0 && damaged && fs::is_regular_file(path_, ec) && recover(why)) continue;
        openError_ = why;
        return Opened::Failed;
    }
}

int Database::readOnce(const std::string& store, Entries& out, std::string& why) {
    out.clear();
    if (!hasTable_) return SQLITE_OK;
    ResetOnExit reset{select_};
    bindText(select_, 1, store);
    int rc;
    while ((rc = sqlite3_step(select_)) == SQLITE_ROW) {
        std::string key = columnText(select_, 0);
        if (auto v = decode(sqlite3_column_int(select_, 1), select_, 2))
            out.emplace_back(std::move(key), std::move(*v));
        else
            say("key '" + forLog(key, 60) + "' of store '" + forLog(store, 60) +
                "' holds an unreadable value; read as absent");
    }
    if (rc != SQLITE_DONE) {
        why = message();
        return rc;
    }
    return SQLITE_OK;
}

template <class Op>
bool Database::run(const std::string& what, bool create, Op op) {
    for (int attempt = 0;; ++attempt) {
        const Opened o = open(create);
        if (o == Opened::NoFile) return true;
        if (o == Opened::Failed) {
            say(what + " failed: " + openError_);
            return false;
        }
        std::string why;
        const int rc = op(why);
        if (rc == SQLITE_OK) return true;
        std::error_code ec;
        if (attempt == 0 && isCorrupt(rc) && recover(why)) continue;
        say(what + " failed: " + why);
        return false;
    }
}

bool Database::read(const std::string& store, Entries& out) {
    out.clear();
    const bool ok = run("reading store '" + forLog(store, 60) + "'", false,
                        [&](std::string& why) { return readOnce(store, out, why); });
    if (!ok) out.clear();
    return ok;
}

int Database::writeOnce(const std::vector<StoreRows>& stores, std::string& why) {
    if (readOnly_) {
        why = "the file is read-only";
        return SQLITE_READONLY;
    }
    auto step = [&](sqlite3_stmt* st) {
        ResetOnExit reset{st};
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) why = message();
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    int rc = step(begin_);
    if (rc != SQLITE_OK) return rc;
    for (const StoreRows& s : stores) {
        bindText(delete_, 1, s.name);
        if (rc == SQLITE_OK) rc = step(delete_);
        for (size_t i = 0; rc == SQLITE_OK && i < s.rows.size(); ++i) {
            bindText(insert_, 1, s.name);
            bindText(insert_, 2, s.rows[i].first);
            sqlite3_bind_int64(insert_, 3, static_cast<sqlite3_int64>(i));
            sqlite3_bind_int(insert_, 4, static_cast<int>(s.rows[i].second.index()));
            bindValue(insert_, 5, s.rows[i].second);
            rc = step(insert_);
        }
    }
    if (rc == SQLITE_OK) rc = step(commit_);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) {
        ResetOnExit reset{rollback_};
        sqlite3_step(rollback_);
    }
    return rc;
}

bool Database::write(const std::vector<StoreRows>& stores, bool checkpointAfter) {
    std::error_code ec;
    // Emptying stores that were never written needs no file.
    const bool empty = std::all_of(stores.begin(), stores.end(), [](const StoreRows& s) { return s.rows.empty(); });
    if (empty && !db_ && !fs::exists(path_, ec)) return true;
    std::string names;
    for (const StoreRows& s : stores) addQuoted(names, s.name);
    const bool ok = run(std::string(stores.size() > 1 ? "writing stores " : "writing store ") + names, true,
                        [&](std::string& why) { return writeOnce(stores, why); });
    if (ok && checkpointAfter) checkpointNow();
    return ok;
}

// ---------------------------------------------------------------------------
// The data folder

namespace {

std::map<std::string, std::weak_ptr<Database>>& databases() {
    static std::map<std::string, std::weak_ptr<Database>> open;
    return open;
}

std::shared_ptr<Database> databaseFor(const std::string& dir) {
    auto& slot = databases()[dir];
    auto db = slot.lock();
    if (!db) slot = db = std::make_shared<Database>(dir);
    return db;
}

using Clock = std::chrono::steady_clock;

// The time from each save point to its commit, on either thread.
struct DurabilityRecord {
    std::mutex m;
    Durability d;
    void handed() {
        std::lock_guard<std::mutex> lock(m);
        ++d.handed;
    }
    void durable(const std::vector<Clock::time_point>& since) {
        const auto now = Clock::now();
        std::lock_guard<std::mutex> lock(m);
        for (const auto& t : since) {
            const double ms = std::chrono::duration<double, std::milli>(now - t).count();
            ++d.durable;
            d.totalMs += ms;
            d.maxMs = std::max(d.maxMs, ms);
        }
    }
    static DurabilityRecord& get() {
        static DurabilityRecord r;
        return r;
    }
};

// Background writes: while it writes, the writer thread alone uses the
// connection; the game thread hands it copies of the stores and waits for it
// only before it uses a connection itself.
class Writer {
public:
    static Writer& get() {
        static Writer w;
        return w;
    }
    ~Writer() { stop(); }
    bool on() const { return thread_.joinable(); }
    void start() {
        if (!on()) thread_ = std::thread([this] { loop(); });
    }
    // Drains, writes a failed save once more, and ends the thread.
    void stop() {
        if (!on()) return;
        settle();
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
        stop_ = false;
        deliverNotes();
    }
    // The stores' rows to write: each store's latest rows supersede the
    // ones not yet written; the rows of a failed write go with them.
    void hand(const std::shared_ptr<Database>& db, std::vector<StoreRows> rows, bool prepare = false) {
        std::unique_lock<std::mutex> lock(m_);
        if (next_ && next_->db != db) {
            idle_.wait(lock, [&] { return !next_ && !busy_; });
        }
        if (!next_) {
            next_ = failed_ && failed_->db == db ? std::move(*failed_) : Job{db, {}, false, {}};
            failed_.reset();
        }
        next_->prepare = next_->prepare || prepare;
        if (!rows.empty()) {
            next_->handedAt.push_back(Clock::now());
            DurabilityRecord::get().handed();
        }
        merge(next_->rows, std::move(rows));
        lock.unlock();
        wake_.notify_one();
    }
    // Waits until nothing waits or is being written. The game thread uses
    // the connection next, so the writer leaves it alone: a checkpoint still
    // to come is left to the next save (or the close).
    void drain() {
        if (!on()) return;
        std::unique_lock<std::mutex> lock(m_);
        idle_.wait(lock, [&] { return !next_ && !busy_; });
        uncheckpointed_.reset();
    }
    // Drained, and a failed write tried once more on this thread.
    void settle() {
        drain();
        std::optional<Job> again;
        {
            std::lock_guard<std::mutex> lock(m_);
            again.swap(failed_);
        }
        if (again && !again->rows.empty() && again->db->write(again->rows))
            DurabilityRecord::get().durable(again->handedAt);
        deliverNotes();
    }
    void deliverNotes() {
        std::vector<std::string> lines;
        {
            std::lock_guard<std::mutex> lock(m_);
            lines.swap(notes_);
        }
        for (const std::string& l : lines) rt::log(l);
    }

private:
    struct Job {
        std::shared_ptr<Database> db;
        std::vector<StoreRows> rows;
        bool prepare = false;
        std::vector<Clock::time_point> handedAt;  // the save points it holds
    };
    static void merge(std::vector<StoreRows>& into, std::vector<StoreRows> rows) {
        for (StoreRows& r : rows) {
            auto same = std::find_if(into.begin(), into.end(), [&](const StoreRows& x) { return x.name == r.name; });
            if (same != into.end())
                *same = std::move(r);
            else
                into.push_back(std::move(r));
        }
    }
    void loop() {
        std::vector<std::string> notes;
        tNotes = &notes;
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            // The checkpoint after a save waits for a quiet moment, so that a
            // save that follows at once (several save points in a row) starts
            // at once; the log holds the save meanwhile, as durably.
            const bool woken = wake_.wait_for(lock, kQuiet, [&] { return stop_ || next_; });
            if (!woken && uncheckpointed_) {
                auto db = std::move(uncheckpointed_);
                busy_ = true;
                lock.unlock();
                db->checkpointNow();
                lock.lock();
                deliver(notes);
                continue;
            }
            if (!woken) continue;
            if (!next_) break;  // stopping, nothing left
            Job job = std::move(*next_);
            next_.reset();
            busy_ = true;
            lock.unlock();
            if (job.prepare) job.db->prepare();
            const bool ok = job.rows.empty() || job.db->write(job.rows, false);
            if (ok && !job.rows.empty()) DurabilityRecord::get().durable(job.handedAt);
            lock.lock();
            if (ok && !job.rows.empty()) uncheckpointed_ = job.db;
            if (ok) job = Job{};
            if (!ok) {
                // Written again with the next save (under its newer rows).
                if (next_ && next_->db == job.db) {
                    std::vector<StoreRows> newer = std::move(next_->rows);
                    next_->rows = std::move(job.rows);
                    merge(next_->rows, std::move(newer));
                    next_->handedAt.insert(next_->handedAt.begin(), job.handedAt.begin(), job.handedAt.end());
                } else {
                    failed_ = std::move(job);
                }
            }
            deliver(notes);
        }
        tNotes = nullptr;
    }
    // Ends a turn of the loop (the lock held): its log lines for the game
    // thread, and idle again.
    void deliver(std::vector<std::string>& notes) {
        notes_.insert(notes_.end(), notes.begin(), notes.end());
        notes.clear();
        busy_ = false;
        idle_.notify_all();
    }

    static constexpr std::chrono::milliseconds kQuiet{500};
    std::mutex m_;
    std::condition_variable wake_, idle_;
    std::optional<Job> next_, failed_;
    std::shared_ptr<Database> uncheckpointed_;  // written since its last checkpoint
    bool busy_ = false, stop_ = false;
    std::vector<std::string> notes_;
    std::thread thread_;
};

}  // namespace

void setBackgroundWrites(bool on) {
    if (on)
        Writer::get().start();
    else
        Writer::get().stop();
}

bool backgroundWrites() { return Writer::get().on(); }

void drain() {
    Writer::get().drain();
    Writer::get().deliverNotes();
}

void deliverNotes() { Writer::get().deliverNotes(); }

Durability durability() {
    auto& r = DurabilityRecord::get();
    std::lock_guard<std::mutex> lock(r.m);
    return r.d;
}

void prepare() {
    if (savesOff()) return;
    auto db = databaseFor(dataDir());
    if (Writer::get().on())
        Writer::get().hand(db, {}, true);
    else
        db->prepare();
}

namespace {

std::string& savesOffReason() {
    static std::string reason;
    return reason;
}

struct FolderLock {
    int fd = -1;
    ~FolderLock() { release(); }
    void release() {
        if (fd >= 0) ::close(fd);  // the lock goes with it
        fd = -1;
    }
};

}  // namespace

Claim claimDataDir(std::string& why) {
    static FolderLock held;
    held.release();
    const std::string dir = dataDir();
    const std::string path = (fs::path(dir) / "stores.lock").string();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Not inherited by the programs the game starts (the URL opener), which
    // would hold the folder after the game ended; a FIFO is not waited on.
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
    const int err = errno;
    if (fd < 0 && (err == EACCES || err == EROFS)) fd = ::open(path.c_str(), O_RDONLY | flags);
    if (fd < 0) {
        why = "cannot lock the data folder " + forLog(dir) + " (" + forLog(path) + ": " + std::strerror(err) + ")";
        return Claim::NotLockable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "cannot lock the data folder " + forLog(dir) + " (" + forLog(path) + " is not a regular file)";
        return Claim::NotLockable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            why = "the data folder " + forLog(dir) + " is in use by another run of the game";
            return Claim::TakenByAnother;
        }
        why = "cannot lock the data folder " + forLog(dir) + " (" + forLog(path) + ": " + std::strerror(err) + ")";
        return Claim::NotLockable;
    }
    held.fd = fd;
    return Claim::Owned;
}

void setSavesOff(const std::string& reason) { savesOffReason() = reason; }
bool savesOff() { return !savesOffReason().empty(); }

void setDataDir(const std::string& dir) {
    drain();
    dirOverride() = dir;
    openStores().clear();
    if (dir.empty()) return;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) say("cannot create the data folder " + dir + ": " + ec.message());
}

std::string dataDir() {
    if (!dirOverride().empty()) return dirOverride();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return (fs::path(xdg) / "orrinvale").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "orrinvale").string();
}

std::string databasePath() { return databaseIn(dataDir()); }

void closeAll() {
    Writer::get().settle();
    for (auto& [dir, weak] : databases())
        if (auto db = weak.lock()) db->close();
}

// ---------------------------------------------------------------------------
// Store

Store::Store(std::string name, std::shared_ptr<Database> db) : name_(std::move(name)), db_(std::move(db)) {}
Store::~Store() = default;

std::shared_ptr<Store> Store::open(const std::string& name) {
    auto& slot = openStores()[name];
    if (!slot) {
        drain();  // what the writer still holds is on disk before the read
        slot.reset(new Store(name, databaseFor(dataDir())));
        slot->read_ = slot->db_->read(name, slot->entries_);
    }
    return slot;
}

bool Store::reread() {
    if (!read_) {
        drain();
        read_ = db_->read(name_, entries_);
    }
    return read_;
}

std::optional<Value> Store::get(const std::string& key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return v;
    return std::nullopt;
}

std::vector<std::string> Store::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

void Store::set(const std::string& key, Value v) {
    for (auto& [k, old] : entries_)
        if (k == key) {
            old = std::move(v);
            return;
        }
    entries_.emplace_back(key, std::move(v));
}

void Store::remove(const std::string& key) {
    std::erase_if(entries_, [&](const auto& e) { return e.first == key; });
}

bool flush(const std::vector<Store*>& stores) {
    if (stores.empty()) return true;
    if (savesOff()) {
        std::string names;
        for (const Store* s : stores) addQuoted(names, s->name_);
        say("writing " + names + " is held back: this run plays without saving (" + savesOffReason() + ")");
        return false;
    }
    std::vector<StoreRows> rows;
    for (Store* s : stores) {
        if (!s->read_) {
            say("writing store '" + forLog(s->name_, 60) +
                "' is held back: it could not be read, and what it holds is not written over");
            return false;
        }
        if (s->db_ != stores.front()->db_) throw Error("store: stores of different data folders written together");
        rows.push_back({s->name_, s->entries_});
    }
    if (Writer::get().on()) {
        Writer::get().hand(stores.front()->db_, std::move(rows));
        return true;
    }
    const std::vector<Clock::time_point> since{Clock::now()};
    DurabilityRecord::get().handed();
    const bool ok = stores.front()->db_->write(rows);
    if (ok) DurabilityRecord::get().durable(since);
    return ok;
}

bool Store::flush() { return store::flush({this}); }

bool Store::clear() {
    entries_.clear();
    return flush();
}

// ---------------------------------------------------------------------------
// TempDataDir

TempDataDir::TempDataDir() : previous_(dirOverride()) {
    std::string tmpl = (fs::temp_directory_path() / "orrinvale-data-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw Error("cannot make a temporary data folder: " + std::string(std::strerror(errno)));
    path_ = tmpl;
    setDataDir(path_);
}

TempDataDir::~TempDataDir() {
    setDataDir(previous_);
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace rt::store
