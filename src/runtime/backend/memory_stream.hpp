// SDL streams over memory, for the image library: one that writes into a
// string (so that the file is written in one checked step), and one that
// reads a string and asks before each read whether to go on (so that a
// decode can be stopped: a refused read ends the data).
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

namespace rt {

// Appends what is written to `out`, which must outlive the stream. Null when
// SDL cannot make a stream.
SDL_RWops* stringWriter(std::string& out);

// Reads `bytes`, which must outlive the stream. Each read first asks
// `mayRead`; once it says no, every read returns nothing.
SDL_RWops* stringReader(const std::string& bytes, std::function<bool()> mayRead);

}  // namespace rt
