// A large change drawn on every drawing thread: the rows of the output are
// split into bands of about equal change, and each band fills the frame's
// shapes clipped to its rows (spans are computed row by row from the
// triangle's corners, so a band's rows get the very pixels the one draw
// gives them); so are the texts and bitmaps the painter copies itself (row
// by row). Turned ones, unsmoothed scaled bitmaps and shaded meshes go
// through SDL's renderer, which belongs to this thread and whose clipped
// scaled copies sample otherwise than unclipped ones: they are drawn here,
// whole, between the bands' runs. To keep those runs few, every item is
// drawn in the earliest phase that still comes after everything drawn
// before it where it lies (shapes and copies in even phases, the rest in
// odd ones).
#include <algorithm>
#include <climits>

#include "runtime/backend/draw_pool.hpp"
#include "runtime/backend/painter.hpp"
#include "runtime/backend/span_fill.hpp"
#include "runtime/display/text_field.hpp"

namespace rt {

namespace {

// Whether every triangle of indices [from, to) is of one colour.
bool oneColour(const std::vector<int>& ti, size_t from, size_t to, const SDL_Color* colors) {
    for (size_t k = from; k + 3 <= to; k += 3) {
        const SDL_Color a = colors[static_cast<size_t>(ti[k])];
        if (!spans::sameColor(a, colors[static_cast<size_t>(ti[k + 1])]) || !spans::sameColor(a, colors[static_cast<size_t>(ti[k + 2])]))
            return false;
    }
    return true;
}

// The least change a band is worth (a smaller one is drawn on the calling
// thread alone).
constexpr int64_t kPixelsPerBand = DrawPool::kLeastPixelsPerJob;
// Overlaps between items are told by squares of this many pixels (an item
// counts as drawn over every square its bounds touch).
constexpr int kCell = 32;

}  // namespace

// Twice as many bands as the pool has threads, each taken by whichever
// thread is free: a thread the machine gives its core late holds back a
// small band only.
int Painter::bandsFor(const std::vector<SDL_Rect>& region) const {
    if (!spans_ || bands_ == 1 || region.empty()) return 1;
    if (bands_ > 1) return bands_;
    int64_t pixels = 0;
    for (const SDL_Rect& r : region) pixels += static_cast<int64_t>(r.w) * r.h;
    return static_cast<int>(std::clamp<int64_t>(pixels / kPixelsPerBand, 1, 2 * DrawPool::shared().threads()));
}

// The items the region reaches that lie wholly under the opaque rectangle
// of a mesh drawn after them (a screen's background over the screen below
// it): no pixel of theirs stays, so they are not drawn and their new texts
// wait for the loop's wait (prepareAhead). Only meshes of a 64th of the
// output or more are taken as covers.
// An item partly under such covers is filled only where they leave it
// (cutUncovered).
void Painter::markCovered() {
    covered_.assign(items_.size(), 0);
    shownAt_.assign(items_.size(), {0, 0});
    shown_.clear();
    if (!skipCovered_) return;
    const int64_t least = int64_t{target_->w} * target_->h / 64;
    covers_.clear();
    for (size_t i = items_.size(); i-- > 0;) {
        Item& it = items_[i];
        if (!touchesRegion(it.bounds)) continue;
        if (std::any_of(covers_.begin(), covers_.end(), [&](const SDL_Rect& c) { return spans::contains(c, it.bounds); })) {
            covered_[i] = 1;
            continue;
        }
        if (!covers_.empty()) cutUncovered(i);
        if (it.kind != Item::Mesh || int64_t{it.bounds.w} * it.bounds.h < least) continue;
        if (!it.coverKnown) {
            it.cover = opaqueCover(it.node->graphicsIfAny()->data().mesh(), it.m, it.c, it.clip);
            it.coverKnown = true;
        }
        if (it.cover.w > 0 && it.cover.h > 0) covers_.push_back(it.cover);
    }
}

// The rectangles of an item's bounds that no cover so far hides, kept
// when they leave out an eighth of it or more. A cover that would cut
// them into more than kMostPieces is passed over: whatever covers are
// taken, the rectangles hold every pixel of the item that shows.
void Painter::cutUncovered(size_t item) {
    constexpr size_t kMostPieces = 4;
    const SDL_Rect& b = items_[item].bounds;
    cut_.assign(1, b);
    for (const SDL_Rect& c : covers_) {
        if (std::none_of(cut_.begin(), cut_.end(), [&](const SDL_Rect& r) { return SDL_HasIntersection(&r, &c); })) continue;
        cutNext_.clear();
        for (const SDL_Rect& r : cut_) spans::subtract(r, c, cutNext_);
        if (cutNext_.size() <= kMostPieces) cut_.swap(cutNext_);
    }
    int64_t left = 0;
    for (const SDL_Rect& r : cut_) left += int64_t{r.w} * r.h;
    if ((int64_t{b.w} * b.h - left) * 8 < int64_t{b.w} * b.h) return;
    shownAt_[item] = {static_cast<uint32_t>(shown_.size()), static_cast<uint32_t>(shown_.size() + cut_.size())};
    shown_.insert(shown_.end(), cut_.begin(), cut_.end());
}

// Each item's phase, the items by phase and the corners of the shapes the
// bands fill; the number of phases.
int Painter::phasesOf() {
    const int cw = (target_->w + kCell - 1) / kCell, ch = (target_->h + kCell - 1) / kCell;
    cells_.assign(static_cast<size_t>(cw) * static_cast<size_t>(ch), -1);
    phase_.assign(items_.size(), -1);
    bandMesh_.assign(items_.size(), -1);
    bandCopy_.assign(items_.size(), {0, 0});
    bandCopies_.clear();
    bandMeshes_.clear();
    bandParts_.clear();
    bandCorners_.clear();
    bandColors_.clear();
    int phases = 1;  // phase 0 clears the region, whether or not a shape is filled in it
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (covered_[i] || !touchesRegion(it.bounds)) continue;  // an item's bounds lie inside its clip
        int kind = 1;  // drawn here
        if (it.kind == Item::Mesh) {
            const Mesh& mesh = it.node->graphicsIfAny()->data().mesh();
            const auto& ti = mesh.indices;
            // An unchanged mesh's corners are kept; a changing one's made for
            // the parts that reach the region only.
            const KeptCorners* kept = keptCorners(it, mesh);
            const size_t first = bandCorners_.size(), firstPart = bandParts_.size();
            if (!kept) {
                bandCorners_.resize(first + mesh.vertices.size());
                bandColors_.resize(first + mesh.vertices.size());
            }
            const bool plain = it.c.identity();
            bool uniform = true;
            auto take = [&](size_t part, size_t from, size_t to, size_t v0, size_t v1, bool inside) {
                if (kept) {
                    uniform = kept->uniform[part] != 0;
                } else {
                    for (size_t v = v0; v < v1; ++v) {
                        const SDL_Vertex o = outputVertex(mesh.vertices[v], it.m, it.c, plain);
                        bandCorners_[first + v] = spans::snap(o.position);
                        bandColors_[first + v] = o.color;
                    }
                    uniform = oneColour(ti, from, to, bandColors_.data() + first);
                }
                bandParts_.push_back({from, to, inside});
            };
            if (mesh.parts.empty()) take(0, 0, ti.size(), 0, mesh.vertices.size(), insideRegion(it.bounds));
            // (no pixel of a part's triangles lies beyond these: the damage's own bound)
            const std::vector<SDL_Rect>* partsAt = mesh.parts.empty() ? nullptr : &partPixels(it, mesh);
            for (size_t q = 0; q < mesh.parts.size() && uniform; ++q) {
                const MeshPart& part = mesh.parts[q];
                const SDL_Rect& at = (*partsAt)[q];
                if (at.w > 0 && touchesRegion(at)) take(q, part.first, part.end, part.firstVertex, part.endVertex, insideRegion(at));
            }
            if (uniform) {
                kind = 0;
                bandMesh_[i] = static_cast<int>(bandMeshes_.size());
                bandMeshes_.push_back({&ti, first, firstPart, bandParts_.size(), kept});
            } else {
                bandCorners_.resize(first);
                bandColors_.resize(first);
                bandParts_.resize(firstPart);
            }
        } else {
            const size_t first = bandCopies_.size();
            if (it.kind == Item::Text ? ownCopiesOf(static_cast<const TextField&>(*it.node), it.m, it.c, it.clip, bandCopies_)
                                      : ownCopiesOf(static_cast<const Bitmap&>(*it.node), it.m, it.c, it.clip, bandCopies_)) {
                kind = 0;
                bandCopy_[i] = {first, bandCopies_.size()};
            }
        }
        const int x0 = it.bounds.x / kCell, x1 = (it.bounds.x + it.bounds.w - 1) / kCell;
        const int y0 = it.bounds.y / kCell, y1 = (it.bounds.y + it.bounds.h - 1) / kCell;
        int after = -1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) after = std::max(after, cells_[static_cast<size_t>(y) * cw + x]);
        const int p = after < 0 ? kind : after + ((after & 1) != kind ? 1 : 0);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cells_[static_cast<size_t>(y) * cw + x] = p;
        phase_[i] = p;
        phases = std::max(phases, p + 1);
    }
    phaseStart_.assign(static_cast<size_t>(phases) + 1, 0);
    for (int p : phase_)
        if (p >= 0) ++phaseStart_[static_cast<size_t>(p) + 1];
    for (size_t p = 1; p < phaseStart_.size(); ++p) phaseStart_[p] += phaseStart_[p - 1];
    byPhase_.resize(phaseStart_.back());
    cursor_.assign(phaseStart_.begin(), phaseStart_.end() - 1);
    for (size_t i = 0; i < phase_.size(); ++i)
        if (phase_[i] >= 0) byPhase_[cursor_[static_cast<size_t>(phase_[i])]++] = i;
    return phases;
}

