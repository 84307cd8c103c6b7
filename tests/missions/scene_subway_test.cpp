// The subway, on the pistol: wounds by the pistol variant, the wounded
// target's run and his escape, the civilians' walk and wrap, the fail when
// a civilian dies, the win, and trophy 14 for a head shot on the wounded
// target on the pistol screen.
#include "missions/chapter5/subway_scene.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Subway : public StorySceneTest<bg_subway, 2> {
protected:
    void SetUp() override {
        globalVar::pistol = 1;
        StorySceneTest::SetUp();
        clearTheWay();
    }
    // A fresh scene with the pistol variant, the civilians out of the line of fire.
    void restartWith(int pistol, int gametype = 2) {
        globalVar::resetForTests();
        globalVar::pistol = pistol;
        globalVar::gametype = gametype;
        start();
        clearTheWay();
    }
    void clearTheWay() {
        for (auto& c : {scene->targets3, scene->targets4}) c->setX(-3000);
        for (auto& c : {scene->targets2, scene->targets5}) c->setX(3000);
        scene->targets1->setX(-300);
    }
    rt::Clip& target() { return *scene->targets1; }
    void headShot(const rt::Ptr<rt::Clip>& fig) { shootAt(*scene, pointOn(fig, 0, kHeadY)); }
    void chestShot(const rt::Ptr<rt::Clip>& fig) { shootAt(*scene, pointOn(fig, 0, kChestY)); }
};

TEST_F(Subway, TheValuesAndThePlacement) {
    EXPECT_EQ(scene->money, 750);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 22));
    EXPECT_EQ(scene->bonusArray, 21);
    EXPECT_EQ(scene->hintNum, 27);
    ASSERT_EQ(scene->targetArray.size(), 5u);
    // Display order from the bottom: the five figures in list order, the cover, the sparks.
    int last = -1;
    for (auto& fig : scene->targetArray) {
        const int at = scene->getChildIndex(fig);
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_LT(last, scene->getChildIndex(scene->cover));
    EXPECT_LT(scene->getChildIndex(scene->cover), scene->getChildIndex(scene->field("spark")));
    // The starting places are drawn for each attempt within their ranges.
    struct Range {
        size_t index;
        double from, to;
    };
    for (int i = 0; i < 10; ++i) {
        start();
        for (const Range r : {Range{0, -1099, -650}, Range{1, 400, 749}, Range{2, -699, -350}, Range{3, -699, -350},
                              Range{4, 400, 749}}) {
            const double x = scene->targetArray[r.index]->x();
            EXPECT_GE(x, r.from) << r.index;
            EXPECT_LE(x, r.to) << r.index;
            EXPECT_EQ(x, static_cast<int>(x)) << "a whole number";
        }
    }
}

// The first pistol wounds with a body hit and kills with the second; the
// second pistol kills at once, also on the sniper screen; a head hit kills
// at once with either.
TEST_F(Subway, BodyHitsWoundOrKillByThePistolVariant) {
    struct Case {
        int pistol, gametype;
        bool head;
        int hitsToKill;
    };
    for (const Case c : {Case{1, 2, false, 2}, Case{2, 2, false, 1}, Case{1, 1, false, 2}, Case{2, 1, false, 1},
                         Case{1, 2, true, 1}}) {
        SCOPED_TRACE(testing::Message() << "pistol " << c.pistol << " type " << c.gametype << " head " << c.head);
        restartWith(c.pistol, c.gametype);
        EXPECT_EQ(scene->power, c.pistol == 1 ? 1 : 2);
        for (int hit = 1; hit < c.hitsToKill; ++hit) {
            chestShot(scene->targets1);
            ASSERT_FALSE(ShotModel::isDead(target()));
            EXPECT_EQ(target().currentFrame(), bg_subway::kWounded);
            EXPECT_EQ(ShotModel::health(target()), 1);
            EXPECT_EQ(globalVar::mhits, hit) << "a wound counts as a hit";
            EXPECT_EQ(globalVar::kills, 0);
            target().setX(-300);
        }
        if (c.head)
            headShot(scene->targets1);
        else
            chestShot(scene->targets1);
        EXPECT_TRUE(ShotModel::isDead(target()));
        EXPECT_TRUE(ShotModel::shows(target(), c.head ? "head" : "death"));
        EXPECT_EQ(globalVar::kills, 1);
    }
}

TEST_F(Subway, OnlyAHeadShotOnTheWoundedTargetOnThePistolScreenEarnsTrophy14) {
    struct Case {
        int gametype;
        bool wounded, trophy;
    };
    for (const Case c : {Case{2, true, true}, Case{2, false, false}, Case{1, true, false}, Case{4, true, false}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.gametype << " wounded " << c.wounded);
        restartWith(1, c.gametype);
        if (c.wounded) {
            chestShot(scene->targets1);
            ASSERT_EQ(target().currentFrame(), bg_subway::kWounded);
        }
        headShot(scene->targets1);
        ASSERT_TRUE(ShotModel::isDead(target()));
        EXPECT_EQ(globalVar::trophyArray[bg_subway::kTrophy], c.trophy ? 1 : 0);
    }
}

