// The zombie defence played for a bet on the assault-rifle screen from the
// menu to the result page: the stake when built and the timers from the
// stage, the waves' kinds and periods, the three kinds' speeds, hurts and
// deaths, the barricade that shields, the surfaces, the survivor's end when
// zombies reach him (once), the score and placing that run on while
// paused, retry and leaving, and that the game counts nothing.
#include "practice/practice_fixture.hpp"

#include <cmath>
#include <string>

#include "play/hand_weapon_screen.hpp"
#include "practice/zombie_game.hpp"
#include "runtime/time/timer.hpp"
#include "shell/scene_factory.hpp"

namespace practicetest {
namespace {

using practice::Zombie;

class Zombies : public HandGameTest<game_zombie> {
protected:
    Zombies() : HandGameTest("zombie") {}

    // Started from its page at tier 1, chapter 4 reached (the menu's cover gone).
    rt::Ptr<game_zombie> start(int money = 200) {
        hubWithSave();
        globalVar::money = money;
        globalVar::lock_garage = false;
        openAgain();
        tapMenu("zombieGo");
        tapMenu("deploy_zombie");
        h->frames(1);
        return game();
    }
    std::string hudText(const char* name) const { return game()->at<rt::TextField>(std::string("hud.") + name)->text(); }
    Zombie& zombie(size_t i) const { return *game()->zombie(i); }
    size_t zombies() const { return game()->targetArray.size(); }
    int hitSounds() const {
        int n = 0;
        for (int i = 1; i <= 6; ++i) n += plays("hit" + std::to_string(i));
        return n;
    }

