/*
 * Finds the faces for a text format through fontconfig, measures text with them and draws it into
 * SDL surfaces through SDL_ttf. A format leads to a chain of faces, a line is cut into runs by the
 * first face that has each character, and the runs are drawn side by side and the lines stacked
 * into one raster. Chains, matches, open faces and measurements are kept without a lock, so one
 * thread must own them; the drawing threads use finished plans and face sets of their own. For a
 * batch, planAll comes first, then the planned lines, then finishPlanned for each job, with
 * prepareSpares readying faces outside these steps.
 */
#include "runtime/backend/fonts.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/backend/draw_pool.hpp"
#include "runtime/runtime.hpp"

namespace rt {

namespace {

// Text is measured at this pixel size and scaled, so layout does not depend
// on the size glyphs are rasterised at.
constexpr int kRefPx = 100;
// Upper bound of the size glyphs are drawn at; a larger text is drawn at this size and carries a
// larger unitsPerPixel instead.
constexpr int kMaxPx = 400;
constexpr int kMaxRasterWidth = 8192;
constexpr size_t kMaxOpenFonts = 64;
// Entries in the advance memo before it is emptied as a whole.
constexpr size_t kMaxMemo = 20000;
// The size a spare face is opened at (any: it is resized when taken).
constexpr int kSparePx = 24;
// The sizes of a face kept open to draw at; another size takes one of them.
constexpr size_t kWarmSizes = 4;

// Faces after the field's own font: Latin, Turkish, Greek and Cyrillic
// first, then simplified Chinese.
const char* const kFallbacks[] = {"DejaVu Sans", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "sans-serif:lang=zh-cn"};

// The three underscore names stand for generic families and get a fixed face; any other name goes
// to fontconfig unchanged, which picks the nearest match.
std::string primaryFamily(const std::string& font) {
    if (font.empty() || font == "_sans") return "DejaVu Sans";
    if (font == "_serif") return "DejaVu Serif";
    if (font == "_typewriter") return "DejaVu Sans Mono";
    return font;
}

// The name is followed by a bar and the style letters: "Arial" in bold italic gives "Arial|bi", in
// plain "Arial|".
std::string styledKey(const std::string& name, bool bold, bool italic) {
    return name + (bold ? "|b" : "|") + (italic ? "i" : "");
}

std::string chainKey(const TextFormat& f) { return styledKey(f.font, f.bold, f.italic); }

// The name is parsed as a fontconfig pattern, so "sans-serif:lang=zh-cn" asks for a language as
// well. Fontconfig answers with its closest font, which may be of another family or lack the
// style. False means no match or no file name, and `out` is then untouched.
bool matchFace(const std::string& name, bool bold, bool italic, FontFace& out) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pat) return false;
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!m) return false;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        FcPatternGetInteger(m, FC_INDEX, 0, &index);
        FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(m, FC_SLANT, 0, &slant);
        if (FcPatternGetString(m, FC_FAMILY, 0, &family) != FcResultMatch) family = nullptr;
        // The strings belong to the matched pattern, so they are copied before it is destroyed
        // below.
        out.file = reinterpret_cast<const char*>(file);
        out.index = index;
        out.family = family ? reinterpret_cast<const char*>(family) : "";
        // Where the match has no bold or slanted cut of its own, SDL_ttf is to thicken or slant
        // it. Bold asked for and a regular weight found sets synthBold; a demibold match is taken
        // as bold enough.
        out.synthBold = bold && weight < FC_WEIGHT_DEMIBOLD;
        out.synthItalic = italic && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(m);
    return ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// TextRaster

TextRaster::TextRaster(TextRaster&& o) noexcept
    : surface(o.surface), lines(std::move(o.lines)), unitsPerPixel(o.unitsPerPixel) {
    // The surface has one owner: left in the source, it would be freed twice.
    o.surface = nullptr;
}

TextRaster& TextRaster::operator=(TextRaster&& o) noexcept {
    if (this != &o) {
        if (surface) SDL_FreeSurface(surface);
        surface = o.surface;
        o.surface = nullptr;
        lines = std::move(o.lines);
        unitsPerPixel = o.unitsPerPixel;
    }
    return *this;
}

