// Headless drawing checked at pixels: the software canvas draws the stage
// with the same painter as the window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "runtime/backend/draw_pool.hpp"
#include "runtime/backend/fonts.hpp"
#include "runtime/backend/headless/canvas.hpp"
#include "runtime/display/capture.hpp"
#include "fixtures.hpp"
#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"

namespace {

using rt::Ptr;

struct Rgb {
    int r, g, b;
};
Rgb rgb(uint32_t argb) { return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)}; }

#define EXPECT_RGB_NEAR(argb, R, G, B)             \
    do {                                           \
        const Rgb c_ = rgb(argb);                  \
        EXPECT_NEAR(c_.r, R, 2) << "red";          \
        EXPECT_NEAR(c_.g, G, 2) << "green";        \
        EXPECT_NEAR(c_.b, B, 2) << "blue";         \
    } while (0)

// A raster's width, pixels and lines, to compare rasters whole.
std::vector<uint32_t> rasterPixels(const rt::TextRaster& r) {
    std::vector<uint32_t> out;
    if (!r.surface) return out;
    out.push_back(static_cast<uint32_t>(r.surface->w));
    for (int y = 0; y < r.surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(r.surface->pixels) + y * r.surface->pitch);
        out.insert(out.end(), row, row + r.surface->w);
    }
    for (const auto& l : r.lines)
        out.insert(out.end(), {static_cast<uint32_t>(l.y), static_cast<uint32_t>(l.h), static_cast<uint32_t>(l.w), static_cast<uint32_t>(l.top)});
    return out;
}

struct Render : ::testing::Test {
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    rt::SoftwareCanvas canvas{1136, 640};

    Render() { h.stage()->color = 0x000000; }

