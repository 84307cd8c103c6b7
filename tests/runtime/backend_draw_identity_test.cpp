// What the painter saves itself (text outside the clip, rasters shared
// between fields, drawing only what changed since the last frame) must not
// show: a busy stage is drawn through a run of changes by a canvas with
// every saving on and by a reference canvas that rasterises and draws the
// whole stage every frame, and every pixel must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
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
    Ptr<rt::Node> list, window, panel, bystander;
    std::vector<Ptr<rt::TextField>> texts;
    Ptr<rt::Bitmap> photo, turnedPhoto;
    Ptr<rt::Shape> ring;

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
        // The same pixels turned, faded and unsmoothed, and a translucent
        // ring turned over the list.
        turnedPhoto = rt::make<rt::Bitmap>(pixels);
        turnedPhoto->smoothing = false;
        turnedPhoto->setPosition(260, 470);
        turnedPhoto->setScale(2);
        turnedPhoto->setRotation(30);
        turnedPhoto->setAlpha(0.7);
        h.stage()->addChild(turnedPhoto);
        ring = rt::make<rt::Shape>();
        ring->graphics().lineStyle(6, 0xFFFF00, 0.6);
        ring->graphics().beginFill(0x00FFAA, 0.5);
        ring->graphics().drawCircle(0, 0, 40);
        ring->graphics().drawCircle(0, 0, 22);
        ring->graphics().endFill();
        ring->setPosition(500, 300);
        ring->setRotation(15);
        h.stage()->addChild(ring);
        // A figure that breathes behind an opaque panel, a corner of it out.
        bystander = h.stage()->addChild(rt::make<rt::Node>());
        bystander->addChild(rect(-20, -60, 40, 120, 0xC09060));
        bystander->setPosition(640, 520);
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
        const SDL_Surface* sa = a.surface();
        const SDL_Surface* sb = b.surface();
        for (int y = 0; y < a.height(); ++y) {
            const auto* ra = static_cast<const uint32_t*>(sa->pixels) + static_cast<size_t>(y) * sa->pitch / 4;
            const auto* rb = static_cast<const uint32_t*>(sb->pixels) + static_cast<size_t>(y) * sb->pitch / 4;
            if (std::memcmp(ra, rb, static_cast<size_t>(a.width()) * 4) == 0) continue;
            for (int x = 0; x < a.width(); ++x)
                if (ra[x] != rb[x]) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "(%d, %d): %08x against %08x", x, y, ra[x], rb[x]);
                    return buf;
                }
        }
        return "";
    }

    // Every step drawn at each output size (the second letterboxed) by
    // canvases with every saving on, their large changes filled in bands
    // by the pool's threads (as many as it has, two, three, eight), by one
    // drawing the whole stage in eight bands, and by a reference canvas
    // that rasterises and draws the whole stage every frame on this
    // thread alone; the pixels agree. `bySdl`: the reference copies every
    // text and bitmap through SDL, so the painter's own copies (one to one,
    // and the texts' stretched lines at the larger sizes) are checked
    // against SDL's too.
    void expectIdentical(const std::vector<Step>& steps, bool bySdl = true) {
        for (const auto& [w, hh] : {std::pair{1136, 640}, std::pair{1920, 1200}, std::pair{2560, 1440}}) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(hh));
            rt::SoftwareCanvas reference(w, hh);
            reference.painter().setTextCulling(false);
            reference.painter().setSubtreesKept(false);
            reference.painter().setDamageOnly(false);
            reference.painter().setBands(1);
            reference.painter().setCoveredSkipped(false);
            reference.painter().setOwnCopies(!bySdl);
            struct Saving {
                const char* what;
                std::unique_ptr<rt::SoftwareCanvas> canvas;
                // The memory step i is drawn into: -1 the canvas's own, else
                // buffers[k] (as the window's present buffers take turns).
                std::function<int(size_t)> memory;
                std::vector<std::vector<uint32_t>> buffers;
            };
            std::vector<Saving> savings;
            for (const auto& [what, bands, damage] : {std::tuple{"bands as the pool has threads", 0, true},
                                                      std::tuple{"one band", 1, true}, std::tuple{"two bands", 2, true},
                                                      std::tuple{"three bands", 3, true}, std::tuple{"eight bands", 8, true},
                                                      std::tuple{"whole frames in eight bands", 8, false}}) {
                auto c = std::make_unique<rt::SoftwareCanvas>(w, hh);
                c->painter().setBands(bands);
                c->painter().setDamageOnly(damage);
                savings.push_back({what, std::move(c), nullptr, {}});
            }
            // Each memory lags behind the frames drawn into the others: two
            // taking turns, and three in an uneven order (a memory drawn into
            // again at once, or after many frames elsewhere).
            const std::pair<const char*, std::function<int(size_t)>> turns[] = {
                {"two buffers taking turns", [](size_t i) { return static_cast<int>(i % 2); }},
                {"its own and two buffers, unevenly", [](size_t i) { return static_cast<int>((i * i + i / 3) % 3) - 1; }},
            };
            for (const auto& [what, memory] : turns) {
                savings.push_back({what, std::make_unique<rt::SoftwareCanvas>(w, hh), memory,
                                   std::vector<std::vector<uint32_t>>(2, std::vector<uint32_t>(static_cast<size_t>(w) * hh))});
            }
            for (size_t i = 0; i < steps.size(); ++i) {
                SCOPED_TRACE(steps[i].what);
                steps[i].change();
                reference.drawStage(*h.stage());
                for (Saving& c : savings) {
                    if (c.memory) {
                        const int k = c.memory(i);
                        c.canvas->drawInto(k < 0 ? nullptr : c.buffers[static_cast<size_t>(k)].data());
                    }
                    c.canvas->drawStage(*h.stage());
                    EXPECT_EQ(firstDifference(*c.canvas, reference), "") << c.what;
                }
            }
        }
    }
};

