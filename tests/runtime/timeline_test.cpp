#include <gtest/gtest.h>

#include "fixtures.hpp"

using namespace rt;

namespace {

struct Timeline : ::testing::Test, fixtures::Fixture {
    Ptr<Clip> add(const std::string& sym) {
        auto c = Clip::make(sym);
        h.stage()->addChild(c);
        return c;
    }
};

TEST_F(Timeline, PlayInTickShowsSameFrameThenNext) {
    auto c = add("t_ten");
    c->showFrame(3);
    int seenInTick = 0;
    bool armed = true;
    h.stage()->addEventListener(Ev::EnterFrame, [&](Event&) {
        if (armed) {
            c->play();  // told to play in tick t
            seenInTick = c->currentFrame();
            armed = false;
        }
    });
    h.frames(1);
    EXPECT_EQ(seenInTick, 3);
    EXPECT_EQ(c->currentFrame(), 3);  // still k when tick t draws
    h.frames(1);
    EXPECT_EQ(c->currentFrame(), 4);
}

TEST_F(Timeline, ClipMadeDuringTickFirstAdvancesNextTick) {
    Ptr<Clip> made;
    h.stage()->addEventListener(Ev::EnterFrame, "make", [&](Event&) {
        if (!made) made = add("t_ten");
    });
    h.frames(1);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->currentFrame(), 1);
    h.frames(1);
    EXPECT_EQ(made->currentFrame(), 2);

    // Made by a frame action during the advance: also waits for the next tick.
    auto parent = add("t_counter");
    Ptr<Clip> byAction;
    parent->addFrameScript(2, [&] { byAction = Clip::make("t_ten"); parent->addChild(byAction); });
    h.frames(1);
    ASSERT_TRUE(byAction);
    EXPECT_EQ(byAction->currentFrame(), 1);
    h.frames(1);
    EXPECT_EQ(byAction->currentFrame(), 2);
}

TEST_F(Timeline, DeathBodyReaches85After84Ticks) {
    auto fig = add("t_fig");
    fig->showFrame("death");
    auto body = fig->at<Clip>("main");
    EXPECT_EQ(body->currentFrame(), 1);
    h.frames(84);
    EXPECT_EQ(body->currentFrame(), 85);
    h.frames(100);
    EXPECT_EQ(body->currentFrame(), 150);  // stops at its end
    EXPECT_FALSE(body->isPlaying());
}

TEST_F(Timeline, GotoCurrentFrameRunsNoActionAgain) {
    auto c = add("t_ten");
    int runs = 0;
    c->addFrameScript(4, [&] { ++runs; });
    c->showFrame(4);
    EXPECT_EQ(runs, 1);
    c->showFrame(4);
    c->playFrom(4);
    EXPECT_EQ(runs, 1);
}

TEST_F(Timeline, RandomGotoLandingOnOneDoesNotLoop) {
    // "go to 1 + floor(random x 3)" on frame 1: whatever the draw, it settles.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        h.runtime().random().seed(seed);
        auto c = add("t_random");
        EXPECT_GE(c->currentFrame(), 1);
        EXPECT_LE(c->currentFrame(), 3);
        EXPECT_FALSE(c->isPlaying());
        c->removeFromParent();
    }
}

TEST_F(Timeline, SpanChildKeepsStateAndIsFreshAfterReentry) {
    auto c = add("t_span");
    EXPECT_FALSE(c->find("kid"));
    h.frames(1);  // frame 2
    auto kid = c->at<Clip>("kid");
    kid->set("dead", true);
    kid->setX(42);
    h.frames(2);  // frame 4: same instance
    EXPECT_EQ(c->currentFrame(), 4);
    EXPECT_TRUE(c->at("kid").is(kid));
    EXPECT_EQ(c->at("kid")->x(), 42);
    h.frames(1);  // frame 5: left the span
    EXPECT_FALSE(c->find("kid"));
    c->showFrame(3);  // re-entered: a fresh one, there on return
    auto fresh = c->at("kid");
    EXPECT_FALSE(fresh.is(kid));
    EXPECT_FALSE(fresh->has("dead"));
    EXPECT_EQ(fresh->x(), 0);
}

