// The debug log: plain lines to stderr, optionally kept in memory for tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rt {

// `s` made safe for one log line: control characters (newlines and terminal
// escapes included) become \xNN, and anything past `maxBytes` is cut (at a
// character boundary) with "...". For text that comes from outside: files,
// saves, addresses.
std::string forLog(const std::string& s, size_t maxBytes = 160);

class Log {
public:
    void write(const std::string& line);
    void setEcho(bool on) { echo_ = on; }
    void setCapture(bool on) { capture_ = on; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& part) const;
    size_t count(const std::string& part) const;
    void clear() { lines_.clear(); }

private:
    bool echo_ = true;
    bool capture_ = false;
    std::vector<std::string> lines_;
};

}  // namespace rt
