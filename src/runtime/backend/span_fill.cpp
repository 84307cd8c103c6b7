#include "runtime/backend/span_fill.hpp"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt::spans {

namespace {

// A colour ready to be written: the stored pixel of an opaque colour, or a
// translucent one premultiplied.
struct Ink {
    bool opaque;
    uint32_t pixel;    // opaque: 0xFFRRGGBB; translucent: a, r * a / 255, ...
    uint32_t inverse;  // 255 - alpha
};

Ink inkOf(SDL_Color c) {
    Ink k{};
    k.opaque = c.a == 255;
    k.inverse = 255u - c.a;
    if (k.opaque)
        k.pixel = 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
    else
        k.pixel = static_cast<uint32_t>(c.a) << 24 | (c.r * c.a / 255u) << 16 | (c.g * c.a / 255u) << 8 | (c.b * c.a / 255u);
    return k;
}

// dst * (255 - a) / 255 + src * a / 255 in each channel, alpha included,
// each quotient rounded down: SDL's blended fill. x / 255 for x up to
// 255 * 255 is (x + 1 + (x >> 8)) >> 8. The four channels go in 16-bit
// fields of one word (blue, red, green, alpha from the low end).
constexpr uint64_t kLow8 = 0x00FF00FF00FF00FFull;
uint32_t blendWith(uint32_t dst, const Ink& k) {
    auto spread = [](uint32_t p) { return (p & 0x00FF00FFu) | (static_cast<uint64_t>(p & 0xFF00FF00u) << 24); };
    uint64_t x = spread(dst) * k.inverse;
    x = (((x + 0x0001000100010001ull + ((x >> 8) & kLow8)) >> 8) & kLow8) + spread(k.pixel);
    return static_cast<uint32_t>(x & 0x00FF00FFu) | (static_cast<uint32_t>(x >> 24) & 0xFF00FF00u);
}

void blendSpan(uint32_t* p, int n, const Ink& k) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, the same arithmetic in 16-bit lanes.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i inv = _mm_set1_epi16(static_cast<short>(k.inverse));
    const __m128i src = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(k.pixel)), zero);
    auto half = [&](__m128i x) {
        x = _mm_mullo_epi16(x, inv);
        x = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        return _mm_add_epi16(x, src);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero)), half(_mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), out);
    }
#endif
    for (; i < n; ++i) p[i] = blendWith(p[i], k);
}

void span(uint32_t* p, int n, const Ink& k) {
    if (k.opaque)
        std::fill_n(p, n, k.pixel);
    else
        blendSpan(p, n, k);
}

int64_t floorDiv(int64_t n, int64_t d) {  // d > 0
    const int64_t q = n / d;
    return q * d > n ? q - 1 : q;
}

int64_t cross(SDL_Point a, SDL_Point b, SDL_Point c) {
    return (int64_t{b.x} - a.x) * (int64_t{c.y} - a.y) - (int64_t{b.y} - a.y) * (int64_t{c.x} - a.x);
}

