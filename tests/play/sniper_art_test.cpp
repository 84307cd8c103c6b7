// The art of the HUD and the scope holds every symbol, frame, label and
// child name the play screens and their scenes reach, and the timelines
// stop where the code waits for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/rifle_table.hpp"
#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"
#include "art_reach.hpp"

using namespace rt;

namespace {

using playtest::Reach;

// Looked up by src/play/play_screen_base.cpp, sniper_screen.cpp, scope.cpp,
// and by the scenes through the HUD (tutorial, controls test, danger meter).
const std::vector<Reach> kReached = {
    {"hudClip", 1,
     {"buttons", "buttons.fire", "buttons.reloader", "buttons.zoomer", "buttons.zoomer.zoomIn", "buttons.zoomer.zoomOut",
      "buttons.zoomMark", "buttons.zoomMark.dark", "buttons.bullets", "buttons.bullets.mark", "count", "danger",
      "deathClip", "ender", "flasher", "headshot", "loadScreen", "loadScreen.objective.txt", "loadScreen.spotter",
      "loadScreen.spotter.txt_num", "loadScreen.spotter.txt_count", "loadScreen.blocker", "menuClip", "menuClip.img",
      "menuClip.touchOut", "pauser", "pauser.btn_unpause", "btn_pause", "setup", "touchPad", "trophyDing", "tutorial"}},
    {"hudClip", 2,
     {"buttons", "buttons.fire", "buttons.reloader", "buttons.zoomer", "buttons.zoomMark", "buttons.bullets",
      "magDisplay", "magDisplay.bullets", "magDisplay.txt_mag", "count", "danger", "deathClip", "ender", "flasher",
      "headshot", "loadScreen", "loadScreen.objective.txt", "menuClip", "menuClip.img", "pauser", "pauser.btn_unpause",
      "btn_pause", "setup", "touchPad", "trophyDing", "tutorial"}},
    {"hudMagDisplay", 2, {"bullets", "txt_mag"}},
    {"hudMenu", 15, {"touchOut", "touchIn", "touchHome", "touchSound", "img"}},
    {"hudMenuImg", 2, {"txt_obj", "img_x"}},
    {"hudSetup", 2,
     {"txt_invx", "txt_invy", "txt_sen", "txt_layout", "invx", "invy", "img_layout", "img_mark", "txt_num", "btn_invx",
      "btn_invy", "btn_plus", "btn_minus", "layout"}},
    {"hudTutorial", 2, {"txt_drag", "txt_invx", "txt_invy", "invx", "invy", "btn_invx", "btn_invy"}},
    {"hudTutorial", 3, {"txt_zoomin", "txt_zoom"}},
    {"hudTutorial", 4, {"txt_zoomin", "txt_zoom"}},
    {"hudTutorial", 5, {"img_layout", "img_layout.txt_shoot"}},
    {"hudTutorial", 6, {"txt_distance", "txt_distdesc", "btn_ok"}},
    {"hudTutorial", 7, {"txt_distance", "txt_distdesc", "btn_ok"}},
    {"hudTutorial", 8, {"txt_distance", "btn_rifle"}},
};

// Frame counts the code counts on.
struct Frames {
    std::string symbol;
    int frames;
};
// Each count is compared for equality, so adding or dropping a single frame in one of these
// symbols fails the test. Some are also ends that play waits for: hudCount runs out at 100 and
// hudDeath at 220, and both are checked as stops below.
const Frames kFrames[] = {
    {"hudClip", 2},       {"hudCount", 100},    {"hudDeath", 220},     {"hudLoadScreen", 175}, {"hudDanger", 51},
    {"hudMenu", 30},      {"hudZoomMark", 6},   {"hudZoomDark", 5},    {"hudMagSlots", 10},    {"hudMagRounds", 11},
    {"hudRoundsPistol", 18}, {"hudRoundsRifle", 31}, {"hudTutorial", 8}, {"hudSetup", 2},      {"hudSenMark", 22},
    {"hudToggle", 4},     {"scope", 21},        {"scopeReticle", 11},
};

// Reads the actions from the symbol's definition, so no clip has to be made or played. A frame
// halts the timeline if it holds a stop, or a goto that does not play on; a frame without actions
// gives false. A goto that plays does not count, because the clip keeps running from its target.
bool stopsAt(const std::string& symbol, int frame) {
    const Symbol& s = SymbolLibrary::instance().get(symbol);
    auto it = s.actions.find(frame);
    if (it == s.actions.end()) return false;
    for (const FrameAction& a : it->second)
        if (a.kind == FrameAction::Stop || (a.kind == FrameAction::Goto && !a.play)) return true;
    return false;
}

// The harness is a member, so it is built before a test body runs and gone after it, and each test
// gets a new one.
class SniperArt : public ::testing::Test {
protected:
    rt::testing::Harness h;
};

TEST_F(SniperArt, HoldsEveryNameTheCodeReaches) {
    EXPECT_TRUE(art::validate().empty());
    playtest::expectReached(kReached);
    auto hud = Clip::make("hudClip");
    EXPECT_EQ(hud->className(), "hudClip");
    // The child's name and its class differ: it is reached as touchPad but must be made from
    // hudTouch.
    EXPECT_EQ(hud->at("touchPad")->className(), "hudTouch");
}

TEST_F(SniperArt, TimelinesHaveTheirFramesAndStopWhereTheCodeWaits) {
    for (const Frames& f : kFrames) EXPECT_EQ(Clip::make(f.symbol)->totalFrames(), f.frames) << f.symbol;
    // Frame 2 of hudClip is the other layout, so without this stop the sniper layout would run on
    // into it.
    EXPECT_TRUE(stopsAt("hudClip", 1));
    EXPECT_TRUE(stopsAt("hudCount", 1));
    EXPECT_TRUE(stopsAt("hudCount", 100));
    EXPECT_TRUE(stopsAt("hudDeath", 1));
    EXPECT_TRUE(stopsAt("hudDeath", 220));
    EXPECT_TRUE(stopsAt("hudLoadScreen", 175));
    EXPECT_TRUE(stopsAt("hudMenu", 1));
    EXPECT_TRUE(stopsAt("hudMenu", 15));
    EXPECT_FALSE(stopsAt("hudMenu", 16));  // the slide back plays on to frame 1
    EXPECT_TRUE(stopsAt("hudMenu", 30));
    // The sniper layout's loading screen waits at frame 1; the other plays.
    auto hud = Clip::make("hudClip");
    EXPECT_FALSE(hud->at<Clip>("loadScreen")->isPlaying());
    hud->showFrame(2);
    EXPECT_TRUE(hud->at<Clip>("loadScreen")->isPlaying());
}

// A rifle's main clip is three segments end to end: the shot up to frameShot, the bolt up to
// frameBolt, the reload up to frameReload. Each label therefore stands one frame after the
// previous end. Rifle 1, with frameBolt 160 and frameReload 525, has its reload label at 161 and
// 525 frames in all.
TEST_F(SniperArt, EachRiflesScopeTimelineEndsItsSegmentsAtTheTablesFrames) {
    auto s = Clip::make("scope");
    for (int r = 1; r <= play::kRifleCount; ++r) {
        const play::RifleStats& t = play::rifle(r);
        // The scope's frame picks the rifle's main clip, so main is fetched only after the frame
        // is shown.
        s->showFrame(r);
        auto main = s->at<Clip>("main");
        EXPECT_EQ(main->symbol()->name, "scope_main_" + std::to_string(r));
        EXPECT_EQ(main->frameOf("bolt"), t.frameShot + 1) << r;
        EXPECT_EQ(main->frameOf("reload"), t.frameBolt + 1) << r;
        EXPECT_EQ(main->totalFrames(), t.frameReload) << r;
        // The short-bolt item ends the bolt inside its segment.
        const int bolt = t.frameBolt - t.frameBolt / 10;
        // Integer division takes a tenth off: 160 becomes 160 - 16 = 144. If that fell at or
        // before the bolt's first frame, the shortened cycle would have no bolt left to play.
        EXPECT_GT(bolt, t.frameShot + 1) << r;
        for (const char* p : {"img", "mark_dist", "mark_wind"}) EXPECT_TRUE(main->find(p)) << r << " " << p;
        for (const char* p : {"blur", "distMeasure", "distMeasure.dist", "distMeasure.txt_wind", "distMeasure.windage"})
            EXPECT_TRUE(s->find(p)) << r << " " << p;
        // While aiming the clip rests on frame 1; without a halt there the shot segment would play
        // by itself.
        EXPECT_TRUE(stopsAt(main->symbol()->name, 1)) << r;
    }
}

}  // namespace
