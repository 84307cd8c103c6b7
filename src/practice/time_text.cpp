/*
 * Formats a time by flooring it to whole units, splitting these by integer division and remainder,
 * and padding the parts with zeros.
 */
#include "practice/time_text.hpp"

#include <cmath>
#include <cstdint>

namespace practice {

namespace {

std::string padded(int64_t n, int digits) {
    std::string s = std::to_string(n);
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return s;
}

}  // namespace

std::string timeText(double t, TimeUnit unit, const std::string& separator) {
    const int64_t perSecond = static_cast<int64_t>(unit);
    const int64_t whole = static_cast<int64_t>(std::floor(t));
    // The last remainder wraps the hour: 3725000 ms are 62 minutes and 5 seconds and read
    // 02:05.000.
    const int64_t minutes = whole / perSecond / 60 % 60;
    const int64_t seconds = whole / perSecond % 60;
    const int64_t fraction = whole % perSecond;
    return padded(minutes, 2) + separator + padded(seconds, 2) + "." +
           padded(fraction, unit == TimeUnit::Milliseconds ? 3 : 2);
}

}  // namespace practice
