// The trophy table: the 46 slots of trophyArray, who awards each, the texts
// and mission label the gallery shows for it, and the one award rule every
// awarder shares (the mission scenes, the screen manager's 10-s statistics
// check, the hub's chapter check, the armoury, the ending panel).
//
// An award sets the slot, marks achNew and counts achGot; the awarder plays
// its own pop-up (`trophyDingClip`) when the award took place. Nothing is
// paid and nothing is saved at once: the next save point writes it.
#pragma once

#include <functional>
#include <string>

namespace game {
class Localisation;
}

namespace trophies {

inline constexpr int kCount = 46;

// Who awards a slot.
enum class Awarder {
    Mission,     // a story scene during play (slots 0-17, 41-43)
    Statistics,  // the screen manager's 10-s check of the run counters (18-25, 30-35)
    Chapter,     // the hub's check of the medal lists at every entry (26-29, 37, 44)
    Collection,  // the armoury's overview page (36 every rifle, 45 every scope)
    Ending,      // the closing panel after the last mission (38-40)
};

// The awarder of slot n (0..45).
Awarder awarder(int n);

// The `missionName` entry of slot n's mission label (mission row + 1), or 0
// for a slot without a label.
int labelIndex(int n);

// The title, the description and the mission label of slot n: `trophy` and
// `trophy2` for slots 0-40, `trophy_new` and `trophy_new2` for 41-45; the
// label is `missionName`[labelIndex] or empty.
std::string title(const game::Localisation& texts, int n);
std::string description(const game::Localisation& texts, int n);
std::string label(const game::Localisation& texts, int n);

// True when trophy `i` was not held and is now; false when it was held or
// `i` lies outside the table (nothing changes then).
bool award(int i);

// The statistics trophies, tested in the table's order on the run counters:
// each one not held whose condition holds is awarded and `popup` runs once
// for it. Returns how many were awarded.
int awardStatistics(const std::function<void()>& popup);

}  // namespace trophies
