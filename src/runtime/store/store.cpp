#include "runtime/store/store.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include "runtime/runtime.hpp"

namespace fs = std::filesystem;

namespace rt::store {

namespace {

using Entries = std::vector<std::pair<std::string, Value>>;

void say(const std::string& line) { rt::log("store: " + line); }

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

// The database file of a data folder.
std::string databaseIn(const std::string& dir) { return (fs::path(dir) / "stores.sqlite").string(); }

// Codes that say the file is not a usable database.
bool isCorrupt(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a statement when the scope ends, so it never holds a lock.
struct ResetOnExit {
    sqlite3_stmt* st;
    ~ResetOnExit() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Database: the one connection to a data folder's file, opened at first use.

class Database {
public:
    explicit Database(std::string dir) : dir_(std::move(dir)), path_(databaseIn(dir_)) {}
    ~Database() { close(); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The rows of a store in key order. False (logged) when they could not
    // be read; a folder without a database file holds empty stores.
    bool read(const std::string& store, Entries& out);
    // Replaces the rows of a store by `entries`, in one transaction.
    bool write(const std::string& store, const Entries& entries);

private:
    enum class Opened { Yes, NoFile, Failed };
    Opened open(bool create);
    // Runs one operation on the file (opened first, created when `create`);
    // a file found corrupt is moved aside and the operation runs once more
    // on a fresh one. Failures are logged as "<what> failed: <reason>".
    template <class Op>
    bool run(const std::string& what, bool create, Op op);
    int connect(std::string& why);
    void close();
    void quarantine(const std::string& why);
    int readOnce(const std::string& store, Entries& out, std::string& why);
    int writeOnce(const std::string& store, const Entries& entries, std::string& why);
    int exec(const char* sql, std::string& why);
    std::string message() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

    std::string dir_, path_, openError_;
    sqlite3* db_ = nullptr;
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

int Database::connect(std::string& why) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = "cannot open " + path_ + ": " + message();
        return rc;
    }
    sqlite3_busy_timeout(db_, 500);
    // A whole-file check once per run: the file is small.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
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
    if (rc != SQLITE_OK) return rc;
    // Write-ahead log with a sync at every commit: a crash keeps the last
    // committed transaction whole. Where WAL is not possible the rollback
    // journal gives the same guarantee.
    if ((rc = exec("PRAGMA journal_mode=WAL", why)) != SQLITE_OK) return rc;
    if ((rc = exec("PRAGMA synchronous=FULL", why)) != SQLITE_OK) return rc;
    if ((rc = exec("CREATE TABLE IF NOT EXISTS entries ("
                   " store TEXT NOT NULL, key TEXT NOT NULL, pos INTEGER NOT NULL,"
                   " kind INTEGER NOT NULL, value, PRIMARY KEY (store, key))",
                   why)) != SQLITE_OK)
        return rc;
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

void Database::close() {
    for (sqlite3_stmt** st : {&begin_, &commit_, &rollback_, &delete_, &insert_, &select_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Moves the unusable file (and its log files) aside under a name not yet
// taken; nothing is deleted.
void Database::quarantine(const std::string& why) {
    close();
    std::error_code ec;
    std::string aside = path_ + ".corrupt";
    for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = path_ + ".corrupt." + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        say("the database " + path_ + " is unusable (" + why + ") and could not be moved aside: " + ec.message());
        return;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code e2;
        if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, aside + suffix, e2);
    }
    say("the database " + path_ + " is unusable (" + why + "); moved aside to " + aside + ", starting a fresh one");
}

Database::Opened Database::open(bool create) {
    if (db_) return Opened::Yes;
    std::error_code ec;
    if (!fs::exists(path_, ec) && !create) return Opened::NoFile;
    fs::create_directories(dir_, ec);
    if (ec) {
        openError_ = "cannot create the folder " + dir_ + ": " + ec.message();
        return Opened::Failed;
    }
    for (int attempt = 0;; ++attempt) {
        std::string why;
        const int rc = connect(why);
        if (rc == SQLITE_OK) return Opened::Yes;
        close();
        const bool unusable = isCorrupt(rc) || (rc & 0xff) == SQLITE_CANTOPEN;
        if (attempt == 0 && unusable && fs::exists(path_, ec)) {
            quarantine(why);
            if (!create) return Opened::NoFile;
            continue;
        }
        openError_ = why;
        return Opened::Failed;
    }
}

int Database::readOnce(const std::string& store, Entries& out, std::string& why) {
    out.clear();
    ResetOnExit reset{select_};
    bindText(select_, 1, store);
    int rc;
    while ((rc = sqlite3_step(select_)) == SQLITE_ROW) {
        std::string key = columnText(select_, 0);
        if (auto v = decode(sqlite3_column_int(select_, 1), select_, 2))
            out.emplace_back(std::move(key), std::move(*v));
        else
            say("key '" + key + "' of store '" + store + "' holds an unreadable value; read as absent");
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
        if (attempt == 0 && isCorrupt(rc)) {
            quarantine(why);
            continue;
        }
        say(what + " failed: " + why);
        return false;
    }
}

bool Database::read(const std::string& store, Entries& out) {
    out.clear();
    const bool ok = run("reading store '" + store + "'", false,
                        [&](std::string& why) { return readOnce(store, out, why); });
    if (!ok) out.clear();
    return ok;
}

int Database::writeOnce(const std::string& store, const Entries& entries, std::string& why) {
    auto step = [&](sqlite3_stmt* st) {
        ResetOnExit reset{st};
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) why = message();
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    int rc = step(begin_);
    if (rc != SQLITE_OK) return rc;
    bindText(delete_, 1, store);
    rc = step(delete_);
    for (size_t i = 0; rc == SQLITE_OK && i < entries.size(); ++i) {
        bindText(insert_, 1, store);
        bindText(insert_, 2, entries[i].first);
        sqlite3_bind_int64(insert_, 3, static_cast<sqlite3_int64>(i));
        sqlite3_bind_int(insert_, 4, static_cast<int>(entries[i].second.index()));
        bindValue(insert_, 5, entries[i].second);
        rc = step(insert_);
    }
    if (rc == SQLITE_OK) rc = step(commit_);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) {
        ResetOnExit reset{rollback_};
        sqlite3_step(rollback_);
    }
    return rc;
}

bool Database::write(const std::string& store, const Entries& entries) {
    std::error_code ec;
    // Emptying a store that was never written needs no file.
    if (entries.empty() && !db_ && !fs::exists(path_, ec)) return true;
    return run("writing store '" + store + "'", true,
               [&](std::string& why) { return writeOnce(store, entries, why); });
}

// ---------------------------------------------------------------------------
// The data folder

namespace {

std::shared_ptr<Database> databaseFor(const std::string& dir) {
    static std::map<std::string, std::weak_ptr<Database>> open;
    auto& slot = open[dir];
    auto db = slot.lock();
    if (!db) slot = db = std::make_shared<Database>(dir);
    return db;
}

}  // namespace

void setDataDir(const std::string& dir) {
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

// ---------------------------------------------------------------------------
// Store

Store::Store(std::string name, std::shared_ptr<Database> db) : name_(std::move(name)), db_(std::move(db)) {}
Store::~Store() = default;

std::shared_ptr<Store> Store::open(const std::string& name) {
    auto& slot = openStores()[name];
    if (!slot) {
        slot.reset(new Store(name, databaseFor(dataDir())));
        slot->db_->read(name, slot->entries_);
    }
    return slot;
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

bool Store::flush() { return db_->write(name_, entries_); }

bool Store::clear() {
    entries_.clear();
    return db_->write(name_, entries_);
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
