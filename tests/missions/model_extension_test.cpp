// The model's extension points, each through a small test scene: the three
// landing steps, the body-hit hook, per-target hit settings and blood, the
// blood forms, what a scene starts through the model (timers, delays,
// tweens, clip steps, explosions), the hit sounds, return fire, the death
// step, the second ambience, scene-set head medals, rules before the trail,
// zone paths and display indexes, both verdicts in one frame, the head
// label, the presets, targets placed and dropped while the scene runs, a
// placed surface clip's turn range and horizontal scale, a clip held in
// its place on the screen, the instant mark's scale and a scene that counts
// no shots.
#include <cmath>
#include <set>

#include "model_scene_hooks.hpp"
#include "shell/blood_splat.hpp"
#include "shell/explosion.hpp"
#include "shell/fixed_on_screen.hpp"

using namespace scenetest;

namespace {

class Hooks : public ModelTest<HookScene> {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        loadHookArt();
    }
    int hitSoundPlays() {
        int n = 0;
        for (int i = 1; i <= 6; ++i) n += plays("hit" + std::to_string(i));
        return n;
    }
};

// --- the landing in three steps; zone paths into child clips

TEST_F(Hooks, TheStepBeforeTheTargetsCanStopTheShotAndPathsReachIntoChildClips) {
    // A wagon in front of two figures: its solid part stops a shot, its
    // opening lets one through to the figure behind.
    shot::Settings s = testSettings({target("targets1", -45, 0), target("targets2", 0, 0), shot::clip("hk_wagon", "car1", 0, 0)});
    shot::Surface sparks;
    sparks.zone = "car1.gap";
    sparks.placed = "sparks";
    s.surfaces.push_back(sparks);
    make(s);
    int stopped = 0, throughGap = 0;
    scene->before = [&](HookScene& sc, const rt::Point& p) {
        if (sc.onZone("car1.hitter", p)) {
            ++stopped;
            return false;
        }
        return true;
    };
    scene->bodyHit = [&](HookScene& sc, size_t, bool) {
        if (sc.onZone("car1.gap", sc.tracerPoint)) ++throughGap;
    };
    auto marker = scene->field("marker");
    shoot(0, 0);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(fig(1)->currentFrame(), 1) << "no target is tested behind the solid part";
    EXPECT_DOUBLE_EQ(marker->y(), 2000) << "nor any surface";
    EXPECT_EQ(scene->tracerPlaced, 0) << "the stopped shot is removed all the same";
    shoot(-45, 0);
    EXPECT_TRUE(ShotModel::isDead(*fig(0)));
    EXPECT_EQ(throughGap, 1);
    EXPECT_DOUBLE_EQ(marker->x(), -45) << "the surfaces follow the targets";
    EXPECT_DOUBLE_EQ(scene->field("sparks")->x(), -45) << "a surface zone by its path";
}

// --- the body-hit hook

TEST_F(Hooks, EveryBodyHitReachesTheHookBeforeTheCountersChange) {
    globalVar::gametype = 2;
    globalVar::pistol = 1;
    shot::Settings s = testSettings({target("targets1", 0, 0)});
    s.wounds = true;
    s.placements[0].health = 2;
    make(s);
    std::vector<std::pair<int, int>> seen;  // (mhits, health) at the hook
    scene->bodyHit = [&](HookScene& sc, size_t i, bool) {
        seen.emplace_back(globalVar::mhits, ShotModel::health(*sc.targetArray[i]));
    };
    shoot(0, 0);  // a wound
    shoot(0, 0);  // the kill
    shoot(0, 0);  // a dead target: no hook
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 2}, {1, 1}}));
    EXPECT_EQ(globalVar::mhits, 2);
}

// --- hit settings and blood per target

