// The instant form of the model (a hit mark judged on the next update) with
// wounds, and return fire: the player's health, the danger meter, the hit
// on the player and the death.
#include <cmath>

#include "model_scene.hpp"

using namespace scenetest;

namespace {

// Drives a scene of the shot model in its instant form and reads back figures, counters, effects
// and HUD. A test builds settings, make() hosts the scene, a shot leaves a mark, and the next
// frame judges that mark against surfaces and gunmen. The scene's power is settled by the time
// make() returns, so the weapon globals are set before it. Return fire is tested by calling
// hitFunction() directly or by letting an alerted gunman's body play to his firing frame; the
// update that follows turns the lost health into meter and death.
shot::Settings instantSettings(std::vector<shot::Placement> gunmen, int playerHealth = 5) {
    shot::Settings s(shot::Preset::ChapterOne);
    s.ambience = "ambience_test1";
    s.instantForm();
    s.placements = std::move(gunmen);
    s.playerHealth = playerHealth;
    // Figure 0 fires when his body reaches frame 60 and is then sent back to a frame from 40 to
    // 49. The surfaces are left as the preset and instantForm() give them, because the spark, dust
    // and glass tests need them.
    s.returnFire = {{0, 60, 40}};
    return s;
}

// The default health of 2 separates the weapons: power 1 leaves him at 1, power 2 brings him to 0
// with one body hit.
shot::Placement gunman(const std::string& f, double x, double y, int health = 2) {
    shot::Placement p = target(f, x, y);
    p.health = health;
    return p;
}

class Instant : public SceneTest {
protected:
    rt::Ptr<ModelScene> scene;
    void make(shot::Settings s) { scene = host(makeScene(game.get(), std::move(s))); }
    // Fires and runs the one frame in which the mark is judged, so results can be read as soon as
    // it returns.
    void shoot(int x, int y) {
        fire(*scene, x, y);
        h->frames(1);
    }
    rt::Ptr<rt::Clip> fig(size_t i) { return scene->targetArray.at(i); }
};

TEST_F(Instant, MarkAtTheAimPointIsJudgedOnTheNextUpdateAndRemoved) {
    make(instantSettings({gunman("targets1", 0, 0)}));
    fire(*scene, 0, 0, 8);  // the sniper screen's drop plays no part
    ASSERT_EQ(scene->tracerArray.size(), 1u);
    // Holds its own pointer, so the clip can still be examined after the update has taken it off
    // the scene.
    auto mark = scene->tracerArray[0].clip;
    EXPECT_EQ(mark->className(), "shotHitClip");
    EXPECT_DOUBLE_EQ(mark->y(), 0);
    // Both shot counters rise at the moment of firing, while the hit is counted when the mark is
    // judged one frame later.
    EXPECT_EQ(globalVar::mshots, 1);
    EXPECT_EQ(globalVar::shots, 1);
    h->frames(1);
    EXPECT_EQ(scene->tracerPlaced, 0);
    EXPECT_FALSE(mark->parent());
    EXPECT_EQ(globalVar::mhits, 1);
}

// One weapon choice and the damage expected from it. With pistolScreenOnly the pistol variant
// counts on gametype 2 alone: pistol 1 gives 1 there, but 3 on gametype 1 or 3.
struct PowerCase {
    int gametype, pistol;
    bool pistolScreenOnly;
    int power;
};
class InstantPower : public Instant, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(InstantPower, DamageByWeapon) {
    const PowerCase c = GetParam();
    globalVar::gametype = c.gametype;
    globalVar::pistol = c.pistol;
    shot::Settings s = instantSettings({gunman("targets1", 0, 0)});
    s.power.pistolScreenOnly = c.pistolScreenOnly;
    // With other set to 2, the case of gametype 3 and pistol 1 still has to give 1, which shows
    // that the variant decides and not the value for other weapons.
    if (!c.pistolScreenOnly) s.power.other = 2;
    make(s);
    EXPECT_EQ(scene->power, c.power);
}

INSTANTIATE_TEST_SUITE_P(Model, InstantPower,
                         ::testing::Values(PowerCase{2, 1, true, 1}, PowerCase{2, 2, true, 2}, PowerCase{1, 1, true, 3},
                                           PowerCase{3, 1, true, 3}, PowerCase{4, 3, true, 3},
                                           // by pistol variant on every screen
                                           PowerCase{3, 1, false, 1}, PowerCase{1, 2, false, 2}));

// Power 1 against health 2: the first hit leaves 1 and puts the figure on frame 2, the second
// leaves 0 and puts it on the death frame 3. The wound counts as a hit but not as a kill, and
// onKill is not called for it.
TEST_F(Instant, WeakPistolWoundsFirstAndKillsWithTheSecondBodyHit) {
    globalVar::gametype = 2;
    globalVar::pistol = 1;
    make(instantSettings({gunman("targets1", 0, 0)}));
    shoot(0, 0);
    EXPECT_EQ(ShotModel::health(*fig(0)), 1);
    EXPECT_EQ(fig(0)->currentFrame(), 2);
    EXPECT_EQ(ShotModel::bodyFrame(*fig(0)), 20) << "the body plays from its label hurt";
    EXPECT_TRUE(ShotModel::body(*fig(0))->isPlaying());
    EXPECT_FALSE(ShotModel::isDead(*fig(0)));
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_EQ(globalVar::kills, 0);
    EXPECT_TRUE(scene->killed.empty());
    shoot(0, 0);
    EXPECT_EQ(fig(0)->currentFrame(), 3);
    EXPECT_TRUE(ShotModel::isDead(*fig(0)));
    EXPECT_EQ(globalVar::mhits, 2);
    EXPECT_EQ(globalVar::hits, 2);
    EXPECT_EQ(globalVar::kills, 1);
}

TEST_F(Instant, StrongWeaponKillsWithOneBodyHit) {
    globalVar::gametype = 2;
    globalVar::pistol = 2;
    make(instantSettings({gunman("targets1", 0, 0)}));
    shoot(0, 0);
    EXPECT_EQ(fig(0)->currentFrame(), 3);
}

TEST_F(Instant, HeadHitKillsWhateverTheHealth) {
    // Health 50 is far above the largest power in the table above, 3, so body damage could not
    // explain a kill with one shot.
    make(instantSettings({gunman("targets1", 0, 0, 50)}));
    shoot(0, -50);
    EXPECT_EQ(fig(0)->currentFrame(), 4);
    EXPECT_EQ(globalVar::headshots, 1);
    EXPECT_EQ(globalVar::kills, 1);
    EXPECT_EQ(globalVar::mhits, 1);
    auto banner = scene->hud("headshot");
    EXPECT_EQ(banner->currentFrame(), 2);
    EXPECT_TRUE(banner->isPlaying());
}

TEST_F(Instant, SparkerOverAGunmanGivesSparksOnlyAndAlarmsHim) {
    make(instantSettings({gunman("targets1", 0, 550)}));
    // The shot goes to the gunman's own position, where a body hit would otherwise be expected;
    // the surface in front of him takes it, so health and hit count stay as they were.
    shoot(0, 550);
    EXPECT_EQ(ShotModel::health(*fig(0)), 2);
    EXPECT_EQ(globalVar::mhits, 0);
    EXPECT_TRUE(ShotModel::shows(*fig(0), "panic"));
    auto sparks = scene->field("sparks");
    EXPECT_DOUBLE_EQ(sparks->y(), 550);
    EXPECT_TRUE(sparks->isPlaying());
    // The angle differs from shot to shot, so the test checks its range and not a value.
    EXPECT_GE(sparks->rotation(), -70);
    EXPECT_LE(sparks->rotation(), 70);
}

TEST_F(Instant, ShotOnADeadGunmanBleedsButCountsNothing) {
    make(instantSettings({gunman("targets1", 0, 0, 1), gunman("targets2", 200, 0)}));
    shoot(0, 0);
    ASSERT_TRUE(ShotModel::isDead(*fig(0)));
    auto splats = [&] {
        int n = 0;
        for (auto& c : scene->children())
            if (c->className() == "bloodSplat") ++n;
        return n;
    };
    // The killing shot may have left blood too, so the test compares with the count taken before
    // the second shot.
    const int before = splats();
    // The spray is moved away first; finding it at 10 afterwards proves that the second shot
    // placed it, not the first.
    scene->field("spray")->setY(999);
    shoot(0, 10);
    EXPECT_EQ(splats(), before + 1);
    EXPECT_DOUBLE_EQ(scene->field("spray")->y(), 10);
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_EQ(globalVar::kills, 1);
}

TEST_F(Instant, AKillAlarmsEveryOtherLivingGunman) {
    make(instantSettings({gunman("targets1", 0, 0, 1), gunman("targets2", 400, 0), gunman("targets3", -400, 0)}));
    shoot(0, 0);
    EXPECT_TRUE(ShotModel::shows(*fig(1), "panic"));
    EXPECT_TRUE(ShotModel::shows(*fig(2), "panic"));
}

TEST_F(Instant, TheWarmUpShotFarBelowLeavesEveryoneCalm) {
    make(instantSettings({gunman("targets1", 0, 0)}));
    // Both shots pass far to the side of the gunman and share x 2000, so height alone decides:
    // 1000 leaves him calm, 899 alarms him.
    shoot(2000, 1000);
    EXPECT_EQ(fig(0)->currentFrame(), 1);
    shoot(2000, 899);
    EXPECT_TRUE(ShotModel::shows(*fig(0), "panic"));
}

TEST_F(Instant, DustOnTheGroundAndGlassWithAHole) {
    make(instantSettings({}));
    shoot(10, 250);
    EXPECT_DOUBLE_EQ(scene->field("dustUp")->x(), 10);
    EXPECT_TRUE(scene->field("dustUp")->isPlaying());
    shoot(20, 450);
    EXPECT_DOUBLE_EQ(scene->field("glassDust")->x(), 20);
    int holes = 0;
    for (auto& c : scene->children())
        if (c->className() == "glassHitImpact") ++holes;
    EXPECT_EQ(holes, 1);
    EXPECT_EQ(plays("impactSound1"), 0) << "no impact sound for these surfaces";
}

TEST_F(Instant, DangerMeterFollowsTheHealth) {
    make(instantSettings({gunman("targets1", 0, 0)}, 5));
    h->frames(1);
    auto meter = scene->hud("danger");
    // The meter stands at ten frames for each point of health plus one: 5 gives 51, and 3 after
    // two hits gives 31.
    EXPECT_EQ(meter->currentFrame(), 51);
    scene->hitFunction();
    scene->hitFunction();
    h->frames(1);
    EXPECT_EQ(scene->hitCount, 3);
    EXPECT_EQ(meter->currentFrame(), 31);
}

// Health goes from 1 to -1 without an update seeing 0, so the death check has to accept values
// below zero. The meter rests on frame 1, where the plain formula would give -9.
TEST_F(Instant, TwoHitsBetweenUpdatesAtHealthOneKillThePlayer) {
    make(instantSettings({gunman("targets1", 0, 0), gunman("targets2", 200, 0)}, 1));
    h->frames(1);
    scene->hitFunction();
    scene->hitFunction();
    EXPECT_EQ(scene->hitCount, -1);
    EXPECT_FALSE(scene->death);
    h->frames(1);
    EXPECT_TRUE(scene->death);
    EXPECT_EQ(scene->hud("danger")->currentFrame(), 1);
    for (auto& t : scene->targetArray) EXPECT_FALSE(ShotModel::body(*t)->isPlaying());
    EXPECT_TRUE(scene->running()) << "the update goes on after the death";
}

TEST_F(Instant, HitOnThePlayerJoltsTheViewOnlyWhileTheBurstIsIdle) {
    make(instantSettings({gunman("targets1", 0, 0)}));
    h->frames(1);
    auto impact = scene->field("impact");
    // Frame 1 is the burst's idle state, which the jolt, the sound and the vibration depend on.
    ASSERT_EQ(impact->currentFrame(), 1);
    scene->hitFunction();
    EXPECT_DOUBLE_EQ(scene->x(), -20);
    EXPECT_DOUBLE_EQ(scene->y(), 10);
    EXPECT_GE(impact->x(), -400);
    EXPECT_LT(impact->x(), 400);
    // The burst lands on a whole pixel, drawn from -400 up to but not including 400.
    EXPECT_EQ(impact->x(), std::floor(impact->x()));
    EXPECT_TRUE(impact->isPlaying());
    EXPECT_EQ(plays("impactEarthSound"), 1);
    EXPECT_GE(game->x(), 548);
    EXPECT_LT(game->x(), 588);
    EXPECT_GE(game->y(), 320);
    EXPECT_LT(game->y(), 380);
    EXPECT_EQ(screen->vibrations, 1);
    // Three frames are too few for the burst to end, so the next hit costs health (5 to 3 in all)
    // but plays no second sound.
    h->frames(3);
    scene->hitFunction();  // the burst still plays
    EXPECT_EQ(scene->hitCount, 3);
    EXPECT_DOUBLE_EQ(scene->x(), -20);
    EXPECT_EQ(plays("impactEarthSound"), 1);
}

TEST_F(Instant, AlertedGunmanFiresAtHisFrameAndLoopsBack) {
    make(instantSettings({gunman("targets1", 0, 0)}));
    auto g = fig(0);
    // Frame 2 is the alerted state; on frame 1 the same body would not fire, as the next test
    // shows.
    g->showFrame(2);
    ShotModel::body(*g)->showFrame(59);
    ShotModel::body(*g)->play();
    h->frames(1);  // the body reaches 60: he fires
    EXPECT_EQ(scene->hitCount, 4);
    const int back = ShotModel::bodyFrame(*g);
    EXPECT_GE(back, 40);
    EXPECT_LE(back, 49);
    h->frames(1);
    EXPECT_EQ(scene->hitCount, 4);
    // One frame has already passed since the jump back. From 43, say, the body is now at 44, and
    // 60 - 43 - 1 = 16 more frames bring it to 60 again.
    h->frames(60 - back - 1);
    EXPECT_EQ(scene->hitCount, 3) << "he fires each time his body comes round to 60";
}

TEST_F(Instant, CalmGunmanDoesNotFire) {
    make(instantSettings({gunman("targets1", 0, 0)}));
    ShotModel::body(*fig(0))->showFrame(59);
    ShotModel::body(*fig(0))->play();
    // Starting at 59, three frames give the body time to reach 60, so the unchanged health comes
    // from his being calm.
    h->frames(3);
    EXPECT_EQ(scene->hitCount, 5);
}

}  // namespace