// The corners and colours of a mesh drawn as when last asked, made for
// every vertex the second time it is asked alike; null (the caller makes
// those of the parts it needs) while it changes.
const Painter::KeptCorners* Painter::keptCorners(const Item& it, const Mesh& mesh) {
    KeptCorners& k = kept_[it.node];
    k.asked = draws_;
    const bool same = k.version == it.version && sameMatrix(k.m, it.m) && k.c == it.c && sameLiveContent(k.content, it.content);
    if (!same) {
        k.content = it.content;
        k.version = it.version;
        k.m = it.m;
        k.c = it.c;
        k.made = false;
        k.corners.clear();
        k.colors.clear();
        k.uniform.clear();
        return nullptr;
    }
    if (k.made && k.corners.size() == mesh.vertices.size()) return &k;
    const bool plain = it.c.identity();
    k.corners.resize(mesh.vertices.size());
    k.colors.resize(mesh.vertices.size());
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const SDL_Vertex o = outputVertex(mesh.vertices[v], it.m, it.c, plain);
        k.corners[v] = spans::snap(o.position);
        k.colors[v] = o.color;
    }
    const auto& ti = mesh.indices;
    k.uniform.clear();
    if (mesh.parts.empty()) k.uniform.push_back(oneColour(ti, 0, ti.size(), k.colors.data()));
    for (const MeshPart& part : mesh.parts) k.uniform.push_back(oneColour(ti, part.first, part.end, k.colors.data()));
    k.made = true;
    return &k;
}

