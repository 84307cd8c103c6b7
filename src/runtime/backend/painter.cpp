#include "runtime/backend/painter.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>

#include "runtime/backend/draw_pool.hpp"
#include "runtime/backend/fonts.hpp"
#include "runtime/backend/span_fill.hpp"
#include "runtime/display/text_field.hpp"

namespace rt {

namespace {

using spans::sameColor;
using spans::contains;
using spans::subtract;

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

// `from` of `src` (ARGB8888) stretched into `to` (w x h, `toPitch` bytes a row).
spans::Stretch stretchOf(const SDL_Surface* src, const SDL_Rect& from, uint32_t* to, int toPitch, int w, int h) {
    return spans::Stretch{reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                           static_cast<ptrdiff_t>(from.y) * src->pitch) + from.x,
                          src->pitch, from.w, from.h, to, toPitch, w, h};
}
}  // namespace

bool stretchLinear(SDL_Surface* src, const SDL_Rect& from, uint32_t* to, int toPitch, int w, int h) {
    const SDL_Rect all{0, 0, src->w, src->h};
    SDL_Rect in;
    if (w <= 0 || h <= 0 || !SDL_IntersectRect(&from, &all, &in) || !SDL_RectEquals(&in, &from)) return false;
    if (from.w < 2 || from.h < 2) {  // a single row or column: SDL's own
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(to, w, h, 32, toPitch, SDL_PIXELFORMAT_ARGB8888);
        const bool ok = out && SDL_SoftStretchLinear(src, &from, out, nullptr) == 0;
        SDL_FreeSurface(out);
        return ok;
    }
    const spans::Stretch s = stretchOf(src, from, to, toPitch, w, h);
    inRowRuns(w, h, [&](int row0, int row1) { spans::stretchRows(s, row0, row1); });
    return true;
}

int stretchJobs(int w, int h) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{w} * h / DrawPool::kLeastPixelsPerJob, 1, 2 * DrawPool::shared().threads()));
}

namespace {
// An ARGB8888 surface whose pixels are not cleared, for a stretch that
// writes every one of them: SDL's clearing of a large one was most of the
// game thread's part of its stretch (the rows themselves are shared out),
// and the first touch of its pages now falls to the threads that fill
// them. Its pixels are SDL_malloc's, freed by SDL_FreeSurface as its own.
SDL_Surface* unclearedSurface(int w, int h) {
    const size_t pitch = static_cast<size_t>(w) * 4;
    void* pixels = SDL_malloc(pitch * static_cast<size_t>(h));
    if (!pixels) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, static_cast<int>(pitch), SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        SDL_free(pixels);
        return nullptr;
    }
    s->flags &= ~SDL_PREALLOC;
    return s;
}

// `from` of `src` (ARGB8888) stretched to w x h by stretchLinear; null
// when it cannot be made.
SDL_Surface* stretchedCopy(SDL_Surface* src, const SDL_Rect& from, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* to = unclearedSurface(w, h);
    if (!to) return nullptr;
    if (stretchLinear(src, from, static_cast<uint32_t*>(to->pixels), to->pitch, w, h)) return to;
    SDL_FreeSurface(to);
    return nullptr;
}

// Parts of one picture stretched to the sizes they are copied at (a text
// raster's lines, each its own key; a bitmap's pixels), with the frame
// that last asked for each. A key has one stretch, or several when one
// frame copies it at several sizes (fields sharing a raster, bitmaps
// sharing pixels): a frame's copies point into these pixels until its
// bands are filled, so a new stretch lets go only of those no copy of its
// frame points into.
class Stretches {
public:
    Stretches() = default;
    Stretches(const Stretches&) = delete;
    Stretches& operator=(const Stretches&) = delete;
    ~Stretches() { clear(); }
    // The stretch of `from` to w x h made for `key`, marked as asked in
    // `frame`; null when none is.
    SDL_Surface* find(const SDL_Rect& key, const SDL_Rect& from, int w, int h, uint64_t frame) {
        Stretched* s = at(key, from, w, h);
        if (!s) return nullptr;
        s->frame = frame;
        return s->to;
    }
    bool has(const SDL_Rect& key, const SDL_Rect& from, int w, int h) const {
        return const_cast<Stretches*>(this)->at(key, from, w, h) != nullptr;
    }
    // `to` (when made) as a stretch of `key` for `frame`.
    SDL_Surface* place(const SDL_Rect& key, const SDL_Rect& from, SDL_Surface* to, uint64_t frame) {
        std::erase_if(all_, [&](const Stretched& l) {
            if (!SDL_RectEquals(&l.key, &key) || l.frame == frame) return false;
            SDL_FreeSurface(l.to);
            return true;
        });
        if (to) all_.push_back({key, from, to, frame});
        return to;
    }
    void clear() {
        for (const Stretched& l : all_) SDL_FreeSurface(l.to);
        all_.clear();
    }

private:
    struct Stretched {
        SDL_Rect key, from;
        SDL_Surface* to;
        uint64_t frame;
    };
    Stretched* at(const SDL_Rect& key, const SDL_Rect& from, int w, int h) {
        for (Stretched& l : all_)
            if (SDL_RectEquals(&l.key, &key) && SDL_RectEquals(&l.from, &from) && l.to->w == w && l.to->h == h) return &l;
        return nullptr;
    }
    std::vector<Stretched> all_;
};
}  // namespace

// A field's glyphs, shared by every field that rasterises to the same
// pixels (Fonts::rasterKey): on a target of its own the painter keeps the
// pixels, which it copies itself where a line lands pixel for pixel, and
// makes SDL's texture of them only for a scaled or turned copy.
struct Painter::TextTexture {
    SDL_Texture* tex = nullptr;
    SDL_Surface* pixels = nullptr;  // ARGB8888, or none
    int w = 0, h = 0;
    std::vector<TextRaster::Line> lines;
    double unitsPerPixel = 1;
    Stretches stretched;  // its lines, each line's rectangle their key
    size_t bytes() const { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }
    ~TextTexture() {
        if (tex) SDL_DestroyTexture(tex);
        if (pixels) SDL_FreeSurface(pixels);
    }
    // Whether the line's stretch of `from` to w x h is made.
    bool hasStretch(const SDL_Rect& line, const SDL_Rect& from, int w, int h) const { return stretched.has(line, from, w, h); }
    // The rectangle `from` of the line `line` of the pixels stretched
    // (bilinear, as SDL's software renderer stretches a smoothed texture)
    // to w x h, for frame `frame`.
    SDL_Surface* stretch(const SDL_Rect& line, const SDL_Rect& from, int w, int h, uint64_t frame) {
        if (SDL_Surface* made = stretched.find(line, from, w, h, frame)) return made;
        return stretched.place(line, from, stretchedCopy(pixels, from, w, h), frame);
    }
    // The same with its pixels not made yet: the caller makes every row
    // (spans::stretchRows) before the frame's bands copy it. Null when
    // stretchLinear would not make it on the threads (`from` not inside the
    // pixels, a single row or column).
    SDL_Surface* reserveStretch(const SDL_Rect& line, const SDL_Rect& from, int w, int h, uint64_t frame) {
        const SDL_Rect all{0, 0, pixels->w, pixels->h};
        SDL_Rect in;
        if (w <= 0 || h <= 0 || from.w < 2 || from.h < 2 || !SDL_IntersectRect(&from, &all, &in) || !SDL_RectEquals(&in, &from))
            return nullptr;
        return stretched.place(line, from, unclearedSurface(w, h), frame);
    }
};

struct Painter::TextEntry {
    std::weak_ptr<const Node> life;
    uint64_t version = 0;
    uint32_t ink = 0;        // the glyphs' colour
    double rasterScale = 0;  // pixels per unit the raster was made at
    double lastScale = 0;    // pixels per unit at the previous frame
    std::shared_ptr<TextTexture> raster;
    bool pending = false;    // the raster is to be made at rasterScale when drawn
    // A raster wanted at a new scale while the field's text stayed: shown
    // from the next frame on, made before it by prepareAhead if the loop
    // asks, else when drawn.
    double nextScale = 0;
    std::shared_ptr<TextTexture> next;
};

namespace {
// Recently drawn rasters kept after their fields are gone, so that a screen
// shown again (its fields made anew) finds its texts rasterised.
constexpr size_t kRecentTextBytes = size_t{4} << 20;
// The most time prepareAhead gives the rasters of fields not yet drawn.
constexpr std::chrono::milliseconds kAheadBudget{4};
}  // namespace

struct Painter::BitmapEntry {
    std::weak_ptr<BitmapData> life;
    uint64_t version = 0;
    SDL_Texture* tex = nullptr;
    // Parts of the pixels of `stretchedVersion` stretched to the sizes they
    // are copied at.
    Stretches stretched;
    uint64_t stretchedVersion = 0;
    ~BitmapEntry() {
        if (tex) SDL_DestroyTexture(tex);
    }
};

Painter::Painter(SDL_Renderer* r, SDL_Surface* target) : r_(r) {
    SDL_RendererInfo info;
    soft_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (soft_ && target && target->format->format == SDL_PIXELFORMAT_ARGB8888) target_ = target;
}

bool Painter::ownCopies() const { return ownCopies_ && spans_; }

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
    letGo_.clear();
    recentTexts_.clear();
    texts_.clear();
    bitmaps_.clear();
}

// ---------------------------------------------------------------------------
// entry points

