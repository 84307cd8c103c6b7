// Named stores of typed values kept on SQLite in the user's data folder
// ($XDG_DATA_HOME/orrinvale/, or ~/.local/share/orrinvale/; setDataDir
// overrides it). All stores of a folder live in one database file there
// (docs/saves.md says how it behaves when the disk or the file is unwell).
//
// - A store is read whole when opened. A store that could not be read (the
//   file locked, unreadable, no permission) opens empty and refuses every
//   write until a later read succeeds (reread), so what it holds on disk is
//   never written over by less.
// - A write replaces whole stores in one transaction (flush, or several
//   stores together with store::flush): a crash or a full disk leaves the
//   old or the new state. After each write the write-ahead log is
//   checkpointed, so the main file holds the save.
// - Only a file that is truly damaged (not a database, or failing the full
//   integrity check) is moved aside (".corrupt" suffix, never deleted); the
//   rows that can still be read are carried into the fresh file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rt::store {

// flag, int, real, text, list of ints
using Value = std::variant<bool, int64_t, double, std::string, std::vector<int64_t>>;
using Entries = std::vector<std::pair<std::string, Value>>;

// Sets the data folder (created when missing; a failure is logged) and drops
// the open stores. "" goes back to the default folder.
void setDataDir(const std::string& dir);
std::string dataDir();
// The database file of the data folder.
std::string databasePath();

// One run owns a data folder at a time: an exclusive lock on the file
// "stores.lock" in it, taken before the stores are read and held until the
// process ends (the kernel frees the lock of a run that is killed).
enum class Claim { Owned, TakenByAnother, NotLockable };
// Takes the lock of the current data folder (letting go of one taken
// before). `why` names the folder and the reason when the claim fails.
Claim claimDataDir(std::string& why);
// This run plays without saving (`reason` says why; "" saves again): every
// write is held back and logged, reads go on as ever.
void setSavesOff(const std::string& reason);
bool savesOff();

class Database;  // one SQLite connection per data folder (store.cpp)

class Store {
public:
    // The store of that name (the same object for the same name and data
    // folder during a run), read from disk; empty when never written. A
    // store that cannot be read is logged and opens empty and unread.
    static std::shared_ptr<Store> open(const std::string& name);

    const std::string& name() const { return name_; }
    // Absent keys read as absent.
    std::optional<Value> get(const std::string& key) const;
    template <class T>
    std::optional<T> getAs(const std::string& key) const {
        auto v = get(key);
        if (!v) return std::nullopt;
        if (auto* p = std::get_if<T>(&*v)) return *p;
        return std::nullopt;
    }
    bool has(const std::string& key) const { return get(key).has_value(); }
    std::vector<std::string> keys() const;  // in the order they were first set
    const Entries& entries() const { return entries_; }

    // Its rows were read from the disk (a folder without a database file
    // holds empty stores, which counts as read). Writes need it.
    bool wasRead() const { return read_; }
    // When the store has not been read yet, reads it again; its memory then
    // holds what the disk holds. True when it has been read.
    bool reread();

    // Changes in memory, written by the next flush().
    void set(const std::string& key, Value v);
    void remove(const std::string& key);

    // Writes the whole store in one transaction (its old rows go, all its
    // keys are inserted). Returns false, logs the reason with SQLite's
    // message and keeps the memory state when the write fails or is held
    // back because the store was never read.
    bool flush();
    // Removes every key, in memory and on disk. Returns false (logged) when
    // the disk could not be changed; the memory is emptied anyway.
    bool clear();

    ~Store();

private:
    friend bool flush(const std::vector<Store*>& stores);
    Store(std::string name, std::shared_ptr<Database> db);
    std::string name_;
    std::shared_ptr<Database> db_;
    Entries entries_;  // key order kept
    bool read_ = false;
};

// Writes several stores of the current data folder in one transaction: all
// of them or none. False (logged) when the write failed, or when one of them
// was never read (then nothing is written).
bool flush(const std::vector<Store*>& stores);

// Closes every database file of the process, checkpointing the write-ahead
// log into the main file (a failure is logged). Stores opened later open the
// file again. A normal exit calls it.
void closeAll();  // the writer drained first

// Background writes (the window): flush and clear hand a copy of the stores
// to a writer thread and return at once (true: handed over). The writer
// starts each hand-over at once and writes it in one transaction; a store's
// later rows supersede ones not yet written; the checkpoint after a save
// waits until no save has come for half a second. A failed write is logged (its lines reach the log on
// the game thread: deliverNotes, or the next read) and written again with
// the next save, or at closeAll. Reads, setDataDir and closeAll wait for the
// writer first. Off (the default: headless runs, tests), a write is on disk
// when flush returns.
void setBackgroundWrites(bool on);
bool backgroundWrites();
// Waits until everything handed to the writer is written.
void drain();
// The writer's log lines into the log (on the game thread).
void deliverNotes();
// Saves handed to be written and saves on disk since the process began, and
// the time from each save's hand-over to its commit (the moment it is
// durable: synced in the write-ahead log), whichever thread wrote it.
struct Durability {
    uint64_t handed = 0, durable = 0;
    double totalMs = 0, maxMs = 0;
};
Durability durability();
// The data folder's file made ready for its first write (created, its table,
// the write-ahead log): by the writer when background writes are on.
void prepare();

// A fresh temporary folder that is the data folder while it lives; removed
// with everything in it afterwards, and the previous data folder restored
// (tests, benchmarks).
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_, previous_;
};

}  // namespace rt::store