TEST_F(Hooks, EachTargetCanHaveItsOwnHitSettingsAndBlood) {
    shot::Settings s = testSettings();
    shot::Hit noBodyTest = s;
    noBodyTest.bodyTest = false;
    noBodyTest.countKill = false;
    shot::Hit whileIdle = s;
    whileIdle.shapeIf = [](const rt::Clip& t) { return t.currentFrame() == 1; };
    shot::Hit anyMiss = s;
    anyMiss.panic = shot::Panic::AnyMiss;
    shot::Hit unmasked = s;
    unmasked.bodyMask.clear();
    s.placements = {target("targets1", -100, 0), target("targets2", 0, 0).withHit(noBodyTest).withBlood(shot::Blood::none()),
                    target("targets3", 100, 0).withHit(whileIdle), target("targets4", 300, 0).withHit(anyMiss),
                    target("targets5", -100, 350), target("targets6", 100, 350).withHit(unmasked)};
    make(s);
    shoot(-100, 350);  // behind noHit: the masked figure panics, the one without the mask dies
    shoot(100, 350);
    EXPECT_EQ(fig(4)->currentFrame(), 2);
    EXPECT_TRUE(ShotModel::isDead(*fig(5)));
    EXPECT_EQ(fig(3)->currentFrame(), 2) << "the any-miss figure panics at a shot elsewhere";
    fig(3)->showFrame(1);
    globalVar::mhits = globalVar::kills = 0;
    for (auto& c : childrenOf("bloodSplat")) c->removeFromParent();

    shoot(30, 0);  // on the second figure's shape, off its body
    EXPECT_TRUE(ShotModel::isDead(*fig(1))) << "no body test: the shape is the body";
    EXPECT_EQ(globalVar::kills, 0) << "its kill does not count in kills";
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_TRUE(childrenOf("bloodSplat").empty()) << "it does not bleed";
    EXPECT_EQ(fig(3)->currentFrame(), 2);
    EXPECT_EQ(fig(0)->currentFrame(), 1);

    shoot(-70, 0);  // the first figure, off its body: the standard near miss
    EXPECT_EQ(fig(0)->currentFrame(), 2);
    shoot(-100, 0);
    EXPECT_EQ(globalVar::kills, 1);
    EXPECT_EQ(childrenOf("bloodSplat").size(), 1u);

    shoot(130, 0);  // the third, a near miss: it leaves frame 1 ...
    EXPECT_EQ(fig(2)->currentFrame(), 2);
    shoot(100, 0);  // ... so its shape no longer takes shots
    EXPECT_FALSE(ShotModel::isDead(*fig(2)));
    EXPECT_EQ(globalVar::mhits, 2);

    scene->hitOf(2).shapeIf = nullptr;  // a scene may change them as it runs
    shoot(100, 0);
    EXPECT_TRUE(ShotModel::isDead(*fig(2)));
}

// --- blood forms

TEST_F(Hooks, SplatBelowANamedTargetAndAPlacedSplatThatFollowsInXOnlyUnderItsMask) {
    shot::Settings s = testSettings({target("targets1", 0, 0), target("targets2", 200, 0)});
    s.blood.splatBelow = "targets2";
    make(s);
    shoot(0, 0);
    auto splats = childrenOf("bloodSplat");
    ASSERT_EQ(splats.size(), 1u);
    EXPECT_EQ(childIndex(splats[0]) + 1, childIndex(fig(1)));

    shot::Settings m = testSettings({target("targets1", 0, 0), shot::clip("st_cover", "masker", 0, 0)});
    m.blood.splat = shot::Blood::Splat::Placed;
    m.blood.splatXOnly = true;
    m.blood.splatMask = "masker";
    make(m);
    auto splat = scene->field("splat");
    const double y = splat->y();
    shoot(5, 5);
    EXPECT_DOUBLE_EQ(splat->x(), 5);
    EXPECT_DOUBLE_EQ(splat->y(), y);
    EXPECT_TRUE(splat->mask().is(scene->field("masker")));
}

TEST_F(Hooks, PlacedPuffsAreRestackedAtTheHitTarget) {
    shot::Settings s = testSettings({shot::clip("st_placed", "puff1", 0, 900), shot::clip("st_placed", "puff2", 0, 900),
                                     target("targets1", 0, 0)});
    s.blood.puffs = {{"puff1", shot::Blood::Puff::Restack::AtTarget},
                     {"puff2", shot::Blood::Puff::Restack::AtTargetThenSwap}};
    s.blood.splat = shot::Blood::Splat::None;
    make(s);
    auto puff1 = scene->field("puff1"), puff2 = scene->field("puff2");
    shoot(0, 0);
    // puff1 takes the target's place; puff2 then takes it and trades places with it.
    EXPECT_EQ(childIndex(puff2) + 1, childIndex(fig(0)));
    EXPECT_EQ(childIndex(fig(0)) + 1, childIndex(puff1));
    for (auto& p : {puff1, puff2}) {
        EXPECT_DOUBLE_EQ(p->y(), 0);
        EXPECT_TRUE(p->isPlaying());
    }
}

TEST_F(Hooks, SurfaceHolesTakeAnOpacity) {
    shot::Settings s = testSettings();
    shot::Surface hole = shot::glassHole("glass", "", false, 0.33);
    hole.alpha = 0.33;
    s.surfaces = {hole};
    make(s);
    shoot(0, 450);
    auto holes = childrenOf("glassHitImpact");
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_DOUBLE_EQ(holes[0]->alpha(), 0.33);
    EXPECT_DOUBLE_EQ(holes[0]->scaleX(), 0.33);
}

