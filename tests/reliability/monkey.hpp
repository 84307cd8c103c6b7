// The monkey: a seeded random player of the whole game, headless. From a
// start (a save at some point of progress on the title screen, the hub, or
// a briefing panel or a scene opened as the game opens it, each found in
// the mission registry and the maker tables) it taps random visible
// controls and random points, drags, holds fingers, presses the back key,
// sends the game to the background and back, and jumps the clock. Every
// event is a line of the script format (docs/script-format.md) run through
// the script runner, so the script of a run is exactly what ran. After each
// event it checks the invariants (support/state_invariants.hpp), that no
// uncaught error was logged and that no authored name was missed.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/game_fixture.hpp"

namespace monkey {

// Where an episode begins: `prepare` sets the state the save holds (before
// the game starts), `open` takes the started game to the first screen.
struct Start {
    std::string name;  // "new game", "after the tutorial", "panel bg_cafe_panel", "scene bg_court" ...
    std::function<void()> prepare;
    std::function<void(testsupport::GameFixture&)> open;
};

// Every start, found from the registry and the maker tables of this build.
std::vector<Start> starts();

struct Result {
    std::string fault;               // empty: every event passed
    std::vector<std::string> script;  // the lines run, in order
    std::set<std::string> screens;    // the screens, panels and scenes seen
    long events = 0;
};

// One episode of `events` events from `start` with `seed`, on the fixture
// (which it restarts). `scriptFile`, when given, holds the script as it
// grows (so a sanitizer's abort leaves it behind).
Result run(testsupport::GameFixture& f, const Start& start, uint64_t seed, long events,
           const std::string& scriptFile = "");

}  // namespace monkey