// Whether a rectangle of output pixels meets the region being drawn.
bool Painter::touchesRegion(const SDL_Rect& r) const {
    if (bandRegion_->size() > 1) return bandMask_.touches(r.x, r.x + r.w, r.y, r.y + r.h);
    return SDL_HasIntersection(&r, &bandRegion_->front());
}

// Whether every pixel of a rectangle of output pixels is in the region
// being drawn (what is drawn there needs no mask).
bool Painter::insideRegion(const SDL_Rect& r) const {
    if (bandRegion_->size() > 1) return bandMask_.contains(r.x, r.x + r.w, r.y, r.y + r.h);
    SDL_Rect in;
    return SDL_IntersectRect(&r, &bandRegion_->front(), &in) && in.w == r.w && in.h == r.h;
}

// Bands of about equal change, together taking every row of the fills.
void Painter::splitRows(const std::vector<SDL_Rect>& region, int bands) {
    int top = INT_MAX, bottom = INT_MIN;
    for (const Fill& f : fills_) {
        top = std::min(top, f.r.y);
        bottom = std::max(bottom, f.r.y + f.r.h);
    }
    bandRows_.assign(static_cast<size_t>(bands) + 1, bottom);
    bandRows_[0] = top;
    if (bottom <= top) return;
    rowWeight_.assign(static_cast<size_t>(bottom - top) + 1, 0);
    for (const SDL_Rect& r : region) {
        rowWeight_[static_cast<size_t>(r.y - top)] += r.w;
        rowWeight_[static_cast<size_t>(r.y + r.h - top)] -= r.w;
    }
    int64_t total = 0, row = 0;
    for (int y = top; y < bottom; ++y) total += (row += rowWeight_[static_cast<size_t>(y - top)]);
    int64_t done = 0;
    row = 0;
    int k = 1;
    for (int y = top; y < bottom && k < bands; ++y) {
        done += (row += rowWeight_[static_cast<size_t>(y - top)]);
        while (k < bands && done * bands >= total * k) bandRows_[static_cast<size_t>(k++)] = y + 1;
    }
}

