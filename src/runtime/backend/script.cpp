/*
 * Turns script text into checked steps, then plays them back as touches, passing time and
 * screenshots. Parsing looks each command up in one table and checks its arguments, so the playing
 * side can index a step's numbers without checking them again. Touches go to the current runtime's
 * input router, while time and pictures go through the Host. Node paths are resolved only when
 * their step runs, against the stage as it stands then. Whatever a step throws is rethrown with
 * its line number.
 */
#include "runtime/backend/script.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "runtime/device/device.hpp"
#include "runtime/events/input.hpp"
#include "runtime/runtime.hpp"
#include "runtime/testing/harness.hpp"
#include "runtime/files.hpp"

namespace rt::script {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The whole word must be used up, so "12px" fails, and so does an empty word. The finite test
// turns away "inf", "nan" and overflowing input such as "1e999", which strtod would otherwise
// accept.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// The text after the command word, trimmed (file names may hold spaces).
std::string rest(const std::string& line, const std::string& cmd) {
    // The first match is the command itself, because the command is the line's first word. Spaces
    // inside the remaining text survive: "screenshot my shot.png " gives "my shot.png".
    const size_t at = line.find(cmd) + cmd.size();
    const size_t b = line.find_first_not_of(" \t", at);
    if (b == std::string::npos) return "";
    const size_t e = line.find_last_not_of(" \t\r");
    return line.substr(b, e - b + 1);
}

// A script moves time by one day at most per command, and runs at most as
// many frames in one as the command line's --frames, and jumps the wall
// clock by 31 days at most either way: enough for any play,
// and a typo cannot run for ever.
constexpr double kMaxMs = 86'400'000;
constexpr double kMaxClockJumpMs = 2'678'400'000;
constexpr double kMaxFrames = 10'000'000;

// The words of one line, with the command at index 0. The checks throw through fail, so callers
// use the results directly. The messages read w[0], so blank lines must be dropped before any
// check is called.
struct Parser {
    int line;
    std::vector<std::string> w;

    [[noreturn]] void fail(const std::string& what) const { throw ScriptError(line, what); }
    double num(size_t i, const char* what) const {
        double v = 0;
        if (i >= w.size()) fail(w[0] + " needs " + what);
        if (!number(w[i], v)) fail(w[0] + ": '" + w[i] + "' is not a number (" + what + ")");
        return v;
    }
    int finger(size_t i) const {
        const double f = num(i, "a finger number");
        // The range is tested before the cast, since converting a double that does not fit an int
        // is undefined.
        if (f < 0 || f > 9 || f != std::floor(f)) fail(w[0] + ": the finger must be a whole number 0..9");
        return static_cast<int>(f);
    }
    // A time in milliseconds, 0 .. kMaxMs.
    double ms(size_t i) const {
        const double v = num(i, "milliseconds");
        if (v < 0) fail(w[0] + ": the time cannot be negative");
        if (v > kMaxMs) fail(w[0] + ": the time is at most 86400000 ms (a day), got " + w[i]);
        return v;
    }
    // Both bounds count the command word too: "wait MS" is 2 to 2.
    void count(size_t lo, size_t hi, const char* usage) const {
        if (w.size() < lo || w.size() > hi) fail(std::string("usage: ") + usage);
    }
    // "X Y" or a node path, from word i on; fills the step.
    void target(size_t i, Step& s, const char* usage) const {
        // The number of words and the form of the first one decide. "tap 10 20" is a point and
        // "tap menu" a path, while "tap 10" fails because a lone number is not taken as a path.
        // "tap 10 abc" enters the first branch and fails there on Y. A path cannot contain spaces,
        // as it must be a single word.
        double x = 0;
        if (w.size() == i + 2 && number(w[i], x)) {
            s.nums = {num(i, "X"), num(i + 1, "Y")};
        } else if (w.size() == i + 1 && !number(w[i], x)) {
            s.text = w[i];
        } else {
            fail(std::string("usage: ") + usage);
        }
    }
};

// Read in both directions: parse goes from word to Op, and opName goes back from Op to word for
// error messages. A new command needs a row here as well as a case in both switches.
constexpr std::pair<const char*, Op> kOps[] = {
    {"wait", Op::Wait},           {"frames", Op::Frames},     {"tap", Op::Tap},   {"down", Op::Down},
    {"move", Op::Move},           {"up", Op::Up},             {"drag", Op::Drag}, {"back", Op::Back},
    {"deactivate", Op::Deactivate}, {"activate", Op::Activate}, {"clock", Op::Clock},
    {"screenshot", Op::Screenshot}};

const char* opName(Op op) {
    for (const auto& [name, o] : kOps)
        if (o == op) return name;
    return "?";
}

}  // namespace

