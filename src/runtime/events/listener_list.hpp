// Listener entries and the ordered lists that hold them: one per node, and
// the runtime's list of per-frame listeners.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/events/event.hpp"

namespace rt {

// One registered listener. `owner` is the object the listener was registered
// for (by default the node it is registered on); when the owner is destroyed
// the listener is dropped.
struct Listener {
    uint64_t id = 0;
    Ev type = Ev::EnterFrame;
    std::string key;  // empty: anonymous (removable by id only)
    const Node* owner = nullptr;
    std::shared_ptr<const bool> ownerAlive;
    Node* host = nullptr;  // the node the listener is registered on
    std::shared_ptr<const bool> hostAlive;
    Handler fn;
    bool removed = false;
    bool live() const {
        return !removed && (!ownerAlive || *ownerAlive) && (!hostAlive || *hostAlive);
    }
};

// Listeners in registration order. Removal only marks an entry (a dispatch
// under way holds a snapshot and skips it); prune() drops what is no longer live.
class ListenerList {
public:
    using Entry = std::shared_ptr<Listener>;

    // Appends `l`, unless it has a key and a live listener of the same type,
    // owner, host and key is registered: that one stays, and its id is returned.
    uint64_t add(Entry l);
    // Marks the listeners of that type, owner and key (on `host`; null: any host).
    void remove(Ev type, const Node* owner, const std::string& key, const Node* host = nullptr);
    void removeId(uint64_t id);
    // Marks every listener `owner` registered.
    void removeOwner(const Node* owner);
    void prune();
    void clear() { entries_.clear(); }

    bool has(Ev type) const;
    bool has(Ev type, const std::string& key) const;
    size_t liveCount() const;
    // The live listeners of that type, in order: what one dispatch runs.
    std::vector<Entry> snapshot(Ev type) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace rt