// SDL's rule: an edge a->b of a triangle of the given winding keeps the
// pixel centres on it when it is a top or a left edge.
bool topLeft(SDL_Point a, SDL_Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// A convex polygon of n corners (3 or 4, no edge of zero length, the
// winding given), drawn with the edge functions of SDL's triangle filler.
// With one fraction bit pixel centres fall on odd values; for an edge a->b,
// w(p) = (b - a) x (p - a), signed so that it is positive inside. A pixel is
// drawn when every w reaches its edge's threshold (0 on a top or left edge,
// else 1). Along a row w changes by a constant per column, so each sloped
// edge bounds the start or the end of the row's span; down the rows the
// bounds are stepped exactly.
void fillConvex(const Target& t, const SDL_Point* p, int n, bool clockwise, const Ink& ink) {
    int minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    // The bounding box (right and bottom ends open) inside the clip.
    const int x0 = std::max(minX, t.clip.x), x1 = std::min(maxX, t.clip.x + t.clip.w);
    const int y0 = std::max(minY, t.clip.y), y1 = std::min(maxY, t.clip.y + t.clip.h);
    if (x0 >= x1 || y0 >= y1) return;
    if (t.mask && !t.mask->touches(x0, x1, y0, y1)) return;

    struct Edge {
        int64_t f, r;          // floor(m / d) and its remainder, m = w - threshold
        int64_t d;             // |change of w per column|
        int64_t fStep, rStep;  // the change per row split the same way
    };
    Edge starts[4], ends[4];  // edges bounding a span's start (w grows along the row), its end
    int nStarts = 0, nEnds = 0;
    const int64_t last = x1 - x0 - 1;
    int64_t lo0 = 0, hi0 = last;  // the bounds of the upright edges, the same on every row
    const int64_t s = clockwise ? 1 : -1;
    const int64_t px = 2 * int64_t{x0} + 1, py = 2 * int64_t{y0} + 1;
    for (int i = 0; i < n; ++i) {
        const SDL_Point a = p[i], b = p[(i + 1) % n];
        // A level edge of a convex polygon is its top or its bottom: every
        // pixel centre of the box's rows is on its inner side.
        if (a.y == b.y) continue;
        const int64_t ax = 2 * int64_t{a.x}, ay = 2 * int64_t{a.y}, ex = 2 * (int64_t{b.x} - a.x), ey = 2 * (int64_t{b.y} - a.y);
        const int64_t m = s * (ex * (py - ay) - ey * (px - ax)) - (topLeft(a, b, clockwise) ? 0 : 1);
        const int64_t dx = -s * ey * 2, dy = s * ex * 2;
        // Column k of a row is inside when m + k dx >= 0: from -floor(m / d)
        // on for dx > 0, up to floor(m / d) for dx < 0.
        if (ex == 0) {  // upright: m stays as it is down the rows
            const int64_t f = floorDiv(m, dx > 0 ? dx : -dx);
            if (dx > 0)
                lo0 = std::max(lo0, -f);
            else
                hi0 = std::min(hi0, f);
            continue;
        }
        Edge& e = dx > 0 ? starts[nStarts++] : ends[nEnds++];
        e.d = dx > 0 ? dx : -dx;
        e.f = floorDiv(m, e.d);
        e.r = m - e.f * e.d;
        // (a box of one row never steps)
        e.fStep = y1 - y0 > 1 ? floorDiv(dy, e.d) : 0;
        e.rStep = y1 - y0 > 1 ? dy - e.fStep * e.d : 0;
    }
    auto step = [](Edge& e) {  // without a branch: the carry comes at random
        e.r += e.rStep;
        const int64_t carry = e.r >= e.d;
        e.f += e.fStep + carry;
        e.r -= carry * e.d;
    };
    uint32_t* row = t.pixels + static_cast<ptrdiff_t>(y0) * t.stride + x0;
    // The row's span as columns [lo, hi] from x0 (empty when lo > hi), the
    // edges stepped on to the next row.
    auto spanOfRow = [&](int64_t& lo, int64_t& hi) {
        lo = lo0;
        hi = hi0;
        for (int i = 0; i < nStarts; ++i) {
            lo = std::max(lo, -starts[i].f);
            step(starts[i]);
        }
        for (int i = 0; i < nEnds; ++i) {
            hi = std::min(hi, ends[i].f);
            step(ends[i]);
        }
    };
    int64_t lo = 0, hi = 0;
    const Mask* mask = t.mask;
    if (!mask) {
        for (int y = y0; y < y1; ++y, row += t.stride) {
            spanOfRow(lo, hi);
            if (lo <= hi) span(row + lo, static_cast<int>(hi - lo + 1), ink);
        }
        return;
    }
    // Masked: slab by slab of the mask, each with the runs that reach the
    // box's columns found once; rows of a slab without such runs only step
    // the edges.
    const std::vector<int>& rows = mask->rows;
    for (int y = y0; y < y1;) {
        const size_t k = mask->slabAfter(y);  // rows [y, end) lie in slab k - 1, if it is one
        const int end = k < rows.size() ? std::min(y1, rows[k]) : y1;
        const SDL_Point *r0 = nullptr, *r1 = nullptr;
        if (k > 0 && k < rows.size()) {
            const SDL_Point* slabEnd = mask->runs.data() + mask->firstRun[k];
            r0 = std::upper_bound(mask->runs.data() + mask->firstRun[k - 1], slabEnd, x0,
                                  [](int v, const SDL_Point& q) { return v < q.y; });
            for (r1 = r0; r1 != slabEnd && r1->x < x1;) ++r1;
        }
        for (; y < end; ++y, row += t.stride) {
            spanOfRow(lo, hi);
            if (r0 == r1 || lo > hi) continue;
            const int a = x0 + static_cast<int>(lo), b = x0 + static_cast<int>(hi) + 1;
            for (const SDL_Point* r = r0; r != r1 && r->x < b; ++r)
                if (const int from = std::max(a, r->x), to = std::min(b, r->y); from < to) span(row + (from - x0), to - from, ink);
        }
    }
}

}  // namespace

