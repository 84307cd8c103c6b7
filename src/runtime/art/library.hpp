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
#include <utility>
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
// assetsDir() == dir, without making a string (for callers that ask often).
bool assetsDirIs(const std::string& dir);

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

// The window's start: the art loads on a loader thread of its own while the
// game runs. An index of the folder (which file defines which symbol and
// template, with each file's size and time, made by the build: writeIndex)
// lets the loader take the files of the `first` symbols, and of the symbols
// they contain, before the rest, and lets a symbol asked for before its
// file is in wait for that file only (the first wait for each file is
// logged with its length). Without a usable index (missing, or a file
// changed, added or gone since it was made) everything loads before the
// first wait returns, as ensureLoaded does. Throws ArtError at once when the
// folder or a shipped file is missing. Tests and headless runs use
// ensureLoaded: everything in before the first tick.
void loadInBackground(const std::vector<std::string>& first);
void loadInBackground(const std::string& dir, const std::string& indexPath, const std::vector<std::string>& first,
                      bool pauseAfterFirst = false);
// Waits until the first symbols' files are in; rethrows the load's fault
// (as ensureLoaded reports it) when one of them is faulty.
void waitForFirst();
// Throws the fault of a background load that has ended with one (once);
// nothing otherwise. The window asks at every pass.
void rethrowLoadFault();
// The background load's progress: files in (built or failed) and files in
// all; both 0 when no background load was started.
std::pair<size_t, size_t> loadProgress();
// Lets a load started with pauseAfterFirst go on with the rest.
void resumeLoading();
// Waits for a background load to end without throwing (the program's end).
void joinLoading() noexcept;

// The index of a folder's art files for loadInBackground, written to
// `indexPath`; where a file cannot be read or parsed, an index that is not
// used (everything then loads first, and the fault is reported before the
// first frame). Throws ArtError when the index cannot be written.
void writeIndex(const std::string& dir, const std::string& indexPath);
// The index the build makes of its assets/art.
std::string builtIndexPath();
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
