// The software canvas fills shapes as spans in its pixels: the cover must be
// exactly that of SDL's triangles, colours those of SDL's fills, the drawing
// order and the clip rectangles kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "runtime/backend/headless/canvas.hpp"
#include "runtime/backend/span_fill.hpp"
#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"

namespace {

using rt::Ptr;

// ---------------------------------------------------------------------------
// spans against SDL's triangle filler, one triangle or quad at a time

struct Surface {
    static constexpr int W = 96, H = 72;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    ~Surface() {
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
    }
    uint32_t at(int x, int y) const { return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; }
};

constexpr SDL_Color kInk{200, 100, 50, 255};

// How many of SDL's triangles (0 1 2), (0 2 3) cover each pixel, each drawn
// alone (one call per triangle, so SDL cannot turn a pair into a rectangle).
std::vector<int> sdlCover(Surface& sf, const std::vector<SDL_FPoint>& p, const SDL_Rect* clip) {
    std::vector<int> n(Surface::W * Surface::H, 0);
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (size_t t = 0; t + 2 < p.size(); ++t) {
        SDL_FillRect(sf.s, nullptr, 0);
        SDL_RenderSetClipRect(sf.r, clip);
        SDL_SetRenderDrawBlendMode(sf.r, SDL_BLENDMODE_NONE);
        SDL_Vertex v[3];
        for (int k = 0; k < 3; ++k) v[k] = SDL_Vertex{p[static_cast<size_t>(tris[t][k])], kInk, SDL_FPoint{0, 0}};
        SDL_RenderGeometry(sf.r, nullptr, v, 3, nullptr, 0);
        SDL_RenderFlush(sf.r);
        for (int y = 0; y < Surface::H; ++y)
            for (int x = 0; x < Surface::W; ++x) n[static_cast<size_t>(y * Surface::W + x)] += sf.at(x, y) != 0;
    }
    return n;
}

// Pixels where the spans differ from SDL's cover (a translucent colour
// blended once per covering triangle).
int spanMismatches(Surface& sf, const std::vector<SDL_FPoint>& p, const SDL_Rect* clip, uint8_t alpha) {
    const std::vector<int> want = sdlCover(sf, p, clip);
    const uint32_t ground = 0xFF000000u;
    std::vector<uint32_t> px(Surface::W * Surface::H, ground);
    rt::spans::Target t{px.data(), Surface::W, SDL_Rect{0, 0, Surface::W, Surface::H}};
    if (clip) SDL_IntersectRect(clip, &t.clip, &t.clip);
    std::vector<SDL_Point> q;
    for (SDL_FPoint f : p) q.push_back(rt::spans::snap(f));
    SDL_Color col = kInk;
    col.a = alpha;
    if (q.size() == 3)
        rt::spans::fillTriangle(t, q[0], q[1], q[2], col);
    else
        rt::spans::fillQuad(t, q[0], q[1], q[2], q[3], col);
    const uint32_t once = alpha == 255 ? 0xFFC86432u : rt::spans::blend(ground, col);
    const uint32_t twice = alpha == 255 ? once : rt::spans::blend(once, col);
    int bad = 0;
    for (size_t i = 0; i < px.size(); ++i) bad += px[i] != (want[i] == 0 ? ground : want[i] == 1 ? once : twice);
    return bad;
}

// `n` corners of a seeded sweep, y over three quarters of x's range.
std::vector<SDL_FPoint> sweptCorners(std::mt19937& rng, std::uniform_real_distribution<float>& u, size_t n) {
    std::vector<SDL_FPoint> p(n);
    for (auto& q : p) q = {u(rng), u(rng) * 0.75f};
    return p;
}

// The quad made a slab as a fill's are: its top and bottom level, at most
// `tallest` apart, each at most `widest` long.
void makeSlab(std::vector<SDL_FPoint>& p, std::mt19937& rng, float tallest, float widest) {
    std::uniform_real_distribution<float> unit(0, 1);
    const float top = p[0].y, bottom = top + unit(rng) * tallest;
    p[1].y = top;
    p[2].y = p[3].y = bottom;
    p[1].x = p[0].x + unit(rng) * widest;
    p[2].x = p[3].x + unit(rng) * widest;
}

TEST(Spans, CoverTheTrianglesSdlCovers) {
    Surface sf;
    ASSERT_TRUE(sf.s && sf.r);
    struct Case {
        const char* what;
        std::vector<SDL_FPoint> p;
        bool clip;
    };
    const Case cases[] = {
        {"whole-pixel triangle", {{10, 10}, {60, 20}, {30, 50}}, false},
        {"the other winding", {{10, 10}, {30, 50}, {60, 20}}, false},
        {"edges through pixel centres", {{10.5f, 10.5f}, {50.5f, 10.5f}, {10.5f, 50.5f}}, false},
        {"level top and bottom", {{5.2f, 8}, {70.9f, 8}, {40.1f, 40}}, false},
        {"sliver", {{3, 3}, {90, 5}, {4, 4}}, false},
        {"flat (draws nothing)", {{3, 3}, {30, 30}, {60, 60}}, false},
        {"off the top-left (truncated toward zero)", {{-12.7f, -3.4f}, {40.2f, -0.6f}, {-0.4f, 50.8f}}, false},
        {"clipped", {{-20, -10}, {120, 20}, {30, 90}}, true},
        {"rectangle slab", {{10.3f, 5.6f}, {60.7f, 5.6f}, {60.7f, 30.2f}, {10.3f, 30.2f}}, false},
        {"slab with sloped sides", {{20.4f, 6}, {50.8f, 6}, {70.1f, 19.5f}, {8.9f, 19.5f}}, false},
        {"slab of zero width at the top (a circle's cap)", {{40.5f, 3.2f}, {40.5f, 3.2f}, {52.3f, 9.7f}, {28.1f, 9.7f}}, false},
        {"slab one pixel high", {{10.5f, 20.5f}, {80.5f, 20.5f}, {80.2f, 21.4f}, {10.9f, 21.4f}}, false},
        {"rotated rectangle", {{30, 5}, {70, 25}, {55, 55}, {15, 35}}, false},
        {"stroke segment", {{10.1f, 40.2f}, {80.3f, 44.9f}, {80.1f, 47.9f}, {9.9f, 43.2f}}, false},
        {"crossed slab (two triangles of opposite winding)", {{20, 10}, {19, 10}, {60, 40}, {10, 40}}, false},
        {"concave quad", {{10, 10}, {50, 30}, {90, 10}, {50, 60}}, false},
        {"clipped quad", {{-5.5f, -5.5f}, {100.5f, -5.5f}, {100.5f, 80.5f}, {-5.5f, 80.5f}}, true},
    };
    const SDL_Rect clip{17, 9, 50, 41};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint8_t alpha : {uint8_t{255}, uint8_t{128}}) EXPECT_EQ(spanMismatches(sf, c.p, c.clip ? &clip : nullptr, alpha), 0) << int{alpha};
    }
    // And a seeded sweep of every kind: any corners, whole and half pixels,
    // level slabs, clipped or not.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-30, 126);
    int bad = 0;
    for (int i = 0; i < 1500; ++i) {
        std::vector<SDL_FPoint> p = sweptCorners(rng, u, i % 3 == 0 ? 3 : 4);
        if (i % 5 == 1)
            for (auto& q : p) q = {std::round(q.x * 2) / 2, std::round(q.y * 2) / 2};
        if (i % 3 == 2) makeSlab(p, rng, i % 2 ? 4 : 40, 60);
        const SDL_Rect c{static_cast<int>(u(rng) / 2), static_cast<int>(u(rng) / 3), 50, 40};
        const int miss = spanMismatches(sf, p, i % 4 == 0 ? &c : nullptr, i % 2 ? 255 : 90);
        if (miss && ++bad <= 3) ADD_FAILURE() << "case " << i << ": " << miss << " pixels differ";
    }
    EXPECT_EQ(bad, 0);
}

