#include "state/credit.hpp"

#include "state/global_state.hpp"

namespace credit {

void earn(int amount) { globalVar::money += amount; }

bool spend(int price) {
    if (globalVar::money < price) return false;
    globalVar::money -= price;
    return true;
}

}  // namespace credit
