// What the chapter-3 scenes share of their soldiers: the frames of the
// states facing right, and the blood of a kill.
#pragma once

#include "shell/shot_model.hpp"

namespace flashback {

// A soldier's state facing right, by the frame of the same state facing
// left ("panic2" for the panic on 2, "death2" for 3, "headshot2" for 4);
// null for every other frame.
const char* rightFacing(int frame);

// The placed spray on a drawing from zero, and the two puffs restacked at
// the soldier hit: `puff1` just in front of him, `puff2` just behind.
void puffsAtTheSoldier(shot::Blood& blood);

}  // namespace flashback
