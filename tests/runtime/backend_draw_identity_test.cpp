// What the painter saves itself (text outside the clip, rasters shared
// between fields) must not show: a busy stage is drawn through a run of
// changes by a canvas with every saving on and by a reference canvas that
// rasterises and draws everything, and every pixel must agree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/backend/headless/canvas.hpp"
#include "fixtures.hpp"
#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"

namespace {

using rt::Ptr;

struct Step {
    const char* what;
    std::function<void()> change;
};

struct DrawIdentity : ::testing::Test {
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    Ptr<rt::Node> list, window, panel;
    std::vector<Ptr<rt::TextField>> texts;
    Ptr<rt::Bitmap> photo;

    DrawIdentity() {
        h.stage()->color = 0x203040;
        auto bg = rect(0, 0, 1136, 640, 0x405060);
        h.stage()->addChild(bg);
        // A scrolled list inside a mask, most rows out of it.
        list = h.stage()->addChild(rt::make<rt::Node>());
        window = rect(100, 120, 700, 300, 0);
        h.stage()->addChild(window);
        list->setMask(window);
        list->setPosition(100, 120);
        for (int row = 0; row < 40; ++row) {
            auto r = list->addChild(rt::make<rt::Node>());
            r->setPosition(0, row * 40.0);
            r->addChild(rect(0, 0, 680, 36, row % 2 ? 0x335577 : 0x446688, 0.8));
            r->addChild(text(8, 4, 20, rt::TextAlign::Left, "Row " + std::to_string(row) + " of the list"));
            r->addChild(text(400, 4, 16, rt::TextAlign::Right, "a right-aligned text wider than its box " + std::to_string(row), 120));
        }
        // Text hanging over the stage's edges, rotated, scaled, centred and
        // overflowing its box, and one far off the stage.
        h.stage()->addChild(text(-60, 10, 30, rt::TextAlign::Left, "Hanging off the left edge"));
        h.stage()->addChild(text(1000, 600, 30, rt::TextAlign::Left, "Off the bottom right corner"));
        auto turned = text(900, 200, 22, rt::TextAlign::Center, "Turned and centred, wider than the box", 80);
        turned->setRotation(70);
        h.stage()->addChild(turned);
        auto big = text(850, 450, 18, rt::TextAlign::Left, "Scaled up 2.5");
        big->setScale(2.5);
        h.stage()->addChild(big);
        h.stage()->addChild(text(3000, 3000, 30, rt::TextAlign::Left, "Far away"));
        // Boxes off the stage whose glyphs overflow onto it.
        h.stage()->addChild(text(1150, 300, 24, rt::TextAlign::Right, "Right-aligned, its box past the right edge", 100));
        h.stage()->addChild(text(-140, 340, 24, rt::TextAlign::Left, "Left-aligned from a box left of the stage", 100));
        auto wrapped = text(850, 20, 14, rt::TextAlign::Left,
                            "A wrapped paragraph of several lines that runs down the side of the stage and on.", 200);
        wrapped->setMultiline(true);
        wrapped->setWordWrap(true);
        h.stage()->addChild(wrapped);
        auto pixels = std::make_shared<rt::BitmapData>(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) pixels->setPixel32(x, y, 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 8));
        photo = rt::make<rt::Bitmap>(pixels);
        photo->setPosition(40, 470);
        photo->setScale(3);
        h.stage()->addChild(photo);
        panel = rect(600, 440, 300, 160, 0x101010);
        h.stage()->addChild(panel);
    }

    Ptr<rt::Shape> rect(double x, double y, double w, double hh, uint32_t color, double alpha = 1) {
        return fixtures::filledRect(x, y, w, hh, color, alpha);
    }
    Ptr<rt::TextField> text(double x, double y, double size, rt::TextAlign align, const std::string& s, double w = 400) {
        auto t = rt::make<rt::TextField>();
        rt::TextFormat f{"_sans", size, 0xFFEEDD};
        f.align = align;
        t->setTextFormat(f);
        t->setWidth(w);
        t->setText(s);
        t->setPosition(x, y);
        texts.push_back(t);
        return t;
    }

