// Input routing: fingers become touch events (and the primary finger's press,
// move, release and click), the back key goes down the stage's KeyDown chain,
// focus changes become Activate / Deactivate on the stage.
#pragma once

#include <map>

#include "runtime/core.hpp"
#include "runtime/events/event.hpp"

namespace rt {

class Node;

class InputRouter {
public:
    // Stage coordinates. Several fingers may be down at once.
    void touchBegin(int finger, double x, double y);
    void touchMove(int finger, double x, double y);
    void touchEnd(int finger, double x, double y);
    // Returns true when a handler consumed the key.
    bool key(int keyCode);
    bool back();
    void activate();
    void deactivate();

    // The event target under a stage point (the stage when nothing else).
    Ptr<Node> targetAt(double x, double y) const;
    bool fingerDown(int finger) const { return fingers_.count(finger) > 0; }
    int fingersDown() const { return static_cast<int>(fingers_.size()); }
    void reset() {
        fingers_.clear();
        primary_ = -1;
    }

private:
    struct Finger {
        Ptr<Node> beginTarget;
        Ptr<Node> overTarget;
        double x = 0, y = 0;
    };
    void send(Ev ev, const Ptr<Node>& target, int finger, double x, double y);
    // Dispatches on the stage only; true when a handler took the event.
    bool toStage(Ev ev, int keyCode = 0);
    std::map<int, Finger> fingers_;
    int primary_ = -1;
};

}  // namespace rt
