/*
 * Handles the intro's skip tap, writes its captions and prepares the mission that follows. The
 * constructor listens on skip when the clip has one, and the first tap ends the listening and
 * jumps ahead. showCaptions looks only at the current frame, so a caption is missed if no call
 * falls inside its window. tutorialInSlot leaves the new scene in the shared missionArray as well
 * as returning it.
 */
#include "shell/intro_animation.hpp"

#include "shell/mission_scene.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"
#include "texts/localisation.hpp"

namespace {
const bool bound = (rt::bindClass("introAnim", [] { return std::make_shared<introAnim>(); }), true);
const char* const kSkip = "introAnim.skipped";

// The caption windows: frames strictly between `after` and `before` write
// `txt_1` from intro[index], the role, with the name under it from the
// entry after it.
struct Caption {
    int after, before;
    int index;
};
// Both bounds are exclusive: the first entry writes on frames 689 to 697, with intro[2] as role
// and intro[3] as name.
const Caption kCaptions[] = {{688, 698, 2}, {1161, 1171, 4}, {2511, 2521, 6}};
constexpr int kTitleCardBefore = 10;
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

std::string introAnim::caption(const game::Localisation& texts, int role) {
    const std::string name = texts.text("intro", role + 1);
    // An empty name adds no line feed, leaving the role alone on one line.
    return texts.text("intro", role) + (name.empty() ? "" : "\n" + name);
}

void introAnim::showCaptions(const game::Localisation& texts) {
    const int f = currentFrame();
    if (f < kTitleCardBefore) {
        if (auto t = find<rt::TextField>("txt_0.line1")) t->setText(texts.text("intro", 0));
        if (auto t = find<rt::TextField>("txt_0.line2")) t->setText(texts.text("intro", 1));
    }
    for (const Caption& c : kCaptions)
        if (f > c.after && f < c.before)
            if (auto t = find<rt::TextField>("txt_1")) t->setText(caption(texts, c.index));
}

rt::Ptr<MissionScene> introAnim::tutorialInSlot(the_game* main) {
    // Cleared before the check, so a build without bg_lot leaves no earlier scene in the slot.
    globalVar::missionArray.clear();
    if (!scenes::knows("bg_lot")) {
        rt::log("INTRO - > bg_lot: not in this build");
        return nullptr;
    }
    auto lot = scenes::make("bg_lot", main);
    globalVar::missionArray = {lot};
    return lot;
}
