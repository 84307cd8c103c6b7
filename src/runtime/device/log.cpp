/*
 * Turns outside text into one printable log line, and echoes and stores lines as the Log's two
 * switches say; contains() and count() search only lines written while capture was on.
 */
#include "runtime/device/log.hpp"

#include <cstdio>

namespace rt {

// The limit counts input bytes, so the result can be longer: a control byte grows to four
// characters, and a cut adds three more.
std::string forLog(const std::string& s, size_t maxBytes) {
    size_t end = s.size();
    const bool cut = end > maxBytes;
    if (cut) {
        end = maxBytes;
        // back up to the start of a UTF-8 sequence
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    }
    std::string out;
    out.reserve(end + 3);
    for (size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) {
            static const char* const hex = "0123456789abcdef";
            out += "\\x";
            // High four bits, then low four: 0x1B becomes \x1b. Bytes from 0x80 up pass unchanged,
            // which keeps UTF-8 text readable.
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out.push_back(s[i]);
        }
    }
    if (cut) out += "...";
    return out;
}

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
