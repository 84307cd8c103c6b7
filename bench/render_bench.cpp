// The cost of drawing a full stage with SDL's software renderer at 1136 x 640:
// 300 shapes, 60 text fields and 20 bitmaps, as a busy game screen has them.
// No display is needed.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/backend/fonts.hpp"
#include "runtime/backend/headless/canvas.hpp"
#include "runtime/rt.hpp"

namespace {

struct FullStage {
    rt::Runtime runtime{rt::RuntimeOptions{7, false, false}};
    std::vector<rt::Ptr<rt::TextField>> texts;

    FullStage() {
        auto root = rt::stage()->addChild(rt::make<rt::Node>());
        auto bg = rt::make<rt::Shape>();
        bg->graphics().beginFill(0x406080);
        bg->graphics().drawRect(0, 0, 1136, 640);
        root->addChild(bg);
        // 299 more shapes of every kind: rectangles, rounded panels,
        // circles, rings and outlined polygons, some rotated or translucent.
        for (int i = 0; i < 299; ++i) {
            auto s = rt::make<rt::Shape>();
            auto& g = s->graphics();
            const uint32_t color = 0x204060u + static_cast<uint32_t>(i * 2654435761u) % 0xA0A0A0u;
            const double size = 16 + (i * 37) % 60;
            switch (i % 5) {
                case 0:
                    g.beginFill(color);
                    g.drawRect(0, 0, size, size * 0.6);
                    break;
                case 1:
                    g.lineStyle(2, 0xffffff);
                    g.beginFill(color, 0.8);
                    g.drawRoundRect(0, 0, size * 1.5, size, 12);
                    break;
                case 2:
                    g.beginFill(color);
                    g.drawCircle(0, 0, size / 2);
                    break;
                case 3:
                    g.beginFill(color);
                    g.drawCircle(0, 0, size / 2);
                    g.drawCircle(0, 0, size / 3);
                    break;
                default:
                    g.lineStyle(3, color);
                    g.drawPolygon({{0, 0}, {size, size / 3}, {size / 2, size}});
                    break;
            }
            g.endFill();
            s->setPosition((i * 53) % 1100, (i * 97) % 620);
            if (i % 7 == 0) s->setRotation(i * 11.0);
            if (i % 11 == 0) s->setAlpha(0.6);
            root->addChild(s);
        }
        // 60 text fields: labels, counters and a few wrapped paragraphs.
        for (int i = 0; i < 60; ++i) {
            auto t = rt::make<rt::TextField>();
            t->setTextFormat(rt::TextFormat{"_sans", 14.0 + i % 4 * 4, 0xffffff, rt::TextAlign::Left, i % 3 == 0});
            t->setWidth(i % 10 == 0 ? 300 : 180);
            if (i % 10 == 0) {
                t->setMultiline(true);
                t->setWordWrap(true);
                t->setHeight(90);
                t->setText("A briefing paragraph that wraps over several lines of the panel, number " + std::to_string(i));
            } else {
                t->setText("Label " + std::to_string(i) + ": 1234 credits");
            }
            t->setPosition((i * 131) % 1000, (i * 41) % 600);
            root->addChild(t);
            texts.push_back(t);
        }
        // 20 bitmaps of 64 x 64, scaled.
        auto pixels = std::make_shared<rt::BitmapData>(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pixels->setPixel32(x, y, 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 4) << 8);
        for (int i = 0; i < 20; ++i) {
            auto b = rt::make<rt::Bitmap>(i % 2 ? pixels : std::make_shared<rt::BitmapData>(64, 64, 0xC0FF8040u));
            b->setPosition((i * 211) % 1070, (i * 67) % 570);
            b->setScale(0.75 + (i % 4) * 0.25);
            root->addChild(b);
        }
    }
};

void BM_RenderFullStageSoftware(benchmark::State& state) {
    FullStage s;
    rt::SoftwareCanvas canvas(1136, 640);
    canvas.painter().setDamageOnly(false);  // the whole stage every frame
    canvas.drawStage(*rt::stage());  // text rasterised once, as on the first frame
    for (auto _ : state) {
        canvas.drawStage(*rt::stage());
        benchmark::ClobberMemory();
    }
    state.counters["calls"] = canvas.painter().stats().calls;
    state.counters["triangles"] = canvas.painter().stats().triangles;
}
BENCHMARK(BM_RenderFullStageSoftware)->Unit(benchmark::kMillisecond);

// The same stage while four counters change every frame (a HUD in play).
void BM_RenderFullStageSoftwareChangingText(benchmark::State& state) {
    FullStage s;
    rt::SoftwareCanvas canvas(1136, 640);
    canvas.painter().setDamageOnly(false);
    canvas.drawStage(*rt::stage());
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (int k = 1; k <= 4; ++k) s.texts[static_cast<size_t>(k)]->setText("Label: " + std::to_string(n * k) + " credits");
        canvas.drawStage(*rt::stage());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderFullStageSoftwareChangingText)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A screen of 250 new text fields as the mission list has them: rows of a
// title, a place, a reward and a state, 41 of them inside the stage and the
// list's mask, the rest scrolled out of it or off the stage. Each iteration
// makes the screen afresh and draws its first frame (only the draw is
// timed). Argument 0: every text new (a counter in it, as on a first visit);
// 1: the same texts on new fields (coming back to the screen).
void BM_NewTextScreenFirstDraw(benchmark::State& state) {
    const bool again = state.range(0) != 0;
    rt::Runtime runtime{rt::RuntimeOptions{7, false, false}};
    rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
    rt::SoftwareCanvas canvas(static_cast<int>(state.range(1)), static_cast<int>(state.range(1)) * 9 / 16);
    int visit = 0, rasters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt::stage()->removeChildren();
        auto screen = rt::stage()->addChild(rt::make<rt::Node>());
        auto list = screen->addChild(rt::make<rt::Node>());
        auto window = rt::make<rt::Shape>();
        window->graphics().beginFill(0);
        window->graphics().drawRect(100, 120, 900, 440);
        screen->addChild(window);
        list->setMask(window);
        list->setPosition(100, 120);
        const std::string tag = again ? "" : " #" + std::to_string(visit);  // on every text
        ++visit;
        int made = 0;
        auto text = [&](double x, double y, double size, const std::string& s) {
            auto t = rt::make<rt::TextField>();
            t->setTextFormat(rt::TextFormat{"_sans", size, 0xFFFFFF, rt::TextAlign::Left, made % 4 == 0});
            t->setWidth(260);
            t->setText(s);
            t->setPosition(x, y);
            ++made;
            return t;
        };
        for (int row = 0; row < 60; ++row) {
            auto r = list->addChild(rt::make<rt::Node>());
            r->setPosition(0, row * 44.0);
            r->addChild(text(10, 0, 20, "Mission " + std::to_string(row + 1) + tag));
            r->addChild(text(280, 0, 16, "Harbour district, north quay" + tag));
            r->addChild(text(540, 0, 16, std::to_string(1000 + row * 250) + " credits" + tag));
            r->addChild(text(700, 0, 14, std::string(row % 3 ? "Completed" : "New") + tag));
        }
        for (int i = 0; i < 10; ++i) screen->addChild(text(20 + i * 110.0, 10, 18, "Tab " + std::to_string(i) + tag));
        state.ResumeTiming();
        canvas.drawStage(*rt::stage());
        rasters = canvas.painter().stats().textRasters;
        state.PauseTiming();
        canvas.painter().prepareAhead();  // the window's wait after the frame (the threads' faces made ready)
        state.ResumeTiming();
    }
    state.counters["rasterised"] = rasters;
    rt::setTextMetrics(nullptr);
}
BENCHMARK(BM_NewTextScreenFirstDraw)
    ->ArgNames({"again", "width"})
    ->Args({0, 1136})
    ->Args({1, 1136})
    ->Args({0, 1920})
    ->Unit(benchmark::kMillisecond);

}  // namespace
