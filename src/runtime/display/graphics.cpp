/*
 * Records drawing calls as flattened fills and strokes, then answers for their triangles, bounds
 * and hits. Lines and curves gather in a pending path that is flushed into paint items by the next
 * shape, style change or read, while closed shapes go in directly. Edits go through mut(), which
 * first gives this Graphics its own copy of any shared items and drops the cached mesh and bounds.
 * Those caches are rebuilt on the next request and serve every holder of the same data.
 */
#include "runtime/display/graphics.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/display/node.hpp"
#include "runtime/display/version.hpp"

namespace rt {

namespace {
constexpr double kPi = 3.14159265358979323846;

uint8_t chan(uint32_t rgb, int shift) { return static_cast<uint8_t>((rgb >> shift) & 0xFF); }
// Rounds to nearest after clamping: 0.5 becomes 128, and 1.7 becomes 255.
uint8_t alpha8(double a) { return static_cast<uint8_t>(std::clamp(a, 0.0, 1.0) * 255.0 + 0.5); }

void ellipsePoints(double cx, double cy, double rx, double ry, std::vector<Point>& out) {
    const int n = geom::circleSegments(std::max(rx, ry));
    // Stops short of the full turn: the contour is closed, so repeating the first point would add
    // an edge of no length.
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
}
}  // namespace

// ---------------------------------------------------------------------------
// geometry helpers

int geom::circleSegments(double r) {
    // Clamped before it becomes an int (a NaN radius gets the fewest).
    const double n = std::ceil(r * 0.6);
    // Radius 10 gives 16 segments, 50 gives 30 and 200 gives 96.
    return n >= 96 ? 96 : n >= 16 ? static_cast<int>(n) : 16;
}

// Casts a ray to the right and flips `inside` at each edge it meets. The flag is shared by all
// contours, so a contour within another cuts a hole: for squares 0..10 and 3..7, the point (5, 5)
// crosses the edges at 10 and 7 and ends up outside.
bool geom::pointInContoursEvenOdd(const std::vector<Contour>& cs, double x, double y) {
    bool inside = false;
    for (const auto& c : cs) {
        const auto& p = c.pts;
        const size_t n = p.size();
        if (n < 3) continue;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            // The comparison is strict at both ends, so a vertex lying exactly on the ray is not
            // counted twice. A horizontal edge never crosses, which keeps the division below from
            // having a zero divisor.
            const bool crosses = (p[i].y > y) != (p[j].y > y);
            if (crosses) {
                const double xi = p[j].x + (y - p[j].y) * (p[i].x - p[j].x) / (p[i].y - p[j].y);
                if (x < xi) inside = !inside;
            }
        }
    }
    return inside;
}

bool geom::pointNearPolyline(const Contour& c, double x, double y, double hw) {
    const auto& p = c.pts;
    const size_t n = p.size();
    // Has to come before the segment count: for an open contour without points, n - 1 would wrap
    // round to a huge size_t.
    if (n == 0) return false;
    const size_t segs = c.closed ? n : n - 1;
    if (n == 1) return std::hypot(x - p[0].x, y - p[0].y) <= hw;
    for (size_t i = 0; i < segs; ++i) {
        const Point a = p[i], b = p[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        // Where the point projects onto the segment, 0 at a and 1 at b. Clamping makes the ends
        // round: from (0, 0) to (10, 0), the point (12, 0) has t = 1.2, cut to 1, and so lies at
        // distance 2. A segment of no length is measured from a.
        double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        if (std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)) <= hw) return true;
    }
    return false;
}

