// The analytics hook: receives named events ("mission_win", "first_fail",
// "social_walkthrough", ...) from all over the program. There is no
// analytics service; nothing is recorded or sent. The names received are
// kept in memory (the most recent ones) so tests can see what was sent.
#pragma once

#include <string>
#include <vector>

class gui_analytics {
public:
    static void setAnalytics(const std::string& name);

    // The names received this run, oldest first (at most kKept).
    static const std::vector<std::string>& received();
    static void clear();
    static constexpr size_t kKept = 256;
};