// A surface's new clip tilted by a spread of the scene's own and placed just
// above a named clip; the instant form's shot clip is the scene's.
TEST_F(Hooks, SurfaceClipsTiltByTheirOwnSpreadAboveANamedClipAndInstantShotsUseTheScenesClip) {
    shot::Settings s = testSettings({coverAt(0, 300)});
    shot::Surface dust = shot::impact("field", "", false);
    dust.tilt = 40;
    dust.above = "cover";
    s.surfaces = {dust};
    s.kind = shot::Kind::Instant;
    s.instantClip = "shotBullet";
    make(s);
    fire(*scene, 0, 450, 0);
    EXPECT_EQ(scene->tracer->className(), "shotBullet");
    h->frames(1);
    for (int i = 0; i < 30; ++i) shoot(0, 450);
    auto impacts = childrenOf("shotHitImpact");
    ASSERT_EQ(impacts.size(), 31u);
    for (auto& c : impacts) {
        EXPECT_GE(c->rotation(), -40);
        EXPECT_LE(c->rotation(), 40);
    }
    EXPECT_EQ(childIndex(impacts.front()), childIndex(scene->cover) + 1) << "just above the cover";
}

// A placed surface clip takes a horizontal scale of its surface's own (two
// panes of one window, one mirrored); without one it keeps its own.
TEST_F(Hooks, APlacedSurfaceClipTakesItsSurfacesHorizontalScale) {
    struct Case {
        const char* zone;
        int y;
        double scaleX;  // the surface's; 0: none
        double shownX;
    };
    const Case cases[] = {{"glass", 450, 0.4, 0.4}, {"sparker", 550, -0.4, -0.4}, {"hitter", 250, 0, 1}};
    shot::Settings s = testSettings();
    s.surfaces.clear();
    for (const Case& c : cases) {
        shot::Surface pane;
        pane.zone = c.zone;
        pane.placed = "glassDust";
        pane.placedScaleX = c.scaleX;
        s.surfaces.push_back(pane);
    }
    make(s);
    auto dust = scene->field("glassDust");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        dust->setScaleX(1);
        shoot(30, c.y);
        EXPECT_DOUBLE_EQ(dust->x(), 30);
        EXPECT_DOUBLE_EQ(dust->y(), c.y);
        EXPECT_DOUBLE_EQ(dust->scaleX(), c.shownX);
        EXPECT_DOUBLE_EQ(dust->scaleY(), 1) << "the vertical scale stays";
    }
}

// The placed spray moved to a body hit takes the scene's spray scale on both
// axes; without one it keeps the scale it stands at.
TEST_F(Hooks, ThePlacedSprayTakesTheScenesSprayScale) {
    for (double scale : {0.25, 0.0}) {
        SCOPED_TRACE(scale);
        shot::Settings s = testSettings({target("targets1", 0, 0)});
        s.blood.sprayScale = scale;
        make(s);
        auto spray = scene->field("blood");
        spray->setScale(0.7);
        shoot(0, 0);
        EXPECT_DOUBLE_EQ(spray->x(), 0);
        EXPECT_DOUBLE_EQ(spray->scaleX(), scale == 0 ? 0.7 : scale);
        EXPECT_DOUBLE_EQ(spray->scaleY(), scale == 0 ? 0.7 : scale);
    }
}

