#include "runtime/device/stop_signals.hpp"

#include <signal.h>

#include <atomic>

namespace rt::device {

namespace {

std::atomic<int> gStop{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");

void onStop(int sig) { gStop.store(sig, std::memory_order_relaxed); }

}  // namespace

void catchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    // The first one asks; the handler goes with it, so a second one ends
    // the process as the default does.
    sa.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

int stopSignal() { return gStop.load(std::memory_order_relaxed); }

const char* stopSignalName() {
    switch (stopSignal()) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        default: return "";
    }
}

}  // namespace rt::device