void Mask::build(const std::vector<SDL_Rect>& rects) {
    rows.clear();
    firstRun.clear();
    runs.clear();
    for (const SDL_Rect& r : rects)
        if (r.w > 0 && r.h > 0) {
            rows.push_back(r.y);
            rows.push_back(r.y + r.h);
        }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Swept top down: the rectangles from their first slab to their last.
    std::vector<const SDL_Rect*> byTop, active;
    for (const SDL_Rect& r : rects)
        if (r.w > 0 && r.h > 0) byTop.push_back(&r);
    std::sort(byTop.begin(), byTop.end(), [](const SDL_Rect* a, const SDL_Rect* b) { return a->y < b->y; });
    size_t next = 0;
    std::vector<SDL_Point> here;
    for (size_t k = 0; k + 1 < rows.size(); ++k) {
        firstRun.push_back(runs.size());
        active.erase(std::remove_if(active.begin(), active.end(), [&](const SDL_Rect* r) { return r->y + r->h <= rows[k]; }),
                     active.end());
        for (; next < byTop.size() && byTop[next]->y <= rows[k]; ++next) active.push_back(byTop[next]);
        here.clear();
        for (const SDL_Rect* r : active) here.push_back(SDL_Point{r->x, r->x + r->w});
        std::sort(here.begin(), here.end(), [](const SDL_Point& a, const SDL_Point& b) { return a.x < b.x; });
        for (const SDL_Point& p : here)
            if (!runs.empty() && runs.size() > firstRun.back() && runs.back().y >= p.x)
                runs.back().y = std::max(runs.back().y, p.y);
            else
                runs.push_back(p);
    }
    firstRun.push_back(runs.size());
    slabOf.clear();
    for (size_t k = 0; k + 1 < rows.size(); ++k) slabOf.insert(slabOf.end(), static_cast<size_t>(rows[k + 1] - rows[k]), static_cast<uint32_t>(k));
}

void subtract(const SDL_Rect& r, const SDL_Rect& c, std::vector<SDL_Rect>& out) {
    SDL_Rect in;
    if (!SDL_IntersectRect(&r, &c, &in)) {
        out.push_back(r);
        return;
    }
    if (in.y > r.y) out.push_back({r.x, r.y, r.w, in.y - r.y});
    if (in.y + in.h < r.y + r.h) out.push_back({r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h});
    if (in.x > r.x) out.push_back({r.x, in.y, in.x - r.x, in.h});
    if (in.x + in.w < r.x + r.w) out.push_back({in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h});
}

bool Mask::touches(int x0, int x1, int y0, int y1) const {
    if (rows.size() < 2) return false;
    // The slabs from the one holding row y0 to the last starting above y1.
    size_t k = slabAfter(y0);
    k = k > 0 ? k - 1 : 0;
    for (; k + 1 < rows.size() && rows[k] < y1; ++k) {
        if (rows[k + 1] <= y0) continue;
        const SDL_Point* first = runs.data() + firstRun[k];
        const SDL_Point* end = runs.data() + firstRun[k + 1];
        const SDL_Point* r = std::upper_bound(first, end, x0, [](int v, const SDL_Point& q) { return v < q.y; });
        if (r != end && r->x < x1) return true;
    }
    return false;
}

