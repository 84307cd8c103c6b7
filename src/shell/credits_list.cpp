/*
 * Builds each credits block as a single string, looking its labels up by index on every call and
 * joining in names from code or from the caller.
 */
#include "shell/credits_list.hpp"

#include "texts/localisation.hpp"

namespace credits {

std::string publisherTeam(const game::Localisation& texts, const std::string& firm) {
    auto label = [&](int i) { return texts.text("credits", i); };
    std::string team = label(4) + ":\n" + (firm.empty() ? "" : firm + "\n") + "\n";
    // Person i goes under label 5 + i, so three people use 5 to 7; a sixth would run into the
    // testers' label 10.
    for (size_t i = 0; i < kPublisherPeople.size(); ++i)
        team += label(5 + static_cast<int>(i)) + ":\n" + kPublisherPeople[i] + "\n\n";
    team += label(10) + ":";
    for (const char* t : kTesters) team += std::string("\n") + t;
    return team;
}

std::string developerTeam(const game::Localisation& texts, const std::array<std::string, 3>& names) {
    auto role = [&](int i) { return texts.text("intro", i); };
    return role(6) + ":\n" + names[0] + "\n\n" + role(4) + "\n" + names[1] + "\n\n" + role(2) + ":\n" + names[2];
}

}  // namespace credits
