#include "runtime/backend/painter.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/backend/fonts.hpp"
#include "runtime/backend/span_fill.hpp"
#include "runtime/display/text_field.hpp"

namespace rt {

namespace {

bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

uint8_t clamp8(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// Opaque axis-aligned rectangles at least this large (in pixels) are filled
// directly.
constexpr double kBigRect = 16384;

// Output pixels per local unit of a transform (the larger axis, so text and
// bitmaps are never rasterised coarser than they show).
double pixelScale(const Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

SDL_Rect outerPixels(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.right())), y1 = static_cast<int>(std::ceil(r.bottom()));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void collectMasks(const Node& n, std::vector<const Node*>& out) {
    if (n.mask()) out.push_back(n.mask().get());
    for (const auto& c : n.children()) collectMasks(*c, out);
}

}  // namespace

// A field's glyphs in a texture, shared by every field that rasterises to
// the same pixels (Fonts::rasterKey).
struct Painter::TextTexture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::vector<TextRaster::Line> lines;
    double unitsPerPixel = 1;
    size_t bytes() const { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }
    ~TextTexture() {
        if (tex) SDL_DestroyTexture(tex);
    }
};

struct Painter::TextEntry {
    std::weak_ptr<const Node> life;
    uint64_t version = 0;
    uint32_t ink = 0;        // the glyphs' colour
    double rasterScale = 0;  // pixels per unit the raster was made at
    double lastScale = 0;    // pixels per unit at the previous draw
    std::shared_ptr<TextTexture> raster;
};

namespace {
// Recently drawn rasters kept after their fields are gone, so that a screen
// shown again (its fields made anew) finds its texts rasterised.
constexpr size_t kRecentTextBytes = size_t{4} << 20;
}  // namespace

struct Painter::BitmapEntry {
    std::weak_ptr<BitmapData> life;
    uint64_t version = 0;
    SDL_Texture* tex = nullptr;
    ~BitmapEntry() {
        if (tex) SDL_DestroyTexture(tex);
    }
};

Painter::Painter(SDL_Renderer* r, SDL_Surface* target) : r_(r) {
    SDL_RendererInfo info;
    soft_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (soft_ && target && target->format->format == SDL_PIXELFORMAT_ARGB8888) target_ = target;
}

// Spans go straight to the surface's pixels: only while the renderer draws
// into it one to one.
bool Painter::spanFill() const {
    if (!spanFill_ || !target_ || SDL_GetRenderTarget(r_)) return false;
    SDL_Rect vp;
    SDL_RenderGetViewport(r_, &vp);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(r_, &sx, &sy);
    return vp.x == 0 && vp.y == 0 && vp.w == target_->w && vp.h == target_->h && sx == 1 && sy == 1;
}

Painter::~Painter() {
    recentTexts_.clear();
    texts_.clear();
    bitmaps_.clear();
}

// ---------------------------------------------------------------------------
// entry points

void Painter::drawStage(const Stage& stage, const StageView& view, int w, int h) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    const Point tl = view.toOutput(0, 0), br = view.toOutput(kStageWidth, kStageHeight);
    SDL_Rect area = outerPixels(Rect{tl.x, tl.y, br.x - tl.x, br.y - tl.y});
    SDL_Rect out{0, 0, w, h};
    SDL_IntersectRect(&area, &out, &area);
    const bool bars = area.x > 0 || area.y > 0 || area.w < w || area.h < h;
    if (bars) {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
    }
    SDL_SetRenderDrawColor(r_, (stage.color >> 16) & 0xFF, (stage.color >> 8) & 0xFF, stage.color & 0xFF, 255);
    if (bars)
        SDL_RenderFillRect(r_, &area);
    else
        SDL_RenderClear(r_);
    draw(stage, view.matrix(), &area);
}

void Painter::draw(const Node& root, const Matrix& stageToOutput, const SDL_Rect* clip) {
    stats_ = {};
    spans_ = spanFill();
    spanRun_ = false;
    stageToOut_ = stageToOutput;
    masks_.clear();
    collectMasks(root, masks_);
    clips_.clear();
    if (clip) clips_.push_back(*clip);
    applyClip();
    Matrix parent = stageToOutput;
    if (const Node* p = root.parentRaw()) parent = stageToOutput * p->concatenatedMatrix();
    drawNode(root, parent, ColorTransform{});
    flush();
    clips_.clear();
    SDL_RenderSetClipRect(r_, nullptr);
    if (++draws_ % 64 == 0) sweep();
}

