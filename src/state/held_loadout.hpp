// A loadout lent by a mission while the player's own is held aside: the
// fence flashback lends the .22 in place of the pistol variant, the range
// test of chapter 3 a rifle, a scope and four items. The player's own values
// live here, in a record of their own (never in the armoury's scratch list
// gunSaver), and while they are held every save writes them under their
// usual keys, so a run killed during the loan loses nothing and the stores
// never hold a lent value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "state/global_state_table.hpp"

namespace loadout {

// One field lent: its name in globalVar (an int or a flag), the lent value,
// and for an int the range a player's own value must lie in to be held
// (anything else is held as the field's new-game value).
struct Lend {
    std::string field;
    state::FieldValue value;
    int ownLo = 0, ownHi = -1;  // an empty range: any value of the field's own check
};

// Holds the player's own values of the fields and sets the lent ones. While
// a loan is held, lending again only sets the lent values: the player's own
// stay as they were first held.
void lend(const std::vector<Lend>& fields);
// The player's own values back in their fields; nothing is held after it.
// Nothing happens when nothing is held.
void restore();
bool held();
// The player's own value of a field while it is lent (what the saves write).
std::optional<state::FieldValue> own(const std::string& field);
// Forgets the loan without giving anything back (tests, a fresh run).
void forget();

}  // namespace loadout
