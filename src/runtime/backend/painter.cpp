#include "runtime/backend/painter.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/backend/fonts.hpp"
#include "runtime/display/text_field.hpp"

namespace rt {

namespace {

uint8_t clamp8(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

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

struct Painter::TextEntry {
    std::weak_ptr<const Node> life;
    uint64_t version = 0;
    double rasterScale = 0;  // pixels per unit the raster was made at
    double lastScale = 0;    // pixels per unit at the previous draw
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::vector<TextRaster::Line> lines;
    double unitsPerPixel = 1;
    ~TextEntry() {
        if (tex) SDL_DestroyTexture(tex);
    }
};

struct Painter::BitmapEntry {
    std::weak_ptr<BitmapData> life;
    uint64_t version = 0;
    SDL_Texture* tex = nullptr;
    ~BitmapEntry() {
        if (tex) SDL_DestroyTexture(tex);
    }
};

Painter::Painter(SDL_Renderer* r) : r_(r) {}

Painter::~Painter() {
    texts_.clear();
    bitmaps_.clear();
}

// ---------------------------------------------------------------------------
// entry points

void Painter::drawStage(const Stage& stage, const StageView& view, int w, int h) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    const Point tl = view.toOutput(0, 0), br = view.toOutput(kStageWidth, kStageHeight);
    SDL_Rect area = outerPixels(Rect{tl.x, tl.y, br.x - tl.x, br.y - tl.y});
    SDL_Rect out{0, 0, w, h};
    SDL_IntersectRect(&area, &out, &area);
    SDL_SetRenderDrawColor(r_, (stage.color >> 16) & 0xFF, (stage.color >> 8) & 0xFF, stage.color & 0xFF, 255);
    SDL_RenderFillRect(r_, &area);
    draw(stage, view.matrix(), &area);
}

void Painter::draw(const Node& root, const Matrix& stageToOutput, const SDL_Rect* clip) {
    stats_ = {};
    stageToOut_ = stageToOutput;
    masks_.clear();
    collectMasks(root, masks_);
    clips_.clear();
    if (clip) clips_.push_back(*clip);
    applyClip();
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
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
    use(nullptr, true);
    const int base = static_cast<int>(verts_.size());
    const bool plain = c.identity();
    verts_.reserve(verts_.size() + mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        SDL_Vertex o;
        o.position.x = static_cast<float>(m.a * v.x + m.c * v.y + m.tx);
        o.position.y = static_cast<float>(m.b * v.x + m.d * v.y + m.ty);
        if (plain) {
            o.color = SDL_Color{v.r, v.g, v.b, v.a};
        } else {
            // Untextured colours take the whole transform, offsets included
            // (a positive brightness lightens).
            o.color = SDL_Color{clamp8(v.r * c.rm + c.ro), clamp8(v.g * c.gm + c.go), clamp8(v.b * c.bm + c.bo),
                                clamp8(v.a * c.am + c.ao)};
        }
        o.tex_coord = SDL_FPoint{0, 0};
        verts_.push_back(o);
    }
    idx_.reserve(idx_.size() + mesh.indices.size());
    for (int i : mesh.indices) idx_.push_back(base + i);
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
    TextEntry* e = textFor(t, ppu);
    if (!e || !e->tex) return;
    // Glyphs are white: one colour per field, so the whole colour
    // transform applies exactly.
    const uint32_t rgb = t.format().color;
    const SDL_Color col{clamp8(((rgb >> 16) & 0xFF) * c.rm + c.ro), clamp8(((rgb >> 8) & 0xFF) * c.gm + c.go),
                        clamp8((rgb & 0xFF) * c.bm + c.bo), clamp8(255 * c.am + c.ao)};
    const Rect box = t.ownBounds();
    const double g = TextField::kGutter, k = e->unitsPerPixel, lh = t.lineHeight();
    const double inner = box.width - 2 * g;
    const double shift = t.format().align == TextAlign::Center ? 0.5 : t.format().align == TextAlign::Right ? 1 : 0;
    for (size_t i = 0; i < e->lines.size(); ++i) {
        const TextRaster::Line& l = e->lines[i];
        if (l.w <= 0 || l.h <= 0) continue;
        const double w = l.w * k;
        const double x = box.x + g + (inner - w) * shift;
        const double y = box.y + g + static_cast<double>(i) * lh + l.top * k;
        quad(e->tex, true, m, Rect{x, y, w, l.h * k}, 0, static_cast<float>(l.y) / e->h,
             static_cast<float>(l.w) / e->w, static_cast<float>(l.y + l.h) / e->h, col);
    }
}

// ---------------------------------------------------------------------------
// caches

Painter::TextEntry* Painter::textFor(const TextField& t, double ppu) {
    auto& slot = texts_[&t];
    if (slot && slot->life.expired()) slot.reset();  // a new field at a recycled address
    if (!slot) {
        slot = std::make_unique<TextEntry>();
        slot->life = t.weak_from_this();
    }
    TextEntry& e = *slot;
    double want = 0;
    if (!e.tex || e.version != t.version()) {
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
        if (e.tex) SDL_DestroyTexture(e.tex);
        e.tex = nullptr;
        e.lines.clear();
        e.version = t.version();
        e.rasterScale = want;
        TextRaster r = Fonts::get().rasterize(t, want);
        ++stats_.textRasters;
        if (r.surface) {
            flush();  // the texture is new: nothing batched can refer to it
            e.tex = SDL_CreateTextureFromSurface(r_, r.surface);
            if (e.tex) {
                SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
                e.w = r.surface->w;
                e.h = r.surface->h;
                e.lines = std::move(r.lines);
                e.unitsPerPixel = r.unitsPerPixel;
            }
        }
    }
    return &e;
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
}

// ---------------------------------------------------------------------------
// batching

void Painter::use(SDL_Texture* tex, bool smooth) {
    if (tex == batchTex_ && (!tex || smooth == batchSmooth_)) return;
    flush();
    batchTex_ = tex;
    batchSmooth_ = smooth;
}

void Painter::quad(SDL_Texture* tex, bool smooth, const Matrix& m, const Rect& r, float u0, float v0, float u1,
                   float v1, SDL_Color col) {
    use(tex, smooth);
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
    if (batchTex_) SDL_SetTextureScaleMode(batchTex_, batchSmooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_RenderGeometry(r_, batchTex_, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                       static_cast<int>(idx_.size()));
    ++stats_.calls;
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
