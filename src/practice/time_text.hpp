// The time text of the mini-games: minutes, seconds and a fraction, as the
// menu, the result page and the timed games' clocks show a time. Minutes and
// seconds are two digits each (the minutes wrap after an hour); the fraction
// is two digits for hundredths and three for milliseconds, so 35 005 ms reads
// 00:35.005 and 905 hundredths read 00:09.05. The fraction of the value
// itself is dropped.
#pragma once

#include <string>

namespace practice {

enum class TimeUnit { Hundredths = 100, Milliseconds = 1000 };

// `separator` stands between the minutes and the seconds (the assault-rifle
// trial's live clock reads "00 : 35.005").
std::string timeText(double t, TimeUnit unit, const std::string& separator = ":");

}  // namespace practice