TEST_F(DrawIdentity, TextCulledOrSharedDrawsWhatTheFullDrawDraws) {
    // Below the rows: three paragraphs ("\r\n" two breaks) in a box
    // shorter than them, and a field flipped upside down.
    auto paragraphs = text(8, 1600, 14, rt::TextAlign::Left, "first\r\nsecond\nthird");
    paragraphs->setMultiline(true);
    paragraphs->setHeight(10);
    list->addChild(paragraphs);
    auto flipped = text(8, 1660, 18, rt::TextAlign::Left, "Flipped row");
    flipped->setScaleY(-1);
    list->addChild(flipped);
    std::vector<Step> edges;
    // Their edges crossing the mask's by fractions of a pixel, both ways.
    for (const double at : {-1574.4, -1168.0, -1556.0, -1162.4})
        for (const double by : {-2.1, -0.7, 0.0, 0.7, 2.1}) edges.push_back({"at a mask's edge", [this, y = at + by] { list->setY(y); }});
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
    expectIdentical(edges);
}

// A field whose rows surely miss the clip is not measured: a list's rows
// below its mask, or above it when they neither wrap nor size themselves;
// a wrapped field above it is, its rows being known once laid out.
TEST_F(DrawIdentity, FieldsOutsideTheClipAreNotMeasured) {
    struct Counting : rt::TextMetrics {
        std::vector<std::string> measured;
        double advance(const std::string& utf8, const rt::TextFormat& f) override {
            measured.push_back(utf8);
            return rt::FixedTextMetrics().advance(utf8, f);
        }
        double lineHeight(const rt::TextFormat& f) override { return rt::FixedTextMetrics().lineHeight(f); }
    };
    auto counting = std::make_shared<Counting>();
    rt::setTextMetrics(counting);
    auto wrapped = text(8, 1700, 14, rt::TextAlign::Left, "A wrapped row of the list", 200);
    wrapped->setMultiline(true);
    wrapped->setWordWrap(true);
    list->addChild(wrapped);
    auto measured = [&](const std::string& s) {
        return std::any_of(counting->measured.begin(), counting->measured.end(),
                           [&](const std::string& m) { return m.find(s) != std::string::npos; });
    };
    rt::SoftwareCanvas canvas(1136, 640);
    list->setY(120);  // rows 0 to 7 in the mask
    canvas.drawStage(*h.stage());
    EXPECT_TRUE(measured("Row 0 of the list"));
    EXPECT_TRUE(measured("Row 7 of the list"));
    EXPECT_FALSE(measured("Row 9 of the list"));
    EXPECT_FALSE(measured("Row 39 of the list"));
    EXPECT_FALSE(measured("A wrapped row"));
    counting->measured.clear();
    list->setY(120 - 40 * 30);  // rows 30 to 37 in the mask
    canvas.drawStage(*h.stage());
    EXPECT_TRUE(measured("Row 30 of the list"));
    EXPECT_FALSE(measured("Row 26 of the list"));  // its rows end above the mask
    list->setY(120 - 1800);  // every row above the mask
    canvas.drawStage(*h.stage());
    EXPECT_TRUE(measured("A wrapped row"));
    rt::setTextMetrics(nullptr);
}

