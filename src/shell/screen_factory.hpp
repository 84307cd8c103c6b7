// The screen factory: the concrete screens (the play screens, the title
// screen, the hub and the later menus) register a maker under their class
// name from the top of the game (app/), and the screen manager builds them by
// name without including them.
#pragma once

#include <string>

#include "runtime/rt.hpp"
#include "shell/maker_table.hpp"

namespace screens {

using Maker = MakerTable<rt::Clip>::Maker;

// The one table of screen makers, built on first use.
MakerTable<rt::Clip>& table();

// Registers (or replaces) the maker of a class name; returns true.
inline bool add(const std::string& className, Maker maker) { return table().add(className, std::move(maker)); }

// Registers `T` under `className` as a screen built with the screen manager.
template <class T>
bool add(const std::string& className) {
    return table().template add<T>(className);
}

}  // namespace screens