// Phase 0's clear, less what a shape drawn this frame paints opaque anyway
// (a screen's background under a small change): those pixels are written
// once instead of twice. The bands' rows stay those of the whole region.
void Painter::trimFills() {
    constexpr size_t kMostFills = 512;
    for (size_t i = 0; i < items_.size() && !fills_.empty(); ++i) {
        const SDL_Rect& cover = items_[i].cover;
        if (phase_[i] < 0 || cover.w <= 0 || cover.h <= 0) continue;
        trimmed_.clear();
        for (const Fill& f : fills_) {
            pieces_.clear();
            spans::subtract(f.r, cover, pieces_);
            for (const SDL_Rect& r : pieces_) trimmed_.push_back({r, f.pixel});
        }
        if (trimmed_.size() > kMostFills) return;
        fills_.swap(trimmed_);
    }
}

void Painter::renderInBands(const std::vector<SDL_Rect>& region, int bands) {
    flush();
    SDL_RenderFlush(r_);
    bandRegion_ = &region;
    bandBounds_ = region.front();
    for (const SDL_Rect& r : region) SDL_UnionRect(&bandBounds_, &r, &bandBounds_);
    if (region.size() > 1) bandMask_.build(region);
    markCovered();
    prepareTexts(region);
    const int phases = phasesOf();
    splitRows(region, bands);
    trimFills();
    const bool lock = SDL_MUSTLOCK(target_);
    int phase = 0;
    auto job = [&](int band) { fillBand(band, phase); };
    for (; phase < phases; ++phase) {
        const size_t from = phaseStart_[static_cast<size_t>(phase)], to = phaseStart_[static_cast<size_t>(phase) + 1];
        if (phase % 2 == 1) {
            for (const SDL_Rect& r : region)
                for (size_t k = from; k < to; ++k) renderItem(items_[byPhase_[k]], r);
            flush();
            SDL_RenderFlush(r_);
            continue;
        }
        if (phase > 0 && from == to) continue;
        if (lock && SDL_LockSurface(target_) != 0) break;
        DrawPool::shared().run(bands, job);
        if (lock) SDL_UnlockSurface(target_);
        for (size_t k = from; k < to; ++k) {
            const Item& it = items_[byPhase_[k]];
            if (bandMesh_[byPhase_[k]] < 0) continue;  // copies
            const BandMesh& bm = bandMeshes_[static_cast<size_t>(bandMesh_[byPhase_[k]])];
            int tris = 0;
            for (size_t q = bm.firstPart; q < bm.endPart; ++q)
                tris += static_cast<int>((bandParts_[q].end - bandParts_[q].first) / 3);
            for (const SDL_Rect& r : region)
                if (SDL_HasIntersection(&it.bounds, &r) && SDL_HasIntersection(&it.clip, &r)) stats_.triangles += tris;
        }
        if (from < to && !spanRun_) ++stats_.calls;
        spanRun_ = spanRun_ || from < to;
    }
    bandRegion_ = nullptr;
}