// ---------------------------------------------------------------------------
// the tree

void Painter::drawNode(const Node& n, const Matrix& parent, const ColorTransform& parentColor) {
    if (!n.visible() || n.alpha() <= 0) return;
    if (!masks_.empty() && std::find(masks_.begin(), masks_.end(), &n) != masks_.end()) return;
    ColorTransform own = n.colorTransform();
    own.am *= n.alpha();
    const ColorTransform c = parentColor * own;
    if (c.am <= 0 && c.ao <= 0) return;
    const Matrix m = parent * n.matrix();

    bool clipped = false;
    if (const Ptr<Node>& mask = n.mask()) {
        const Rect b = mask->getBounds(nullptr);
        if (b.empty()) return;  // an empty mask shows nothing
        if (!pushClip(stageToOut_.apply(b))) return;
        clipped = true;
    }
    drawMesh(n, m, c);
    if (auto* t = dynamic_cast<const TextField*>(&n)) {
        drawText(*t, m, c);
    } else if (auto* b = dynamic_cast<const Bitmap*>(&n)) {
        drawBitmap(*b, m, c);
    } else {
        for (const auto& child : n.children()) drawNode(*child, m, c);
    }
    if (clipped) popClip();
}

void Painter::drawMesh(const Node& n, const Matrix& m, const ColorTransform& c) {
    const Graphics* g = n.graphicsIfAny();
    if (!g || g->empty()) return;
    const Mesh& mesh = g->data().mesh();
    if (mesh.indices.empty()) return;
    const bool plain = c.identity();
    // Untextured colours take the whole transform, offsets included (a
    // positive brightness lightens).
    auto color = [&](const MeshVertex& v) {
        if (plain) return SDL_Color{v.r, v.g, v.b, v.a};
        return SDL_Color{clamp8(v.r * c.rm + c.ro), clamp8(v.g * c.gm + c.go), clamp8(v.b * c.bm + c.bo),
                         clamp8(v.a * c.am + c.ao)};
    };
    // A GPU takes every mesh into one blended batch (it blends opaque pixels
    // for free), so the vertices go straight into it; in software the mesh
    // is kept apart for the paths below.
    tv_.clear();
    if (!soft_) use(nullptr, true, false);
    std::vector<SDL_Vertex>& out = soft_ ? tv_ : verts_;
    const int base = static_cast<int>(out.size());
    for (const MeshVertex& v : mesh.vertices)
        out.push_back(SDL_Vertex{{static_cast<float>(m.a * v.x + m.c * v.y + m.tx), static_cast<float>(m.b * v.x + m.d * v.y + m.ty)},
                                 color(v), SDL_FPoint{0, 0}});
    if (!soft_) {
        for (int i : mesh.indices) idx_.push_back(base + i);
        return;
    }
    if (spans_)
        drawSpanMesh(mesh.indices);
    else
        drawSoftwareMesh(mesh.indices, m.b == 0 && m.c == 0);
}

// Every triangle of one colour straight into the target's pixels, after
// whatever SDL still has to draw before it; a quad (a b c)(a c d) of one
// colour (a fill's slab, a stroke's segment) in one pass. The rare triangle
// of mixed colours (SDL shades it) goes to SDL in its turn.
void Painter::drawSpanMesh(const std::vector<int>& ti) {
    flush();
    SDL_RenderFlush(r_);
    corners_.clear();
    for (const SDL_Vertex& v : tv_) corners_.push_back(spans::snap(v.position));
    SDL_Rect clip{0, 0, target_->w, target_->h};
    if (!clips_.empty() && !SDL_IntersectRect(&clips_.back(), &clip, &clip)) return;
    const bool lock = SDL_MUSTLOCK(target_);
    if (lock && SDL_LockSurface(target_) != 0) return;
    const spans::Target t{static_cast<uint32_t*>(target_->pixels), target_->pitch / 4, clip};
    auto at = [&](size_t k) { return static_cast<size_t>(ti[k]); };
    int filled = 0;
    size_t i = 0;
    while (i + 3 <= ti.size()) {
        const size_t a = at(i), b = at(i + 1), c = at(i + 2);
        const SDL_Color col = tv_[a].color;
        if (!sameColor(col, tv_[b].color) || !sameColor(col, tv_[c].color)) {
            if (lock) SDL_UnlockSurface(target_);
            use(nullptr, true, false);
            for (size_t k : {a, b, c}) {
                idx_.push_back(static_cast<int>(verts_.size()));
                verts_.push_back(tv_[k]);
            }
            flush();
            SDL_RenderFlush(r_);
            if (lock && SDL_LockSurface(target_) != 0) return;
            i += 3;
            continue;
        }
        if (i + 6 <= ti.size() && at(i + 3) == a && at(i + 4) == c && sameColor(col, tv_[at(i + 5)].color)) {
            spans::fillQuad(t, corners_[a], corners_[b], corners_[c], corners_[at(i + 5)], col);
            filled += 2;
            i += 6;
            continue;
        }
        spans::fillTriangle(t, corners_[a], corners_[b], corners_[c], col);
        ++filled;
        i += 3;
    }
    if (lock) SDL_UnlockSurface(target_);
    stats_.triangles += filled;
    if (!spanRun_) ++stats_.calls;
    spanRun_ = true;
}