bool Mask::contains(int x0, int x1, int y0, int y1) const {
    if (x0 >= x1 || y0 >= y1) return true;
    size_t k = slabAfter(y0);
    if (k == 0) return false;  // above every slab
    // Slab k - 1 holds row y0; every slab down to row y1 must hold the columns in one run.
    for (--k; k + 1 < rows.size(); ++k) {
        const SDL_Point* first = runs.data() + firstRun[k];
        const SDL_Point* end = runs.data() + firstRun[k + 1];
        const SDL_Point* r = std::upper_bound(first, end, x0, [](int v, const SDL_Point& q) { return v < q.y; });
        if (r == end || r->x > x0 || r->y < x1) return false;
        if (rows[k + 1] >= y1) return true;
    }
    return false;  // below every slab
}

SDL_Point snap(SDL_FPoint p) {
    // Far beyond any output; keeps the conversion defined.
    static constexpr float kFar = 1 << 24;
    auto one = [](float v) { return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -kFar, kFar)); };
    return SDL_Point{one(p.x), one(p.y)};
}

uint32_t blend(uint32_t dst, SDL_Color col) { return blendWith(dst, inkOf(col)); }

namespace {

// One pixel of a copy over another, by its own alpha alone.
inline uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    auto ch = [&](int at, uint32_t k) { return ((((s >> at) & 255) * k) >> 8) + ((((d >> at) & 255) * (255 - a)) >> 8); };
    return ch(24, 255) << 24 | ch(16, a) << 16 | ch(8, a) << 8 | ch(0, a);
}

// The same modulated by a colour.
inline uint32_t overModulated(uint32_t s, uint32_t d, SDL_Color c) {
    uint32_t sa = s >> 24, sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
    if (c.r != 255) sr = sr * c.r / 255;
    if (c.g != 255) sg = sg * c.g / 255;
    if (c.b != 255) sb = sb * c.b / 255;
    if (c.a != 255) sa = sa * c.a / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    const uint32_t k = 255 - sa;
    return (sa + k * (d >> 24) / 255) << 24 | (sr + k * ((d >> 16) & 255) / 255) << 16 |
           (sg + k * ((d >> 8) & 255) / 255) << 8 | (sb + k * (d & 255) / 255);
}

}  // namespace

void copy(const Target& t, const Copy& c) {
    const SDL_Rect whole{c.at.x, c.at.y, c.w, c.h};
    SDL_Rect d;
    if (!SDL_IntersectRect(&whole, &t.clip, &d)) return;
    const bool plain = c.col.r == 255 && c.col.g == 255 && c.col.b == 255 && c.col.a == 255;
    auto run = [&](int y, int x0, int x1) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(c.from) +
                                                              static_cast<ptrdiff_t>(y - whole.y) * c.pitch) +
                            (x0 - whole.x);
        uint32_t* o = t.pixels + static_cast<ptrdiff_t>(y) * t.stride + x0;
        if (plain)
            for (int x = 0; x < x1 - x0; ++x) o[x] = over(s[x], o[x]);
        else
            for (int x = 0; x < x1 - x0; ++x) o[x] = overModulated(s[x], o[x], c.col);
    };
    if (!t.mask) {
        for (int y = d.y; y < d.y + d.h; ++y) run(y, d.x, d.x + d.w);
        return;
    }
    size_t slab = t.mask->slabAfter(d.y);
    for (int y = d.y; y < d.y + d.h; ++y) t.mask->clipRow(y, slab, d.x, d.x + d.w, [&](int x0, int x1) { run(y, x0, x1); });
}

QuadCopy quadCopy(SDL_FPoint a, SDL_FPoint b, SDL_FPoint ta, SDL_FPoint tb, int texW, int texH) {
    const float w = static_cast<float>(texW), h = static_cast<float>(texH);
    const int sx = static_cast<int>(ta.x * w), sy = static_cast<int>(ta.y * h);
    QuadCopy c;
    c.from = SDL_Rect{sx, sy, static_cast<int>(tb.x * w) - sx, static_cast<int>(tb.y * h) - sy};
    c.to = SDL_Rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y)};
    return c;
}