void Painter::drawStage(const Stage& stage, const StageView& view, int w, int h) {
    const Point tl = view.toOutput(0, 0), br = view.toOutput(kStageWidth, kStageHeight);
    SDL_Rect area = outerPixels(Rect{tl.x, tl.y, br.x - tl.x, br.y - tl.y});
    SDL_Rect out{0, 0, w, h};
    SDL_IntersectRect(&area, &out, &area);
    begin(stage, view.matrix(), area);
    // The last frame's picture is still in the target when this painter
    // drew it there at the same size, colour and view: only what changed
    // since is drawn again, with where the target lags behind that
    // picture (lagging outside the stage's rectangle, in the bars, only a
    // whole draw mends).
    const bool lagInside = std::all_of(lagging_.begin(), lagging_.end(), [&](const SDL_Rect& r) { return contains(area, r); });
    const bool partial = damage_ && spans_ && drawn_.valid && drawn_.w == w && drawn_.h == h &&
                         drawn_.color == stage.color && SDL_RectEquals(&drawn_.area, &area) && lagInside;
    std::vector<SDL_Rect> region, change;
    if (partial) {
        change = damageSince();
        region = change;
        if (!lagging_.empty()) {
            region.insert(region.end(), lagging_.begin(), lagging_.end());
            region = regionOf(std::move(region));
        }
    } else {
        region.push_back(area);
    }
    lagging_.clear();
    const bool bars = area.x > 0 || area.y > 0 || area.w < w || area.h < h;
    const uint32_t background = 0xFF000000u | (stage.color & 0xFFFFFFu);
    // A change of its own pixels is filled as spans of only the parts that
    // reach it, however many rectangles it is.
    if (const int n = bandsFor(region); n > 1 || (spans_ && !region.empty() && (partial || region.size() > 1))) {
        // (the fields' rasters are made once the region's mask is)
        fills_.clear();
        if (!partial && bars) fills_.push_back({out, 0xFF000000u});
        for (const SDL_Rect& d : region) fills_.push_back({d, background});
        renderInBands(region, n);
    } else {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        if (!partial && bars) {
            SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
            SDL_RenderClear(r_);
        }
        SDL_SetRenderDrawColor(r_, (stage.color >> 16) & 0xFF, (stage.color >> 8) & 0xFF, stage.color & 0xFF, 255);
        if (!partial && !bars)
            SDL_RenderClear(r_);
        else if (!region.empty())
            SDL_RenderFillRects(r_, region.data(), static_cast<int>(region.size()));
        prepareTexts(region);
        for (const SDL_Rect& d : region) render(d);
    }
    for (const SDL_Rect& d : region) stats_.damagedPixels += static_cast<int64_t>(d.w) * d.h;
    finish();
    changed_ = partial ? std::move(change) : std::vector<SDL_Rect>{out};
    drawn_ = {true, w, h, stage.color, area};
    previous_.swap(items_);
    previousLeaves_.swap(leaves_);
    previousFrame_ = frame_;
}

void Painter::draw(const Node& root, const Matrix& stageToOutput, const SDL_Rect* clip) {
    SDL_Rect all{0, 0, 0, 0};
    if (clip) {
        all = *clip;
    } else if (target_) {
        all = SDL_Rect{0, 0, target_->w, target_->h};
    } else {
        SDL_GetRendererOutputSize(r_, &all.w, &all.h);
    }
    begin(root, stageToOutput, all);
    render(all);
    finish();
    changed_.assign(1, all);
    drawn_.valid = false;  // the target holds another picture now
}

void Painter::begin(const Node& root, const Matrix& stageToOutput, const SDL_Rect& clip) {
    stats_ = {};
    spans_ = spanFill();
    spanRun_ = false;
    stageToOut_ = stageToOutput;
    masks_.clear();
    masksOf_ = &root;
    items_.clear();
    letGo_.clear();  // no wait since the last frame
    ahead_.clear();  // the last frame's asks show from this frame on, made ahead or not
    Matrix parent = stageToOutput;
    if (const Node* p = root.parentRaw()) parent = stageToOutput * p->concatenatedMatrix();
    ++frame_;
    prepareMeshes(root, epoch_);
    epoch_ = beginDrawEpoch();
    leaves_.clear();
    if (clip.w > 0 && clip.h > 0) collect(root, parent, ColorTransform{}, clip, keepSubtrees_);
}

void Painter::finish() {
    flush();
    clips_.clear();
    SDL_RenderSetClipRect(r_, nullptr);
    if (++draws_ % 64 == 0) sweep();
}

// ---------------------------------------------------------------------------
// the tree, as the list of what it draws

// The meshes the walk will want that are not made yet (a screen just built,
// a scene arriving) are tessellated together on the drawing threads first.
// Only a subtree changed since the last walk can hold one (one that is
// missed is made where the walk meets it, as before). A mesh is made on
// one thread and is the same on any.
void Painter::prepareMeshes(const Node& root, uint64_t since) {
    if (DrawPool::shared().threads() < 2) return;
    meshesWanted_.clear();
    gatherMeshes(root, since);
    std::sort(meshesWanted_.begin(), meshesWanted_.end());
    meshesWanted_.erase(std::unique(meshesWanted_.begin(), meshesWanted_.end()), meshesWanted_.end());
    if (meshesWanted_.size() < kLeastMeshesShared) return;
    auto job = [&](int k) { meshesWanted_[static_cast<size_t>(k)]->mesh(); };
    DrawPool::shared().share(static_cast<int>(meshesWanted_.size()), job);
    meshesWanted_.clear();
}

void Painter::gatherMeshes(const Node& n, uint64_t since) {
    // What the walk passes by: hidden nodes, and masks (not drawn).
    if (!n.visible() || n.alpha() <= 0 || n.changedAt() <= since || n.isSomeMask()) return;
    if (const Graphics* g = n.graphicsIfAny(); g && !g->empty() && !g->data().meshMade()) meshesWanted_.push_back(&g->data());
    if (n.canHaveChildren())
        for (const auto& child : n.children()) gatherMeshes(*child, since);
}

// A container's subtree is collected again from the last frame's list when
// nothing in it changed since (its stamp, Node::changedAt) and it is reached
// with the same transform, colour and clip: its meshes are the same items;
// its texts and bitmaps, whose contents carry no stamp, are looked at again
// as the walk would. A subtree with a mask in it (or a node that is one)
// depends on nodes elsewhere and is always walked. Below a container
// reached otherwise than before (moved, say) nothing can be found as it was:
// its subtree is walked without looking.
bool Painter::collect(const Node& n, const Matrix& parent, const ColorTransform& parentColor, const SDL_Rect& clip, bool look) {
    if (!look || n.children().empty()) return collectNode(n, parent, parentColor, clip, false);
    Subtree& s = subtrees_[&n];  // references into the map outlive its growth
    if (s.frame == previousFrame_ && s.frame != 0 && s.plain && n.changedAt() <= s.epoch) {
        if (sameMatrix(s.parent, parent) && s.color == parentColor && SDL_RectEquals(&s.clip, &clip)) {
            const size_t items = items_.size(), leaves = leaves_.size();
            collectAgain(s);
            s.frame = frame_;
            s.epoch = epoch_;
            s.items = {static_cast<uint32_t>(items), static_cast<uint32_t>(items_.size())};
            s.leaves = {static_cast<uint32_t>(leaves), static_cast<uint32_t>(leaves_.size())};
            return true;
        }
        look = false;
    }
    const size_t items = items_.size(), leaves = leaves_.size();
    const bool plain = collectNode(n, parent, parentColor, clip, look);
    s = Subtree{frame_,
                epoch_,
                parent,
                parentColor,
                clip,
                {static_cast<uint32_t>(items), static_cast<uint32_t>(items_.size())},
                {static_cast<uint32_t>(leaves), static_cast<uint32_t>(leaves_.size())},
                plain};
    return plain;
}

// The subtree's items as the last frame collected them: its meshes copied,
// its texts and bitmaps collected again in their places.
void Painter::collectAgain(const Subtree& s) {
    uint32_t k = s.leaves.first;
    auto leavesUpTo = [&](uint32_t i) {
        for (; k < s.leaves.second && previousLeaves_[k].itemsBefore <= i; ++k) {
            const Leaf& l = previousLeaves_[k];
            collectContent(*l.node, l.m, l.c, l.clip);
        }
    };
    for (uint32_t i = s.items.first; i < s.items.second; ++i) {
        leavesUpTo(i);
        const Item& was = previous_[i];
        if (was.kind != Item::Mesh) continue;  // a text's or bitmap's, made again above
        Item& it = items_.emplace_back(was);
        it.cover = {};
        it.coverKnown = false;
    }
    leavesUpTo(UINT32_MAX);
}