TextRaster::~TextRaster() {
    if (surface) SDL_FreeSurface(surface);
}

// ---------------------------------------------------------------------------
// Fonts

Fonts& Fonts::get() {
    static Fonts fonts;
    return fonts;
}

Fonts::Fonts() {
    ttfReady_ = TTF_WasInit() || TTF_Init() == 0;
    if (!ttfReady_) rt::log(std::string("text: SDL_ttf failed to start: ") + TTF_GetError());
    FcInit();
}

Fonts::~Fonts() {
    closeAll();
    if (ttfReady_) TTF_Quit();
    FcFini();
}

// Everything that points at something else goes before it: the plans hold pointers into the chains
// and the mapped files, and the wanted sets into the files. Any raster job must be finished by
// then.
void Fonts::closeAll() {
    for (auto& [k, f] : open_)
        if (f.font) TTF_CloseFont(f.font);
    open_.clear();
    for (auto& [k, f] : spares_) TTF_CloseFont(f);
    spares_.clear();
    faceSets_.clear();
    setsWanted_.clear();
    setsHave_.clear();
    boldAhead_ = false;
    plans_.clear();
    planned_.clear();
    sparesWanted_.clear();
    files_.clear();  // after the faces that read them
    chains_.clear();
    lineHeights_.clear();
    matches_.clear();
    advanceMemo_.clear();
}

// Restarting fontconfig makes it read its configuration and fonts anew. The faces and matches
// found under the old one are dropped first, and the next use finds them again.
void Fonts::reset() {
    closeAll();
    FcFini();
    FcInit();
}

// The chain is the format's own family followed by the fallbacks, in order of preference, made
// once per font name and style. It stays empty when SDL_ttf did not start or no face opens, and
// callers must check for that before using face 0.
Fonts::Chain& Fonts::chainFor(const TextFormat& f) {
    const std::string key = chainKey(f);
    auto it = chains_.find(key);
    if (it != chains_.end()) return it->second;
    Chain c;
    std::vector<std::string> names{primaryFamily(f.font)};
    names.insert(names.end(), std::begin(kFallbacks), std::end(kFallbacks));
    for (const auto& n : names) {
        if (!ttfReady_) continue;
        const std::string mk = styledKey(n, f.bold, f.italic);
        // Matches are remembered across chains, since the fallbacks are the same for each font
        // name. A failed match is kept too, as an empty optional, so fontconfig is not asked
        // again.
        auto match = matches_.find(mk);
        if (match == matches_.end()) {
            FontFace found;
            std::optional<FontFace> m;
            if (matchFace(n, f.bold, f.italic, found)) m = found;
            match = matches_.emplace(mk, std::move(m)).first;
        }
        if (!match->second) continue;
        const FontFace& face = *match->second;
        // Several names can end at the same file, as fontconfig gives a nearest match for a family
        // that is not installed; a second copy would add no characters.
        const bool dup = std::any_of(c.faces.begin(), c.faces.end(),
                                     [&](const FontFace& g) { return g.file == face.file && g.index == face.index; });
        if (dup) continue;
        c.faces.push_back(face);
        // Opening at the measuring size both proves the file readable and leaves the face ready
        // for measuring.
        if (!font(c.faces.back(), kRefPx)) c.faces.pop_back();  // unreadable file
    }
    if (c.faces.empty() && !warned_) {
        warned_ = true;
        rt::log("text: no font found through fontconfig; text is not drawn (install fonts-dejavu-core and fonts-wqy-microhei)");
    }
    return chains_.emplace(key, std::move(c)).first->second;
}

const std::vector<FontFace>& Fonts::chain(const TextFormat& f) { return chainFor(f).faces; }

bool Fonts::provides(const FontFace& face, char32_t cp) {
    TTF_Font* f = font(face, kRefPx);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp));
}

bool Fonts::available(const TextFormat& f) { return !chainFor(f).faces.empty(); }

