// The people of the credits, held in code, and the text blocks that list
// them: the title screen's credits page and the story's closing credits
// show the same teams under the labels of the localisation file.
#pragma once

#include <array>
#include <string>

namespace game {
class Localisation;
}

namespace credits {

// The publisher's producer, quality assurance and marketing (labels credits 5, 6, 7).
inline constexpr std::array<const char*, 3> kPublisherPeople = {"Mara Quill", "Tobin Reyes", "Ilsa Varn"};
// The testers (label credits 10).
inline constexpr std::array<const char*, 14> kTesters = {
    "Ada Brenn",  "Cole Marsh", "Dina Farr", "Eli Strand", "Faye Lunde", "Gus Harlow", "Hana Pike",
    "Ivo Karsk",  "Jun Sato",   "Kira Vell", "Lars Odell", "Mina Torres", "Nils Brook", "Oona Reid"};
// The developer's people under the intro's role captions 6, 4 and 2.
inline constexpr std::array<const char*, 3> kDeveloperPeople = {"Petra Zell", "Rafe Dunmore", "Sol Everly"};

// The publisher's team, lines split by line feeds: credits[4] and ":",
// then the firm's name (an empty line when `firm` is empty), an empty line;
// each of credits[5..7] with ":", its person and an empty line; credits[10]
// and ":" followed by the testers, one a line.
std::string publisherTeam(const game::Localisation& texts, const std::string& firm);

// The developer's team: intro[6] and ":", a name, an empty line; intro[4]
// (no colon), a name, an empty line; intro[2] and ":", a name.
std::string developerTeam(const game::Localisation& texts, const std::array<std::string, 3>& names);

}  // namespace credits