// A placed surface clip turns by a range of the scene's own and takes the
// display place a named clip holds at each landing (so it lies next to it,
// now above, now below); the other turns stay as they were, and a placed
// clip without a named place keeps its depth.
TEST_F(Hooks, APlacedSurfaceClipTurnsByItsOwnRangeAndTakesANamedClipsPlace) {
    struct Case {
        const char* what;
        shot::Surface::Turn turn;
        double from;
        int span;
        std::string at;
        double lo, hi;
        bool whole;
    };
    const Case cases[] = {
        {"the yard's range -45 + floor(r x 90) at cover2's place", shot::Surface::Turn::None, -45, 90, "cover2", -45, 44, true},
        {"a tilt of -70..70, not restacked", shot::Surface::Turn::Tilt, 0, 0, "", -70, 70, false},
        {"a whole turn (read back within -180..180), not restacked", shot::Surface::Turn::Full, 0, 0, "", -180, 180, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shot::Settings s = testSettings({shot::clip("st_cover", "cover2", 0, 900), target("targets1", 0, 0),
                                         coverAt(0, 900)});
        shot::Surface dust;
        dust.zone = "hitter";
        dust.placed = "marker";
        dust.placedTurn = c.turn;
        dust.placedTurnFrom = c.from;
        dust.placedTurnSpan = c.span;
        dust.placedAt = c.at;
        s.surfaces = {dust};
        make(s);
        auto marker = scene->field("marker");
        auto cover2 = scene->field("cover2");
        const int markerAt = childIndex(marker), cover2At = childIndex(cover2);
        ASSERT_LT(markerAt, cover2At) << "the placed clip lies in the backdrop, below the placements";
        std::set<double> seen;
        for (int i = 0; i < 40; ++i) {
            const int place = c.at.empty() ? markerAt : childIndex(cover2);
            shoot(10 + i, 250);
            EXPECT_EQ(childIndex(marker), place) << "the named clip's place at the landing, or its own";
            EXPECT_LT(childIndex(marker), childIndex(fig(0)));
            const double r = marker->rotation();
            EXPECT_GE(r, c.lo);
            EXPECT_LE(r, c.hi);
            if (c.whole) { EXPECT_DOUBLE_EQ(r, std::floor(r)); }
            seen.insert(r);
            EXPECT_DOUBLE_EQ(marker->x(), 10 + i);
            EXPECT_TRUE(marker->isPlaying());
        }
        EXPECT_GT(seen.size(), 5u) << "the turn is drawn at random for each shot";
        scene->remover();
        holder->removeFromParent();
    }
}

TEST_F(Hooks, TheInstantMarkTakesItsScaleAndASceneCanCountNoShots) {
    struct Case {
        const char* name;
        double scale;
        bool counts;
        double shownScale;
        int shots;
    } cases[] = {
        {"the clip's own scale, counted", 0, true, 1, 1},
        {"scale 2, counted", 2, true, 2, 1},
        {"scale 2, not counted", 2, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shot::Settings s = testSettings({target("targets1", 0, 0)});
        s.kind = shot::Kind::Instant;
        s.instantScale = c.scale;
        s.countsShots = c.counts;
        make(s);
        globalVar::mshots = 0;
        fire(*scene, 300, 300, 0);
        EXPECT_DOUBLE_EQ(scene->tracer->scaleX(), c.shownScale);
        EXPECT_DOUBLE_EQ(scene->tracer->scaleY(), c.shownScale);
        EXPECT_EQ(globalVar::mshots, c.shots);
        EXPECT_EQ(scene->tracerPlaced, 1) << "the mark is placed and judged all the same";
        h->frames(1);
        EXPECT_EQ(scene->tracerPlaced, 0);
    }
}

TEST_F(Hooks, TheSprayFrameRuleIsTheScenes) {
    // Two frames: floor(random * 2) gives 0 or 1, both showing frame 1;
    // 1 + floor(random * 2) gives 1 or 2.
    for (bool fromZero : {true, false}) {
        SCOPED_TRACE(fromZero);
        shot::Settings s = testSettings({target("targets1", 0, 0)});
        s.blood.sprayFrames = 2;
        s.blood.sprayFromZero = fromZero;
        s.blood.onDead = true;
        make(s);
        std::set<int> shown;
        for (int i = 0; i < 30; ++i) {
            shoot(0, 0);
            shown.insert(scene->field("blood")->currentFrame());
        }
        EXPECT_EQ(shown, (fromZero ? std::set<int>{1} : std::set<int>{1, 2}));
    }
}

// --- what the scene starts through the model

TEST_F(Hooks, GuardedTimersAndDelaysSkipWhileTheFrameClockStands) {
    make(testSettings());
    int guarded = 0, free = 0, delayed = 0;
    scene->sceneTimer(100, [&] { ++guarded; }, shot::kPauseGuard)->start();
    scene->sceneTimer(100, [&] { ++free; })->start();
    scene->sceneDelay(100, [&] { ++delayed; }, shot::kPauseGuard);
    rt::setFrameRate(10);  // at the guard: still paused
    h->ms(250);
    EXPECT_EQ(guarded, 0);
    EXPECT_EQ(free, 2) << "an unguarded timer ticks whatever the clock";
    EXPECT_EQ(delayed, 0);
    rt::setFrameRate(48);
    h->ms(60);  // the delay's next try comes one period after the skipped one
    EXPECT_EQ(guarded, 1);
    EXPECT_EQ(delayed, 1);
    h->ms(500);
    EXPECT_EQ(delayed, 1) << "once";
}

TEST_F(Hooks, TheRemoverEndsEverythingTheSceneStarted) {
    auto s = makeHookScene(game.get(), testSettings({target("targets1", 0, 0)}));
    int steps = 0;
    s->clipStep(s->targetArray[0], [&] { ++steps; });
    auto bomb = s->explode(0, 0, 1, 0);
    h->frames(2);
    EXPECT_EQ(steps, 2) << "a clip's own step runs from its start, off the stage too";
    EXPECT_FALSE(bomb->running()) << "an explosion waits for the stage";
    scene = host(s);
    h->frames(1);
    EXPECT_TRUE(bomb->running());
    int ticks = 0, delayed = 0;
    scene->sceneTimer(50, [&] { ++ticks; })->start();
    scene->sceneDelay(50, [&] { ++delayed; });
    auto cover = scene->field("marker");
    scene->sceneTween(cover, rt::Prop::X, rt::ease::Linear, 0, 100, 1);
    h->ms(20);
    const double x = cover->x();
    const int stepsBefore = steps;
    scene->remover();
    h->ms(500);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(delayed, 0);
    EXPECT_DOUBLE_EQ(cover->x(), x) << "the tween stopped where it was";
    EXPECT_EQ(steps, stepsBefore);
    EXPECT_TRUE(bomb->ended());
    EXPECT_TRUE(scene->bombArray.empty());
}

// A tween's completion calls into its scene: it runs only while the scene
// lives, as a timer's tick does, even when the scene goes without its
// remover and the tweened clip outlives it.
TEST_F(Hooks, ATweensCompletionRunsOnlyWhileItsSceneLives) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "the scene lives" : "the scene is gone");
        make(testSettings());
        auto marker = scene->field("marker");
        int done = 0;
        scene->sceneTween(marker, rt::Prop::X, rt::ease::Linear, 0, 100, 1, [&] { ++done; });
        if (!keep) {
            holder->removeFromParent();
            holder = nullptr;
            screen = nullptr;
            scene = nullptr;
        }
        h->ms(1100);
        EXPECT_EQ(done, keep ? 1 : 0);
        EXPECT_EQ(marker->x(), 100) << "the clip itself still moves";
    }
}