namespace {
int styleOf(const FontFace& face) { return (face.synthBold ? TTF_STYLE_BOLD : 0) | (face.synthItalic ? TTF_STYLE_ITALIC : 0); }
// The style is part of the key because it is set on the open face: a file used both plain and with
// synthetic bold needs two. Index 0 with synthetic bold ends in "#0#1".
std::string faceKey(const FontFace& face) { return face.file + "#" + std::to_string(face.index) + "#" + std::to_string(styleOf(face)); }
}  // namespace

// Returns the face open at exactly this size, from open_ where it can. The font stays owned by
// open_, and a later call may close or resize it, so callers use it at once and do not keep it.
TTF_Font* Fonts::font(const FontFace& face, int px) {
    const std::string fk = faceKey(face);
    const std::string key = fk + "#" + std::to_string(px);
    auto it = open_.find(key);
    if (it != open_.end()) {
        it->second.used = ++useClock_;
        return it->second.font;
    }
    if (open_.size() >= kMaxOpenFonts) {
        // Close the least recently used size (the measuring sizes stay warm
        // because every layout touches them).
        auto lru = std::min_element(open_.begin(), open_.end(),
                                    [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        if (lru->second.font) TTF_CloseFont(lru->second.font);
        open_.erase(lru);
    }
    // A size to draw at takes the face's spare, resized, if there is one,
    // else the size of the face drawn at longest ago once the face has
    // kWarmSizes of them (its glyphs are drawn again, a fraction of a fresh
    // face's first draw); the face is to have a spare again.
    TTF_Font* f = nullptr;
    // The measuring size is kept out of the reuse below: resizing its face would force it open
    // again at the next layout.
    if (px != kRefPx) {
        if (auto spare = spares_.find(fk); spare != spares_.end()) {
            f = spare->second;
            spares_.erase(spare);
        } else {
            auto oldest = open_.end();
            size_t sizes = 0;
            for (auto o = open_.begin(); o != open_.end(); ++o) {
                // Only drawing sizes of this same face count; the measuring size and entries that
                // failed to open cannot be taken.
                if (o->second.face != fk || o->second.px == kRefPx || !o->second.font) continue;
                ++sizes;
                if (oldest == open_.end() || o->second.used < oldest->second.used) oldest = o;
            }
            if (sizes >= kWarmSizes) {
                // With sizes 12, 14, 18 and 24 open and 30 asked for, the one used longest ago
                // becomes the 30. Its old entry goes, as one font cannot stand under two sizes.
                f = oldest->second.font;
                open_.erase(oldest);
            }
        }
        // A face that refuses the new size is closed, and a fresh one is opened below.
        if (f && TTF_SetFontSize(f, px) != 0) {
            TTF_CloseFont(f);
            f = nullptr;
        }
        sparesWanted_.emplace(fk, face);
    }
    if (!f) f = openFace(face, px);
    // A null font is stored as well, so a face that cannot be opened is not tried and logged at
    // each call.
    open_[key] = OpenFont{f, ++useClock_, fk, px};
    return f;
}

TTF_Font* Fonts::openFace(const FontFace& face, int px) {
    TTF_Font* f = openFrom(mapped(face.file), face, px);
    if (!f) rt::log("text: cannot open font " + face.file + ": " + TTF_GetError());
    return f;
}

// From the file mapped into memory: FreeType then reads a glyph's outline
// without a seek and a read for each glyph it loads.
TTF_Font* Fonts::openFrom(const MappedFile& file, const FontFace& face, int px) {
    // The 1 lets SDL_ttf close the memory stream with the font, but not the mapping itself, which
    // must outlive the font. A file that could not be mapped is opened by its path.
    TTF_Font* f = file.data ? TTF_OpenFontIndexRW(SDL_RWFromConstMem(file.data, static_cast<int>(file.size)), 1, px, face.index)
                            : TTF_OpenFontIndex(face.file.c_str(), px, face.index);
    if (f) {
        // Set the same way for each face opened here, so a text looks the same whether the calling
        // thread or a drawing thread makes it.
        TTF_SetFontStyle(f, styleOf(face));
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT_SUBPIXEL);
        TTF_SetFontKerning(f, 1);
    }
    return f;
}

namespace {
// A face's first draw loads its shaping tables (about half a millisecond,
// more than opening it): done ahead, where the time is not a frame's.
void drawOnce(TTF_Font* f) {
    if (!f) return;
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, "a", SDL_Color{255, 255, 255, 255})) SDL_FreeSurface(s);
}
}  // namespace

