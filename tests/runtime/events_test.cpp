#include <gtest/gtest.h>

#include "fixtures.hpp"

using namespace rt;

namespace {

struct Events : ::testing::Test, fixtures::Fixture {
    Ptr<Node> box(const std::string& name, double x, double y, double w, double hgt) {
        auto n = make<Node>();
        n->setName(name);
        n->graphics().beginFill(0xffffff);
        n->graphics().drawRect(0, 0, w, hgt);
        n->setPosition(x, y);
        return n;
    }
};

TEST_F(Events, ListenersAddedOrRemovedDuringDispatch) {
    std::vector<std::string> calls;
    auto n = h.stage()->addChild(make<Node>());
    n->addEventListener(Ev::EnterFrame, "first", [&](Event&) {
        calls.push_back("first");
        n->addEventListener(Ev::EnterFrame, "late", [&](Event&) { calls.push_back("late"); });
        n->removeEventListener(Ev::EnterFrame, "third");
    });
    n->addEventListener(Ev::EnterFrame, "second", [&](Event&) { calls.push_back("second"); });
    n->addEventListener(Ev::EnterFrame, "third", [&](Event&) { calls.push_back("third"); });
    h.frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    h.frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "late"}));
}

TEST_F(Events, FrameListenersRunOffStageUntilRemoved) {
    auto n = make<Node>();
    int runs = 0;
    n->addEventListener(Ev::EnterFrame, "u", [&](Event&) { ++runs; });
    n->addEventListener(Ev::EnterFrame, "u", [&](Event&) { runs += 100; });  // same key: no change
    h.frames(3);
    EXPECT_EQ(runs, 3);
    n->removeEventListener(Ev::EnterFrame, "u");
    h.frames(2);
    EXPECT_EQ(runs, 3);
}

TEST_F(Events, ErrorInOneFrameListenerLeavesOthersRunning) {
    std::vector<std::string> errors;
    h.runtime().setErrorHandler([&](const std::string&, const std::string& what) { errors.push_back(what); });
    int after = 0;
    auto n = make<Node>();
    n->addEventListener(Ev::EnterFrame, "bad", [&](Event&) { n->at("missing"); });
    n->addEventListener(Ev::EnterFrame, "good", [&](Event&) { ++after; });
    h.frames(2);
    EXPECT_EQ(after, 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("missing"), std::string::npos);
}

