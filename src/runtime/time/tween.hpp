// Tweens: a property of a node animated over seconds of real time with an
// ease. A new tween on the same (node, property) replaces the running one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/core.hpp"
#include "runtime/time/scheduler.hpp"

namespace rt {

class Node;

enum class EaseKind { None, Regular, Strong, Back, Exponential, Sine };
enum class EaseDir { In, Out, InOut };

struct Ease {
    EaseKind kind = EaseKind::None;
    EaseDir dir = EaseDir::Out;
    double overshoot = 1.70158;  // Back only
    // Progress 0..1 at time fraction t in 0..1.
    double operator()(double t) const;
};

namespace ease {
constexpr Ease Linear{EaseKind::None, EaseDir::In};
constexpr Ease StrongIn{EaseKind::Strong, EaseDir::In}, StrongOut{EaseKind::Strong, EaseDir::Out},
    StrongInOut{EaseKind::Strong, EaseDir::InOut};
constexpr Ease BackIn{EaseKind::Back, EaseDir::In}, BackOut{EaseKind::Back, EaseDir::Out},
    BackInOut{EaseKind::Back, EaseDir::InOut};
constexpr Ease ExpoIn{EaseKind::Exponential, EaseDir::In}, ExpoOut{EaseKind::Exponential, EaseDir::Out},
    ExpoInOut{EaseKind::Exponential, EaseDir::InOut};
constexpr Ease SineIn{EaseKind::Sine, EaseDir::In}, SineOut{EaseKind::Sine, EaseDir::Out},
    SineInOut{EaseKind::Sine, EaseDir::InOut};
constexpr Ease RegularIn{EaseKind::Regular, EaseDir::In}, RegularOut{EaseKind::Regular, EaseDir::Out},
    RegularInOut{EaseKind::Regular, EaseDir::InOut};
inline Ease back(EaseDir d, double overshoot) { return Ease{EaseKind::Back, d, overshoot}; }
}  // namespace ease

enum class Prop { X, Y, ScaleX, ScaleY, Alpha, Rotation };

class Tween {
public:
    // Starts at once (replacing any tween of the same node and property).
    static std::shared_ptr<Tween> start(const Ptr<Node>& node, Prop prop, Ease e, double from, double to,
                                        double seconds, std::function<void()> onComplete = nullptr);
    void stop();  // leaves the property where it is; no completion
    bool running() const { return running_; }
    Prop prop() const { return prop_; }
    Node* node() const { return node_.lock().get(); }
    double position() const;  // the current value
    void onComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }

private:
    friend class TweenManager;
    void sample(double nowMs);
    void apply(double v);
    std::weak_ptr<Node> node_;
    Prop prop_ = Prop::X;
    Ease ease_;
    double from_ = 0, to_ = 0, startMs_ = 0, durMs_ = 0;
    bool running_ = false;
    std::function<void()> onComplete_;
    ItemHandle end_;
};

class TweenManager {
public:
    void add(std::shared_ptr<Tween> t);
    void sampleAll(double nowMs);  // moves every running tween to `now`
    size_t running() const;
    void clear();

private:
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace rt
