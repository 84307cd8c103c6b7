// The name-to-family choice. A name's words (see words()) are matched against
// the keyword table assets/sounds/families.json, read once per assets folder:
// an ordered list of rules picking the family, and named variants, word lists
// that shape a family's sound further. The table is data; the code knows the
// families and the variant names it asks for, never the game's sound names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/sound/synth.hpp"

namespace rt::synth {

// The family the table gives these words (generic when no rule matches, or
// when the table cannot be read: a line is logged once).
Family classify(const std::vector<std::string>& words);
// Whether one of the words is among the variant's words.
bool says(const std::vector<std::string>& words, std::string_view variant);

}  // namespace rt::synth
