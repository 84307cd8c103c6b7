// Window input without a window: pointer positions to stage units under
// letterboxing, SDL events to fingers and keys, focus to activate/deactivate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/backend/sdl/input_map.hpp"
#include "runtime/backend/stage_view.hpp"
#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"

namespace {

using rt::Ev;

// Each expected value can be worked out by hand: window point to pixels, minus the bar, divided by
// the scale. For "high density with bars", x 232 becomes pixel 464 (3200 / 1600 = 2), the scale is
// the smaller of 3200 / 1136 and 1280 / 640, so 2, and the bar is (3200 - 2272) / 2 = 464, which
// gives stage x 0.
TEST(StageView, WindowPointsMapToStageUnitsUnderLetterboxing) {
    struct Case {
        const char* what;
        int winW, winH, pxW, pxH;
        double wx, wy;  // window point
        double sx, sy;  // stage point
    };
    const Case cases[] = {
        {"same size", 1136, 640, 1136, 640, 568, 320, 568, 320},
        {"twice the size", 2272, 1280, 2272, 1280, 2272, 1280, 1136, 640},
        {"bars left and right", 1600, 640, 1600, 640, 232, 0, 0, 0},  // (1600 - 1136) / 2 = 232
        {"right edge with side bars", 1600, 640, 1600, 640, 1368, 640, 1136, 640},
        {"bars top and bottom", 1136, 1000, 1136, 1000, 568, 180, 568, 0},  // (1000 - 640) / 2
        {"inside a bar maps off the stage", 1600, 640, 1600, 640, 100, 320, -132, 320},
        {"half size", 568, 320, 568, 320, 284, 160, 568, 320},
        {"high density: points are half the pixels", 1136, 640, 2272, 1280, 568, 320, 568, 320},
        {"high density with bars", 1600, 640, 3200, 1280, 232, 320, 0, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rt::Point p = rt::windowToStage(c.wx, c.wy, c.winW, c.winH, c.pxW, c.pxH);
        EXPECT_NEAR(p.x, c.sx, 1e-9);
        EXPECT_NEAR(p.y, c.sy, 1e-9);
    }
    // The drawing view and the mapping agree: a stage point drawn at an
    // output pixel maps back to itself.
    const rt::StageView v = rt::StageView::fit(1301, 777);
    // At 1301 by 777 the width limits the scale: 1301 / 1136 is about 1.145 and 777 / 640 about
    // 1.214. The scale is therefore not a whole number, and the round trip is compared with a
    // tolerance.
    const rt::Point out = v.toOutput(100, 200);
    const rt::Point back = v.toStage(out.x, out.y);
    EXPECT_NEAR(back.x, 100, 1e-9);
    EXPECT_NEAR(back.y, 200, 1e-9);
    // Compared exactly, because the offset has to be a whole number of pixels.
    EXPECT_EQ(v.offsetX, std::floor(v.offsetX));
}

// Active means focused and not minimised, and a change is reported only when that combined state
// flips. Gaining focus while minimised therefore gives None, and the later restore gives Activate.
TEST(FocusTracker, FocusAndMinimiseGiveOneChangePerFlip) {
    struct Step {
        Uint8 event;
        rt::FocusTracker::Change expect;
    };
    using C = rt::FocusTracker::Change;
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, C::None},  // already active at start
        {SDL_WINDOWEVENT_FOCUS_LOST, C::Deactivate},
        {SDL_WINDOWEVENT_FOCUS_LOST, C::None},
        {SDL_WINDOWEVENT_MINIMIZED, C::None},  // already inactive
        {SDL_WINDOWEVENT_FOCUS_GAINED, C::None},  // still minimised
        {SDL_WINDOWEVENT_RESTORED, C::Activate},
        {SDL_WINDOWEVENT_MINIMIZED, C::Deactivate},
        {SDL_WINDOWEVENT_RESTORED, C::Activate},
        {SDL_WINDOWEVENT_RESTORED, C::None},
        {SDL_WINDOWEVENT_MOVED, C::None},
        {SDL_WINDOWEVENT_HIDDEN, C::None},  // X11 hides and shows a window as it opens
        {SDL_WINDOWEVENT_SHOWN, C::None},
    };
    // One tracker runs through all the steps, so each expected change depends on the rows before
    // it. Inserting or reordering rows can alter the results further down.
    rt::FocusTracker f;
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(f.onWindowEvent(s.event), s.expect);
    }
}

