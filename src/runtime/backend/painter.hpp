// Draws a display tree through an SDL_Renderer: Graphics meshes, text and
// bitmaps as triangles (SDL_RenderGeometry), batched while the texture stays
// the same; transforms concatenated down the tree, alpha and colour
// transforms inherited, masks as clip rectangles. The same code draws into a
// window (GPU or software renderer) and into a surface (headless, capture).
// Drawing into a surface of its own, it fills shapes itself as spans in the
// surface's pixels (span_fill.hpp), with the cover SDL's triangles have.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/backend/draw_pool.hpp"
#include "runtime/backend/fonts.hpp"
#include "runtime/backend/span_fill.hpp"
#include "runtime/backend/stage_view.hpp"
#include "runtime/display/bitmap.hpp"
#include "runtime/display/graphics.hpp"
#include "runtime/display/node.hpp"
#include "runtime/display/stage.hpp"

namespace rt {

class TextField;

class Painter {
public:
    // `target`: the surface a software renderer draws into, when the caller
    // owns it; its shapes are then filled as spans.
    explicit Painter(SDL_Renderer* r, SDL_Surface* target = nullptr);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    SDL_Renderer* renderer() const { return r_; }

    // The whole stage in an output of w x h pixels: black bars, the stage's
    // colour under the stage's rectangle, the tree clipped to it.
    void drawStage(const Stage& stage, const StageView& view, int w, int h);
    // `root` and its subtree where it stands in its tree (its ancestors'
    // transforms apply, not their alpha or visibility). `stageToOutput`
    // maps the tree's top space to output pixels; drawing stays in `clip`.
    void draw(const Node& root, const Matrix& stageToOutput, const SDL_Rect* clip = nullptr);

    // Shapes as spans in the target (on where there is an ARGB8888 target)
    // or as SDL's triangles; the tests draw both ways and compare.
    void setSpanFill(bool on) { spanFill_ = on; }
    bool spanFill() const;
    bool ownCopies() const;
    // On a target of its own the painter copies texts and bitmaps that land
    // one to one, and smoothed ones under an upright scale, itself, as SDL
    // would (on by default; off: every copy through SDL; the tests draw
    // both ways and compare).
    void setOwnCopies(bool on) { ownCopies_ = on; }
    // Text wholly outside the clip is neither rasterised nor drawn (on by
    // default; the tests draw both ways and compare).
    void setTextCulling(bool on) { cullText_ = on; }
    // Whether items wholly under an opaque rectangle a large mesh drawn
    // after them paints are left out of the draw (on by default; the
    // pixels are the same either way).
    void setCoveredSkipped(bool on) { skipCovered_ = on; }
    // A container at rest since the last frame is collected again from that
    // frame's list instead of walked (on by default; the tests draw both
    // ways and compare).
    void setSubtreesKept(bool on) { keepSubtrees_ = on; }
    // drawStage on a target of its own draws only what changed since its
    // last drawStage there (on by default; off: every frame in full).
    void setDamageOnly(bool on) { damage_ = on; }
    // drawStage on a target of its own fills a large change in this many
    // bands of rows at once (DrawPool), each the same pixels the one draw
    // gives; 0 (the default): twice the pool's threads for a change large
    // enough; 1: on the calling thread alone.
    void setBands(int n) { bands_ = n; }
    int bands() const { return bands_; }
    // A field whose scale changes while its text stays shows its new raster
    // from the next frame on, made in between by prepareAhead, or else when
    // drawn (off by default: at once; the window's frames turn it on, a
    // painter that draws now and then, for captures, keeps it off).
    void setRastersAhead(bool on) { rastersAhead_ = on; }

    struct Stats {
        int calls = 0;        // SDL draw calls, and runs of shapes filled as spans
        int triangles = 0;    // drawn either way
        int textRasters = 0;  // fields rasterised (cache misses)
        int uploads = 0;      // bitmap textures (re)made
        int64_t damagedPixels = 0;  // drawn again (the whole stage on a full draw)
    };
    const Stats& stats() const { return stats_; }
    // The output pixels the last draw changed (disjoint rectangles; none
    // when the stage was as before).
    const std::vector<SDL_Rect>& changed() const { return changed_; }
    // The target's pixels lag behind the last drawStage's picture in
    // `rects` (another buffer was drawn into meanwhile): the next drawStage
    // draws them too. changed() stays what changed in the picture.
    void redrawAlso(const std::vector<SDL_Rect>& rects);
    // The target holds another picture: the next drawStage draws it whole.
    void redrawAll() { drawn_.valid = false; }
    size_t cachedTexts() const { return texts_.size() + recentTexts_.size(); }
    // Lets every text raster go (the next draw rasterises what it shows).
    void dropTexts();
    // Makes the text rasters the next frames are to show: at new scales (a
    // field's scale changed, its text not), and of fields the last frame
    // reached but did not draw (a few milliseconds of them); and the fonts'
    // spare faces (Fonts::prepareSpares). For the loop to call while it
    // waits after a frame. A draw makes any raster not made here, and draws
    // the same pixels either way.
    void prepareAhead();
    size_t cachedBitmaps() const { return bitmaps_.size(); }

private:
    struct TextEntry;
    struct TextTexture;
    struct BitmapEntry;

