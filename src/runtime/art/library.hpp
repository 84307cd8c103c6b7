// The art library: symbols described as JSON in assets/art/*.json.
//
// A file holds {"templates": {...}, "symbols": {...}}. A symbol has frames,
// labels, frame actions, its own drawing and child instances with spans and
// keyframes; a template is a symbol with ${param} placeholders from which
// many similar symbols are derived. docs/art-format.md describes the format.
#pragma once

#include <string>
#include <vector>

namespace rt::art {

// The folder of the game's assets (ORR_ASSETS, else the build's assets/).
std::string assetsDir();

// Loads every *.json of a folder (in name order). Throws ArtError naming the
// file, the symbol and the fault.
void loadDirectory(const std::string& dir);
void loadFile(const std::string& path);
void loadString(const std::string& json, const std::string& fileName);

// Loads assets/art once per process (no-op afterwards) and validates it.
void ensureLoaded();
bool loaded();

// Faults across symbols: instances naming symbols that neither exist nor
// are bound to a class. Empty when sound.
std::vector<std::string> validate();

}  // namespace rt::art
