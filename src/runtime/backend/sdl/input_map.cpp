/*
 * Turns SDL events into touches, back presses and activation changes on an InputRouter. Mouse,
 * touch screen and Space each take a finger id the router has free, remember it with its last
 * stage point, and use that id until release, so later motion and release events reach the right
 * finger. Positions pass through toStage, which relies on the sizes last given to setWindowSize.
 * Losing focus lifts the held fingers first and only then reports the deactivation.
 */
#include "runtime/backend/sdl/input_map.hpp"

#include "runtime/backend/stage_view.hpp"
#include "runtime/display/stage.hpp"
#include "runtime/events/input.hpp"
#include "runtime/runtime.hpp"

namespace rt {

// Compares the combined state before and after the event, so overlapping causes give one report.
// FOCUS_LOST then MINIMIZED yields Deactivate then None; RESTORED then FOCUS_GAINED yields None
// then Activate.
FocusTracker::Change FocusTracker::onWindowEvent(Uint8 ev) {
    const bool was = active();
    switch (ev) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        // Hidden / shown are left out: X11 unmaps and maps a new window
        // once while opening it, and minimising reports MINIMIZED anyway.
        case SDL_WINDOWEVENT_MINIMIZED: shown_ = false; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: shown_ = true; break;
        default: return Change::None;
    }
    if (active() == was) return Change::None;
    return active() ? Change::Activate : Change::Deactivate;
}

// Must be current before an event is mapped: touch positions are scaled by winW_ and winH_, and
// toStage uses all four values.
void InputMapper::setWindowSize(int winW, int winH, int pxW, int pxH) {
    winW_ = winW;
    winH_ = winH;
    pxW_ = pxW;
    pxH_ = pxH;
}

Point InputMapper::toStage(double wx, double wy) const { return windowToStage(wx, wy, winW_, winH_, pxW_, pxH_); }

// Asks the router rather than this mapper's own fields, so ids held by mouse, touches and Space
// cannot collide. With finger 0 down, a search from 0 gives 1.
int InputMapper::freeFinger(const InputRouter& router, int from) const {
    int id = from;
    while (router.fingerDown(id)) ++id;
    return id;
}

namespace {
// Visits a parent before its children and lets later matches overwrite earlier ones, so the last
// in drawing order wins. A hidden node ends the walk for its whole subtree.
void lastVisibleNamed(const Ptr<Node>& n, const std::string& name, Ptr<Node>& found) {
    if (!n->visible()) return;
    if (n->name() == name) found = n;
    for (const auto& c : n->children()) lastVisibleNamed(c, name, found);
}
}  // namespace

Ptr<Node> topmostVisibleNamed(const std::string& name) {
    Ptr<Node> found;
    if (!name.empty()) lastVisibleNamed(rt::stage(), name, found);
    return found;
}

bool InputMapper::secondFingerDown(InputRouter& router) {
    Ptr<Node> n = topmostVisibleNamed(secondFingerNode_);
    if (!n) return false;
    const Rect b = n->getBounds(nullptr);
    // A node without any extent is pressed at its own origin, any other at the centre of its
    // bounds: x 100 and width 60 press at 130.
    spaceAt_ = b.empty() && b.width <= 0 && b.height <= 0 ? n->localToGlobal({0, 0})
                                                           : Point{b.x + b.width / 2, b.y + b.height / 2};
    // Searching from 1 leaves id 0 for a mouse or touch that comes while Space is held.
    spaceFinger_ = freeFinger(router, 1);
    router.touchBegin(spaceFinger_, spaceAt_.x, spaceAt_.y);
    return true;
}