// One band's part of a phase of shapes (phase 0 first clears the fills).
// Runs on any drawing thread: reads the frame's items and corners, writes
// the band's rows only.
void Painter::fillBand(int band, int phase) {
    const SDL_Rect rows{0, bandRows_[static_cast<size_t>(band)], target_->w,
                        bandRows_[static_cast<size_t>(band) + 1] - bandRows_[static_cast<size_t>(band)]};
    if (rows.h <= 0) return;
    auto* pixels = static_cast<uint32_t*>(target_->pixels);
    const int stride = target_->pitch / 4;
    if (phase == 0)
        for (const Fill& f : fills_) {
            SDL_Rect r;
            if (!SDL_IntersectRect(&f.r, &rows, &r)) continue;
            for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(pixels + static_cast<ptrdiff_t>(y) * stride + r.x, r.w, f.pixel);
        }
    for (size_t k = phaseStart_[static_cast<size_t>(phase)]; k < phaseStart_[static_cast<size_t>(phase) + 1]; ++k) {
        const size_t i = byPhase_[k];
        const Item& it = items_[i];
        // Every rectangle of the region at once: clipped to around them, masked to them.
        SDL_Rect in, clip;
        if (!SDL_IntersectRect(&bandBounds_, &rows, &in) || !SDL_HasIntersection(&it.bounds, &in) ||
            !SDL_IntersectRect(&it.clip, &in, &clip))
            continue;
        auto fill = [&](const SDL_Rect& within) {
            const spans::Target t{pixels, stride, within, bandRegion_->size() > 1 ? &bandMask_ : nullptr};
            const spans::Target whole{pixels, stride, within, nullptr};
            if (bandMesh_[i] < 0) {
                const auto [first, end] = bandCopy_[i];
                for (size_t q = first; q < end; ++q) spans::copy(t, bandCopies_[q]);
                return;
            }
            const BandMesh& bm = bandMeshes_[static_cast<size_t>(bandMesh_[i])];
            const SDL_Point* corners = bm.kept ? bm.kept->corners.data() : bandCorners_.data() + bm.first;
            const SDL_Color* colors = bm.kept ? bm.kept->colors.data() : bandColors_.data() + bm.first;
            auto colorOf = [&](size_t v) { return colors[v]; };
            int filled = 0;
            for (size_t q = bm.firstPart; q < bm.endPart; ++q) {
                const BandPart& part = bandParts_[q];
                spans::fillUniform(part.inside ? whole : t, *bm.indices, part.first, part.end, corners, colorOf, filled);
            }
        };
        const auto [first, end] = shownAt_[i];
        if (first == end) {
            fill(clip);
            continue;
        }
        for (size_t q = first; q < end; ++q) {
            SDL_Rect piece;
            if (SDL_IntersectRect(&shown_[q], &clip, &piece)) fill(piece);
        }
    }
}

}  // namespace rt
