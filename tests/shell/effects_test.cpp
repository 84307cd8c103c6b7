// Shared effects: the sprite pool, the bullet trail, the explosion, the
// blood splat and the story intro.
#include <set>

#include "shell/blood_splat.hpp"
#include "shell/bullet_trail.hpp"
#include "shell/explosion.hpp"
#include "shell/intro_animation.hpp"
#include "shell/sprite_pool.hpp"
#include "shell_fixture.hpp"

using namespace shelltest;

// ---------------------------------------------------------------------------
// pool

TEST_F(ShellTest, PoolGivesItsObjectsLastInFirstOutAndNothingWhenEmpty) {
    // The capacity of 100 matches the loop below, so the next request after it finds nothing left.
    SpritePool pool("trail_mc", 100);
    std::set<rt::Clip*> seen;
    rt::Ptr<rt::Clip> last;
    for (int i = 0; i < 100; ++i) {
        last = pool.getSprite();
        ASSERT_TRUE(last) << i;
        // The set keeps distinct addresses, so a clip handed out twice would leave its size below
        // 100.
        seen.insert(last.get());
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(last->className(), "trail_mc");
    EXPECT_FALSE(pool.getSprite());
    EXPECT_TRUE(h->logged("SpritePool - > empty"));
    // The pool was empty, so after this return it holds exactly one clip and the next request must
    // give back that same one.
    EXPECT_TRUE(pool.returnSprite(last));
    EXPECT_TRUE(pool.getSprite().is(last));
}

TEST_F(ShellTest, PoolIgnoresAReturnBeyondItsCapacityOrADuplicate) {
    SpritePool pool("trail_mc", 2);
    // One of the two clips is out, so the counter stands at 1 and the return below brings it to 2.
    auto a = pool.getSprite();
    EXPECT_TRUE(pool.returnSprite(a));
    // The pool is both full and already holding this clip here. The message expected next is the
    // duplicate one, so the duplicate test has to run even when the pool is at capacity.
    EXPECT_FALSE(pool.returnSprite(a));  // already held
    EXPECT_TRUE(h->logged("already in the pool"));
    EXPECT_EQ(pool.counter(), 2);
    // A clip the pool has never seen cannot be a duplicate, so capacity alone refuses it.
    EXPECT_FALSE(pool.returnSprite(rt::Clip::make("trail_mc")));  // full
    EXPECT_TRUE(h->logged("pool is full"));
    EXPECT_EQ(pool.counter(), 2);
    // Two clips and then nothing: neither refused return left an extra entry behind.
    EXPECT_TRUE(pool.getSprite());
    EXPECT_TRUE(pool.getSprite());
    EXPECT_FALSE(pool.getSprite());
}

// ---------------------------------------------------------------------------
// trail

namespace {
// The trail is given the scene by reference. Each test declares its TrailScene before the trail,
// so the scene is destroyed after it.
struct TrailScene {
    rt::Ptr<rt::Clip> scene = rt::make<rt::Clip>();
    rt::Ptr<rt::Clip> bullet = rt::make<rt::Clip>();
};
}  // namespace

TEST_F(ShellTest, TrailLaysAPuffEveryTwoFlightStepsAtTheBulletFiredLast) {
    TrailScene s;
    BulletTrail trail(*s.scene, 0.8);
    auto older = rt::make<rt::Clip>();
    // Far from the other bullet's x of 100, so the puff's position tells which bullet laid it.
    older->setPosition(-300, 0);
    s.bullet->setPosition(100, 50);
    trail.flightStep(*older);
    EXPECT_TRUE(trail.trailArray.empty());
    trail.flightStep(*s.bullet);  // two bullets' steps count together
    ASSERT_EQ(trail.trailArray.size(), 1u);
    auto puff = trail.trailArray[0];
    // The puff's x may vary within 99 to 101, while its y is exactly the bullet's.
    EXPECT_GE(puff->x(), 99);
    EXPECT_LT(puff->x(), 101);
    EXPECT_EQ(puff->y(), 50);
    EXPECT_DOUBLE_EQ(puff->alpha(), 0.8);
    EXPECT_EQ(puff->scaleY(), 1);
    // The step counter starts again at 0 with the puff, so the next one needs two more steps.
    EXPECT_EQ(trail.numT, 0);
    EXPECT_EQ(s.scene->getChildIndex(puff), s.scene->numChildren() - 1);
    EXPECT_EQ(trail.trail_pool.counter(), 99);
}

// A bullet at scale 1.5 gives a puff with a scaleY of 3, twice its own. A bullet whose scale was
// not set gave 1 in the test above, and one at 0.5 gives 1 as well, so a small bullet does not
// shrink its puff.
TEST_F(ShellTest, TrailPuffScaleFollowsALargeBulletOnly) {
    TrailScene s;
    BulletTrail trail(*s.scene, 1);
    s.bullet->setScale(1.5);
    trail.flightStep(*s.bullet);
    trail.flightStep(*s.bullet);
    EXPECT_EQ(trail.trailArray.back()->scaleY(), 3);
    s.bullet->setScale(0.5);
    trail.flightStep(*s.bullet);
    trail.flightStep(*s.bullet);
    EXPECT_EQ(trail.trailArray.back()->scaleY(), 1);
}

TEST_F(ShellTest, TrailPuffsLiveByOpacityAndDriftWithTheWind) {
    struct Case {
        double opacity;
        int frames;
    };
    // A puff lives for its opacity times 40 updates: 0.5 gives 20, 0.8 gives 32 and 1 gives 40.
    const Case cases[] = {{0.5, 20}, {0.7, 28}, {0.8, 32}, {0.9, 36}, {1, 40}};
    for (const Case& c : cases) {
        TrailScene s;
        BulletTrail trail(*s.scene, c.opacity);
        trail.flightStep(*s.bullet);
        trail.flightStep(*s.bullet);
        // This pointer keeps the puff readable after the trail has dropped it, for the position
        // and parent checks below.
        auto puff = trail.trailArray[0];
        const double x0 = puff->x();
        // Runs one update fewer than the puff's life; the single update after the loop must be the
        // one that ends it.
        for (int k = 1; k < c.frames; ++k) {
            trail.update(0);
            ASSERT_EQ(trail.trailArray.size(), 1u) << c.opacity << " frame " << k;
        }
        EXPECT_EQ(puff->x(), x0) << "no wind, no drift";
        trail.update(0);
        EXPECT_TRUE(trail.trailArray.empty()) << c.opacity;
        EXPECT_FALSE(puff->parent()) << c.opacity;
        // The ended puff went back to the pool, which would otherwise run dry after a hundred
        // puffs.
        EXPECT_EQ(trail.trail_pool.counter(), 100) << c.opacity;
    }
    TrailScene s;
    BulletTrail trail(*s.scene, 1);
    trail.flightStep(*s.bullet);
    trail.flightStep(*s.bullet);
    auto puff = trail.trailArray[0];
    double x = puff->x();
    for (int k = 1; k <= 5; ++k) {
        trail.update(2);
        // The drift speeds up with the puff's age. With a wind of 2 the steps are 0.1, 0.2, 0.3,
        // 0.4 and 0.5, and x is taken afresh after each update so that a single step is compared.
        EXPECT_NEAR(puff->x() - x, 0.05 * 2 * k, 1e-9) << k;
        x = puff->x();
    }
}

TEST_F(ShellTest, TrailLaysNoPuffFromAnEmptyPool) {
    TrailScene s;
    BulletTrail trail(*s.scene, 0.5);
    // 210 steps call for 105 puffs. The pool serves 100 and the last five find it empty, yet the
    // step counter still has to return to 0 each time.
    for (int i = 0; i < 210; ++i) trail.flightStep(*s.bullet);
    EXPECT_EQ(trail.trailArray.size(), 100u);
    EXPECT_EQ(trail.numT, 0);
    EXPECT_TRUE(h->logged("SpritePool - > empty"));
}

// ---------------------------------------------------------------------------
// explosion

namespace {
struct BombScene : TestScene {
    using TestScene::TestScene;
    // The cover goes in first because insertBelow needs a sibling to place the bomb under. Both
    // heights are set before the insert, so the bomb enters the scene with its final values. The
    // new bomb goes to the back of bombArray, which keeps the oldest in front.
    rt::Ptr<bomb_clip> place(double y, double yPos) {
        auto cover = rt::make<rt::Clip>();
        addChild(cover);
        auto b = rt::make<bomb_clip>();
        b->setY(y);
        b->yPos = yPos;
        insertBelow(b, cover);
        bombArray.push_back(b);
        return b;
    }
};
}  // namespace

TEST_F(ShellTest, ExplosionHasItsPiecesWithTheFlashOnTopAndEndsAfter250Frames) {
    start(1);
    auto scene = rt::make<BombScene>(main());
    h->stage()->addChild(scene);
    auto b = scene->place(100, 100);
    // 1 flash, 6 flares, 3 or 4 puffs, 5 to 10 pieces.
    EXPECT_TRUE(b->running());
    EXPECT_GE(b->smokeCount(), 3);
    EXPECT_LE(b->smokeCount(), 4);
    EXPECT_GE(b->debrisCount(), 5);
    EXPECT_LE(b->debrisCount(), 10);
    // Between 15 children (3 puffs, 5 pieces) and 21 (4 puffs, 10 pieces).
    EXPECT_EQ(b->numChildren(), 1 + 6 + b->smokeCount() + b->debrisCount());
    EXPECT_EQ(b->getChildAt(b->numChildren() - 1)->className(), "bomb_flash");
    // Frame 249 is the last one running, and the single frame below ends the explosion.
    h->frames(249);
    EXPECT_TRUE(b->running());
    EXPECT_EQ(scene->bombArray.size(), 1u);
    h->frames(1);
    EXPECT_TRUE(b->ended());
    EXPECT_EQ(b->numChildren(), 0);
    EXPECT_TRUE(scene->bombArray.empty());
    EXPECT_EQ(b->parentRaw(), scene.get());  // the emptied explosion stays
}

TEST_F(ShellTest, ExplosionAboveItsGroundLineOnlySlidesItsDebris) {
    start(1);
    auto scene = rt::make<BombScene>(main());
    h->stage()->addChild(scene);
    // A y of 0 against a yPos of 90 puts the explosion above its ground line, as y grows
    // downwards.
    auto b = scene->place(0, 90);
    std::vector<std::pair<double, double>> before;
    for (auto& c : b->children()) before.push_back({c->y(), c->rotation()});
    h->frames(30);
    // Debris pieces are the children below the flares and puffs; none moved up or down.
    int moved = 0;
    // Children are matched with the snapshot by index, which holds only while none is removed or
    // reordered during the 30 frames.
    for (size_t i = 0; i < before.size(); ++i) {
        auto& c = b->children()[i];
        if (c->className().rfind("bomb_d", 0) != 0) continue;
        EXPECT_EQ(c->y(), before[i].first);
        EXPECT_EQ(c->rotation(), before[i].second);
        ++moved;
    }
    // An explosion has at least five pieces, so a loop that matched no class name cannot pass
    // unnoticed.
    EXPECT_GE(moved, 5);
}

TEST_F(ShellTest, ExplosionsEndOldestFirstAndAnEarlyEndLeavesNothing) {
    start(1);
    auto scene = rt::make<BombScene>(main());
    h->stage()->addChild(scene);
    auto first = scene->place(0, 0);
    h->frames(10);
    auto second = scene->place(0, 0);
    // The first explosion is now at 10 + 240 = 250 frames and ends; the second is at 240 and needs
    // the ten frames further down.
    h->frames(240);
    EXPECT_TRUE(first->ended());
    ASSERT_EQ(scene->bombArray.size(), 1u);
    EXPECT_TRUE(scene->bombArray[0].is(second));
    h->frames(10);
    EXPECT_TRUE(scene->bombArray.empty());

    auto early = scene->place(0, 0);
    early->remover();
    EXPECT_EQ(early->numChildren(), 0);
    EXPECT_TRUE(scene->bombArray.empty());
    early->remover();  // a second end changes nothing
    h->frames(3);
    EXPECT_TRUE(scene->bombArray.empty());
}

TEST_F(ShellTest, ExplosionOffTheStageStillEndsOnTime) {
    start(1);
    auto scene = rt::make<BombScene>(main());
    h->stage()->addChild(scene);
    auto b = scene->place(0, 0);
    // Taken off the stage at once, the explosion still has to count its 250 frames, so its ending
    // cannot depend on being shown.
    h->stage()->removeChild(scene);
    h->frames(250);
    EXPECT_TRUE(b->ended());
}

// ---------------------------------------------------------------------------
// blood splat and story intro

TEST_F(ShellTest, BloodSplatShowsOneOfItsSevenDrawingsAndStays) {
    std::set<int> frames;
    for (int i = 0; i < 60; ++i) {
        auto s = rt::Clip::make("bloodSplat");
        ASSERT_TRUE(s.as<bloodSplat>());
        EXPECT_GE(s->currentFrame(), 1);
        EXPECT_LE(s->currentFrame(), 7);
        EXPECT_FALSE(s->isPlaying());
        frames.insert(s->currentFrame());
    }
    // Sixty clips leave room for chance to miss a drawing or two, but a choice stuck on three or
    // fewer fails.
    EXPECT_GT(frames.size(), 3u);
}

TEST_F(ShellTest, StoryIntroSkipsOnceToItsLastFortyFramesAndStops) {
    auto intro = rt::Clip::make("introAnim").cast<introAnim>();
    h->stage()->addChild(intro);
    h->frames(100);
    h->tap("skip");
    EXPECT_EQ(intro->currentFrame(), introAnim::kSkipTo);
    h->frames(10);
    h->tap("skip");  // later taps do nothing
    EXPECT_EQ(intro->currentFrame(), introAnim::kSkipTo + 10);
    // With the ten frames above, sixty have passed since the skip. The clip must by then rest on
    // its last frame and not start over.
    h->frames(50);
    EXPECT_EQ(intro->currentFrame(), introAnim::kLastFrame);
    EXPECT_FALSE(intro->isPlaying());
}

TEST_F(ShellTest, StoryIntroFirstSkipAfterFrame2730GoesBackTo2730) {
    auto intro = rt::Clip::make("introAnim").cast<introAnim>();
    h->stage()->addChild(intro);
    // Starts beyond the skip target, so the jump below goes backwards. The first skip does not
    // compare the current frame with the target.
    intro->playFrom(2750);
    h->frames(1);
    h->tap("skip");
    EXPECT_EQ(intro->currentFrame(), introAnim::kSkipTo);
    h->frames(60);
    EXPECT_EQ(intro->currentFrame(), introAnim::kLastFrame);
}