// Without pixels of its own (a window's software renderer) the mesh goes to
// SDL. Its software renderer visits every pixel of a triangle's bounding box,
// blends triangles slowly and snaps their corners to whole pixels, filling
// left and top edges in and right and bottom edges out. The mesh goes out
// paint by paint (a run of one colour), in order:
// - opaque paints as unblended triangles; a quad that is an axis-aligned
//   rectangle is split along its other diagonal (the renderer would turn
//   it into a rectangle fill, slower than its triangles for small ones),
//   and a large one is a single fill;
// - translucent paints on an unrotated node: each horizontal slab of the
//   tessellation becomes a whole-pixel rectangle core (blended twice as
//   fast as triangles) and two thin side triangles; with whole pixels the
//   cover is exactly that of the original triangles, with no seam and no
//   pixel blended twice.
void Painter::drawSoftwareMesh(const std::vector<int>& ti, bool axisAligned) {
    size_t i = 0;
    while (i + 3 <= ti.size()) {
        const SDL_Color col = tv_[static_cast<size_t>(ti[i])].color;
        const bool opaque = col.a == 255;
        cores_.clear();
        runV_.clear();
        auto tri = [&](float x0, float y0, float x1, float y1, float x2, float y2) {
            for (SDL_FPoint p : {SDL_FPoint{x0, y0}, SDL_FPoint{x1, y1}, SDL_FPoint{x2, y2}})
                runV_.push_back(SDL_Vertex{p, col, SDL_FPoint{0, 0}});
        };
        size_t j = i;
        while (j + 3 <= ti.size()) {
            const SDL_Vertex& a = tv_[static_cast<size_t>(ti[j])];
            const SDL_Vertex& b = tv_[static_cast<size_t>(ti[j + 1])];
            const SDL_Vertex& c = tv_[static_cast<size_t>(ti[j + 2])];
            if (!sameColor(a.color, col) || !sameColor(b.color, col) || !sameColor(c.color, col)) break;
            // (a b c)(a c d): a quad a b c d.
            const SDL_Vertex* d = j + 6 <= ti.size() && ti[j + 3] == ti[j] && ti[j + 4] == ti[j + 2]
                                      ? &tv_[static_cast<size_t>(ti[j + 5])]
                                      : nullptr;
            if (d && !sameColor(d->color, col)) d = nullptr;
            if (d) {
                const SDL_FPoint A = a.position, B = b.position, C = c.position, D = d->position;
                const bool rect = (A.y == B.y && C.y == D.y && A.x == D.x && B.x == C.x) ||
                                  (A.x == B.x && C.x == D.x && A.y == D.y && B.y == C.y);
                if (opaque && rect) {
                    const float w = std::fabs(C.x - A.x), h = std::fabs(C.y - A.y);
                    if (w * h >= kBigRect) {
                        const float x0 = std::floor(std::min(A.x, C.x)), y0 = std::floor(std::min(A.y, C.y));
                        cores_.push_back(SDL_Rect{static_cast<int>(x0), static_cast<int>(y0),
                                                 static_cast<int>(std::floor(std::max(A.x, C.x)) - x0),
                                                 static_cast<int>(std::floor(std::max(A.y, C.y)) - y0)});
                    } else {
                        runV_.insert(runV_.end(), {a, b, *d, b, c, *d});
                    }
                    j += 6;
                    continue;
                }
                if (!opaque && axisAligned && A.y == B.y && C.y == D.y) {
                    // Top edge a-b, bottom edge d-c, in whole pixels.
                    float yT = std::floor(A.y), yB = std::floor(C.y);
                    float tl = std::floor(std::min(A.x, B.x)), tr = std::floor(std::max(A.x, B.x));
                    float bl = std::floor(std::min(D.x, C.x)), br = std::floor(std::max(D.x, C.x));
                    if (yT > yB) {
                        std::swap(yT, yB);
                        std::swap(tl, bl);
                        std::swap(tr, br);
                    }
                    const float x0 = std::max(tl, bl), x1 = std::min(tr, br);
                    if (yB > yT && x1 - x0 >= 2) {
                        cores_.push_back(SDL_Rect{static_cast<int>(x0), static_cast<int>(yT), static_cast<int>(x1 - x0),
                                                 static_cast<int>(yB - yT)});
                        if (tl < bl) tri(tl, yT, bl, yT, bl, yB);
                        if (bl < tl) tri(tl, yT, tl, yB, bl, yB);
                        if (tr > br) tri(br, yT, tr, yT, br, yB);
                        if (br > tr) tri(tr, yT, br, yB, tr, yB);
                        j += 6;
                        continue;
                    }
                }
            }
            runV_.insert(runV_.end(), {a, b, c});
            j += 3;
        }
        if (j == i) {  // a triangle of mixed colours: as it is
            for (size_t k = 0; k < 3; ++k) runV_.push_back(tv_[static_cast<size_t>(ti[i + k])]);
            j = i + 3;
        }
        if (!cores_.empty()) {
            flush();  // everything before this paint first
            SDL_SetRenderDrawBlendMode(r_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRects(r_, cores_.data(), static_cast<int>(cores_.size()));
            ++stats_.calls;
            spanRun_ = false;
        }
        if (!runV_.empty()) {
            use(nullptr, true, opaque);
            for (const SDL_Vertex& v : runV_) {
                idx_.push_back(static_cast<int>(verts_.size()));
                verts_.push_back(v);
            }
        }
        i = j;
    }
}

void Painter::drawBitmap(const Bitmap& b, const Matrix& m, const ColorTransform& c) {
    const auto& d = b.bitmapData();
    if (!d || d->width() <= 0 || d->height() <= 0) return;
    SDL_Texture* tex = textureFor(d);
    if (!tex) return;
    // Textures take the multipliers only.
    const SDL_Color col{clamp8(255 * c.rm), clamp8(255 * c.gm), clamp8(255 * c.bm), clamp8(255 * c.am + c.ao)};
    quad(tex, b.smoothing, m, Rect{0, 0, static_cast<double>(d->width()), static_cast<double>(d->height())}, 0, 0, 1,
         1, col);
}

void Painter::drawText(const TextField& t, const Matrix& m, const ColorTransform& c) {
    if (t.text().empty()) return;
    const double ppu = pixelScale(m);
    if (!(ppu > 0)) return;
    // The glyphs are drawn in the field's colour and only darkened or faded
    // by the vertex colour (the fast path of software blits). A transform
    // that lightens needs white glyphs tinted by the exact colour: one
    // colour per field, so the whole transform applies exactly.
    const uint32_t rgb = t.format().color;
    const bool lightens = c.ro > 0 || c.go > 0 || c.bo > 0 || c.rm > 1 || c.gm > 1 || c.bm > 1;
    SDL_Color col;
    if (lightens)
        col = SDL_Color{clamp8(((rgb >> 16) & 0xFF) * c.rm + c.ro), clamp8(((rgb >> 8) & 0xFF) * c.gm + c.go),
                        clamp8((rgb & 0xFF) * c.bm + c.bo), clamp8(255 * c.am + c.ao)};
    else
        col = SDL_Color{clamp8(255 * c.rm), clamp8(255 * c.gm), clamp8(255 * c.bm), clamp8(255 * c.am + c.ao)};
    if (cullText_ && !textMayShow(t, m)) return;  // neither laid out into glyphs nor rasterised
    TextEntry* e = textFor(t, ppu, lightens ? 0xFFFFFFu : rgb);
    if (!e || !e->raster) return;
    const TextTexture& r = *e->raster;
    const Rect box = t.ownBounds();
    const double g = TextField::kGutter, k = r.unitsPerPixel, lh = t.lineHeight();
    const double inner = box.width - 2 * g;
    const double shift = t.format().align == TextAlign::Center ? 0.5 : t.format().align == TextAlign::Right ? 1 : 0;
    for (size_t i = 0; i < r.lines.size(); ++i) {
        const TextRaster::Line& l = r.lines[i];
        if (l.w <= 0 || l.h <= 0) continue;
        const double w = l.w * k;
        const double x = box.x + g + (inner - w) * shift;
        const double y = box.y + g + static_cast<double>(i) * lh + l.top * k;
        quad(r.tex, true, m, Rect{x, y, w, l.h * k}, 0, static_cast<float>(l.y) / r.h,
             static_cast<float>(l.w) / r.w, static_cast<float>(l.y + l.h) / r.h, col);
    }
}

// Whether any of a field's glyphs can fall inside the current clip. The
// glyphs' extent is bounded without rasterising them: a glyph is at most
// 1.5 sizes wide (the layout's own widths may come from other metrics than
// the glyphs'), a line's ink reaches at most a size above its top and three
// below, and alignment shifts a line inside the box as drawText does.
bool Painter::textMayShow(const TextField& t, const Matrix& m) const {
    if (clips_.empty()) return true;
    const auto& lines = t.lines();
    const double size = t.format().size;
    double widest = 0;
    for (const TextLine& l : lines)
        widest = std::max({widest, l.width, static_cast<double>(utf16Length(l.text)) * size * 1.5});
    widest += size;
    const Rect box = t.ownBounds();
    const double g = TextField::kGutter, inner = box.width - 2 * g;
    const double shift = t.format().align == TextAlign::Center ? 0.5 : t.format().align == TextAlign::Right ? 1 : 0;
    const double x0 = std::min(box.x, box.x + g + (inner - widest) * shift);
    const double x1 = std::max(box.right(), box.x + g + inner * shift + widest * (1 - shift));
    const double y0 = std::min(box.y, box.y + g - size);
    const double y1 = std::max(box.bottom(), box.y + g + static_cast<double>(lines.size()) * t.lineHeight() + 3 * size);
    double ox0 = 1e300, oy0 = 1e300, ox1 = -1e300, oy1 = -1e300;
    for (const Point p : {m.apply(x0, y0), m.apply(x1, y0), m.apply(x1, y1), m.apply(x0, y1)}) {
        ox0 = std::min(ox0, p.x);
        oy0 = std::min(oy0, p.y);
        ox1 = std::max(ox1, p.x);
        oy1 = std::max(oy1, p.y);
    }
    if (!(ox0 <= ox1) || !(oy0 <= oy1)) return true;  // not a number: let the draw decide
    const SDL_Rect& c = clips_.back();
    return ox1 + 2 >= c.x && ox0 - 2 <= c.x + c.w && oy1 + 2 >= c.y && oy0 - 2 <= c.y + c.h;
}

// ---------------------------------------------------------------------------
// caches

Painter::TextEntry* Painter::textFor(const TextField& t, double ppu, uint32_t ink) {
    auto& slot = texts_[&t];
    if (slot && slot->life.expired()) slot.reset();  // a new field at a recycled address
    if (!slot) {
        slot = std::make_unique<TextEntry>();
        slot->life = t.weak_from_this();
    }
    TextEntry& e = *slot;
    double want = 0;
    if (!e.raster || e.version != t.version() || e.ink != ink) {
        want = ppu;
    } else if (std::fabs(e.rasterScale / ppu - 1) > 0.01) {
        // At rest the raster matches the output pixel for pixel; while the
        // scale animates, a raster a little larger than needed is kept so a
        // tween does not rasterise every frame.
        const bool settled = std::fabs(e.lastScale / ppu - 1) < 0.001;
        if (settled)
            want = ppu;
        else if (e.rasterScale < ppu || e.rasterScale > ppu * 1.25)
            want = ppu * 1.15;
    }
    e.lastScale = ppu;
    if (want > 0) {
        e.version = t.version();
        e.ink = ink;
        e.rasterScale = want;
        e.raster = rasterFor(t, want, ink);
    }
    return &e;
}

std::shared_ptr<Painter::TextTexture> Painter::rasterFor(const TextField& t, double ppu, uint32_t ink) {
    std::string key = Fonts::rasterKey(t, ppu, ink);
    if (auto it = sharedTexts_.find(key); it != sharedTexts_.end())
        if (auto found = it->second.lock()) {
            keepRecent(found);
            return found;
        }
    TextRaster r = Fonts::get().rasterize(t, ppu, ink);
    ++stats_.textRasters;
    if (!r.surface) return nullptr;
    flush();  // the texture is new: nothing batched can refer to it
    auto made = std::make_shared<TextTexture>();
    made->tex = SDL_CreateTextureFromSurface(r_, r.surface);
    if (!made->tex) return nullptr;
    SDL_SetTextureBlendMode(made->tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made->tex, SDL_ScaleModeLinear);
    made->w = r.surface->w;
    made->h = r.surface->h;
    made->lines = std::move(r.lines);
    made->unitsPerPixel = r.unitsPerPixel;
    sharedTexts_[std::move(key)] = made;
    keepRecent(made);
    return made;
}

void Painter::keepRecent(const std::shared_ptr<TextTexture>& r) {
    if (r->bytes() > kRecentTextBytes / 4) return;
    if (auto it = std::find(recentTexts_.begin(), recentTexts_.end(), r); it != recentTexts_.end()) {
        recentTexts_.erase(it);
    } else {
        recentBytes_ += r->bytes();
    }
    recentTexts_.push_back(r);
    while (recentBytes_ > kRecentTextBytes) {
        recentBytes_ -= recentTexts_.front()->bytes();
        recentTexts_.pop_front();
    }
}

SDL_Texture* Painter::textureFor(const std::shared_ptr<BitmapData>& d) {
    auto& slot = bitmaps_[d.get()];
    if (slot && slot->life.lock() != d) slot.reset();
    if (!slot) {
        slot = std::make_unique<BitmapEntry>();
        slot->life = d;
    }
    BitmapEntry& e = *slot;
    if (e.tex && e.version == d->version()) return e.tex;
    flush();  // a batch may still use the old pixels
    int tw = 0, th = 0;
    if (e.tex) SDL_QueryTexture(e.tex, nullptr, nullptr, &tw, &th);
    if (e.tex && (tw != d->width() || th != d->height())) {
        SDL_DestroyTexture(e.tex);
        e.tex = nullptr;
    }
    if (!e.tex) {
        e.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, d->width(), d->height());
        if (!e.tex) return nullptr;
        SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    }
    const BitmapData& cd = *d;
    SDL_UpdateTexture(e.tex, nullptr, cd.pixels().data(), cd.width() * 4);
    e.version = d->version();
    ++stats_.uploads;
    return e.tex;
}

