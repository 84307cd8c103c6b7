/*
 * Keeps two constant tables, handling values by rifle and zoom limits by scope, and answers
 * lookups from them. Callers count from 1, so the range is checked before 1 is subtracted for the
 * index. The scope clip copies a rifle's row into its own fields when it is built, while the
 * sniper screen asks for the zoom limit and the shot sounds.
 */
#include "play/rifle_table.hpp"

namespace play {

namespace {

constexpr const char* kA = "supp308a";
constexpr const char* kB = "supp308b";

// Indexed by rifle number - 1. Rifles 15, 16 and 17 keep their own
// unsuppressed shot sound with the suppressor.
constexpr RifleStats kRifles[kRifleCount] = {
    // drop, mag, recoil, spread, shot, bolt, reload, suppressed
    {8, 4, 100, 12, 75, 160, 525, kB},     // 1
    {8, 4, 80, 14, 75, 145, 490, kB},      // 2
    {8, 4, 90, 9, 70, 140, 450, kB},       // 3
    {8, 5, 75, 10, 50, 130, 350, kB},      // 4
    {8, 10, 90, 12, 60, 85, 370, kA},      // 5
    {8, 10, 80, 9, 55, 85, 370, kA},       // 6
    {8, 10, 120, 2, 65, 145, 380, kB},     // 7
    {8, 10, 75, 8, 50, 85, 325, kA},       // 8
    {8, 10, 60, 6, 45, 85, 310, kA},       // 9
    {6, 10, 130, 6, 75, 150, 410, kB},     // 10
    {6, 10, 130, 5, 70, 150, 400, kB},     // 11
    {6, 10, 140, 6, 65, 135, 310, kB},     // 12
    {4, 10, 170, 4, 70, 150, 385, kB},     // 13
    {4, 5, 160, 3, 65, 140, 375, kB},      // 14
    {3, 10, 210, 2, 85, 195, 465, "gun15"},  // 15
    {2, 10, 210, 2, 90, 105, 335, "gun16"},  // 16
    {10, 10, 50, 12, 45, 60, 313, "gun17"},  // 17
    {8, 10, 90, 11, 55, 85, 370, kA},      // 18
    {8, 10, 40, 4, 40, 80, 305, kA},       // 19
    {6, 10, 130, 5, 70, 90, 325, kA},      // 20
    {4, 10, 190, 5, 85, 100, 330, kA},     // 21
};

// Indexed by scope number - 1.
constexpr double kZoomLimits[kScopeCount] = {2, 2, 2.5, 2.5, 3, 3.5, 3.5, 3.5, 2.5, 3.5, 2};

}  // namespace

const RifleStats& rifle(int gun) {
    // Keeps the index inside the array: 0 or 22 reads row 0.
    if (gun < 1 || gun > kRifleCount) gun = 1;
    return kRifles[gun - 1];
}

bool hasFixedSight(int gun) { return gun == 5 || gun == 17; }

std::string shotSound(int gun, bool suppressed) {
    // Repeated here because the plain name is built from the number itself: 22 gives "gun1", not
    // "gun22".
    if (gun < 1 || gun > kRifleCount) gun = 1;
    return suppressed ? std::string(rifle(gun).suppressed) : "gun" + std::to_string(gun);
}

double zoomLimit(int scope) {
    if (scope < 1 || scope > kScopeCount) return 2;
    return kZoomLimits[scope - 1];
}

}  // namespace play
