/*
 * Gives each event type a fixed camel-case string, which Node::dispatchHere hands to the runtime's
 * guard around every listener call.
 */
#include "runtime/events/event.hpp"

namespace rt {

const char* evName(Ev e) {
    switch (e) {
        case Ev::EnterFrame: return "enterFrame";
        case Ev::AddedToStage: return "addedToStage";
        case Ev::RemovedFromStage: return "removedFromStage";
        case Ev::TouchBegin: return "touchBegin";
        case Ev::TouchMove: return "touchMove";
        case Ev::TouchEnd: return "touchEnd";
        case Ev::TouchOut: return "touchOut";
        case Ev::TouchTap: return "touchTap";
        case Ev::MouseDown: return "mouseDown";
        case Ev::MouseMove: return "mouseMove";
        case Ev::MouseUp: return "mouseUp";
        case Ev::Click: return "click";
        case Ev::KeyDown: return "keyDown";
        case Ev::Activate: return "activate";
        case Ev::Deactivate: return "deactivate";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; without a default
    // case, compilers can warn when a new Ev is not handled.
    return "event";
}

}  // namespace rt