// With rasters ahead on, a field whose scale changes (its text the same)
// keeps its raster for the frame that sees the change and shows the new
// one from the next: made between the two when the loop asks
// (prepareAhead), else when drawn, with the same pixels either way; at
// rest it is the raster a first draw makes.
TEST_F(DrawIdentity, ARescaledTextIsRasterisedBetweenFramesAndDrawsTheSame) {
    rt::SoftwareCanvas ahead(1136, 640), whenDrawn(1136, 640);
    ahead.painter().setRastersAhead(true);
    whenDrawn.painter().setRastersAhead(true);
    h.stage()->removeChildren();
    auto t = text(100, 100, 20, rt::TextAlign::Left, "Zoomed in");
    h.stage()->addChild(t);
    int rastersAhead = 0, rastersWhenDrawn = 0;
    auto draw = [&] {
        ahead.drawStage(*h.stage());
        whenDrawn.drawStage(*h.stage());
        rastersAhead += ahead.painter().stats().textRasters;
        rastersWhenDrawn += whenDrawn.painter().stats().textRasters;
        EXPECT_EQ(firstDifference(ahead, whenDrawn), "");
        ahead.painter().prepareAhead();
    };
    draw();
    EXPECT_EQ(rastersAhead, 1) << "a new field is rasterised for the frame that shows it";
    for (const double k : {1.3, 1.8, 2.6, 2.6, 2.6, 2.6}) {  // a tween, then at rest
        SCOPED_TRACE(k);
        t->setScale(k);
        draw();
    }
    EXPECT_EQ(rastersAhead, 1) << "the new scales were rasterised inside frames";
    EXPECT_GE(rastersWhenDrawn, 3);
    rt::SoftwareCanvas first(1136, 640);
    first.drawStage(*h.stage());
    EXPECT_EQ(firstDifference(ahead, first), "") << "at rest, not the raster of the scale";
    // Off (a painter drawing now and then), a new scale shows at once.
    t->setScale(3.1);
    first.drawStage(*h.stage());
    EXPECT_EQ(first.painter().stats().textRasters, 1);
    t->setText("Zoomed in further");
    ahead.drawStage(*h.stage());
    EXPECT_EQ(ahead.painter().stats().textRasters, 1) << "a new text waited for a frame";
}

