// The weapon-variant picker: pages, picks, the closing animations and the
// back-key rules of every host.
#include <gtest/gtest.h>

#include <string>

#include "runtime/rt.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/testing/harness.hpp"
#include "runtime/text/xml.hpp"
#include "shell/weapon_picker.hpp"
#include "state/global_state.hpp"
#include "texts/localisation.hpp"

using namespace rt;
using Page = PickGun::Page;
using Rules = PickGun::Rules;

namespace {

// Each test gets a new harness and one clip on its stage, resting on the closed frame. Pickers
// made in a test share that clip, so the frame one picker leaves is where the next begins.
class PickGunTest : public ::testing::Test {
protected:
    void SetUp() override {
        globalVar::resetForTests();
        texts.install(xml::Document::load(game::localisationPath("en")));
        clip = Clip::make("pickGun_clip");
        clip->setPosition(568, 320);
        h.stage()->addChild(clip);
        clip->showFrame(PickGun::kClosed);
    }
    std::unique_ptr<PickGun> picker(Rules r) { return std::make_unique<PickGun>(clip, texts, std::move(r)); }
    // Sends a real tap through the stage, so it works only while something listens; calling
    // handle() passes the name straight to the picker instead.
    void tapChild(const std::string& name) { h.tap(clip->at(name)); }
    std::string text(const std::string& name) { return clip->at<TextField>(name)->text(); }
    // A running total since the harness was made, so callers compare the values before and after
    // an action.
    int backSounds() { return h.audio().plays("ui_back"); }

