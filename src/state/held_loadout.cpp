/*
 * Keeps a map from field name to the player's value, filled by lend(), put back by restore() and
 * read by own() during saves. An entry in the map is what marks a field as lent, so the map must
 * be emptied before a new loan can record fresh values.
 */
#include "state/held_loadout.hpp"

#include <map>

#include "runtime/core.hpp"

namespace loadout {

namespace {

struct Held {
    const state::Field* field;
    state::FieldValue own;
};

std::map<std::string, Held>& record() {
    static std::map<std::string, Held> r;
    return r;
}

// The player's value as it may be held: an int outside the range (or the
// field's own check) is held as the field's new-game value.
state::FieldValue ownValue(const state::Field& f, const Lend& l) {
    state::FieldValue v = f.get();
    if (const int* i = std::get_if<int>(&v)) {
        const bool ranged = l.ownLo <= l.ownHi;
        const double lo = ranged ? l.ownLo : f.check.lo, hi = ranged ? l.ownHi : f.check.hi;
        const bool checked = ranged || f.check.kind == state::Check::Range;
        // With ownLo 1 and ownHi 2, a current 4 is held as the new-game value.
        if (checked && (*i < lo || *i > hi)) return f.newGame;
    }
    return v;
}

}  // namespace

void lend(const std::vector<Lend>& fields) {
    for (const Lend& l : fields) {
        const state::Field* f = state::findField(l.field);
        if (!f || f->get().index() != l.value.index()) throw rt::Error("loadout: no field '" + l.field + "' of that type to lend");
        // Recorded before the set below overwrites the field; try_emplace keeps an existing entry,
        // so lending again never records a lent value as the player's.
        record().try_emplace(l.field, Held{f, ownValue(*f, l)});
        f->set(l.value);
    }
}

void restore() {
    for (auto& [name, h] : record()) h.field->set(h.own);
    record().clear();
}

bool held() { return !record().empty(); }

std::optional<state::FieldValue> own(const std::string& field) {
    auto it = record().find(field);
    if (it == record().end()) return std::nullopt;
    return it->second.own;
}

void forget() { record().clear(); }

}  // namespace loadout
