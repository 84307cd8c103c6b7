#include "shell/trophies.hpp"

#include <vector>

#include "state/global_state.hpp"
#include "texts/localisation.hpp"

namespace trophies {

namespace {

struct Slot {
    Awarder by;
    int label;  // missionName index, 0 for none
};

using A = Awarder;
const Slot kSlots[kCount] = {
    // 0-17: the story scenes' trophies, labelled with their mission (slot 10
    // has a second awarder, the field mission; its label is the bridge's)
    {A::Mission, 1}, {A::Mission, 2}, {A::Mission, 3}, {A::Mission, 5}, {A::Mission, 6}, {A::Mission, 7},
    {A::Mission, 8}, {A::Mission, 9}, {A::Mission, 11}, {A::Mission, 15}, {A::Mission, 17}, {A::Mission, 18},
    {A::Mission, 19}, {A::Mission, 20}, {A::Mission, 22}, {A::Mission, 25}, {A::Mission, 26}, {A::Mission, 29},
    // 18-25: kills and head shots
    {A::Statistics, 0}, {A::Statistics, 0}, {A::Statistics, 0}, {A::Statistics, 0},
    {A::Statistics, 0}, {A::Statistics, 0}, {A::Statistics, 0}, {A::Statistics, 0},
    // 26-29: chapters 1, 2, 4 and 5
    {A::Chapter, 0}, {A::Chapter, 0}, {A::Chapter, 0}, {A::Chapter, 0},
    // 30-35: sniper shots without a miss, pistol and assault-rifle hits
    {A::Statistics, 0}, {A::Statistics, 0}, {A::Statistics, 0}, {A::Statistics, 0},
    {A::Statistics, 0}, {A::Statistics, 0},
    // 36 every rifle, 37 every medal, 38-40 the end of the story
    {A::Collection, 0}, {A::Chapter, 0}, {A::Ending, 0}, {A::Ending, 0}, {A::Ending, 0},
    // 41-43 the flashback missions, 44 chapter 3, 45 every scope
    {A::Mission, 33}, {A::Mission, 34}, {A::Mission, 35}, {A::Chapter, 0}, {A::Collection, 0},
};

// The statistics trophies, tested in this order; in each group of four the
// third slot is the 1000 step and the fourth the 100 step.
struct StatisticsTest {
    int trophy;
    bool (*passes)();
};
using G = globalVar;
const StatisticsTest kStatistics[] = {
    {18, [] { return G::kills >= 10; }},
    {19, [] { return G::kills >= 25; }},
    {20, [] { return G::kills >= 1000; }},
    {21, [] { return G::kills >= 100; }},
    {22, [] { return G::headshots >= 10; }},
    {23, [] { return G::headshots >= 25; }},
    {24, [] { return G::headshots >= 1000; }},
    {25, [] { return G::headshots >= 100; }},
    {30, [] { return G::sniperShots >= 10 && G::sniperHits >= G::sniperShots; }},
    {31, [] { return G::sniperShots >= 25 && G::sniperHits >= G::sniperShots; }},
    {32, [] { return G::sniperShots >= 1000 && G::sniperHits >= G::sniperShots; }},
    {33, [] { return G::sniperShots >= 100 && G::sniperHits >= G::sniperShots; }},
    {34, [] { return G::pistolHits >= 100 && G::pistolShots <= 100; }},
    {35, [] { return G::arHits >= 100 && G::arShots <= 100; }},
};

bool inTable(int n) { return n >= 0 && n < kCount; }

bool held(int n) {
    const std::vector<int>& table = globalVar::trophyArray;
    return n >= 0 && static_cast<size_t>(n) < table.size() && table[static_cast<size_t>(n)] != 0;
}

// The slots after the first 41 take their texts from the later elements.
constexpr int kFirstNew = 41;

std::string slotText(const game::Localisation& texts, int n, const char* first, const char* later) {
    if (!inTable(n)) return "";
    return n < kFirstNew ? texts.text(first, n) : texts.text(later, n - kFirstNew);
}

}  // namespace

Awarder awarder(int n) { return inTable(n) ? kSlots[n].by : Awarder::Mission; }

int labelIndex(int n) { return inTable(n) ? kSlots[n].label : 0; }

std::string title(const game::Localisation& texts, int n) { return slotText(texts, n, "trophy", "trophy_new"); }

std::string description(const game::Localisation& texts, int n) {
    return slotText(texts, n, "trophy2", "trophy_new2");
}

std::string label(const game::Localisation& texts, int n) {
    const int k = labelIndex(n);
    return k > 0 ? texts.text("missionName", k) : "";
}

bool award(int i) {
    std::vector<int>& table = globalVar::trophyArray;
    if (i < 0 || static_cast<size_t>(i) >= table.size() || table[static_cast<size_t>(i)] != 0) return false;
    table[static_cast<size_t>(i)] = 1;
    globalVar::achNew = true;
    globalVar::add(globalVar::achGot);
    return true;
}

int awardStatistics(const std::function<void()>& popup) {
    int awarded = 0;
    for (const StatisticsTest& t : kStatistics) {
        if (held(t.trophy) || !t.passes() || !award(t.trophy)) continue;
        ++awarded;
        if (popup) popup();
    }
    return awarded;
}

}  // namespace trophies
