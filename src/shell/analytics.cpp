/*
 * Keeps received names in one list shared by all three methods; a full list drops its oldest name
 * before the new one is added.
 */
#include "shell/analytics.hpp"

namespace {
std::vector<std::string>& names() {
    static std::vector<std::string> n;
    return n;
}
}  // namespace

void gui_analytics::setAnalytics(const std::string& name) {
    auto& n = names();
    if (n.size() >= kKept) n.erase(n.begin());
    n.push_back(name);
}

const std::vector<std::string>& gui_analytics::received() { return names(); }

void gui_analytics::clear() { names().clear(); }