// Fixture that pushes hand-built SDL events through the mapper into the harness runtime and
// records what the stage hears. Tests compare the return value of send() for "was it used" and the
// list in seen for "what came out, in which order".
struct Input : ::testing::Test {
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    rt::InputMapper map;
    // One line per event heard, such as "touchBegin button #0 120,120": event name, target name if
    // it has one, then finger number and stage position for touches.
    std::vector<std::string> seen;

    Input() {
        // The height fits at scale 1, so stage x is window x minus 232. This is why the tests
        // write mouse positions as 232 + x.
        map.setWindowSize(1600, 640, 1600, 640);  // side bars of 232 points
        for (Ev ev : {Ev::TouchBegin, Ev::TouchMove, Ev::TouchEnd, Ev::TouchTap, Ev::Click, Ev::Activate,
                      Ev::Deactivate, Ev::KeyDown})
            h.stage()->addEventListener(ev, "t", [this, ev](rt::Event& e) {
                std::string s = rt::evName(ev);
                if (e.target && !e.target->name().empty()) s += " " + e.target->name();
                // The casts cut off fractions. A finger at 0.3f lands a hair above 480 window
                // points, so it is recorded as 248; a value a hair below would read 247.
                if (ev == Ev::TouchBegin || ev == Ev::TouchMove || ev == Ev::TouchEnd || ev == Ev::TouchTap)
                    s += " #" + std::to_string(e.touchPointID) + " " + std::to_string(static_cast<int>(e.stageX)) + "," +
                         std::to_string(static_cast<int>(e.stageY));
                seen.push_back(s);
            });
    }
    // The node itself is never moved, so the rectangle's coordinates are also stage coordinates.
    // The returned pointer lets a test hide the node later.
    rt::Ptr<rt::Node> box(const std::string& name, double x, double y, double w, double hh) {
        auto n = rt::make<rt::Node>();
        n->setName(name);
        n->graphics().beginFill(0xffffff);
        n->graphics().drawRect(x, y, w, hh);
        h.stage()->addChild(n);
        return n;
    }
    bool send(SDL_Event e) { return map.handle(e, h.runtime().input()); }
    // Positions are in window points, bars included. SDL_Event is a union, so motion and button
    // events must fill their own members. Passing SDL_TOUCH_MOUSEID as which marks the event as
    // made by SDL from a touch.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event window(Uint8 ev) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        return e;
    }
    // SDL gives finger positions as fractions of the window, not points: x 0.5 is 800 of 1600
    // points, which is stage x 568.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

// Press and release both hit the same box, so the touch end is followed by a tap and then a click.
TEST_F(Input, TheMouseIsFingerZeroInStageUnits) {
    box("button", 100, 100, 50, 50);
    EXPECT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, 232 + 120, 120)));
    EXPECT_TRUE(send(mouse(SDL_MOUSEMOTION, 232 + 130, 125)));
    EXPECT_TRUE(send(mouse(SDL_MOUSEBUTTONUP, 232 + 130, 125)));
    const std::vector<std::string> want{"touchBegin button #0 120,120", "touchMove button #0 130,125",
                                        "touchEnd button #0 130,125", "touchTap button #0 130,125", "click button"};
    EXPECT_EQ(seen, want);
    // Moving without a button down is not a finger.
    seen.clear();
    EXPECT_FALSE(send(mouse(SDL_MOUSEMOTION, 400, 300)));
    EXPECT_TRUE(seen.empty());
}

