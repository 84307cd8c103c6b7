/*
 * Holds a pixel buffer whose writes raise a version and signal a display change, and a leaf that
 * reports that buffer's size as its bounds.
 */
#include "runtime/display/bitmap.hpp"

#include <algorithm>

namespace rt {

BitmapData::BitmapData(int w, int h, uint32_t fill)
    : w_(std::max(0, w)), h_(std::max(0, h)), px_(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill) {}

BitmapData::BitmapData(int w, int h, Unset) : w_(std::max(0, w)), h_(std::max(0, h)) {
    px_.resize(static_cast<size_t>(w_) * static_cast<size_t>(h_));
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    // With a width of 4, pixel (1, 2) is at index 2 * 4 + 1 = 9.
    return px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    // A write outside is dropped before the version moves, so it signals no change.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)] = argb;
    ++version_;
    displayChanged();
}

bool Bitmap::hitOwn(double lx, double ly, bool) const { return data_ && ownBounds().contains(lx, ly); }

Rect Bitmap::ownBounds() const {
    if (!data_) return {};
    return {0, 0, static_cast<double>(data_->width()), static_cast<double>(data_->height())};
}

}  // namespace rt