// --- the hit sounds

TEST_F(Hooks, BodyKillsPlayOneHitSoundAtATimeOnTheHitChannel) {
    shot::Settings s = testSettings({target("targets1", -100, 0), target("targets2", 0, 0), target("targets3", 100, 0)});
    s.hitSound = shot::HitSound::BodyKills;
    make(s);
    shoot(0, -50);  // a head kill: no hit sound
    EXPECT_EQ(hitSoundPlays(), 0);
    shoot(-100, 0);
    EXPECT_EQ(hitSoundPlays(), 1);
    auto first = scene->hitChannel;
    ASSERT_TRUE(first && first->playing());
    shoot(100, 0);
    EXPECT_EQ(hitSoundPlays(), 2);
    EXPECT_FALSE(first->playing()) << "the one playing is stopped first";
    EXPECT_TRUE(scene->hitChannel->playing());
}

// --- return fire and the death step

shot::Settings gunmen(int playerHealth = 5) {
    shot::Settings s = testSettings({target("targets1", -200, 0), target("targets2", 0, 0), target("targets3", 200, 0)});
    s.kind = shot::Kind::Instant;
    s.playerHealth = playerHealth;
    s.meterEachUpdate = false;
    return s;
}

// Puts target i on `frame` with its body playing from `from`.
void alert(const rt::Ptr<rt::Clip>& t, int frame, int from) {
    t->showFrame(frame);
    ShotModel::body(*t)->playFrom(from);
}

TEST_F(Hooks, ReturnFireTakesItsFrameLoopBackAndSpreadAndRoutinesEnd) {
    shot::Settings s = gunmen();
    s.returnFire = {{0, 30, 0},          // plays on after the shot
                    {1, 30, 10, 0},      // loops back to exactly 10
                    {2, 30, 0, 10, 1}};  // fires from his idle frame
    s.routineEnds = {{0, 40, 2, "hurt"}};
    make(s);
    auto meter = scene->hud("danger");
    meter->showFrame(33);
    h->frames(1);
    EXPECT_EQ(meter->currentFrame(), 33) << "set at each hit only";
    alert(fig(0), 2, 28);
    alert(fig(1), 2, 28);
    alert(fig(2), 1, 28);
    h->frames(2);  // the bodies reach 30
    EXPECT_EQ(scene->hitCount, 2);
    EXPECT_EQ(meter->currentFrame(), 1 + 2 * 50 / 5);
    EXPECT_EQ(ShotModel::bodyFrame(*fig(1)), 10);
    EXPECT_EQ(ShotModel::bodyFrame(*fig(0)), 30);
    h->frames(10);  // the first reaches the end of his routine and starts again
    EXPECT_EQ(ShotModel::bodyFrame(*fig(0)), 20);
    EXPECT_FALSE(scene->death);
}

