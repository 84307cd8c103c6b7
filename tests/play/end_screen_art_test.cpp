// The art of the end screen, the kill photo and the weapon-variant picker
// holds every symbol, frame and child name the code reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"
#include "art_reach.hpp"

using namespace rt;

namespace {

using playtest::Reach;

// Every path below is looked up by the code (src/play/end_screen.cpp,
// kill_photo.cpp, weapon_picker.cpp) or by the scenes and mini-games that fill the
// end screen.
const std::vector<Reach> kReached = {
    {"endScreenClip", 1,
     {"txt_title", "txt_desc1", "txt_desc2", "txt_desc3", "txt_desc4", "txt_btn0", "txt_btn1", "txt_btn2", "txt_btn3",
      "moneyEarn", "accuracy", "headshots", "bonusAcc", "bonusHead", "moneyAcc", "moneyHead", "moneyTotal", "anim",
      "img_picture", "img_picture.btn_photo", "img_bonus", "img_bonus.bonusVideo", "img_loading", "blockerBonus",
      "blockerBonus.img", "blockerBonus.txt_title1", "blockerBonus.txt_title2", "blocker", "hint", "cont", "retry",
      "mainMenu", "rifle", "btn_hint", "gunPick"}},
    {"endScreenClip", 2,
     {"txt_title", "txt_btn0", "txt_btn1", "txt_btn2", "anim", "img_picture", "img_picture.btn_photo", "blocker", "hint",
      "retry", "mainMenu", "rifle", "btn_hint", "gunPick"}},
    {"endScreenClip", 4,
     {"txt_btn0", "txt_btn1", "txt_btn2", "anim", "img_pic", "txt_title", "txt_score", "txt_highscore", "txt_bet",
      "txt_add", "txt_minus", "chip", "totalscore", "highscore", "img_highscore", "img_highscore.img_txt.txt_newhigh",
      "retry", "mainMenu", "rifle"}},
    {"end_hint", 2, {"txt_num", "txt_buy", "txt_title1", "txt_warn", "txt_watch", "btn_buy", "btn_watch", "btn_back", "msg"}},
    {"end_hint", 3, {"txt_hint", "btn_watch", "btn_back", "msg"}},
    {"end_hintMsg", 2, {"title1", "title2", "btn_credit", "btn_close"}},
    {"end_videoWait", 2, {"btn_closeLoading"}},
    {"gui_photoborder", 1, {"btn_borderX", "btn_share"}},
    {"pickGun_clip", 2, {"gun1", "gun2", "txt_acc", "txt_speed", "txt_power"}},
    {"pickGun_clip", 18, {"gun1", "gun2"}},
    {"pickGun_clip", 30, {"gun1", "gun2"}},
    {"pickGun_clip", 40, {"gun1", "gun2", "gun3", "title1", "title2", "title3", "txt_acc"}},
    {"pickGun_clip", 70, {"gun1", "gun2", "gun3"}},
    {"pickGun_clip", 100, {"pick"}},
    {"pickGun_clip", 105, {"pick"}},
};

// Each entry is checked on a new clip shown directly at its frame, so two entries for one symbol
// cannot affect each other. A name the code starts to look up on some frame needs adding to the
// entry for that symbol and frame.
TEST(EndScreenArt, HoldsEveryNameTheCodeReaches) {
    rt::testing::Harness h;
    EXPECT_TRUE(art::validate().empty());
    playtest::expectReached(kReached);
}

TEST(EndScreenArt, TimelinesHaveTheFramesTheCodeDrives) {
    rt::testing::Harness h;
    struct Frames {
        const char* symbol;
        int atLeast;
    };
    // The numbers are lower bounds, so a longer timeline still passes. They cover the highest
    // frame driven: end_hint needs 3 for the bought hint, and pickGun_clip needs 110 because the
    // picker stands there when it has no page to offer.
    for (Frames f : {Frames{"endScreenClip", 4}, Frames{"end_anim", 55}, Frames{"end_star", 90}, Frames{"end_hint", 3},
                     Frames{"end_hintMsg", 2}, Frames{"end_videoWait", 2}, Frames{"end_weaponIcon", 4},
                     Frames{"gui_badge", 2}, Frames{"pickGun_clip", 110}, Frames{"end_chip", 2}, Frames{"end_gamePic", 7}})
        EXPECT_GE(Clip::make(f.symbol)->totalFrames(), f.atLeast) << f.symbol;
}

TEST(EndScreenArt, StarsAndTheEntryAnimationStopWhereTheCodeExpects) {
    rt::testing::Harness h;
    auto holder = h.stage()->addChild(make<Node>());
    auto star = Clip::make("end_star");
    auto anim = Clip::make("end_anim");
    holder->addChild(star);
    holder->addChild(anim);
    // Two frames are run before anything is started, so a star whose first frame did not stop
    // would already have moved on and fail the next check.
    h.frames(2);
    EXPECT_EQ(star->currentFrame(), 1);  // not earned: stays
    star->playFrom(2);
    anim->playFrom(1);
    // The star has 87 steps to go from frame 2 to 89, and the entry animation 54 from 1 to 55.
    // Running 120 frames goes well beyond both, so the checks below prove that the clips stopped
    // there and were not just passing through.
    h.frames(120);
    // A medal earned now rests lit, one held from before (frame 90) muted:
    // only the attempt's own medals show lit.
    EXPECT_EQ(star->currentFrame(), 89);
    // The two looks are separate children on neighbouring frames: "gold" is on 89 and "held" on
    // 90. Each frame is checked for the absence of the other child too, since a star holding both
    // would blur an earned medal with an older one.
    EXPECT_TRUE(star->getChildByName("gold"));
    EXPECT_FALSE(star->getChildByName("held"));
    // A medal held from before is reached by a direct jump to 90. Playing from 2 cannot get there,
    // because the timeline stops one frame earlier.
    star->showFrame(90);
    EXPECT_TRUE(star->getChildByName("held"));
    EXPECT_FALSE(star->getChildByName("gold"));
    EXPECT_EQ(anim->currentFrame(), 55);
}

}  // namespace
