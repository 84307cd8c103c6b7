// A node's life, identity, transform and own drawing.
#include "runtime/display/node.hpp"

#include <atomic>
#include <cmath>

#include "runtime/runtime.hpp"

namespace rt {

// An empty token (no node) differs from one that reads false (a node since destroyed).
std::shared_ptr<const bool> ownerToken(const Node* n) { return n ? n->lifeToken() : nullptr; }

namespace {
std::atomic<size_t> gLiveNodes{0};  // atomic: art may build on a loading thread
}

size_t Node::liveCount() { return gLiveNodes.load(); }

Node::Node() : changedAt_(drawEpoch()) {
    ++gLiveNodes;
    if (auto* r = Runtime::current()) bornTick_ = r->tickCount();
}

Node::~Node() {
    --gLiveNodes;
    if (mask_) --mask_->maskOf_;
    // Token holders share this bool and see it turn false; they don't keep the node alive.
    if (alive_) *alive_ = false;
    // Handles elsewhere may keep children alive longer than this node, so their raw parent pointer
    // must be cleared.
    for (auto& c : children_)
        if (c) c->parent_ = nullptr;
}

std::shared_ptr<const bool> Node::lifeToken() const {
    // Made on first request, so nodes nobody watches cost no allocation.
    if (!alive_) alive_ = std::make_shared<bool>(true);
    return alive_;
}

Ptr<Node> Node::self() { return Ptr<Node>(weak_from_this().lock()); }
Ptr<const Node> Node::self() const { return Ptr<const Node>(weak_from_this().lock()); }

void Node::setMask(Ptr<Node> m) {
    // Both the old and the new mask are stamped, since being a mask changes how a node itself
    // draws.
    if (mask_) {
        --mask_->maskOf_;
        mask_->markChanged();
    }
    mask_ = std::move(m);
    if (mask_) {
        ++mask_->maskOf_;
        mask_->markChanged();
    }
    displayChanged();
    markChanged();
}

void Node::markChanged() {
    // A node stamped in this epoch has its ancestors stamped too.
    const uint64_t e = drawEpoch();
    for (Node* n = this; n && n->changedAt_ != e; n = n->parent_) n->changedAt_ = e;
}

void Node::setRotation(double deg) {
    // fmod keeps the sign and leaves a value within (-360, 360), so one correction is enough: 270
    // becomes -90, and -180 becomes 180.
    double r = std::fmod(deg, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    setOwn(rot_, r);
    touched_ = true;
}

void Node::setTimelineTransform(double x, double y, double sx, double sy, double rot, double alpha) {
    setOwn(x_, x);
    setOwn(y_, y);
    setOwn(sx_, sx);
    setOwn(sy_, sy);
    setOwn(rot_, rot);
    setOwn(alpha_, alpha);
}

void Node::setAdvances(bool on) {
    // Without this check a repeated call would count the node twice in every ancestor.
    if (advances_ == on) return;
    advances_ = on;
    addAdvancing(on ? 1 : -1);
}

void Node::addAdvancing(int64_t d) {
    for (Node* n = this; n; n = n->parent_) n->advancingInTree_ = static_cast<uint32_t>(n->advancingInTree_ + d);
}

Graphics& Node::graphics() {
    if (!graphics_) {
        graphics_ = std::make_unique<Graphics>();
        // The raw back pointer stays valid because the node owns its Graphics and can't be copied.
        graphics_->owner_ = this;
    }
    return *graphics_;
}

}  // namespace rt
