// A node's children: adding and removing them (with the added-to-stage and
// removed-from-stage notices), indexes and containment.
#include "runtime/display/node.hpp"

#include <algorithm>

namespace rt {

Ptr<Node> Node::parent() const { return parent_ ? parent_->self() : Ptr<Node>(); }

Ptr<Node> Node::getChildAt(int index) const {
    if (index < 0 || index >= numChildren())
        throw BadIndex("child index " + std::to_string(index) + " out of range 0.." + std::to_string(numChildren() - 1));
    return children_[static_cast<size_t>(index)];
}

int Node::getChildIndex(const Node* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

int Node::getChildIndex(const Ptr<Node>& child) const {
    const int i = getChildIndex(child.get());
    // Unlike the raw pointer form, which answers -1, this one throws, so its callers can use the
    // index unchecked.
    if (i < 0) throw NotAChild("'" + (child ? child->name() : std::string("null")) + "' is not a child of '" + name_ + "'");
    return i;
}

void Node::checkChild(const Ptr<Node>& child, const char* op) const {
    if (!child) throw Error(std::string(op) + ": null child");
    if (!canHaveChildren()) throw Error(std::string(op) + ": a " + className() + " cannot hold children");
    // A cycle would leave the walks up parent_ and the recursions down children_ without an end.
    if (child.get() == this || child->contains(this))
        throw Error(std::string(op) + ": a node cannot be added inside itself");
}

bool Node::anyListens(const std::vector<Node*>& nodes, Ev type) {
    return std::any_of(nodes.begin(), nodes.end(), [type](const Node* n) { return n->listeners_.has(type); });
}

void Node::setOnStageTree(bool on, std::vector<Node*>& changed) {
    // A subtree shares its root's flag, so a node already in the wanted state ends the walk here.
    // The nodes that did change are appended parent first.
    if (onStage_ == on) return;
    onStage_ = on;
    changed.push_back(this);
    for (auto& c : children_) c->setOnStageTree(on, changed);
}

void Node::insertAt(Ptr<Node> child, int index) {
    Node* c = child.get();
    children_.insert(children_.begin() + index, child);
    c->parent_ = this;
    // The subtree's count joins this node's on insertion, and detachAt takes the same amount off.
    // The two must stay paired.
    if (c->advancingInTree_) addAdvancing(c->advancingInTree_);
    displayChanged();
    markChanged();
    if (onStage_) {
        std::vector<Node*> changed;
        c->setOnStageTree(true, changed);
        // Only a handler can add a handler: where no node of the subtree
        // hears the notice, none is sent (a screen of a few hundred nodes
        // goes on the stage without a handle taken on each).
        if (!anyListens(changed, Ev::AddedToStage)) return;
        // Parent before children; keep each alive while its handlers run.
        std::vector<Ptr<Node>> hold;
        hold.reserve(changed.size());
        for (Node* n : changed) hold.push_back(n->self());
        for (auto& n : hold) {
            // A handler that ran earlier in this loop may have taken the node off the stage again.
            if (!n || !n->onStage_) continue;
            Event e;
            e.type = Ev::AddedToStage;
            e.target = n;
            n->dispatchHere(e);
        }
    }
}

void Node::detachAt(int index) {
    // The list may hold the last handle to the child, so this one keeps it alive past the erase.
    Ptr<Node> c = children_[static_cast<size_t>(index)];
    children_.erase(children_.begin() + index);
    if (c->advancingInTree_) addAdvancing(-static_cast<int64_t>(c->advancingInTree_));
    c->parent_ = nullptr;
    displayChanged();
    markChanged();
    std::vector<Node*> changed;
    // No notice is sent from here: removeChild has already sent it, while the subtree was still
    // attached.
    c->setOnStageTree(false, changed);
}

void Node::attachChild(Ptr<Node> child, int index) {
    if (child->parent_) child->parent_->removeChild(child);
    // Clamped after the removal, since leaving the old parent may run handlers that change this
    // list too.
    insertAt(std::move(child), std::clamp(index, 0, numChildren()));
}

Ptr<Node> Node::addChild(Ptr<Node> child) {
    checkChild(child, "addChild");
    if (child->parent_ == this) {
        // The child is already counted, so the last place is numChildren() - 1. It is not
        // detached, so no stage notices are sent here.
        setChildIndex(child, numChildren() - 1);
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child);
    insertAt(child, numChildren());
    return child;
}

Ptr<Node> Node::addChildAt(Ptr<Node> child, int index) {
    checkChild(child, "addChildAt");
    if (child->parent_ == this) {
        setChildIndex(child, index);
        return child;
    }
    // Checked before the child leaves its old parent, so a bad index changes nothing.
    if (index < 0 || index > numChildren())
        throw BadIndex("addChildAt index " + std::to_string(index) + " out of range 0.." + std::to_string(numChildren()));
    if (child->parent_) child->parent_->removeChild(child);
    if (index > numChildren()) index = numChildren();  // the removal may have shifted it
    insertAt(child, index);
    return child;
}

Ptr<Node> Node::removeChild(const Ptr<Node>& child) {
    // removeChildren passes a reference into children_ itself, which the erase would end. This
    // copy is what gets returned.
    Ptr<Node> hold = child;
    int i = getChildIndex(child);
    if (onStage_) {
        std::vector<Node*> sub;
        // Collect the subtree, parent first, then tell each it is leaving.
        std::vector<Node*> stack{child.get()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            sub.push_back(n);
            // Pushed last to first, so the first child is popped first: for children B and C, B's
            // whole subtree is visited before C.
            for (size_t k = n->children_.size(); k-- > 0;) stack.push_back(n->children_[k].get());
        }
        if (anyListens(sub, Ev::RemovedFromStage)) {
            std::vector<Ptr<Node>> keep;
            keep.reserve(sub.size());
            for (Node* n : sub) keep.push_back(n->self());
            for (auto& n : keep) {
                if (!n) continue;
                Event e;
                e.type = Ev::RemovedFromStage;
                e.target = n;
                n->dispatchHere(e);
            }
            // Handlers may have moved siblings, so the index is sought again, in the form that
            // answers -1 instead of throwing.
            i = getChildIndex(child.get());
            if (i < 0) return hold;  // a handler already took it away
        }
    }
    detachAt(i);
    return hold;
}

// getChildAt returns its own handle, and throws when the index is out of range.
Ptr<Node> Node::removeChildAt(int index) { return removeChild(getChildAt(index)); }

void Node::removeChildren() {
    while (!children_.empty()) removeChild(children_.front());
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(self());
}

bool Node::contains(const Node* n) const {
    // The walk starts at the node itself, so a node contains itself, and null is contained
    // nowhere.
    for (const Node* p = n; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

}  // namespace rt
