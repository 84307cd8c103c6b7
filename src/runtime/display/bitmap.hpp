// Pixels (BitmapData) and the leaf that shows them (Bitmap); hits on a
// bitmap pass to its parent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display/node.hpp"

namespace rt {

// An allocator whose elements made without a value are left as the
// allocation gives them: pixels a picture writes whole are first touched
// where it writes them (on the drawing threads), not cleared before.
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

// Pixels, 0xAARRGGBB, row-major.
class BitmapData {
public:
    using Pixels = std::vector<uint32_t, LeftUnset<uint32_t>>;
    BitmapData(int w, int h, uint32_t fill = 0);
    // Pixels not set: for a maker that writes every one of them.
    struct Unset {};
    BitmapData(int w, int h, Unset);
    int width() const { return w_; }
    int height() const { return h_; }
    uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, uint32_t argb);
    Pixels& pixels() {
        ++version_;
        displayChanged();
        return px_;
    }
    const Pixels& pixels() const { return px_; }
    uint64_t version() const { return version_; }

private:
    int w_, h_;
    Pixels px_;
    uint64_t version_ = 1;
};

class Bitmap : public Node {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> d = nullptr) : data_(std::move(d)) {}
    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> d) {
        data_ = std::move(d);
        displayChanged();
    }
    bool smoothing = true;
    bool hitOwn(double lx, double ly, bool shapeFlag) const override;
    Rect ownBounds() const override;
    bool isInteractive() const override { return false; }
    bool canHaveChildren() const final { return false; }  // painters rely on it

protected:
    std::string kindName() const override { return "Bitmap"; }

private:
    std::shared_ptr<BitmapData> data_;
};

}  // namespace rt
