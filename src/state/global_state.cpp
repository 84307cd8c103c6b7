#include "state/global_state.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "runtime/runtime.hpp"
#include "runtime/store/store.hpp"
#include "state/global_state_table.hpp"
#include "state/held_loadout.hpp"
#include "state/settings.hpp"
#include "texts/localisation.hpp"

using rt::store::Store;

namespace state {

namespace {

// The "valid" column of the table.
const Check any{};
const Check language{Check::Language};
Check range(double lo, double hi) { return Check{Check::Range, lo, hi, 0}; }
Check bits(size_t n) { return Check{Check::Bits, 0, 0, n}; }
const Check count = range(0, std::numeric_limits<int>::max());

// Both stores mark a save with this key (in store 1 it is also the field).
const char* const kMarker = "gameSaved";

bool inRange(const Check& c, double v) { return c.kind != Check::Range || (v >= c.lo && v <= c.hi); }

// A stored value as the field's value, when it has the field's type and is
// valid. A list's entries other than 0 and 1 read as 0; its length is fixed
// after the load (fitLists), once an older save has been updated.
std::optional<FieldValue> accept(const Field& f, const rt::store::Value& v) {
    const Check& c = f.check;
    if (std::holds_alternative<bool*>(f.ref)) {
        if (auto* b = std::get_if<bool>(&v)) return FieldValue(*b);
    } else if (std::holds_alternative<int*>(f.ref)) {
        if (auto* i = std::get_if<int64_t>(&v))
            if (*i >= std::numeric_limits<int>::min() && *i <= std::numeric_limits<int>::max() &&
                inRange(c, static_cast<double>(*i)))
                return FieldValue(static_cast<int>(*i));
    } else if (std::holds_alternative<int64_t*>(f.ref)) {
        if (auto* i = std::get_if<int64_t>(&v))
            if (inRange(c, static_cast<double>(*i))) return FieldValue(*i);
    } else if (std::holds_alternative<double*>(f.ref)) {
        if (auto* d = std::get_if<double>(&v))
            if (std::isfinite(*d) && inRange(c, *d)) return FieldValue(*d);
    } else if (std::holds_alternative<std::string*>(f.ref)) {
        if (auto* s = std::get_if<std::string>(&v))
            if (c.kind != Check::Language || *s == "na" || game::isLanguageCode(*s)) return FieldValue(*s);
    } else if (auto* l = std::get_if<std::vector<int64_t>>(&v)) {
        std::vector<int> out;
        out.reserve(l->size());
        for (int64_t e : *l) out.push_back(e == 1 ? 1 : 0);
        return FieldValue(std::move(out));
    }
    return std::nullopt;
}

rt::store::Value toStored(const FieldValue& v) {
    return std::visit(
        [](const auto& x) -> rt::store::Value {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int>)
                return int64_t{x};
            else if constexpr (std::is_same_v<T, std::vector<int>>)
                return std::vector<int64_t>(x.begin(), x.end());
            else
                return x;
        },
        v);
}

bool holdsSave(const Store& s) { return s.getAs<bool>(kMarker).value_or(false); }

// A field from a store that holds a save, or its new-game value when the
// store holds none (`from` null) or its value is missing or invalid.
void readField(const Field& f, const Store* from) {
    if (from) {
        if (auto stored = from->get(f.name)) {
            if (auto v = accept(f, *stored)) return f.set(*v);
            rt::log(std::string("GLOBAL VAR - > invalid stored ") + f.name + " in " + from->name() +
                    "; the new-game value is used");
        }
    }
    f.setNewGame();
}

// A field's value as it is saved: a lent field with the player's own value.
rt::store::Value savedValue(const Field& f) {
    const std::optional<FieldValue> own = loadout::own(f.name);
    return toStored(own ? *own : f.get());
}

void writeFields(Store& s, bool (Field::*in)() const) {
    for (const Field& f : fields())
        if ((f.*in)()) s.set(f.name, savedValue(f));
}

// Copies of stores that hold keys but no save marker, kept aside under
// another name by the first save that writes over them.
std::vector<std::shared_ptr<Store>>& keptAside() {
    static std::vector<std::shared_ptr<Store>> stores;
    return stores;
}

void keepUnmarkedAside(const Store& s) {
    if (holdsSave(s) || s.keys().empty()) return;
    std::shared_ptr<Store> copy;
    for (int n = 1; !copy || !copy->keys().empty() || !copy->wasRead(); ++n) {
        if (n > 100) return;  // the names are taken or cannot be read: nothing is kept aside
        copy = Store::open(s.name() + ".unmarked" + (n > 1 ? "." + std::to_string(n) : ""));
    }
    for (const auto& [key, value] : s.entries()) copy->set(key, value);
    keptAside().push_back(copy);
    rt::log("GLOBAL VAR - > " + s.name() + " holds " + std::to_string(s.keys().size()) +
            " keys but no save marker; they are kept as " + copy->name() + " when a save writes over them");
}

// Writes the stores (and the copies kept aside) in one transaction.
void flushOrLog(std::vector<Store*> stores) {
    for (auto& k : keptAside()) stores.push_back(k.get());
    if (rt::store::flush(stores)) {
        keptAside().clear();
        return;
    }
    std::string names;
    for (const Store* s : stores) names += (names.empty() ? "" : ", ") + s->name();
    rt::log("GLOBAL VAR - > the save of " + names + " failed; the state stays in memory");
}

// Whether a save may write the stores: both have been read. A store whose
// read failed is read again first; once both can be read, a save they hold
// is loaded in place of this run's state, which began from a new game.
bool readyToSave() {
    auto s1 = Store::open(kStore1), s2 = Store::open(kStore2);
    if (s1->wasRead() && s2->wasRead()) return true;
    const bool read1 = s1->reread(), read2 = s2->reread();
    if (!read1 || !read2) {
        rt::log("GLOBAL VAR - > the save is held back: the stores still cannot be read");
        return false;
    }
    if (holdsSave(*s1) || holdsSave(*s2)) {
        rt::log("GLOBAL VAR - > the stores can be read now and hold a save; it is loaded in place of this run's state");
        globalVar::load();
    } else {
        rt::log("GLOBAL VAR - > the stores can be read now and hold no save; this run's state is saved");
        keepUnmarkedAside(*s1);
        keepUnmarkedAside(*s2);
    }
    return true;
}

// Every list with a length of its own gets exactly that many 0/1 entries.
void fitLists() {
    for (const Field& f : fields()) {
        if (f.check.kind != Check::Bits) continue;
        auto& l = *std::get<std::vector<int>*>(f.ref);
        l.resize(f.check.length, 0);
        for (int& e : l)
            if (e != 1) e = 0;
    }
}

// A list as the debug log shows it: "0,1,0".
std::string joined(const std::vector<int>& l) {
    std::string out;
    for (size_t i = 0; i < l.size(); ++i) out += (i ? "," : "") + std::to_string(l[i]);
    return out;
}

// An earned medal moves from a sniper list to a weapon's list.
void moveMedal(std::vector<int>& from, std::vector<int>& to, size_t i) {
    if (from[i] != 1) return;
    to[i] = 1;
    from[i] = 0;
}

}  // namespace

