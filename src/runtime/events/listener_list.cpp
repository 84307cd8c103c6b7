/*
 * Keeps listeners in registration order and separates taking one out from freeing it. The remove
 * calls only set a flag on the shared entry, so a snapshot held by a running dispatch sees the
 * change through the same pointer. Marked entries, and those whose owner or host has died, stay
 * until prune erases them, which is why the queries test live() themselves.
 */
#include "runtime/events/listener_list.hpp"

#include <algorithm>

namespace rt {

uint64_t ListenerList::add(Entry l) {
    // A repeated keyed add keeps the first handler and drops the new one; an anonymous listener
    // added twice runs twice per dispatch.
    if (!l->key.empty()) {
        for (const auto& e : entries_)
            if (e->live() && e->type == l->type && e->owner == l->owner && e->host == l->host && e->key == l->key)
                return e->id;
    }
    entries_.push_back(std::move(l));
    return entries_.back()->id;
}

void ListenerList::remove(Ev type, const Node* owner, const std::string& key, const Node* host) {
    for (auto& e : entries_)
        if (e->type == type && e->owner == owner && e->key == key && (!host || e->host == host)) e->removed = true;
}

void ListenerList::removeId(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) e->removed = true;
}

void ListenerList::removeOwner(const Node* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->removed = true;
}

void ListenerList::prune() {
    std::erase_if(entries_, [](const Entry& e) { return !e->live(); });
}

bool ListenerList::has(Ev type) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e->type == type && e->live(); });
}

bool ListenerList::has(Ev type, const std::string& key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e->type == type && e->key == key && e->live(); });
}

size_t ListenerList::liveCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e->live(); }));
}

std::vector<ListenerList::Entry> ListenerList::snapshot(Ev type) const {
    std::vector<Entry> out;
    for (const auto& e : entries_)
        if (e->type == type && e->live()) out.push_back(e);
    return out;
}

}  // namespace rt