    Ptr<rt::Shape> rect(double x, double y, double w, double hh, uint32_t color, double alpha = 1) {
        return fixtures::filledRect(x, y, w, hh, color, alpha);
    }
    void draw() { canvas.drawStage(*h.stage()); }
    uint32_t at(int x, int y) const { return canvas.pixel(x, y); }
    // Pixels in a stage rectangle that differ from the stage colour.
    int inked(int x0, int y0, int w, int hh) const {
        int n = 0;
        for (int y = y0; y < y0 + hh; ++y)
            for (int x = x0; x < x0 + w; ++x) n += (at(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
        return n;
    }
};

TEST_F(Render, ShapeColourAlphaAndBrightness) {
    struct Case {
        const char* what;
        uint32_t color;
        double alpha, brightness;
        int r, g, b;
    };
    const Case cases[] = {
        {"plain fill", 0xFF0000, 1, 0, 255, 0, 0},
        {"half alpha over black", 0xFFFFFF, 0.5, 0, 128, 128, 128},
        {"darkened to a half", 0x80FF40, 1, -0.5, 64, 128, 32},
        {"lightened half way to white", 0xFF0000, 1, 0.5, 255, 128, 128},
    };
    int i = 0;
    for (const auto& c : cases) {
        auto s = rect(0, 0, 60, 60, c.color);
        s->setPosition(20 + 80.0 * i++, 20);
        s->setAlpha(c.alpha);
        if (c.brightness != 0) s->setBrightness(c.brightness);
        h.stage()->addChild(s);
    }
    draw();
    i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_RGB_NEAR(at(50 + 80 * i++, 50), c.r, c.g, c.b);
    }
    EXPECT_RGB_NEAR(at(10, 10), 0, 0, 0);
}

TEST_F(Render, AlphaAndColourAreInheritedDownTheTree) {
    auto outer = h.stage()->addChild(rt::make<rt::Node>());
    auto inner = outer->addChild(rt::make<rt::Node>());
    inner->addChild(rect(100, 100, 50, 50, 0xFFFFFF));
    outer->setAlpha(0.5);
    inner->setAlpha(0.5);
    draw();
    EXPECT_RGB_NEAR(at(125, 125), 64, 64, 64);
    outer->setAlpha(1);
    inner->setAlpha(1);
    outer->setBrightness(-0.5);
    draw();
    EXPECT_RGB_NEAR(at(125, 125), 128, 128, 128);
    outer->setVisible(false);
    draw();
    EXPECT_RGB_NEAR(at(125, 125), 0, 0, 0);
}

TEST_F(Render, TransformsAndRingHole) {
    // A square rotated by 45 degrees about its centre: its corners move out
    // of the axis-aligned box.
    auto holder = h.stage()->addChild(rt::make<rt::Node>());
    holder->setPosition(300, 300);
    holder->setRotation(45);
    holder->addChild(rect(-50, -50, 100, 100, 0x00FF00));
    auto ring = rt::make<rt::Shape>();
    ring->graphics().beginFill(0x0000FF);
    ring->graphics().drawCircle(0, 0, 50);
    ring->graphics().drawCircle(0, 0, 30);
    ring->graphics().endFill();
    ring->setPosition(700, 300);
    ring->setScale(2);
    h.stage()->addChild(ring);
    draw();
    EXPECT_RGB_NEAR(at(300, 300), 0, 255, 0);
    EXPECT_RGB_NEAR(at(300, 300 - 65), 0, 255, 0);     // the top corner, now a tip
    EXPECT_RGB_NEAR(at(300 - 45, 300 - 45), 0, 0, 0);  // the old corner is empty
    EXPECT_RGB_NEAR(at(700, 300), 0, 0, 0);            // the hole
    EXPECT_RGB_NEAR(at(700 + 80, 300), 0, 0, 255);     // the ring (radius 60..100)
    EXPECT_RGB_NEAR(at(700 + 110, 300), 0, 0, 0);
}

TEST_F(Render, MaskClipsToItsStageBoundsAndIsNotDrawn) {
    auto big = h.stage()->addChild(rect(0, 0, 400, 400, 0xFF0000));
    auto mask = rt::make<rt::Node>();
    mask->addChild(rect(0, 0, 100, 50, 0x00FF00));
    mask->setPosition(100, 200);
    h.stage()->addChild(mask);
    big->setMask(mask);
    draw();
    EXPECT_RGB_NEAR(at(150, 225), 255, 0, 0);  // inside the mask: the masked content
    EXPECT_RGB_NEAR(at(50, 50), 0, 0, 0);      // outside: clipped
    EXPECT_RGB_NEAR(at(150, 300), 0, 0, 0);
    // A mask that is moved clips at its new place.
    mask->setPosition(0, 0);
    draw();
    EXPECT_RGB_NEAR(at(50, 25), 255, 0, 0);
    EXPECT_RGB_NEAR(at(150, 225), 0, 0, 0);
    // A mask that no node of the drawn tree uses is drawn: let go of,
    // replaced, the mask of a node off the stage. Used again, it is hidden
    // again.
    mask->setPosition(500, 500);
    auto elsewhere = rt::make<rt::Node>();
    const std::vector<std::pair<const char*, std::function<void()>>> release{
        {"let go", [&] { big->setMask(nullptr); }},
        {"replaced", [&] { big->setMask(rt::make<rt::Node>()); }},
        {"masked node off the stage", [&] { big->setMask(nullptr); elsewhere->setMask(mask); }},
        {"masked node taken off the stage", [&] { elsewhere->setMask(nullptr); big->removeFromParent(); }},
    };
    for (const auto& [what, fn] : release) {
        SCOPED_TRACE(what);
        big->setMask(mask);
        if (!big->parentRaw()) h.stage()->addChildAt(big, 0);
        draw();
        EXPECT_RGB_NEAR(at(550, 525), 0, 0, 0);
        fn();
        draw();
        EXPECT_RGB_NEAR(at(550, 525), 0, 255, 0);
    }
}

// The software path draws translucent fills as rectangle cores and side
// triangles, opaque ones as triangles: both must cover the same pixels, and
// no translucent pixel may be blended twice or left out.
TEST_F(Render, TranslucentFillsCoverExactlyTheOpaqueShape) {
    auto shape = rt::make<rt::Shape>();
    h.stage()->addChild(shape);
    struct Case {
        const char* what;
        void (*draw)(rt::Graphics&);
        double x, y, scale;
    };
    const Case cases[] = {
        {"circle", [](rt::Graphics& g) { g.drawCircle(0, 0, 40); }, 100.3, 100.7, 1},
        {"ring", [](rt::Graphics& g) { g.drawCircle(0, 0, 50); g.drawCircle(0, 0, 31); }, 300.6, 200.2, 1.37},
        {"rounded panel", [](rt::Graphics& g) { g.drawRoundRect(0, 0, 180, 90, 30); }, 500.5, 300.25, 1},
        {"star", [](rt::Graphics& g) { g.drawPolygon({{0, -50}, {12, -15}, {48, -15}, {19, 6}, {30, 40}, {0, 20}, {-30, 40}, {-19, 6}, {-48, -15}, {-12, -15}}); }, 800.1, 400.9, 1.5},
        {"small rectangle", [](rt::Graphics& g) { g.drawRect(0.4, 0.6, 37.3, 21.9); }, 50.5, 500.5, 1},
        {"large rectangle", [](rt::Graphics& g) { g.drawRect(0, 0, 400, 300); }, 600.3, 20.7, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shape->setPosition(c.x, c.y);
        shape->setScale(c.scale);
        int covered[2] = {0, 0};
        for (int pass = 0; pass < 2; ++pass) {
            shape->graphics().clear();
            shape->graphics().beginFill(0xFFFFFF, pass == 0 ? 1.0 : 0.5);
            c.draw(shape->graphics());
            shape->graphics().endFill();
            draw();
            int odd = 0;
            for (int y = 0; y < 640; ++y)
                for (int x = 0; x < 1136; ++x) {
                    const int v = rgb(at(x, y)).r;
                    if (v == 0) continue;
                    ++covered[pass];
                    if (pass == 0 ? v != 255 : std::abs(v - 128) > 1) ++odd;
                }
            EXPECT_EQ(odd, 0) << (pass == 0 ? "opaque" : "translucent") << " pixels of another value";
        }
        EXPECT_GT(covered[0], 300);
        EXPECT_EQ(covered[1], covered[0]);
    }
}

TEST_F(Render, BitmapsAreDrawnAndFollowTheirPixels) {
    auto d = std::make_shared<rt::BitmapData>(2, 2, 0xFFFF0000);
    d->setPixel32(1, 0, 0xFF00FF00);
    d->setPixel32(0, 1, 0xFF0000FF);
    d->setPixel32(1, 1, 0x00000000);  // transparent
    auto b = rt::make<rt::Bitmap>(d);
    b->smoothing = false;
    b->setPosition(200, 200);
    b->setScale(50);  // 100 x 100 on the stage
    h.stage()->addChild(b);
    draw();
    EXPECT_RGB_NEAR(at(225, 225), 255, 0, 0);
    EXPECT_RGB_NEAR(at(275, 225), 0, 255, 0);
    EXPECT_RGB_NEAR(at(225, 275), 0, 0, 255);
    EXPECT_RGB_NEAR(at(275, 275), 0, 0, 0);
    // Changed pixels are uploaded again; multipliers tint the texture.
    d->setPixel32(0, 0, 0xFFFFFFFF);
    b->setBrightness(-0.5);
    draw();
    EXPECT_RGB_NEAR(at(225, 225), 128, 128, 128);
}

TEST_F(Render, ConsecutiveShapesShareOneCallAndTextIsCached) {
    for (int i = 0; i < 10; ++i) h.stage()->addChild(rect(10.0 * i, 0, 8, 8, 0x808080));
    auto t = rt::make<rt::TextField>();
    t->setText("cached");
    t->setTextFormat(rt::TextFormat{"_sans", 20, 0xFFFFFF});
    h.stage()->addChild(t);
    draw();
    EXPECT_EQ(canvas.painter().stats().calls, 1);  // the shapes and the text's one-to-one copy, in one run
    EXPECT_EQ(canvas.painter().stats().textRasters, 1);
    draw();
    EXPECT_EQ(canvas.painter().stats().textRasters, 0);
    t->setText("changed");
    draw();
    EXPECT_EQ(canvas.painter().stats().textRasters, 1);
}

// A size drawn for the first time takes an open face of the same font,
// resized: the face's spare (opened and drawn with once between frames),
// or once the face is open at four sizes, the one drawn at longest ago.
// Either way its pixels are those of the face opened at that size.
TEST_F(Render, ASizeTakenFromAnOpenFaceDrawsAsOneOpenedAtIt) {
    rt::Fonts& fonts = rt::Fonts::get();
    auto field = [](double size, const std::string& s) {
        auto t = rt::make<rt::TextField>();
        t->setTextFormat(rt::TextFormat{"_sans", size, 0xFFFFFF});
        t->setWidth(600);
        t->setText(s);
        return t;
    };
    const auto drawn = field(17, "Open faces: Größe, Цель, 你好 1234");
    fonts.reset();
    const std::vector<uint32_t> opened = rasterPixels(fonts.rasterize(*drawn, 1.5));
    ASSERT_FALSE(opened.empty()) << "no fonts found through fontconfig";
    // A spare.
    fonts.reset();
    fonts.rasterize(*field(13, "Another size of every face: Größe, Цель, 你好"), 1.0);
    fonts.prepareSpares();
    const size_t spares = fonts.spares();
    EXPECT_GE(spares, 2u) << "the Latin and the Chinese face";
    EXPECT_EQ(rasterPixels(fonts.rasterize(*drawn, 1.5)), opened) << "from a spare";
    EXPECT_LT(fonts.spares(), spares) << "the new size opened its faces afresh";
    // The size drawn at longest ago, the face drawn at four others since.
    fonts.reset();
    for (const double size : {13, 14, 15, 16}) fonts.rasterize(*field(size, "Größe, Цель, 你好"), 1.0);
    EXPECT_EQ(rasterPixels(fonts.rasterize(*drawn, 1.5)), opened) << "from a size drawn before";
    fonts.reset();
}

// Fields rasterised together on the drawing threads, each thread drawing
// with faces of its own (opened there, then resized from size to size),
// come out as each rasterised alone: fonts, styles, sizes, scripts taken
// from fallback faces, several lines, a field with nothing to draw.
TEST_F(Render, FieldsRasterisedTogetherAreTheOnesRasterisedAlone) {
    rt::Fonts& fonts = rt::Fonts::get();
    struct Case {
        const char* font;
        double size;
        bool bold, italic;
        const char* text;
        double scale;
        uint32_t rgb;
    };
    const Case cases[] = {
        {"_sans", 17, false, false, "Open faces: Größe, Цель, 你好 1234", 1.5, 0xFFFFFF},
        {"_sans", 12, true, false, "Bold label", 1.0, 0xFFCC00},
        {"_serif", 22, false, true, "Italic serif, Έτοιμοι", 1.6875, 0x336699},
        {"_typewriter", 9, false, false, "00:42", 2.25, 0xFFFFFF},
        {"_sans", 30, false, false, "First line\nsecond line, 准备瞄准射击\nthird", 0.8, 0x00FF00},
        {"_sans", 14, false, false, "", 1.0, 0xFFFFFF},
        {"_sans", 14, false, false, "Işık, ğüşiöç İstanbul", 1.0, 0xFFFFFF},
        {"_sans", 40, true, true, "Large bold italic", 1.2, 0xFF0000},
    };
    std::vector<Ptr<rt::TextField>> fields;
    for (const Case& c : cases) {
        auto t = rt::make<rt::TextField>();
        t->setTextFormat(rt::TextFormat{c.font, c.size, c.rgb, rt::TextAlign::Left, c.bold, c.italic});
        t->setWidth(700);
        t->setHeight(200);
        t->setMultiline(true);
        t->setText(c.text);
        fields.push_back(t);
    }
    fonts.reset();
    std::vector<std::vector<uint32_t>> alone;
    for (size_t i = 0; i < fields.size(); ++i) alone.push_back(rasterPixels(fonts.rasterize(*fields[i], cases[i].scale, cases[i].rgb)));
    ASSERT_FALSE(alone[0].empty()) << "no fonts found through fontconfig";
    EXPECT_TRUE(alone[5].empty()) << "the empty field draws nothing";
    // Before the threads' faces are ready (the caller draws every field, and
    // they are made ready in the wait between frames), then with fresh
    // faces on every thread, then with those faces at other sizes (the
    // order reversed, each case at two scales).
    for (const int round : {0, 1, 2}) {
        SCOPED_TRACE(round == 0 ? "faces not ready" : round == 1 ? "fresh faces" : "reversed, faces resized");
        const bool reversed = round == 2;
        if (round == 1) fonts.prepareSpares();
        std::vector<rt::Fonts::RasterJob> jobs;
        for (int k = 0; k < 3; ++k)
            for (size_t n = 0; n < fields.size(); ++n) {
                const size_t i = reversed ? fields.size() - 1 - n : n;
                jobs.push_back({fields[i].get(), cases[i].scale * (k == 1 ? 1.3 : 1), cases[i].rgb, {}});
            }
        fonts.rasterizeAll(jobs);
        EXPECT_EQ(fonts.planned(0), round > 0) << "the threads draw once their faces are ready";
        for (const rt::Fonts::RasterJob& j : jobs) {
            const size_t i = static_cast<size_t>(
                std::find_if(fields.begin(), fields.end(), [&](const Ptr<rt::TextField>& f) { return f.get() == j.field; }) - fields.begin());
            SCOPED_TRACE(cases[i].text);
            if (j.pixelsPerUnit == cases[i].scale)
                EXPECT_EQ(rasterPixels(j.out), alone[i]);
            else
                EXPECT_EQ(rasterPixels(j.out), rasterPixels(fonts.rasterize(*fields[i], j.pixelsPerUnit, cases[i].rgb)));
        }
    }
    // The start-up's fonts and the first wait after the first frame: the
    // first screen's plain and bold Latin texts are drawn on the threads.
    fonts.reset();
    fonts.prepareFirst();
    fonts.prepareSpares();
    std::vector<rt::Fonts::RasterJob> first;
    for (const size_t i : {1, 6}) first.push_back({fields[i].get(), cases[i].scale, cases[i].rgb, {}});
    fonts.rasterizeAll(first);
    for (size_t k = 0; k < first.size(); ++k) {
        EXPECT_TRUE(fonts.planned(k)) << first[k].field->text();
        EXPECT_EQ(rasterPixels(first[k].out), alone[k == 0 ? 1 : 6]);
    }
    fonts.reset();
}

// A screen of new texts drawn full screen (every line stretched to the
// output's scale), zoomed (each line of the rasters it has stretched anew
// for the frame, its new rasters made after it), then with new texts, its
// rasters and stretches made on the drawing threads once their faces are
// ready, then with one new text of several lines, draws what the game
// thread alone draws.
TEST_F(Render, NewAndZoomedTextsMadeOnTheDrawingThreadsDrawAsOnTheGameThreadAlone) {
    rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
    std::vector<Ptr<rt::TextField>> fields;
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        auto t = rt::make<rt::TextField>();
        t->setTextFormat(rt::TextFormat{i % 3 ? "_sans" : "_serif", 10.0 + i % 7 * 3, 0xFFFFFF - 0x050301 * static_cast<uint32_t>(i),
                                        rt::TextAlign::Left, i % 4 == 0});
        t->setWidth(260);
        t->setText(i % 9 == 8 ? "Mission 1: Größe, Цель, 你好" : "Mission " + std::to_string(i + 1) + ": Größe, Цель, 你好");
        t->setX(20 + (i % 4) * 280);
        t->setY(10 + (i / 4) * 62);
        if (i % 5 == 0) t->setScaleX(1.3);
        h.stage()->addChild(t);
        fields.push_back(t);
        texts.push_back(t->text());
    }
    // Headlines whose stretched lines are large enough to be made in parts
    // on several threads; the last two share one raster, stretched to two
    // sizes in the same frame (wider, and taller in a container).
    for (int i = 0; i < 4; ++i) {
        auto t = rt::make<rt::TextField>();
        t->setTextFormat(rt::TextFormat{"_sans", i < 2 ? 70.0 + i * 9 : 88.0, 0xF0E0D0, rt::TextAlign::Left, i == 1});
        t->setWidth(1100);
        t->setText("Headline " + std::to_string(std::min(i, 2)));
        t->setPosition(10, 380 + i * 60);
        if (i == 2) t->setScaleX(1.2);
        if (i == 3) {
            auto taller = rt::make<rt::Node>();
            taller->setScaleY(1.2);
            taller->addChild(t);
            h.stage()->addChild(taller);
        } else {
            h.stage()->addChild(t);
        }
        fields.push_back(t);
        texts.push_back(t->text());
    }
    struct Drawn {
        std::vector<uint32_t> pixels;
        int rasters = 0;
    };
    auto drawn = [&](int threads) {
        rt::DrawPool::shared().resize(threads);
        rt::SoftwareCanvas c(1920, 1080);
        c.painter().setRastersAhead(true);
        std::vector<Drawn> frames;
        // Last, a page of three lines, the frame's one new text (a
        // briefing's next page): a line a thread.
        auto page = rt::make<rt::TextField>();
        page->setTextFormat(rt::TextFormat{"_sans", 24, 0xFFFFEE});
        page->setMultiline(true);
        page->setWidth(900);
        page->setHeight(120);
        page->setText("The woman from the parking lot, Größe,\nsitting by the window with her coffee,\nwaiting for someone: 准备, Цель.");
        page->setPosition(100, 300);
        for (const double zoom : {1.0, 1.07, 1.15, 1.15, 1.15}) {
            for (const auto& t : fields) t->setScaleY(zoom);
            if (frames.size() == 3)
                for (size_t i = 0; i < fields.size(); ++i) fields[i]->setText("Target " + std::to_string(i) + ": Ελληνικά, 准备");
            if (frames.size() == 4) h.stage()->addChild(page);
            c.drawStage(*h.stage());
            c.painter().prepareAhead();
            Drawn d;
            for (int y = 0; y < 1080; ++y)
                for (int x = 0; x < 1920; ++x) d.pixels.push_back(c.pixel(x, y));
            d.rasters = c.painter().stats().textRasters;
            frames.push_back(std::move(d));
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            fields[i]->setScaleY(1);
            fields[i]->setText(texts[i]);
        }
        h.stage()->removeChild(page);
        return frames;
    };
    const std::vector<Drawn> together = drawn(8), alone = drawn(1);
    rt::DrawPool::shared().resize(0);
    rt::setTextMetrics(nullptr);
    ASSERT_EQ(together.size(), alone.size());
    EXPECT_GT(together[0].rasters, 30);
    EXPECT_GT(together[3].rasters, 30);
    EXPECT_EQ(together[4].rasters, 1);
    for (size_t f = 0; f < together.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(together[f].rasters, alone[f].rasters);
        EXPECT_TRUE(together[f].pixels == alone[f].pixels) << "the pictures differ";
    }
}

// One line per language the game ships; every code point must come from a
// face that has it (no missing-glyph boxes) and the line must leave ink.
TEST_F(Render, TextInEveryScriptIsDrawn) {
    const char* lines[] = {
        "English: Ready, aim, fire!", "Español: ¡Apunta y dispara, señor!", "Русский: Цель захвачена",
        "Deutsch: Größe, Übung, Straße", "Italiano: Perché così, città", "Türkçe: Işık, ğüşiöç İstanbul",
        "Français: Très bien, garçon, où", "中文：准备瞄准射击", "Ελληνικά: Έτοιμοι"};
    rt::Fonts& fonts = rt::Fonts::get();
    const rt::TextFormat f{"_sans", 22, 0xFFFFFF};
    ASSERT_TRUE(fonts.available(f)) << "no fonts found through fontconfig";
    int row = 0;
    for (const char* s : lines) {
        auto t = rt::make<rt::TextField>();
        t->setTextFormat(f);
        t->setWidth(1000);
        t->setText(s);
        t->setPosition(20, 10 + 40.0 * row++);
        h.stage()->addChild(t);
        for (char32_t cp : rt::utf8Decode(s)) {
            bool provided = false;
            for (const auto& face : fonts.chain(f)) provided = provided || fonts.provides(face, cp);
            EXPECT_TRUE(provided) << s << ": U+" << std::hex << static_cast<uint32_t>(cp) << " has no font";
        }
    }
    draw();
    row = 0;
    for (const char* s : lines) {
        SCOPED_TRACE(s);
        EXPECT_GT(inked(20, 10 + 40 * row++, 1000, 36), 200);
    }
}

// With the real fonts' metrics installed, what the layout measures is what
// the glyphs cover, at any output scale, so wrapping and alignment hold.
TEST_F(Render, RealFontMetricsMatchTheDrawnText) {
    rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
    struct Restore {
        ~Restore() { rt::setTextMetrics(nullptr); }
    } restore;
    auto t = rt::make<rt::TextField>();
    t->setTextFormat(rt::TextFormat{"_sans", 20, 0xFFFFFF});
    t->setMultiline(true);
    t->setWordWrap(true);
    t->setWidth(260);
    t->setText("Wrapped text: Größe, İstanbul, Съешь, 你好世界, and a fairly long closing line of words.");
    ASSERT_GE(t->numLines(), 3);
    for (double scale : {1.0, 1.5, 2.25}) {
        SCOPED_TRACE(scale);
        rt::TextRaster r = rt::Fonts::get().rasterize(*t, scale);
        ASSERT_EQ(r.lines.size(), t->lines().size());
        for (size_t i = 0; i < r.lines.size(); ++i) {
            const double drawn = r.lines[i].w * r.unitsPerPixel, measured = t->lines()[i].width;
            EXPECT_NEAR(drawn, measured, 2 + measured * 0.02) << t->lines()[i].text;
            EXPECT_LE(measured, 260 - 2 * rt::TextField::kGutter) << t->lines()[i].text;
        }
    }
    // Per-glyph fallback: a mixed line measures as its parts.
    const rt::TextFormat f{"_sans", 30};
    auto& m = rt::textMetrics();
    EXPECT_NEAR(m.advance("abc你好", f), m.advance("abc", f) + m.advance("你好", f), 1.5);
    EXPECT_GT(m.advance("你好", f), m.advance("ab", f));
    EXPECT_NEAR(m.lineHeight(f), 30 * 1.16, 30 * 0.1);
}

TEST_F(Render, TextAlignmentAndColour) {
    struct Case {
        rt::TextAlign align;
        int inkFrom, inkTo;  // where the ink must lie inside the 600-wide box
    };
    const Case cases[] = {{rt::TextAlign::Left, 0, 200}, {rt::TextAlign::Center, 200, 400}, {rt::TextAlign::Right, 400, 600}};
    int row = 0;
    for (const auto& c : cases) {
        auto t = rt::make<rt::TextField>();
        rt::TextFormat f{"_sans", 24, 0x00FF00};
        f.align = c.align;
        t->setTextFormat(f);
        t->setWidth(600);
        t->setText("MMMM");
        t->setPosition(100, 50 + 60.0 * row++);
        h.stage()->addChild(t);
    }
    draw();
    row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row);
        const int y = 50 + 60 * row++;
        EXPECT_GT(inked(100 + c.inkFrom, y, c.inkTo - c.inkFrom, 36), 100);
        EXPECT_EQ(inked(100, y, c.inkFrom, 36) + inked(100 + c.inkTo, y, 600 - c.inkTo, 36), 0);
    }
    // The glyphs take the field's colour.
    bool green = false;
    for (int x = 100; x < 300 && !green; ++x)
        for (int y = 50; y < 86 && !green; ++y) green = at(x, y) == 0xFF00FF00;
    EXPECT_TRUE(green);
}

