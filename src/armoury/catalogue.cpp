/*
 * Sells, equips and switches the sniper's equipment by fixed tables, leaving the outcome in
 * globalVar and keeping no state here beyond the ScopeMemory a caller passes in. Lookups are
 * 1-based and go through checkRange, which throws before a table or flag is touched. A purchase
 * takes the money first, then sets ownership, then equips. Fitting a fixed sight puts the scope in
 * use into the memory, and giveScopeBack restores it later; that function reads gunSelect, so
 * equipRifle must run before it.
 */
#include "armoury/catalogue.hpp"

#include "runtime/core.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

namespace armoury {

namespace {

// Price; accuracy, range, reload, rate of fire, recoil; fixed sight; refuses item 3.
const std::array<RifleEntry, kRifles> kRifleTable = {{
    {0, {15, 28, 6, 10, 50}, false, false},
    {450, {22, 28, 16, 23, 70}, false, false},
    {890, {50, 28, 20, 30, 60}, false, false},
    {1230, {30, 28, 80, 65, 35}, false, false},
    {2520, {30, 28, 55, 85, 63}, true, false},
    {3720, {25, 28, 45, 88, 72}, false, false},
    {2200, {90, 28, 52, 45, 55}, false, false},
    {4690, {50, 28, 62, 90, 79}, false, false},
    {5290, {62, 28, 68, 95, 88}, false, false},
    {3250, {68, 45, 38, 42, 49}, false, false},
    {3700, {78, 45, 52, 42, 55}, false, false},
    {3820, {65, 45, 73, 78, 42}, false, true},
    {4190, {75, 75, 60, 45, 29}, false, false},
    {4610, {86, 75, 45, 53, 36}, false, false},
    {8880, {92, 89, 38, 42, 22}, false, false},
    {9850, {100, 100, 32, 65, 10}, false, false},
    {1975, {26, 18, 62, 95, 75}, true, false},
    {3400, {28, 28, 50, 81, 55}, false, false},
    {5950, {92, 28, 68, 100, 80}, false, false},
    {7310, {95, 45, 65, 75, 48}, false, false},
    {8880, {95, 75, 70, 71, 32}, false, false},
}};

// Scope n sits at index n - 1. The fixed sight, scope 11, has no entry, so scopePrice(11) throws.
const std::array<int, kScopes> kScopePrices = {250, 480, 920, 1350, 1980, 2250, 3120, 3410, 1020, 3860};

// A description follows its stat line in the texts, so the line index climbs by two: item 3 has
// its stat line at 4 and its description at 5. No two items raise the same bar, so a bar gains 10
// at most.
const std::array<ItemEntry, kItems> kItemTable = {{
    {490, {"bipod", nullptr}, Accuracy, "item", 0},
    {680, {"supp", nullptr}, -1, "item", 2},
    {530, {"bag", nullptr}, Reload, "item", 4},
    {140, {"sling", nullptr}, Recoil, "item", 6},
    {60, {"burlap", nullptr}, -1, "item", 8},
    {150, {"ghillie", "ghillie2"}, -1, "item", 10},
    {990, {nullptr, nullptr}, -1, "item", 12},
    {750, {nullptr, nullptr}, -1, "item", 14},
    {750, {nullptr, nullptr}, -1, "itemX", 0},
}};

constexpr int kRifleRefusing3 = 12;
constexpr int kBurlap = 5, kGhillie = 6;

// Both ends are tested because the lookups turn n - 1 into an unsigned index, where 0 would become
// a huge one.
void checkRange(Kind kind, int n) {
    if (n < 1 || n > count(kind)) throw rt::Error("armoury: no entry " + std::to_string(n));
}

// Switching item 5 or 6 on takes the other off.
void excludeOther(int n) {
    if (n == kBurlap) switchedOn(kGhillie) = false;
    if (n == kGhillie) switchedOn(kBurlap) = false;
}

// The range test comes before rifle(), which would throw for a gunSelect outside 1..21; with such
// a value nothing is refused.
bool refused(int n) {
    return n == 3 && globalVar::gunSelect >= 1 && globalVar::gunSelect <= kRifles &&
           rifle(globalVar::gunSelect).refusesItem3;
}

}  // namespace

const RifleEntry& rifle(int n) {
    checkRange(Kind::Rifle, n);
    return kRifleTable[static_cast<size_t>(n - 1)];
}

int scopePrice(int n) {
    checkRange(Kind::Scope, n);
    return kScopePrices[static_cast<size_t>(n - 1)];
}

const ItemEntry& item(int n) {
    checkRange(Kind::Item, n);
    return kItemTable[static_cast<size_t>(n - 1)];
}

int price(Kind kind, int n) {
    switch (kind) {
        case Kind::Rifle: return rifle(n).price;
        case Kind::Scope: return scopePrice(n);
        case Kind::Item: return item(n).price;
    }
    return 0;
}

int count(Kind kind) {
    switch (kind) {
        case Kind::Rifle: return kRifles;
        case Kind::Scope: return kScopes;
        case Kind::Item: return kItems;
    }
    return 0;
}

// The prefixes stand in the order of Kind, whose value is the index: scope 4 gives "scope4h". The
// result refers to the flag itself, so assigning to it changes the state.
bool& owned(Kind kind, int n) {
    checkRange(kind, n);
    static const char* const kPrefix[] = {"gun", "scope", "item"};
    return globalVar::flag(kPrefix[static_cast<int>(kind)] + std::to_string(n) + "h");
}

bool& switchedOn(int n) {
    checkRange(Kind::Item, n);
    return globalVar::flag("item" + std::to_string(n) + "o");
}

// A number outside the table counts as no fixed sight instead of throwing.
bool isFixedSight(int gun) { return gun >= 1 && gun <= kRifles && rifle(gun).fixedSight; }

Buy buy(Kind kind, int n, ScopeMemory& memory) {
    bool& have = owned(kind, n);
    if (have) return Buy::Owned;
    // Reached only for an entry not yet owned, so buying twice charges once. When the spending
    // fails, no ownership or equipment has been changed yet.
    if (!credit::spend(price(kind, n))) return Buy::Short;
    have = true;
    switch (kind) {
        case Kind::Rifle: equipRifle(n, memory); break;
        case Kind::Scope:
            equipScope(n);
            memory.scope = n;
            break;
        case Kind::Item:
            switchedOn(n) = true;
            excludeOther(n);
            break;
    }
    return Buy::Bought;
}

void equipRifle(int n, ScopeMemory& memory) {
    // Looked up first so that a bad number throws before gunSelect changes. A rifle without the
    // fixed sight leaves scopeSelect at 11 if it was there, until giveScopeBack runs.
    const RifleEntry& r = rifle(n);
    globalVar::gunSelect = n;
    if (r.fixedSight) fitFixedSight(memory);
    if (r.refusesItem3) switchedOn(3) = false;
}

void equipScope(int n) {
    checkRange(Kind::Scope, n);
    globalVar::scopeSelect = n;
}

void fitFixedSight(ScopeMemory& memory) {
    // From one fixed-sight rifle to the other the fixed sight is already on:
    // the scope fitted before the first stays remembered.
    if (globalVar::scopeSelect >= 1 && globalVar::scopeSelect <= kScopes) memory.scope = globalVar::scopeSelect;
    // With scope 3 fitted, rifle 5 stores 3 and sets 11. Rifle 17 then finds 11, which is outside
    // 1..10, so the memory still holds 3 for the next ordinary rifle.
    globalVar::scopeSelect = kFixedSight;
}

void giveScopeBack(const ScopeMemory& memory) {
    // Both tests matter: a fixed-sight rifle keeps its sight, and a scope chosen since is not
    // overwritten by the remembered one.
    if (isFixedSight(globalVar::gunSelect) || globalVar::scopeSelect != kFixedSight) return;
    globalVar::scopeSelect = memory.scope >= 1 && memory.scope <= kScopes ? memory.scope : 1;
}

bool scopeLocked() { return isFixedSight(globalVar::gunSelect); }

bool switchItem(int n) {
    if (!owned(Kind::Item, n) || refused(n)) return false;
    bool& on = switchedOn(n);
    on = !on;
    if (on) excludeOther(n);
    return true;
}

// Unlike switchItem, a repeated call leaves the item on.
bool switchItemOn(int n) {
    if (!owned(Kind::Item, n) || refused(n)) return false;
    switchedOn(n) = true;
    excludeOther(n);
    return true;
}

void tieBreak() {
    if (switchedOn(kBurlap) && switchedOn(kGhillie)) switchedOn(kGhillie) = false;
}

std::array<Bar, kStats> bars(int r) {
    const RifleEntry& entry = rifle(r);
    std::array<Bar, kStats> out{};
    for (int s = 0; s < kStats; ++s) out[static_cast<size_t>(s)] = {entry.stats[static_cast<size_t>(s)], entry.stats[static_cast<size_t>(s)], false};
    // The switch alone decides the bonus; ownership is not looked at. Only the number grows,
    // without a cap: rifle 16 with item 1 on has an accuracy value of 100 and a number of 110.
    for (int i = 1; i <= kItems; ++i) {
        const int stat = item(i).bonusStat;
        if (stat < 0 || !switchedOn(i)) continue;
        Bar& b = out[static_cast<size_t>(stat)];
        b.number += 10;
        b.bonus = true;
    }
    return out;
}

}  // namespace armoury