TEST_F(Hooks, ARoutineEndCanKillThePlayerAndTheDeathStepIsTheScenes) {
    shot::Settings s = gunmen();
    s.routineEnds = {{1, 40}};
    make(s);
    alert(fig(1), 2, 39);
    h->frames(1);
    EXPECT_TRUE(scene->death);
    EXPECT_FALSE(ShotModel::body(*fig(0))->isPlaying()) << "the model's step stops the bodies";
    const int updates = scene->updates;
    h->frames(1);
    EXPECT_GT(scene->updates, updates) << "and the update goes on";

    // A scene whose death shows every body's frame 1 and stops its update;
    // the rest of that update still runs.
    s = gunmen(1);
    s.returnFire = {{0, 30, 0}};
    make(s);
    scene->onDeath = [](HookScene& sc) {
        sc.death = true;
        for (auto& t : sc.targetArray) ShotModel::body(*t)->showFrame(1);
        sc.stopUpdate();
    };
    alert(fig(0), 2, 29);
    const int moves = scene->moves;
    h->frames(1);
    EXPECT_TRUE(scene->death);
    EXPECT_EQ(ShotModel::bodyFrame(*fig(0)), 1);
    EXPECT_EQ(scene->moves, moves + 1) << "the rules and movement of that update ran";
    const int after = scene->updates;
    h->frames(2);
    EXPECT_EQ(scene->updates, after);
}

// --- a second ambience loop