// Even-odd fill by horizontal slabs: between consecutive vertex (and edge
// crossing) heights, the edges are ordered, so pairs of edges bound trapezoids.
void geom::tessellateFill(const std::vector<Contour>& cs, uint32_t rgb, double alpha, Mesh& out) {
    // A non-horizontal edge, stored from its smaller y to its larger; xAt divides by the height,
    // so horizontal ones must stay out.
    struct Edge {
        double x0, y0, x1, y1;  // y0 < y1
        double xAt(double y) const { return x0 + (y - y0) * (x1 - x0) / (y1 - y0); }
    };
    std::vector<Edge> edges;
    std::vector<double> ys;
    for (const auto& c : cs) {
        const size_t n = c.pts.size();
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) {
            Point a = c.pts[i], b = c.pts[(i + 1) % n];
            // Pushed before horizontal edges are skipped, so that their heights still bound slabs.
            ys.push_back(a.y);
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            edges.push_back({a.x, a.y, b.x, b.y});
        }
    }
    if (edges.size() < 2) return;
    // Heights where two edges cross (rare in authored art; bounded cost).
    if (edges.size() <= 512) {
        for (size_t i = 0; i < edges.size(); ++i) {
            for (size_t j = i + 1; j < edges.size(); ++j) {
                // With lo..hi the heights both edges span, d0 and d1 tell which lies to the left
                // at each end. Opposite signs mean a crossing, placed by linear interpolation.
                // Edges (0,0)-(10,10) and (10,0)-(0,10) give d0 = -10 and d1 = 10, so the crossing
                // is at y = 5. Without this height the left-right order would change inside a
                // slab.
                const Edge &e = edges[i], &f = edges[j];
                const double lo = std::max(e.y0, f.y0), hi = std::min(e.y1, f.y1);
                if (hi - lo <= 1e-9) continue;
                const double d0 = e.xAt(lo) - f.xAt(lo), d1 = e.xAt(hi) - f.xAt(hi);
                if ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0)) ys.push_back(lo + (hi - lo) * d0 / (d0 - d1));
            }
        }
    }
    std::sort(ys.begin(), ys.end());
    // Merges heights that differ only by rounding, which would otherwise make slabs of almost no
    // height.
    ys.erase(std::unique(ys.begin(), ys.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }), ys.end());
    const MeshVertex proto{0, 0, chan(rgb, 16), chan(rgb, 8), chan(rgb, 0), alpha8(alpha)};
    std::vector<std::pair<double, const Edge*>> active;
    for (size_t s = 0; s + 1 < ys.size(); ++s) {
        // Edges are picked and sorted at mid-height, away from the vertices on the slab's borders,
        // where several edges may share one x.
        const double y0 = ys[s], y1 = ys[s + 1], ym = (y0 + y1) / 2;
        active.clear();
        for (const auto& e : edges)
            if (e.y0 <= ym && e.y1 > ym) active.push_back({e.xAt(ym), &e});
        std::sort(active.begin(), active.end(), [](auto& a, auto& b) { return a.first < b.first; });
        // Even-odd rule: the spans between edges 0 and 1, 2 and 3 and so on are filled, the ones
        // between are gaps. Edges at x = 0, 3, 7, 10 fill 0..3 and 7..10.
        for (size_t k = 0; k + 1 < active.size(); k += 2) {
            const Edge *l = active[k].second, *r = active[k + 1].second;
            const int base = static_cast<int>(out.vertices.size());
            auto v = [&](double x, double y) {
                MeshVertex mv = proto;
                mv.x = static_cast<float>(x);
                mv.y = static_cast<float>(y);
                out.vertices.push_back(mv);
            };
            v(l->xAt(y0), y0);
            v(r->xAt(y0), y0);
            v(r->xAt(y1), y1);
            v(l->xAt(y1), y1);
            for (int i : {0, 1, 2, 0, 2, 3}) out.indices.push_back(base + i);
        }
    }
}

