// A fixed-size pool of clips of one kind (every scene keeps 100 trail
// puffs `trail_mc`). Objects are handed out from the top and taken back on
// top, so the one returned last is handed out first. The pool never grows:
// taking from an empty pool gives nothing, and a return beyond its capacity
// or of an object it already holds is ignored; both are logged.
#pragma once

#include <string>
#include <vector>

#include "runtime/rt.hpp"

class SpritePool {
public:
    // Makes `len` clips of the symbol `type`.
    SpritePool(const std::string& type, int len);

    // The object on top, or an empty handle when the pool is empty.
    rt::Ptr<rt::Clip> getSprite();
    // Puts `s` back on top. Returns false (and logs) when ignored.
    bool returnSprite(const rt::Ptr<rt::Clip>& s);

    int counter() const { return counter_; }
    int capacity() const { return static_cast<int>(slots_.size()); }
    const std::string& type() const { return type_; }

private:
    std::string type_;
    std::vector<rt::Ptr<rt::Clip>> slots_;
    int counter_ = 0;
};
