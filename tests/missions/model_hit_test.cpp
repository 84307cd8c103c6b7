// Where a landed bullet hits: figures (body, head, near miss, behind a
// mask, dead), the surfaces and their effects, blood, counters, trophies.
#include <cmath>
#include <set>

#include "model_scene.hpp"
#include "shell/blood_splat.hpp"

using namespace scenetest;

namespace {

using Hits = ModelTest<ModelScene>;

// The figures stand 10 apart and the shot falls between them, on both bodies. Hits and kills are
// counted per figure but the shot only once, so hits can exceed shots. Each entry in killed pairs
// a target's index with whether it was a head shot.
TEST_F(Hits, OneBulletOnTwoOverlappingFiguresKillsBothAndCountsTwoHits) {
    make(testSettings({target("targets1", 0, 0), target("targets2", 10, 0)}));
    shoot(5, 0);
    EXPECT_EQ(fig(0)->currentFrame(), 3);
    EXPECT_EQ(fig(1)->currentFrame(), 3);
    EXPECT_TRUE(ShotModel::isDead(*fig(0)));
    EXPECT_TRUE(ShotModel::isDead(*fig(1)));
    EXPECT_EQ(globalVar::mshots, 1);
    EXPECT_EQ(globalVar::mhits, 2);
    EXPECT_EQ(globalVar::hits, 2);
    EXPECT_EQ(globalVar::kills, 2);
    EXPECT_EQ(scene->killed, (std::vector<std::pair<size_t, bool>>{{0, false}, {1, false}}));
}

// A point 30 aside still lies on the figure but not on its body. That is a near miss: the figure
// goes to frame 2, its panic, and stays alive.
TEST_F(Hits, ShotOnTheFigureOffItsBodyMakesItPanicAndCountsNothing) {
    make(testSettings({target("targets1", 0, 0)}));
    shoot(30, 0);
    EXPECT_EQ(fig(0)->currentFrame(), 2);
    EXPECT_TRUE(ShotModel::shows(*fig(0), "panic"));
    EXPECT_FALSE(ShotModel::isDead(*fig(0)));
    EXPECT_EQ(globalVar::mhits, 0);
    EXPECT_EQ(globalVar::hits, 0);
    EXPECT_EQ(globalVar::kills, 0);
}

// At 100 aside the point is off the figure altogether, so it stays on frame 1.
TEST_F(Hits, ShotBesideTheFigureAlarmsNobody) {
    make(testSettings({target("targets1", 0, 0)}));
    shoot(100, 0);
    EXPECT_EQ(fig(0)->currentFrame(), 1);
}

// The default body mask shields the body at this point, so a shot that would otherwise kill counts
// as a near miss. The same zone is also listed as a surface, which is what leaves the impact and
// plays the sound.
TEST_F(Hits, BodyBehindNoHitPanicsAndShowsAnImpactWithItsSound) {
    shot::Settings s = testSettings({target("targets1", 0, 350)});
    s.surfaces.push_back(shot::impact("noHit"));
    make(s);
    shoot(0, 350);
    EXPECT_EQ(fig(0)->currentFrame(), 2);
    EXPECT_EQ(globalVar::mhits, 0);
    auto impacts = childrenOf("shotHitImpact");
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(childIndex(impacts[0]), scene->numChildren() - 1) << "on top";
    EXPECT_DOUBLE_EQ(impacts[0]->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(impacts[0]->x(), 0);
    EXPECT_DOUBLE_EQ(impacts[0]->y(), 350);
    EXPECT_EQ(plays("impactSound1"), 1);
}

TEST_F(Hits, WithoutTheMaskTheBodyIsHitWhereverThePointLiesOnIt) {
    shot::Settings s = testSettings({target("targets1", 0, 350)});
    // The figure and the shot are those of the masked case; clearing the mask alone turns the
    // panic into a kill.
    s.bodyMask.clear();
    make(s);
    shoot(0, 350);
    EXPECT_EQ(fig(0)->currentFrame(), 3);
}

TEST_F(Hits, ADeadFiguresBodyChangesNothing) {
    make(testSettings({target("targets1", 0, 0)}));
    shoot(0, 0);
    ASSERT_EQ(fig(0)->currentFrame(), 3);
    auto body = ShotModel::body(*fig(0));
    // Lets the death animation run on, so that a restart by a later shot would show in the frame
    // number.
    h->frames(10);
    const int frame = body->currentFrame();
    shoot(0, 0);   // body
    shoot(30, 0);  // near miss
    EXPECT_EQ(fig(0)->currentFrame(), 3);
    EXPECT_EQ(ShotModel::body(*fig(0)), body);
    // The body has simply played on by two frames over the two shots. A restart or a jump to
    // another frame would break this sum, and a replaced clip would fail the check above it.
    EXPECT_EQ(body->currentFrame(), frame + 2);
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_EQ(globalVar::kills, 1);
    EXPECT_EQ(scene->killed.size(), 1u);
}

// Glass does not shield: the bullet kills the figure and marks the pane in one landing. The hole
// goes directly under the cover while the dust goes above it, and both are mirrored in x by the
// negative scale.
TEST_F(Hits, GlassInFrontOfABodyKillsAndLeavesAHoleBelowTheCover) {
    shot::Settings s = testSettings({target("targets1", 0, 450), coverAt(300, 0)});
    s.surfaces.push_back(shot::glassHole());
    make(s);
    shoot(0, 450);
    EXPECT_EQ(fig(0)->currentFrame(), 3);
    auto holes = childrenOf("glassHitImpact");
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(childIndex(holes[0]) + 1, childIndex(scene->cover));
    EXPECT_DOUBLE_EQ(holes[0]->scaleX(), -0.5);
    EXPECT_DOUBLE_EQ(holes[0]->scaleY(), 0.5);
    auto dust = childrenOf("fx_glassDust");
    ASSERT_EQ(dust.size(), 1u);
    EXPECT_GT(childIndex(dust[0]), childIndex(scene->cover));
    EXPECT_DOUBLE_EQ(dust[0]->scaleX(), -0.5);
}

TEST_F(Hits, SurfaceByBoundsTakesTheBulletsBoxAgainstTheZones) {
    shot::Settings s = testSettings();
    shot::Surface hit = shot::impact("hitter", "", false);
    // Tests the bullet's box instead of its landing point, so a bullet can mark a zone that its
    // centre misses.
    hit.byBounds = true;
    s.surfaces = {hit};
    make(s);
    fire(*scene, 0, 199, 0);  // one unit above the zone: the bullet's box (radius 2.4 at scale 2) reaches it
    h->frames(1);
    EXPECT_EQ(childrenOf("shotHitImpact").size(), 1u);
    // From 190 the box reaches only 190 + 2.4 = 192.4, short of the zone's edge at 200, so the
    // count stays at the first shot's impact.
    fire(*scene, 0, 190, 0);
    h->frames(1);
    EXPECT_EQ(childrenOf("shotHitImpact").size(), 1u);
}

TEST_F(Hits, HeadShotShowsHeadCountsAndCallsTheScreen) {
    make(testSettings({target("targets1", 0, 0)}));
    auto banner = scene->hud("headshot");
    // The banner must be at rest beforehand, or finding it playing after the shot would prove
    // nothing.
    ASSERT_FALSE(banner->isPlaying());
    shoot(0, -50);
    // Frame 4 is the head-shot death, while a body kill shows frame 3. A head shot also counts as
    // an ordinary hit and kill, on top of the two head-shot counters.
    EXPECT_EQ(fig(0)->currentFrame(), 4);
    EXPECT_EQ(globalVar::headshots, 1);
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_EQ(globalVar::kills, 1);
    EXPECT_TRUE(banner->isPlaying());
    EXPECT_EQ(screen->headshots, 1);
    EXPECT_EQ(screen->vibrations, 1);
    EXPECT_EQ(scene->killed, (std::vector<std::pair<size_t, bool>>{{0, true}}));
}

// The setting silences only the vibration; the screen is still told of the head shot.
TEST_F(Hits, NoVibrationWithTheSettingOff) {
    globalVar::vibOn = false;
    make(testSettings({target("targets1", 0, 0)}));
    shoot(0, -50);
    EXPECT_EQ(screen->vibrations, 0);
    EXPECT_EQ(screen->headshots, 1);
}

// The same point that gives a head shot on the usual figure falls back to a body kill here, so a
// body without a head zone is neither spared nor counted as a head shot.
TEST_F(Hits, HeadShotOnABodyWithoutAHeadZoneIsABodyKill) {
    make(testSettings({target("targets1", 0, 0, "st_fig_headless")}));
    shoot(0, -50);
    EXPECT_EQ(fig(0)->currentFrame(), 3);
    EXPECT_EQ(globalVar::headshots, 0);
    EXPECT_EQ(screen->headshots, 0);
    EXPECT_EQ(globalVar::kills, 1);
}

TEST_F(Hits, AttemptOnlyCountsLeaveTheTotalsAlone) {
    shot::Settings s = testSettings({target("targets1", 0, 0)});
    // The counters with the m prefix belong to the attempt and still run; those without it are the
    // lifetime totals and must stay at 0. A head shot is used because it touches hits, kills and
    // head shots at once.
    s.lifetimeCounts = false;
    make(s);
    shoot(0, -50);
    EXPECT_EQ(globalVar::mshots, 1);
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(globalVar::shots, 0);
    EXPECT_EQ(globalVar::hits, 0);
    EXPECT_EQ(globalVar::kills, 0);
    EXPECT_EQ(globalVar::headshots, 0);
}

TEST_F(Hits, NewSplatGoesBelowTheHitFigureAndThePlacedSprayMoves) {
    make(testSettings({target("targets1", -100, 0), target("targets2", 100, 0)}));
    shoot(100, 10);
    auto splats = childrenOf("bloodSplat");
    ASSERT_EQ(splats.size(), 1u);
    // An index one less than the figure's means directly beneath it, so the splat never covers the
    // figure that was hit. The second target is shot to tell this from a splat placed under the
    // first.
    EXPECT_EQ(childIndex(splats[0]) + 1, childIndex(fig(1)));
    EXPECT_DOUBLE_EQ(splats[0]->scaleX(), 0.25);
    EXPECT_DOUBLE_EQ(splats[0]->x(), 100);
    EXPECT_DOUBLE_EQ(splats[0]->y(), 10);
    auto spray = scene->field("blood");
    EXPECT_DOUBLE_EQ(spray->x(), 100);
    EXPECT_DOUBLE_EQ(spray->y(), 10);
    // The spray's drawing is picked at random, so only its range can be checked.
    EXPECT_GE(spray->currentFrame(), 1);
    EXPECT_LE(spray->currentFrame(), 8);
    EXPECT_TRUE(spray->at<rt::Clip>("main")->isPlaying());
}

TEST_F(Hits, SplatOfFixedScaleAndOpacityBelowTheFirstTarget) {
    shot::Settings s = testSettings({target("targets1", -100, 0), target("targets2", 100, 0)});
    s.blood.scale = 0.5;
    s.blood.alpha = 0.8;
    // Puts the splat under the first target even though the second is hit, 200 units away.
    s.blood.belowFirst = true;
    make(s);
    shoot(100, 0);
    auto splats = childrenOf("bloodSplat");
    ASSERT_EQ(splats.size(), 1u);
    EXPECT_EQ(childIndex(splats[0]) + 1, childIndex(fig(0)));
    EXPECT_DOUBLE_EQ(splats[0]->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(splats[0]->alpha(), 0.8);
}

TEST_F(Hits, PlacedSplatMovesAndTurnsAndNoNewOneIsMade) {
    shot::Settings s = testSettings({target("targets1", 0, 0)});
    s.blood.splat = shot::Blood::Splat::Placed;
    make(s);
    auto splat = scene->field("splat");
    // Remembers the depth, because a placed splat must move to the hit without changing its place
    // among the children.
    const int depth = childIndex(splat);
    shoot(5, 5);
    EXPECT_TRUE(childrenOf("bloodSplat").empty());
    EXPECT_DOUBLE_EQ(splat->x(), 5);
    EXPECT_DOUBLE_EQ(splat->y(), 5);
    EXPECT_EQ(childIndex(splat), depth);
    EXPECT_GE(splat->currentFrame(), 1);
    EXPECT_LE(splat->currentFrame(), bloodSplat::kRandomDrawings);
}

TEST_F(Hits, SprayAndPuffWithoutASplat) {
    shot::Settings s = testSettings({target("targets1", 0, 0)});
    // Names which placed clips to use. The scene also has one called "blood", which must not move
    // once another spray is chosen.
    s.blood.spray = "spray";
    s.blood.puff = "puff";
    s.blood.splat = shot::Blood::Splat::None;
    make(s);
    shoot(0, 0);
    EXPECT_TRUE(childrenOf("bloodSplat").empty());
    EXPECT_DOUBLE_EQ(scene->field("spray")->y(), 0);
    EXPECT_DOUBLE_EQ(scene->field("puff")->y(), 0);
    EXPECT_TRUE(scene->field("puff")->isPlaying());
    EXPECT_DOUBLE_EQ(scene->field("blood")->y(), 2000) << "the other spray stays where it was";
}

// A new puff at each body hit, turned at random, just below the target it
// hit (and above a splat that is also placed there); a placed puff stays.
TEST_F(Hits, NewPuffAtThePointTurnedAtRandomBelowTheHitTarget) {
    shot::Settings s = testSettings({target("targets1", -100, 0), target("targets2", 100, 0)});
    s.blood.newPuff = true;
    // Lets hits on dead figures bleed as well; the repeated shots further down depend on it.
    s.blood.onDead = true;
    s.blood.scale = 0.3;
    make(s);
    shoot(100, 10);
    auto puffs = childrenOf("bloodPuff");
    ASSERT_EQ(puffs.size(), 1u);
    // From the bottom up the order is puff, splat, target, so the puff lies two places below the
    // figure and the splat one.
    EXPECT_EQ(childIndex(puffs[0]) + 2, childIndex(fig(1))) << "the puff, the splat, then the target";
    ASSERT_EQ(childrenOf("bloodSplat").size(), 1u);
    EXPECT_EQ(childIndex(childrenOf("bloodSplat")[0]) + 1, childIndex(fig(1)));
    EXPECT_DOUBLE_EQ(puffs[0]->x(), 100);
    EXPECT_DOUBLE_EQ(puffs[0]->y(), 10);
    EXPECT_DOUBLE_EQ(puffs[0]->scaleX(), 0.3);
    EXPECT_DOUBLE_EQ(puffs[0]->scaleY(), 0.3);
    // Further hits, on the dead too, each leave their own puff below the
    // target hit, each turned to a whole angle of its own draw.
    shoot(-100, 0);
    puffs = childrenOf("bloodPuff");
    ASSERT_EQ(puffs.size(), 2u);
    // Children are listed by depth and not by age, so the new puff may be either of the two; it is
    // enough that one of them lies two places below the first target.
    EXPECT_TRUE(childIndex(puffs[0]) + 2 == childIndex(fig(0)) || childIndex(puffs[1]) + 2 == childIndex(fig(0)));
    // Six more hits on the figure already killed bring the puffs from 2 to 8, with the points kept
    // within its body.
    for (int i = 0; i < 6; ++i) shoot(100, 10 + i);
    puffs = childrenOf("bloodPuff");
    ASSERT_EQ(puffs.size(), 8u);
    std::set<double> angles;
    for (auto& p : puffs) {
        // Brings a negative rotation into the range from 0 to 360, so that -90 and 270 count as
        // the same angle.
        const double a = p->rotation() < 0 ? p->rotation() + 360 : p->rotation();
        EXPECT_DOUBLE_EQ(a, std::floor(a));
        angles.insert(a);
    }
    // Single draws may coincide, so the test asks only that the eight are not all equal.
    EXPECT_GT(angles.size(), 1u) << "turned at random";
}

TEST_F(Hits, ImpactBelowANamedFigure) {
    shot::Settings s = testSettings({target("targets1", 0, 0), target("targets2", 300, 0)});
    s.surfaces.push_back(shot::impact("hitter", "targets2"));
    make(s);
    // The shot lands 300 to the side of the second figure, yet the impact goes directly beneath
    // that figure: the name in the surface sets the depth, not the nearest or the hit target.
    shoot(0, 250);
    auto impacts = childrenOf("shotHitImpact");
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(childIndex(impacts[0]) + 1, childIndex(fig(1)));
}

TEST_F(Hits, TrophyIsAwardedOnce) {
    make(testSettings());
    auto ding = scene->hud("trophyDing");
    scene->awardTrophy(3);
    EXPECT_EQ(globalVar::trophyArray[3], 1);
    EXPECT_TRUE(globalVar::achNew);
    EXPECT_EQ(globalVar::achGot, 1);
    EXPECT_TRUE(ding->isPlaying());
    // The ding and the flag are reset so that a second award would show; a repeat must leave both
    // alone and not raise the count.
    ding->stop();
    globalVar::achNew = false;
    scene->awardTrophy(3);
    EXPECT_EQ(globalVar::achGot, 1);
    EXPECT_FALSE(ding->isPlaying());
    EXPECT_FALSE(globalVar::achNew);
}

}  // namespace