// SDL's finger ids are arbitrary, so 77 and 78 come out as fingers 0 and 1 in order of arrival.
// Finger 1 keeps its number after finger 0 lifts, and only finger 0 produces a click.
TEST_F(Input, TouchScreenFingersAreNotReportedTwice) {
    box("pad", 0, 0, 1136, 640);
    // A touch screen reports the finger and a synthetic mouse press.
    EXPECT_TRUE(send(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f)));
    EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONDOWN, 800, 320, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(send(finger(SDL_FINGERDOWN, 78, 0.25f, 0.5f)));  // a second finger
    EXPECT_TRUE(send(finger(SDL_FINGERMOTION, 78, 0.3f, 0.5f)));
    EXPECT_FALSE(send(mouse(SDL_MOUSEMOTION, 480, 320, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(send(finger(SDL_FINGERUP, 77, 0.5f, 0.5f)));
    EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONUP, 800, 320, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(send(finger(SDL_FINGERUP, 78, 0.3f, 0.5f)));
    const std::vector<std::string> want{
        "touchBegin pad #0 568,320", "touchBegin pad #1 168,320",
        "touchMove pad #1 248,320",  "touchEnd pad #0 568,320",
        "touchTap pad #0 568,320",   "click pad",
        "touchEnd pad #1 248,320",   "touchTap pad #1 248,320"};
    EXPECT_EQ(seen, want);
    // Both slots must be free again, or a later touch would start with the wrong number.
    EXPECT_EQ(h.runtime().input().fingersDown(), 0);
}

TEST_F(Input, BackKeysAndRepeats) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) EXPECT_TRUE(send(key(SDL_KEYDOWN, k)));
    EXPECT_FALSE(send(key(SDL_KEYDOWN, SDLK_ESCAPE, 1)));  // auto-repeat is not a second press
    // Other keys are not used and send nothing to the stage.
    EXPECT_FALSE(send(key(SDL_KEYDOWN, SDLK_a)));
    EXPECT_EQ(seen, (std::vector<std::string>{"keyDown", "keyDown", "keyDown"}));
}

// The held finger is placed at the middle of the node's drawn rectangle: 900 + 100 / 2 = 950 and
// 500 + 60 / 2 = 530.
TEST_F(Input, SpaceHoldsASecondFingerOnTheTopmostVisibleNamedNode) {
    map.setSecondFingerNode("fire");
    auto lower = box("fire", 0, 0, 100, 100);
    // Added after the lower "fire", so its child is the topmost match. It has no name and only
    // serves as a parent that can be hidden.
    auto hud = h.stage()->addChild(rt::make<rt::Node>());
    auto upper = rt::make<rt::Node>();
    upper->setName("fire");
    upper->graphics().beginFill(0xff0000);
    upper->graphics().drawRect(900, 500, 100, 60);
    hud->addChild(upper);
    box("pad", 300, 300, 10, 10);

    // Finger 0 on the aim pad, then Space: finger 1 on the upper "fire".
    send(mouse(SDL_MOUSEBUTTONDOWN, 232 + 305, 305));
    EXPECT_TRUE(send(key(SDL_KEYDOWN, SDLK_SPACE)));
    // A held key repeats; a repeat must not press finger 1 again.
    EXPECT_FALSE(send(key(SDL_KEYDOWN, SDLK_SPACE, 1)));
    EXPECT_TRUE(h.runtime().input().fingerDown(1));
    EXPECT_TRUE(send(key(SDL_KEYUP, SDLK_SPACE)));
    EXPECT_FALSE(h.runtime().input().fingerDown(1));
    // Releasing Space lifts its own finger only; the mouse is still down.
    EXPECT_TRUE(h.runtime().input().fingerDown(0));
    const std::vector<std::string> want{"touchBegin pad #0 305,305", "touchBegin fire #1 950,530",
                                        "touchEnd fire #1 950,530", "touchTap fire #1 950,530"};
    EXPECT_EQ(seen, want);

    // Hidden (here: inside a hidden parent), the lower one is used.
    seen.clear();
    hud->setVisible(false);
    send(key(SDL_KEYDOWN, SDLK_SPACE));
    send(key(SDL_KEYUP, SDLK_SPACE));
    EXPECT_EQ(seen.front(), "touchBegin fire #1 50,50");
    // With no such node Space does nothing.
    seen.clear();
    lower->setVisible(false);
    EXPECT_FALSE(send(key(SDL_KEYDOWN, SDLK_SPACE)));
    // No finger was pressed by the key, so its release has nothing to lift.
    EXPECT_FALSE(send(key(SDL_KEYUP, SDLK_SPACE)));
    EXPECT_TRUE(seen.empty());
}

