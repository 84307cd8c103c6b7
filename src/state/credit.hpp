// The player's credit (globalVar::money). Every change of it goes through
// these two functions: rewards, bonuses and purchases alike. The credit
// stays within 0 and the top of int: a reward saturates there and a price
// the credit does not cover is refused. Readers read globalVar::money.
#pragma once

namespace credit {

// Adds `amount` to the credit.
void earn(int amount);
// Takes `price` off the credit when the credit covers it and says whether it
// did; when it does not, the credit stays as it is.
bool spend(int price);

}  // namespace credit