    // A whole-unit scene point on zombie z's drawn shape as it stands now,
    // the one nearest the middle of the shape above the barricade's band
    // (`above`) or inside it; none: (9999, 9999).
    rt::Point onShape(const Zombie& z, bool above = true) const {
        auto g = game();
        const rt::Rect b = z.getBounds(g.get());
        std::vector<rt::Point> on;
        for (int y = static_cast<int>(std::ceil(b.y)); y < b.y + b.height; y += 2) {
            if (above ? y >= 20 : y <= 36) continue;
            for (int x = static_cast<int>(std::ceil(b.x)); x < b.x + b.width; x += 2) {
                const rt::Point st = g->localToGlobal({static_cast<double>(x), static_cast<double>(y)});
                if (z.hitTestPoint(st.x, st.y, true)) on.push_back({static_cast<double>(x), static_cast<double>(y)});
            }
        }
        if (on.empty()) return {9999, 9999};
        rt::Point mid{0, 0};
        for (const rt::Point& p : on) mid = {mid.x + p.x / on.size(), mid.y + p.y / on.size()};
        rt::Point best = on.front();
        for (const rt::Point& p : on)
            if (std::hypot(p.x - mid.x, p.y - mid.y) < std::hypot(best.x - mid.x, best.y - mid.y)) best = p;
        return best;
    }
    // Zombie i shot until its health is spent (false: it could not be hit).
    bool shootDown(size_t i) {
        Zombie& z = zombie(i);
        for (int k = 0; k < 20 && z.health > 0; ++k) {
            const rt::Point at = onShape(z);
            if (at.x == 9999) return false;
            shootAt(at);
        }
        return z.health <= 0;
    }
    void kill(size_t i) { ASSERT_TRUE(shootDown(i)); }
    // Every zombie of the wave shot down as it comes, up to the frame the
    // wave is cleared.
    void clearWave() {
        auto g = game();
        const int wave = g->waveNum;
        for (int guard = 0; guard < 3000 && g->waveNum == wave; ++guard) {
            for (size_t i = 0; i < zombies(); ++i)
                if (zombie(i).health > 0) shootDown(i);
            if (g->waveNum == wave) h->frames(1);
        }
        ASSERT_EQ(g->waveNum, wave + 1);
    }
    // Zombie i set just short of the survivor, walking.
    void toTheSurvivor(size_t i) {
        zombie(i).setX(Zombie::kReach + 0.5);
    }
};

TEST_F(Zombies, TheStakeIsTakenWhenBuiltAndTheTimersStartOnTheStage) {
    hubWithSave();
    globalVar::money = 200;
    globalVar::bet = 50;
    auto built = scenes::make("game_zombie", main()).as<game_zombie>();
    ASSERT_TRUE(built);
    EXPECT_EQ(globalVar::money, 150);
    EXPECT_FALSE(built->placeTimer->running());
    EXPECT_FALSE(built->scoreTimer->running());
    EXPECT_EQ(built->objective, main()->myXML.text("games/line", 7));
    EXPECT_EQ(built->enemyCount, 100);
    ASSERT_TRUE(built->cover);
    EXPECT_EQ(built->cover->x(), 0);
    EXPECT_EQ(built->cover->y(), -16);
    EXPECT_EQ(built->getChildIndex(built->cover) + 1, built->getChildIndex(built->at("dust1")));
    built->remover();

    restart();
    auto g = start(200);
    ASSERT_TRUE(g);
    EXPECT_EQ(globalVar::money, 150);
    EXPECT_GE(plays("ambience_crow1"), 1);
    EXPECT_GE(hand()->hud->at<rt::Clip>("loadScreen")->currentFrame(), 120);
    EXPECT_EQ(hudText("txt_score"), "100");
    EXPECT_EQ(hudText("txt_wave"), "1");
    EXPECT_EQ(hudText("txt_time2"), "/ 600");
    ASSERT_TRUE(g->civ);
    EXPECT_EQ(g->civ->x(), 500);
    EXPECT_EQ(g->civ->y(), 9);
    EXPECT_EQ(g->getChildIndex(g->civ) + 1, g->getChildIndex(g->cover));
    EXPECT_TRUE(g->placeTimer->running());
    EXPECT_DOUBLE_EQ(g->placeTimer->delay(), 6000);
    EXPECT_DOUBLE_EQ(g->scoreTimer->delay(), 5000);
    // The first zombie comes 6 seconds after the stage entry, below the cover.
    EXPECT_EQ(zombies(), 0u);
    const double from = h->now();
    while (zombies() == 0 && h->now() - from < 7000) h->ms(10);
    EXPECT_LE(h->now() - from, 6000);
    EXPECT_GT(h->now() - from, 5900);
    ASSERT_EQ(zombies(), 1u);
    EXPECT_EQ(zombie(0).className(), "game_zombie_t1");
    EXPECT_EQ(g->getChildIndex(g->targetArray[0]) + 1, g->getChildIndex(g->cover));
    h->ms(5990);
    EXPECT_EQ(zombies(), 1u);
    h->ms(10);
    ASSERT_EQ(zombies(), 2u);
    EXPECT_LT(g->getChildIndex(g->targetArray[0]), g->getChildIndex(g->targetArray[1]));
    EXPECT_GT(g->getChildIndex(g->targetArray[0]), g->getChildIndex(g->civ));
    h->ms(6000);
    EXPECT_EQ(zombies(), 2u) << "wave 1 has two";
    EXPECT_EQ(g->targetPlaced, 2);
}

// Each place tick brings the kinds in the order first kind, tough walker,
// fast runner as the wave allows, and a wave's count running out in the
// middle of the order leaves the next wave's first tick there.
TEST_F(Zombies, PlaceTicksBringTheKindsInTheirOrderAsTheWaveAllows) {
    struct Case {
        const char* name;
        int wave, max, type;
        std::vector<std::string> placed;
        int typeAfter;
    } cases[] = {
        {"waves 1 and 2: one first kind", 2, 4, 0, {"game_zombie_t1"}, 0},
        {"waves 3 and 4: first kind and walker", 3, 5, 0, {"game_zombie_t1", "game_zombie_t3"}, 0},
        {"from wave 5: all three", 5, 7, 0, {"game_zombie_t1", "game_zombie_t3", "game_zombie_t2"}, 0},
        {"a count running out mid-order", 5, 2, 0, {"game_zombie_t1", "game_zombie_t3"}, 2},
        {"the next wave's first tick starts where it stood", 6, 8, 2, {"game_zombie_t2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        auto g = start();
        g->waveNum = c.wave;
        g->targetMax = c.max;
        g->targetType = c.type;
        h->ms(6000);
        ASSERT_EQ(zombies(), c.placed.size());
        for (size_t i = 0; i < c.placed.size(); ++i) EXPECT_EQ(zombie(i).className(), c.placed[i]) << i;
        EXPECT_EQ(g->targetPlaced, static_cast<int>(c.placed.size()));
        EXPECT_EQ(g->targetType, c.typeAfter);
    }
}

// The three kinds: where they are placed, their health and top speeds, the
// growl, the entrance, the hurt that slows two of them, and the deaths.
TEST_F(Zombies, TheThreeKindsWalkHurtAndDieByTheirOwnFrames) {
    struct Kind {
        const char* symbol;
        int type;
        double xFrom, xTo, y;
        int health;
        double speedFrom, speedTo;
        const char* growl;
        bool slowsWhenHurt;
        int deathFrame;
    } kinds[] = {
        {"game_zombie_t1", 0, -389, 160, -5, 5, 0.4, 0.7, "", true, 225},
        {"game_zombie_t3", 1, -620, -521, 16, 10, 0.3, 0.6, "game_z2_start", false, 70},
        {"game_zombie_t2", 2, -860, -761, -5, 5, 1.5, 1.8, "game_z3_start", true, 70},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.symbol);
        restart();
        auto g = start();
        g->waveNum = 5;
        g->targetMax = 1;
        g->targetType = k.type;
        h->ms(6000);
        ASSERT_EQ(zombies(), 1u);
        Zombie& z = zombie(0);
        EXPECT_EQ(z.className(), k.symbol);
        EXPECT_GE(z.x(), k.xFrom);
        EXPECT_LE(z.x(), k.xTo);
        EXPECT_EQ(z.y(), k.y);
        EXPECT_EQ(z.health, k.health);
        EXPECT_FALSE(z.dead);
        EXPECT_GE(z.speed, k.speedFrom - 1e-9);
        EXPECT_LE(z.speed, k.speedTo + 1e-9);
        EXPECT_NEAR(std::fmod(z.speed * 10 + 1e-9, 1), 0, 1e-6) << "a whole tenth";
        const double placedX = z.x();
        if (k.type == 0) {
            // The entrance: it stands where it emerges until frame 95.
            h->frames(90);
            EXPECT_EQ(z.x(), placedX);
            EXPECT_EQ(z.accel, 0);
        }
        // Up to its top speed and no further.
        h->frames(k.type == 0 ? 30 : 40);
        EXPECT_NEAR(z.accel, z.speed, 1e-6);
        EXPECT_GT(z.x(), placedX);
        // The growl the first time past x -500.
        const int growls = *k.growl ? plays(k.growl) : 0;
        z.setX(-501);
        h->frames(1);
        z.setX(-499);
        h->frames(1);
        if (*k.growl) {
            EXPECT_EQ(plays(k.growl), growls + 1);
            z.setX(-501);
            h->frames(2);
            EXPECT_EQ(plays(k.growl), growls + 1) << "once";
        }
        z.setX(-100);
        h->frames(1);
        // A hit: one health, the hurt label, a hit sound, the blood.
        const int sounds = hitSounds();
        const rt::Point at = onShape(z);
        ASSERT_LT(at.x, 9999);
        shootAt(at);
        EXPECT_EQ(z.health, k.health - 1);
        EXPECT_GE(z.currentFrame(), z.frameOf("hurt"));
        EXPECT_LT(z.currentFrame(), k.deathFrame);
        EXPECT_EQ(hitSounds(), sounds + 1);
        EXPECT_NEAR(g->at("spray")->x(), at.x, 0.5);
        EXPECT_NEAR(g->at("splat")->y(), at.y, 0.5);
        EXPECT_NEAR(g->at("puff")->x(), at.x, 0.5);
        h->frames(12);
        if (k.slowsWhenHurt)
            EXPECT_LT(z.accel, z.speed - 0.3) << "slowed while hurt";
        else
            EXPECT_NEAR(z.accel, z.speed, 1e-6) << "keeps its pace";
        // Back on its walk after the hurt.
        h->frames(70);
        EXPECT_LT(z.currentFrame(), z.frameOf("hurt"));
        // Its death: the death frames, slowing to a stop, then the scene
        // takes it off; a dying zombie takes no more hits.
        z.health = 1;
        shootAt(onShape(z));
        h->frames(1);
        EXPECT_TRUE(z.dead);
        EXPECT_GE(z.currentFrame(), k.deathFrame);
        const int before = hitSounds();
        shootAt(onShape(z));
        EXPECT_EQ(z.health, 0);
        EXPECT_EQ(hitSounds(), before);
        auto keep = g->targetArray[0];
        for (int i = 0; i < 200 && zombies() == 1; ++i) h->frames(1);
        EXPECT_EQ(zombies(), 0u);
        EXPECT_TRUE(z.finished);
        EXPECT_EQ(z.accel, 0);
        EXPECT_FALSE(keep->parentRaw());
        EXPECT_EQ(g->waveNum, 6) << "the wave of one cleared";
        const double x = keep->x();
        h->frames(5);
        EXPECT_EQ(keep->x(), x) << "its step has ended";
    }
}

// A first-kind zombie hit while it emerges goes to its hurt and then walks.
TEST_F(Zombies, AZombieHitInItsEntranceIsHurtThenWalks) {
    auto g = start();
    h->ms(6000);
    ASSERT_EQ(zombies(), 1u);
    Zombie& z = zombie(0);
    h->frames(80);
    ASSERT_LT(z.currentFrame(), 95);
    shootAt(onShape(z));
    EXPECT_EQ(z.health, 4);
    EXPECT_GE(z.currentFrame(), z.frameOf("hurt"));
    for (int i = 0; i < 80 && z.currentFrame() >= z.frameOf("hurt"); ++i) h->frames(1);
    EXPECT_GE(z.currentFrame(), 95);
    EXPECT_LT(z.currentFrame(), z.frameOf("hurt"));
    const double x = z.x();
    h->frames(10);
    EXPECT_GT(z.x(), x);
}

// The barricade's band `noHit` shields whatever lies under it; the surfaces
// show their effects with or without a zombie on the field; one shot on two
// overlapping zombies hurts both.
TEST_F(Zombies, TheBarricadeShieldsAndEachSurfaceShowsItsEffect) {
    auto g = start();
    auto played = [&](const char* fx) { return g->at<rt::Clip>(fx)->currentFrame() <= 2; };
    // Surfaces on an empty field.
    struct Shot {
        const char* name;
        rt::Point at;
        std::vector<const char*> moved;  // the effects moved to the point
    } shots[] = {
        {"the barricade", {0, 200}, {"dust1"}},
        {"the ground, by the mark's bounds", {0, -40}, {"dust2"}},
        {"the shop's pane", {210, -150}, {"glassDust", "glassHit"}},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        shootAt(s.at);
        for (const char* fx : s.moved) {
            EXPECT_NEAR(g->at(fx)->x(), s.at.x, 0.5) << fx;
            EXPECT_NEAR(g->at(fx)->y(), s.at.y, 0.5) << fx;
            EXPECT_TRUE(played(fx)) << fx;
        }
        h->frames(30);
    }
    EXPECT_GE(std::abs(g->at("dust1")->rotation()), 0);
    EXPECT_LE(std::abs(g->at("dust1")->rotation()), 70);
    // The mark is at scale 2.
    g->tracerX = 0;
    g->tracerY = -600;
    g->bulletPlace();
    EXPECT_EQ(g->tracer->className(), "shotHitClip");
    EXPECT_EQ(g->tracer->scaleX(), 2);
    h->frames(1);
    EXPECT_TRUE(g->tracerArray.empty());

    // A zombie's legs behind the barricade take no hit; the dust shows.
    g->targetMax = 2;
    h->ms(6000);
    h->ms(6000);
    ASSERT_EQ(zombies(), 2u);
    h->frames(100);
    Zombie& a = zombie(0);
    Zombie& b = zombie(1);
    const rt::Point legs = onShape(a, false);
    ASSERT_LT(legs.x, 9999);
    shootAt(legs);
    EXPECT_EQ(a.health, 5);
    EXPECT_NEAR(g->at("dust1")->x(), legs.x, 0.5);
    // Two zombies one on the other: one shot hurts both.
    b.setPosition(a.x(), a.y());
    const rt::Point both = onShape(a);
    shootAt(both);
    EXPECT_EQ(a.health, 4);
    EXPECT_EQ(b.health, 4);
    // No shot or hit is counted.
    EXPECT_EQ(globalVar::mshots, 0);
    EXPECT_EQ(globalVar::mhits, 0);
}

// The first living zombie past x 485 ends the game; two in the same frame
// end it once: the survivor's frame 50, every zombie off, both timers
// stopped, the result page once. A dead zombie past it ends nothing.
TEST_F(Zombies, ZombiesReachingTheSurvivorEndTheGameOnce) {
    auto g = start();
    g->targetMax = 3;
    for (int i = 0; i < 3; ++i) h->ms(6000);
    ASSERT_EQ(zombies(), 3u);
    h->frames(100);
    zombie(2).health = 0;
    h->frames(1);
    ASSERT_TRUE(zombie(2).dead);
    toTheSurvivor(2);
    h->frames(2);
    EXPECT_FALSE(g->ended());
    EXPECT_FALSE(ender()->visible());

    // A living zombie past x 200 sets off the warning.
    auto danger = g->at<rt::Clip>("hud.danger");
    EXPECT_EQ(danger->currentFrame(), 1);
    zombie(0).setX(game_zombie::kDangerX + 1);
    h->frames(2);
    EXPECT_GT(danger->currentFrame(), 1);

    const int wins = plays("ui_win");
    auto first = g->targetArray[0], second = g->targetArray[1];
    toTheSurvivor(0);
    toTheSurvivor(1);
    h->frames(1);
    EXPECT_TRUE(g->ended());
    EXPECT_EQ(plays("ui_win"), wins + 1);
    EXPECT_EQ(g->civ->currentFrame(), game_zombie::kCivEnd);
    EXPECT_TRUE(g->targetArray.empty());
    EXPECT_FALSE(first->parentRaw());
    EXPECT_FALSE(second->parentRaw());
    EXPECT_FALSE(g->placeTimer->running());
    EXPECT_FALSE(g->scoreTimer->running());
    ASSERT_TRUE(ender()->visible());
    EXPECT_EQ(ender()->currentFrame(), 4);
    EXPECT_EQ(ender()->at<rt::Clip>("img_pic")->currentFrame(), 3);
    const std::string score = std::to_string(g->score);
    EXPECT_EQ(enderText("totalscore"), score);
    const double x = first->x();
    h->frames(10);
    h->ms(20000);
    h->frames(1);
    EXPECT_EQ(first->x(), x) << "no zombie steps on";
    EXPECT_EQ(plays("ui_win"), wins + 1);
    EXPECT_EQ(hudText("txt_score"), score) << "the score stands";
    EXPECT_EQ(g->civ->currentFrame(), game_zombie::kCivEnd);
}

// The score falls a point every 5 s and never below 0; neither it nor the
// placing halts while the game is paused (the zombies move only on resume).
TEST_F(Zombies, TheScoreAndThePlacingRunOnWhilePaused) {
    auto g = start();
    h->back();  // pause
    h->ms(100);
    ASSERT_EQ(rt::frameRate(), 0);
    h->ms(4900);
    EXPECT_EQ(g->score, 99);
    EXPECT_EQ(hudText("txt_score"), "99");
    h->ms(1000);
    ASSERT_EQ(zombies(), 1u);
    const double x = zombie(0).x();
    h->ms(6000);
    EXPECT_EQ(zombies(), 2u);
    EXPECT_EQ(zombie(0).x(), x);
    EXPECT_EQ(g->score, 98);
    g->score = 1;
    h->ms(10000);
    EXPECT_EQ(g->score, 0);
    EXPECT_EQ(hudText("txt_score"), "0");
    EXPECT_EQ(zombies(), 2u) << "no more than the wave's count";
}

// A cleared wave: ui_good, +100, the next wave's count and period; the
// running place timer restarts its wait with it (never a second timer).
TEST_F(Zombies, AClearedWaveScoresAndRestartsThePlaceTimersWait) {
    auto g = start();
    const int goods = plays("ui_good");
    clearWave();
    EXPECT_EQ(plays("ui_good"), goods + 1);
    EXPECT_EQ(g->waveNum, 2);
    EXPECT_EQ(hudText("txt_wave"), "2");
    EXPECT_EQ(g->targetMax, 4);
    EXPECT_EQ(g->targetPlaced, 0);
    EXPECT_EQ(g->targetKilled, 0);
    EXPECT_GE(g->score, 190);
    EXPECT_EQ(hudText("txt_score"), std::to_string(g->score));
    EXPECT_LE(g->at<rt::Clip>("hud.plus1")->currentFrame(), 12);
    EXPECT_DOUBLE_EQ(g->waveTime, 5500);
    EXPECT_DOUBLE_EQ(g->placeTimer->delay(), 5500);
    // The next zombie comes a whole new period after the clear, one at a time.
    h->ms(5400);
    EXPECT_EQ(zombies(), 0u);
    h->ms(100);
    EXPECT_EQ(zombies(), 1u);
    h->ms(5500);
    EXPECT_EQ(zombies(), 2u);
}

// The place period: 6000 - 250 x wave ms, every value of the table up to
// wave 23, and never zero or negative after it.
TEST_F(Zombies, ThePlacePeriodShortensToAFloorOf250) {
    struct Case {
        int wave;
        double ms;
    } cases[] = {{2, 5500}, {3, 5250}, {4, 5000}, {10, 3500}, {20, 1000}, {22, 500}, {23, 250}, {24, 250}, {40, 250}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(game_zombie::placePeriod(c.wave), c.ms) << "wave " << c.wave;

    auto g = start();
    g->waveNum = 23;
    g->targetKilled = g->targetMax;
    h->frames(1);
    EXPECT_EQ(g->waveNum, 24);
    EXPECT_DOUBLE_EQ(g->placeTimer->delay(), 250);
    EXPECT_EQ(g->targetMax, 26);
    h->ms(250);
    EXPECT_EQ(zombies(), 3u);  // all three kinds a tick
}

TEST_F(Zombies, TheResultPagePaysFromTheScoreToBeatAndKeepsTheBest) {
    struct Case {
        const char* name;
        int score, bestBefore;
        bool won;
        int bestAfter;
    } cases[] = {
        {"equal to the score to beat wins", 600, 0, true, 600},
        {"one short loses", 599, 0, false, 599},
        {"a better best stays", 700, 900, true, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        globalVar::ensureLoaded();
        globalVar::score_zombie = c.bestBefore;
        globalVar::arShots = 7;
        auto g = start(200);
        h->ms(6000);
        ASSERT_EQ(zombies(), 1u);
        h->frames(100);  // out of the ground
        kill(0);
        h->ms(6000);
        h->frames(100);
        g->score = c.score;
        toTheSurvivor(zombies() - 1);
        h->frames(1);
        ASSERT_TRUE(ender()->visible());
        EXPECT_EQ(enderText("totalscore"), std::to_string(c.score));
        EXPECT_EQ(enderText("txt_bet"), c.won ? "WON YOUR BET" : "LOST YOUR BET");
        EXPECT_EQ(globalVar::money, c.won ? 250 : 150);
        EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
        EXPECT_EQ(saved<int64_t>("score_zombie"), c.bestAfter);
        // The game counts nothing: the assault rifle's totals stay as they were.
        EXPECT_EQ(globalVar::mshots, 0);
        EXPECT_EQ(globalVar::mhits, 0);
        h->tap("hud.ender.mainMenu");
        h->frames(100);
        EXPECT_TRUE(main()->level_select_screen);
        EXPECT_EQ(saved<int64_t>("arShots"), 7);
    }
}

// A retry builds a fresh game that takes the stake again, only while the
// credit covers it; leaving through the side menu ends every timer and
// step: nothing is placed, scored or shown afterwards.
TEST_F(Zombies, ARetryTakesTheStakeAgainAndLeavingEndsEverything) {
    auto first = start(100);
    EXPECT_EQ(globalVar::money, 50);
    h->ms(6000);
    h->frames(100);
    toTheSurvivor(0);
    h->frames(1);
    ASSERT_TRUE(ender()->visible());
    h->tap("hud.ender.retry");
    h->frames(2);
    auto second = game();
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(globalVar::money, 0);
    EXPECT_FALSE(first->placeTimer->running());
    EXPECT_EQ(second->score, 100);
    EXPECT_EQ(second->waveNum, 1);
    h->ms(6000);
    h->frames(100);
    ASSERT_EQ(zombies(), 1u);
    toTheSurvivor(0);
    h->frames(1);
    h->tap("hud.ender.retry");
    h->frames(2);
    EXPECT_EQ(game().get(), second.get()) << "short of the stake: no new game";
    EXPECT_EQ(globalVar::money, 0);
    h->back();
    h->tap("hud.ender.mainMenu");
    h->frames(2);

    restart();
    globalVar::ensureLoaded();
    auto g = start(200);
    h->ms(6000);
    ASSERT_EQ(zombies(), 1u);
    auto z = g->targetArray[0];
    h->tap("hud.menuClip.touchOut");
    h->frames(20);
    h->tap("hud.menuClip.touchHome");
    h->frames(100);
    EXPECT_TRUE(main()->level_select_screen);
    EXPECT_TRUE(g->ended());
    EXPECT_FALSE(g->placeTimer->running());
    EXPECT_FALSE(g->scoreTimer->running());
    EXPECT_TRUE(dynamic_cast<Zombie&>(*z).finished);
    const int score = g->score;
    const double x = z->x();
    h->ms(30000);
    h->frames(10);
    EXPECT_EQ(g->score, score);
    EXPECT_EQ(z->x(), x);
    EXPECT_TRUE(g->targetArray.empty());
    EXPECT_EQ(globalVar::money, 150);
    EXPECT_EQ(globalVar::score_zombie, 0);
}

// Every name the game reaches is in the art, and the kinds are their classes.
TEST_F(Zombies, EveryNameTheGameReachesIsInTheArt) {
    hubWithSave();
    auto g = scenes::make("game_zombie", main()).as<game_zombie>();
    ASSERT_TRUE(g);
    for (const char* n : {"hud.txt_score", "hud.txt_wave", "hud.txt_time2", "hud.plus1", "hud.danger", "noHit",
                          "hitter", "glass", "spray", "puff", "splat", "dust1", "dust2", "glassDust", "glassHit"})
        EXPECT_TRUE(g->find(n)) << n;
    g->remover();
    struct Kind {
        const char* symbol;
        int frames;
    } kinds[] = {{"game_zombie_t1", 295}, {"game_zombie_t3", 135}, {"game_zombie_t2", 195}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.symbol);
        auto c = rt::Clip::make(k.symbol);
        ASSERT_TRUE(dynamic_cast<Zombie*>(c.get()));
        EXPECT_EQ(c->totalFrames(), k.frames);
        EXPECT_TRUE(c->hasLabel("hurt"));
    }
    auto civ = rt::Clip::make("game_zombie_civ");
    EXPECT_GE(civ->totalFrames(), game_zombie::kCivEnd);
    EXPECT_TRUE(rt::Clip::make("game_zombie_c1"));
}

}  // namespace
}  // namespace practicetest