// Changes of every kind, each drawn as only what changed.
TEST_F(DrawIdentity, OnlyTheChangeIsDrawnAndItDrawsWhatTheFullDrawDraws) {
    Ptr<rt::Node> extra;
    expectIdentical({
        {"first frame", [] {}},
        {"nothing changed", [] {}},
        {"the bystander breathes under the panel", [&] { bystander->setScaleY(1.02); }},
        {"the bystander half out from under it", [&] { bystander->setX(600); }},
        {"it breathes there", [&] { bystander->setScaleY(1.0); }},
        {"the bystander steps out from under it", [&] { bystander->setX(560); }},
        {"and back", [&] { bystander->setX(640); }},
        {"a row fades", [&] { list->getChildAt(1)->setAlpha(0.4); }},
        {"a row brightened (white glyphs tinted)", [&] { list->getChildAt(2)->setBrightness(0.5); }},
        {"the list scrolled", [&] { list->setY(80); }},
        {"the mask grew", [&] { window->setScaleY(1.2); }},
        {"the panel goes to the bottom of the stage", [&] { h.stage()->setChildIndex(panel, 1); }},
        {"and back on top", [&] { h.stage()->setChildIndex(panel, h.stage()->numChildren() - 1); }},
        {"a shape added over the list", [&] { extra = h.stage()->addChild(rect(300, 200, 120, 80, 0xFF0000, 0.5)); }},
        {"its drawing changed", [&] {
             extra->graphics().clear();
             extra->graphics().beginFill(0x00FF00);
             extra->graphics().drawCircle(360, 240, 50);
         }},
        {"the shape removed", [&] { h.stage()->removeChild(extra); }},
        {"the photo's pixels changed", [&] { photo->bitmapData()->setPixel32(3, 3, 0xFFFFFFFF); }},
        {"the photo moved by a fraction", [&] { photo->setX(40.4); }},
        {"the photo's pixels shown again at another size", [&] {
             auto twin = rt::make<rt::Bitmap>(photo->bitmapData());
             twin->setPosition(150, 500);
             twin->setScale(1.7);
             h.stage()->addChild(twin);
         }},
        {"the turned photo turned further and grew", [&] {
             turnedPhoto->setRotation(47);
             turnedPhoto->setScale(2.3);
         }},
        {"the ring moved down by a fraction", [&] { ring->setY(333.7); }},
        {"a text scaled up in steps, then settled", [&] { texts[83]->setScale(2.6); }},
        {"", [&] { texts[83]->setScale(2.75); }},
        {"", [] {}},
        {"", [] {}},
        {"a text turned and recoloured", [&] {
             texts[82]->setRotation(10);
             texts[82]->setTextFormat(rt::TextFormat{"_sans", 22, 0x00FFFF});
         }},
        {"a row's text changed", [&] { texts[6]->setText("Changed"); }},
        {"a node replaced by a new one at its depth", [&] {
             auto r = list->getChildAt(4);
             const int at = list->getChildIndex(r);
             list->removeChild(r);
             auto n = list->addChildAt(rt::make<rt::Node>(), at);
             n->addChild(rect(0, 0, 680, 36, 0x884422));
             n->setPosition(0, 160);
         }},
        {"an opaque screen over most of the stage", [&] { extra = h.stage()->addChild(rect(40, 30, 1000, 560, 0x223344)); }},
        {"everything under it moved", [&] {
             for (int i = 0; i + 1 < h.stage()->numChildren(); ++i) h.stage()->getChildAt(i)->setX(h.stage()->getChildAt(i)->x() - 2);
         }},
        {"the screen half transparent", [&] { extra->setAlpha(0.5); }},
        {"the screen taken off", [&] { h.stage()->removeChild(extra); }},
        {"an opaque card over the middle of the list and the ring", [&] { extra = h.stage()->addChild(rect(300, 200, 400, 150, 0x556677)); }},
        {"the card moved by a fraction", [&] { extra->setPosition(-7.4, 3.6); }},
        {"the list scrolled under it", [&] { list->setY(list->y() - 13); }},
        {"the card taken off", [&] { h.stage()->removeChild(extra); }},
        {"the stage colour changed", [&] { h.stage()->color = 0x102030; }},
        {"everything moved", [&] {
             for (int i = 0; i < h.stage()->numChildren(); ++i) h.stage()->getChildAt(i)->setX(h.stage()->getChildAt(i)->x() + 3);
         }},
    });
}

