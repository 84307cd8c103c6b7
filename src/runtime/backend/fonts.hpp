// Real fonts: a chain of font faces found through fontconfig (the field's
// font, then faces covering Latin, Turkish, Greek, Cyrillic and simplified
// Chinese), each glyph taken from the first face that has it. Measures text
// for TextField layout and rasterises whole fields for the painter.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/display/text_field.hpp"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace rt {

struct FontFace {
    std::string file;
    int index = 0;         // face inside a collection (.ttc)
    std::string family;
    bool synthBold = false;    // the face has no bold: embolden it
    bool synthItalic = false;  // the face has no italic: slant it
};

// A rasterised field: one surface of glyphs in one colour (alpha =
// coverage), the lines stacked top to bottom, each left-aligned at x = 0.
struct TextRaster {
    struct Line {
        int y = 0, h = 0, w = 0;  // rows and width in the surface (pixels)
        int top = 0;              // where the rows start relative to the line's top (<= 0)
    };
    SDL_Surface* surface = nullptr;  // owned; null when nothing to draw
    std::vector<Line> lines;         // one per TextField line
    double unitsPerPixel = 1;        // field units per raster pixel
    TextRaster() = default;
    TextRaster(TextRaster&& o) noexcept;
    TextRaster& operator=(TextRaster&& o) noexcept;
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;
    ~TextRaster();
};

class Fonts {
public:
    // The process-wide font set (SDL_ttf and fontconfig start on first use).
    static Fonts& get();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Whether any face was found (false: text is measured but not drawn).
    bool available(const TextFormat& f);
    // The faces tried for a format, in order.
    const std::vector<FontFace>& chain(const TextFormat& f);
    // Whether a face of the chain has a glyph for the code point.
    bool provides(const FontFace& face, char32_t cp);

    // Width of a run of text in field units, and the height of one line.
    double advance(const std::string& utf8, const TextFormat& f);
    double lineHeight(const TextFormat& f);

    // The field's lines (TextField::lines()) drawn at `pixelsPerUnit` in
    // the colour `rgb`.
    TextRaster rasterize(const TextField& field, double pixelsPerUnit, uint32_t rgb = 0xFFFFFF);
    // Fields rasterised at once on the drawing pool's threads, each thread
    // with faces of its own (SDL_ttf's faces serve one thread at a time):
    // every job's raster is the one rasterize gives.
    struct RasterJob {
        const TextField* field = nullptr;
        double pixelsPerUnit = 1;
        uint32_t rgb = 0xFFFFFF;
        TextRaster out;
    };
    void rasterizeAll(std::vector<RasterJob>& jobs);
    // rasterizeAll in two steps, for a caller that runs the jobs itself:
    // planAll on the game thread (the layout, the chains and the faces'
    // lookups stay there), then drawPlanned for each job on any thread of
    // the pool, before the next planAll.
    void planAll(const std::vector<RasterJob>& jobs);
    // Whether planAll's job is drawn by drawPlanned: false when it draws
    // nothing, or with a face the drawing threads do not have ready yet
    // (the caller rasterises it itself; the faces are made ready by the
    // next prepareSpares).
    bool planned(size_t job) const { return job < planned_.size() && planned_[job]; }
    void drawPlanned(std::vector<RasterJob>& jobs, size_t job);
    // drawPlanned a line at a time, for a field of several lines drawn on
    // several threads: each of the planned job's lines drawn once by
    // drawPlannedLine, on any threads, then finishPlanned on the thread
    // that drew the last of them.
    size_t plannedLines(size_t job) const { return planned(job) ? plans_[job].lines.size() : 0; }
    // About what drawing a line costs, for putting the lines in order:
    // its bytes of text times the glyph size squared.
    uint64_t plannedLineCost(size_t job, size_t line) const;
    void drawPlannedLine(size_t job, size_t line);
    void finishPlanned(std::vector<RasterJob>& jobs, size_t job);
    // The glyph size in pixels rasterize draws the field at.
    static int rasterPixels(const TextField& field, double pixelsPerUnit);
    // What rasterize's result depends on, as a key: two fields with equal
    // keys rasterise to the same pixels.
    static std::string rasterKey(const TextField& field, double pixelsPerUnit, uint32_t rgb);

    // The default font's chain looked up and its first face opened and
    // drawn with once, so that the first screen's texts find them: for the
    // start-up, on a thread of its own while the window opens (nothing else
    // may use the fonts meanwhile). The bold chain, and both chains' first
    // faces on the drawing threads, follow in the first prepareSpares, once
    // the first frame is out.
    void prepareFirst();

    // Drops every open face and cache and restarts fontconfig, so the next
    // use looks the fonts up again (the start-up benchmark).
    void reset();

