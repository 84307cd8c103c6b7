// art_preview: every frame of a library symbol drawn into one PNG sheet, each
// cell labelled with its frame number and label, so art can be reviewed
// without playing. Frames share one scale and registration point, so motion
// between cells is the motion on screen.
//
//   art_preview SYMBOL OUT.png [--columns N] [--cell WxH] [--frames A-B]
//
// The art comes from assets/art (ORR_ASSETS overrides the assets folder).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/backend/fonts.hpp"
#include "runtime/backend/headless/canvas.hpp"
#include "runtime/rt.hpp"

namespace {

// Turns a command line into a PNG contact sheet. The arguments are parsed into one struct, then a
// separate clip is made for each requested frame and the bounds of all of them are joined. That
// union gives the single scale and offset used in every cell, so all frames must be measured
// before the first cell is laid out. The cells are gathered under one sheet node, which is drawn
// in software and saved.
const char* const kUsage =
    "Usage: art_preview SYMBOL OUT.png [--columns N] [--cell WxH] [--frames A-B]\n"
    "  --columns N   cells per row (default: up to 8)\n"
    "  --cell WxH    cell size in pixels (default 240x200)\n"
    "  --frames A-B  only frames A to B\n"
    "A cell whose frame action moves the playhead shows where it went (\"5 > 1\").\n";

// Heights of the strip above each picture and of the title row, and the margin kept on all four
// sides of the picture area, in pixels.
constexpr double kLabelH = 24, kHeaderH = 34, kPad = 8;

// A columns value of 0 lets run choose, and the huge default for to is cut down to the symbol's
// last frame there.
struct Args {
    std::string symbol, out;
    int columns = 0, cellW = 240, cellH = 200, from = 1, to = 1 << 30;
};

// Returns false in two cases that the caller tells apart by err: empty means help was asked for,
// anything else is a usage error. Each failing return uses the comma operator to set err and yield
// false.
bool parseArgs(int argc, char** argv, Args& a, std::string& err) {
    std::vector<std::string> pos;
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        // Steps i past the value so that it is not parsed as an argument of its own. A missing
        // value becomes an empty string, which every option's check rejects.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (s == "--columns") {
            a.columns = std::atoi(next().c_str());
            if (a.columns < 1 || a.columns > 64) return err = "--columns needs 1..64", false;
        } else if (s == "--cell") {
            if (std::sscanf(next().c_str(), "%dx%d", &a.cellW, &a.cellH) != 2 || a.cellW < 40 || a.cellH < 40 ||
                a.cellW > 2000 || a.cellH > 2000)
                return err = "--cell needs WxH, each 40..2000", false;
        } else if (s == "--frames") {
            if (std::sscanf(next().c_str(), "%d-%d", &a.from, &a.to) != 2 || a.from < 1 || a.to < a.from)
                return err = "--frames needs A-B with 1 <= A <= B", false;
        } else if (s == "--help" || s == "-h") {
            return err.clear(), false;
        } else if (!s.empty() && s[0] == '-') {
            return err = "unknown option " + s, false;
        } else {
            pos.push_back(s);
        }
    }
    if (pos.size() != 2) return err = "give a symbol name and an output file", false;
    a.symbol = pos[0];
    a.out = pos[1];
    return true;
}

// The height follows the font size: 14 gives 23.6 pixels, 16 gives 26.4.
rt::Ptr<rt::TextField> label(const std::string& text, double size, uint32_t color, double width) {
    auto t = rt::make<rt::TextField>();
    t->setTextFormat(rt::TextFormat{"_sans", size, color});
    t->setWidth(width);
    t->setHeight(size * 1.4 + 4);
    t->setText(text);
    return t;
}

rt::Ptr<rt::Shape> box(double w, double h, uint32_t fill, uint32_t line) {
    auto s = rt::make<rt::Shape>();
    s->graphics().lineStyle(1, line);
    s->graphics().beginFill(fill);
    // The half-pixel inset centres the one-pixel outline on the edge pixels, so the whole box
    // stays within w by h.
    s->graphics().drawRect(0.5, 0.5, w - 1, h - 1);
    s->graphics().endFill();
    return s;
}

