// Scripted runs for the command line (--script FILE): one command per line,
// run in order against the window or the headless runtime. The format is
// described in docs/script-format.md.
#pragma once

#include <string>
#include <vector>

#include "runtime/core.hpp"

namespace rt::script {

// A fault in a script; the message names the line ("demo.txt line 4: ...").
struct ScriptError : Error {
    ScriptError(int line, const std::string& detail, const std::string& file = "")
        : Error((file.empty() ? "" : file + " ") + "line " + std::to_string(line) + ": " + detail),
          line(line),
          detail(detail) {}
    int line;
    std::string detail;
};

// The run was ended before its end: the window was closed, or SIGTERM or
// SIGINT asked it to end.
struct Stopped : Error {
    using Error::Error;
};

enum class Op { Wait, Frames, Tap, Down, Move, Up, Drag, Back, Deactivate, Activate, Clock, Screenshot };

struct Step {
    int line = 0;
    Op op = Op::Wait;
    int finger = 0;
    std::vector<double> nums;  // coordinates, times, counts
    std::string text;          // a node path or a file name
};

// Throws ScriptError at the first bad line.
std::vector<Step> parse(const std::string& text);
// Reads and parses a file; a file that cannot be read throws rt::Error.
std::vector<Step> load(const std::string& path);

// What a script runs on: the window (real time) or headless (virtual time).
class Host {
public:
    virtual ~Host() = default;
    // Moves time on by `ms`, running what comes due (ticks, timers, input).
    virtual void advance(double ms) = 0;
    // Runs `n` frame ticks; throws rt::Error while the frame clock is 0.
    virtual void frames(int n) = 0;
    // Writes what the stage shows now as a PNG; throws rt::Error on failure.
    virtual void screenshot(const std::string& path) = 0;
};

// Runs the steps in order. Input goes to the current runtime's router; a
// failing step throws ScriptError naming its line (and `file` when given).
void run(const std::vector<Step>& steps, Host& host, const std::string& file = "");

}  // namespace rt::script