// Memory running out in an entry point is reported like any error, the rest
// of the tick runs, and then the run ends: the step of time it happened in
// throws OutOfMemory naming the entry point (the program exits non-zero).
TEST(RuntimeErrors, RunningOutOfMemoryEndsTheRunAfterItsTick) {
    struct Case {
        const char* where;
        std::function<void(rt::testing::Harness&)> arm;
    };
    const Case cases[] = {
        {"enterFrame",
         [](rt::testing::Harness& h) {
             h.stage()->addEventListener(Ev::EnterFrame, "oom", [](Event&) { throw std::bad_alloc(); });
         }},
        {"a timer",
         [](rt::testing::Harness& h) { h.runtime().callLater(5, "a timer", [] { throw std::bad_alloc(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        rt::testing::Harness run{rt::testing::HarnessOptions{1, false, false, 48}};
        std::vector<std::string> errors;
        run.runtime().setErrorHandler([&](const std::string&, const std::string& what) { errors.push_back(what); });
        int after = 0;
        c.arm(run);
        run.stage()->addEventListener(Ev::EnterFrame, "after", [&](Event&) { ++after; });
        try {
            run.frames(3);
            ADD_FAILURE() << "the run went on";
        } catch (const OutOfMemory& e) {
            EXPECT_EQ(std::string(e.what()), std::string("out of memory in ") + c.where);
        }
        EXPECT_EQ(errors, std::vector<std::string>{std::bad_alloc().what()});
        if (std::string(c.where) == "enterFrame") { EXPECT_EQ(after, 1); }  // the tick finished
        EXPECT_THROW(run.frames(1), OutOfMemory);  // and the run stays ended
    }
}

TEST_F(Events, BackKeyChainOrderConsumptionAndReregistration) {
    auto st = h.stage();
    std::vector<std::string> got;
    auto a = make<Node>(), b = make<Node>(), c = make<Node>();
    auto reg = [&](const Ptr<Node>& who, const std::string& tag, bool consume) {
        st->addEventListener(Ev::KeyDown, who.get(), "keyPressed", [&got, tag, consume](Event& e) {
            got.push_back(tag);
            if (consume) e.consume();
        });
    };
    reg(a, "a", false);
    reg(b, "b", true);
    reg(c, "c", false);
    EXPECT_TRUE(h.back());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));  // consumed: c never sees it

    got.clear();
    reg(a, "a-again", false);  // registered already: nothing changes
    st->removeEventListener(Ev::KeyDown, b.get(), "keyPressed");
    reg(b, "b", true);  // after removal: goes last
    h.back();
    EXPECT_EQ(got, (std::vector<std::string>{"a", "c", "b"}));

    got.clear();
    c.reset();  // a destroyed owner's handler goes with it
    h.back();
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Events, TapsPickTopmostVisibleAndBubble) {
    auto st = h.stage();
    auto control = st->addChild(box("fire", 100, 100, 100, 100));
    std::vector<std::string> seen;
    st->addEventListener(Ev::Click, [&](Event& e) { seen.push_back("stage:" + e.target->name()); });
    control->addEventListener(Ev::Click, [&](Event& e) { seen.push_back("control:" + e.currentTarget->name()); });
    h.tap("fire");
    EXPECT_EQ(seen, (std::vector<std::string>{"control:fire", "stage:fire"}));

    // A cover over the control takes the tap; the harness says so.
    auto cover = st->addChild(box("blocker", 0, 0, 1136, 640));
    EXPECT_THROW(h.tap("fire"), rt::testing::TapFailure);
    // A hidden cover does not.
    cover->setVisible(false);
    seen.clear();
    h.tap("fire");
    EXPECT_EQ(seen.size(), 2u);
    // Nothing under the point: the stage is the target.
    seen.clear();
    h.tap(1000, 600);
    EXPECT_EQ(seen, (std::vector<std::string>{"stage:"}));
}

TEST_F(Events, ShapesAndTextPassTapsToTheirClip) {
    auto btn = h.stage()->addChild(Clip::make("t_button"));
    btn->setName("btn_ok");
    btn->setPosition(300, 300);
    std::string target;
    h.stage()->addEventListener(Ev::Click, [&](Event& e) { target = e.target->name(); });
    h.tap(300, 300);  // on the label text field
    EXPECT_EQ(target, "btn_ok");
}

// A node that takes no taps lets the point through to what lies under it;
// a container that keeps its children's taps takes them as its own, so the
// harness refuses a tap by name on such a child (a player's press would not
// reach it either).
TEST_F(Events, NodesThatTakeNoTapsPassThemOnAndTheHarnessTapsOnlyWhatAPressReaches) {
    auto st = h.stage();
    auto page = st->addChild(box("page", 0, 0, 1136, 640));
    auto button = page->addChild(box("button", 100, 100, 200, 80));
    auto label = page->addChild(box("label", 100, 120, 200, 40));  // drawn over the button
    auto icon = page->addChild(make<Node>());
    icon->setName("icon");
    auto drawing = icon->addChild(make<Shape>());  // an icon's drawing over the button
    drawing->graphics().beginFill(0xff0000);
    drawing->graphics().drawRect(150, 100, 20, 80);
    auto part = icon->addChild(box("part", 180, 100, 20, 80));  // a part that takes taps of its own
    std::string target;
    st->addEventListener(Ev::Click, [&](Event& e) { target = e.target->name(); });
    struct Case {
        const char* what;
        bool labelTakes, iconTakes;
        double x, y;
        const char* gets;
    } cases[] = {
        {"a label that takes taps covers the button", true, true, 120, 140, "label"},
        {"a label that takes none passes the tap to the button", false, true, 120, 140, "button"},
        {"an icon that takes none passes the tap on its drawing", false, false, 160, 110, "button"},
        {"an icon that takes taps takes them on its drawing", false, true, 160, 110, "icon"},
        {"its parts that take taps still take theirs", false, false, 190, 110, "part"},
        {"outside the button the page takes it", false, false, 500, 500, "page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label->setMouseEnabled(c.labelTakes);
        icon->setMouseEnabled(c.iconTakes);
        target.clear();
        h.tap(c.x, c.y);
        EXPECT_EQ(target, c.gets);
    }

    // The button keeps its children's taps: a press on its child reaches
    // the button, not the child, and a tap by the child's name fails.
    label->setMouseEnabled(false);
    icon->setMouseEnabled(false);
    auto caption = button->addChild(box("caption", 0, 0, 200, 80));
    button->setMouseChildren(false);
    EXPECT_THROW(h.tap("caption"), rt::testing::TapFailure);
    target.clear();
    h.tap("button");
    EXPECT_EQ(target, "button");
    button->setMouseChildren(true);
    h.tap("caption");
    EXPECT_EQ(target, "caption");
}

TEST_F(Events, TouchSequenceOutEndAndTapRules) {
    auto st = h.stage();
    auto left = st->addChild(box("left", 0, 0, 500, 640));
    auto right = st->addChild(box("right", 600, 0, 500, 640));
    std::vector<std::string> seen;
    for (Ev ev : {Ev::TouchBegin, Ev::TouchMove, Ev::TouchEnd, Ev::TouchOut, Ev::TouchTap, Ev::MouseDown, Ev::MouseUp,
                  Ev::Click})
        st->addEventListener(ev, [&seen, ev](Event& e) {
            seen.push_back(std::string(evName(ev)) + ":" + e.target->name() + ":" + std::to_string(e.touchPointID));
        });
    h.touchBegin(0, 100, 100);
    h.touchBegin(1, 700, 100);  // a second finger: touch events only
    h.touchMove(0, 700, 300);   // finger 0 leaves `left`
    h.touchEnd(0, 700, 300);    // lifts over `right`: end there, no tap
    h.touchEnd(1, 700, 100);    // began and ended on `right`: tap
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "touchBegin:left:0", "mouseDown:left:0", "touchBegin:right:1", "touchOut:left:0",
                        "touchMove:right:0", "touchEnd:right:0", "mouseUp:right:0", "touchEnd:right:1",
                        "touchTap:right:1"}));
}

TEST_F(Events, NodeRemovedInItsOwnHandlerStaysAlive) {
    auto n = h.stage()->addChild(box("self_remover", 0, 0, 50, 50));
    Node* raw = n.get();
    bool ranAfter = false;
    n->addEventListener(Ev::Click, [raw, &ranAfter](Event& e) {
        raw->removeFromParent();
        e.currentTarget->setX(5);  // still a live object
        ranAfter = true;
    });
    n.reset();  // only the tree holds it now
    h.tap(10, 10);
    EXPECT_TRUE(ranAfter);
}

TEST_F(Events, ActivateAndDeactivateReachTheStage) {
    std::vector<std::string> seen;
    h.stage()->addEventListener(Ev::Deactivate, [&](Event&) { seen.push_back("off"); });
    h.stage()->addEventListener(Ev::Activate, [&](Event&) { seen.push_back("on"); });
    h.deactivate();
    h.activate();
    EXPECT_EQ(seen, (std::vector<std::string>{"off", "on"}));
}

}  // namespace