// Translucent spans blend as SDL's blended rectangle fill does, every
// channel and the alpha, under any colour.
TEST(Spans, BlendAsSdlsBlendedFill) {
    Surface sf;
    std::mt19937 rng(3);
    int bad = 0;
    for (int i = 0; i < 3000; ++i) {
        const uint32_t ground = i % 2 ? (static_cast<uint32_t>(rng()) | 0xFF000000u) : static_cast<uint32_t>(rng());
        const SDL_Color c{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                          static_cast<uint8_t>(i < 256 ? i : static_cast<int>(rng() % 256))};
        SDL_FillRect(sf.s, nullptr, ground);
        SDL_SetRenderDrawBlendMode(sf.r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sf.r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(sf.r, nullptr);
        SDL_RenderFlush(sf.r);
        // A span of 7 pixels takes both the four-at-a-time and the one-by-one steps.
        std::vector<uint32_t> px(8, ground);
        rt::spans::Target t{px.data(), 8, SDL_Rect{0, 0, 8, 1}};
        rt::spans::fillQuad(t, {0, 0}, {7, 0}, {7, 1}, {0, 1}, c);
        for (int k = 0; k < 7; ++k) bad += px[static_cast<size_t>(k)] != sf.at(k, 0);
        bad += px[7] != ground;
    }
    EXPECT_EQ(bad, 0);
}

// A one-to-one copy blends as SDL's software renderer copies a texture
// drawn as a quad at the same place (its corners cut to whole pixels):
// translucent pixels over every ground, alone and modulated by a colour,
// clipped or not, with the copy masked to rectangles or not.
TEST(Spans, CopiesBlendAsSdlsTextureCopies) {
    Surface sf;
    std::mt19937 rng(11);
    constexpr int TW = 37, TH = 21;
    int bad = 0;
    for (int trial = 0; trial < 48; ++trial) {
        auto* dp = static_cast<uint32_t*>(sf.s->pixels);
        std::vector<uint32_t> ground(Surface::W * Surface::H);
        for (uint32_t& g : ground) g = trial % 2 ? static_cast<uint32_t>(rng()) : static_cast<uint32_t>(rng()) | 0xFF000000u;
        std::copy(ground.begin(), ground.end(), dp);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, TW, TH, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* sp = static_cast<uint32_t*>(src->pixels);
        for (int i = 0; i < TW * TH; ++i) {
            const uint32_t a = rng() % 4 == 0 ? 255 : rng() % 4 == 0 ? 0 : rng() & 255;
            sp[i] = a << 24 | (static_cast<uint32_t>(rng()) & 0xFFFFFF);
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(sf.r, src);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        const bool tinted = trial % 3 == 0, faded = trial % 4 == 1;
        const SDL_Color col{static_cast<uint8_t>(tinted ? rng() : 255), static_cast<uint8_t>(tinted ? rng() : 255),
                            static_cast<uint8_t>(tinted ? rng() : 255), static_cast<uint8_t>(faded ? rng() : 255)};
        const float x = 5 + static_cast<float>(trial % 7) * 0.37f, y = 9 + static_cast<float>(trial % 5) * 0.61f;
        const SDL_Vertex v[4] = {{{x, y}, col, {0, 0}}, {{x + TW, y}, col, {1, 0}}, {{x + TW, y + TH}, col, {1, 1}},
                                 {{x, y + TH}, col, {0, 1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        const SDL_Rect clip = trial % 3 == 2 ? SDL_Rect{12, 14, 10, 9} : SDL_Rect{0, 0, Surface::W, Surface::H};
        SDL_RenderSetClipRect(sf.r, &clip);
        SDL_RenderGeometry(sf.r, tex, v, 4, idx, 6);
        SDL_RenderFlush(sf.r);
        // The same copy into the ground, masked (every other trial) to two
        // rectangles, which the SDL copy is then compared in only.
        std::vector<uint32_t> mine = ground;
        const std::vector<SDL_Rect> parts{{0, 0, 20, 16}, {24, 12, 40, 30}};
        rt::spans::Mask mask;
        mask.build(parts);
        const bool masked = trial % 2 == 1;
        rt::spans::copy(rt::spans::Target{mine.data(), Surface::W, clip, masked ? &mask : nullptr},
                        rt::spans::Copy{sp, src->pitch, {static_cast<int>(x), static_cast<int>(y)}, TW, TH, col});
        for (int yy = 0; yy < Surface::H; ++yy)
            for (int xx = 0; xx < Surface::W; ++xx) {
                const SDL_Point p{xx, yy};
                const bool inMask = std::any_of(parts.begin(), parts.end(), [&](const SDL_Rect& r) { return SDL_PointInRect(&p, &r); });
                const uint32_t want = !masked || inMask ? sf.at(xx, yy) : ground[static_cast<size_t>(yy * Surface::W + xx)];
                bad += mine[static_cast<size_t>(yy * Surface::W + xx)] != want;
            }
        SDL_DestroyTexture(tex);
        SDL_FreeSurface(src);
    }
    EXPECT_EQ(bad, 0);
}

// A line of a raster drawn as a smoothed texture quad, scaled (by the
// factors texts meet: a scaled title, full-screen windows, a zoomed scope)
// at fractional places, whole, cut by a clip or reaching beyond the output:
// the painter's model of SDL's copy (the rectangles cut as SDL cuts them,
// the line stretched as SDL stretches it, then copied) gives SDL's pixels,
// translucent over every ground, alone and modulated.
TEST(Spans, StretchedCopiesAreSdlsScaledTextureCopies) {
    constexpr int W = 160, H = 100;
    std::mt19937 rng(5);
    int bad = 0, stretched = 0, cut = 0, beyond = 0;
    for (int trial = 0; trial < 360; ++trial) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        auto* dp = static_cast<uint32_t*>(s->pixels);
        std::vector<uint32_t> ground(W * H);
        for (uint32_t& g : ground) g = trial % 2 ? static_cast<uint32_t>(rng()) : static_cast<uint32_t>(rng()) | 0xFF000000u;
        std::copy(ground.begin(), ground.end(), dp);
        // A raster of several lines; the line drawn is one of them.
        const int rw = 20 + static_cast<int>(rng() % 40), rh = 30 + static_cast<int>(rng() % 30);
        const int ly = static_cast<int>(rng() % 10), lh = 5 + static_cast<int>(rng() % static_cast<unsigned>(rh - ly - 5));
        const int lw = 5 + static_cast<int>(rng() % static_cast<unsigned>(rw - 5));
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, rw, rh, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* sp = static_cast<uint32_t*>(src->pixels);
        for (int i = 0; i < rw * rh; ++i) {
            const uint32_t a = rng() % 4 == 0 ? 255 : rng() % 4 == 0 ? 0 : rng() & 255;
            sp[i] = a << 24 | (static_cast<uint32_t>(rng()) & 0xFFFFFF);
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(r, src);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        const bool tinted = trial % 3 == 0, faded = trial % 4 == 1;
        const SDL_Color col{static_cast<uint8_t>(tinted ? rng() : 255), static_cast<uint8_t>(tinted ? rng() : 255),
                            static_cast<uint8_t>(tinted ? rng() : 255), static_cast<uint8_t>(faded ? rng() : 255)};
        const double scales[] = {0.8, 1.04, 1.6875, 0.5, 1.9, 1.25, 0.9, 1.0, 4.3};
        const double k = scales[trial % 9];
        // Every third copy is cut by a clip, every third from the second on
        // reaches past an edge of the output (some of those clipped too).
        const int kind = trial % 3;
        double x = 3 + (rng() % 1000) / 37.0, y = 2 + (rng() % 600) / 61.0;
        if (kind == 2) {
            x = rng() % 2 ? -lw * k / 2 + (rng() % 100) / 17.0 : W - lw * k / 2 + (rng() % 100) / 17.0;
            y = rng() % 2 ? -lh * k / 2 + (rng() % 60) / 13.0 : y;
        }
        SDL_Rect clip{0, 0, W, H};
        if (kind == 1 || (kind == 2 && trial % 4 == 0))
            clip = SDL_Rect{static_cast<int>(x) + static_cast<int>(rng() % 12) - 4, static_cast<int>(y) + static_cast<int>(rng() % 8) - 2,
                            8 + static_cast<int>(rng() % 50), 4 + static_cast<int>(rng() % 30)};
        SDL_Rect inside{0, 0, W, H};
        SDL_IntersectRect(&clip, &inside, &inside);
        SDL_RenderSetClipRect(r, &inside);
        const SDL_FPoint a{static_cast<float>(x), static_cast<float>(y)};
        const SDL_FPoint b{static_cast<float>(x + lw * k), static_cast<float>(y + lh * k)};
        const SDL_FPoint ta{0, static_cast<float>(ly) / rh}, tb{static_cast<float>(lw) / rw, static_cast<float>(ly + lh) / rh};
        const SDL_Vertex v[4] = {{a, col, ta}, {{b.x, a.y}, col, {tb.x, ta.y}}, {b, col, tb}, {{a.x, b.y}, col, {ta.x, tb.y}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r, tex, v, 4, idx, 6);
        SDL_RenderFlush(r);

        rt::spans::QuadCopy c = rt::spans::quadCopy(a, b, ta, tb, rw, rh);
        std::vector<uint32_t> mine = ground;
        const SDL_Rect whole = c.to;
        const bool drawn = !c.stretched() || rt::spans::clipStretch(c, inside, W, H, rw, rh);
        if (c.stretched()) {
            ++stretched;
            cut += drawn && !SDL_RectEquals(&whole, &c.to);
            beyond += c.to.x < 0 || c.to.y < 0 || c.to.x + c.to.w > W || c.to.y + c.to.h > H;
        }
        std::vector<uint32_t> line;
        const uint32_t* from = sp + c.from.y * rw + c.from.x;
        int pitch = src->pitch;
        if (drawn && c.stretched()) {
            line.resize(static_cast<size_t>(c.to.w) * static_cast<size_t>(c.to.h));
            const rt::spans::Stretch st{from, src->pitch, c.from.w, c.from.h, line.data(), c.to.w * 4, c.to.w, c.to.h};
            rt::spans::stretchRows(st, 0, c.to.h / 2);  // in two parts, as two threads would
            rt::spans::stretchRows(st, c.to.h / 2, c.to.h);
            from = line.data();
            pitch = c.to.w * 4;
        }
        if (drawn)
            rt::spans::copy(rt::spans::Target{mine.data(), W, inside}, rt::spans::Copy{from, pitch, {c.to.x, c.to.y}, c.to.w, c.to.h, col});
        for (int i = 0; i < W * H; ++i) bad += mine[static_cast<size_t>(i)] != dp[i];
        SDL_DestroyTexture(tex);
        SDL_FreeSurface(src);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(bad, 0);
    EXPECT_GT(stretched, 270);  // the cut makes some unit scales copies, some scaled ones stretches
    EXPECT_GT(cut, 50);
    EXPECT_GT(beyond, 80);
}

// The bilinear stretch gives SDL_SoftStretchLinear's pixels for any sizes
// from 2 (shrunk, grown, by a pixel or two, from a part of a surface), in
// any split of its rows.
TEST(Spans, StretchesAreSdlsLinearStretches) {
    std::mt19937 rng(3);
    int64_t bad = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const int fw = 2 + static_cast<int>(rng() % 80), fh = 2 + static_cast<int>(rng() % 60);
        int tw = 1 + static_cast<int>(rng() % 200), th = 1 + static_cast<int>(rng() % 150);
        if (trial % 5 == 0) {
            tw = std::max(1, fw + static_cast<int>(rng() % 5) - 2);
            th = std::max(1, fh + static_cast<int>(rng() % 5) - 2);
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, fw + 7, fh + 5, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int i = 0; i < s->w * s->h; ++i) static_cast<uint32_t*>(s->pixels)[i] = static_cast<uint32_t>(rng());
        SDL_Rect part{static_cast<int>(rng() % 7), static_cast<int>(rng() % 5), fw, fh};
        SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(SDL_SoftStretchLinear(s, &part, d, nullptr), 0);
        std::vector<uint32_t> mine(static_cast<size_t>(tw) * static_cast<size_t>(th));
        const rt::spans::Stretch st{static_cast<const uint32_t*>(s->pixels) + part.y * (s->pitch / 4) + part.x, s->pitch, fw, fh,
                                    mine.data(), tw * 4, tw, th};
        for (int row = 0; row < th;) {
            const int next = std::min(th, row + 1 + static_cast<int>(rng() % 40));
            rt::spans::stretchRows(st, row, next);
            row = next;
        }
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                bad += mine[static_cast<size_t>(y * tw + x)] != static_cast<uint32_t*>(d->pixels)[y * (d->pitch / 4) + x];
        SDL_FreeSurface(s);
        SDL_FreeSurface(d);
    }
    EXPECT_EQ(bad, 0);
}

// A mask of disjoint rectangles (as the damage gathers them: rows of runs
// of squares, some touching side by side or stacked) answers whether a
// rectangle touches it and whether it lies wholly inside, as the pixels do.
TEST(Spans, AMaskTellsWhatItTouchesAndWhatItHoldsWhole) {
    std::mt19937 rng(7);
    const std::vector<SDL_Rect> rects{{0, 0, 16, 8}, {16, 0, 8, 8},  {0, 8, 24, 8}, {40, 0, 8, 24},
                                      {8, 24, 40, 8}, {60, 40, 8, 8}, {60, 56, 8, 8}};
    rt::spans::Mask mask;
    mask.build(rects);
    auto in = [&](int x, int y) {
        const SDL_Point p{x, y};
        return std::any_of(rects.begin(), rects.end(), [&](const SDL_Rect& r) { return SDL_PointInRect(&p, &r); });
    };
    int wrong = 0, held = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const int x0 = static_cast<int>(rng() % 80) - 8, y0 = static_cast<int>(rng() % 80) - 8;
        const int x1 = x0 + 1 + static_cast<int>(rng() % 30), y1 = y0 + 1 + static_cast<int>(rng() % 30);
        bool any = false, all = true;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const bool here = in(x, y);
                any = any || here;
                all = all && here;
            }
        held += all;
        wrong += mask.touches(x0, x1, y0, y1) != any;
        wrong += mask.contains(x0, x1, y0, y1) != all;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(held, 50);  // the trials reach both answers
}

// A fill through a mask is the same fill without it, inside the mask's
// pixels only: for shapes reaching above, below and between its slabs, over
// slabs whose runs lie beside them, thin slabs of a leaf and large ones
// across many runs, opaque and translucent.
TEST(Spans, AMaskedFillIsTheFillInsideTheMaskOnly) {
    constexpr int W = 96, H = 72;
    // Squares of a damage with gaps between them, rows of none, and runs
    // side by side in a row.
    const std::vector<SDL_Rect> parts{{8, 4, 8, 8},  {24, 4, 16, 8}, {48, 4, 8, 16}, {0, 20, 24, 8},
                                      {64, 28, 24, 8}, {8, 44, 8, 8}, {16, 44, 8, 8}, {40, 52, 48, 16}};
    rt::spans::Mask mask;
    mask.build(parts);
    auto inMask = [&](int x, int y) {
        const SDL_Point p{x, y};
        return std::any_of(parts.begin(), parts.end(), [&](const SDL_Rect& r) { return SDL_PointInRect(&p, &r); });
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-20, 110);
    int bad = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<SDL_FPoint> p = sweptCorners(rng, u, i % 3 == 0 ? 3 : 4);
        // a slab, a leaf's (under three rows) or a tall one
        if (i % 3 != 0 && i % 2 == 0) makeSlab(p, rng, i % 4 == 0 ? 3 : 60, i % 8 == 0 ? 12 : 90);
        std::vector<SDL_Point> q;
        for (SDL_FPoint f : p) q.push_back(rt::spans::snap(f));
        const SDL_Color col{200, 100, 50, static_cast<uint8_t>(i % 2 ? 255 : 120)};
        const SDL_Rect clip = i % 5 == 0 ? SDL_Rect{5, 7, 70, 50} : SDL_Rect{0, 0, W, H};
        std::vector<uint32_t> ground(W * H), masked, whole;
        for (uint32_t& g : ground) g = static_cast<uint32_t>(rng()) | 0xFF000000u;
        masked = whole = ground;
        auto fill = [&](std::vector<uint32_t>& px, const rt::spans::Mask* m) {
            const rt::spans::Target t{px.data(), W, clip, m};
            if (q.size() == 3)
                rt::spans::fillTriangle(t, q[0], q[1], q[2], col);
            else
                rt::spans::fillQuad(t, q[0], q[1], q[2], q[3], col);
        };
        fill(masked, &mask);
        fill(whole, nullptr);
        int miss = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const size_t k = static_cast<size_t>(y * W + x);
                miss += masked[k] != (inMask(x, y) ? whole[k] : ground[k]);
            }
        if (miss && ++bad <= 3) ADD_FAILURE() << "case " << i << ": " << miss << " pixels differ";
    }
    EXPECT_EQ(bad, 0);
}

// Spans only where the pixels are the renderer's one to one: an ARGB8888
// surface, no scale, the whole surface as viewport, no texture as target.
TEST(Spans, OnlyWhereTheRendererDrawsOneToOneIntoTheSurface) {
    rt::SoftwareCanvas c(200, 100);
    EXPECT_TRUE(c.painter().spanFill());
    SDL_RenderSetScale(c.renderer(), 2, 2);
    EXPECT_FALSE(c.painter().spanFill());
    SDL_RenderSetScale(c.renderer(), 1, 1);
    const SDL_Rect part{10, 10, 100, 50};
    SDL_RenderSetViewport(c.renderer(), &part);
    EXPECT_FALSE(c.painter().spanFill());
    SDL_RenderSetViewport(c.renderer(), nullptr);
    SDL_Texture* tex = SDL_CreateTexture(c.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 16, 16);
    ASSERT_TRUE(tex);
    SDL_SetRenderTarget(c.renderer(), tex);
    EXPECT_FALSE(c.painter().spanFill());
    SDL_SetRenderTarget(c.renderer(), nullptr);
    SDL_DestroyTexture(tex);
    EXPECT_TRUE(c.painter().spanFill());

    Surface other;
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(rgb);
    EXPECT_FALSE(rt::Painter(r, rgb).spanFill());
    EXPECT_TRUE(rt::Painter(other.r, other.s).spanFill());
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(rgb);
}

// ---------------------------------------------------------------------------
// the canvas: spans against SDL's triangles for whole stages

struct Canvas : ::testing::Test {
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};

    Canvas() { h.stage()->color = 0x102030; }

    Ptr<rt::Shape> add(const std::function<void(rt::Graphics&)>& draw, double x, double y, double alpha = 1,
                       double rotation = 0, double scale = 1) {
        auto s = rt::make<rt::Shape>();
        draw(s->graphics());
        s->setPosition(x, y);
        s->setAlpha(alpha);
        s->setRotation(rotation);
        s->setScale(scale);
        h.stage()->addChild(s);
        return s;
    }
    // The stage's pixels, its shapes drawn as spans or as SDL's triangles.
    std::vector<uint32_t> pixels(bool spans, int w = 1136, int hh = 640) {
        rt::SoftwareCanvas c(w, hh);
        c.painter().setSpanFill(spans);
        EXPECT_EQ(c.painter().spanFill(), spans);
        c.drawStage(*h.stage());
        const auto picture = c.toBitmap();
        return {picture->pixels().begin(), picture->pixels().end()};
    }
    // Pixels inked (neither the stage's colour nor a bar's black) in one
    // picture and not in the other, pixels inked in both, and the largest
    // difference of a channel between those.
    struct Diff {
        int cover = 0, both = 0, most = 0;
    };
    Diff diff(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) const {
        const uint32_t ground = 0xFF000000u | h.stage()->color, bar = 0xFF000000u;
        const uint32_t *p = a.data(), *q = b.data();
        Diff d;
        for (size_t i = 0, n = a.size(); i < n; ++i) {
            const bool inkP = p[i] != ground && p[i] != bar, inkQ = q[i] != ground && q[i] != bar;
            if (inkP != inkQ) ++d.cover;
            if (!inkP || !inkQ) continue;
            ++d.both;
            if (p[i] == q[i]) continue;
            for (int s = 0; s < 24; s += 8)
                d.most = std::max(d.most, std::abs(static_cast<int>((p[i] >> s) & 0xFF) - static_cast<int>((q[i] >> s) & 0xFF)));
        }
        return d;
    }
    // Spans against triangles for the whole stage.
    Diff compare(int w = 1136, int hh = 640) { return diff(pixels(true, w, hh), pixels(false, w, hh)); }
};

using G = rt::Graphics;

// One shape of every kind at a time: opaque, the very pixels of SDL's
// triangles; translucent, their cover too and colours within a level of
// SDL's (which blends a triangle's pixels a little differently from a
// fill's). The cover is the triangles' everywhere, also where SDL's own
// translucent path (rectangle cores cut to whole pixels) strays from it by a
// column at the stage's left edge.
TEST_F(Canvas, EveryKindOfShapeCoversWhatTheTrianglesCover) {
    struct Case {
        const char* what;
        std::function<void(G&)> draw;
        double x, y, rotation, scale;
    };
    const Case cases[] = {
        {"rectangle", [](G& g) { g.drawRect(0.3, 0.6, 57.4, 31.2); }, 100.4, 80.7, 0, 1},
        {"large rectangle", [](G& g) { g.drawRect(0, 0, 500, 300); }, 300.5, 200.5, 0, 1},
        {"circle", [](G& g) { g.drawCircle(0, 0, 45); }, 200.3, 300.6, 0, 1},
        {"ring", [](G& g) { g.drawCircle(0, 0, 50); g.drawCircle(0, 0, 31); }, 600.6, 300.2, 0, 1.37},
        {"ellipse", [](G& g) { g.drawEllipse(0, 0, 170, 40); }, 50.2, 500.1, 0, 1},
        {"star (crossing edges)", [](G& g) { g.drawPolygon({{0, -50}, {30, 40}, {-48, -15}, {48, -15}, {-30, 40}}); }, 900.1, 400.9, 0, 1.5},
        {"rotated rectangle", [](G& g) { g.drawRect(-60, -20, 120, 40); }, 500.3, 120.8, 33, 1},
        {"rotated ring", [](G& g) { g.drawCircle(0, 0, 40); g.drawCircle(0, 0, 22); }, 800.5, 150.5, 71, 1},
        {"mirrored panel", [](G& g) { g.drawRoundRect(0, 0, 180, 90, 30); }, 700.5, 500.25, 0, -1},
        {"across the stage's corner", [](G& g) { g.drawCircle(0, 0, 60); }, 10.7, 8.2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shape = [&](double alpha) {
            h.stage()->removeChildren();
            add([&](G& g) { g.beginFill(0xE0C040, alpha); c.draw(g); g.endFill(); }, c.x, c.y, 1, c.rotation, c.scale);
        };
        shape(1);
        const std::vector<uint32_t> triangles = pixels(false);
        EXPECT_TRUE(pixels(true) == triangles) << "opaque";
        shape(0.55);
        const std::vector<uint32_t> spans = pixels(true);
        const Diff cover = diff(spans, triangles), colour = diff(spans, pixels(false));
        EXPECT_GT(cover.both, 500);
        EXPECT_EQ(cover.cover, 0) << "translucent";
        EXPECT_GT(colour.both, cover.both * 0.98);
        EXPECT_LE(colour.most, 1);
    }
}

// Outlines (mitred and bevelled corners, open paths) and translucent shapes
// over each other and over text and bitmaps, drawn in their order.
TEST_F(Canvas, OutlinesAndTranslucentOverlapsMatchTheTriangles) {
    add([](G& g) { g.lineStyle(3, 0xFFFFFF); g.beginFill(0x3060A0, 0.8); g.drawRoundRect(0, 0, 160, 90, 12); g.endFill(); }, 100.5, 100.5);
    add([](G& g) { g.lineStyle(4, 0xFF8000); g.drawPolygon({{0, 0}, {90, 30}, {45, 95}}); }, 180.2, 120.7);
    add([](G& g) { g.lineStyle(6, 0x00FF80, 0.5); g.moveTo(0, 0); g.lineTo(200, 15); g.lineTo(40, 60); }, 400.4, 100.3, 1, 17);
    add([](G& g) { g.beginFill(0xFF0000, 0.5); g.drawCircle(0, 0, 70); g.endFill(); }, 600.5, 380.5);
    add([](G& g) { g.beginFill(0x0000FF, 0.5); g.drawCircle(0, 0, 70); g.endFill(); }, 650.2, 420.9, 0.7);
    auto pic = std::make_shared<rt::BitmapData>(40, 40, 0xFF20C020u);
    auto b = rt::make<rt::Bitmap>(pic);
    b->setPosition(630, 360);
    h.stage()->addChild(b);
    add([](G& g) { g.beginFill(0xFFFFFF, 0.4); g.drawRect(0, 0, 80, 80); g.endFill(); }, 640.5, 370.5, 1, 12);
    const Diff d = compare();
    EXPECT_GT(d.both, 20000);
    EXPECT_EQ(d.cover, 0);
    EXPECT_LE(d.most, 3);  // up to three translucent layers, each within a level
}

// Masks clip to their rectangle and the letterbox to the stage, with the
// stage drawn at other scales and aspect ratios.
TEST_F(Canvas, MasksAndLetterboxClipTheSpans) {
    auto big = add([](G& g) { g.beginFill(0xC03030); g.drawCircle(0, 0, 150); g.endFill(); }, 300.5, 300.5);
    auto mask = add([](G& g) { g.beginFill(0xFFFFFF); g.drawRect(0, 0, 137.5, 91.3); g.endFill(); }, 250.3, 180.6);
    big->setMask(mask);
    auto glass = add([](G& g) { g.beginFill(0x30C0C0, 0.5); g.drawRect(0, 0, 300, 200); g.endFill(); }, 700.5, 350.5, 1, 20);
    auto pane = add([](G& g) { g.beginFill(0xFFFFFF); g.drawRect(0, 0, 100, 100); g.endFill(); }, 760, 400);
    glass->setMask(pane);
    // Off the stage's edges: the letterbox cuts them. (Translucent ones off
    // the top and left are in the test above: there SDL's own translucent
    // path strays from the triangles' cover.)
    add([](G& g) { g.beginFill(0x80FF80, 0.6); g.drawCircle(0, 0, 90); g.endFill(); }, 1120.5, 600.5);
    add([](G& g) { g.beginFill(0xFFFF00); g.drawRect(-40, -40, 1216, 60); g.endFill(); }, 0, 640);
    add([](G& g) { g.beginFill(0xFF00FF); g.drawCircle(0, 0, 50); g.endFill(); }, 15.5, 10.5, 1, 30);
    struct Size {
        int w, h;
    };
    for (Size s : {Size{1136, 640}, Size{568, 640}, Size{1136, 400}, Size{997, 561}}) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        const Diff d = compare(s.w, s.h);
        EXPECT_GT(d.both, 1000);
        EXPECT_EQ(d.cover, 0);
        EXPECT_LE(d.most, 1);
    }
    // The clipped parts are really gone: outside the mask, and in the bars.
    rt::SoftwareCanvas c(1136, 640);
    c.drawStage(*h.stage());
    EXPECT_EQ(c.pixel(300, 220), 0xFFC03030u);  // the circle inside the mask
    EXPECT_EQ(c.pixel(300, 300), 0xFF102030u);  // and outside it
    rt::SoftwareCanvas tall(568, 640);  // the stage in rows 160..479
    tall.drawStage(*h.stage());
    for (int x = 0; x < 568; x += 7) {
        EXPECT_EQ(tall.pixel(x, 159), 0xFF000000u) << x;
        EXPECT_EQ(tall.pixel(x, 480), 0xFF000000u) << x;
    }
}

// Shapes, text and bitmaps interleaved keep their depth order though the
// shapes skip SDL's queue.
TEST_F(Canvas, ShapesBitmapsAndTextKeepTheirOrder) {
    add([](G& g) { g.beginFill(0xFF0000); g.drawRect(0, 0, 100, 100); g.endFill(); }, 100, 100);
    auto b = rt::make<rt::Bitmap>(std::make_shared<rt::BitmapData>(100, 100, 0xFF00FF00u));
    b->setPosition(150, 150);
    h.stage()->addChild(b);
    add([](G& g) { g.beginFill(0x0000FF); g.drawRect(0, 0, 100, 100); g.endFill(); }, 200, 200);
    auto t = rt::make<rt::TextField>();
    t->setTextFormat(rt::TextFormat{"_sans", 40, 0xFFFFFF});
    t->setWidth(300);
    t->setText("MMMMMM");
    t->setPosition(200, 200);
    h.stage()->addChild(t);
    add([](G& g) { g.beginFill(0xFFFF00); g.drawRect(0, 0, 30, 30); g.endFill(); }, 210, 210);
    rt::SoftwareCanvas c(1136, 640);
    c.drawStage(*h.stage());
    EXPECT_EQ(c.pixel(120, 120), 0xFFFF0000u);  // the red square alone
    EXPECT_EQ(c.pixel(170, 170), 0xFF00FF00u);  // the bitmap over it
    EXPECT_EQ(c.pixel(280, 290), 0xFF0000FFu);  // the blue square over the bitmap
    EXPECT_EQ(c.pixel(220, 220), 0xFFFFFF00u);  // the yellow square over the text
    int white = 0;
    for (int y = 230; y < 250; ++y)
        for (int x = 240; x < 400; ++x) white += c.pixel(x, y) == 0xFFFFFFFFu;
    EXPECT_GT(white, 50);  // the text over the blue square and the stage
}

}  // namespace