// One node and what is below it; whether nothing of it depends on a mask.
bool Painter::collectNode(const Node& n, const Matrix& parent, const ColorTransform& parentColor, SDL_Rect clip, bool look) {
    if (!n.visible() || n.alpha() <= 0) return true;
    if (n.isSomeMask() && isMaskInTree(n)) return false;
    ColorTransform own = n.colorTransform();
    own.am *= n.alpha();
    const ColorTransform c = parentColor * own;
    if (c.am <= 0 && c.ao <= 0) return true;
    const Matrix m = parent * n.matrix();
    bool plain = !n.isSomeMask();

    if (const Ptr<Node>& mask = n.mask()) {
        plain = false;
        const Rect b = mask->getBounds(nullptr);
        if (b.empty()) return false;  // an empty mask shows nothing
        SDL_Rect r = outerPixels(stageToOut_.apply(b));
        if (!SDL_IntersectRect(&r, &clip, &clip)) return false;
    }
    if (const Graphics* g = n.graphicsIfAny(); g && !g->empty()) {
        const Mesh& mesh = g->data().mesh();
        if (!mesh.indices.empty()) {
            Item it = item(Item::Mesh, n, m, c, clip, meshBounds(mesh, m));
            if (it.bounds.w > 0) {
                it.content = std::shared_ptr<const void>(g->shared());
                it.version = g->version();
                items_.push_back(std::move(it));
            }
        }
    }
    if (n.canHaveChildren()) {  // a container: fields and bitmaps hold no children (final in their classes)
        for (const auto& child : n.children())
            if (!collect(*child, m, c, clip, look)) plain = false;
    } else {
        collectContent(n, m, c, clip);
    }
    return plain;
}

// A field's or bitmap's own item, and its place among the frame's leaves.
void Painter::collectContent(const Node& n, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip) {
    const Node::Leaf leaf = n.leaf();
    if (leaf == Node::Leaf::Text) {
        const auto* t = static_cast<const TextField*>(&n);
        leaves_.push_back({&n, m, c, clip, static_cast<uint32_t>(items_.size())});
        const double ppu = pixelScale(m);
        if (t->text().empty() || !(ppu > 0)) return;
        const bool fresh = trackText(*t, ppu, textInk(*t, c));
        if (cullText_ && textSurelyOutside(*t, m, clip)) return;  // not laid out
        Item it = item(Item::Text, n, m, c, clip, cullText_ ? textBounds(*t, m) : Rect{-1e7, -1e7, 2e7, 2e7});
        if (it.bounds.w <= 0) return;  // neither laid out into glyphs nor rasterised
        it.fresh = fresh;
        it.content = t->weak_from_this().lock();
        it.version = t->version();
        items_.push_back(std::move(it));
    } else if (leaf == Node::Leaf::Bitmap) {
        const auto* b = static_cast<const Bitmap*>(&n);
        leaves_.push_back({&n, m, c, clip, static_cast<uint32_t>(items_.size())});
        const auto& d = b->bitmapData();
        if (!d || d->width() <= 0 || d->height() <= 0) return;
        Item it = item(Item::Bitmap, n, m, c, clip,
                       m.apply(Rect{0, 0, static_cast<double>(d->width()), static_cast<double>(d->height())}));
        if (it.bounds.w <= 0) return;
        it.content = d;
        it.version = d->version() * 2 + (b->smoothing ? 1 : 0);
        items_.push_back(std::move(it));
    }
}

// A node some node of the drawn tree has as its mask is not drawn itself.
// The tree's masks are looked for only once a node that is some node's mask
// is met: most frames meet none.
bool Painter::isMaskInTree(const Node& n) {
    if (masksOf_) {
        collectMasks(*masksOf_, masks_);
        masksOf_ = nullptr;
    }
    return std::find(masks_.begin(), masks_.end(), &n) != masks_.end();
}