bool InputMapper::handle(const SDL_Event& e, InputRouter& router) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            // Touch screens also report their fingers as a mouse; those
            // arrive as finger events instead.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseFinger_ >= 0)
                return false;
            mouseAt_ = toStage(e.button.x, e.button.y);
            mouseFinger_ = freeFinger(router, 0);
            router.touchBegin(mouseFinger_, mouseAt_.x, mouseAt_.y);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID || mouseFinger_ < 0) return false;
            mouseAt_ = toStage(e.motion.x, e.motion.y);
            router.touchMove(mouseFinger_, mouseAt_.x, mouseAt_.y);
            return true;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseFinger_ < 0)
                return false;
            mouseAt_ = toStage(e.button.x, e.button.y);
            const int f = mouseFinger_;
            // Cleared before the router is called, so a releaseAll reached from within touchEnd
            // would not end this finger twice.
            mouseFinger_ = -1;
            router.touchEnd(f, mouseAt_.x, mouseAt_.y);
            return true;
        }
        case SDL_FINGERDOWN: {
            // A repeated down for a known id is dropped; overwriting its entry would lose the
            // runtime finger, which could then never be lifted.
            if (touches_.count(e.tfinger.fingerId)) return false;
            // SDL gives touch positions as fractions of the window, so they become points first:
            // 0.5 of a width of 1136 is 568.
            const Point p = toStage(e.tfinger.x * winW_, e.tfinger.y * winH_);
            const int f = freeFinger(router, 0);
            touches_[e.tfinger.fingerId] = Touch{f, p};
            router.touchBegin(f, p.x, p.y);
            return true;
        }
        case SDL_FINGERMOTION: {
            auto it = touches_.find(e.tfinger.fingerId);
            if (it == touches_.end()) return false;
            const Point p = toStage(e.tfinger.x * winW_, e.tfinger.y * winH_);
            it->second.at = p;
            router.touchMove(it->second.finger, p.x, p.y);
            return true;
        }
        case SDL_FINGERUP: {
            auto it = touches_.find(e.tfinger.fingerId);
            if (it == touches_.end()) return false;
            const Point p = toStage(e.tfinger.x * winW_, e.tfinger.y * winH_);
            const int f = it->second.finger;
            touches_.erase(it);
            router.touchEnd(f, p.x, p.y);
            return true;
        }
        case SDL_KEYDOWN: {
            if (e.key.repeat) return false;
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
                router.back();
                return true;
            }
            if (k == SDLK_SPACE && spaceFinger_ < 0) return secondFingerDown(router);
            return false;
        }
        case SDL_KEYUP: {
            if (e.key.keysym.sym != SDLK_SPACE || spaceFinger_ < 0) return false;
            const int f = spaceFinger_;
            spaceFinger_ = -1;
            // Lifted where it was pressed, even if the node has moved or gone since.
            router.touchEnd(f, spaceAt_.x, spaceAt_.y);
            return true;
        }
        case SDL_WINDOWEVENT: {
            bool seen = false;
            // The result is kept because a window already minimised gives no focus change, yet
            // lifting fingers is still input to report.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) seen = releaseAll(router);
            switch (focus.onWindowEvent(e.window.event)) {
                case FocusTracker::Change::Activate: router.activate(); return true;
                case FocusTracker::Change::Deactivate: router.deactivate(); return true;
                case FocusTracker::Change::None: return seen;
            }
            return seen;
        }
        default: return false;
    }
}

// Once this has run, late motion or release events for those fingers find nothing held and are
// ignored.
bool InputMapper::releaseAll(InputRouter& router) {
    bool any = false;
    if (mouseFinger_ >= 0) {
        const int f = mouseFinger_;
        mouseFinger_ = -1;
        router.touchEnd(f, mouseAt_.x, mouseAt_.y);
        any = true;
    }
    if (spaceFinger_ >= 0) {
        const int f = spaceFinger_;
        spaceFinger_ = -1;
        router.touchEnd(f, spaceAt_.x, spaceAt_.y);
        any = true;
    }
    // Looping over a copy keeps the iteration valid if a touchEnd leads to changes in touches_.
    const auto touches = touches_;
    touches_.clear();
    for (const auto& [id, t] : touches) {
        router.touchEnd(t.finger, t.at.x, t.at.y);
        any = true;
    }
    return any;
}

}  // namespace rt
