// The armoury's catalogue: 21 rifles, 10 scopes (and the fixed sight, scope
// 11, of rifles 5 and 17), 9 rifle items, with their prices and the rifles'
// display statistics; and the rules that buy, equip and switch them on the
// global state alone (ownership gunNh, scopeNh, itemNh; switches itemNo;
// gunSelect, scopeSelect; money through credit::spend). The sniper screen
// reads the result when it builds its weapon.
//
// The scope memory, the scope a fixed-sight rifle gives back when another
// rifle is fitted, is the armoury's own (ScopeMemory): never saved, 1 at
// every opening, and apart from gunSaver, which the lending missions use to
// hold the player's loadout.
#pragma once

#include <array>
#include <string>

namespace armoury {

enum class Kind { Rifle, Scope, Item };

constexpr int kRifles = 21, kScopes = 10, kItems = 9;
constexpr int kFixedSight = 11;  // scopeSelect of rifles 5 and 17

// The display statistics of the armoury's bars, 1..100, in bar order.
enum Stat { Accuracy, Range, Reload, RateOfFire, Recoil, kStats };

struct RifleEntry {
    int price;                      // 0: owned from the start
    std::array<int, kStats> stats;  // display values of the bars
    bool fixedSight;
    bool refusesItem3;
};

struct ItemEntry {
    int price;
    std::array<const char*, 2> parts;  // children of the rifle picture shown while on
    int bonusStat;                     // the bar it raises by 10, or -1
    const char* lines;                 // the texts element of its stat line and description
    int lineIndex;                     // the stat line's index there (the description follows)
};

// Entry `n` of its table (1-based); a number outside it throws rt::Error.
const RifleEntry& rifle(int n);
int scopePrice(int n);
const ItemEntry& item(int n);
int price(Kind kind, int n);
// How many entries a kind has (21, 10, 9).
int count(Kind kind);

// The global state's fields of an entry.
bool& owned(Kind kind, int n);
bool& switchedOn(int item);
bool isFixedSight(int gun);

// The scope a fixed-sight rifle gives back when it is put away.
struct ScopeMemory {
    int scope = 1;
};

enum class Buy { Bought, Short, Owned };

// Buys entry n when it is not owned and the credit covers its price: owned,
// the price spent, then the rifle equipped (the fixed sight, item 3 off for
// rifle 12), the scope equipped and remembered, or the item switched on
// (items 5 and 6 exclude each other). Short or Owned changes nothing.
Buy buy(Kind kind, int n, ScopeMemory& memory);
// Equips an owned rifle: gunSelect, then the fixed sight or item 3 off.
void equipRifle(int n, ScopeMemory& memory);
// Equips an owned scope; the memory stays.
void equipScope(int n);
// A fixed-sight rifle fitted: the scope in use is remembered (never the
// fixed sight itself, which a second fixed-sight rifle finds fitted) and the
// fixed sight fitted.
void fitFixedSight(ScopeMemory& memory);
// With a rifle of its own sight fitted and the fixed sight still on, the
// remembered scope comes back (scope 1 for a memory that is no scope).
void giveScopeBack(const ScopeMemory& memory);
// While a fixed-sight rifle is equipped the scope cannot be changed.
bool scopeLocked();
// Flips an owned item's switch (items 5 and 6 exclusive); false, changing
// nothing, for item 3 while rifle 12 is equipped or an item not owned.
bool switchItem(int n);
// Switches an owned item on (the owned badge of its page); the same refusal.
bool switchItemOn(int n);
// Items 5 and 6 both on (an old save): item 6 goes off.
void tieBreak();

// One bar of rifle r: its table value, the number beside it with the
// bonus of a switched-on item, and whether the bonus mark shows.
struct Bar {
    int value;
    int number;
    bool bonus;
};
std::array<Bar, kStats> bars(int r);

}  // namespace armoury
