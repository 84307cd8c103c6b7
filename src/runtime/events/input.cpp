/*
 * Turns raw finger and key input into events on the display tree. A press finds its target under
 * the point, records the finger and sends a touch event; moves and releases look that record up
 * and do nothing for a finger without one. The finger pressed while no other is held becomes
 * primary, and mouse events follow its touch events. Touch and mouse events bubble from the
 * target, while key and focus events run on the stage alone.
 */
#include "runtime/events/input.hpp"

#include "runtime/display/stage.hpp"
#include "runtime/runtime.hpp"

namespace rt {

Ptr<Node> InputRouter::targetAt(double x, double y) const {
    Ptr<Stage> st = rt::stage();
    Node* t = st->pick(x, y, Matrix{});
    return t ? t->self() : Ptr<Node>(st);
}

void InputRouter::send(Ev ev, const Ptr<Node>& target, int finger, double x, double y) {
    if (!target) return;
    Event e;
    e.type = ev;
    e.target = target;
    e.touchPointID = finger;
    e.isPrimaryTouchPoint = finger == primary_;
    e.stageX = x;
    e.stageY = y;
    target->dispatchBubbling(e);
}

void InputRouter::touchBegin(int finger, double x, double y) {
    if (fingers_.count(finger)) touchEnd(finger, x, y);  // a lost release
    if (fingers_.empty()) primary_ = finger;
    Ptr<Node> t = targetAt(x, y);
    fingers_[finger] = Finger{t, t, x, y};
    send(Ev::TouchBegin, t, finger, x, y);
    if (finger == primary_) send(Ev::MouseDown, t, finger, x, y);
}

void InputRouter::touchMove(int finger, double x, double y) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    Ptr<Node> t = targetAt(x, y);
    Ptr<Node> over = it->second.overTarget;
    it->second.x = x;
    it->second.y = y;
    // Moving deeper into the old target's subtree sends no TouchOut; moving from a child up to its
    // parent does.
    if (over && !over->contains(t)) {
        send(Ev::TouchOut, over, finger, x, y);
    }
    // A TouchOut handler may have ended this finger or reset the router, which invalidates the
    // iterator, so the record is looked up again.
    it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    it->second.overTarget = t;
    send(Ev::TouchMove, t, finger, x, y);
    if (finger == primary_) send(Ev::MouseMove, t, finger, x, y);
}

void InputRouter::touchEnd(int finger, double x, double y) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    Finger f = it->second;
    // Erased before any event goes out, so a handler that ends the same finger again returns
    // early; the copy keeps beginTarget for the tap test.
    fingers_.erase(it);
    const bool primary = finger == primary_;
    Ptr<Node> t = targetAt(x, y);
    // The finger is up for the handlers; the primary slot frees after.
    send(Ev::TouchEnd, t, finger, x, y);
    if (primary) send(Ev::MouseUp, t, finger, x, y);
    if (t && f.beginTarget && t.get() == f.beginTarget.get()) {
        send(Ev::TouchTap, t, finger, x, y);
        if (primary) send(Ev::Click, t, finger, x, y);
    }
    // No held finger is promoted: with 0 (primary) and 1 down, lifting 0 leaves 1 secondary, and a
    // finger 2 pressed then is secondary too.
    if (primary) primary_ = -1;
}

bool InputRouter::toStage(Ev ev, int keyCode) {
    Ptr<Stage> st = rt::stage();
    Event e;
    e.type = ev;
    e.target = st;
    e.keyCode = keyCode;
    st->dispatchHere(e);
    // Either flag counts as taken; stopPropagation alone does not.
    return e.defaultPrevented() || e.immediateStopped();
}

bool InputRouter::key(int keyCode) { return toStage(Ev::KeyDown, keyCode); }
bool InputRouter::back() { return key(key::Back); }
void InputRouter::activate() { toStage(Ev::Activate); }
void InputRouter::deactivate() { toStage(Ev::Deactivate); }

}  // namespace rt