void Painter::sweep() {
    std::erase_if(texts_, [](const auto& kv) { return !kv.second || kv.second->life.expired(); });
    std::erase_if(bitmaps_, [](const auto& kv) { return !kv.second || kv.second->life.expired(); });
    std::erase_if(sharedTexts_, [](const auto& kv) { return kv.second.expired(); });
}

// ---------------------------------------------------------------------------
// batching

void Painter::use(SDL_Texture* tex, bool smooth, bool opaque) {
    if (tex == batchTex_ && (tex ? smooth == batchSmooth_ : opaque == batchOpaque_)) return;
    flush();
    batchTex_ = tex;
    batchSmooth_ = smooth;
    batchOpaque_ = opaque;
}

void Painter::quad(SDL_Texture* tex, bool smooth, const Matrix& m, const Rect& r, float u0, float v0, float u1,
                   float v1, SDL_Color col) {
    use(tex, smooth, false);
    const int base = static_cast<int>(verts_.size());
    const Point p[4] = {m.apply(r.x, r.y), m.apply(r.right(), r.y), m.apply(r.right(), r.bottom()),
                        m.apply(r.x, r.bottom())};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i)
        verts_.push_back(SDL_Vertex{{static_cast<float>(p[i].x), static_cast<float>(p[i].y)}, col, uv[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) idx_.push_back(base + i);
}

void Painter::flush() {
    if (idx_.empty()) {
        verts_.clear();
        return;
    }
    if (batchTex_)
        SDL_SetTextureScaleMode(batchTex_, batchSmooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    else
        // Opaque triangles need no blending (twice as fast in software).
        SDL_SetRenderDrawBlendMode(r_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, batchTex_, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                       static_cast<int>(idx_.size()));
    ++stats_.calls;
    spanRun_ = false;
    stats_.triangles += static_cast<int>(idx_.size() / 3);
    verts_.clear();
    idx_.clear();
}

// ---------------------------------------------------------------------------
// clipping

bool Painter::pushClip(const Rect& outputBounds) {
    SDL_Rect r = outerPixels(outputBounds);
    if (!clips_.empty() && !SDL_IntersectRect(&r, &clips_.back(), &r)) return false;
    if (r.w <= 0 || r.h <= 0) return false;
    flush();
    clips_.push_back(r);
    applyClip();
    return true;
}

void Painter::popClip() {
    flush();
    clips_.pop_back();
    applyClip();
}

void Painter::applyClip() {
    if (clips_.empty())
        SDL_RenderSetClipRect(r_, nullptr);
    else
        SDL_RenderSetClipRect(r_, &clips_.back());
}

}  // namespace rt
