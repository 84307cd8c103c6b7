// Per-node dynamic fields; an absent field reads as absent (not false or 0).
#include "runtime/display/node.hpp"

namespace rt {

void Node::set(const std::string& f, Value v) {
    // The map is made on the first set, so a node without fields carries only a null pointer.
    if (!vars_) vars_ = std::make_unique<std::map<std::string, Value>>();
    (*vars_)[f] = std::move(v);
}

bool Node::has(const std::string& f) const {
    // A field that was set to the empty alternative counts as absent, just like one never set.
    return vars_ && vars_->count(f) && !std::holds_alternative<std::monostate>(vars_->at(f));
}

const Value& Node::get(const std::string& f) const {
    // Static, so that the reference handed out for a missing field outlives the call.
    static const Value kAbsent;
    if (!vars_) return kAbsent;
    auto it = vars_->find(f);
    return it == vars_->end() ? kAbsent : it->second;
}

std::optional<bool> Node::getBool(const std::string& f) const {
    const Value& v = get(f);
    if (auto* b = std::get_if<bool>(&v)) return *b;
    // Numbers read as flags: 0 is false, any other number true. Text gives nullopt.
    if (auto* d = std::get_if<double>(&v)) return *d != 0;
    return std::nullopt;
}

std::optional<double> Node::getNum(const std::string& f) const {
    const Value& v = get(f);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<std::string> Node::getText(const std::string& f) const {
    // Numbers and flags are not turned into text; they give nullopt.
    const Value& v = get(f);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return std::nullopt;
}

void Node::unset(const std::string& f) {
    if (vars_) vars_->erase(f);
}

}  // namespace rt