std::vector<Step> parse(const std::string& text) {
    std::vector<Step> steps;
    std::istringstream in(text);
    int n = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Counted before blank lines and comments are skipped, so the number matches the line in
        // the file. A '#' only starts a comment as the first character of the first word; "wait
        // 100 # note" fails as having too many words.
        ++n;
        // getline leaves the '\r' of a CRLF ending. The words would lose it anyway, but rest works
        // on the raw line, where "screenshot \r" would otherwise yield "\r" as a file name.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Parser p{n, words(raw)};
        if (p.w.empty() || p.w[0][0] == '#') continue;
        const auto* it = std::find_if(std::begin(kOps), std::end(kOps), [&](const auto& o) { return p.w[0] == o.first; });
        if (it == std::end(kOps)) p.fail("unknown command '" + p.w[0] + "'");
        Step s;
        s.line = n;
        s.op = it->second;
        switch (s.op) {
            case Op::Wait:
                p.count(2, 2, "wait MS");
                s.nums = {p.ms(1)};
                break;
            case Op::Frames: {
                p.count(2, 2, "frames N");
                const double f = p.num(1, "a frame count");
                // The upper limit also keeps the later cast to int in run within range.
                if (f < 0 || f != std::floor(f) || f > kMaxFrames)
                    p.fail("frames: the count must be a whole number 0..10000000, got " + p.w[1]);
                s.nums = {f};
                break;
            }
            case Op::Tap: p.target(1, s, "tap X Y | tap PATH"); break;
            case Op::Down:
                // Checked first so that a bare "down" shows the whole usage instead of only a
                // missing finger number.
                if (p.w.size() < 2) p.fail("usage: down FINGER X Y | down FINGER PATH");
                s.finger = p.finger(1);
                p.target(2, s, "down FINGER X Y | down FINGER PATH");
                break;
            case Op::Move:
                p.count(4, 4, "move FINGER X Y");
                s.finger = p.finger(1);
                s.nums = {p.num(2, "X"), p.num(3, "Y")};
                break;
            case Op::Up:
                if (p.w.size() != 2 && p.w.size() != 4) p.fail("usage: up FINGER [X Y]");
                s.finger = p.finger(1);
                // Without coordinates nums stays empty, which run takes to mean lifting the finger
                // where it was last put.
                if (p.w.size() == 4) s.nums = {p.num(2, "X"), p.num(3, "Y")};
                break;
            case Op::Drag:
                p.count(6, 6, "drag X1 Y1 X2 Y2 MS");
                // The order is X1, Y1, X2, Y2, MS, which run reads back as nums[0] to nums[4].
                for (size_t i = 1; i <= 4; ++i) s.nums.push_back(p.num(i, "a coordinate"));
                s.nums.push_back(p.ms(5));
                break;
            case Op::Back:
            case Op::Deactivate:
            case Op::Activate: p.count(1, 1, p.w[0].c_str()); break;
            case Op::Clock: {
                p.count(2, 2, "clock MS");
                const double v = p.num(1, "milliseconds");
                // The limit is on the size of the jump, so a negative value is allowed and sets
                // the clock back, unlike the times that ms checks.
                if (!(std::fabs(v) <= kMaxClockJumpMs))
                    p.fail("clock: the jump is at most 2678400000 ms (31 days) either way, got " + p.w[1]);
                s.nums = {v};
                break;
            }
            case Op::Screenshot:
                s.text = rest(raw, p.w[0]);
                if (s.text.empty()) p.fail("usage: screenshot FILE.png");
                break;
        }
        steps.push_back(std::move(s));
    }
    return steps;
}