bool clipStretch(QuadCopy& c, const SDL_Rect& clip, int outW, int outH, int texW, int texH) {
    const SDL_Rect& d = c.to;
    if (d.x < 0 || d.y < 0 || d.x + d.w > outW || d.y + d.h > outH) return true;
    SDL_Rect in;
    if (!SDL_IntersectRect(&d, &clip, &in)) return false;
    if (SDL_RectEquals(&in, &d)) return true;
    // The texture's rectangle inside the texture, then the output's inside
    // the clip, each side moved by the other's cut times the scale.
    const double kx = static_cast<double>(d.w) / c.from.w, ky = static_cast<double>(d.h) / c.from.h;
    double sx0 = c.from.x, sy0 = c.from.y, sx1 = sx0 + c.from.w, sy1 = sy0 + c.from.h;
    double dx0 = d.x, dy0 = d.y, dx1 = dx0 + d.w, dy1 = dy0 + d.h;
    if (sx0 < 0) dx0 -= sx0 * kx, sx0 = 0;
    if (sx1 > texW) dx1 -= (sx1 - texW) * kx, sx1 = texW;
    if (sy0 < 0) dy0 -= sy0 * ky, sy0 = 0;
    if (sy1 > texH) dy1 -= (sy1 - texH) * ky, sy1 = texH;
    if (dx0 < clip.x) sx0 += (clip.x - dx0) / kx, dx0 = clip.x;
    if (dx1 > clip.x + clip.w) sx1 -= (dx1 - clip.x - clip.w) / kx, dx1 = clip.x + clip.w;
    if (dy0 < clip.y) sy0 += (clip.y - dy0) / ky, dy0 = clip.y;
    if (dy1 > clip.y + clip.h) sy1 -= (dy1 - clip.y - clip.h) / ky, dy1 = clip.y + clip.h;
    auto round = [](double v) { return static_cast<int>(std::round(v)); };
    SDL_Rect from{round(sx0), round(sy0), round(sx1 - sx0), round(sy1 - sy0)};
    SDL_Rect to{round(dx0), round(dy0), round(dx1 - dx0), round(dy1 - dy0)};
    const SDL_Rect tex{0, 0, texW, texH};
    SDL_IntersectRect(&tex, &from, &from);
    SDL_IntersectRect(&clip, &to, &to);
    if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return false;
    c.from = from;
    c.to = to;
    return true;
}

namespace {

// The stretch's fixed point: 16 fraction bits, weights of 7.
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

// One axis of a stretch: the first output pixel's centre in the source,
// the step from one to the next, and how many output pixels at the start
// fall before the first source centre or at the end after the last but
// one (those take the edge pixels).
struct Axis {
    int start = 0, step = 0, before = 0, after = 0;
};
Axis axisOf(int from, int to) {
    Axis a;
    a.step = static_cast<int>((static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to));
    // step / 2 rounded, less one half: the output centre's source position.
    const int64_t half = int64_t{1} << 15;
    a.start = static_cast<int>((static_cast<int64_t>(a.step) * half + 0x8000) >> 16) - (1 << 15);
    int at = a.start;
    for (int i = 0; i < to; ++i, at += a.step) {
        if (at < 0)
            ++a.before;
        else if (static_cast<int>(static_cast<uint32_t>(at) >> 16) > from - 2)
            ++a.after;
    }
    return a;
}

inline int weightOf(int at) { return static_cast<int>((static_cast<uint32_t>(at) >> (16 - kWeightBits)) & (kWeightOne - 1)); }

// The pixel between s0[0], s0[1] (one row) and s1[0], s1[1] (the next):
// down by `down` first, unrounded, then across by `across`, rounded down once.
inline uint32_t bilinear(const uint32_t* s0, const uint32_t* s1, int across, int down) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = _mm_set1_epi16(static_cast<short>(kWeightOne - down)), dn = _mm_set1_epi16(static_cast<short>(down));
    const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s0)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s1)), zero);
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, up), _mm_mullo_epi16(b, dn));  // left pixel's channels, right's
    const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));              // (left, right) per channel
    const short l = static_cast<short>(kWeightOne - across), r = static_cast<short>(across);
    const __m128i sum = _mm_madd_epi16(pairs, _mm_set_epi16(r, l, r, l, r, l, r, l));
    const __m128i out = _mm_srli_epi32(sum, 2 * kWeightBits);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(out, out), zero)));
