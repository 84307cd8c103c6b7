/*
 * Gives the right-facing label for a soldier's frame, and sets a kill's spray and puffs while
 * leaving the caller's scale, alpha and splat untouched.
 */
#include "missions/chapter3/flashback_soldiers.hpp"

const char* flashback::rightFacing(int frame) {
    switch (frame) {
        case 2: return "panic2";
        case 3: return "death2";
        case 4: return "headshot2";
        default: return nullptr;
    }
}

void flashback::puffsAtTheSoldier(shot::Blood& blood) {
    blood.sprayFromZero = true;
    blood.puffs = {{"puff1", shot::Blood::Puff::Restack::AtTarget},
                   {"puff2", shot::Blood::Puff::Restack::AtTargetThenSwap}};
}