// Containers at rest are collected again from the last frame: every way a
// node below one can change, each followed by frames at rest, draws what
// the walk of the whole tree draws; so do a container reached moved, taken
// off and put back, a node below it made a mask and let go, and contents
// that carry no stamp (a text's text and format, a bitmap's pixels, its
// smoothing and data, a drawing's open path).
TEST_F(DrawIdentity, ContainersAtRestCollectedAgainDrawWhatTheWalkDraws) {
    auto group = h.stage()->addChild(rt::make<rt::Node>());
    group->setPosition(150, 60);
    auto card = group->addChild(rt::make<rt::Node>());
    card->addChild(rect(0, 0, 300, 200, 0x6688AA));
    auto title = text(10, 10, 20, rt::TextAlign::Left, "A card at rest");
    card->addChild(title);
    auto blank = text(10, 150, 18, rt::TextAlign::Left, "");
    card->addChild(blank);
    auto pixels = std::make_shared<rt::BitmapData>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels->setPixel32(x, y, 0xFF000000u | static_cast<uint32_t>(x * 16) << 8 | static_cast<uint32_t>(y * 16));
    auto icon = rt::make<rt::Bitmap>(pixels);
    icon->setPosition(200, 60);
    icon->setScale(3);
    card->addChild(icon);
    auto inner = card->addChild(rt::make<rt::Node>());
    inner->setPosition(20, 60);
    auto dot = inner->addChild(rect(0, 0, 60, 60, 0xEE4422));
    auto note = text(0, 70, 16, rt::TextAlign::Left, "inside inside");
    inner->addChild(note);
    auto other = group->addChild(rt::make<rt::Node>());
    other->setPosition(420, 0);
    auto sketch = rt::make<rt::Shape>();
    other->addChild(sketch);
    other->addChild(rect(0, 0, 120, 120, 0x22AA66, 0.7));
    const std::function<void()> rest = [] {};
    std::vector<Step> steps{{"first frame", rest}};
    auto then = [&](const char* what, std::function<void()> change) {
        steps.push_back({what, std::move(change)});
        steps.push_back({"at rest", rest});
        steps.push_back({"still at rest", rest});
    };
    then("at rest", rest);
    then("a shape deep inside moved", [&] { dot->setX(8); });
    then("a text's text changed", [&] { note->setText("changed inside"); });
    then("an empty text given one", [&] { blank->setText("no longer empty"); });
    then("a text's format changed", [&] { title->setTextFormat(rt::TextFormat{"_sans", 24, 0x00FFFF}); });
    then("a bitmap's pixels changed", [&] { pixels->setPixel32(5, 5, 0xFFFFFFFF); });
    then("its smoothing turned off", [&] { icon->smoothing = false; });
    then("its data replaced", [&] { icon->setBitmapData(std::make_shared<rt::BitmapData>(8, 24, 0xFF3366FF)); });
    then("a path drawn and left open", [&] {
        sketch->graphics().beginFill(0xFFFF00);
        sketch->graphics().moveTo(0, 0);
        sketch->graphics().lineTo(100, 20);
        sketch->graphics().lineTo(30, 110);
    });
    then("a drawing cleared and drawn again", [&] {
        dot->graphics().clear();
        dot->graphics().beginFill(0x4422EE);
        dot->graphics().drawCircle(30, 30, 25);
        dot->graphics().endFill();
    });
    then("the inner node hidden", [&] { inner->setVisible(false); });
    then("shown", [&] { inner->setVisible(true); });
    then("faded", [&] { inner->setAlpha(0.5); });
    then("tinted", [&] { inner->setBrightness(-0.4); });
    then("two children swapped", [&] { card->swapChildrenAt(0, 4); });
    then("a child added deep inside", [&] { inner->addChild(rect(40, 40, 50, 20, 0xFFFFFF)); });
    then("and removed", [&] { inner->removeChildAt(inner->numChildren() - 1); });
    then("the group moved", [&] { group->setX(170); });
    then("moved on, something inside changed too", [&] {
        group->setX(190);
        note->setText("moving");
    });
    then("a node moved to another container", [&] { other->addChild(inner); });
    then("and back", [&] { card->addChild(inner); });
    then("the card taken off and put back", [&] {
        group->removeChild(card);
        group->addChildAt(card, 0);
    });
    then("the inner node made the mask of another", [&] { other->setMask(inner); });
    then("let go", [&] { other->setMask(nullptr); });
    then("a node inside replaced by a new one", [&] {
        inner->removeChild(dot);
        dot = inner->addChildAt(rect(0, 0, 40, 40, 0x99FF99), 0);
    });
    then("a text scaled", [&] { note->setScale(1.7); });
    then("the card turned", [&] { card->setRotation(8); });
    expectIdentical(steps);
}