#else
    const int up = kWeightOne - down, left = kWeightOne - across;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const int l = static_cast<int>((s0[0] >> sh) & 255) * up + static_cast<int>((s1[0] >> sh) & 255) * down;
        const int r = static_cast<int>((s0[1] >> sh) & 255) * up + static_cast<int>((s1[1] >> sh) & 255) * down;
        out |= static_cast<uint32_t>((l * left + r * across) >> (2 * kWeightBits)) << sh;
    }
    return out;
#endif
}

}  // namespace

void stretchRows(const Stretch& s, int row0, int row1) {
    const Axis v = axisOf(s.fromH, s.toH), h = axisOf(s.fromW, s.toW);
    const int middle = s.toW - h.before - h.after;
    auto rowOf = [](const uint32_t* p, int pitch, int y) {
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(p) + static_cast<ptrdiff_t>(y) * pitch);
    };
    for (int i = row0; i < row1; ++i) {
        const int at = v.start + i * v.step;
        const bool inner = i >= v.before && i <= s.toH - 1 - v.after;
        const int y = inner ? static_cast<int>(static_cast<uint32_t>(at) >> 16) : i < v.before ? 0 : s.fromH - 1;
        const int down = inner ? weightOf(at) : 0;
        const uint32_t* r0 = rowOf(s.from, s.fromPitch, y);
        const uint32_t* r1 = inner ? rowOf(r0, s.fromPitch, 1) : r0;
        uint32_t* o = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(s.to) + static_cast<ptrdiff_t>(i) * s.toPitch);
        for (int k = 0; k < h.before; ++k) *o++ = bilinear(r0, r1, 0, down);
        int x = h.start + h.before * h.step;
        for (int k = 0; k < middle; ++k, x += h.step) {
            const int col = static_cast<int>(static_cast<uint32_t>(x) >> 16);
            *o++ = bilinear(r0 + col, r1 + col, weightOf(x), down);
        }
        for (int k = 0; k < h.after; ++k) *o++ = bilinear(r0 + (s.fromW - 2), r1 + (s.fromW - 2), kWeightOne, down);
    }
}

void fillTriangle(const Target& t, SDL_Point a, SDL_Point b, SDL_Point c, SDL_Color col) {
    const int64_t area = cross(a, b, c);
    if (area == 0 || col.a == 0) return;  // SDL draws nothing of a flat triangle
    const SDL_Point p[3] = {a, b, c};
    fillConvex(t, p, 3, area > 0, inkOf(col));
}

// Both triangles of one winding and the quad convex (no corner turning the
// other way or flat): the quad's cover is the union of theirs, the diagonal's
// pixels going to one of them by the same rule.
void fillQuad(const Target& t, SDL_Point a, SDL_Point b, SDL_Point c, SDL_Point d, SDL_Color col) {
    if (col.a == 0) return;
    const int64_t abc = cross(a, b, c), acd = cross(a, c, d);
    if (abc == 0) return fillTriangle(t, a, c, d, col);
    if (acd == 0) return fillTriangle(t, a, b, c, col);
    const int64_t bcd = cross(b, c, d), dab = cross(d, a, b);
    const bool cw = abc > 0;
    if ((acd > 0) == cw && bcd != 0 && (bcd > 0) == cw && dab != 0 && (dab > 0) == cw) {
        const SDL_Point p[4] = {a, b, c, d};
        fillConvex(t, p, 4, cw, inkOf(col));
        return;
    }
    fillTriangle(t, a, b, c, col);
    fillTriangle(t, a, c, d, col);
}

}  // namespace rt::spans