// What output bounds may touch in whole pixels, inside the clip: `margin`
// pixels around them (two by default: corners are truncated, not rounded,
// and scaled copies round their rectangles); the whole clip for bounds that
// are not numbers.
SDL_Rect Painter::touchedPixels(const Rect& outputBounds, const SDL_Rect& clip, int margin) {
    SDL_Rect b = clip;
    if (outputBounds.width >= 0 && outputBounds.height >= 0) {
        constexpr double kFar = 1 << 24;  // far beyond any output; keeps the conversion defined
        const double x0 = std::clamp(outputBounds.x, -kFar, kFar), y0 = std::clamp(outputBounds.y, -kFar, kFar);
        const double x1 = std::clamp(outputBounds.right(), -kFar, kFar), y1 = std::clamp(outputBounds.bottom(), -kFar, kFar);
        b = outerPixels(Rect{x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin});
    }
    SDL_Rect out;
    if (!SDL_IntersectRect(&b, &clip, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

Painter::Item Painter::item(Item::Kind kind, const Node& n, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip,
                            const Rect& outputBounds) {
    Item it;
    it.kind = kind;
    it.node = &n;
    it.m = m;
    it.c = c;
    it.clip = clip;
    it.bounds = touchedPixels(outputBounds, clip);
    return it;
}

// Every drawn item at its place, in order; a change shows as an item that
// appears, goes, moves in the order or differs in what it draws.
void Painter::render(const SDL_Rect& region) {
    for (const Item& it : items_) renderItem(it, region);
}

void Painter::renderItem(const Item& it, const SDL_Rect& region) {
    SDL_Rect clip;
    if (!SDL_IntersectRect(&it.bounds, &region, &clip)) return;
    if (!SDL_IntersectRect(&it.clip, &region, &clip)) return;
    setClip(clip);
    switch (it.kind) {
        case Item::Mesh: drawMesh(*it.node, it.m, it.c); break;
        case Item::Text: drawText(static_cast<const TextField&>(*it.node), it.m, it.c, it.clip); break;
        case Item::Bitmap: drawBitmap(static_cast<const Bitmap&>(*it.node), it.m, it.c, it.clip); break;
    }
}

SDL_Vertex Painter::outputVertex(const MeshVertex& v, const Matrix& m, const ColorTransform& c, bool plain) {
    // Untextured colours take the whole transform, offsets included (a
    // positive brightness lightens).
    const SDL_Color col = plain ? SDL_Color{v.r, v.g, v.b, v.a}
                                : SDL_Color{clamp8(v.r * c.rm + c.ro), clamp8(v.g * c.gm + c.go), clamp8(v.b * c.bm + c.bo),
                                            clamp8(v.a * c.am + c.ao)};
    return SDL_Vertex{{static_cast<float>(m.a * v.x + m.c * v.y + m.tx), static_cast<float>(m.b * v.x + m.d * v.y + m.ty)}, col,
                      SDL_FPoint{0, 0}};
}

void Painter::drawMesh(const Node& n, const Matrix& m, const ColorTransform& c) {
    const Graphics* g = n.graphicsIfAny();
    if (!g || g->empty()) return;
    const Mesh& mesh = g->data().mesh();
    if (mesh.indices.empty()) return;
    const bool plain = c.identity();
    // A GPU takes every mesh into one blended batch (it blends opaque pixels
    // for free), so the vertices go straight into it; in software the mesh
    // is kept apart for the paths below.
    tv_.clear();
    if (!soft_) use(nullptr, true, false);
    std::vector<SDL_Vertex>& out = soft_ ? tv_ : verts_;
    const int base = static_cast<int>(out.size());
    for (const MeshVertex& v : mesh.vertices) out.push_back(outputVertex(v, m, c, plain));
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
// whatever SDL still has to draw before it. The rare triangle of mixed
// colours (SDL shades it) goes to SDL in its turn.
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
    auto colorOf = [&](size_t k) { return tv_[k].color; };
    int filled = 0;
    size_t i = 0;
    while ((i = spans::fillUniform(t, ti, i, ti.size(), corners_.data(), colorOf, filled)) + 3 <= ti.size()) {
        if (lock) SDL_UnlockSurface(target_);
        use(nullptr, true, false);
        for (size_t k = i; k < i + 3; ++k) {
            idx_.push_back(static_cast<int>(verts_.size()));
            verts_.push_back(tv_[static_cast<size_t>(ti[k])]);
        }
        flush();
        SDL_RenderFlush(r_);
        if (lock && SDL_LockSurface(target_) != 0) return;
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

// Pixels that land one to one on the output: unturned, and one of their
// pixels (`unitsPerPixel` of the node's units) one output pixel.
bool Painter::oneToOne(const Matrix& m, double unitsPerPixel) {
    return m.b == 0 && m.c == 0 && std::fabs(m.a * unitsPerPixel - 1) < 1e-9 && std::fabs(m.d * unitsPerPixel - 1) < 1e-9;
}

namespace {
// Where a copy's top left corner lands: as SDL places a copy, each
// coordinate cut to a whole pixel.
SDL_Point copyCorner(const Matrix& m, double x, double y) {
    const Point p = m.apply(x, y);
    return SDL_Point{static_cast<int>(static_cast<float>(p.x)), static_cast<int>(static_cast<float>(p.y))};
}

// An upright, unflipped transform: a texture quad under it is a rectangle.
bool upright(const Matrix& m) { return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0; }

// SDL's copy of the texture coordinates `ta` .. `tb` of a texW x texH
// texture drawn as the quad `at` under an upright `m` (its corners as the
// quad's vertices have them, floats).
spans::QuadCopy quadCopyOf(const Matrix& m, const Rect& at, SDL_FPoint ta, SDL_FPoint tb, int texW, int texH) {
    const Point p0 = m.apply(at.x, at.y), p2 = m.apply(at.right(), at.bottom());
    return spans::quadCopy({static_cast<float>(p0.x), static_cast<float>(p0.y)},
                           {static_cast<float>(p2.x), static_cast<float>(p2.y)}, ta, tb, texW, texH);
}
}  // namespace

// The copies of a field's raster lines as the painter makes them (into
// `out` when given), each as SDL cuts it to `clip`: false when SDL is to
// draw the field, turned or flipped.
bool Painter::textLineCopies(const TextField& t, const TextTexture& r, const Matrix& m, const SDL_Rect& clip,
                             std::vector<LineCopy>* out) const {
    if (!r.pixels || !upright(m)) return false;
    forEachLine(t, r, [&](const TextRaster::Line& l, const Rect& at) {
        spans::QuadCopy c = quadCopyOf(m, at, {0, static_cast<float>(l.y) / r.h},
                                       {static_cast<float>(l.w) / r.w, static_cast<float>(l.y + l.h) / r.h}, r.w, r.h);
        const SDL_Rect line = c.from;
        if (c.to.w <= 0 || c.to.h <= 0 || c.from.w <= 0 || c.from.h <= 0) return;  // SDL draws nothing of it
        if (c.stretched() && !spans::clipStretch(c, clip, target_->w, target_->h, r.w, r.h)) return;
        if (out) out->push_back({c, line});
    });
    return true;
}

// The copies a text or a bitmap is drawn with when the painter copies it
// (a text's raster made first if it is due), appended to `out`; false
// when SDL draws it. `clip`: the item's.
bool Painter::ownCopiesOf(const Bitmap& b, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip,
                          std::vector<spans::Copy>& out) {
    const auto& d = b.bitmapData();
    spans::QuadCopy q;
    if (!ownCopies() || !bitmapCopy(b, m, clip, &q)) return false;
    if (oneToOne(m, 1)) {
        out.push_back(spans::Copy{std::as_const(*d).pixels().data(), d->width() * 4, copyCorner(m, 0, 0), d->width(), d->height(), bitmapColor(c)});
        return true;
    }
    if (q.to.w <= 0 || q.to.h <= 0) return true;  // SDL draws nothing of it
    if (!q.stretched()) {  // cut to its own size
        out.push_back(spans::Copy{std::as_const(*d).pixels().data() + static_cast<ptrdiff_t>(q.from.y) * d->width() + q.from.x,
                                  d->width() * 4, SDL_Point{q.to.x, q.to.y}, q.to.w, q.to.h, bitmapColor(c)});
        return true;
    }
    const SDL_Surface* from = stretchedBitmap(d, q.from, q.to.w, q.to.h);
    if (!from) return false;
    out.push_back(spans::Copy{static_cast<const uint32_t*>(from->pixels), from->pitch, SDL_Point{q.to.x, q.to.y}, q.to.w,
                              q.to.h, bitmapColor(c)});
    return true;
}

// Whether the painter copies a bitmap, and where (`out`, as SDL cuts it
// to `clip`; an empty `to` when SDL draws nothing of it): one to one, or
// smoothed under an upright scale as SDL copies a smoothed texture quad
// (stretched, unless its corners cut it to its own size).
bool Painter::bitmapCopy(const Bitmap& b, const Matrix& m, const SDL_Rect& clip, spans::QuadCopy* out) const {
    const auto& d = b.bitmapData();
    if (!d || d->width() <= 0 || d->height() <= 0) return false;
    if (oneToOne(m, 1)) return true;
    if (!b.smoothing || !upright(m)) return false;
    spans::QuadCopy q = quadCopyOf(m, Rect{0, 0, static_cast<double>(d->width()), static_cast<double>(d->height())},
                                   {0, 0}, {1, 1}, d->width(), d->height());
    // Of its own size at a fractional place SDL copies it unscaled, and SDL
    // draws it (one to one above handles the whole-pixel places).
    if (!q.stretched()) return false;
    if (q.to.w > 0 && q.to.h > 0 && !spans::clipStretch(q, clip, target_->w, target_->h, d->width(), d->height())) q.to.w = 0;
    if (out) *out = q;
    return true;
}

// The part `from` of a bitmap's pixels stretched to w x h as SDL stretches
// a smoothed texture, kept until its pixels change or a frame no longer
// asks for that part at that size.
SDL_Surface* Painter::stretchedBitmap(const std::shared_ptr<BitmapData>& d, const SDL_Rect& part, int w, int h) {
    BitmapEntry& e = bitmapEntry(d);
    if (e.stretchedVersion != d->version()) {
        e.stretched.clear();
        e.stretchedVersion = d->version();
    }
    constexpr SDL_Rect kWhole{0, 0, 0, 0};  // one key: the pixels
    if (SDL_Surface* made = e.stretched.find(kWhole, part, w, h, frame_)) return made;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(std::as_const(*d).pixels().data()), d->width(), d->height(),
                                                           32, d->width() * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* made = e.stretched.place(kWhole, part, from ? stretchedCopy(from, part, w, h) : nullptr, frame_);
    if (from) SDL_FreeSurface(from);
    return made;
}

bool Painter::ownCopiesOf(const TextField& t, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip,
                          std::vector<spans::Copy>& out) {
    if (!ownCopies() || t.text().empty()) return false;
    TextEntry* e = textFor(t);
    lineCopies_.clear();
    if (!e || !e->raster || !textLineCopies(t, *e->raster, m, clip, &lineCopies_)) return false;
    TextTexture& r = *e->raster;
    const SDL_Color col = textColor(t, c);
    for (const auto& [l, line] : lineCopies_) {
        const SDL_Surface* from = r.pixels;
        SDL_Point at{l.from.x, l.from.y};
        if (l.stretched()) {
            from = r.stretch(line, l.from, l.to.w, l.to.h, frame_);
            if (!from) return false;
            at = SDL_Point{0, 0};
        }
        out.push_back(spans::Copy{reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from->pixels) +
                                                                   static_cast<ptrdiff_t>(at.y) * from->pitch) + at.x,
                                  from->pitch, SDL_Point{l.to.x, l.to.y}, l.to.w, l.to.h, col});
    }
    return true;
}

// The copies straight into the target, inside the clip, after whatever
// SDL has queued.
void Painter::drawCopies(const std::vector<spans::Copy>& copies) {
    flush();
    SDL_RenderFlush(r_);
    SDL_Rect clip{0, 0, target_->w, target_->h};
    if (!clips_.empty() && !SDL_IntersectRect(&clips_.back(), &clip, &clip)) return;
    const bool lock = SDL_MUSTLOCK(target_);
    if (lock && SDL_LockSurface(target_) != 0) return;
    const spans::Target t{static_cast<uint32_t*>(target_->pixels), target_->pitch / 4, clip};
    for (const spans::Copy& c : copies) spans::copy(t, c);
    if (lock) SDL_UnlockSurface(target_);
    ++stats_.calls;
    spanRun_ = true;
}

// Textures take the multipliers only.
SDL_Color Painter::bitmapColor(const ColorTransform& c) {
    return SDL_Color{clamp8(255 * c.rm), clamp8(255 * c.gm), clamp8(255 * c.bm), clamp8(255 * c.am + c.ao)};
}

// The glyphs are drawn in the field's colour and only darkened or faded by
// the vertex colour (the fast path of software blits). A transform that
// lightens needs white glyphs tinted by the exact colour: one colour per
// field, so the whole transform applies exactly.
SDL_Color Painter::textColor(const TextField& t, const ColorTransform& c) {
    const uint32_t rgb = t.format().color;
    if (lightensText(c))
        return SDL_Color{clamp8(((rgb >> 16) & 0xFF) * c.rm + c.ro), clamp8(((rgb >> 8) & 0xFF) * c.gm + c.go),
                         clamp8((rgb & 0xFF) * c.bm + c.bo), clamp8(255 * c.am + c.ao)};
    return bitmapColor(c);
}

void Painter::drawBitmap(const Bitmap& b, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip) {
    const auto& d = b.bitmapData();
    if (!d || d->width() <= 0 || d->height() <= 0) return;
    copies_.clear();
    if (ownCopiesOf(b, m, c, clip, copies_)) return drawCopies(copies_);
    SDL_Texture* tex = textureFor(d);
    if (!tex) return;
    quad(tex, b.smoothing, m, Rect{0, 0, static_cast<double>(d->width()), static_cast<double>(d->height())}, 0, 0, 1,
         1, bitmapColor(c));
}

void Painter::drawText(const TextField& t, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip) {
    if (t.text().empty()) return;
    const double ppu = pixelScale(m);
    if (!(ppu > 0)) return;
    copies_.clear();
    if (ownCopiesOf(t, m, c, clip, copies_)) return drawCopies(copies_);
    TextEntry* e = textFor(t);
    if (!e || !e->raster) return;
    TextTexture& r = *e->raster;
    SDL_Texture* tex = textureOf(r);
    if (!tex) return;
    const SDL_Color col = textColor(t, c);
    forEachLine(t, r, [&](const TextRaster::Line& l, const Rect& at) {
        quad(tex, true, m, at, 0, static_cast<float>(l.y) / r.h, static_cast<float>(l.w) / r.w,
             static_cast<float>(l.y + l.h) / r.h, col);
    });
}

// Each drawn line of a field's raster with the rectangle it is drawn in
// (the field's own units).
template <class Fn>
void Painter::forEachLine(const TextField& t, const TextTexture& r, Fn&& fn) {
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
        fn(l, Rect{x, y, w, l.h * k});
    }
}

// Whether the item's pixels are copied by the painter itself (a copy
// clipped anywhere gives the pixels of the whole copy there).
bool Painter::copiedByPainter(const Item& it) const {
    if (!ownCopies()) return false;
    if (it.kind == Item::Bitmap) return bitmapCopy(static_cast<const Bitmap&>(*it.node), it.m, it.clip, nullptr);
    if (it.kind != Item::Text) return false;
    auto e = texts_.find(it.node);
    if (e == texts_.end() || !e->second || e->second->pending || !e->second->raster) return false;
    return textLineCopies(static_cast<const TextField&>(*it.node), *e->second->raster, it.m, it.clip, nullptr);
}

// Where a field's copies land in output pixels when its raster is made
// (two pixels around), else its bounds.
SDL_Rect Painter::blitBounds(const Item& it) {
    auto e = texts_.find(it.node);
    if (e == texts_.end() || !e->second || e->second->pending || !e->second->raster) return it.bounds;
    BoundsBuilder bb;
    forEachLine(static_cast<const TextField&>(*it.node), *e->second->raster, [&](const TextRaster::Line&, const Rect& at) {
        const Rect o = it.m.apply(at);
        bb.add(o.x, o.y);
        bb.add(o.right(), o.bottom());
    });
    if (!bb.any()) return SDL_Rect{0, 0, 0, 0};
    const Rect o = bb.rect();
    SDL_Rect b = outerPixels(Rect{o.x - 2, o.y - 2, o.width + 4, o.height + 4});
    if (!SDL_IntersectRect(&b, &it.bounds, &b)) return SDL_Rect{0, 0, 0, 0};
    return b;
}

// ---------------------------------------------------------------------------
// damage

namespace {

bool sameCorner(SDL_Point a, SDL_Point b) { return a.x == b.x && a.y == b.y; }

int64_t area(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }

// The most rectangles a frame is drawn in when its changes are few:
// beyond it the two whose union grows least are joined. More changes than
// that (the leaves of a layer, each moved) are gathered in squares of
// kCellPixels instead, however many rectangles those make.
constexpr size_t kMostRects = 12;
constexpr int kCellPixels = 8;
// A region of squares taking more than this share of the output, or made
// of more rectangles than this, is drawn whole (the rectangles are each
// cleared, masked and handed to the display).
constexpr double kMostCellShare = 0.6;
constexpr size_t kMostCellRects = 256;

// Joins rectangles until none overlaps another and there are at most
// `most`.
void disjoin(std::vector<SDL_Rect>& rs, size_t most = kMostRects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rs.size() && !joined; ++i)
            for (size_t j = i + 1; j < rs.size() && !joined; ++j)
                if (SDL_HasIntersection(&rs[i], &rs[j])) {
                    SDL_UnionRect(&rs[i], &rs[j], &rs[i]);
                    rs.erase(rs.begin() + static_cast<ptrdiff_t>(j));
                    joined = true;
                }
        if (!joined && rs.size() > most) {
            size_t bi = 0, bj = 1;
            int64_t bestGrowth = INT64_MAX;
            for (size_t i = 0; i < rs.size(); ++i)
                for (size_t j = i + 1; j < rs.size(); ++j) {
                    SDL_Rect u;
                    SDL_UnionRect(&rs[i], &rs[j], &u);
                    const int64_t growth = area(u) - area(rs[i]) - area(rs[j]);
                    if (growth < bestGrowth) bestGrowth = growth, bi = i, bj = j;
                }
            SDL_UnionRect(&rs[bi], &rs[bj], &rs[bi]);
            rs.erase(rs.begin() + static_cast<ptrdiff_t>(bj));
            joined = true;
        }
    }
}

// The squares of kCellPixels the rectangles touch, inside `area`, as
// disjoint rectangles: each row's runs of squares, a run joined to the one
// above it when the two span the same columns. All of `area` when the
// squares take most of it or make too many rectangles.
std::vector<SDL_Rect> cellRegion(const std::vector<SDL_Rect>& rects, const SDL_Rect& area) {
    const int cw = (area.w + kCellPixels - 1) / kCellPixels, ch = (area.h + kCellPixels - 1) / kCellPixels;
    std::vector<char> cells(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0);
    size_t marked = 0;
    for (const SDL_Rect& r : rects) {
        SDL_Rect in;
        if (!SDL_IntersectRect(&r, &area, &in)) continue;
        const int x0 = (in.x - area.x) / kCellPixels, x1 = (in.x + in.w - 1 - area.x) / kCellPixels;
        const int y0 = (in.y - area.y) / kCellPixels, y1 = (in.y + in.h - 1 - area.y) / kCellPixels;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                char& c = cells[static_cast<size_t>(y) * static_cast<size_t>(cw) + static_cast<size_t>(x)];
                marked += c == 0;
                c = 1;
            }
    }
    if (static_cast<double>(marked) > kMostCellShare * static_cast<double>(cells.size())) return {area};
    std::vector<SDL_Rect> out;
    std::vector<size_t> open, next;  // this row's runs (indices into out) that the next row may extend
    for (int y = 0; y < ch; ++y) {
        next.clear();
        size_t o = 0;
        const char* row = cells.data() + static_cast<size_t>(y) * static_cast<size_t>(cw);
        for (int x = 0; x < cw;) {
            if (!row[x]) {
                // Most squares are unmarked: passed eight at a time, up to the next marked one.
                uint64_t eight = 0;
                if (x + 8 > cw || std::endian::native != std::endian::little) {
                    ++x;
                } else {
                    std::memcpy(&eight, row + x, sizeof eight);
                    x += eight == 0 ? 8 : std::countr_zero(eight) / 8;  // row[x] is 0: at least 1
                }
                continue;
            }
            int end = x;
            while (end < cw && row[end]) ++end;
            const int px = area.x + x * kCellPixels, py = area.y + y * kCellPixels;
            const SDL_Rect run{px, py, std::min(end * kCellPixels, area.w) - x * kCellPixels,
                               std::min((y + 1) * kCellPixels, area.h) - y * kCellPixels};
            while (o < open.size() && out[open[o]].x < run.x) ++o;
            if (o < open.size() && out[open[o]].x == run.x && out[open[o]].w == run.w) {
                out[open[o]].h += run.h;
                next.push_back(open[o]);
            } else {
                next.push_back(out.size());
                out.push_back(run);
            }
            x = end;
        }
        open.swap(next);
    }
    if (out.size() > kMostCellRects) return {area};
    return out;
}

}  // namespace

