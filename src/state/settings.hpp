// The stepped settings of the settings screen and the controls test: the HUD
// opacity `hudAlpha` and the sensitivities `senSniper`, `senM4`, `senPistol`,
// reals holding whole numbers (tenths) within the ranges of the field table
// (hudAlpha 0..10, sensitivities 4..22). A value outside its range is
// replaced where it enters (the load, and each screen that steps it), and a
// step that would leave the range does nothing.
#pragma once

#include <string>

namespace settings {

// Whether `value` is a whole number within the valid range of the stepped
// setting `field` (a reference to one of the four globalVar fields).
bool valid(const double& field, double value);
// Each of the four that is not valid takes its new-game value (logged).
void check();
// The HUD visibility control: 10, 9, .., 0, then 10 again. False, and
// nothing changes, when the next value would not be valid.
bool stepHud();
// A sensitivity control: up adds 2 while the value is below 21, down takes 2
// while it is above 5. False, and nothing changes, otherwise or when the
// next value would not be valid.
bool stepSensitivity(double& sen, bool up);
// A number as its shortest decimal text: 1 "1", 1.2 "1.2", 10 "10" (the
// sensitivities show as value / 10).
std::string shortText(double value);

}  // namespace settings
