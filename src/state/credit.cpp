/*
 * Moves the credit through globalVar::add, which clamps instead of wrapping.
 */
#include "state/credit.hpp"

#include <cstdint>

#include "state/global_state.hpp"

namespace credit {

void earn(int amount) {
    globalVar::add(globalVar::money, amount);
    // A negative amount stops here: 30 with -50 gives 0.
    if (globalVar::money < 0) globalVar::money = 0;
}

bool spend(int price) {
    if (globalVar::money < price) return false;
    globalVar::add(globalVar::money, -int64_t{price});
    return true;
}

}  // namespace credit