const std::vector<Field>& fields() {
    static const std::vector<Field> table = {
#define ORR_FIELD(type, name, start, store, newGame, valid) \
    Field{#name, &globalVar::name, FieldValue(std::in_place_type<type>, start), Form::store, NewGame::newGame, valid},
#include "state/global_state_fields.inc"
#undef ORR_FIELD
    };
    return table;
}

const Field* findField(const std::string& name) {
    static const std::unordered_map<std::string, const Field*> byName = [] {
        std::unordered_map<std::string, const Field*> m;
        for (const Field& f : fields()) m.emplace(f.name, &f);
        return m;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

FieldValue Field::get() const {
    return std::visit([](auto* p) { return FieldValue(*p); }, ref);
}

void Field::set(const FieldValue& v) const {
    std::visit([&v](auto* p) { *p = std::get<std::remove_pointer_t<decltype(p)>>(v); }, ref);
}

}  // namespace state

using namespace state;

namespace {

template <class T>
T& fieldNamed(const std::string& name, const char* type) {
    if (const Field* f = findField(name))
        if (auto* p = std::get_if<T*>(&f->ref)) return **p;
    throw rt::Error("globalVar has no " + std::string(type) + " field named '" + name + "'");
}

}  // namespace

bool& globalVar::flag(const std::string& name) { return fieldNamed<bool>(name, "flag"); }
int& globalVar::integer(const std::string& name) { return fieldNamed<int>(name, "int"); }
double& globalVar::real(const std::string& name) { return fieldNamed<double>(name, "real"); }
std::string& globalVar::text(const std::string& name) { return fieldNamed<std::string>(name, "text"); }
std::vector<int>& globalVar::list(const std::string& name) { return fieldNamed<std::vector<int>>(name, "list"); }

void globalVar::ensureLoaded() {
    if (!loaded_) load();
}

void globalVar::add(int& counter, int64_t by) {
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    counter = static_cast<int>(std::clamp(int64_t{counter} + std::clamp(by, 2 * lo, 2 * hi), lo, hi));
}

void globalVar::load() {
    loaded_ = true;
    keptAside().clear();
    auto s1 = Store::open(kStore1);
    auto s2 = Store::open(kStore2);
    const bool read = s1->wasRead() && s2->wasRead();
    const bool saved1 = read && holdsSave(*s1), saved2 = read && holdsSave(*s2);
    loadedWithoutStore2 = saved1 && !saved2;
    if (!read)
        rt::log("GLOBAL VAR - > the save could not be read; the game plays on from a new game and saves nothing "
                "until it can be read");
    else
        rt::log(saved1 ? "GLOBAL VAR - > Shared.data == Something" : "GLOBAL VAR - > !Shared.data");
    if (read) {
        keepUnmarkedAside(*s1);
        keepUnmarkedAside(*s2);
    }
    // Store 1 first, then store 2, which decides the keys both hold.
    for (const Field& f : fields())
        if (f.readFrom1()) readField(f, saved1 ? s1.get() : nullptr);
    for (const Field& f : fields())
        if (f.inStore2()) readField(f, saved2 ? s2.get() : nullptr);
    updateOldSave();
    settings::check();
    // The fixed sight only with the two rifles that force it.
    if (scopeSelect == 11 && gunSelect != 5 && gunSelect != 17) scopeSelect = 1;
}

namespace {

void fillStore2(Store& s2) {
    s2.set(kMarker, true);
    writeFields(s2, &Field::inStore2);
}

// Every key removed, in memory only (the next write empties it on disk).
void empty(Store& s) {
    for (const std::string& key : s.keys()) s.remove(key);
}

}  // namespace

void globalVar::saveShared() {
    ensureLoaded();
    if (!readyToSave()) return;
    auto s1 = Store::open(kStore1), s2 = Store::open(kStore2);
    gameSaved = true;  // the field is store 1's marker
    writeFields(*s1, &Field::writtenTo1);
    fillStore2(*s2);
    flushOrLog({s1.get(), s2.get()});
}

void globalVar::saveShared_2() {
    ensureLoaded();
    if (!readyToSave()) return;
    auto s2 = Store::open(kStore2);
    fillStore2(*s2);
    flushOrLog({s2.get()});
}

namespace {

// Whether a store holds the fields `in` selects as they are now.
bool holdsFields(const Store& s, bool (Field::*in)() const) {
    for (const Field& f : fields())
        if ((f.*in)() && s.get(f.name) != savedValue(f)) return false;
    return true;
}

}  // namespace

bool globalVar::saveIfChanged() {
    if (!loaded_ || !gameSaved) return false;
    auto s1 = Store::open(kStore1), s2 = Store::open(kStore2);
    if (holdsFields(*s1, &Field::writtenTo1) && holdsFields(*s2, &Field::inStore2)) return false;
    rt::log("GLOBAL VAR - > the state changed since the last save; it is saved at the exit");
    saveShared();
    return true;
}

void globalVar::newGame() {
    ensureLoaded();
    for (const Field& f : fields()) {
        if (f.onNewGame != NewGame::total) continue;
        add(integer(std::string("k_") + f.name), *std::get<int*>(f.ref));
    }
    saveShared();
    // The first save set gameSaved, which NEW GAME keeps true.
    for (const Field& f : fields())
        if (f.onNewGame != NewGame::keep) f.setNewGame();
    // Emptied and written again in one transaction: a crash leaves the save
    // before NEW GAME or the one after it.
    empty(*Store::open(kStore1));
    empty(*Store::open(kStore2));
    saveShared();
}

void globalVar::updateOldSave() {
    ensureLoaded();
    // Only a save of the earlier layout: 27 mission rows, 41 trophies. Lists
    // of any other length are only brought to their lengths.
    if (bonusHead.size() == 27 && bonusAcc.size() == 27 && trophyArray.size() == 41) {
        // The doorman brawl at row 20 and the highway at row 26, then the six
        // flashback rows at the end.
        bonusHead.insert(bonusHead.begin() + 20, 1);
        bonusAcc.insert(bonusAcc.begin() + 20, 1);
        bonusHead.insert(bonusHead.begin() + 26, 1);
        bonusAcc.insert(bonusAcc.begin() + 26, 0);
        for (auto* l : {&bonusHead, &bonusAcc}) l->insert(l->end(), 6, 0);
        rt::log("TROPHY ARRAY FIRST: " + joined(trophyArray));
        trophyArray.insert(trophyArray.end(), 5, 0);
        rt::log("TROPHY ARRAY SECOND: " + joined(trophyArray));
        fitLists();
        // The rows played with the pistol or the assault rifle keep their
        // medals in that weapon's lists.
        struct Move {
            size_t row;
            std::vector<int>&head, &acc;
        };
        const Move moves[] = {{4, bonusHead_2, bonusAcc_2},  {13, bonusHead_3, bonusAcc_3},
                              {16, bonusHead_3, bonusAcc_3}, {21, bonusHead_2, bonusAcc_2},
                              {24, bonusHead_2, bonusAcc_2}, {25, bonusHead_2, bonusAcc_2}};
        for (const Move& m : moves) {
            moveMedal(bonusHead, m.head, m.row);
            moveMedal(bonusAcc, m.acc, m.row);
        }
    }
    fitLists();
}

std::string globalVar::languageFileCode() { return game::fileCodeFor(local); }

void globalVar::resetForTests() {
    for (const Field& f : fields()) f.setNewGame();
    missionArray.clear();
    panelArray.clear();
    keptAside().clear();
    loadout::forget();
    loaded_ = true;
}