TEST_F(Input, FocusLossDeactivatesOnceAndLiftsHeldFingers) {
    map.setSecondFingerNode("fire");
    box("fire", 0, 0, 100, 100);
    send(mouse(SDL_MOUSEBUTTONDOWN, 232 + 500, 500));
    send(key(SDL_KEYDOWN, SDLK_SPACE));
    // The rest only means something with both fingers held, so the test stops here otherwise.
    ASSERT_EQ(h.runtime().input().fingersDown(), 2);
    seen.clear();
    EXPECT_TRUE(send(window(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_EQ(h.runtime().input().fingersDown(), 0);
    EXPECT_FALSE(send(window(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_FALSE(send(window(SDL_WINDOWEVENT_MINIMIZED)));
    EXPECT_FALSE(send(key(SDL_KEYUP, SDLK_SPACE)));  // already lifted
    // The window is still minimised, so focus alone does not activate it; the restore on the next
    // line does.
    EXPECT_FALSE(send(window(SDL_WINDOWEVENT_FOCUS_GAINED)));
    EXPECT_TRUE(send(window(SDL_WINDOWEVENT_RESTORED)));
    int deactivates = 0, activates = 0;
    for (const auto& s : seen) {
        // The comparison adds 0 or 1. These events carry no finger or position, so the whole
        // string can be matched.
        deactivates += s == "deactivate";
        activates += s == "activate";
    }
    EXPECT_EQ(deactivates, 1);
    EXPECT_EQ(activates, 1);
    EXPECT_EQ(seen.back(), "activate");
}

// Finger 78 was pressed at stage x 168 and moved to 248, so its end must report 248.
TEST_F(Input, FocusLossLiftsTouchScreenFingersWhereTheyWereLast) {
    box("pad", 0, 0, 1136, 640);
    send(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    send(finger(SDL_FINGERDOWN, 78, 0.25f, 0.5f));
    send(finger(SDL_FINGERMOTION, 78, 0.3f, 0.5f));
    seen.clear();
    EXPECT_TRUE(send(window(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_EQ(h.runtime().input().fingersDown(), 0);
    std::vector<std::string> ends;
    // rfind with position 0 tests for a prefix, which keeps the touch ends and drops whatever else
    // the lift sends.
    for (const auto& s : seen)
        if (s.rfind("touchEnd", 0) == 0) ends.push_back(s);
    EXPECT_EQ(ends, (std::vector<std::string>{"touchEnd pad #0 568,320", "touchEnd pad #1 248,320"}));
    // Fingers are lifted before the deactivate goes out, so listeners see every touch finished by
    // then.
    EXPECT_EQ(seen.back(), "deactivate");
    // Their own lifts arrive later and change nothing.
    seen.clear();
    // The mapper no longer knows id 78, so its late motion and lift must not reach the stage as a
    // new or second touch.
    EXPECT_FALSE(send(finger(SDL_FINGERMOTION, 78, 0.4f, 0.5f)));
    EXPECT_FALSE(send(finger(SDL_FINGERUP, 78, 0.4f, 0.5f)));
    EXPECT_TRUE(seen.empty());
}

}  // namespace