bool Painter::sameMatrix(const Matrix& a, const Matrix& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// The same kind, content and version, under the same colour and clip:
// what is drawn differs at most by where it is.
bool Painter::sameContent(const Item& was, const Item& is) {
    return was.kind == is.kind && was.version == is.version && sameLiveContent(was.content, is.content) && was.c == is.c &&
           SDL_RectEquals(&was.clip, &is.clip);
}

// `kept` is `now`'s content and still alive.
bool Painter::sameLiveContent(const std::weak_ptr<const void>& kept, const std::weak_ptr<const void>& now) {
    return !kept.expired() && !kept.owner_before(now) && !now.owner_before(kept);
}

// A mesh's pixels follow from its vertices as the fill snaps them and their
// colours, so a mesh that moved by less than makes any corner cross a pixel
// (a sway easing to its rest) draws as before.
bool Painter::sameDrawing(const Item& was, const Item& is) {
    if (!sameContent(was, is)) return false;
    if (sameMatrix(was.m, is.m)) return SDL_RectEquals(&was.bounds, &is.bounds) && !is.fresh;
    if (is.kind != Item::Mesh || !spans_) return false;
    const Graphics* g = is.node->graphicsIfAny();
    if (!g) return false;
    for (const MeshVertex& v : g->data().mesh().vertices)
        if (!sameCorner(spans::snap(outputVertex(v, was.m, was.c, true).position),
                        spans::snap(outputVertex(v, is.m, is.c, true).position)))
            return false;
    return true;
}

// A mesh whose own parts lie apart (leaves strewn over a layer) and that
// only moved: the old and the new place of each part, rather than of the
// whole. False when the mesh changed otherwise or its parts fill most of it.
bool Painter::movedParts(const Item& was, const Item& is, std::vector<SDL_Rect>& oldAt, std::vector<SDL_Rect>& newAt) {
    constexpr size_t kMostParts = 256;
    if (is.kind != Item::Mesh || !sameContent(was, is)) return false;
    const Graphics* g = is.node->graphicsIfAny();
    if (!g) return false;
    const Mesh& mesh = g->data().mesh();
    if (mesh.parts.size() < 2 || mesh.parts.size() > kMostParts) return false;
    oldAt.clear();
    newAt.clear();
    int64_t total = 0;
    // (the old places first: the new ones take their place in partPixels_)
    for (const SDL_Rect& o : partPixels(was, mesh)) {
        if (o.w > 0) oldAt.push_back(o);
        total += area(o);
    }
    for (const SDL_Rect& n : partPixels(is, mesh)) {
        if (n.w > 0) newAt.push_back(n);
        total += area(n);
    }
    return total < area(was.bounds) / 2 + area(is.bounds) / 2;
}

const std::vector<SDL_Rect>& Painter::partPixels(const Item& it, const Mesh& mesh) {
    PartPixels& p = partPixels_[it.node];
    p.asked = draws_;
    if (p.version == it.version && sameMatrix(p.m, it.m) && SDL_RectEquals(&p.clip, &it.clip) && sameLiveContent(p.content, it.content) &&
        p.at.size() == mesh.parts.size())
        return p.at;
    p.content = it.content;
    p.version = it.version;
    p.m = it.m;
    p.clip = it.clip;
    p.at.clear();
    for (const MeshPart& part : mesh.parts) p.at.push_back(touchedPixels(it.m.apply(part.bounds), it.clip, kFilledMargin));
    return p.at;
}

// What changed since the previous frame as a few disjoint rectangles: the
// old and the new place of every item that appeared, went, moved in the
// order or draws otherwise, less what an unchanged opaque rectangle drawn
// above it hides. A rectangle that cuts a text or a bitmap is widened
// to take it whole, so that its copy is clipped as a full draw clips it.
std::vector<SDL_Rect> Painter::damageSince() {
    // A node draws at most one item of a kind (its mesh just before its
    // text or bitmap), so an item is found in the previous frame by its
    // node and kind: at its own index when the order held there (the usual
    // frame), else through the map of where each node's last item was.
    std::unordered_map<const Node*, size_t> before;  // node -> index of its last item
    auto findBefore = [&](const Item& is, size_t i) -> size_t {
        if (i < previous_.size() && previous_[i].node == is.node && previous_[i].kind == is.kind) return i;
        if (before.empty()) {
            before.reserve(previous_.size());
            for (size_t k = 0; k < previous_.size(); ++k) before[previous_[k].node] = k;
        }
        auto f = before.find(is.node);
        if (f == before.end()) return SIZE_MAX;
        size_t j = f->second;
        if (previous_[j].kind != is.kind && j > 0 && previous_[j - 1].node == is.node && previous_[j - 1].kind == is.kind) --j;
        return previous_[j].kind == is.kind ? j : SIZE_MAX;
    };
    struct Source {
        SDL_Rect r;
        bool old;      // a place in the previous frame
        size_t index;  // in that frame's list
    };
    std::vector<Source> sources;
    std::vector<char> matched(previous_.size(), 0);
    std::vector<size_t> pair(items_.size(), SIZE_MAX);  // index before, for the items found there
    for (size_t i = 0; i < items_.size(); ++i) {
        const size_t j = findBefore(items_[i], i);
        if (j == SIZE_MAX || matched[j]) continue;
        matched[j] = 1;
        pair[i] = j;
    }
    // The items that kept their order: the longest run of found items whose
    // indices before increase; the others moved in the order.
    std::vector<char> kept(items_.size(), 0);
    {
        std::vector<size_t> tails, tailAt, from(items_.size(), SIZE_MAX);
        for (size_t i = 0; i < items_.size(); ++i) {
            if (pair[i] == SIZE_MAX) continue;
            const size_t k = static_cast<size_t>(
                std::lower_bound(tails.begin(), tails.end(), pair[i]) - tails.begin());
            if (k == tails.size()) {
                tails.push_back(pair[i]);
                tailAt.push_back(i);
            } else {
                tails[k] = pair[i];
                tailAt[k] = i;
            }
            from[i] = k > 0 ? tailAt[k - 1] : SIZE_MAX;
        }
        for (size_t i = tailAt.empty() ? SIZE_MAX : tailAt.back(); i != SIZE_MAX; i = from[i]) kept[i] = 1;
    }
    std::vector<size_t> wasAt(items_.size(), SIZE_MAX);  // unchanged items: their index before
    std::vector<size_t> covers;                          // unchanged items that paint opaque rectangles
    std::vector<SDL_Rect> partsWere, partsAre;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& is = items_[i];
        const size_t j = pair[i];
        if (j == SIZE_MAX) {
            sources.push_back({is.bounds, false, i});
            continue;
        }
        if (kept[i] && sameDrawing(previous_[j], is)) {
            wasAt[i] = j;
            // What it covers, found once while it stays as it is.
            Item& it = items_[i];
            if (previous_[j].coverKnown) {
                it.cover = previous_[j].cover;
            } else if (it.kind == Item::Mesh) {
                if (const Graphics* g = it.node->graphicsIfAny()) it.cover = opaqueCover(g->data().mesh(), it.m, it.c, it.clip);
            }
            it.coverKnown = true;
            if (it.cover.w > 0) covers.push_back(i);
            continue;
        }
        if (kept[i] && movedParts(previous_[j], is, partsWere, partsAre)) {
            for (const SDL_Rect& r : partsWere) sources.push_back({r, true, j});
            for (const SDL_Rect& r : partsAre) sources.push_back({r, false, i});
            continue;
        }
        sources.push_back({previous_[j].bounds, true, j});
        sources.push_back({is.bounds, false, i});
    }
    for (size_t j = 0; j < previous_.size(); ++j)
        if (!matched[j]) sources.push_back({previous_[j].bounds, true, j});

    // Each change less what unchanged opaque rectangles above it hide.
    std::vector<SDL_Rect> rects, pieces, left;
    for (const Source& src : sources) {
        pieces.assign(1, src.r);
        for (size_t k = 0; k < covers.size() && !pieces.empty(); ++k) {
            const size_t i = covers[k];
            const bool above = src.old ? wasAt[i] > src.index : i > src.index;
            if (!above || !SDL_HasIntersection(&src.r, &items_[i].cover)) continue;
            left.clear();
            for (const SDL_Rect& p : pieces) subtract(p, items_[i].cover, left);
            pieces.swap(left);
        }
        rects.insert(rects.end(), pieces.begin(), pieces.end());
    }
    return regionOf(std::move(rects));
}