    // The first pixel where two canvases differ, or "" when none does.
    static std::string firstDifference(const rt::SoftwareCanvas& a, const rt::SoftwareCanvas& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "(%d, %d): %08x against %08x", x, y, a.pixel(x, y), b.pixel(x, y));
                    return buf;
                }
        return "";
    }

    // Every step drawn by both canvases at each output size; the pixels agree.
    void expectIdentical(const std::vector<Step>& steps) {
        for (const auto& [w, hh] : {std::pair{1136, 640}, std::pair{1920, 1080}}) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(hh));
            rt::SoftwareCanvas saving(w, hh), reference(w, hh);
            reference.painter().setTextCulling(false);
            for (const Step& s : steps) {
                SCOPED_TRACE(s.what);
                s.change();
                saving.drawStage(*h.stage());
                reference.drawStage(*h.stage());
                EXPECT_EQ(firstDifference(saving, reference), "");
            }
        }
    }
};

TEST_F(DrawIdentity, TextCulledOrSharedDrawsWhatTheFullDrawDraws) {
    double scroll = 120;
    expectIdentical({
        {"first frame", [] {}},
        {"the list scrolled by a row and a half", [&] { list->setY(scroll -= 60); }},
        {"scrolled far down", [&] { list->setY(scroll -= 700); }},
        {"the mask moved", [&] { window->setX(150); }},
        {"a row's text changed to another's", [&] { texts[0]->setText(texts[2]->text()); }},
        {"texts swapped between rows in and out of view", [&] {
             for (size_t i = 0; i + 9 < 80; i += 7) {
                 const std::string t = texts[i]->text();
                 texts[i]->setText(texts[i + 9]->text());
                 texts[i + 9]->setText(t);
             }
         }},
        {"the turned text turned further", [&] { texts[82]->setRotation(100); }},
        {"the hanging text moved on stage", [&] { texts[80]->setX(20); }},
        {"the list scrolled back", [&] { list->setY(120); }},
    });
}

// A field shown again with the same text (a screen made afresh) takes the
// raster another field made; a field whose text differs takes its own.
TEST_F(DrawIdentity, FieldsWithTheSameTextShareOneRaster) {
    rt::SoftwareCanvas canvas(1136, 640);
    h.stage()->removeChildren();
    auto a = h.stage()->addChild(text(10, 10, 20, rt::TextAlign::Left, "Mission 1"));
    canvas.drawStage(*h.stage());
    EXPECT_EQ(canvas.painter().stats().textRasters, 1);
    h.stage()->removeChildren();
    h.stage()->addChild(text(10, 10, 20, rt::TextAlign::Left, "Mission 1"));
    h.stage()->addChild(text(10, 300, 20, rt::TextAlign::Left, "Mission 1"));
    canvas.drawStage(*h.stage());
    EXPECT_EQ(canvas.painter().stats().textRasters, 0) << "the same text rasterised again";
    h.stage()->addChild(text(10, 60, 20, rt::TextAlign::Left, "Mission 2"));
    h.stage()->addChild(text(10, 90, 22, rt::TextAlign::Left, "Mission 1"));  // another size
    canvas.drawStage(*h.stage());
    EXPECT_EQ(canvas.painter().stats().textRasters, 2);
    // Off the stage: not rasterised at all.
    h.stage()->addChild(text(10, 700, 20, rt::TextAlign::Left, "Below the stage"));
    h.stage()->addChild(text(-900, 10, 20, rt::TextAlign::Left, "Left of the stage"));
    canvas.drawStage(*h.stage());
    EXPECT_EQ(canvas.painter().stats().textRasters, 0);
}

}  // namespace