TEST_F(Render, LetterboxBarsAndStageColour) {
    rt::SoftwareCanvas tall(568, 640);  // half as wide: bars above and below
    h.stage()->color = 0x336699;
    h.stage()->addChild(rect(0, 0, 1136, 10, 0xFFFFFF));
    tall.drawStage(*h.stage());
    // The stage is 568 x 320, centred: rows 160..479.
    EXPECT_RGB_NEAR(tall.pixel(10, 100), 0, 0, 0);
    EXPECT_RGB_NEAR(tall.pixel(10, 162), 255, 255, 255);
    EXPECT_RGB_NEAR(tall.pixel(10, 300), 0x33, 0x66, 0x99);
    EXPECT_RGB_NEAR(tall.pixel(10, 500), 0, 0, 0);
}

// The window's capture on its canvas: the stage's rectangle cut from the
// bars, copied at its own size, else stretched pixel for pixel as
// SDL_SoftStretchLinear stretches it.
TEST_F(Render, AStagePictureIsTheStageCutFromTheBarsAndStretchedAsSdlStretchesIt) {
    h.stage()->color = 0x336699;
    h.stage()->addChild(rect(0, 0, 1136, 4, 0xFFFFFF));
    auto ring = h.stage()->addChild(rt::make<rt::Shape>());
    ring->graphics().beginFill(0xFF8000, 0.7);
    ring->graphics().drawCircle(568, 320, 200);
    ring->graphics().drawCircle(568, 320, 120);
    ring->graphics().endFill();
    struct Case {
        int w, h;
        double scale;
    };
    for (const Case& c : {Case{1136, 640, 1}, Case{1136, 640, 0.5}, Case{1920, 1080, 1}, Case{2560, 1600, 1},
                          Case{700, 640, 1.3}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " at " + std::to_string(c.scale));
        rt::SoftwareCanvas out(c.w, c.h);
        out.drawStage(*h.stage());
        auto pic = out.stagePicture(c.scale);
        ASSERT_TRUE(pic);
        const int pw = static_cast<int>(std::lround(1136 * c.scale)), ph = static_cast<int>(std::lround(640 * c.scale));
        ASSERT_EQ(pic->width(), pw);
        ASSERT_EQ(pic->height(), ph);
        const rt::StageView v = rt::StageView::fit(c.w, c.h);
        SDL_Rect from{static_cast<int>(v.offsetX), static_cast<int>(v.offsetY),
                      std::min(c.w, static_cast<int>(std::lround(1136 * v.scale))),
                      std::min(c.h, static_cast<int>(std::lround(640 * v.scale)))};
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(from.w == pw && from.h == ph ? SDL_BlitSurface(out.surface(), &from, sdl, nullptr)
                                               : SDL_SoftStretchLinear(out.surface(), &from, sdl, nullptr),
                  0);
        int wrong = 0;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                wrong += pic->getPixel32(x, y) != static_cast<const uint32_t*>(sdl->pixels)[y * sdl->pitch / 4 + x] ? 1 : 0;
        SDL_FreeSurface(sdl);
        EXPECT_EQ(wrong, 0);
        EXPECT_RGB_NEAR(pic->getPixel32(pw / 2, 1), 255, 255, 255);  // the stage's top row, not a bar
    }
}

