// Flat-coloured triangles filled as scanline spans straight into the pixels
// of a 32-bit ARGB surface, covering exactly the pixels SDL's software
// renderer covers for the same triangle (so the two can be mixed freely):
// corners truncated to whole pixels, a pixel drawn when its centre is
// inside, an edge through a centre drawn on the top and left sides only.
// Opaque colours are stored; translucent ones are blended as SDL's blended
// rectangle fill blends them. Nothing outside the clip rectangle is touched.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt::spans {

// Where fills may go inside their clip: a set of disjoint rectangles, kept
// as slabs of rows, each with its runs of columns in order.
struct Mask {
    std::vector<int> rows;         // slab k: rows rows[k] .. rows[k + 1] - 1
    std::vector<size_t> firstRun;  // slab k's runs: runs[firstRun[k]] .. runs[firstRun[k + 1]] - 1
    std::vector<SDL_Point> runs;   // x: the first column, y: one past the last
    std::vector<uint32_t> slabOf;  // row rows[0] + i is in slab slabOf[i] (rows[0] .. rows.back() - 1)
    void build(const std::vector<SDL_Rect>& rects);
    // Whether any of its pixels lies in columns [x0, x1) of rows [y0, y1).
    bool touches(int x0, int x1, int y0, int y1) const;
    // Whether every pixel of columns [x0, x1) of rows [y0, y1) lies in it.
    bool contains(int x0, int x1, int y0, int y1) const;
    // A cursor for rows visited top down from row y: the slab after it
    // (the first k with rows[k] > y).
    size_t slabAfter(int y) const {
        if (rows.empty() || y < rows.front()) return 0;
        if (y >= rows.back()) return rows.size();
        return slabOf[static_cast<size_t>(y - rows.front())] + size_t{1};
    }
    // The pieces of columns [a, b) of row y inside the mask, each to
    // fn(from, to), in order; `slab` is the caller's cursor (slabAfter of
    // its first row), rows asked in increasing order.
    template <class Fn>
    void clipRow(int y, size_t& slab, int a, int b, Fn&& fn) const {
        while (slab < rows.size() && y >= rows[slab]) ++slab;
        if (slab == 0 || slab == rows.size()) return;  // above or below every run
        const SDL_Point* end = runs.data() + firstRun[slab];
        // The first run ending after the piece's start, then every run it reaches.
        for (const SDL_Point* r = std::upper_bound(runs.data() + firstRun[slab - 1], end, a,
                                                   [](int v, const SDL_Point& q) { return v < q.y; });
             r != end && r->x < b; ++r)
            if (const int from = std::max(a, r->x), to = std::min(b, r->y); from < to) fn(from, to);
    }
};

// What of r lies outside c, as at most four rectangles appended to out:
// the bands above and below c, then the parts left and right of it.
void subtract(const SDL_Rect& r, const SDL_Rect& c, std::vector<SDL_Rect>& out);
// Whether every pixel of `inner` lies in `outer`.
inline bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

struct Target {
    uint32_t* pixels = nullptr;  // the first row
    int stride = 0;              // pixels from one row to the next
    SDL_Rect clip{};             // inside the surface
    const Mask* mask = nullptr;  // if set, only its pixels inside the clip
};

// The pixel corner SDL's software renderer makes of a vertex.
SDL_Point snap(SDL_FPoint p);

void fillTriangle(const Target& t, SDL_Point a, SDL_Point b, SDL_Point c, SDL_Color col);
// The triangles (a b c) and (a c d) together, as a mesh quad (a fill's
// horizontal slab, a stroke's segment) has them: one pass when the quad is
// convex, else the two triangles.
void fillQuad(const Target& t, SDL_Point a, SDL_Point b, SDL_Point c, SDL_Point d, SDL_Color col);

inline bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The triangles of `ti` from the one at `i` on, up to index `end`, filled
// as spans while each is of one colour, a quad (a b c)(a c d) of one colour
// (a fill's slab, a stroke's segment) in one pass; where it stopped (a
// triangle of mixed colours, or the end). `filled` counts the triangles.
template <class ColorOf>
size_t fillUniform(const Target& t, const std::vector<int>& ti, size_t i, size_t end, const SDL_Point* corners,
                   ColorOf colorOf, int& filled) {
    auto at = [&](size_t k) { return static_cast<size_t>(ti[k]); };
    while (i + 3 <= end) {
        const size_t a = at(i), b = at(i + 1), c = at(i + 2);
        const SDL_Color col = colorOf(a);
        if (!sameColor(col, colorOf(b)) || !sameColor(col, colorOf(c))) return i;
        if (i + 6 <= end && at(i + 3) == a && at(i + 4) == c && sameColor(col, colorOf(at(i + 5)))) {
            fillQuad(t, corners[a], corners[b], corners[c], corners[at(i + 5)], col);
            filled += 2;
            i += 6;
            continue;
        }
        fillTriangle(t, corners[a], corners[b], corners[c], col);
        ++filled;
        i += 3;
    }
    return i;
}

// A copy of w x h ARGB8888 pixels (rows `pitch` bytes apart) whose top
// left corner lands on `at`, blended as SDL's software renderer blends a
// texture: by the pixels' own alpha alone, or modulated by `col`.
struct Copy {
    const uint32_t* from = nullptr;
    int pitch = 0;
    SDL_Point at{};
    int w = 0, h = 0;
    SDL_Color col{255, 255, 255, 255};
};
// The copy, only inside the target's clip (and mask).
void copy(const Target& t, const Copy& c);

// How SDL's software renderer draws an upright texture quad, corners `a`
// (top left) and `b` (bottom right) with texture coordinates `ta` and `tb`
// of a texW x texH texture: the texture's rectangle and the output's, each
// cut to whole pixels from the corners (the output's size from their
// difference). Of one size the pixels are copied; else the texture's
// rectangle is first stretched to the output's size (bilinear for a
// smoothed texture: `stretchRows`), then copied.
struct QuadCopy {
    SDL_Rect from, to;
    bool stretched() const { return to.w != from.w || to.h != from.h; }
};
QuadCopy quadCopy(SDL_FPoint a, SDL_FPoint b, SDL_FPoint ta, SDL_FPoint tb, int texW, int texH);

// A stretched copy as SDL draws it inside `clip` (itself inside an
// outW x outH output), from a texW x texH texture. One reaching beyond the
// output is stretched whole and cut as it is copied: it stays as it is.
// One inside the output that the clip cuts is stretched from the part of
// the texture the clip leaves it, both rectangles worked out and rounded
// as SDL's scaled blit works them out: it becomes that. False when SDL
// draws nothing of it.
bool clipStretch(QuadCopy& c, const SDL_Rect& clip, int outW, int outH, int texW, int texH);

// A bilinear stretch of fromW x fromH pixels to toW x toH, pixel for pixel
// SDL_SoftStretchLinear's (as its SSE2 path computes it) for sizes of 2 and
// more. Rows of `pitch` bytes.
struct Stretch {
    const uint32_t* from = nullptr;
    int fromPitch = 0, fromW = 0, fromH = 0;
    uint32_t* to = nullptr;
    int toPitch = 0, toW = 0, toH = 0;
};
// Rows [row0, row1) of the stretch's output: each row depends on the
// source alone, so parts of one stretch can go on several threads.
void stretchRows(const Stretch& s, int row0, int row1);

// One pixel under a translucent colour, as the fills blend it (exposed for
// the tests).
uint32_t blend(uint32_t dst, SDL_Color col);

}  // namespace rt::spans