int run(const Args& a) {
    // Built before the clips and the canvas, so it is destroyed after them.
    rt::Runtime runtime(rt::RuntimeOptions{1, false, true});
    rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
    try {
        // Art faults only cause a warning, and the preview goes on with what loaded. Other
        // exceptions reach main.
        rt::art::ensureLoaded();
    } catch (const rt::ArtError& e) {
        std::fprintf(stderr, "art_preview: warning: the art has faults:\n%s", e.what());
    }

    // One clip per frame, each shown at its frame.
    const int total = rt::Clip::make(a.symbol)->totalFrames();
    // With 12 frames, 5-99 becomes 5 to 12 and 20-30 becomes 12 to 12. Since from never passes to,
    // at least one clip is made, which clips.front() below relies on.
    const int from = std::min(a.from, total), to = std::min(a.to, total);
    std::vector<rt::Ptr<rt::Clip>> clips;
    rt::BoundsBuilder all;
    for (int f = from; f <= to; ++f) {
        auto c = rt::Clip::make(a.symbol);
        c->showFrame(f);
        // Measured in the clip's own coordinates, so that frames can be compared. Two opposite
        // corners are enough to add a rectangle.
        const rt::Rect b = c->getBounds(c.get());
        if (!b.empty()) {
            all.add(b.x, b.y);
            all.add(b.right(), b.bottom());
        }
        clips.push_back(c);
    }
    // If no frame has bounds, a small square around the origin stands in.
    const rt::Rect u = all.any() ? all.rect() : rt::Rect{-1, -1, 2, 2};
    const double areaW = a.cellW - 2 * kPad, areaH = a.cellH - kLabelH - 2 * kPad;
    // The tighter direction wins: a default cell leaves 224 by 160, so art of 448 by 160 gets 0.5.
    // The floor of 1 avoids dividing by zero for flat art, and 4 caps the enlargement of tiny art.
    const double scale = std::min({areaW / std::max(u.width, 1.0), areaH / std::max(u.height, 1.0), 4.0});

    const int n = static_cast<int>(clips.size());
    const int cols = a.columns ? a.columns : std::min(n, 8);
    // Rounds up: 10 clips in 8 columns take 2 rows.
    const int rows = (n + cols - 1) / cols;
    const int w = cols * a.cellW, h = static_cast<int>(kHeaderH) + rows * a.cellH;

    auto sheet = rt::make<rt::Node>();
    sheet->addChild(box(w, h, 0x2b2f36, 0x2b2f36));
    auto title = label(a.symbol + " (" + clips.front()->className() + "): frames " + std::to_string(from) + " to " +
                           std::to_string(to) + " of " + std::to_string(total) + ", scale " +
                           std::to_string(scale).substr(0, 4),
                       16, 0xffffff, w - 16);
    title->setPosition(8, 6);
    sheet->addChild(title);
    for (int i = 0; i < n; ++i) {
        auto cell = rt::make<rt::Node>();
        cell->setPosition((i % cols) * a.cellW, kHeaderH + (i / cols) * a.cellH);
        // Adding the row number shifts the shading, so with 8 columns cell 8 differs from cell 0
        // above it.
        cell->addChild(box(a.cellW, a.cellH, (i + i / cols) % 2 ? 0xd9dde3 : 0xe8ebef, 0x9aa3ad));
        auto& c = clips[static_cast<size_t>(i)];
        c->setScale(scale);
        // Centres the union, not the single frame. With u.x -50, width 100 and scale 1 in a
        // default cell, x is 8 + 62 + 50 = 120.
        c->setPosition(kPad + (areaW - u.width * scale) / 2 - u.x * scale,
                       kLabelH + kPad + (areaH - u.height * scale) / 2 - u.y * scale);
        cell->addChild(c);
        const int asked = from + i;
        std::string text = std::to_string(asked);
        if (c->currentFrame() != asked) text += " > " + std::to_string(c->currentFrame());
        if (const std::string l = c->currentFrameLabel(); !l.empty()) text += "  '" + l + "'";
        auto t = label(text, 14, 0x1b1f24, a.cellW - 8);
        t->setPosition(4, 2);
        cell->addChild(t);
        sheet->addChild(cell);
    }

    rt::SoftwareCanvas canvas(w, h);
    SDL_SetRenderDrawColor(canvas.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(canvas.renderer());
    canvas.painter().draw(*sheet, rt::Matrix{});
    // SDL may queue drawing, so this has to come before the surface is saved.
    SDL_RenderPresent(canvas.renderer());
    std::string err;
    if (!rt::savePng(canvas.surface(), a.out, &err)) {
        std::fprintf(stderr, "art_preview: %s\n", err.c_str());
        return 1;
    }
    std::printf("%s: %d frames in %d x %d cells, %d x %d pixels\n", a.out.c_str(), n, cols, rows, w, h);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    std::string err;
    if (!parseArgs(argc, argv, a, err)) {
        if (!err.empty()) std::fprintf(stderr, "art_preview: %s\n", err.c_str());
        // Requested help goes to stdout with code 0; after an error the usage goes to stderr with
        // code 2.
        std::fputs(kUsage, err.empty() ? stdout : stderr);
        return err.empty() ? 0 : 2;
    }
    try {
        return run(a);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art_preview: %s\n", e.what());
        return 1;
    }
}
