// The display's visual version: one process-wide count, bumped on every
// change that can alter what a draw of the stage shows (a transform,
// visibility, alpha, colour, mask, children and their order, a timeline's
// placement, a drawing, a text, a bitmap's pixels). A backend that drew the
// stage at version v need not draw again while the version is still v.
// Changes to nodes off the stage bump it too: at worst one needless draw.
#pragma once

#include <atomic>
#include <cstdint>

namespace rt {

namespace detail {
inline std::atomic<uint64_t> displayVersion{1};
inline std::atomic<uint64_t> drawEpoch{1};
}

inline void displayChanged() { detail::displayVersion.fetch_add(1, std::memory_order_relaxed); }
inline uint64_t displayVersion() { return detail::displayVersion.load(std::memory_order_relaxed); }

// The draw epoch: a painter begins each walk of the tree by moving it on, so
// that a node changed after a walk is stamped later than the walk
// (Node::changedAt).
inline uint64_t drawEpoch() { return detail::drawEpoch.load(std::memory_order_relaxed); }
inline uint64_t beginDrawEpoch() { return detail::drawEpoch.fetch_add(1, std::memory_order_relaxed); }

// Assigns `value` to `field`, bumping the version when it differs.
template <class T>
inline void setVisual(T& field, const T& value) {
    if (field == value) return;
    field = value;
    displayChanged();
}

}  // namespace rt
