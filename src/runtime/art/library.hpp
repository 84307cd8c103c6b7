// The art library: symbols described as JSON in assets/art/*.json.
//
// A file holds {"templates": {...}, "symbols": {...}}. A symbol has frames,
// labels, frame actions, its own drawing and child instances with spans and
// keyframes; a template is a symbol with ${param} placeholders from which
// many similar symbols are derived. docs/art-format.md describes the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rt::art {

// Limits of the art, checked at load: frame numbers (and a goto's random
// offset) up to kMaxFrames, every other number finite and within
// kMaxMagnitude either way, a file nested kMaxJsonDepth arrays and objects
// deep at most, symbols nested kMaxNesting deep (display/symbol.hpp), and a
// symbol making kMaxNodes nodes at most, the children of all its frames
// counted at once (the largest shipped symbol makes a few thousand).
constexpr int kMaxFrames = 100000;
constexpr double kMaxMagnitude = 1e6;
constexpr size_t kMaxJsonDepth = 64;
constexpr uint64_t kMaxNodes = 100000;

// The folder of the game's assets (ORR_ASSETS, else the build's assets/).
std::string assetsDir();

// Loads every *.json of a folder (in name order). Throws ArtError naming the
// file, the symbol and the fault.
void loadDirectory(const std::string& dir);
void loadFile(const std::string& path);
void loadString(const std::string& json, const std::string& fileName);

// Loads assets/art once per process (no-op afterwards) and validates it.
// Throws ArtError naming the art folder when it is missing, and the files
// of the build that it lacks.
void ensureLoaded();
bool loaded();
// Drops every symbol and shared template, as before the first load (the
// fuzzer loads each input into an empty library).
void unload();

// Faults across symbols: instances naming symbols that neither exist nor
// are bound to a class, symbols that contain themselves (directly or
// through others), chains of symbols nested deeper than kMaxNesting and
// symbols that make more than kMaxNodes nodes, each naming the file and the
// symbol (and the count). Empty when sound.
std::vector<std::string> validate();

// The nodes a symbol makes, the children of all its frames counted at once
// (0 for an unknown name). A symbol that contains itself counts that child
// for nothing.
uint64_t nodeCount(const std::string& symbol);

}  // namespace rt::art
