// Named stores of typed values kept on SQLite in the user's data folder
// ($XDG_DATA_HOME/orrinvale/, or ~/.local/share/orrinvale/; setDataDir
// overrides it). A store is read whole when opened and written whole by
// flush(), in one transaction: a crash leaves the old or the new state.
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

void setDataDir(const std::string& dir);  // also drops the open stores
std::string dataDir();

class Store {
public:
    // The store of that name (the same object for the same name and data
    // folder during a run), read from disk; empty when never written.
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
    std::vector<std::string> keys() const;

    // Changes in memory, written by the next flush().
    void set(const std::string& key, Value v);
    void remove(const std::string& key);

    // Writes the whole store in one transaction. Returns false, logs the
    // reason and keeps the memory state when the write fails.
    bool flush();
    // Removes every key, in memory and on disk. Returns false on failure.
    bool clear();

    explicit Store(std::string name);  // use open()

private:
    std::string name_;
    std::vector<std::pair<std::string, Value>> entries_;  // key order kept
};

}  // namespace rt::store
