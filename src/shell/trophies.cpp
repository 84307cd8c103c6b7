#include "shell/trophies.hpp"

#include <vector>

#include "state/global_state.hpp"

namespace trophies {

bool award(int i) {
    std::vector<int>& table = globalVar::trophyArray;
    if (i < 0 || static_cast<size_t>(i) >= table.size() || table[static_cast<size_t>(i)] != 0) return false;
    table[static_cast<size_t>(i)] = 1;
    globalVar::achNew = true;
    globalVar::add(globalVar::achGot);
    return true;
}

}  // namespace trophies