std::vector<Step> load(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = readBoundedFile(path, kMaxScriptBytes, why);
    if (!text) throw Error("cannot read the script " + why);
    // parse does not know the file name. The error is rebuilt from its line and detail, because
    // wrapping the finished message would state the line twice.
    try {
        return parse(*text);
    } catch (const ScriptError& e) {
        throw ScriptError(e.line, e.detail, path);
    }
}

void run(const std::vector<Step>& steps, Host& host, const std::string& file) {
    std::map<int, Point> last;  // where each finger was last put
    for (const Step& s : steps) {
        try {
            // Fetched anew for each step, so input goes to whichever runtime is current at that
            // moment.
            InputRouter& in = Runtime::get().input();
            auto point = [&]() -> Point {
                if (!s.text.empty()) return testing::tapPointOn(testing::atOnStage(s.text));
                return {s.nums[0], s.nums[1]};
            };
            switch (s.op) {
                case Op::Wait: host.advance(s.nums[0]); break;
                case Op::Frames: host.frames(static_cast<int>(s.nums[0])); break;
                case Op::Tap: {
                    const Point p = point();
                    // Both halves of a tap happen with no time advanced between them.
                    in.touchBegin(0, p.x, p.y);
                    in.touchEnd(0, p.x, p.y);
                    break;
                }
                case Op::Down: {
                    const Point p = point();
                    last[s.finger] = p;
                    in.touchBegin(s.finger, p.x, p.y);
                    break;
                }
                case Op::Move:
                    last[s.finger] = {s.nums[0], s.nums[1]};
                    in.touchMove(s.finger, s.nums[0], s.nums[1]);
                    break;
                case Op::Up: {
                    if (!in.fingerDown(s.finger)) throw Error("finger " + std::to_string(s.finger) + " is not down");
                    // After "down 1 10 20" and "move 1 30 40", a plain "up 1" lifts at 30, 40.
                    const Point p = s.nums.empty() ? last[s.finger] : Point{s.nums[0], s.nums[1]};
                    in.touchEnd(s.finger, p.x, p.y);
                    break;
                }
                case Op::Drag: {
                    // Finger 0 moves once per frame period (at 48 per second
                    // when the clock is stopped) from the start to the end.
                    const double fps = Runtime::get().frameRate() > 0 ? Runtime::get().frameRate() : 48;
                    const double ms = s.nums[4];
                    // One move per frame: 500 ms at 48 frames per second gives 24 moves, about
                    // 20.8 ms apart. The minimum of 1 keeps a drag of 0 ms from dividing by zero
                    // and still moves the finger once.
                    const int steps = std::max(1, static_cast<int>(std::lround(ms * fps / 1000)));
                    in.touchBegin(0, s.nums[0], s.nums[1]);
                    for (int i = 1; i <= steps; ++i) {
                        host.advance(ms / steps);
                        // Runs from 1/steps up to 1, so the last move reaches the end point before
                        // the finger is lifted there.
                        const double u = static_cast<double>(i) / steps;
                        Runtime::get().input().touchMove(0, s.nums[0] + (s.nums[2] - s.nums[0]) * u,
                                                         s.nums[1] + (s.nums[3] - s.nums[1]) * u);
                    }
                    Runtime::get().input().touchEnd(0, s.nums[2], s.nums[3]);
                    break;
                }
                case Op::Back: in.back(); break;
                case Op::Deactivate: in.deactivate(); break;
                case Op::Activate: in.activate(); break;
                // The wall clock alone: no frame runs, as for an application
                // asleep in the background or a clock the player sets.
                case Op::Clock: device::advanceWallClock(s.nums[0] / 1000); break;
                case Op::Screenshot: host.screenshot(s.text); break;
            }
        } catch (const Stopped& e) {
            // Caught ahead of the general handler, so an ended run keeps its own type instead of
            // becoming a script fault.
            throw Stopped((file.empty() ? "" : file + " ") + "line " + std::to_string(s.line) + ": " + e.what());
        } catch (const std::exception& e) {
            throw ScriptError(s.line, std::string(opName(s.op)) + ": " + e.what(), file);
        }
    }
}

}  // namespace rt::script
