// Looking children up by instance name: one level, a dotted path or anywhere below.
#include "runtime/display/node.hpp"
#include "runtime/lookup_misses.hpp"

namespace rt {

// The result points into children_, so it holds only until that list changes. Among children of
// the same name the lowest wins, whereas findDeep takes the topmost.
const Ptr<Node>* Node::childNamed(std::string_view n) const {
    for (const auto& c : children_)
        if (c->name_ == n) return &c;
    return nullptr;
}

Ptr<Node> Node::getChildByName(const std::string& n) const {
    const Ptr<Node>* c = childNamed(n);
    return c ? *c : Ptr<Node>();
}

// Takes one link per turn: for "hud.buttons.fire" start is 0, then 4, then 12. An empty path or a
// trailing dot looks for a child whose name is empty.
const Ptr<Node>* Node::walk(std::string_view path, size_t& missingAt) const {
    const Node* cur = this;
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        const Ptr<Node>* found = cur->childNamed(path.substr(start, dot == path.npos ? path.npos : dot - start));
        if (!found) {
            missingAt = start;
            return nullptr;
        }
        if (dot == path.npos) return found;
        cur = found->get();
        start = dot + 1;
    }
}

Ptr<Node> Node::find(const std::string& path) const {
    size_t missingAt = 0;
    const Ptr<Node>* n = walk(path, missingAt);
    return n ? *n : Ptr<Node>();
}

Ptr<Node> Node::at(const std::string& path) const {
    size_t missingAt = 0;
    if (const Ptr<Node>* n = walk(path, missingAt)) return *n;
    // Name the first missing link and the part of the path that was found.
    const size_t dot = path.find('.', missingAt);
    const std::string part = path.substr(missingAt, dot == std::string::npos ? std::string::npos : dot - missingAt);
    std::string walked = name_.empty() ? className() : name_;
    // Cuts the dot before the missing link: if "buttons" is missing in "hud.buttons.fire",
    // missingAt is 4 and "hud" is appended to this node's name.
    if (missingAt > 0) walked += "." + path.substr(0, missingAt - 1);
    noteLookupMiss("child", path, className());
    throw MissingChild("no child '" + part + "' in '" + walked + "' (looking up '" + path + "')");
}

// Each child is compared before its own descendants, and its whole subtree is searched before the
// sibling beneath it.
Ptr<Node> Node::findDeep(const std::string& n) const {
    for (size_t i = children_.size(); i-- > 0;) {
        const auto& c = children_[i];
        if (c->name_ == n) return c;
        if (auto d = c->findDeep(n)) return d;
    }
    return {};
}

}  // namespace rt
