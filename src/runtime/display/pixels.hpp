// Pixel storage, 0xAARRGGBB, row-major, whose elements made without a value
// are left as the allocation gives them: pixels a maker writes whole (a
// decoded picture, a stage picture) are first touched where it writes them,
// not cleared before.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace rt {

template <class T>
struct LeftUnset : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = LeftUnset<U>;
    };
    LeftUnset() = default;
    template <class U>
    LeftUnset(const LeftUnset<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using Pixels = std::vector<uint32_t, LeftUnset<uint32_t>>;

}  // namespace rt