// Strokes as one quad per segment sharing mitred corners, so outlines have
// no notches and cost two triangles a segment; a corner sharper than the
// miter limit gets butt ends and a bevel triangle instead.
void geom::tessellateStroke(const std::vector<Contour>& cs, double width, uint32_t rgb, double alpha, Mesh& out) {
    // Lines thinner than 0.5 are drawn 0.5 wide, so a width of 0 still gives a visible stroke.
    const double hw = std::max(width, 0.5) / 2;
    constexpr double kMiterLimit = 3;  // in half widths
    const MeshVertex proto{0, 0, chan(rgb, 16), chan(rgb, 8), chan(rgb, 0), alpha8(alpha)};
    auto v = [&](const Point& p) {
        MeshVertex mv = proto;
        mv.x = static_cast<float>(p.x);
        mv.y = static_cast<float>(p.y);
        out.vertices.push_back(mv);
        return static_cast<int>(out.vertices.size()) - 1;
    };
    auto tri = [&](int a, int b, int c) {
        out.indices.push_back(a);
        out.indices.push_back(b);
        out.indices.push_back(c);
    };
    for (const auto& c : cs) {
        // Drop repeated points: they have no direction.
        std::vector<Point> p;
        for (const Point& q : c.pts)
            if (p.empty() || std::hypot(q.x - p.back().x, q.y - p.back().y) > 1e-9) p.push_back(q);
        // The closing segment is implied, so a last point equal to the first would give it no
        // length and the normal below would divide by zero.
        if (c.closed && p.size() > 2 && std::hypot(p.front().x - p.back().x, p.front().y - p.back().y) <= 1e-9)
            p.pop_back();
        const size_t n = p.size();
        if (n < 2) continue;
        // Two points marked closed are drawn as one open segment, as there is no corner to join.
        const bool closed = c.closed && n > 2;
        const size_t segs = closed ? n : n - 1;
        std::vector<Point> normal(segs);  // left normal of each segment, length hw
        for (size_t i = 0; i < segs; ++i) {
            const Point a = p[i], b = p[(i + 1) % n];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            normal[i] = {-(b.y - a.y) / len * hw, (b.x - a.x) / len * hw};
        }
        // Offsets at each vertex for the segment before and after it.
        std::vector<Point> offIn(n), offOut(n);
        std::vector<bool> bevel(n, false);
        for (size_t i = 0; i < n; ++i) {
            const bool hasIn = closed || i > 0, hasOut = closed || i + 1 < n;
            // The modulo takes vertex 0 of a closed contour back to the last segment. An open
            // contour's first vertex has no segment before it and falls through to the end case.
            const Point nIn = hasIn ? normal[(i + segs - 1) % segs] : normal[i];
            const Point nOut = hasOut ? normal[i % segs] : nIn;
            if (!hasIn || !hasOut) {
                offIn[i] = offOut[i] = hasIn ? nIn : nOut;
                continue;
            }
            const double mx = nIn.x + nOut.x, my = nIn.y + nOut.y, ml = std::hypot(mx, my);
            // The two normals have length hw, so their sum is 2 * hw * cos(half the turn). At a
            // right angle with hw 1, ml is 1.414 and cosHalf 0.707; the mitre then has length
            // 1.414, well under the limit. The limit of 3 is passed for turns sharper than about
            // 141 degrees.
            const double cosHalf = ml / (2 * hw);  // cos of half the turn
            // The ml test comes first because a line that doubles back has normals that cancel,
            // leaving no direction for a mitre and a division by zero.
            if (ml < 1e-9 || 1 / cosHalf > kMiterLimit) {
                offIn[i] = nIn;
                offOut[i] = nOut;
                bevel[i] = true;
            } else {
                const double k = hw / cosHalf / ml;
                offIn[i] = offOut[i] = {mx * k, my * k};
            }
        }
        for (size_t i = 0; i < segs; ++i) {
            const size_t j = (i + 1) % n;
            const Point a = p[i], b = p[j];
            // A segment leaves a by its outgoing offset and reaches b by its incoming one. At a
            // mitred vertex the two are equal, so neighbouring quads meet exactly.
            const int q0 = v({a.x + offOut[i].x, a.y + offOut[i].y}), q1 = v({b.x + offIn[j].x, b.y + offIn[j].y});
            const int q2 = v({b.x - offIn[j].x, b.y - offIn[j].y}), q3 = v({a.x - offOut[i].x, a.y - offOut[i].y});
            tri(q0, q1, q2);
            tri(q0, q2, q3);
        }
        for (size_t i = 0; i < n; ++i) {
            if (!bevel[i]) continue;
            const Point q = p[i];
            const int centre = v(q);
            // Both sides: the outer one fills the gap, the inner one is hidden.
            tri(centre, v({q.x + offIn[i].x, q.y + offIn[i].y}), v({q.x + offOut[i].x, q.y + offOut[i].y}));
            tri(centre, v({q.x - offIn[i].x, q.y - offIn[i].y}), v({q.x - offOut[i].x, q.y - offOut[i].y}));
        }
    }
}

// ---------------------------------------------------------------------------
// GraphicsData

const Mesh& GraphicsData::mesh() const {
    if (!mesh_) {
        auto m = std::make_shared<Mesh>();
        for (const auto& it : items) {
            if (it.alpha <= 0) continue;  // invisible (hit-only) paint
            const size_t firstIndex = m->indices.size();
            if (it.stroke)
                geom::tessellateStroke(it.contours, it.width, it.color, it.alpha, *m);
            else
                geom::tessellateFill(it.contours, it.color, it.alpha, *m);
            // An item that made no triangles gets no part, so positions in `parts` need not match
            // positions in `items`.
            if (m->indices.size() == firstIndex) continue;
            // firstVertex starts past the last vertex and endVertex at 0, so the loop can narrow
            // them with min and max.
            MeshPart part{firstIndex, m->indices.size(), m->vertices.size(), 0, {}};
            for (size_t k = firstIndex; k < m->indices.size(); ++k) {
                const auto v = static_cast<size_t>(m->indices[k]);
                part.firstVertex = std::min(part.firstVertex, v);
                part.endVertex = std::max(part.endVertex, v + 1);
            }
            BoundsBuilder bb;
            for (size_t v = part.firstVertex; v < part.endVertex; ++v) bb.add(m->vertices[v].x, m->vertices[v].y);
            part.bounds = bb.rect();
            m->parts.push_back(part);
        }
        BoundsBuilder all;
        for (const MeshVertex& v : m->vertices) all.add(v.x, v.y);
        m->bounds = all.rect();
        mesh_ = std::move(m);
    }
    return *mesh_;
}

