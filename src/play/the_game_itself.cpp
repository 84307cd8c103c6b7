/*
 * Hands the bonus-video reward straight to root_clip, keeping no state here.
 */
#include "play/the_game_itself.hpp"

#include "shell/startup.hpp"

void the_game_itself::rewardBonus() { root_clip::payBonusVideo(); }
