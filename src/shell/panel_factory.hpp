// The panel factory: each briefing panel registers a maker under its class
// name from its own .cpp,
//   const bool registered = panels::add<bg_cafe_panel>("bg_cafe_panel");
// and the mission list builds a row's panel by that name without including
// the missions.
#pragma once

#include <string>

#include "runtime/rt.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/maker_table.hpp"

namespace panels {

using Maker = MakerTable<BriefingPanel>::Maker;

// The one table of panel makers, built on first use.
MakerTable<BriefingPanel>& table();

inline bool add(const std::string& className, Maker maker) { return table().add(className, std::move(maker)); }

// Registers `T` under `className` as a panel built with the screen manager.
template <class T>
bool add(const std::string& className) {
    return table().template add<T>(className);
}

}  // namespace panels
