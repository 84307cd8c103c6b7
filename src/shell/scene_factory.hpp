// The scene factory: scene classes register a maker under their class name
// ("bg_cafe", "bg_tanks", ...); the panel host and the bonus replays build a
// scene from globalVar::mission through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/rt.hpp"

class the_game;
class MissionScene;

namespace scenes {

using Maker = std::function<rt::Ptr<MissionScene>(the_game*)>;

// Registers (or replaces) the maker of a class name. Returns true, so that a
// scene's .cpp can register itself with a namespace-scope constant:
//   const bool registered = scenes::add("bg_cafe", [](the_game* g) { return rt::make<bg_cafe>(g); });
bool add(const std::string& className, Maker maker);
// Forgets a maker (tests).
void remove(const std::string& className);
bool knows(const std::string& className);
// A new scene of that class given the screen manager; empty when the class
// name is unknown.
rt::Ptr<MissionScene> make(const std::string& className, the_game* main);
std::vector<std::string> names();

// Registers `T` under `className` as a scene built with the screen manager.
template <class T>
bool add(const std::string& className) {
    return add(className, [](the_game* g) { return rt::Ptr<MissionScene>(rt::make<T>(g)); });
}

}  // namespace scenes