// A spare has had its first draw.
void Fonts::prepareSpares() {
    // prepareFirst sets this flag and leaves the work to the next call here; cleared first, it is
    // done once.
    if (boldAhead_) {  // the bold default chain, once the first frame is out
        boldAhead_ = false;
        TextFormat bold;
        bold.bold = true;
        // The drawing threads' faces of both chains too, so that the first
        // screen's texts are drawn there.
        for (const TextFormat& f : {TextFormat{}, bold})
            if (const Chain& c = chainFor(f); !c.faces.empty()) wantInSets(c.faces[0], mapped(c.faces[0].file));
    }
    // These are the faces that font() was asked for at a new drawing size since the last call. One
    // that has its spare still is skipped, and one that fails to open waits until it is wanted
    // again.
    for (const auto& [fk, face] : sparesWanted_) {
        if (spares_.count(fk)) continue;
        TTF_Font* f = openFace(face, kSparePx);
        if (!f) continue;
        drawOnce(f);
        spares_[fk] = f;
    }
    sparesWanted_.clear();
    if (setsWanted_.empty()) return;
    // Every drawing thread's set, at once.
    addFaceSets();
    // Job k touches set k alone, so the sets need no lock here; setsWanted_ is only read until
    // share returns.
    auto job = [&](int k) {
        for (const auto& [fk, wanted] : setsWanted_)
            drawOnce(threadFace(*faceSets_[static_cast<size_t>(k)], wanted.first, *wanted.second, kSparePx));
    };
    DrawPool::shared().share(static_cast<int>(faceSets_.size()), job);
    // Marked only after each set has had its turn, since setsReady lets jobs go to any set. A face
    // that failed to open is marked too; threadFace tries it again when it is drawn with.
    for (const auto& [fk, wanted] : setsWanted_) setsHave_.insert(fk);
    setsWanted_.clear();
}

void Fonts::prepareFirst() {
    Chain& c = chainFor(TextFormat{});
    // The first face drawn with at a drawing size, which asks for its spare.
    if (!c.faces.empty()) drawOnce(font(c.faces[0], kSparePx));
    prepareSpares();
    // Set after prepareSpares, so that the bold chain is left for the next call and does not
    // lengthen this one.
    boldAhead_ = true;
}

Fonts::MappedFile::~MappedFile() {
    if (data) munmap(const_cast<void*>(data), size);
}

// Maps a file at its first use and returns the same entry from then on. A failure leaves an entry
// without data, which is not tried again and makes openFrom use the path.
const Fonts::MappedFile& Fonts::mapped(const std::string& path) {
    auto [it, fresh] = files_.try_emplace(path);
    MappedFile& m = it->second;
    if (!fresh) return m;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return m;
    struct stat st {};
    // An empty file cannot be mapped, and the upper bound keeps the size within the int that
    // SDL_RWFromConstMem takes.
    if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (1 << 30)) {
        // The mapping stays valid after the descriptor is closed below.
        void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            m.data = p;
            m.size = static_cast<size_t>(st.st_size);
        }
    }
    ::close(fd);
    return m;
}

// The first face in chain order that has the character, remembered per chain. When none has it the
// answer is 0, so the primary face draws its missing-glyph shape.
int Fonts::faceFor(Chain& c, char32_t cp) {
    auto it = c.faceOf.find(cp);
    if (it != c.faceOf.end()) return it->second;
    int found = 0;
    for (size_t i = 0; i < c.faces.size(); ++i) {
        if (provides(c.faces[i], cp)) {
            found = static_cast<int>(i);
            break;
        }
    }
    c.faceOf.emplace(cp, found);
    return found;
}

