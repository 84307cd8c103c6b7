// A node's listeners: registration, removal and dispatch (on the node, and
// bubbling from it up to the root). Per-frame listeners go to the runtime's
// list; every other type to the node's own.
#include "runtime/display/node.hpp"
#include "runtime/runtime.hpp"

namespace rt {

// The addEventListener overloads all end here. The life tokens let live() turn false once the
// owner or the host is destroyed, without touching either through its raw pointer. For a repeated
// key the list returns the id of the listener it already holds, and the id drawn here goes unused.
uint64_t Node::addListener(Ev type, const Node* owner, const std::string& key, Handler fn) {
    Runtime& r = Runtime::get();
    auto l = std::make_shared<Listener>();
    l->id = r.nextListenerId();
    l->type = type;
    l->key = key;
    l->owner = owner;
    l->ownerAlive = owner ? owner->lifeToken() : nullptr;
    l->host = this;
    l->hostAlive = lifeToken();
    l->fn = std::move(fn);
    if (type == Ev::EnterFrame) return r.addFrameListener(std::move(l));
    return listeners_.add(std::move(l));
}

uint64_t Node::addEventListener(Ev type, Handler fn) { return addListener(type, this, "", std::move(fn)); }

uint64_t Node::addEventListener(Ev type, const std::string& key, Handler fn) {
    return addListener(type, this, key, std::move(fn));
}

uint64_t Node::addEventListener(Ev type, const Node* owner, const std::string& key, Handler fn) {
    return addListener(type, owner ? owner : this, key, std::move(fn));
}

void Node::removeEventListener(Ev type, const std::string& key) { removeEventListener(type, this, key); }

void Node::removeEventListener(Ev type, const Node* owner, const std::string& key) {
    // The same default as in addEventListener, so a listener added with a null owner is found
    // again with a null owner.
    if (!owner) owner = this;
    if (type == Ev::EnterFrame) {
        if (auto* r = Runtime::current()) r->removeFrameListener(owner, key, this);
        return;
    }
    listeners_.remove(type, owner, key);
    listeners_.prune();
}

// An id does not tell which list holds the listener, so both the node's own and the runtime's are
// tried.
void Node::removeEventListenerId(uint64_t id) {
    listeners_.removeId(id);
    listeners_.prune();
    if (auto* r = Runtime::current()) r->removeFrameListenerId(id);
}

void Node::removeListenersOf(const Node* owner) {
    listeners_.removeOwner(owner);
    listeners_.prune();
}

bool Node::hasEventListener(Ev type) const { return listeners_.has(type); }

bool Node::hasEventListener(Ev type, const std::string& key) const { return listeners_.has(type, key); }

void Node::dispatchHere(Event& e) {
    // Snapshot: a listener added now first runs at the next dispatch; one
    // removed now is not called.
    const std::vector<ListenerList::Entry> snap = listeners_.snapshot(e.type);
    if (snap.empty()) return;
    // Holds the node through the loop, so a handler that drops the last other reference does not
    // destroy it before the prune below.
    Ptr<Node> keep = self();
    Runtime& r = Runtime::get();
    for (auto& l : snap) {
        // Tested again because an earlier handler in this loop may have removed this listener or
        // destroyed its owner.
        if (!l->live()) continue;
        Ptr<Node> ownerKeep = l->owner && l->owner != this ? const_cast<Node*>(l->owner)->self() : Ptr<Node>();
        e.currentTarget = keep;
        r.guard(evName(e.type), [&] { l->fn(e); });
        if (e.immediateStopped()) break;
    }
    listeners_.prune();
}

// The path is collected before the first handler runs, so a handler that moves or removes nodes
// does not change who receives the event. stopPropagation lets the current node's remaining
// listeners run and then ends the climb; stopImmediatePropagation ends both.
void Node::dispatchBubbling(Event& e) {
    std::vector<Ptr<Node>> path;
    for (Node* n = this; n; n = n->parent_) {
        Ptr<Node> p = n->self();
        if (p) path.push_back(p);
    }
    if (!e.target) e.target = self();
    for (auto& n : path) {
        n->dispatchHere(e);
        if (e.propagationStopped()) break;
    }
}

}  // namespace rt