    // One thing a frame draws: a node's mesh, text or bitmap where it stands.
    struct Item {
        enum Kind : uint8_t { Mesh, Text, Bitmap };
        Kind kind = Mesh;
        const Node* node = nullptr;
        Matrix m;
        ColorTransform c;
        SDL_Rect clip{};    // where it may draw (the output, masks)
        SDL_Rect bounds{};  // what it may touch, inside clip; empty items are not kept
        SDL_Rect cover{};   // pixels it paints opaque (span fill), inside clip
        bool coverKnown = false;
        std::weak_ptr<const void> content;  // its graphics data, field or bitmap data
        uint64_t version = 0;
        bool fresh = false;  // a text rasterised afresh this frame
    };
    struct Drawn {
        bool valid = false;
        int w = 0, h = 0;
        uint32_t color = 0;
        SDL_Rect area{};
    };

    void begin(const Node& root, const Matrix& stageToOutput, const SDL_Rect& clip);
    void finish();
    // A field or bitmap the walk reached, with the items before it.
    struct Leaf {
        const Node* node;
        Matrix m;
        ColorTransform c;
        SDL_Rect clip;
        uint32_t itemsBefore;
    };
    // A container as the walk of a frame collected it: what it was reached
    // with and where its items and leaves are in that frame's lists.
    struct Subtree {
        uint64_t frame = 0;  // 0: never
        uint64_t epoch = 0;  // the draw epoch of that walk
        Matrix parent;
        ColorTransform color;
        SDL_Rect clip{};
        std::pair<uint32_t, uint32_t> items{}, leaves{};
        bool plain = false;  // no mask in it, nor a node that is one
    };
    bool collect(const Node& n, const Matrix& parent, const ColorTransform& parentColor, const SDL_Rect& clip, bool look);
    bool collectNode(const Node& n, const Matrix& parent, const ColorTransform& parentColor, SDL_Rect clip, bool look);
    void collectContent(const Node& n, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip);
    void collectAgain(const Subtree& s);
    bool isMaskInTree(const Node& n);
    Item item(Item::Kind kind, const Node& n, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip,
              const Rect& outputBounds);
    void render(const SDL_Rect& region);
    void renderItem(const Item& it, const SDL_Rect& region);
    int bandsFor(const std::vector<SDL_Rect>& region) const;
    void renderInBands(const std::vector<SDL_Rect>& region, int bands);
    void markCovered();
    void cutUncovered(size_t item);
    int phasesOf();  // of the region renderInBands draws
    void splitRows(const std::vector<SDL_Rect>& region, int bands);
    void trimFills();
    bool touchesRegion(const SDL_Rect& r) const;
    bool insideRegion(const SDL_Rect& r) const;
    void fillBand(int band, int phase);
    std::vector<SDL_Rect> damageSince();
    std::vector<SDL_Rect> regionOf(std::vector<SDL_Rect> rects);
    static bool sameMatrix(const Matrix& a, const Matrix& b);
    static bool sameContent(const Item& was, const Item& is);
    static bool sameLiveContent(const std::weak_ptr<const void>& kept, const std::weak_ptr<const void>& now);
    bool sameDrawing(const Item& was, const Item& is);
    bool movedParts(const Item& was, const Item& is, std::vector<SDL_Rect>& oldAt, std::vector<SDL_Rect>& newAt);
    static SDL_Rect touchedPixels(const Rect& outputBounds, const SDL_Rect& clip, int margin = 2);
    // A filled mesh covers pixels whose centres lie inside its corners, each
    // corner cut to a whole pixel: none beyond its bounds' outer pixels (one
    // more around for the rounding of the transform).
    static constexpr int kFilledMargin = 1;
    static Rect textBounds(const TextField& t, const Matrix& m);
    static std::pair<double, double> textRows(const TextField& t, double boxBottom, size_t lines, double lineHeight);
    static bool textSurelyOutside(const TextField& t, const Matrix& m, const SDL_Rect& clip);
    template <class Fn>
    static void forEachLine(const TextField& t, const TextTexture& r, Fn&& fn);
    SDL_Rect blitBounds(const Item& it);
    bool copiedByPainter(const Item& it) const;
    static bool oneToOne(const Matrix& m, double unitsPerPixel);
    // A raster line's copy and the line's own rectangle in the raster.
    struct LineCopy {
        spans::QuadCopy copy;
        SDL_Rect line;
    };
    bool textLineCopies(const TextField& t, const TextTexture& r, const Matrix& m, const SDL_Rect& clip,
                        std::vector<LineCopy>* out) const;
    bool bitmapCopy(const Bitmap& b, const Matrix& m, const SDL_Rect& clip, spans::QuadCopy* out) const;
    SDL_Surface* stretchedBitmap(const std::shared_ptr<BitmapData>& d, const SDL_Rect& part, int w, int h);
    bool ownCopiesOf(const Bitmap& b, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip, std::vector<spans::Copy>& out);
    bool ownCopiesOf(const TextField& t, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip,
                     std::vector<spans::Copy>& out);
    void drawCopies(const std::vector<spans::Copy>& copies);
    static SDL_Color bitmapColor(const ColorTransform& c);
    static SDL_Color textColor(const TextField& t, const ColorTransform& c);
    static Rect meshBounds(const Mesh& mesh, const Matrix& m);
    static SDL_Rect opaqueCover(const Mesh& mesh, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip);
    static bool lightensText(const ColorTransform& c);
    static uint32_t textInk(const TextField& t, const ColorTransform& c);
    static bool sameText(const TextEntry& e, const TextField& t, uint32_t ink);
    static double wantedScale(const TextEntry& e, const TextField& t, double ppu, uint32_t ink);
    static SDL_Vertex outputVertex(const MeshVertex& v, const Matrix& m, const ColorTransform& c, bool plain);
    void drawMesh(const Node& n, const Matrix& m, const ColorTransform& c);
    void drawBitmap(const Bitmap& b, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip);
    void drawText(const TextField& t, const Matrix& m, const ColorTransform& c, const SDL_Rect& clip);
    bool trackText(const TextField& t, double pixelsPerUnit, uint32_t ink);
    TextEntry* textFor(const TextField& t);
    std::shared_ptr<TextTexture> rasterFor(const TextField& t, double pixelsPerUnit, uint32_t ink);
    std::shared_ptr<TextTexture> adopt(std::string key, TextRaster r);
    std::shared_ptr<TextTexture> keep(std::string key, std::shared_ptr<TextTexture> made);
    std::shared_ptr<TextTexture> keptPixels(TextRaster& r) const;
    void prepareTexts(const std::vector<SDL_Rect>& region);
    void keepRecent(const std::shared_ptr<TextTexture>& r);
    void letGo(std::shared_ptr<TextTexture>& r);
    void prepareMeshes(const Node& root, uint64_t since);
    void gatherMeshes(const Node& n, uint64_t since);
    static constexpr size_t kLeastMeshesShared = 4;  // fewer are made where drawn
    std::vector<const GraphicsData*> meshesWanted_;
    std::vector<std::shared_ptr<TextTexture>> letGo_;
    SDL_Texture* textureOf(TextTexture& r, SDL_Surface* from = nullptr);
    BitmapEntry& bitmapEntry(const std::shared_ptr<BitmapData>& d);
    SDL_Texture* textureFor(const std::shared_ptr<BitmapData>& d);
    void quad(SDL_Texture* tex, bool smooth, const Matrix& m, const Rect& r, float u0, float v0, float u1, float v1,
              SDL_Color col);
    void use(SDL_Texture* tex, bool smooth, bool opaque);
    void flush();
    void drawSoftwareMesh(const std::vector<int>& indices, bool axisAligned);
    void drawSpanMesh(const std::vector<int>& indices);
    void setClip(const SDL_Rect& r);
    void sweep();

