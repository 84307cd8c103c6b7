/*
 * Runs a gunman's firing cycle from the frame of his body clip. Each shot frame costs one round
 * and may hit through the parent scene; the body then jumps back into the firing loop, or into the
 * reload once the rounds are gone. The cycle stops for good on remove and pauses while "dead" is
 * set.
 */
#include "missions/chapter1/baydoor_gunman.hpp"

#include "shell/mission_scene.hpp"

namespace {
const char* const kStep = "bg_baydoor2_t1.step";
// Placed by scenes' art and by code alike.
const bool bound = (rt::bindClass("bg_baydoor2_t1", [] { return std::make_shared<bg_baydoor2_t1>(); }), true);

// Without a body this gives 0, which is no real frame, as clips count from 1.
int bodyFrameOf(const rt::Clip& c) {
    auto b = c.find<rt::Clip>("main");
    return b ? b->currentFrame() : 0;
}
}  // namespace

bg_baydoor2_t1::bg_baydoor2_t1() : rt::Clip("bg_baydoor2_t1") {
    set("dead", false);
    // Per-frame listeners belong to their node on stage or not: the routine
    // runs from now on.
    addEventListener(rt::Ev::EnterFrame, kStep, [this](rt::Event&) { step(); });
}

bg_baydoor2_t1::~bg_baydoor2_t1() = default;

void bg_baydoor2_t1::remove() {
    removed_ = true;
    setVisible(false);
    if (auto b = find<rt::Clip>("main")) b->stop();
    removeEventListener(rt::Ev::EnterFrame, kStep);
}

bool bg_baydoor2_t1::fallen() const {
    const int f = bodyFrameOf(*this);
    return f == kBodyDeathEnd || f == kHeadDeathEnd;
}

bool bg_baydoor2_t1::canDuck() const {
    const int f = bodyFrameOf(*this);
    // Both bounds are exclusive.
    return f > kDuckAfter && f < kDuckBefore;
}

void bg_baydoor2_t1::step() {
    if (removed_ || getBool("dead").value_or(false)) return;
    auto body = find<rt::Clip>("main");
    if (!body) return;
    if (body->currentFrame() == kShotFrame) {
        --ammo;
        // The round is spent whether or not this draw lets the shot hit.
        if (rt::randomInt(2) == 1)
            if (auto* scene = dynamic_cast<MissionScene*>(parentRaw())) scene->hitFunction();
        body->playFrom(ammo > 0 ? kFireLoop + rt::randomInt(kFireSpread) : kReloadFrom);
    } else if (body->currentFrame() == kReloadDone) {
        ammo = kFullVolley;
        body->playFrom(kFireLoop + rt::randomInt(kFireSpread));
    }
}