    // Declared first so that it is destroyed last, after the clip and the texts that were created
    // while it was running.
    rt::testing::Harness h;
    game::Localisation texts;
    Ptr<Clip> clip;
};

TEST_F(PickGunTest, PagesShowTheirFrameAndCaptionsEachTimeTheyOpen) {
    auto p = picker(Rules::hubRanges());
    p->open(Page::Pistol);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(text("txt_acc"), "ACCURACY");
    EXPECT_EQ(text("txt_speed"), "SPEED");
    EXPECT_EQ(text("txt_power"), "POWER");
    // The page is already on frame 2, so the second opening changes no frame. The caption comes
    // back only if open() itself fills the texts each time.
    clip->at<TextField>("txt_acc")->setText("scribbled");
    p->open(Page::Pistol);  // a second opening fills the page again
    EXPECT_EQ(text("txt_acc"), "ACCURACY");

    p->handle("picker2");
    EXPECT_EQ(clip->currentFrame(), 40);
    EXPECT_EQ(text("title1"), "STANDARD");
    EXPECT_EQ(text("title2"), "TACTICAL");
    EXPECT_EQ(text("title3"), "MARKSMAN");
    EXPECT_EQ(text("txt_acc"), "ACCURACY");
    EXPECT_EQ(h.audio().records().size(), 0u);  // no sound on opening
}

// Each page marks the card of the variant in use, and only that one.
TEST_F(PickGunTest, EachPageMarksTheVariantInUse) {
    auto p = picker(Rules::hubRanges());
    // The two variants differ in each row, so a page that read the other weapon's value would mark
    // the wrong card. In the third row m4 is 1 and pistol is 2: the rifle page must show the mark
    // on gun1 and hide it on gun2 and gun3.
    struct Case {
        Page page;
        int pistol, m4, cards, marked;
    } cases[] = {{Page::Pistol, 1, 3, 2, 1}, {Page::Pistol, 2, 1, 2, 2}, {Page::Rifle, 2, 1, 3, 1},
                 {Page::Rifle, 1, 3, 3, 3}};
    for (const Case& c : cases) {
        globalVar::pistol = c.pistol;
        globalVar::m4 = c.m4;
        p->open(c.page);
        for (int i = 1; i <= c.cards; ++i)
            EXPECT_EQ(clip->at("gun" + std::to_string(i) + ".chosen")->visible(), i == c.marked)
                << "pistol " << c.pistol << " m4 " << c.m4 << " card " << i;
    }
}

TEST_F(PickGunTest, EachChoiceSetsItsVariantAndItsClosingAnimationEndsClosed) {
    struct Case {
        Page page;
        const char* control;
        int pistol, m4;
        int firstFrame;  // the frame the animation plays from
        int endFrame;
    } cases[] = {
        {Page::Pistol, "gun1", 1, 3, 2, 38},  {Page::Pistol, "gun2", 2, 3, 20, 38},
        {Page::Rifle, "gun1", 2, 1, 41, 110}, {Page::Rifle, "gun2", 2, 2, 60, 110},
        {Page::Rifle, "gun3", 2, 3, 80, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Each case starts from pistol 2 and m4 3, so the weapon that was not picked can be
        // checked as unchanged. The odd sum of 777 shows that a pick costs nothing.
        globalVar::pistol = 2;
        globalVar::m4 = 3;
        globalVar::money = 777;
        auto p = picker(Rules::armoury());
        p->open(c.page);
        tapChild(c.control);
        EXPECT_EQ(globalVar::pistol, c.pistol);
        EXPECT_EQ(globalVar::m4, c.m4);
        EXPECT_EQ(globalVar::money, 777);
        // The pick jumps to the card's own part of the timeline and plays from there. Pistol gun2
        // starts at 20, shows 21 one frame later and has stopped on 38 by the end of the 60 frames
        // that follow.
        EXPECT_EQ(clip->currentFrame(), c.firstFrame);
        EXPECT_TRUE(clip->isPlaying());
        h.frames(1);
        EXPECT_EQ(clip->currentFrame(), c.firstFrame + 1);
        h.frames(60);
        EXPECT_EQ(clip->currentFrame(), c.endFrame);
        EXPECT_FALSE(clip->isPlaying());
    }
}

TEST_F(PickGunTest, AHostHandlerForTheWholeScreenPicksAgainDuringTheAnimation) {
    // Under the briefing rules a pick does not end the handling: names are accepted until the
    // animation reaches the closed frame. The second pick restarts the animation at frame 2, and
    // the 36 frames from there to 38 fit into the 40 run below.
    auto p = picker(Rules::briefing());
    p->handle("picker");
    EXPECT_TRUE(p->handle("gun2"));
    h.frames(5);
    EXPECT_TRUE(p->handle("gun1"));  // still on the pistol page's animation
    EXPECT_EQ(globalVar::pistol, 1);
    EXPECT_EQ(clip->currentFrame(), 2);
    h.frames(40);
    EXPECT_EQ(clip->currentFrame(), 38);
    // The return value tells the host whether the picker used the name, so false on a closed
    // picker leaves the host free to treat it as its own.
    EXPECT_FALSE(p->handle("gun2"));  // closed: no page, nothing picked
    EXPECT_EQ(globalVar::pistol, 1);
    EXPECT_FALSE(p->handle("btn_other"));
}

TEST_F(PickGunTest, APickerThatHearsItselfListensFromAnOpeningUntilAPick) {
    auto p = picker(Rules::hubRanges());
    p->open(Page::Pistol);
    // A second handler would survive the pick below and let the later tap on gun1 change the
    // pistol again.
    p->open(Page::Pistol);  // opening twice leaves one handler
    EXPECT_TRUE(p->listening());
    tapChild("gun2");
    EXPECT_EQ(globalVar::pistol, 2);
    EXPECT_FALSE(p->listening());
    h.frames(3);
    tapChild("gun1");  // the animation runs, nobody listens
    EXPECT_EQ(globalVar::pistol, 2);
    // The direct call is refused as well, so under these rules a pick made during the animation is
    // ignored whichever way it arrives.
    EXPECT_FALSE(p->handle("gun1"));
    EXPECT_EQ(globalVar::pistol, 2);
}

TEST_F(PickGunTest, BackOnThePistolPageThenARiflePickKeepsThePistol) {
    globalVar::pistol = 2;
    auto p = picker(Rules::hubRanges());
    p->handle("picker");
    // Back closes the page without choosing and also stops the listening, so the rifle page opened
    // next starts with a handler of its own and changes only m4.
    EXPECT_TRUE(p->backKey());
    EXPECT_EQ(clip->currentFrame(), 38);
    EXPECT_FALSE(p->listening());
    p->handle("picker2");
    tapChild("gun3");
    EXPECT_EQ(globalVar::m4, 3);
    EXPECT_EQ(globalVar::pistol, 2);
}

// The end screens close silently on their own frames, 100 for the pistol and 105 for the rifle,
// while the other hosts return to 38 with a sound. The hub accepts back in mid-animation, such as
// at frame 30, where the briefing and the armoury refuse it. A refusal leaves the frame alone and
// makes no sound.
TEST_F(PickGunTest, TheBackKeyFollowsEachHostsRules) {
    struct Case {
        const char* host;
        Rules rules;
        int frame;
        bool closes;
        int after;
        bool sound;
    } cases[] = {
        {"pistol end screen", Rules::pistolEndScreen(), 2, true, 100, false},
        {"pistol end screen", Rules::pistolEndScreen(), 30, true, 100, false},
        {"pistol end screen", Rules::pistolEndScreen(), 100, false, 100, false},
        {"pistol end screen", Rules::pistolEndScreen(), 110, false, 110, false},
        {"rifle end screen", Rules::rifleEndScreen(), 40, true, 105, false},
        {"rifle end screen", Rules::rifleEndScreen(), 70, true, 105, false},
        {"rifle end screen", Rules::rifleEndScreen(), 96, false, 96, false},
        {"rifle end screen", Rules::rifleEndScreen(), 105, false, 105, false},
        {"briefing", Rules::briefing(), 2, true, 38, true},
        {"briefing", Rules::briefing(), 40, true, 38, true},
        {"briefing", Rules::briefing(), 60, true, 38, true},
        {"briefing", Rules::briefing(), 80, true, 38, true},
        {"briefing", Rules::briefing(), 30, false, 30, false},
        {"briefing", Rules::briefing(), 38, false, 38, false},
        {"hub", Rules::hubRanges(), 2, true, 38, true},
        {"hub", Rules::hubRanges(), 30, true, 38, true},
        {"hub", Rules::hubRanges(), 70, true, 38, true},
        {"hub", Rules::hubRanges(), 38, false, 38, false},
        {"hub", Rules::hubRanges(), 110, false, 110, false},
        {"armoury", Rules::armoury(), 2, true, 38, true},
        {"armoury", Rules::armoury(), 40, true, 38, true},
        {"armoury", Rules::armoury(), 30, false, 30, false},
        {"armoury", Rules::armoury(), 38, false, 38, false},
        {"mini-game menu", Rules::miniGameMenu(), 40, true, 38, true},
        {"mini-game menu", Rules::miniGameMenu(), 50, true, 38, true},
        {"mini-game menu", Rules::miniGameMenu(), 110, false, 110, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " at frame " + std::to_string(c.frame));
        auto p = picker(c.rules);
        // The frame is set directly, without open(), so the new picker has to judge from the
        // clip's current frame whether there is anything to close.
        clip->showFrame(c.frame);
        const int before = backSounds();
        EXPECT_EQ(p->backKey(), c.closes);
        EXPECT_EQ(clip->currentFrame(), c.after);
        EXPECT_EQ(backSounds() - before, c.sound ? 1 : 0);
        EXPECT_FALSE(clip->isPlaying());
    }
}

TEST_F(PickGunTest, TheBackKeyDuringAnAnimationStopsItAndThePickStays) {
    auto p = picker(Rules::pistolEndScreen());
    p->open(Page::Pistol);
    p->handle("gun2");
    // The pick plays from 20, so back arrives around frame 24, in mid-animation. It must jump to
    // 100 and also stop the clip, which the 10 further frames confirm, and it does not undo the
    // pick.
    h.frames(4);
    EXPECT_TRUE(p->backKey());
    EXPECT_EQ(clip->currentFrame(), 100);
    h.frames(10);
    EXPECT_EQ(clip->currentFrame(), 100);
    EXPECT_EQ(globalVar::pistol, 2);
}

TEST_F(PickGunTest, AHostPageWithoutAPickerDoesNothing) {
    // Some host pages have no picker clip, so a null clip is a valid argument. Each call must then
    // do nothing: open() leaves the page at None, handle() and backKey() return false, and the
    // pistol keeps its reset value of 1.
    PickGun p(nullptr, texts, Rules::hubRanges());
    p.open(Page::Pistol);
    EXPECT_FALSE(p.handle("gun2"));
    EXPECT_FALSE(p.backKey());
    p.close();
    EXPECT_EQ(p.page(), Page::None);
    EXPECT_EQ(globalVar::pistol, 1);
}

}  // namespace