// Changed rectangles as the region a partial draw fills: disjoint (or
// whole squares where there are many), and widened to take whole every
// text and bitmap SDL copies that they reach.
std::vector<SDL_Rect> Painter::regionOf(std::vector<SDL_Rect> rects) {
    const bool many = rects.size() > kMostRects;
    if (many)
        rects = cellRegion(rects, drawn_.area);
    else
        disjoin(rects);
    if (rects.size() == 1 && SDL_RectEquals(&rects[0], &drawn_.area)) return rects;  // all of it
    // Where each text and bitmap SDL copies (turned or scaled) lands, asked
    // only of those the region reaches as it widens.
    std::vector<SDL_Rect> blits;
    std::vector<char> asked(items_.size(), 0);
    for (bool widened = true; widened && !rects.empty();) {
        widened = false;
        SDL_Rect around = rects.front();
        for (const SDL_Rect& r : rects) SDL_UnionRect(&around, &r, &around);
        for (size_t i = 0; i < items_.size(); ++i) {
            const Item& it = items_[i];
            if (it.kind == Item::Mesh || asked[i] || !SDL_HasIntersection(&it.bounds, &around) ||
                std::none_of(rects.begin(), rects.end(), [&](const SDL_Rect& r) { return SDL_HasIntersection(&r, &it.bounds); }))
                continue;
            asked[i] = 1;
            if (!copiedByPainter(it)) blits.push_back(it.kind == Item::Text ? blitBounds(it) : it.bounds);
        }
        for (const SDL_Rect& b : blits) {
            if (b.w <= 0) continue;
            for (SDL_Rect& r : rects)
                if (SDL_HasIntersection(&r, &b) && !contains(r, b)) {
                    SDL_UnionRect(&r, &b, &r);
                    widened = true;
                }
        }
        if (widened) disjoin(rects, many ? SIZE_MAX : kMostRects);
    }
    return rects;
}

// Where a field's glyphs can fall, in output pixels, bounded without
// rasterising them: a glyph is at most 1.5 sizes wide (the layout's own
// widths may come from other metrics than the glyphs'), a line's ink
// reaches at most a size above its top and three below, and alignment
// shifts a line inside the box as drawText does.
Rect Painter::textBounds(const TextField& t, const Matrix& m) {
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
    const auto [y0, y1] = textRows(t, box.bottom(), lines.size(), t.lineHeight());
    return m.apply(Rect{x0, y0, x1 - x0, y1 - y0});
}

// The rows textBounds gives a field, from the top of its box (0).
std::pair<double, double> Painter::textRows(const TextField& t, double boxBottom, size_t lines, double lineHeight) {
    const double size = t.format().size, g = TextField::kGutter, top = 0;
    return {std::min(top, top + g - size), std::max(boxBottom, top + g + static_cast<double>(lines) * lineHeight + 3 * size)};
}

// Whether an unturned field's textBounds surely miss the clip, told from its
// rows alone without laying its text out (a list's rows below its mask):
// the top of a field below the clip needs no line, and a field's lines are
// its paragraphs when it neither wraps nor sizes itself. textBounds' rows
// are these to the bit, and the columns taken are the clip's whole width.
bool Painter::textSurelyOutside(const TextField& t, const Matrix& m, const SDL_Rect& clip) {
    if (m.b != 0 || m.c != 0) return false;
    constexpr double kUnknown = 1e12;  // a bottom further than any output, for the top's test alone
    const auto rows = t.rowsUnlaidOut();
    auto [y0, y1] = rows ? textRows(t, rows->boxHeight, rows->lines, textMetrics().lineHeight(t.format()) + t.format().leading)
                         : textRows(t, 0, 0, 0);
    if (!rows) y1 = kUnknown;
    Rect r = m.apply(Rect{0, y0, 0, y1 - y0});
    r.x = clip.x - 8;
    r.width = clip.w + 16;
    return touchedPixels(r, clip).w <= 0;
}

Rect Painter::meshBounds(const Mesh& mesh, const Matrix& m) { return m.apply(mesh.bounds); }

