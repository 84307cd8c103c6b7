/*
 * Registers a factory for the weapon clip during static initialisation.
 */
#include "play/rifle_weapon.hpp"

namespace {
const bool bound = (rt::bindClass("gunAR", [] { return std::make_shared<gunAR>(); }), true);
}  // namespace

gunAR::gunAR() : DriftingWeapon("gunAR") {}