// Cuts a line into stretches that one face can draw, in text order. With Latin in face 0 and
// Chinese in face 1, "ab", a space, two Chinese characters and "c" give three runs: "ab " in 0,
// the Chinese in 1, "c" in 0.
std::vector<Fonts::Run> Fonts::runs(Chain& c, const std::string& utf8) {
    std::vector<Run> out;
    for (char32_t cp : utf8Decode(utf8)) {
        // Spaces and marks stay with the run they are in.
        const bool neutral = cp == ' ' || cp == 0x3000 || (cp >= 0x300 && cp < 0x370);
        // A neutral character at the very start has no run to join and is looked up like any
        // other.
        int face = neutral && !out.empty() ? out.back().face : faceFor(c, cp);
        if (out.empty() || out.back().face != face) out.push_back({face, {}});
        out.back().text += utf8Encode({cp});
    }
    return out;
}

double Fonts::advance(const std::string& utf8, const TextFormat& f) {
    if (utf8.empty()) return 0;
    Chain& c = chainFor(f);
    if (c.faces.empty()) return FixedTextMetrics().advance(utf8, f);
    // The size is left out of the key: the memo holds the width per unit of size. A text 250
    // pixels wide at the reference size is kept as 2.5 and is 30 wide at size 12.
    const std::string key = chainKey(f) + "|" + utf8;
    auto it = advanceMemo_.find(key);
    if (it == advanceMemo_.end()) {
        double w = 0;
        for (const Run& r : runs(c, utf8)) {
            int rw = 0, rh = 0;
            if (TTF_Font* font = this->font(c.faces[r.face], kRefPx); font && TTF_SizeUTF8(font, r.text.c_str(), &rw, &rh) == 0)
                w += rw;
        }
        // Emptied before the new entry goes in, so `it` points at a live entry afterwards.
        if (advanceMemo_.size() >= kMaxMemo) advanceMemo_.clear();
        it = advanceMemo_.emplace(key, w / kRefPx).first;
    }
    return it->second * f.size;
}

double Fonts::lineHeight(const TextFormat& f) {
    // Asked for every field a frame collects: found by the font's name and
    // style without building a key.
    for (const LineHeight& l : lineHeights_)
        if (l.bold == f.bold && l.italic == f.italic && l.font == f.font) return l.perSize * f.size;
    Chain& c = chainFor(f);
    TTF_Font* font = c.faces.empty() ? nullptr : this->font(c.faces[0], kRefPx);
    // The fixed metrics stand in when there is no font, and are not remembered.
    if (!font) return FixedTextMetrics().lineHeight(f);
    // Only the primary face counts, so a line keeps its height whatever fallback faces its text
    // needs. A font 120 pixels high gives 1.2, and 24 at size 20.
    const double perSize = static_cast<double>(TTF_FontHeight(font)) / kRefPx;
    lineHeights_.push_back({f.font, f.bold, f.italic, perSize});
    return perSize * f.size;
}

int Fonts::rasterPixels(const TextField& field, double pixelsPerUnit) {
    const TextFormat& f = field.format();
    double widest = 0;
    for (const auto& l : field.lines()) widest = std::max(widest, l.width);
    double pxD = std::round(f.size * pixelsPerUnit);
    if (widest > 0) pxD = std::min(pxD, std::floor(kMaxRasterWidth * 0.9 * f.size / widest));
    return static_cast<int>(std::clamp(pxD, 1.0, static_cast<double>(kMaxPx)));
}

// Fields with equal keys give equal rasters. The whole pixel size stands in the key, not the
// scale, so size 12 at scales 2.0 and 2.01 shares one raster of 24 pixels.
std::string Fonts::rasterKey(const TextField& field, double pixelsPerUnit, uint32_t rgb) {
    const TextFormat& f = field.format();
    std::string key = chainKey(f) + "|" + std::to_string(f.size) + "|" + std::to_string(rasterPixels(field, pixelsPerUnit)) + "|" +
                      std::to_string(rgb & 0xFFFFFF);
    for (const auto& l : field.lines()) {
        key += '\n';
        key += l.text;
    }
    return key;
}

