#include "runtime/events/stage_entry.hpp"

#include "runtime/display/node.hpp"

namespace rt {

void onFirstAddedToStage(Node& node, const std::string& key, std::function<void()> fn) {
    node.addEventListener(Ev::AddedToStage, key, [&node, key, fn = std::move(fn)](Event&) {
        // The listener list keeps this closure alive until the dispatch ends.
        node.removeEventListener(Ev::AddedToStage, key);
        fn();
    });
}

void cancelFirstAddedToStage(Node& node, const std::string& key) { node.removeEventListener(Ev::AddedToStage, key); }

}  // namespace rt
