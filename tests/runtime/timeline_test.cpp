#include <gtest/gtest.h>

#include <algorithm>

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

// The tick passes by subtrees with no timeline to advance. A scene where
// scripts start and stop clips, start a clip in a subtree already passed
// or still to come, remove and drop a later sibling, move a playing clip
// between containers and add new ones, ticked on the stage, must enter the
// same frames in the same order as a plain walk of every node of a copy of
// it off the stage; and every node's count of advancing nodes must be what
// its subtree holds.
TEST_F(Timeline, PassingIdleSubtreesEntersTheSameFramesAsWalkingThem) {
    struct Scene {
        Ptr<Node> root = make<Node>();
        std::vector<std::string> entered;
        std::vector<Ptr<Node>> made;
        Ptr<Clip> clip(const std::string& sym, const std::string& name, bool playing, const Ptr<Node>& parent) {
            auto c = Clip::make(sym);
            c->setName(name);
            if (!playing) c->stop();
            for (int f = 1; f <= c->totalFrames(); ++f)
                c->addFrameScript(f, [this, name, f] { entered.push_back(name + ":" + std::to_string(f)); });
            parent->addChild(c);
            return c;
        }
        Ptr<Node> box(const std::string& name, const Ptr<Node>& parent) {
            auto n = make<Node>();
            n->setName(name);
            parent->addChild(n);
            return n;
        }
        Scene() {
            auto early = box("early", root);
            auto waits = clip("t_ten", "waits", false, early);  // started from a later sibling: next tick
            auto runner = clip("t_ten", "runner", true, root);
            auto later = box("later", root);
            auto sleeper = clip("t_ten", "sleeper", false, later);  // started before the walk reaches it
            auto doomed = clip("t_ten", "doomed", true, root);
            auto stopped = clip("t_counter", "stopped", false, root);
            auto inner = clip("t_ten", "inner", true, stopped);  // playing under a stopped clip
            clip("t_ten_stop", "ends", true, root);  // stops itself on its last frame
            clip("t_span", "span", true, root);      // spawns and drops a timeline child
            clip("t_fig", "fig", true, root)->showFrame("death");
            Node* rootRaw = root.get();
            runner->addFrameScript(2, [=] { waits->play(); sleeper->play(); });
            runner->addFrameScript(4, [=] { rootRaw->removeChild(doomed); });
            runner->addFrameScript(5, [=] { later->addChild(inner); });  // moved, still playing
            runner->addFrameScript(6, [this, early, later] {
                made.push_back(clip("t_ten", "new_early", true, early));
                made.push_back(clip("t_ten", "new_later", true, later));
            });
            runner->addFrameScript(8, [=] { sleeper->stop(); waits->removeFromParent(); });
            runner->addFrameScript(9, [=] { early->addChild(waits); waits->playFrom(3); });
        }
    };
    // What the walk did before it passed anything by.
    struct Walk {
        static void all(Node& n, uint64_t tick) {
            if (n.bornTick() != tick) n.advanceTimeline();
            const std::vector<Ptr<Node>> kids = n.children();
            for (const auto& c : kids)
                if (c->parentRaw() == &n) all(*c, tick);
        }
        static uint32_t count(const Node& n) {
            uint32_t sum = 0;
            for (const auto& c : n.children()) sum += count(*c);
            EXPECT_EQ(n.advancingInTree(), sum + (isAdvancing(n) ? 1 : 0)) << n.name();
            return n.advancingInTree();
        }
        static bool isAdvancing(const Node& n) {
            auto* c = dynamic_cast<const Clip*>(&n);
            return c && c->isPlaying() && c->totalFrames() > 1;
        }
    };
    Scene ticked, walked;
    h.stage()->addChild(ticked.root);
    for (int t = 1; t <= 40; ++t) {
        h.frames(1);
        Walk::all(*walked.root, h.runtime().tickCount());
        ASSERT_EQ(ticked.entered, walked.entered) << "tick " << t;
        Walk::count(*h.stage());
        Walk::count(*walked.root);
    }
    // The scene did what it is there for.
    for (const char* f : {"waits:2", "sleeper:2", "inner:9", "new_early:2", "new_later:2", "waits:4", "ends:10"})
        EXPECT_NE(std::find(ticked.entered.begin(), ticked.entered.end(), f), ticked.entered.end()) << f;
    EXPECT_EQ(std::count(ticked.entered.begin(), ticked.entered.end(), "doomed:4"), 0);
    EXPECT_EQ(h.stage()->advancingInTree(), ticked.root->advancingInTree());
    ticked.root->removeFromParent();
    EXPECT_EQ(h.stage()->advancingInTree(), 0u);
}

}  // namespace