Rect GraphicsData::bounds() const {
    if (!boundsValid_) {
        BoundsBuilder bb;
        for (const auto& it : items) {
            // A stroke reaches half its width to either side of its points, so each point is
            // widened by that much.
            const double hw = it.stroke ? it.width / 2 : 0;
            for (const auto& c : it.contours)
                for (const auto& p : c.pts) {
                    bb.add(p.x - hw, p.y - hw);
                    bb.add(p.x + hw, p.y + hw);
                }
        }
        bounds_ = bb.rect();
        boundsValid_ = true;
    }
    return bounds_;
}

// Alpha is not looked at, so paint with alpha 0, which mesh() leaves out, can still be hit. The
// cached bounds turn away far points before any contour is walked.
bool GraphicsData::hit(double x, double y) const {
    const Rect b = bounds();
    if (x < b.x || y < b.y || x > b.right() || y > b.bottom()) return false;
    for (const auto& it : items) {
        if (it.stroke) {
            for (const auto& c : it.contours)
                if (geom::pointNearPolyline(c, x, y, std::max(it.width, 1.0) / 2)) return true;
        } else if (geom::pointInContoursEvenOdd(it.contours, x, y)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Graphics

GraphicsData& Graphics::mut() {
    if (!data_) {
        data_ = std::make_shared<GraphicsData>();
    } else if (shared_ || data_.use_count() > 1) {
        // Only the items are copied. Other holders keep the old data with its mesh and bounds, and
        // indices such as fillIndex_ stay valid in the copy.
        auto copy = std::make_shared<GraphicsData>();
        copy->items = data_->items;
        data_ = std::move(copy);
    }
    shared_ = false;
    changed();
    data_->invalidate();
    return *data_;
}

void Graphics::changed() {
    ++version_;
    displayChanged();
    touchOwner();
}

// A path drawn on is flushed into the drawing only when it is next read.
void Graphics::touchOwner() {
    if (owner_) owner_->markChanged();
}

void Graphics::clear() {
    // Lets go of this object's reference only; others sharing the data still have it. The pending
    // path is discarded, not flushed.
    data_.reset();
    shared_ = false;
    filling_ = false;
    fillIndex_ = -1;
    lining_ = false;
    path_.clear();
    pen_ = {};
    changed();
}

void Graphics::finishFill() {
    // Flushed while filling_ is still set, or the pending path would not reach its fill.
    flushPath();
    filling_ = false;
    fillIndex_ = -1;
}

void Graphics::beginFill(uint32_t rgb, double alpha) {
    finishFill();
    filling_ = true;
    fillColor_ = rgb;
    fillAlpha_ = alpha;
    auto& d = mut();
    PaintItem it;
    it.color = rgb;
    it.alpha = alpha;
    d.items.push_back(std::move(it));
    // An index, not a pointer: adding strokes may move the items, and mut() may replace the whole
    // data.
    fillIndex_ = static_cast<int>(d.items.size()) - 1;
}

void Graphics::endFill() { finishFill(); }

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha) {
    // Flushed first, so that what is already drawn keeps the old style. The pen stays put, and a
    // following lineTo carries on from there.
    flushPath();
    lining_ = true;
    lineWidth_ = thickness;
    lineColor_ = rgb;
    lineAlpha_ = alpha;
}

void Graphics::lineStyle() {
    flushPath();
    lining_ = false;
}

void Graphics::moveTo(double x, double y) {
    flushPath();
    pen_ = {x, y};
    // A path of this one point draws nothing; it is dropped at the next flush unless a line or
    // curve follows.
    path_.push_back(pen_);
    touchOwner();
}

void Graphics::lineTo(double x, double y) {
    // After a flush the path restarts at the pen, which is the origin after clear() or a closed
    // shape.
    if (path_.empty()) path_.push_back(pen_);
    pen_ = {x, y};
    path_.push_back(pen_);
    touchOwner();
}

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    if (path_.empty()) path_.push_back(pen_);
    const Point p0 = pen_;
    // A quadratic curve cut into 12 chords. From (0, 0) by (5, 10) to (10, 0), the sixth point is
    // (5, 5). At i = 12, t is exactly 1, so the path ends where the pen is put.
    const int n = 12;
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        path_.push_back({u * u * p0.x + 2 * u * t * cx + t * t * ax, u * u * p0.y + 2 * u * t * cy + t * t * ay});
    }
    pen_ = {ax, ay};
    touchOwner();
}