    // A face opened afresh costs more at its first draw than the drawing
    // (its shaping tables are loaded): a face drawn at a new size takes an
    // open one, resized (it draws the same pixels), a spare made here,
    // opened and drawn with once, or else one of its sizes drawn at
    // longest ago. The faces rasterizeAll's threads are to have ready are
    // made too. For the loop's wait between frames.
    void prepareSpares();
    size_t spares() const { return spares_.size(); }

private:
    Fonts();
    void closeAll();
    struct Chain {
        std::vector<FontFace> faces;
        std::unordered_map<char32_t, int> faceOf;  // glyph -> face index
    };
    struct Run {
        int face;
        std::string text;
    };
    // A line's runs rasterised, each at its place from the line's left and
    // the primary face's top; `drawn`: false without the primary face.
    struct FreeSurface {
        void operator()(SDL_Surface* s) const;
    };
    struct DrawnLine {
        struct Piece {
            std::unique_ptr<SDL_Surface, FreeSurface> s;
            int x, y;
        };
        std::vector<Piece> pieces;
        int w = 0, top = 0, bottom = 0;
        bool drawn = false;
    };
    struct MappedFile;
    // A field's raster as worked out on the game thread (its faces, glyph
    // size and runs of text by face), drawn on any thread by draw().
    struct Plan {
        const std::vector<FontFace>* faces = nullptr;
        std::vector<const MappedFile*> files;  // each face's file
        int px = 0;
        double unitsPerPixel = 1;
        uint32_t rgb = 0xFFFFFF;
        std::vector<std::vector<Run>> lines;
        std::vector<DrawnLine> drawn;  // drawPlannedLine's
    };
    // False when the field draws nothing.
    bool plan(const TextField& field, double pixelsPerUnit, uint32_t rgb, Plan& out);
    // `face(i, px)`: the plan's face i open at px, or null.
    template <class FaceAt>
    static TextRaster draw(const Plan& plan, FaceAt&& face);
    template <class FaceAt>
    static void drawLine(const Plan& plan, size_t line, FaceAt&& face, DrawnLine& out);
    // The lines put together in one surface, their pieces freed.
    static TextRaster compose(const Plan& plan, std::vector<DrawnLine>& lines);
    // The faces one thread draws with at a time in rasterizeAll, by face,
    // each at the size last drawn at.
    struct FaceSet {
        std::mutex busy;
        struct Open {
            TTF_Font* font = nullptr;
            int px = 0;
        };
        std::map<std::string, Open> faces;
        ~FaceSet();
    };
    TTF_Font* threadFace(FaceSet& set, const FontFace& face, const MappedFile& file, int px);
    template <class Fn>
    void withFreeSet(Fn&& fn);
    // Faces open and drawn with once in every set, by faceKey (a job using
    // any other is left to the caller, whose faces are ready), and those
    // asked for.
    bool setsReady(const Plan& plan) const;
    template <class Fn>
    static bool everyFace(const Plan& plan, Fn&& fn);
    void addFaceSets();  // one for each of the pool's threads
    void wantInSets(const FontFace& face, const MappedFile& file);  // for the next prepareSpares
    std::map<std::string, std::pair<FontFace, const MappedFile*>> setsWanted_;
    std::set<std::string> setsHave_;
    bool boldAhead_ = false;
    Chain& chainFor(const TextFormat& f);
    TTF_Font* font(const FontFace& face, int px);
    TTF_Font* openFace(const FontFace& face, int px);
    static TTF_Font* openFrom(const MappedFile& file, const FontFace& face, int px);
    int faceFor(Chain& c, char32_t cp);
    std::vector<Run> runs(Chain& c, const std::string& utf8);

    bool ttfReady_ = false;
    std::map<std::string, Chain> chains_;
    // fontconfig's answers by name and style (every chain asks for the same
    // fallbacks; an unknown name gets the default's face): null, no match.
    std::map<std::string, std::optional<FontFace>> matches_;
    struct OpenFont {
        TTF_Font* font = nullptr;
        uint64_t used = 0;
        std::string face;  // faceKey: file, index, style
        int px = 0;
    };
    std::map<std::string, OpenFont> open_;
    std::map<std::string, TTF_Font*> spares_;        // by face and style
    std::map<std::string, FontFace> sparesWanted_;  // faces whose spare was taken, or that had none
    // Font files mapped read-only, shared by every size opened from them.
    struct MappedFile {
        const void* data = nullptr;
        size_t size = 0;
        MappedFile() = default;
        MappedFile(const MappedFile&) = delete;
        MappedFile& operator=(const MappedFile&) = delete;
        ~MappedFile();
    };
    const MappedFile& mapped(const std::string& path);
    std::map<std::string, MappedFile> files_;
    std::vector<std::unique_ptr<FaceSet>> faceSets_;
    std::mutex opening_;  // FreeType opens and closes faces one at a time
    std::vector<Plan> plans_;
    std::vector<char> planned_;  // whether drawPlanned draws each plan (planned())
    uint64_t useClock_ = 0;
    std::unordered_map<std::string, double> advanceMemo_;
    struct LineHeight {  // a chain's line height per unit of size
        std::string font;
        bool bold, italic;
        double perSize;
    };
    std::vector<LineHeight> lineHeights_;
    bool warned_ = false;
};

// TextField layout with the real fonts (the window and the command line
// install it; tests keep the fixed metrics).
class FontTextMetrics : public TextMetrics {
public:
    double advance(const std::string& utf8, const TextFormat& f) override;
    double lineHeight(const TextFormat& f) override;
};

}  // namespace rt
