/*
 * Checks and steps the settings listed in kStepped against the field table. A setting is
 * recognised by the address of its globalVar field, so callers pass the field itself; a copy
 * counts as invalid. The load runs check() after reading the stores, and a step writes only a
 * value that passes valid().
 */
#include "state/settings.hpp"

#include <cmath>
#include <sstream>

#include "runtime/runtime.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace settings {

namespace {

struct Stepped {
    const char* name;
    double* value;
};
const Stepped kStepped[] = {{"hudAlpha", &globalVar::hudAlpha},
                            {"senSniper", &globalVar::senSniper},
                            {"senM4", &globalVar::senM4},
                            {"senPistol", &globalVar::senPistol}};

const state::Field* fieldOf(const double& field) {
    for (const Stepped& s : kStepped)
        if (s.value == &field) return state::findField(s.name);
    return nullptr;
}

}  // namespace

bool valid(const double& field, double value) {
    const state::Field* f = fieldOf(field);
    // Infinity equals its own floor, so it needs the separate finite test.
    if (!f || !std::isfinite(value) || value != std::floor(value)) return false;
    return f->check.kind != state::Check::Range || (value >= f->check.lo && value <= f->check.hi);
}

void check() {
    for (const Stepped& s : kStepped) {
        if (valid(*s.value, *s.value)) continue;
        std::ostringstream was;
        was << *s.value;
        rt::log(std::string("SETTINGS - > ") + s.name + " " + was.str() + " is out of range; the new-game value is used");
        state::findField(s.name)->setNewGame();
    }
}

bool stepHud() {
    double& a = globalVar::hudAlpha;
    // Counts down and wraps: 1 asks for 0, and 0 asks for 10.
    const double next = a <= 0 ? 10 : a - 1;
    if (!valid(a, next)) return false;
    a = next;
    return true;
}

bool stepSensitivity(double& sen, bool up) {
    // Written as negations so that NaN is refused too; 19 may ask for 21, where going up ends.
    if (up ? !(sen < 21) : !(sen > 5)) return false;
    const double next = sen + (up ? 2 : -2);
    if (!valid(sen, next)) return false;
    sen = next;
    return true;
}

// The default stream format drops trailing zeros: 7.0 gives "7".
std::string shortText(double value) {
    std::ostringstream s;
    s << value;
    return s.str();
}

}  // namespace settings