// An open path (moveTo/lineTo): stroked as drawn, and part of the fill closed.
void Graphics::flushPath() {
    if (path_.size() >= 2) {
        auto& d = mut();
        if (lining_) {
            // Only exactly equal ends count as closed. The repeated point is then dropped from the
            // stroke, whose closed flag already joins the last point to the first.
            const bool closed = path_.front() == path_.back();
            Contour c{path_, closed};
            if (closed) c.pts.pop_back();
            addStroke(d, std::move(c));
        }
        if (filling_ && fillIndex_ >= 0 && path_.size() >= 3) d.items[fillIndex_].contours.push_back({path_, true});
    }
    path_.clear();
}

void Graphics::addClosed(std::vector<Point> pts) {
    flushPath();
    if (pts.size() < 2) return;
    auto& d = mut();
    // Shapes drawn under one beginFill share a single paint item, so by the even-odd rule a circle
    // inside a rectangle cuts a hole. The points are copied because the stroke below may take the
    // originals.
    if (filling_ && fillIndex_ >= 0 && pts.size() >= 3) d.items[fillIndex_].contours.push_back({pts, true});
    // The stroke is appended after the fill's item and so comes later in the mesh.
    if (lining_) addStroke(d, {std::move(pts), true});
    pen_ = {};
}

// A stroke of one contour in the current line style.
void Graphics::addStroke(GraphicsData& d, Contour c) {
    PaintItem s;
    s.stroke = true;
    s.color = lineColor_;
    s.alpha = lineAlpha_;
    s.width = lineWidth_;
    s.contours.push_back(std::move(c));
    d.items.push_back(std::move(s));
}

void Graphics::drawRect(double x, double y, double w, double h) {
    addClosed({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    if (eh < 0) eh = ew;
    // ew and eh are full corner diameters, held to the size of the box: with ew 20 and w 12 the
    // radius is 6, not 10.
    double rx = std::min(std::fabs(ew) / 2, std::fabs(w) / 2), ry = std::min(std::fabs(eh) / 2, std::fabs(h) / 2);
    if (rx <= 0 || ry <= 0) return drawRect(x, y, w, h);
    std::vector<Point> pts;
    // A quarter of a full circle's segments for each corner, so from 4 to 24.
    const int n = std::max(4, geom::circleSegments(std::max(rx, ry)) / 4);
    auto corner = [&](double cx, double cy, double a0) {
        for (int i = 0; i <= n; ++i) {
            const double t = a0 + (kPi / 2) * i / n;
            pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
        }
    };
    // Corners run clockwise on screen from the top right, each arc starting at the angle where the
    // previous one ended; the straight sides come from joining them.
    corner(x + w - rx, y + ry, -kPi / 2);
    corner(x + w - rx, y + h - ry, 0);
    corner(x + rx, y + h - ry, kPi / 2);
    corner(x + rx, y + ry, kPi);
    addClosed(std::move(pts));
}

void Graphics::drawCircle(double x, double y, double r) {
    std::vector<Point> pts;
    ellipsePoints(x, y, r, r, pts);
    addClosed(std::move(pts));
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    std::vector<Point> pts;
    ellipsePoints(x + w / 2, y + h / 2, w / 2, h / 2, pts);
    addClosed(std::move(pts));
}

void Graphics::drawPolygon(const std::vector<Point>& pts) { addClosed(pts); }

const GraphicsData& Graphics::data() const {
    static const GraphicsData kEmpty;
    // Reading is const to callers but must first flush the pending path, which changes the items
    // and raises the version.
    auto* self = const_cast<Graphics*>(this);
    if (!path_.empty()) self->flushPath();
    return data_ ? *data_ : kEmpty;
}

std::shared_ptr<const GraphicsData> Graphics::shared() const {
    // Called for its flush. The result is null, not an empty drawing, when there is no data.
    data();
    return data_;
}

void Graphics::share(std::shared_ptr<const GraphicsData> d) {
    clear();
    data_ = std::const_pointer_cast<GraphicsData>(std::move(d));
    // Makes mut() copy before the first write even if this is the last holder, as the data came in
    // as const.
    shared_ = true;
    changed();
}

// beginFill adds its item at once, so this is false after it even before any shape is drawn.
bool Graphics::empty() const { return data().empty(); }

}  // namespace rt
