/*
 * Exercises the display tree through its public calls: child order, misuse errors, lookup, dynamic
 * fields, stage notices, coordinate conversion and the version counter for redraws. Tests build
 * small trees of named nodes, then compare an order string or a vector that handlers filled while
 * the tree changed. The stage, the frame stepping and the error handler come from the fixture's h.
 * Several tests are one running sequence in which a step starts from the state the last one left,
 * so reordering steps changes the expected results.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fixtures.hpp"

using namespace rt;

namespace {

struct Tree : ::testing::Test, fixtures::Fixture {
    Ptr<Node> named(const std::string& n) {
        auto x = make<Node>();
        x->setName(n);
        return x;
    }
    // Joins the child names from index 0, the bottom, upwards, so "abc" means a is drawn lowest.
    // One-letter names keep the string unambiguous.
    std::string order(const Ptr<Node>& p) {
        std::string s;
        for (auto& c : p->children()) s += c->name();
        return s;
    }
};

TEST_F(Tree, DepthOperations) {
    auto p = named("p");
    // Declarators in one statement are initialised left to right, so the starting order is "abc".
    auto a = p->addChild(named("a")), b = p->addChild(named("b")), c = p->addChild(named("c"));
    struct Row {
        const char* what;
        std::function<void()> op;
        const char* expect;
    };
    // The rows share p and run in turn: an expected string is also the start of the next row. In
    // the first, c has index 2; taking a out leaves "bc", and inserting at 2 gives "bca". The node
    // n put in by the second last row is the one removeChildAt(1) takes out again, so these two
    // belong together.
    std::vector<Row> rows = {
        // remove, then insert: from below, A lands above the reference C
        {"setChildIndex from below", [&] { p->setChildIndex(a, p->getChildIndex(c)); }, "bca"},
        {"setChildIndex to bottom", [&] { p->setChildIndex(a, 0); }, "abc"},
        {"swap", [&] { p->swapChildren(a, c); }, "cba"},
        {"swap back", [&] { p->swapChildrenAt(0, 2); }, "abc"},
        {"insertBelow moves", [&] { p->insertBelow(c, a); }, "cab"},
        {"insertAbove moves", [&] { p->insertAbove(c, b); }, "abc"},
        {"addChild of own child goes on top", [&] { p->addChild(a); }, "bca"},
        {"addChildAt", [&] { p->addChildAt(a, 0); }, "abc"},
        {"insertBelow a new node", [&] { p->insertBelow(named("n"), b); }, "anbc"},
        {"removeChildAt", [&] { p->removeChildAt(1); }, "abc"},
    };
    for (auto& r : rows) {
        r.op();
        // A mismatch does not stop the loop, so one wrong row can make later ones fail too; the
        // first name reported is the one to look at.
        EXPECT_EQ(order(p), r.expect) << r.what;
    }
}

TEST_F(Tree, MisuseThrowsCatchableErrors) {
    auto p = named("p");
    auto a = p->addChild(named("a"));
    auto stranger = named("s");
    // p has a single child, so 5, 9 and 3 are all past the end, for reading, inserting and moving
    // alike.
    EXPECT_THROW(p->getChildAt(5), BadIndex);
    EXPECT_THROW(p->addChildAt(named("x"), 9), BadIndex);
    EXPECT_THROW(p->setChildIndex(a, 3), BadIndex);
    EXPECT_THROW(p->removeChild(stranger), NotAChild);
    EXPECT_THROW(p->getChildIndex(stranger), NotAChild);
    EXPECT_THROW(a->addChild(p), Error);  // a node inside itself
    EXPECT_THROW(make<Shape>()->addChild(named("x")), Error);
    // A default handle holds no node. Using it throws through the arrow operator instead of
    // dereferencing null, which is what makes the mistake catchable.
    Ptr<Node> empty;
    EXPECT_THROW(empty->x(), EmptyHandle);
    // The first step, a, exists; the throw comes from the second step of the path.
    EXPECT_THROW(p->at("a.missing"), MissingChild);
}

TEST_F(Tree, LookupByNameAndPath) {
    auto root = named("root");
    auto hud = root->addChild(named("hud"));
    auto buttons = hud->addChild(named("buttons"));
    auto fire = buttons->addChild(named("fire"));
    EXPECT_TRUE(root->at("hud.buttons.fire").is(fire));
    EXPECT_FALSE(root->find("hud.nope.fire"));
    // A path starts at the direct children of the node asked. fire sits three levels down, so the
    // plain name finds nothing here, while findDeep searches the whole subtree.
    EXPECT_FALSE(root->find("fire"));
    EXPECT_TRUE(root->findDeep("fire").is(fire));
    try {
        root->at("hud.nope.fire");
        FAIL();
    } catch (const MissingChild& e) {
        // The message must name the step that failed, 'nope', and not the last name in the path.
        EXPECT_NE(std::string(e.what()).find("'nope'"), std::string::npos);
    }
    auto clip = Clip::make("t_fig");
    // A clip made from a symbol reports the symbol's name; a node made without one reports its
    // type.
    EXPECT_EQ(clip->className(), "t_fig");
    EXPECT_EQ(make<Shape>()->className(), "Shape");
    EXPECT_FALSE(clip->at<Clip>("main")->find<Clip>("head"));  // a shape, not a clip
}

TEST_F(Tree, DynamicFieldsTellAbsentFromFalse) {
    auto n = named("fig");
    EXPECT_FALSE(n->has("dead"));
    EXPECT_FALSE(n->getBool("dead").has_value());
    n->set("dead", false);
    EXPECT_TRUE(n->has("dead"));
    // An optional that holds false still counts as true in a condition, so a caller has to look at
    // the value and not just test the result.
    EXPECT_EQ(n->getBool("dead"), std::optional<bool>(false));
    n->set("walk", 1.5);
    EXPECT_EQ(n->getNum("walk"), std::optional<double>(1.5));
    n->unset("dead");
    EXPECT_FALSE(n->has("dead"));
}

TEST_F(Tree, AddedToStageIsSynchronousParentFirst) {
    auto a = named("a");
    auto b = a->addChild(named("b"));
    b->addChild(named("c"));
    std::vector<std::string> seen;
    // n is captured by value because the loop variable changes before any handler runs. The raw
    // pointers stay valid since a and the tree below it outlive the listeners' use.
    for (auto* n : {a.get(), b.get(), b->getChildAt(0).get()})
        n->addEventListener(Ev::AddedToStage, [&seen, n](Event&) { seen.push_back(n->name()); });
    h.stage()->addChild(a);
    // No frame has run since addChild, so the three notices must have been delivered inside that
    // call.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(b->getChildAt(0)->onStage());
    seen.clear();
    // Only a listens for removal. The vector was cleared first, so a stray second AddedToStage
    // from any of the three nodes would show up beside "gone".
    a->addEventListener(Ev::RemovedFromStage, [&](Event&) { seen.push_back("gone"); });
    h.stage()->removeChild(a);
    EXPECT_EQ(seen, (std::vector<std::string>{"gone"}));
    EXPECT_FALSE(b->onStage());
}

// A handler may make a node further down the subtree hear the notice it is
// still to get; a subtree where no node hears a notice gets none.
TEST_F(Tree, AStageNoticeHandlerMayMakeALaterNodeHearIt) {
    auto a = named("a");
    auto b = a->addChild(named("b"));
    auto c = b->addChild(named("c"));
    std::vector<std::string> seen;
    a->addEventListener(Ev::AddedToStage, [&](Event&) {
        seen.push_back("a in");
        // c gets its listener while the notice is already on its way down. Whether a node listens
        // must therefore be looked up when the notice reaches it; a list collected before a's
        // handler ran would miss c.
        c->addEventListener(Ev::AddedToStage, [&](Event&) { seen.push_back("c in"); });
    });
    a->addEventListener(Ev::RemovedFromStage, [&](Event&) {
        seen.push_back("a out");
        b->addEventListener(Ev::RemovedFromStage, [&](Event&) { seen.push_back("b out"); });
    });
    h.stage()->addChild(a);
    h.stage()->removeChild(a);
    EXPECT_EQ(seen, (std::vector<std::string>{"a in", "c in", "a out", "b out"}));
    // With no listeners in the subtree the notice can be skipped, but the on-stage state of the
    // nodes still has to change in both directions.
    auto quiet = named("quiet");
    quiet->addChild(named("kid"));
    h.stage()->addChild(quiet);
    EXPECT_TRUE(quiet->getChildAt(0)->onStage());
    h.stage()->removeChild(quiet);
    EXPECT_FALSE(quiet->getChildAt(0)->onStage());
}

// The one-shot entry: once, at the next addition (with an ancestor too),
// never while it is already there, not again after a move or a throw, and
// never once cancelled.
TEST_F(Tree, FirstAddedToStageRunsOnceAtTheNextAddition) {
    std::vector<std::string> errors;
    // Collects the thrown texts. The entry's throw ends up here, so the addChild that triggered it
    // returns normally.
    h.runtime().setErrorHandler([&](const std::string&, const std::string& what) { errors.push_back(what); });
    auto holder = named("holder");
    auto kid = holder->addChild(named("kid"));
    int runs = 0;
    onFirstAddedToStage(*kid, "entry", [&] {
        ++runs;
        h.stage()->addChild(kid);  // moving it re-enters the stage: no second run
        throw Error("entry failed");
    });
    h.stage()->addChild(holder);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(errors, (std::vector<std::string>{"entry failed"}));
    // The entry moved kid out of holder and onto the stage itself, so it is removed from the stage
    // and not from holder.
    h.stage()->removeChild(kid);
    h.stage()->addChild(kid);
    EXPECT_EQ(runs, 1);

    int later = 0;
    onFirstAddedToStage(*kid, "later", [&] { ++later; });
    // A frame passes to show that the entry is not merely postponed to the next frame.
    h.frames(1);
    EXPECT_EQ(later, 0);  // already on the stage: it waits for the next addition
    h.stage()->removeChild(kid);
    h.stage()->addChild(kid);
    EXPECT_EQ(later, 1);

    auto other = named("other");
    int cancelled = 0;
    onFirstAddedToStage(*other, "entry", [&] { ++cancelled; });
    cancelFirstAddedToStage(*other, "entry");
    cancelFirstAddedToStage(*other, "none");  // harmless
    h.stage()->addChild(other);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(Tree, TransformsAndConversion) {
    auto outer = h.stage()->addChild(named("outer"));
    outer->setPosition(568, 320);
    outer->setScale(2);
    auto inner = outer->addChild(named("inner"));
    inner->setPosition(10, 0);
    inner->setRotation(90);
    // Worked through: (5, 0) turned by 90 degrees is (0, 5), inner's position makes it (10, 5),
    // outer's scale of 2 makes it (20, 10), and outer's position makes it (588, 330).
    const Point p = inner->localToGlobal({5, 0});
    EXPECT_NEAR(p.x, 588, 1e-9);
    EXPECT_NEAR(p.y, 330, 1e-9);
    const Point back = inner->globalToLocal(p);
    EXPECT_NEAR(back.x, 5, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    inner->setRotation(270);
    // Rotation reads back normalised, so 270 comes out as -90 and not as the number that was set.
    EXPECT_DOUBLE_EQ(inner->rotation(), -90);
    // conversion ignores visibility and alpha
    outer->setVisible(false);
    outer->setAlpha(0);
    // The local origin is unaffected by inner's rotation: 10 * 2 + 568 = 588.
    EXPECT_NEAR(inner->localToGlobal({0, 0}).x, 588, 1e-9);
}

// Every change a draw could show moves the display's version; setting what
// is already there does not, so an unchanged stage is never drawn again.
TEST_F(Tree, VisualChangesMoveTheDisplayVersion) {
    // None of these nodes is put on the stage. The version is one global counter, and changes to
    // detached nodes move it as well.
    auto n = make<Node>();
    auto child = make<Node>();
    auto other = make<Node>();
    auto text = make<TextField>();
    auto bitmap = make<Bitmap>(std::make_shared<BitmapData>(4, 4));
    auto clip = make<Clip>();
    n->addChild(child);
    n->addChild(other);
    n->addChild(text);
    n->addChild(bitmap);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // Order matters: a row called "the same" repeats the value its predecessor set. A rotation of
    // 370 is stored as 10, so setting 10 afterwards is no change. From the "visible" row on, n is
    // hidden, yet changes to it and its children still count. Writing a pixel goes through the
    // shared bitmap data and not the node, and must be noticed too.
    const std::vector<Case> cases = {
        {"x", [&] { n->setX(5); }, true},
        {"the same x", [&] { n->setX(5); }, false},
        {"position", [&] { n->setPosition(5, 6); }, true},
        {"scale", [&] { n->setScale(2); }, true},
        {"the same scale", [&] { n->setScale(2); }, false},
        {"rotation", [&] { n->setRotation(370); }, true},
        {"the same rotation", [&] { n->setRotation(10); }, false},
        {"alpha", [&] { n->setAlpha(0.5); }, true},
        {"visible", [&] { n->setVisible(false); }, true},
        {"the same visibility", [&] { n->setVisible(false); }, false},
        {"colour", [&] { n->setBrightness(0.3); }, true},
        {"the same colour", [&] { n->setBrightness(0.3); }, false},
        {"mask", [&] { n->setMask(other); }, true},
        {"timeline transform", [&] { child->setTimelineTransform(1, 2, 1, 1, 0, 1); }, true},
        {"the same timeline transform", [&] { child->setTimelineTransform(1, 2, 1, 1, 0, 1); }, false},
        {"timeline visibility", [&] { child->setTimelineVisible(false); }, true},
        {"child added", [&] { n->addChild(clip); }, true},
        {"depth", [&] { n->setChildIndex(clip, 0); }, true},
        {"swap", [&] { n->swapChildren(child, other); }, true},
        {"child removed", [&] { n->removeChild(clip); }, true},
        {"drawing", [&] { child->graphics().drawRect(0, 0, 3, 3); }, true},
        {"drawing cleared", [&] { child->graphics().clear(); }, true},
        {"text", [&] { text->setText("hello"); }, true},
        {"the same text", [&] { text->setText("hello"); }, false},
        {"format", [&] { text->setDefaultTextFormat(TextFormat{"Sans", 30}); }, true},
        {"pixels", [&] { bitmap->bitmapData()->setPixel32(1, 1, 0xFFFF0000u); }, true},
        {"bitmap data", [&] { bitmap->setBitmapData(std::make_shared<BitmapData>(2, 2)); }, true},
        {"a lookup", [&] { (void)n->find("nothing"); }, false},
        {"a field", [&] { n->set("flag", true); }, false},
    };
    for (const Case& c : cases) {
        const uint64_t before = displayVersion();
        c.change();
        // Only a difference is tested, so a change may move the version by more than one step.
        EXPECT_EQ(displayVersion() != before, c.moves) << c.what;
    }
}

}  // namespace