// A shape at rest for frames keeps what it was drawn with; a neighbour's
// change that reaches it draws it as the full draw does, and so does its own
// change of drawing, colour, place or of the node itself.
TEST_F(DrawIdentity, AShapeAtRestThenChangedDrawsWhatTheFullDrawDraws) {
    Ptr<rt::Shape> still;
    auto drawCircle = [&](uint32_t rgb) {
        still->graphics().clear();
        still->graphics().beginFill(rgb, 0.8);
        still->graphics().drawCircle(0, 0, 45);
        still->graphics().drawRect(-60, -10, 120, 20);
        still->graphics().endFill();
    };
    std::vector<Step> steps{{"a shape beside the ring", [&] {
                                 still = rt::make<rt::Shape>();
                                 drawCircle(0x3366FF);
                                 still->setPosition(540, 320);
                                 still->setRotation(20);
                                 h.stage()->addChild(still);
                             }}};
    for (int i = 0; i < 4; ++i)
        steps.push_back({"the ring moves over it", [&] { ring->setPosition(ring->x() + 7.3, ring->y() + 1.9); }});
    steps.push_back({"its drawing changes colour", [&] { drawCircle(0xFF6633); }});
    for (int i = 0; i < 3; ++i) steps.push_back({"the ring moves back", [&] { ring->setX(ring->x() - 7.3); }});
    steps.push_back({"it fades", [&] { still->setAlpha(0.5); }});
    steps.push_back({"the ring moves", [&] { ring->setY(ring->y() - 3); }});
    steps.push_back({"", [&] { ring->setY(ring->y() - 3); }});
    steps.push_back({"it moves by a fraction", [&] { still->setX(540.6); }});
    steps.push_back({"", [] {}});
    steps.push_back({"", [] {}});
    steps.push_back({"it is replaced by a new one at its place", [&] {
                         const int at = h.stage()->getChildIndex(still);
                         h.stage()->removeChild(still);
                         still = rt::make<rt::Shape>();
                         drawCircle(0x33FF66);
                         still->setPosition(540.6, 320);
                         h.stage()->addChildAt(still, at);
                     }});
    steps.push_back({"the ring moves again", [&] { ring->setX(ring->x() + 5); }});
    expectIdentical(steps, false);
}