TEST_F(Hooks, ASecondAmbienceLoopTakesTheFadeAndTheVolume) {
    shot::Settings s = testSettings();
    s.ambience = "ambience_test1";
    s.secondAmbience = "ambience_test2";
    make(s);
    ASSERT_TRUE(scene->firstAmbChannel && scene->ambChannel);
    EXPECT_EQ(scene->firstAmbChannel->soundName(), "ambience_test1");
    EXPECT_EQ(scene->ambChannel->soundName(), "ambience_test2");
    EXPECT_TRUE(scene->firstAmbChannel->playing());
    scene->ambTransform.volume = 0;
    scene->ambChannel->setSoundTransform(scene->ambTransform);
    h->frames(10);
    EXPECT_NEAR(scene->ambChannel->volume(), 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(scene->firstAmbChannel->volume(), 1);
}

// --- head medals set by the scene

TEST_F(Hooks, ASceneSetsTheHeadMedalsOnlyOnTheWinThatEarnsThem) {
    for (bool earned : {false, true}) {
        SCOPED_TRACE(earned);
        for (auto* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"}) globalVar::list(list)[14] = 0;
        shot::Settings s = testSettings();
        s.bonusArray = 14;
        make(s);
        bool extra = false;
        scene->blank = [&](HookScene&) { extra = true; };
        scene->rule = [earned](ModelScene& sc) {
            auto& hs = static_cast<HookScene&>(sc);
            if (earned) hs.setHeadMedals();
            hs.declareWin();
        };
        h->frames(1);
        for (auto* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"})
            EXPECT_EQ(globalVar::list(list)[14], earned ? 1 : 0) << list;
        auto line = screen->hud->at<rt::TextField>("ender.headshots");
        line->setText("1/1");
        h->ms(810);
        EXPECT_EQ(line->text(), earned ? "" : "1/1");
        EXPECT_EQ(extra, earned) << "the blanking is an overridable step";
    }
}

// --- rules before the trail

TEST_F(Hooks, RulesCanRunBeforeTheTrailStep) {
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        shot::Settings s = testSettings();
        s.trailOpacity = 0.5;
        s.rulesBeforeTrail = before;
        make(s);
        double seen = -1;
        scene->rule = [&](ModelScene& sc) {
            for (auto& c : sc.children())
                if (c->className() == "trail_mc" && seen < 0) seen = c->alpha();
        };
        fire(*scene, 0, 0, 8);
        h->frames(2);  // the second flight step lays the first puff
        EXPECT_DOUBLE_EQ(seen, before ? 0.5 : 0.475);
    }
}

// --- display indexes

TEST_F(Hooks, APlacementCanTakeADisplayIndex) {
    make(testSettings({shot::cover("st_cover", 0, 0).at(2), shot::target("st_fig", "targets1", 0, 0, 1, "cover")}));
    EXPECT_EQ(childIndex(scene->cover), 3) << "the figure went in below it";
    EXPECT_EQ(childIndex(fig(0)), 2);
    auto marker = scene->field("marker");
    scene->placeAt(marker, 0);
    EXPECT_EQ(childIndex(marker), 0);
    scene->moveToIndexOf(marker, fig(0));  // it takes the figure's place, above it
    EXPECT_EQ(childIndex(marker), 3);
    EXPECT_EQ(childIndex(fig(0)), 2);
}

// --- verdicts

TEST_F(Hooks, BothVerdictsInOneFrameWhereTheSceneSaysSo) {
    for (auto mode : {shot::Verdicts::FirstEndsUpdate, shot::Verdicts::BothInFrame}) {
        const bool both = mode == shot::Verdicts::BothInFrame;
        SCOPED_TRACE(both);
        shot::Settings s = testSettings();
        s.verdicts = mode;
        make(s);
        scene->rule = [](ModelScene& sc) {
            sc.declareWin();
            sc.declareFail();
        };
        h->frames(1);
        EXPECT_TRUE(scene->win);
        EXPECT_EQ(scene->fail, both);
        EXPECT_EQ(scene->moves, both ? 1 : 0) << "the rest of the update";
        EXPECT_EQ(scene->wins, 1);
        h->frames(2);
        EXPECT_EQ(scene->updates, 1) << "no update after the verdict's frame";
    }
}

// --- the head label

TEST_F(Hooks, AHeadKillShowsTheScenesHeadLabel) {
    shot::Settings s = testSettings({target("targets1", 0, 0, "hk_soldier")});
    s.headLabel = "headshot";
    make(s);
    shoot(0, -50);
    EXPECT_TRUE(ShotModel::shows(*fig(0), "headshot"));
    EXPECT_EQ(globalVar::mheadshots, 1);
}

// --- presets

TEST_F(Hooks, TheStandardPresetHoldsTheLaterChaptersValues) {
    const shot::Settings one(shot::Preset::ChapterOne), standard(shot::Preset::Standard);
    EXPECT_FALSE(one.resetBodiesAtEnd);
    EXPECT_TRUE(standard.resetBodiesAtEnd);
    EXPECT_FALSE(one.blood.newSpray);
    EXPECT_TRUE(standard.blood.newSpray);
    EXPECT_TRUE(one.surfaces.empty());
    ASSERT_EQ(standard.surfaces.size(), 1u);
    EXPECT_EQ(standard.surfaces[0].zone, "hitter");
    EXPECT_EQ(standard.surfaces[0].impact, "shotHitImpact");
    EXPECT_TRUE(standard.surfaces[0].sound);
    EXPECT_TRUE(one.glass().mirrored);
    EXPECT_FALSE(standard.glass().mirrored);
    EXPECT_TRUE(one.meterEachUpdate);
    EXPECT_FALSE(standard.meterEachUpdate);
    EXPECT_EQ(one.verdicts, shot::Verdicts::FirstEndsUpdate);
    EXPECT_EQ(standard.verdicts, shot::Verdicts::BothInFrame);

    struct PowerCase {
        int gametype, pistol, one, standard;
    };
    for (const PowerCase c : {PowerCase{2, 1, 1, 1}, PowerCase{2, 2, 2, 2}, PowerCase{1, 1, 3, 1}, PowerCase{3, 2, 3, 2}}) {
        globalVar::gametype = c.gametype;
        globalVar::pistol = c.pistol;
        EXPECT_EQ(one.power.value(), c.one) << c.gametype << "/" << c.pistol;
        EXPECT_EQ(standard.power.value(), c.standard) << c.gametype << "/" << c.pistol;
    }
}

TEST_F(Hooks, AStandardSceneBleedsANewSprayOnTopAndResetsItsBodies) {
    shot::Settings s(shot::Preset::Standard);
    s.ambience = "ambience_test1";
    s.placements = {target("targets1", 0, 0), target("targets2", 200, 0)};
    make(s);
    auto placed = scene->field("blood");
    shoot(0, 0);
    auto sprays = childrenOf("bloodSpray");
    ASSERT_EQ(sprays.size(), 1u);
    EXPECT_EQ(childIndex(sprays[0]), scene->numChildren() - 1);
    EXPECT_DOUBLE_EQ(placed->y(), 2000) << "the placed spray stays";
    shoot(0, 250);
    EXPECT_EQ(childrenOf("shotHitImpact").size(), 1u);
    EXPECT_EQ(plays("impactSound1"), 1);
    auto body = ShotModel::body(*fig(1));
    h->frames(3);
    ASSERT_GT(body->currentFrame(), 1);
    scene->remover();
    EXPECT_EQ(body->currentFrame(), 1);
}

// --- targets placed and dropped while the scene runs

TEST_F(Hooks, TargetsPlacedAndDroppedWhileTheSceneRunsKeepTheirOwnSettings) {
    make(testSettings({target("targets1", -200, 0)}));
    // A settings lookup past the list before any placement must not shift
    // the settings of later placements.
    scene->hitOf(3).countKill = false;
    shot::Hit uncounted = scene->settings();
    uncounted.countKill = false;
    auto quiet = scene->placeNow(target("targets2", 0, 0).withHit(uncounted));
    auto bloodless = scene->placeNow(target("targets3", 200, 0).withBlood(shot::Blood::none()));
    auto plain = scene->placeNow(target("targets4", 400, 0));
    ASSERT_EQ(scene->targetArray.size(), 4u);
    EXPECT_FALSE(ShotModel::isDead(*quiet)) << "placed alive";
    EXPECT_TRUE(scene->hitOf(3).countKill) << "a new placement takes its own settings at its index";

    auto first = fig(0);
    scene->dropTarget(0);
    EXPECT_FALSE(first->parent()) << "the dropped target leaves the scene";
    EXPECT_FALSE(scene->field("targets1")) << "and its field name";
    ASSERT_EQ(scene->targetArray.size(), 3u);
    EXPECT_TRUE(fig(0).is(quiet));
    scene->dropTarget(7);  // past the list: nothing
    ASSERT_EQ(scene->targetArray.size(), 3u);

    // Each survivor kept its own settings when it moved up.
    auto spray = scene->field("blood");
    shoot(0, 0);
    EXPECT_TRUE(ShotModel::isDead(*quiet));
    EXPECT_EQ(globalVar::kills, 0) << "its own hit settings count no kill";
    EXPECT_DOUBLE_EQ(spray->x(), 0) << "the scene's blood";
    shoot(200, 0);
    EXPECT_TRUE(ShotModel::isDead(*bloodless));
    EXPECT_EQ(globalVar::kills, 1);
    EXPECT_DOUBLE_EQ(spray->x(), 0) << "its own blood: none";
    shoot(400, 0);
    EXPECT_DOUBLE_EQ(spray->x(), 400);

    // The remover still takes off every live one.
    scene->placeNow(target("targets5", 600, 0));
    scene->remover();
    for (const auto& t : {quiet, bloodless, plain}) EXPECT_FALSE(t->parent());
    EXPECT_TRUE(scene->targetArray.empty());
}

// --- a placed surface clip's turn range and horizontal scale

TEST_F(Hooks, APlacedSurfaceClipTurnsInItsRangeAndTakesItsHorizontalScale) {
    struct Case {
        double from;
        int span;
        double scaleX, wantScaleX;
    };
    for (const Case c : {Case{-40, 80, 0, 1}, Case{0, 1, 0.3, 0.3}, Case{10, 20, -0.3, -0.3}}) {
        shot::Settings s = testSettings();
        shot::Surface dust;
        dust.zone = "field";
        dust.placed = "dustUp";
        dust.placedTurnFrom = c.from;
        dust.placedTurnSpan = c.span;
        dust.placedScaleX = c.scaleX;
        s.surfaces = {dust};
        make(s);
        auto clip = scene->field("dustUp");
        std::set<double> turns;
        for (int i = 0; i < 40; ++i) {
            shoot(10 * i, 0);
            const double r = clip->rotation();
            EXPECT_GE(r, c.from - 1e-9) << c.from;
            EXPECT_LT(r, c.from + c.span) << c.from;
            EXPECT_DOUBLE_EQ(r, std::round(r)) << "whole degrees";
            turns.insert(r);
        }
        EXPECT_EQ(turns.size() > 1, c.span > 1) << c.from;
        EXPECT_DOUBLE_EQ(clip->scaleX(), c.wantScaleX);
        EXPECT_DOUBLE_EQ(clip->scaleY(), 1) << "only the horizontal scale";
        scene->remover();
    }
}

// --- a clip held in its place on the screen

TEST(HeldOnScreen, AClipKeepsItsScreenPlaceAndSizeAtEveryZoom) {
    struct Case {
        double sceneX, sceneY, zoom, ease, dx, dy;
        double wantX, wantY, wantScale;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 0, 0, 0, 0, 1},
        {-300, 120, 2, 1, 0, 0, 150, -60, 0.5},
        {-300, 120, 3.5, 1, -76, -114, 224 / 3.5, -234 / 3.5, 1 / 3.5},
        {-300, 120, 0, 1, 0, 0, 300, -120, 1},    // no zoom set: 1
        {-300, 120, 2, 6, 0, 0, 25, -10, 0.5},    // eased: a sixth of the way from 0
        {-300, 120, 2, 10, 0, 0, 15, -6, 0.5},
    };
    for (const Case& c : cases) {
        auto scene = rt::make<rt::Node>(), clip = rt::make<rt::Node>();
        scene->setPosition(c.sceneX, c.sceneY);
        onscreen::hold(*clip, *scene, c.zoom, c.ease, c.dx, c.dy);
        EXPECT_NEAR(clip->x(), c.wantX, 1e-9) << c.zoom << "/" << c.ease;
        EXPECT_NEAR(clip->y(), c.wantY, 1e-9) << c.zoom << "/" << c.ease;
        EXPECT_NEAR(clip->scaleX(), c.wantScale, 1e-12);
        EXPECT_NEAR(clip->scaleY(), c.wantScale, 1e-12);
        // The scene magnified `zoom` times at its position puts the clip at the offset.
        if (c.ease == 1 && c.zoom > 0) {
            EXPECT_NEAR(c.sceneX + c.zoom * clip->x(), c.dx, 1e-9);
            EXPECT_NEAR(c.sceneY + c.zoom * clip->y(), c.dy, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(onscreen::zoomOf(nullptr), 1);
}

}  // namespace
