// A table of makers by class name: the classes above the shell register how
// to build themselves with the screen manager, and the shell builds them by
// name without including them (the scene factory, the screen factory).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/rt.hpp"

class the_game;

template <class Product>
class MakerTable {
public:
    using Maker = std::function<rt::Ptr<Product>(the_game*)>;

    // Registers (or replaces) the maker of a class name. Returns true, so that
    // a class's .cpp can register itself with a namespace-scope constant.
    bool add(const std::string& className, Maker maker) {
        makers_[className] = std::move(maker);
        return true;
    }
    // Registers `T`, built with the screen manager, under `className`.
    template <class T>
    bool add(const std::string& className) {
        return add(className, [](the_game* g) { return rt::Ptr<Product>(rt::make<T>(g)); });
    }
    void remove(const std::string& className) { makers_.erase(className); }
    bool knows(const std::string& className) const { return makers_.count(className) > 0; }
    // A new object of that class built with the screen manager; empty when
    // the class name is unknown.
    rt::Ptr<Product> make(const std::string& className, the_game* main) const {
        auto it = makers_.find(className);
        if (it == makers_.end() || !it->second) return nullptr;
        return it->second(main);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& [name, maker] : makers_) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, Maker> makers_;
};
