// Every frame of a real run drawn as the window draws it (only what changed
// since the last frame, text outside the clip skipped, rasters shared, a
// large change filled in bands on the drawing threads) must be, pixel for
// pixel, the frame a full redraw of the whole stage on the game thread
// alone gives: the title screen's intro and its leaves, the tutorial with its
// kill photo and end screen, the cafe's briefing read page by page, its scene
// zoomed in, the head shot and the end screen settling.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "e2e_player.hpp"
#include "runtime/backend/headless/canvas.hpp"

namespace {

using e2e::Player;

class DrawnFrames : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        rt::device::scriptPermission(true);
        reference.painter().setTextCulling(false);
        reference.painter().setDamageOnly(false);
        reference.painter().setBands(1);
        h->setAfterFrame([this] { drawBoth(); });
    }
    void TearDown() override {
        h->setAfterFrame({});
        GameFixture::TearDown();
    }

    // Both canvases draw the frame; the first frame that differs is kept.
    void drawBoth() {
        ++frame;
        window.drawStage(*h->stage());
        reference.drawStage(*h->stage());
        if (!firstDifference.empty()) return;
        const SDL_Surface* a = window.surface();
        const SDL_Surface* b = reference.surface();
        for (int y = 0; y < a->h && firstDifference.empty(); ++y) {
            const auto* ra = static_cast<const uint32_t*>(a->pixels) + static_cast<size_t>(y) * a->pitch / 4;
            const auto* rb = static_cast<const uint32_t*>(b->pixels) + static_cast<size_t>(y) * b->pitch / 4;
            if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * 4) == 0) continue;
            for (int x = 0; x < a->w; ++x)
                if (ra[x] != rb[x]) {
                    char buf[128];
                    std::snprintf(buf, sizeof buf, "frame %d (%s), pixel (%d, %d): %08x, the full redraw %08x", frame,
                                  part.c_str(), x, y, ra[x], rb[x]);
                    firstDifference = buf;
                    break;
                }
        }
        partial += window.painter().stats().damagedPixels < static_cast<int64_t>(a->w) * a->h ? 1 : 0;
    }

    rt::SoftwareCanvas window{1136, 640}, reference{1136, 640};
    std::unique_ptr<Player> p;
    int frame = 0, partial = 0;
    std::string part = "start-up";
    std::string firstDifference;
};

TEST_F(DrawnFrames, EveryFrameIsTheFullRedraws) {
    start(the_game::kIntroLastFrame + 2);
    p = std::make_unique<Player>(*h);
    part = "the title at rest";
    h->frames(96);
    part = "the tutorial";
    h->back();
    ASSERT_TRUE(p->waitFor([&] { return p->screen() != nullptr; }, 60));
    ASSERT_TRUE(p->throughLoading());
    auto lot = p->scene();
    auto aim = lot->field("aim");
    auto tutorial = p->screen()->hud->at<rt::Clip>("tutorial");
    ASSERT_TRUE(p->aimAt([&] { return rt::Point{aim->x(), aim->y()}; }, 1.0, 600));
    ASSERT_TRUE(p->waitFor([&] { return tutorial->currentFrame() != 2; }, 200));
    while (p->screen()->zoomNum < p->screen()->zoomMax) {
        p->zoomIn();
        h->frames(2);
    }
    auto head = [](const rt::Ptr<rt::Clip>& fig) {
        auto scene = fig->parent();
        return scene->globalToLocal(fig->localToGlobal({0, -63}));
    };
    ASSERT_TRUE(p->shootAt([&] { return head(lot->targetArray[0]); }));
    part = "the tutorial's end screen";
    ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 400));
    h->frames(120);
    part = "the cafe's briefing";
    p->tapEnd("cont");
    h->frames(2);
    ASSERT_TRUE(p->readTo(25));
    part = "the cafe";
    p->tapPanel("execute");
    h->frames(1);
    if (p->panel() && p->panel()->find("okButton")) {
        p->tapPanel("okButton");
        h->frames(1);
    }
    ASSERT_TRUE(p->screen() && p->throughLoading());
    auto cafe = p->scene();
    while (p->screen()->zoomNum < p->screen()->zoomMax) {
        p->zoomIn();
        h->frames(2);
    }
    ASSERT_TRUE(p->shootAt([&] { return head(cafe->field("targets1")); }));
    part = "the cafe's end screen settling";
    ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 400));
    h->frames(150);
    EXPECT_EQ(firstDifference, "");
    EXPECT_GT(partial, frame / 2) << "most frames should draw only what changed";
}

}  // namespace