// A wounded target runs right at 2 units a frame while his body is on
// frames 11 to 85; far left (below x -127) he stands, and gets away once
// his body passes frame 80.
TEST_F(Subway, TheWoundedTargetRunsOrGetsAway) {
    target().setX(-100);
    chestShot(scene->targets1);
    ASSERT_EQ(target().currentFrame(), bg_subway::kWounded);
    until([&] { return ShotModel::bodyFrame(target()) > bg_subway::kRunTo + 5; });
    EXPECT_NEAR(target().x(), -100 + 2 * (bg_subway::kRunTo - bg_subway::kRunFrom + 1), 2.0 + 1e-9);
    EXPECT_FALSE(scene->decided()) << "right of x -127 he stays";

    restartWith(1);
    target().setX(-400);
    chestShot(scene->targets1);
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->fail);
    EXPECT_DOUBLE_EQ(target().x(), -400);
    EXPECT_EQ(ShotModel::bodyFrame(target()), bg_subway::kHiddenGone + 1);
}

TEST_F(Subway, TheTargetWalkingPastX200FailsAndSoDoesOneWoundedRunningPastIt) {
    target().setX(199);
    h->frames(1);
    EXPECT_TRUE(scene->fail);

    restartWith(1);
    target().setX(100);
    chestShot(scene->targets1);
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->fail);
    EXPECT_GT(target().x(), bg_subway::kEscapeX);
    EXPECT_LE(ShotModel::bodyFrame(target()), bg_subway::kRunTo);
}

TEST_F(Subway, WalkingCiviliansWrapRoundAndAPanickingOneStands) {
    struct Case {
        size_t index;
        double at, from, to;
    };
    for (const Case c : {Case{2, 139.5, -499, -350}, Case{3, 139.5, -499, -350}, Case{1, -129.5, 400, 549},
                         Case{4, -129.5, 400, 549}}) {
        SCOPED_TRACE(c.index);
        auto& fig = *scene->targetArray[c.index];
        fig.setX(c.at);
        h->frames(1);
        EXPECT_GE(fig.x(), c.from);
        EXPECT_LE(fig.x(), c.to);
    }
    // A graze beside a civilian's legs makes it panic: it stands, also past the edge.
    auto civ = scene->targets3;
    civ->setX(0);
    shootAt(*scene, pointOn(civ, -36, -40));
    ASSERT_TRUE(ShotModel::shows(*civ, "panic"));
    civ->setX(150);
    h->frames(5);
    EXPECT_DOUBLE_EQ(civ->x(), 150);
}

// A dead civilian fails the mission when its body reaches frame 130, also
// with the target already dead; a shot on a dead figure only bleeds.
TEST_F(Subway, ACivilianKilledFailsAtItsFrame130) {
    auto civ = scene->targets2;
    civ->setX(200);
    headShot(scene->targets1);
    // Two shots judged in one update: the second lands on the figure the first killed.
    const int kills = globalVar::kills, hits = globalVar::mhits;
    const rt::Point first = pointOn(civ, 0, kChestY), again = pointOn(civ, 4, kChestY + 10);
    fire(*scene, static_cast<int>(first.x), static_cast<int>(first.y));
    fire(*scene, static_cast<int>(again.x), static_cast<int>(again.y));
    h->frames(1);
    ASSERT_TRUE(ShotModel::isDead(*civ));
    EXPECT_EQ(globalVar::kills, kills + 1) << "the second shot changes no counter";
    EXPECT_EQ(globalVar::mhits, hits + 1);
    EXPECT_NEAR(scene->field("spray")->x(), static_cast<int>(again.x), 1e-6) << "the blood still shows";
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
    EXPECT_EQ(ShotModel::bodyFrame(*civ), bg_subway::kCivilianOver);
}

TEST_F(Subway, AKillWinsOnceItsAnimationEndsAndOnlyTheFirstWinCounts) {
    headShot(scene->targets1);
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(ShotModel::bodyFrame(target()), bg_subway::kTargetOver);
    EXPECT_FALSE(globalVar::lock_cellphone);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));
    start();
    clearTheWay();
    EXPECT_EQ(scene->money, 0);
    headShot(scene->targets1);
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::won, 1);
}

// The art: the wounded state's body plays on from "hurt" past frame 85.
TEST_F(Subway, TheWoundedBodyHoldsHurtAndRunsPastFrame85) {
    auto t1 = rt::Clip::make("bg_subway_t1");
    h->stage()->addChild(t1);
    t1->showFrame(bg_subway::kWounded);
    auto body = ShotModel::body(*t1);
    ASSERT_TRUE(body && body->hasLabel("hurt"));
    body->playFrom("hurt");
    h->frames(120);
    EXPECT_GT(ShotModel::bodyFrame(*t1), bg_subway::kRunTo);
}

}  // namespace