    SDL_Renderer* r_;
    bool soft_ = false;  // SDL's software renderer
    SDL_Surface* target_ = nullptr;  // ARGB8888 pixels it draws into, if known
    bool spanFill_ = true;
    bool ownCopies_ = true;
    bool cullText_ = true;
    bool keepSubtrees_ = true;
    bool damage_ = true;
    bool rastersAhead_ = false;
    int bands_ = 0;
    // A frame drawn in bands (painter_bands.cpp): the rectangles cleared
    // first, each item's phase (its place in the order the frame is drawn
    // in: even phases are shapes and the painter's own copies filled in
    // bands, odd ones what SDL copies and shaded meshes drawn here), the
    // items by phase, the shapes' corners in output pixels, the
    // bands' rows.
    struct Fill {
        SDL_Rect r;
        uint32_t pixel;
    };
    // A mesh drawn the same (its drawing, transform and colour) as when last
    // asked keeps its corners in output pixels and its colours, made once
    // for every vertex when it is asked for the second time alike; a mesh
    // that changes every frame makes only the parts a frame reaches.
    struct KeptCorners {
        std::weak_ptr<const void> content;
        uint64_t version = 0;
        Matrix m;
        ColorTransform c;
        uint64_t asked = 0;  // the draw that last asked
        bool made = false;
        std::vector<SDL_Point> corners;
        std::vector<SDL_Color> colors;
        std::vector<char> uniform;  // per part (one for a mesh of no parts): of one colour a triangle
    };
    const KeptCorners* keptCorners(const Item& it, const Mesh& mesh);
    std::unordered_map<const Node*, KeptCorners> kept_;
    // The output pixels each part of a node's mesh can fill (touchedPixels
    // of its bounds with kFilledMargin), found for one drawing, transform
    // and clip: a moved mesh's old places are the last frame's new ones, and
    // the bands place the parts by the same the damage found them by.
    struct PartPixels {
        std::weak_ptr<const void> content;
        uint64_t version = 0;
        Matrix m;
        SDL_Rect clip{};
        uint64_t asked = 0;  // the draw that last asked
        std::vector<SDL_Rect> at;
    };
    const std::vector<SDL_Rect>& partPixels(const Item& it, const Mesh& mesh);
    std::unordered_map<const Node*, PartPixels> partPixels_;
    struct BandMesh {
        const std::vector<int>* indices;
        size_t first;               // into bandCorners_ and bandColors_, unless kept
        size_t firstPart, endPart;  // into bandParts_: the index ranges that reach the region
        const KeptCorners* kept;
    };
    std::vector<Fill> fills_, trimmed_;
    std::vector<SDL_Rect> pieces_;
    std::vector<int> phase_;          // per item; -1: not drawn
    std::vector<uint8_t> covered_;    // per item: under an opaque cover drawn after it
    std::vector<SDL_Rect> covers_;
    // Per item: the rectangles of its bounds the covers drawn after it leave
    // (a range of shown_), the bands filling it there only; empty: all of it.
    std::vector<std::pair<uint32_t, uint32_t>> shownAt_;
    std::vector<SDL_Rect> shown_, cut_, cutNext_;
    bool skipCovered_ = true;
    std::vector<int> bandMesh_;       // per item: its BandMesh, -1 for none
    std::vector<BandMesh> bandMeshes_;
    // A mesh's index range that reaches the region; `inside`: wholly
    // inside it, so filled without the mask.
    struct BandPart {
        size_t first, end;
        bool inside;
    };
    std::vector<BandPart> bandParts_;
    // Texts and bitmaps the painter copies, filled in the bands like shapes:
    // per item its copies in bandCopies_ (first, end), none for a shape.
    std::vector<std::pair<size_t, size_t>> bandCopy_;
    std::vector<spans::Copy> bandCopies_;
    std::vector<spans::Copy> copies_;  // one item's, drawn on this thread
    std::vector<LineCopy> lineCopies_;
    std::vector<std::weak_ptr<const Node>> ahead_;  // fields whose next raster prepareAhead makes
    // Sized to every vertex of each mesh the region reaches, written only
    // for the parts that reach it: left unset rather than zeroed.
    template <class T>
    struct Unset : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = Unset<U>;
        };
        Unset() = default;
        template <class U>
        Unset(const Unset<U>&) {}
        template <class U>
        void construct(U* p) { ::new (static_cast<void*>(p)) U; }
        template <class U, class... A>
        void construct(U* p, A&&... a) { ::new (static_cast<void*>(p)) U(std::forward<A>(a)...); }
    };
    std::vector<SDL_Point, Unset<SDL_Point>> bandCorners_;
    std::vector<SDL_Color, Unset<SDL_Color>> bandColors_;
    std::vector<size_t> byPhase_, phaseStart_, cursor_;
    std::vector<int> cells_;           // the latest phase drawn in each cell of the output
    std::vector<int64_t> rowWeight_;
    std::vector<int> bandRows_;        // band k: rows bandRows_[k] .. bandRows_[k + 1]
    const std::vector<SDL_Rect>* bandRegion_ = nullptr;
    SDL_Rect bandBounds_{};   // around the region
    spans::Mask bandMask_;    // the region, when it is more than one rectangle
    std::vector<Item> items_, previous_;  // this frame's, the last drawStage's
    std::vector<Leaf> leaves_, previousLeaves_;
    std::unordered_map<const Node*, Subtree> subtrees_;  // as last collected
    uint64_t frame_ = 0;          // walks of the tree so far
    uint64_t previousFrame_ = 0;  // the walk whose lists are previous_ and previousLeaves_
    uint64_t epoch_ = 0;          // the draw epoch of this walk
    Drawn drawn_;
    std::vector<SDL_Rect> changed_;
    std::vector<SDL_Rect> lagging_;  // redrawAlso's, for the next drawStage
    bool spans_ = false;    // this draw fills spans
    bool spanRun_ = false;  // spans drawn since SDL's last draw call
    Stats stats_;
    Matrix stageToOut_;
    std::vector<const Node*> masks_;  // nodes used as masks: not drawn
    const Node* masksOf_ = nullptr;   // the tree whose masks_ are still to be collected
    std::vector<SDL_Rect> clips_;
    // the open batch
    SDL_Texture* batchTex_ = nullptr;
    bool batchSmooth_ = true;
    bool batchOpaque_ = false;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<SDL_Vertex> tv_, runV_;  // a mesh in output pixels; one paint's pieces
    std::vector<SDL_Rect> cores_;        // one paint's whole-pixel rectangles
    std::vector<SDL_Point> corners_;     // the mesh's vertices as SDL snaps them
    // caches
    std::unordered_map<const Node*, std::unique_ptr<TextEntry>> texts_;
    std::unordered_map<const BitmapData*, std::unique_ptr<BitmapEntry>> bitmaps_;
    std::unordered_map<std::string, std::weak_ptr<TextTexture>> sharedTexts_;
    std::deque<std::shared_ptr<TextTexture>> recentTexts_;
    // prepareTexts's jobs: a texture (made by the raster job `raster`, or
    // one made before) and the items whose line stretches it is to make.
    struct TextJob {
        int raster = -1;
        std::shared_ptr<TextTexture> tex;
        std::vector<const Item*> items;
    };
    std::vector<TextJob> textJobs_;
    // prepareTexts's jobs: a text job, its line (or all) and what it costs.
    struct TextSlot {
        uint32_t job, line;
        uint64_t cost;
    };
    std::vector<TextSlot> textSlots_;
    std::vector<int> linesLeft_;  // per text job: lines not yet drawn (counted down as std::atomic_ref)
    std::vector<Fonts::RasterJob> rasterJobs_;
    std::vector<std::string> rasterKeys_;
    // Rows [row0, row1) of a large stretch reserved by prepareTexts.
    struct StretchRows {
        spans::Stretch s;
        int row0, row1;
    };
    std::vector<StretchRows> stretchRows_;
    void reserveLargeStretches(TextTexture& r);
    size_t recentBytes_ = 0;
    uint64_t draws_ = 0;
};

// `from` of `src` (ARGB8888) stretched into `to` (w x h, `toPitch` bytes a
// row) as SDL's software renderer stretches a smoothed texture
// (SDL_SoftStretchLinear), a large one on every drawing thread. False when
// `from` is not inside `src` or the size is empty.
bool stretchLinear(SDL_Surface* src, const SDL_Rect& from, uint32_t* to, int toPitch, int w, int h);
// The runs of rows stretchLinear shares a w x h stretch out in (1: on the
// calling thread alone).
int stretchJobs(int w, int h);
// rows(row0, row1) for the stretchJobs(w, h) runs of rows of a w x h
// picture, on the drawing threads: each output row written by one.
template <class Rows>
void inRowRuns(int w, int h, Rows&& rows) {
    const int jobs = stretchJobs(w, h);
    auto job = [&](int k) { rows(h * k / jobs, h * (k + 1) / jobs); };
    DrawPool::shared().run(jobs, job);
}

}  // namespace rt
