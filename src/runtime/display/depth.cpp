// Depth order among a node's children: moving, swapping, inserting next to another.
#include "runtime/display/node.hpp"

#include <algorithm>

namespace rt {

void Node::setChildIndex(const Ptr<Node>& child, int index) {
    const int cur = getChildIndex(child);
    if (index < 0 || index >= numChildren())
        throw BadIndex("setChildIndex index " + std::to_string(index) + " out of range 0.." + std::to_string(numChildren() - 1));
    if (cur == index) return;
    // A copy, because `child` may refer to the very element of children_ that the erase shifts or
    // destroys.
    Ptr<Node> hold = child;
    children_.erase(children_.begin() + cur);
    // `index` is the final position, counted with the child already taken out: moving A to 2 in
    // [A, B, C] gives [B, C, A].
    children_.insert(children_.begin() + index, hold);
    displayChanged();
    markChanged();
}

void Node::swapChildren(const Ptr<Node>& a, const Ptr<Node>& b) {
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void Node::swapChildrenAt(int i, int j) {
    getChildAt(i);
    getChildAt(j);
    std::swap(children_[static_cast<size_t>(i)], children_[static_cast<size_t>(j)]);
    // Swapping a child with itself leaves the order as it was, so nothing is marked changed.
    if (i != j) {
        displayChanged();
        markChanged();
    }
}

Ptr<Node> Node::insertNextTo(Ptr<Node> child, const Ptr<Node>& ref, int above, const char* op) {
    checkChild(child, op);
    getChildIndex(ref);
    if (child.get() == ref.get()) return child;
    if (child->parent_ == this) {
        children_.erase(children_.begin() + getChildIndex(child.get()));
        // ref is looked up again after the erase, which may have shifted it. Putting A above C in
        // [A, B, C]: C is now at 1, A goes in at 2, giving [B, C, A].
        children_.insert(children_.begin() + getChildIndex(ref) + above, child);
        displayChanged();
        markChanged();
        return child;
    }
    // `child` is held by value, so it outlives its removal from the old parent.
    if (child->parent_) child->parent_->removeChild(child);
    insertAt(child, getChildIndex(ref) + above);
    return child;
}

Ptr<Node> Node::insertBelow(Ptr<Node> child, const Ptr<Node>& ref) {
    return insertNextTo(std::move(child), ref, 0, "insertBelow");
}

Ptr<Node> Node::insertAbove(Ptr<Node> child, const Ptr<Node>& ref) {
    return insertNextTo(std::move(child), ref, 1, "insertAbove");
}

}  // namespace rt
