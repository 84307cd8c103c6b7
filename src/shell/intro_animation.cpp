#include "shell/intro_animation.hpp"

namespace {
const bool bound = (rt::bindClass("introAnim", [] { return std::make_shared<introAnim>(); }), true);
const char* const kSkip = "introAnim.skipped";
}  // namespace

introAnim::introAnim() : rt::Clip("introAnim") {
    // Entered frame 1: listen for taps on `skip` (it spans the whole clip).
    if (auto skip = find("skip")) {
        listening_ = true;
        skip->addEventListener(rt::Ev::Click, this, kSkip, [this](rt::Event&) { skipped(); });
    }
}

void introAnim::skipped() {
    if (!listening_) return;
    listening_ = false;
    if (auto skip = find("skip")) skip->removeEventListener(rt::Ev::Click, this, kSkip);
    playFrom(kSkipTo);
}
