/*
 * Holds the one table of panel makers, created at the first call so static registrations can use
 * it.
 */
#include "shell/panel_factory.hpp"

namespace panels {

MakerTable<BriefingPanel>& table() {
    static MakerTable<BriefingPanel> t;
    return t;
}

}  // namespace panels
