// The award rule every awarder shares (the screen manager's statistics
// check, the scenes, the hub's chapter trophies): a trophy not held yet is
// set in trophyArray, counted in achGot and marks achNew. The awarder plays
// its own pop-up when this returns true.
#pragma once

namespace trophies {

// True when trophy `i` was not held and is now; false when it was held or
// `i` lies outside the table (nothing changes then).
bool award(int i);

}  // namespace trophies
