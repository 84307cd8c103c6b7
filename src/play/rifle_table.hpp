// The handling values of the 21 sniper rifles as play uses them (the
// armoury keeps display stats of its own), the suppressed shot sound of
// each rifle, and the highest zoom of each of the 11 scopes.
#pragma once

#include <string>

namespace play {

struct RifleStats {
    int distNumber;   // bullet drop per range unit
    int magCap;       // magazine size
    int recoil;
    int accuracy;     // spread in stage units
    int frameShot;    // frames of the scope's `main` clip that end the shot,
    int frameBolt;    // the bolt
    int frameReload;  // and the reload segments
    const char* suppressed;  // the shot sound with the suppressor (item 2)
};

constexpr int kRifleCount = 21;
constexpr int kScopeCount = 11;
// The sight of rifles 5 and 17, which carry a fixed one.
constexpr int kFixedSight = 11;

// Rifle `gun` (1..21); a number outside the table gives rifle 1.
const RifleStats& rifle(int gun);
// Whether the rifle carries the fixed sight.
bool hasFixedSight(int gun);
// The shot sound of a rifle: "gun1" .. "gun21", or its suppressed one.
std::string shotSound(int gun, bool suppressed);
// The highest magnification with scope `scope` (1..11; others give 2).
double zoomLimit(int scope);

}  // namespace play
