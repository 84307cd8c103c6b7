/*
 * Animates one numeric node property from a start to an end value over time. Starting a tween
 * registers it with the manager, applies the first value and schedules an end item. In between,
 * sampleAll sets eased values from the clock; the end item alone sets the exact final value and
 * calls the completion. The node is held weakly, so a tween stops quietly once its node is gone.
 */
#include "runtime/time/tween.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/display/node.hpp"
#include "runtime/runtime.hpp"

namespace rt {

namespace {
constexpr double kPi = 3.14159265358979323846;

double easeIn(EaseKind k, double t, double s) {
    switch (k) {
        case EaseKind::None: return t;
        case EaseKind::Regular: return t * t;
        case EaseKind::Strong: return t * t * t * t * t;
        case EaseKind::Back: return t * t * ((s + 1) * t - s);
        // Reaches 0.999, not 1, at t = 1; the caller pins both ends to make up for it.
        case EaseKind::Exponential: return t <= 0 ? 0 : std::pow(2.0, 10 * (t - 1)) - 0.001;
        case EaseKind::Sine: return 1 - std::cos(t * kPi / 2);
    }
    return t;
}
}  // namespace

double Ease::operator()(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    if (kind == EaseKind::None) return t;
    double v;
    switch (dir) {
        case EaseDir::In: v = easeIn(kind, t, overshoot); break;
        // Out is In run backwards and flipped: Regular at 0.5 gives 1 - 0.25 = 0.75.
        case EaseDir::Out: v = 1 - easeIn(kind, 1 - t, overshoot); break;
        default: {
            const double s = kind == EaseKind::Back ? overshoot * 1.525 : overshoot;
            // Each half is a curve at double speed and half height: Regular at 0.25 gives 0.25 / 2
            // = 0.125, and at 0.75 gives 0.875.
            v = t < 0.5 ? easeIn(kind, 2 * t, s) / 2 : 1 - easeIn(kind, 2 - 2 * t, s) / 2;
        }
    }
    if (t >= 1) return 1;
    if (t <= 0) return 0;
    return v;
}

std::shared_ptr<Tween> Tween::start(const Ptr<Node>& node, Prop prop, Ease e, double from, double to, double seconds,
                                    std::function<void()> onComplete) {
    Runtime& r = Runtime::get();
    auto t = std::make_shared<Tween>();
    t->node_ = node.shared();
    t->prop_ = prop;
    t->ease_ = e;
    t->from_ = from;
    t->to_ = to;
    t->startMs_ = r.now();
    t->durMs_ = std::max(0.0, seconds * 1000.0);
    t->running_ = true;
    t->onComplete_ = std::move(onComplete);
    // Added before the first value is applied, so an older running tween of the same property is
    // stopped first.
    r.tweens().add(t);
    t->apply(from);
    std::weak_ptr<Tween> w = t;
    t->end_ = r.scheduler().after(t->durMs_, [w] {
        auto tw = w.lock();
        if (!tw || !tw->running_) return;
        tw->running_ = false;
        if (tw->node_.expired()) return;
        tw->apply(tw->to_);
        if (tw->onComplete_) {
            auto fn = tw->onComplete_;
            Runtime::get().guard("tween complete", fn);
        }
    });
    return t;
}

// Leaves the property at its current value and does not call the completion.
void Tween::stop() {
    running_ = false;
    if (end_) end_->cancel();
}

double Tween::position() const {
    auto n = node_.lock();
    if (!n) return to_;
    switch (prop_) {
        case Prop::X: return n->x();
        case Prop::Y: return n->y();
        case Prop::ScaleX: return n->scaleX();
        case Prop::ScaleY: return n->scaleY();
        case Prop::Alpha: return n->alpha();
        case Prop::Rotation: return n->rotation();
    }
    return 0;
}

void Tween::apply(double v) {
    auto n = node_.lock();
    if (!n) {
        running_ = false;
        return;
    }
    switch (prop_) {
        case Prop::X: n->setX(v); break;
        case Prop::Y: n->setY(v); break;
        case Prop::ScaleX: n->setScaleX(v); break;
        case Prop::ScaleY: n->setScaleY(v); break;
        case Prop::Alpha: n->setAlpha(v); break;
        case Prop::Rotation: n->setRotation(v); break;
    }
}

void Tween::sample(double nowMs) {
    if (!running_) return;
    // A zero duration counts as finished at once, which also avoids dividing by zero.
    const double u = durMs_ <= 0 ? 1 : (nowMs - startMs_) / durMs_;
    if (u >= 1) return;  // the end item sets the final value and completes
    apply(from_ + (to_ - from_) * ease_(u));
}

void TweenManager::add(std::shared_ptr<Tween> t) {
    Node* n = t->node();
    // The new tween is not in the list yet, so it cannot stop itself here.
    for (auto& o : tweens_)
        if (o->running_ && o->prop_ == t->prop_ && o->node() == n) o->stop();
    std::erase_if(tweens_, [](const auto& o) { return !o->running_; });
    tweens_.push_back(std::move(t));
}

void TweenManager::sampleAll(double nowMs) {
    if (tweens_.empty()) return;
    // Sampling only sets node properties: no code runs that could change
    // the list, so it is walked as it is.
    for (auto& t : tweens_) t->sample(nowMs);
    // Drops tweens ended by their end item, stopped, or found without a node during this pass.
    std::erase_if(tweens_, [](const auto& o) { return !o->running_; });
}

size_t TweenManager::running() const {
    size_t n = 0;
    for (auto& t : tweens_) n += t->running_ ? 1 : 0;
    return n;
}

void TweenManager::clear() {
    for (auto& t : tweens_) t->stop();
    tweens_.clear();
}

}  // namespace rt
