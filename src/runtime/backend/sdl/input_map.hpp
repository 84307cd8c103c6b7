// SDL events to the runtime's input: the mouse as a finger, real touch
// fingers, the back key, a held key as a second finger on a named control,
// and window focus / minimise as deactivate and activate.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "runtime/core.hpp"
#include "runtime/display/geometry.hpp"

namespace rt {

class InputRouter;
class Node;

// The application is active while its window has the focus and is not
// minimised. Reports a change only when that state flips.
class FocusTracker {
public:
    enum class Change { None, Activate, Deactivate };
    Change onWindowEvent(Uint8 windowEvent);
    bool active() const { return focused_ && shown_; }

private:
    bool focused_ = true, shown_ = true;
};

class InputMapper {
public:
    // The window's size in points and its drawable size in pixels.
    void setWindowSize(int winW, int winH, int pxW, int pxH);
    // The node name that Space holds a finger on (empty: Space does nothing).
    void setSecondFingerNode(std::string name) { secondFingerNode_ = std::move(name); }
    const std::string& secondFingerNode() const { return secondFingerNode_; }

    // Maps one event onto the router. Returns true when the runtime saw
    // input (the window redraws).
    bool handle(const SDL_Event& e, InputRouter& router);
    // Lifts every finger this mapper holds (focus lost: releases that would
    // arrive while another window has the keyboard are lost).
    bool releaseAll(InputRouter& router);

    Point toStage(double wx, double wy) const;
    FocusTracker focus;

private:
    int freeFinger(const InputRouter& router, int from) const;
    bool secondFingerDown(InputRouter& router);

    int winW_ = 1136, winH_ = 640, pxW_ = 1136, pxH_ = 640;
    int mouseFinger_ = -1;
    Point mouseAt_;
    struct Touch {
        int finger;  // the runtime's finger id
        Point at;    // where it was last, in stage units
    };
    std::map<SDL_FingerID, Touch> touches_;
    int spaceFinger_ = -1;
    Point spaceAt_;
    std::string secondFingerNode_;
};

// The topmost visible node of that name in the stage's tree (drawn last),
// or null.
Ptr<Node> topmostVisibleNamed(const std::string& name);

}  // namespace rt
