// Named stores of typed values kept on SQLite in the user's data folder
// ($XDG_DATA_HOME/orrinvale/, or ~/.local/share/orrinvale/; setDataDir
// overrides it). All stores of a folder live in one database file there. A
// store is read whole when opened and written whole by flush(), in one
// transaction: a crash leaves the old or the new state. A database file
// that is corrupt or unreadable is logged and moved aside (".corrupt"
// suffix, never deleted), and a fresh one is started.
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

// Sets the data folder (created when missing; a failure is logged) and drops
// the open stores. "" goes back to the default folder.
void setDataDir(const std::string& dir);
std::string dataDir();
// The database file of the data folder.
std::string databasePath();

class Database;  // one SQLite connection per data folder (store.cpp)

class Store {
public:
    // The store of that name (the same object for the same name and data
    // folder during a run), read from disk; empty when never written. A
    // store that cannot be read is logged and opens empty.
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

    // Changes in memory, written by the next flush().
    void set(const std::string& key, Value v);
    void remove(const std::string& key);

    // Writes the whole store in one transaction (its old rows go, all its
    // keys are inserted). Returns false, logs the reason with SQLite's
    // message and keeps the memory state when the write fails.
    bool flush();
    // Removes every key, in memory and on disk. Returns false (logged) when
    // the disk could not be changed; the memory is emptied anyway.
    bool clear();

    ~Store();

private:
    Store(std::string name, std::shared_ptr<Database> db);
    std::string name_;
    std::shared_ptr<Database> db_;
    std::vector<std::pair<std::string, Value>> entries_;  // key order kept
};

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
