// The debug log: plain lines to stderr, optionally kept in memory for tests.
#pragma once

#include <string>
#include <vector>

namespace rt {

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