// The largest opaque rectangle of one colour among a mesh's quads on an
// unrotated node, as the pixels the span fill paints (its corners snapped
// as SDL snaps them), inside the clip; empty when there is none.
SDL_Rect Painter::opaqueCover(const Mesh& mesh, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip) {
    SDL_Rect best{0, 0, 0, 0};
    if (m.b != 0 || m.c != 0) return best;
    const bool plain = c.identity();
    auto opaque = [&](const MeshVertex& v) { return plain ? v.a == 255 : clamp8(v.a * c.am + c.ao) == 255; };
    const auto& ti = mesh.indices;
    const auto& vs = mesh.vertices;
    for (size_t i = 0; i + 6 <= ti.size(); i += 3) {
        if (ti[i + 3] != ti[i] || ti[i + 4] != ti[i + 2]) continue;
        const MeshVertex* q[4] = {&vs[static_cast<size_t>(ti[i])], &vs[static_cast<size_t>(ti[i + 1])],
                                  &vs[static_cast<size_t>(ti[i + 2])], &vs[static_cast<size_t>(ti[i + 5])]};
        bool ok = true;
        for (const MeshVertex* v : q)
            ok = ok && opaque(*v) && v->r == q[0]->r && v->g == q[0]->g && v->b == q[0]->b && v->a == q[0]->a;
        if (!ok) continue;
        SDL_Point p[4];
        for (int k = 0; k < 4; ++k) {
            const Point o = m.apply(q[k]->x, q[k]->y);
            p[k] = spans::snap(SDL_FPoint{static_cast<float>(o.x), static_cast<float>(o.y)});
        }
        const bool rect = (p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x) ||
                          (p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y);
        if (!rect) continue;
        SDL_Rect r{std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::abs(p[2].x - p[0].x), std::abs(p[2].y - p[0].y)};
        if (!SDL_IntersectRect(&r, &clip, &r)) continue;
        if (static_cast<int64_t>(r.w) * r.h > static_cast<int64_t>(best.w) * best.h) best = r;
    }
    return best;
}

// ---------------------------------------------------------------------------
// caches

bool Painter::lightensText(const ColorTransform& c) { return c.ro > 0 || c.go > 0 || c.bo > 0 || c.rm > 1 || c.gm > 1 || c.bm > 1; }

uint32_t Painter::textInk(const TextField& t, const ColorTransform& c) { return lightensText(c) ? 0xFFFFFFu : t.format().color; }

// Whether the entry's raster (made or due) is of the field's text and ink
// as they are now.
bool Painter::sameText(const TextEntry& e, const TextField& t, uint32_t ink) {
    return e.rasterScale > 0 && e.version == t.version() && e.ink == ink;
}

// The scale a field is to be rasterised at now, 0 when its raster serves.
double Painter::wantedScale(const TextEntry& e, const TextField& t, double ppu, uint32_t ink) {
    if (!sameText(e, t, ink)) return ppu;
    if (std::fabs(e.rasterScale / ppu - 1) <= 0.01) return 0;
    // At rest the raster matches the output pixel for pixel; while the
    // scale animates, a raster a little larger than needed is kept so a
    // tween does not rasterise every frame.
    if (std::fabs(e.lastScale / ppu - 1) < 0.001) return ppu;
    if (e.rasterScale < ppu || e.rasterScale > ppu * 1.25) return ppu * 1.15;
    return 0;
}

// Every field the frame reaches, drawn or not: the scale its raster is to
// have now, decided frame by frame whether or not it shows, so a field
// comes into view with the raster it would have had if drawn all along.
// A new field or text is rasterised for the frame that shows it; with
// rasters ahead on, a new scale of the same text only for the next frame
// (this one stretches the raster it has), so that its raster can be made
// between the frames. The raster itself is made when the field is drawn,
// unless made ahead. True when the field shows another raster from this
// frame on.
bool Painter::trackText(const TextField& t, double ppu, uint32_t ink) {
    auto& slot = texts_[&t];
    if (slot && slot->life.expired()) slot.reset();  // a new field at a recycled address
    if (!slot) {
        slot = std::make_unique<TextEntry>();
        slot->life = t.weak_from_this();
    }
    TextEntry& e = *slot;
    bool fresh = false;
    if (e.nextScale > 0) {  // asked last frame
        e.rasterScale = e.nextScale;
        e.nextScale = 0;
        letGo(e.raster);
        e.raster = std::move(e.next);
        e.pending = !e.raster;
        fresh = true;
    }
    const double want = wantedScale(e, t, ppu, ink);
    e.lastScale = ppu;
    if (want <= 0) return fresh;
    if (rastersAhead_ && sameText(e, t, ink)) {
        e.nextScale = want;
        letGo(e.next);
        if (e.raster) ahead_.push_back(t.weak_from_this());  // a field not drawn gets it when drawn
        return fresh;
    }
    e.version = t.version();
    e.ink = ink;
    e.rasterScale = want;
    letGo(e.raster);
    e.pending = true;
    return true;
}

Painter::TextEntry* Painter::textFor(const TextField& t) {
    auto found = texts_.find(&t);
    if (found == texts_.end() || !found->second) return nullptr;
    TextEntry& e = *found->second;
    if (e.pending) {
        e.pending = false;
        e.raster = rasterFor(t, e.rasterScale, e.ink);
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
    return adopt(std::move(key), Fonts::get().rasterize(t, ppu, ink));
}

namespace {
// A raster's sizes and lines, as a texture without pixels yet.
template <class Texture>
std::shared_ptr<Texture> textureFrom(TextRaster& r) {
    auto made = std::make_shared<Texture>();
    made->w = r.surface->w;
    made->h = r.surface->h;
    made->lines = std::move(r.lines);
    made->unitsPerPixel = r.unitsPerPixel;
    return made;
}
}  // namespace

// A raster just made, as the texture of every field whose key it has.
std::shared_ptr<Painter::TextTexture> Painter::adopt(std::string key, TextRaster r) {
    std::shared_ptr<TextTexture> made = keptPixels(r);
    if (!made && r.surface) {
        made = textureFrom<TextTexture>(r);
        if (!textureOf(*made, r.surface)) made.reset();
    }
    return keep(std::move(key), std::move(made));
}

// A texture just made (or none, the field drawing nothing), counted and
// shared under its key.
std::shared_ptr<Painter::TextTexture> Painter::keep(std::string key, std::shared_ptr<TextTexture> made) {
    ++stats_.textRasters;
    if (!made) return nullptr;
    sharedTexts_[std::move(key)] = made;
    keepRecent(made);
    return made;
}

// On a target of its own the raster's pixels are kept and copied (SDL's
// texture is made only when a scaled or turned copy needs it): the texture
// holding them, taken from `r`; else null. Any thread.
std::shared_ptr<Painter::TextTexture> Painter::keptPixels(TextRaster& r) const {
    if (!target_ || !r.surface || r.surface->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    auto made = textureFrom<TextTexture>(r);
    std::swap(made->pixels, r.surface);
    return made;
}

// What the fields the frame draws in `region` still lack, made together on
// the drawing threads: their rasters not yet made, and the stretches of
// their lines to the sizes the frame copies them at (a new text, a zoom),
// each what it would be made alone. The game thread then pays about the
// longest of them rather than their sum. A single one is left to be made
// where it is drawn, and so is a stretch the threads share by itself.
void Painter::prepareTexts(const std::vector<SDL_Rect>& region) {
    if (DrawPool::shared().threads() < 2) return;
    // A stretch large enough to be shared out among the threads by itself
    // is left to be made where drawn (in a job it would be made on one).
    auto smallStretch = [](const LineCopy& l) { return l.copy.stretched() && stretchJobs(l.copy.to.w, l.copy.to.h) == 1; };
    rasterJobs_.clear();
    rasterKeys_.clear();
    textJobs_.clear();
    stretchRows_.clear();
    const bool copies = ownCopies();
    auto jobOf = [&](const TextTexture* tex) -> TextJob& {
        for (TextJob& j : textJobs_)
            if (j.tex.get() == tex) return j;
        return textJobs_.emplace_back();
    };
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.kind != Item::Text || (bandRegion_ && covered_[i])) continue;
        const bool reaches = bandRegion_ ? touchesRegion(it.bounds)
                                         : std::any_of(region.begin(), region.end(),
                                                       [&](const SDL_Rect& r) { return SDL_HasIntersection(&it.bounds, &r); });
        if (!reaches) continue;
        auto found = texts_.find(it.node);
        if (found == texts_.end() || !found->second) continue;
        TextEntry& e = *found->second;
        const auto& t = static_cast<const TextField&>(*it.node);
        if (e.pending) {
            std::string key = Fonts::rasterKey(t, e.rasterScale, e.ink);
            const auto shared = sharedTexts_.find(key);
            if (shared == sharedTexts_.end() || shared->second.expired()) {
                // Made once, found by the other fields with its key.
                if (std::find(rasterKeys_.begin(), rasterKeys_.end(), key) != rasterKeys_.end()) continue;
                TextJob& j = textJobs_.emplace_back();
                j.raster = static_cast<int>(rasterJobs_.size());
                j.items.push_back(&it);
                rasterKeys_.push_back(std::move(key));
                rasterJobs_.push_back({&t, e.rasterScale, e.ink, {}});
                continue;
            }
            textFor(t);  // another field's raster
        }
        if (!copies || !e.raster) continue;
        lineCopies_.clear();
        if (!textLineCopies(t, *e.raster, it.m, it.clip, &lineCopies_)) continue;
        reserveLargeStretches(*e.raster);
        const bool missing = std::any_of(lineCopies_.begin(), lineCopies_.end(), [&](const LineCopy& l) {
            return smallStretch(l) && !e.raster->hasStretch(l.line, l.copy.from, l.copy.to.w, l.copy.to.h);
        });
        if (!missing) continue;
        TextJob& j = jobOf(e.raster.get());
        j.tex = e.raster;
        j.items.push_back(&it);
    }
    // Stretches reserved above are made in the run whatever else it has,
    // and so is a single new field of several lines (a line a job).
    if (textJobs_.size() < 2 && stretchRows_.empty() &&
        (textJobs_.empty() || textJobs_[0].raster < 0 || rasterJobs_[static_cast<size_t>(textJobs_[0].raster)].field->lines().size() < 2)) {
        textJobs_.clear();
        return;
    }
    Fonts& fonts = Fonts::get();
    if (!rasterJobs_.empty()) {
        // A raster the threads cannot make yet is made where drawn.
        fonts.planAll(rasterJobs_);
        for (TextJob& j : textJobs_)
            if (j.raster >= 0 && !fonts.planned(static_cast<size_t>(j.raster))) j.items.clear();
        if (stretchRows_.empty() && std::all_of(textJobs_.begin(), textJobs_.end(), [](const TextJob& j) { return j.items.empty(); })) {
            textJobs_.clear();
            return;
        }
    }
    // A job a line of each new raster, the thread drawing its last line
    // putting it together and making its stretches; one for each other
    // text job. The costliest lines first: the pool's threads start on them
    // while the game thread takes the cheap jobs from the back (the small
    // stretches, the reserved rows).
    constexpr uint32_t kWhole = UINT32_MAX;
    textSlots_.clear();
    linesLeft_.assign(textJobs_.size(), 0);
    for (size_t k = 0; k < textJobs_.size(); ++k) {
        const TextJob& j = textJobs_[k];
        const auto raster = static_cast<size_t>(j.raster);
        const size_t lines = j.raster >= 0 && !j.items.empty() ? fonts.plannedLines(raster) : 0;
        linesLeft_[k] = static_cast<int>(lines);
        if (lines == 0) textSlots_.push_back({static_cast<uint32_t>(k), kWhole, 0});
        for (size_t line = 0; line < lines; ++line)
            textSlots_.push_back({static_cast<uint32_t>(k), static_cast<uint32_t>(line), fonts.plannedLineCost(raster, line)});
    }
    std::stable_sort(textSlots_.begin(), textSlots_.end(), [](const TextSlot& a, const TextSlot& b) { return a.cost > b.cost; });
    const size_t ownJobs = textSlots_.size();
    auto job = [&](int slot) {
        if (static_cast<size_t>(slot) >= ownJobs) {
            const StretchRows& rows = stretchRows_[static_cast<size_t>(slot) - ownJobs];
            spans::stretchRows(rows.s, rows.row0, rows.row1);
            return;
        }
        const uint32_t k = textSlots_[static_cast<size_t>(slot)].job, line = textSlots_[static_cast<size_t>(slot)].line;
        TextJob& j = textJobs_[k];
        if (j.items.empty()) return;
        if (line != kWhole) {
            const auto raster = static_cast<size_t>(j.raster);
            fonts.drawPlannedLine(raster, line);
            if (std::atomic_ref<int>(linesLeft_[k]).fetch_sub(1, std::memory_order_acq_rel) != 1) return;
            fonts.finishPlanned(rasterJobs_, raster);
            j.tex = keptPixels(rasterJobs_[raster].out);
        }
        if (!j.tex || !copies) return;
        std::vector<LineCopy> lines;
        for (const Item* it : j.items) {
            lines.clear();
            if (textLineCopies(static_cast<const TextField&>(*it->node), *j.tex, it->m, it->clip, &lines))
                for (const LineCopy& l : lines)
                    if (smallStretch(l)) j.tex->stretch(l.line, l.copy.from, l.copy.to.w, l.copy.to.h, frame_);
        }
    };
    DrawPool::shared().share(static_cast<int>(ownJobs + stretchRows_.size()), job);
    for (TextJob& j : textJobs_) {
        if (j.raster < 0 || j.items.empty()) continue;
        TextEntry& e = *texts_[j.items.front()->node];
        std::string& key = rasterKeys_[static_cast<size_t>(j.raster)];
        e.pending = false;
        e.raster = j.tex ? keep(std::move(key), std::move(j.tex))
                         : adopt(std::move(key), std::move(rasterJobs_[static_cast<size_t>(j.raster)].out));
    }
    rasterJobs_.clear();
    textJobs_.clear();
    stretchRows_.clear();
}