// What an opaque screen hides is not drawn, and the texts under it wait;
// taken off, everything under it draws as the full draw does.
TEST_F(DrawIdentity, WhatAnOpaqueScreenHidesIsNotDrawn) {
    rt::SoftwareCanvas canvas(1136, 640), reference(1136, 640);
    canvas.painter().setBands(8);
    reference.painter().setCoveredSkipped(false);
    reference.painter().setBands(8);
    canvas.drawStage(*h.stage());
    const int triangles = canvas.painter().stats().triangles;
    auto screen = h.stage()->addChild(rect(0, 0, 1136, 640, 0x223344));
    list->setY(90);  // under it: new texts come into the mask
    canvas.drawStage(*h.stage());
    reference.drawStage(*h.stage());
    EXPECT_EQ(firstDifference(canvas, reference), "");
    EXPECT_EQ(canvas.painter().stats().damagedPixels, 1136 * 640) << "the screen's first frame draws it whole";
    EXPECT_LE(canvas.painter().stats().triangles, 2) << "of " << triangles << " under it";
    EXPECT_EQ(canvas.painter().stats().textRasters, 0);
    h.stage()->removeChild(screen);
    canvas.drawStage(*h.stage());
    reference.drawStage(*h.stage());
    EXPECT_EQ(firstDifference(canvas, reference), "");
    EXPECT_GT(canvas.painter().stats().triangles, triangles / 2);
}

// What the damage costs: nothing for a change under an opaque node above
// it, the changed places only for a small move.
TEST_F(DrawIdentity, AChangeCostsItsOwnRectangles) {
    rt::SoftwareCanvas canvas(1136, 640);
    canvas.drawStage(*h.stage());
    EXPECT_EQ(canvas.painter().stats().damagedPixels, 1136 * 640);
    canvas.drawStage(*h.stage());
    EXPECT_EQ(canvas.painter().stats().damagedPixels, 0) << "an unchanged stage drew";
    bystander->setScaleY(1.02);  // wholly under the panel
    canvas.drawStage(*h.stage());
    EXPECT_EQ(canvas.painter().stats().damagedPixels, 0) << "a change hidden by the panel drew";
    bystander->setX(590);  // three quarters of its width out: that part only
    canvas.drawStage(*h.stage());
    EXPECT_GT(canvas.painter().stats().damagedPixels, 0);
    EXPECT_LE(canvas.painter().stats().damagedPixels, 34 * 130);
    bystander->setX(500);  // out from under it: its old and new places
    canvas.drawStage(*h.stage());
    EXPECT_GT(canvas.painter().stats().damagedPixels, 0);
    EXPECT_LE(canvas.painter().stats().damagedPixels, 2 * 48 * 130);
}

// Bitmaps the painter copies, one to one or stretched, leave their pixels
// as they are: a stage at rest draws nothing after its first frame.
TEST_F(DrawIdentity, CopiedBitmapsLeaveAStageAtRest) {
    auto flat = rt::make<rt::Bitmap>(photo->bitmapData());
    flat->setPosition(700, 40);  // one to one
    h.stage()->addChild(flat);
    rt::SoftwareCanvas canvas(1136, 640);
    canvas.drawStage(*h.stage());
    const uint64_t version = photo->bitmapData()->version();
    for (int frame = 0; frame < 3; ++frame) {
        canvas.drawStage(*h.stage());
        EXPECT_EQ(canvas.painter().stats().damagedPixels, 0) << "frame " << frame;
    }
    EXPECT_EQ(photo->bitmapData()->version(), version) << "drawing changed the pixels' version";
}

// A layer of small leaves strewn over twice the stage's width, as the
// title's are: one shape of many small paints.
void strewLeaves(rt::Graphics& g, uint32_t seed) {
    g.clear();
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double x = static_cast<double>(seed % 2400) - 1200;
        seed = seed * 1103515245u + 12345u;
        const double y = static_cast<double>(seed % 800) - 400;
        g.beginFill(i % 3 == 0 ? 0x6a5a20 : i % 3 == 1 ? 0x4a5a1a : 0x7a4a1a, i % 5 == 0 ? 0.7 : 1);
        g.drawEllipse(x, y, 6 + i % 5, 4 + i % 3);
        g.endFill();
    }
}
Ptr<rt::Shape> leaves(uint32_t seed) {
    auto s = rt::make<rt::Shape>();
    strewLeaves(s->graphics(), seed);
    return s;
}