// Does the part of drawing that changes shared state: the chain, the file mappings and the split
// into runs. The drawing threads then only read the plan. False means there is nothing to draw,
// and `out` is not to be used.
bool Fonts::plan(const TextField& field, double pixelsPerUnit, uint32_t rgb, Plan& out) {
    const TextFormat& f = field.format();
    const auto& lines = field.lines();
    Chain& c = chainFor(f);
    // Written as a negation so that a scale that is not a number is refused too.
    if (c.faces.empty() || f.size <= 0 || !(pixelsPerUnit > 0)) return false;
    if (std::all_of(lines.begin(), lines.end(), [](const TextLine& l) { return l.text.empty(); })) return false;
    out.faces = &c.faces;
    out.files.clear();
    for (const FontFace& face : c.faces) out.files.push_back(&mapped(face.file));
    out.px = rasterPixels(field, pixelsPerUnit);
    // Taken from the final pixel size, so rounding and the caps do not change the size on screen:
    // size 12 drawn at 14 pixels gives about 0.857 units a pixel.
    out.unitsPerPixel = f.size / out.px;
    out.rgb = rgb;
    out.lines.clear();
    for (const auto& l : lines) out.lines.push_back(runs(c, l.text));
    return true;
}

// Draws one line's runs as separate surfaces, placed relative to the line. `face` hands out the
// font for a chain index, which lets the calling thread draw from open_ and a pool thread from its
// set. Without the primary face `drawn` stays false; an empty line counts as drawn and keeps its
// height.
template <class FaceAt>
void Fonts::drawLine(const Plan& plan, size_t line, FaceAt&& face, DrawnLine& out) {
    out = DrawnLine{};
    const int px = plan.px;
    TTF_Font* primary = face(0, px);
    if (!primary) return;
    out.drawn = true;
    const int ascent = TTF_FontAscent(primary);
    out.bottom = TTF_FontHeight(primary);
    const uint32_t rgb = plan.rgb;
    const SDL_Color ink{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
    // Every face's glyphs stand on the primary face's baseline; a face
    // reaching higher than the primary one makes the block start above the
    // line's top.
    for (const Run& r : plan.lines[line]) {
        TTF_Font* rf = face(static_cast<size_t>(r.face), px);
        if (!rf) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(rf, r.text.c_str(), ink);
        if (!s) continue;
        // A primary ascent of 22 and a run's of 25 give y = -3, and the line's top moves up to -3.
        const int y = ascent - TTF_FontAscent(rf);
        out.pieces.push_back({std::unique_ptr<SDL_Surface, FreeSurface>(s), out.w, y});
        out.w += s->w;
        out.top = std::min(out.top, y);
        out.bottom = std::max(out.bottom, y + s->h);
    }
}

void Fonts::FreeSurface::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

// Stacks the drawn lines into one transparent surface and records each line's box in it. It
// empties `lines`, which frees the pieces. If one line could not be drawn, the result has neither
// surface nor lines.
TextRaster Fonts::compose(const Plan& plan, std::vector<DrawnLine>& lines) {
    TextRaster out;
    out.unitsPerPixel = plan.unitsPerPixel;
    const bool drawn = !lines.empty() && std::all_of(lines.begin(), lines.end(), [](const DrawnLine& l) { return l.drawn; });
    int width = 1, height = 0;
    for (const DrawnLine& l : lines) {
        TextRaster::Line line;
        line.y = height;
        line.top = l.top;
        line.w = l.w;
        line.h = l.bottom - l.top;
        height += line.h;
        width = std::max(width, l.w);
        out.lines.push_back(line);
    }
    // What reaches past the limit is clipped by the blit.
    width = std::min(width, kMaxRasterWidth);
    SDL_Surface* dst = drawn ? SDL_CreateRGBSurfaceWithFormat(0, width, std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (dst) {
        SDL_FillRect(dst, nullptr, 0);
        for (size_t k = 0; k < lines.size(); ++k)
            for (const DrawnLine::Piece& p : lines[k].pieces) {
                // A plain copy keeps the ink colour with the coverage as alpha.
                SDL_SetSurfaceBlendMode(p.s.get(), SDL_BLENDMODE_NONE);
                // Taking off the line's top moves its highest piece to the box's edge: with top
                // -3, a piece at -3 lands on row 0 of the box and the primary face's at 0 on row
                // 3.
                SDL_Rect to{p.x, out.lines[k].y + p.y - lines[k].top, p.s->w, p.s->h};
                SDL_BlitSurface(p.s.get(), nullptr, dst, &to);
            }
    }
    lines.clear();
    if (!drawn) out.lines.clear();
    out.surface = dst;
    return out;
}

template <class FaceAt>
TextRaster Fonts::draw(const Plan& plan, FaceAt&& face) {
    std::vector<DrawnLine> lines(plan.lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        drawLine(plan, k, face, lines[k]);
        // One failed line makes compose discard the whole text, so the rest need not be drawn.
        if (!lines[k].drawn) break;
    }
    return compose(plan, lines);
}

// Draws at once on the calling thread with the faces in open_; an empty raster comes back when
// there is nothing to draw.
TextRaster Fonts::rasterize(const TextField& field, double pixelsPerUnit, uint32_t rgb) {
    Plan p;
    if (!plan(field, pixelsPerUnit, rgb, p)) return {};
    return draw(p, [&](size_t i, int px) { return font((*p.faces)[i], px); });
}

Fonts::FaceSet::~FaceSet() {
    for (auto& [k, f] : faces)
        if (f.font) TTF_CloseFont(f.font);
}

// The set's face at px: opened at the first use (one face at a time
// across threads), else resized (the same pixels as a face opened at that
// size).
TTF_Font* Fonts::threadFace(FaceSet& set, const FontFace& face, const MappedFile& file, int px) {
    // The caller must hold the set, as its map and fonts have no lock of their own.
    FaceSet::Open& f = set.faces[faceKey(face)];
    if (f.font && f.px != px) {
        if (TTF_SetFontSize(f.font, px) == 0) {
            f.px = px;
        } else {
            // All SDL_ttf fonts share one FreeType library, in which faces may not be opened or
            // closed by two threads at once.
            std::lock_guard<std::mutex> lock(opening_);
            TTF_CloseFont(f.font);
            f.font = nullptr;
        }
    }
    if (!f.font) {
        std::lock_guard<std::mutex> lock(opening_);
        f.font = openFrom(file, face, px);
        f.px = px;
    }
    return f.font;
}

// Each face the plan draws with (the first, whose metrics place every run,
// and the runs'), as its index in the chain, until `fn` says to stop.
template <class Fn>
bool Fonts::everyFace(const Plan& plan, Fn&& fn) {
    // A face used by several runs is passed more than once, so `fn` must bear repeats.
    if (!fn(size_t{0})) return false;
    for (const auto& line : plan.lines)
        for (const Run& r : line)
            if (!fn(static_cast<size_t>(r.face))) return false;
    return true;
}

bool Fonts::setsReady(const Plan& plan) const {
    return everyFace(plan, [&](size_t i) { return setsHave_.count(faceKey((*plan.faces)[i])) != 0; });
}

void Fonts::wantInSets(const FontFace& face, const MappedFile& file) {
    std::string fk = faceKey(face);
    // The address of `file` is kept until prepareSpares opens the face from it.
    if (!setsHave_.count(fk)) setsWanted_.emplace(std::move(fk), std::pair{face, &file});
}

void Fonts::addFaceSets() {
    while (faceSets_.size() < static_cast<size_t>(DrawPool::shared().threads())) faceSets_.push_back(std::make_unique<FaceSet>());
}

void Fonts::planAll(const std::vector<RasterJob>& jobs) {
    // Only grows, so the plans' buffers serve again in the next batch; planned_ has exactly one
    // entry a job and tells which plans count.
    plans_.resize(std::max(plans_.size(), jobs.size()));
    planned_.assign(jobs.size(), 0);
    for (size_t j = 0; j < jobs.size(); ++j) {
        Plan& p = plans_[j];
        if (!plan(*jobs[j].field, jobs[j].pixelsPerUnit, jobs[j].rgb, p)) continue;
        if (setsReady(p)) {
            planned_[j] = 1;
            // A fresh slot for each line, made before the hand-out: threads then write to separate
            // elements and the vector does not move under them.
            p.drawn.clear();
            p.drawn.resize(p.lines.size());
            continue;
        }
        // The sets lack a face of this text. It is asked for, to be opened by prepareSpares, and
        // the job stays unplanned, for rasterize to draw on the calling thread.
        everyFace(p, [&](size_t i) {
            wantInSets((*p.faces)[i], *p.files[i]);
            return true;
        });
    }
    addFaceSets();
}

// One of the sets, held while fn draws with it: a thread holds one set at
// a time and there is a set for each of the pool's threads, so one is
// always free.
template <class Fn>
void Fonts::withFreeSet(Fn&& fn) {
    for (;;)
        for (const auto& set : faceSets_) {
            // Trying without waiting moves on past a set in use; the lock is let go when this
            // scope ends, after fn is done.
            std::unique_lock<std::mutex> held(set->busy, std::try_to_lock);
            if (!held) continue;
            fn(*set);
            return;
        }
}

void Fonts::drawPlanned(std::vector<RasterJob>& jobs, size_t j) {
    if (!planned_[j]) return;
    for (size_t k = 0; k < plannedLines(j); ++k) drawPlannedLine(j, k);
    finishPlanned(jobs, j);
}

// Lines of one job may be drawn by different threads at the same time, since each writes only its
// own slot.
void Fonts::drawPlannedLine(size_t j, size_t line) {
    if (!planned_[j]) return;
    withFreeSet([&](FaceSet& set) {
        const Plan& p = plans_[j];
        drawLine(p, line, [&](size_t i, int px) { return threadFace(set, (*p.faces)[i], *p.files[i], px); }, plans_[j].drawn[line]);
    });
}

// A rough weight for comparing lines: bytes of text times the pixel size squared. Four Latin
// letters at 20 pixels weigh 4 * 400 = 1600; a Chinese character counts as three bytes.
uint64_t Fonts::plannedLineCost(size_t j, size_t line) const {
    const Plan& p = plans_[j];
    uint64_t bytes = 0;
    for (const Run& r : p.lines[line]) bytes += r.text.size();
    return bytes * static_cast<uint64_t>(p.px) * static_cast<uint64_t>(p.px);
}

// Call once all the job's lines are drawn: a line still missing would leave the text without a
// surface.
void Fonts::finishPlanned(std::vector<RasterJob>& jobs, size_t j) {
    if (planned_[j]) jobs[j].out = compose(plans_[j], plans_[j].drawn);
}

void Fonts::rasterizeAll(std::vector<RasterJob>& jobs) {
    planAll(jobs);
    auto job = [&](int j) { drawPlanned(jobs, static_cast<size_t>(j)); };
    DrawPool::shared().share(static_cast<int>(jobs.size()), job);
    // The rest are drawn after the pool is done, on this thread, because rasterize goes through
    // open_ and the chains. Jobs with nothing to draw come here too and get an empty raster.
    for (size_t j = 0; j < jobs.size(); ++j)
        if (!planned(j)) jobs[j].out = rasterize(*jobs[j].field, jobs[j].pixelsPerUnit, jobs[j].rgb);
}

// ---------------------------------------------------------------------------

double FontTextMetrics::advance(const std::string& utf8, const TextFormat& f) { return Fonts::get().advance(utf8, f); }
double FontTextMetrics::lineHeight(const TextFormat& f) { return Fonts::get().lineHeight(f); }

}  // namespace rt