TEST_F(Timeline, CodeAddedChildrenSurviveTheTimeline) {
    auto c = add("t_span");
    auto mine = make<Node>();
    mine->setName("mine");
    c->addChild(mine);
    for (int f : {2, 5, 1, 3, 6}) {
        c->showFrame(f);
        EXPECT_TRUE(c->at("mine").is(mine)) << "frame " << f;
    }
    // A span child enters below the code-added child.
    c->showFrame(2);
    EXPECT_LT(c->getChildIndex(c->at("kid")), c->getChildIndex(mine));
}

// Timeline children enter in their layers' order, around a child code
// added, whether a clip off the stage spawns several at once or one on the
// stage spawns them frame by frame.
TEST_F(Timeline, ChildrenEnterInTheirLayersOrder) {
    auto names = [](const Ptr<Clip>& c) {
        std::string s;
        for (const auto& k : c->children()) s += k->name();
        return s;
    };
    for (const bool onStage : {false, true}) {
        SCOPED_TRACE(onStage ? "on the stage" : "off the stage");
        auto c = Clip::make("t_layers");
        if (onStage) h.stage()->addChild(c);
        EXPECT_EQ(names(c), "ac");
        auto mine = make<Node>();
        mine->setName("m");
        c->addChildAt(mine, 1);
        if (onStage) {
            h.frames(1);
            EXPECT_EQ(names(c), "abmce");
            h.frames(1);
        } else {
            c->showFrame(3);
        }
        EXPECT_EQ(names(c), "abmcde");
        c->showFrame(1);
        EXPECT_EQ(names(c), "amc");
    }
}

TEST_F(Timeline, ClampingLabelsAndLooping) {
    auto c = add("t_labels");
    c->showFrame(0);
    EXPECT_EQ(c->currentFrame(), 1);
    c->showFrame(99);
    EXPECT_EQ(c->currentFrame(), 20);
    c->showFrame("b");
    EXPECT_EQ(c->currentFrame(), 12);
    EXPECT_EQ(c->currentFrameLabel(), "b");
    c->showFrame(15);
    EXPECT_EQ(c->currentLabel(), "b");
    EXPECT_EQ(c->currentFrameLabel(), "");
    EXPECT_THROW(c->showFrame("nope"), UnknownLabel);
    c->playFrom(19);
    h.frames(2);
    EXPECT_EQ(c->currentFrame(), 1);  // wraps at the end
    c->stop();
    h.frames(3);
    EXPECT_EQ(c->currentFrame(), 1);
    c->nextFrame();
    EXPECT_EQ(c->currentFrame(), 2);
    c->prevFrame();
    c->prevFrame();
    EXPECT_EQ(c->currentFrame(), 1);
}

TEST_F(Timeline, KeyframesInterpolateUntilCodeTakesOver) {
    auto c = add("t_keys");
    auto dot = c->at("dot");
    c->showFrame(6);
    EXPECT_DOUBLE_EQ(dot->x(), 50);
    EXPECT_DOUBLE_EQ(dot->alpha(), 0.5);
    c->showFrame(11);
    EXPECT_DOUBLE_EQ(dot->x(), 100);
    dot->setX(7);
    c->showFrame(3);
    EXPECT_DOUBLE_EQ(dot->x(), 7);
}

TEST_F(Timeline, FigureStatesHoldTheirBodies) {
    auto fig = add("t_fig");
    EXPECT_EQ(fig->className(), "t_fig");
    EXPECT_TRUE(fig->at("main.head"));
    fig->showFrame("panic");
    EXPECT_EQ(fig->currentFrame(), 2);
    EXPECT_FALSE(fig->find("main.head"));
    EXPECT_EQ(fig->at<Clip>("main")->totalFrames(), 150);
}

}  // namespace