TEST_F(Render, PngIsWrittenAndReadBack) {
    h.stage()->addChild(rect(0, 0, 100, 100, 0x123456));
    draw();
    const auto path = (std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(::getpid()) + ".png")).string();
    std::string err;
    ASSERT_TRUE(rt::savePng(canvas.surface(), path, &err)) << err;
    auto back = rt::loadPng(path, &err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->width(), 1136);
    EXPECT_EQ(back->height(), 640);
    EXPECT_EQ(back->getPixel32(50, 50), 0xFF123456u);
    EXPECT_EQ(back->getPixel32(500, 500), 0xFF000000u);
    std::filesystem::remove(path);
    EXPECT_FALSE(rt::savePng(canvas.surface(), "/nonexistent-dir/x.png", &err));
    EXPECT_NE(err.find("/nonexistent-dir/x.png"), std::string::npos);
    // A write that fails after the open (a full disk) fails too.
    EXPECT_FALSE(rt::savePng(canvas.surface(), "/dev/full", &err));
    EXPECT_EQ(err, "cannot write /dev/full: No space left on device");
}

TEST_F(Render, CaptureStageIntoABitmap) {
    auto r = h.stage()->addChild(rect(100, 100, 200, 100, 0xFF8000));
    auto pic = rt::captureStage();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 1136);
    EXPECT_EQ(pic->height(), 640);
    EXPECT_EQ(pic->getPixel32(200, 150), 0xFFFF8000u);
    EXPECT_EQ(pic->getPixel32(50, 50), 0xFF000000u);
    // The capture sees the tree as it is at the call (a hidden part stays out).
    r->setVisible(false);
    auto half = rt::captureStage(0.5);
    EXPECT_EQ(half->width(), 568);
    EXPECT_EQ(half->height(), 320);
    EXPECT_EQ(half->getPixel32(100, 75), 0xFF000000u);
    // A capture can be shown as a bitmap on the stage.
    r->setVisible(true);
    auto shown = rt::make<rt::Bitmap>(pic);
    shown->setPosition(600, 0);
    shown->setScale(0.25);
    h.stage()->addChild(shown);
    draw();
    EXPECT_RGB_NEAR(at(600 + 50, 37), 255, 128, 0);
    EXPECT_THROW(rt::captureStage(0), rt::Error);
}

// A headless capture's text rasters go with it, whatever its scale; the
// next capture rasterises its texts again and draws them.
TEST_F(Render, ACaptureFreesItsTextRasters) {
    h.stage()->addChild(rect(0, 0, 1136, 640, 0x204060));
    for (int i = 0; i < 20; ++i) {
        auto t = rt::make<rt::TextField>();
        t->setTextFormat(rt::TextFormat{"_sans", 20, 0xFFFFFF});
        t->setWidth(300);
        t->setText("Kill photo caption " + std::to_string(i));
        t->setPosition(20, 20 + 28.0 * i);
        h.stage()->addChild(t);
    }
    for (double scale : {1.0, 0.5, 0.5}) {
        SCOPED_TRACE(scale);
        auto pic = rt::captureStage(scale);
        ASSERT_TRUE(pic);
        EXPECT_EQ(rt::captureTextsKept(), 0u);
        int inked = 0;
        for (int y = 0; y < pic->height() / 2; ++y)
            for (int x = 0; x < pic->width() / 3; ++x) inked += (pic->getPixel32(x, y) & 0xFFFFFF) != 0x204060 ? 1 : 0;
        EXPECT_GT(inked, 200) << "the captions were not drawn";
    }
}

}  // namespace
