// Points, rectangles and 2D affine matrices in stage units (y down,
// rotation in degrees clockwise).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
    bool intersects(const Rect& o) const {
        return !(o.x > right() || o.right() < x || o.y > bottom() || o.bottom() < y);
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Accumulates points into a bounding rectangle.
struct BoundsBuilder {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
    void add(double px, double py) {
        minX = std::min(minX, px);
        minY = std::min(minY, py);
        maxX = std::max(maxX, px);
        maxY = std::max(maxY, py);
    }
    void add(const Point& p) { add(p.x, p.y); }
    bool any() const { return minX <= maxX; }
    Rect rect() const { return any() ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{}; }
};

// [a c tx; b d ty]: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix fromTransform(double x, double y, double sx, double sy, double rotDeg) {
        const double r = rotDeg * (3.14159265358979323846 / 180.0);
        // Unturned (most nodes): the sine and cosine of (signed) zero.
        const double cs = r == 0 ? 1 : std::cos(r), sn = r == 0 ? r : std::sin(r);
        return Matrix{cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point apply(double px, double py) const { return {a * px + c * py + tx, b * px + d * py + ty}; }
    // this ∘ o: first o, then this.
    Matrix operator*(const Matrix& o) const {
        return Matrix{a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
                      b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    double det() const { return a * d - b * c; }
    bool invertible() const { return std::fabs(det()) > 1e-12; }
    Matrix inverse() const {
        const double k = det();
        if (std::fabs(k) < 1e-12) return Matrix{0, 0, 0, 0, 0, 0};
        const double ia = d / k, ib = -b / k, ic = -c / k, id = a / k;
        return Matrix{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Rect apply(const Rect& r) const {
        BoundsBuilder bb;
        bb.add(apply(r.x, r.y));
        bb.add(apply(r.right(), r.y));
        bb.add(apply(r.x, r.bottom()));
        bb.add(apply(r.right(), r.bottom()));
        return bb.rect();
    }
};

}  // namespace rt
