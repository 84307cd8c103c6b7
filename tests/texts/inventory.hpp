// The element inventory of the localisation files: every element the game
// reads, in its form, with the indices it is read at. Every language's file
// is checked against it.
#pragma once

#include <vector>

namespace inventory {

struct Span {
    int from, to;
};
enum Wording { kAny, kWorded };  // kWorded: the game shows it, so it must hold a text

// The element inventory: the path (its form), the indices read, and whether
// those entries carry wording now (labels) or may stay empty until their
// story is written (briefing lines).
struct Row {
    const char* path;
    std::vector<Span> spans;
    Wording wording;
};

inline const std::vector<Row> kInventory = {
    // Shell and play screens.
    {"start", {{0, 2}}, kWorded},
    {"ammo", {{5, 5}, {11, 11}}, kWorded},
    {"obj/line", {{0, 29}}, kWorded},
    {"missionName", {{1, 35}}, kWorded},
    {"objective", {{1, 35}}, kWorded},
    {"objective2", {{0, 3}}, kWorded},
    {"hint", {{0, 34}}, kWorded},
    {"hintTitle", {{0, 0}}, kWorded},
    {"hintWarn", {{0, 0}}, kWorded},
    {"watch", {{0, 0}}, kWorded},
    {"premiumChoose", {{3, 3}}, kWorded},
    {"error", {{11, 12}}, kWorded},
    {"hud", {{0, 5}}, kWorded},
    {"ender", {{0, 3}}, kWorded},
    {"bonus", {{0, 5}}, kWorded},
    {"enemyCount", {{0, 0}}, kWorded},
    {"gun", {{0, 2}, {6, 8}}, kWorded},
    {"yes", {{0, 0}}, kWorded},
    {"no", {{0, 0}}, kWorded},
    {"newRate", {{1, 2}}, kWorded},
    {"sale", {{2, 2}}, kWorded},
    {"items", {{0, 8}}, kWorded},
    {"item", {{0, 15}}, kWorded},
    {"check", {{0, 0}}, kWorded},
    {"lot/line", {{0, 5}, {7, 7}}, kWorded},
    {"tracks/line", {{1, 12}}, kAny},
    {"chapter1/cafe/line", {{0, 0}}, kWorded},
    {"chapter1/cafe/line", {{1, 24}}, kAny},
    {"chapter1/court/line", {{1, 21}}, kAny},
    {"chapter1/court/line", {{22, 23}}, kWorded},
    {"chapter1/laundry/line", {{1, 27}}, kAny},
    {"chapter1/laundry/line", {{28, 28}}, kWorded},
    {"chapter1/briefcase/line", {{1, 11}}, kAny},
    {"chapter1/baydoor/line", {{1, 11}}, kAny},
    {"chapter1/baydoor2/line", {{1, 7}}, kAny},
    {"chapter1/OLDtracks/line", {{22, 23}}, kWorded},
    {"flash_fence", {{1, 32}}, kAny},
    {"flash_fence2", {{1, 8}}, kAny},
    // Front end.
    {"splash", {{0, 3}}, kWorded},
    {"menu", {{0, 3}, {6, 9}}, kWorded},
    {"moregames", {{0, 0}}, kWorded},
    {"credits", {{0, 7}, {10, 10}}, kWorded},
    {"intro", {{0, 2}, {4, 4}, {6, 6}}, kWorded},
    {"setup", {{0, 8}}, kWorded},
    {"stats", {{0, 8}}, kWorded},
    {"trophy", {{0, 40}}, kWorded},
    {"trophy2", {{0, 40}}, kWorded},
    {"trophy_new", {{0, 4}}, kWorded},
    {"trophy_new2", {{0, 4}}, kWorded},
    {"trophy3", {{0, 1}}, kWorded},
    {"bonusLock", {{0, 2}}, kWorded},
    {"bonusTut", {{0, 1}}, kWorded},
    {"chapter2/hospital/line", {{31, 31}}, kWorded},
    {"chapter_3", {{0, 0}}, kWorded},
    {"chapter_4", {{0, 0}}, kWorded},
    {"chapter_5", {{0, 0}}, kWorded},
    // Armoury.
    {"rifle", {{0, 1}, {5, 15}}, kWorded},
    {"rifles", {{0, 20}}, kWorded},
    {"scopes", {{0, 9}}, kWorded},
    {"itemX", {{0, 1}}, kWorded},
    {"riflebtn", {{0, 2}}, kWorded},
    {"equip", {{0, 0}}, kWorded},
    // Practice ranges and mini-games.
    {"range", {{0, 0}}, kWorded},
    {"fence", {{0, 0}}, kWorded},
    {"games/line", {{0, 7}}, kWorded},
    {"games2", {{0, 9}}, kWorded},
    {"unlock", {{0, 1}}, kWorded},
    // Chapters 2 and 3.
    {"chapter2/hospital/line", {{1, 32}}, kAny},
    {"chapter2/safehouse/line", {{1, 18}}, kAny},
    {"chapter2/barn/line", {{1, 18}}, kAny},
    {"chapter2/apartment/line", {{1, 17}}, kAny},
    {"flash_range", {{1, 24}}, kAny},
    {"flash_factory", {{1, 12}}, kAny},
    {"captain", {{1, 16}}, kAny},
    {"tanks", {{1, 26}}, kAny},
    {"tanks2", {{1, 6}}, kAny},
    {"flash_school", {{1, 6}}, kAny},
    {"flash_railway", {{1, 18}}, kAny},
    {"flash_warehouse", {{1, 18}}, kAny},
    {"flash_warehouse2", {{1, 11}}, kAny},
    {"chapter_3", {{0, 1}}, kAny},
    {"premiumGun", {{0, 0}}, kWorded},
    {"premiumGun", {{1, 1}}, kAny},
    // Chapter 4 (group chapter3).
    {"garage", {{1, 57}}, kAny},
    {"chapter3/trailer/line", {{1, 19}}, kAny},
    {"chapter3/suicide/line", {{1, 17}}, kAny},
    {"chapter3/fountain/line", {{1, 31}}, kAny},
    {"chapter3/bridge/line", {{1, 11}}, kAny},
    {"chapter3/runway/line", {{1, 31}}, kAny},
    {"chapter3/hq/line", {{1, 9}}, kAny},
    {"chapter_4", {{0, 1}}, kAny},
    // Chapter 5 and the ending (group chapter4).
    {"chapter4/park/line", {{1, 54}}, kAny},
    {"chapter4/bouncer/line", {{1, 21}}, kAny},
    {"chapter4/subway/line", {{1, 11}}, kAny},
    {"chapter4/stadium/line", {{1, 12}}, kAny},
    {"chapter4/field/line", {{1, 18}}, kAny},
    {"chapter4/parkade/line", {{1, 22}}, kAny},
    {"chapter4/skybar/line", {{1, 17}}, kAny},
    {"chapter4/highway/line", {{1, 23}}, kAny},
    {"chapter4/driveway/line", {{1, 29}}, kAny},
    {"chapter4/marshland/line", {{1, 26}}, kAny},
    {"chapter4/credits/line", {{1, 31}}, kAny},
    {"chapter4/credits/line", {{32, 35}}, kWorded},
    {"chapter_5", {{0, 1}}, kAny},
    // The art's own words.
    {"art/line", {{0, 130}}, kWorded},
};

// Elements that stand once under the root and hold entries (wrappers and groups).
inline constexpr const char* kContainers[] = {"obj", "lot", "games", "tracks", "chapter1", "chapter2", "chapter3", "chapter4", "art"};

}  // namespace inventory
