// A node's first arrival on the stage: the one-shot added-to-stage listener
// with which screens, panels and effects start their work once they are shown.
#pragma once

#include <functional>
#include <string>

namespace rt {

class Node;

// Runs `fn` once, the next time `node` is added to the stage (by itself or
// with an ancestor). The listener is registered on the node under `key` and
// removes itself before `fn` runs, so `fn` runs once even when it moves the
// node or throws. A node already on the stage waits for its next addition.
void onFirstAddedToStage(Node& node, const std::string& key, std::function<void()> fn);
// Drops a pending `onFirstAddedToStage` of that key (nothing when none).
void cancelFirstAddedToStage(Node& node, const std::string& key);

}  // namespace rt
