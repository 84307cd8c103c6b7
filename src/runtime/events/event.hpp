// Events: types, the event object handed to listeners and the handler type.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/core.hpp"

namespace rt {

class Node;

enum class Ev {
    EnterFrame,        // every tick, per-frame listeners (not bubbling)
    AddedToStage,      // on the node and each descendant, parent first
    RemovedFromStage,  // on the node and each descendant, before removal
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchOut,  // a down finger left the node's subtree
    TouchTap,  // begin and end on the same target
    MouseDown,  // primary finger
    MouseMove,
    MouseUp,
    Click,
    KeyDown,  // on the stage: the back key chain
    Activate,    // on the stage: the application came back
    Deactivate,  // on the stage: the application went to the background
};
const char* evName(Ev e);

// Key codes the runtime reports.
namespace key {
constexpr int Back = 0x01000016;  // the device back key (Escape, Backspace, Android back)
}

struct Event {
    Ev type = Ev::EnterFrame;
    Ptr<Node> target;         // the node the event is about (the control touched)
    Ptr<Node> currentTarget;  // the node whose listener runs
    int touchPointID = 0;
    bool isPrimaryTouchPoint = true;
    double stageX = 0, stageY = 0;
    int keyCode = 0;

    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    void preventDefault() { defaultPrevented_ = true; }
    // The back-key chain: take the key; no later handler sees it.
    void consume() {
        stopImmediatePropagation();
        preventDefault();
    }
    bool propagationStopped() const { return stopped_; }
    bool immediateStopped() const { return stoppedNow_; }
    bool defaultPrevented() const { return defaultPrevented_; }

private:
    bool stopped_ = false, stoppedNow_ = false, defaultPrevented_ = false;
};

using Handler = std::function<void(Event&)>;

}  // namespace rt
