#include "runtime/device/log.hpp"

#include <cstdio>

namespace rt {

void Log::write(const std::string& line) {
    if (echo_) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    if (capture_) lines_.push_back(line);
}

bool Log::contains(const std::string& part) const { return count(part) > 0; }

size_t Log::count(const std::string& part) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace rt
