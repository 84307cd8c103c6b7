// The player's credit (globalVar::money). Every change of it goes through
// these two functions: rewards, bonuses and purchases alike, so that its
// limits are kept in one place. Readers read globalVar::money directly.
#pragma once

namespace credit {

// Adds `amount` to the credit.
void earn(int amount);
// Takes `price` off the credit when the credit covers it and says whether it
// did; when it does not, the credit stays as it is.
bool spend(int price);

}  // namespace credit
