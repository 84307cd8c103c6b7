// Pixels (BitmapData) and the leaf that shows them (Bitmap); hits on a
// bitmap pass to its parent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/node.hpp"
#include "runtime/display/pixels.hpp"

namespace rt {

// Pixels, 0xAARRGGBB, row-major.
class BitmapData {
public:
    using Pixels = rt::Pixels;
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
    Leaf leaf() const final { return Leaf::Bitmap; }

protected:
    std::string kindName() const override { return "Bitmap"; }

private:
    std::shared_ptr<BitmapData> data_;
};

}  // namespace rt