// The stretches of lineCopies_ that stretchLinear would share out among
// the threads by themselves (a zoom's large texts, each a run of its own
// where drawn): reserved now, their rows jobs of prepareTexts's one run.
void Painter::reserveLargeStretches(TextTexture& r) {
    for (const LineCopy& l : lineCopies_) {
        const spans::QuadCopy& c = l.copy;
        if (!c.stretched() || stretchJobs(c.to.w, c.to.h) == 1 || r.hasStretch(l.line, c.from, c.to.w, c.to.h)) continue;
        SDL_Surface* to = r.reserveStretch(l.line, c.from, c.to.w, c.to.h, frame_);
        if (!to) continue;
        const spans::Stretch s = stretchOf(r.pixels, c.from, static_cast<uint32_t*>(to->pixels), to->pitch, c.to.w, c.to.h);
        const int jobs = stretchJobs(c.to.w, c.to.h);
        for (int k = 0; k < jobs; ++k) stretchRows_.push_back({s, c.to.h * k / jobs, c.to.h * (k + 1) / jobs});
    }
}

SDL_Texture* Painter::textureOf(TextTexture& r, SDL_Surface* from) {
    if (r.tex) return r.tex;
    if (!from) from = r.pixels;
    if (!from) return nullptr;
    flush();  // the texture is new: nothing batched can refer to it
    r.tex = SDL_CreateTextureFromSurface(r_, from);
    if (!r.tex) return nullptr;
    SDL_SetTextureBlendMode(r.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(r.tex, SDL_ScaleModeLinear);
    return r.tex;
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
        letGo(recentTexts_.front());
        recentTexts_.pop_front();
    }
}

// A raster let go in a frame whose last holder this was is freed in the
// wait after the frame (prepareAhead), or at the next frame's start: a
// large one's pages are given back to the system, which took a third of a
// zoom's frame at 2560 x 1440.
void Painter::letGo(std::shared_ptr<TextTexture>& r) {
    if (r && r.use_count() == 1) letGo_.push_back(std::move(r));
    r.reset();
}

// A bitmap's entry (made afresh for new pixels at a recycled address).
Painter::BitmapEntry& Painter::bitmapEntry(const std::shared_ptr<BitmapData>& d) {
    auto& slot = bitmaps_[d.get()];
    if (slot && slot->life.lock() != d) slot.reset();
    if (!slot) {
        slot = std::make_unique<BitmapEntry>();
        slot->life = d;
    }
    return *slot;
}

SDL_Texture* Painter::textureFor(const std::shared_ptr<BitmapData>& d) {
    BitmapEntry& e = bitmapEntry(d);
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

// The rasters the next frame shows at new scales, made now (once a frame
// is shown, while the loop waits for the next tick); then those of fields
// the last frame reached but did not draw (under an opaque screen, outside
// the change: a screen about to show), as many as kAheadBudget makes; then
// the fonts' spare faces. Any raster not made here is made when drawn, the
// same.
void Painter::prepareAhead() {
    letGo_.clear();
    for (const std::weak_ptr<const Node>& w : ahead_) {
        const std::shared_ptr<const Node> n = w.lock();
        if (!n) continue;
        auto found = texts_.find(n.get());
        if (found == texts_.end() || !found->second) continue;
        TextEntry& e = *found->second;
        if (e.nextScale > 0 && !e.next) e.next = rasterFor(static_cast<const TextField&>(*n), e.nextScale, e.ink);
    }
    ahead_.clear();
    const auto until = std::chrono::steady_clock::now() + kAheadBudget;
    for (const Item& it : previous_) {
        if (it.kind != Item::Text) continue;
        auto found = texts_.find(it.node);
        if (found == texts_.end() || !found->second || !found->second->pending || found->second->nextScale > 0) continue;
        if (std::chrono::steady_clock::now() >= until) break;
        if (const std::shared_ptr<const void> alive = it.content.lock()) textFor(static_cast<const TextField&>(*it.node));
    }
    Fonts::get().prepareSpares();
}

void Painter::redrawAlso(const std::vector<SDL_Rect>& rects) {
    for (const SDL_Rect& r : rects)
        if (r.w > 0 && r.h > 0) lagging_.push_back(r);
}

void Painter::dropTexts() {
    ahead_.clear();
    letGo_.clear();
    recentTexts_.clear();
    recentBytes_ = 0;
    texts_.clear();
    sharedTexts_.clear();
    drawn_.valid = false;  // the next draw decides every raster afresh: draw it whole
}

void Painter::sweep() {
    std::erase_if(texts_, [](const auto& kv) { return !kv.second || kv.second->life.expired(); });
    std::erase_if(bitmaps_, [](const auto& kv) { return !kv.second || kv.second->life.expired(); });
    std::erase_if(sharedTexts_, [](const auto& kv) { return kv.second.expired(); });
    std::erase_if(kept_, [this](const auto& kv) { return kv.second.content.expired() || draws_ - kv.second.asked > 64; });
    std::erase_if(partPixels_, [this](const auto& kv) { return kv.second.content.expired() || draws_ - kv.second.asked > 64; });
    std::erase_if(subtrees_, [this](const auto& kv) { return kv.second.frame != frame_; });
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

void Painter::setClip(const SDL_Rect& r) {
    if (!clips_.empty() && SDL_RectEquals(&clips_.back(), &r)) return;
    flush();
    clips_.assign(1, r);
    SDL_RenderSetClipRect(r_, &r);
}

}  // namespace rt