// Leaves drifting and turning over the stage, and a scene swaying to its
// rest by ever smaller moves, drawn as only what changed.
TEST_F(DrawIdentity, MovingLeavesAndASwayEasingToRestDrawWhatTheFullDrawDraws) {
    auto near = h.stage()->addChild(leaves(7)), far = h.stage()->addChild(leaves(11));
    near->setPosition(568, 320);
    near->setScale(1.5);
    far->setPosition(300, 300);
    far->setScale(0.6);
    std::vector<Step> steps{{"first frame", [] {}}};
    for (int i = 0; i < 4; ++i)
        steps.push_back({"the leaves drift and turn", [&] {
                             near->setPosition(near->x() - 15, near->y() + 1);
                             near->setRotation(near->rotation() - 0.2);
                             far->setPosition(far->x() - 4.3, far->y() - 0.2);
                             far->setRotation(far->rotation() - 0.1);
                         }});
    // Unturned on whole pixels, then a whole pixel on: corners on the pixels'
    // edges, where a place cut too tight would first miss a column or row.
    steps.push_back({"the leaves unturned on whole pixels", [&] {
                         near->setPosition(560, 320);
                         near->setRotation(0);
                         far->setPosition(300, 290);
                         far->setRotation(0);
                     }});
    steps.push_back({"a whole pixel left and down", [&] {
                         near->setPosition(559, 321);
                         far->setPosition(299, 291);
                     }});
    // Its leaves strewn afresh where the layer stands, under an opaque pane
    // that cuts the change, then drifting on: the parts are placed by the
    // new drawing, not the old.
    steps.push_back({"an opaque pane over the leaves", [&] { h.stage()->addChild(rect(0, 0, 1136, 470, 0x224422)); }});
    steps.push_back({"the near leaves strewn afresh in place", [&] { strewLeaves(near->graphics(), 23); }});
    steps.push_back({"and drifting on", [&] { near->setPosition(near->x() - 15, near->y() + 1); }});
    // The list (translucent rows, texts, a mask) eases towards x = 96.
    for (int i = 0; i < 8; ++i)
        steps.push_back({"the list eases by a 25th of the way", [&] { list->setX(list->x() - (list->x() - 96) / 25); }});
    steps.push_back({"and moves by a hair", [&] { ring->setX(ring->x() + 1e-4); }});
    expectIdentical(steps, false);
}

// What moving leaves cost: their own small places, not the stage; a move
// too small to carry any corner over a pixel costs nothing.
TEST_F(DrawIdentity, LeavesCostTheirOwnPlacesAndAMoveUnderAPixelNothing) {
    rt::SoftwareCanvas canvas(1136, 640);
    h.stage()->removeChildren();
    h.stage()->addChild(rect(0, 0, 1136, 640, 0x405060));
    h.stage()->addChild(ring);
    auto layer = h.stage()->addChild(leaves(7));
    layer->setPosition(568, 320);
    layer->setScale(1.5);
    canvas.drawStage(*h.stage());
    layer->setPosition(layer->x() - 15, layer->y() + 1);
    layer->setRotation(-0.2);
    canvas.drawStage(*h.stage());
    const int64_t moved = canvas.painter().stats().damagedPixels;
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 1136 * 640 / 8) << "the leaves' layer drew the stage again";
    // Ring at 500.3: a thousandth further keeps every corner in its pixel.
    ring->setX(500.3);
    canvas.drawStage(*h.stage());
    ring->setX(500.301);
    canvas.drawStage(*h.stage());
    EXPECT_EQ(canvas.painter().stats().damagedPixels, 0) << "a move inside the pixels drew";
    EXPECT_TRUE(canvas.painter().changed().empty());
    ring->setX(501.3);
    canvas.drawStage(*h.stage());
    EXPECT_GT(canvas.painter().stats().damagedPixels, 0) << "a move of a pixel drew nothing";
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
