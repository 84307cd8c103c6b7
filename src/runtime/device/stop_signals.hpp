// SIGTERM and SIGINT ask the run to end as a closed window does: the loop
// (the window's, or the headless frames and script) stops at its next turn
// and the program's normal exit runs (the state saved, the stores closed).
// A second signal ends the process at once, so a run that is stuck can
// still be ended.
#pragma once

namespace rt::device {

// Installs the handlers (the program's start; tests do not).
void catchStopSignals();
// The signal that asked the run to end (SIGTERM, SIGINT), 0 while none did.
int stopSignal();
// "SIGTERM", "SIGINT" ("" while none).
const char* stopSignalName();

}  // namespace rt::device
