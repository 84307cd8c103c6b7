// The wave defences played for a bet from the mini-game menu: the assault
// rifle's `game_weapon` and the sniper's `game_weapon2`. Their wave tables
// (soldiers, health, place periods, the cost of an enemy shot), the soldier
// who walks to his line, halts and fires, the hits (head, body, a dying
// soldier, two at once, the heaviest rifle), the player's health and the
// end, the score that halts while paused while the soldiers keep coming,
// the place period that restarts the running timer, the tear-down, the
// result page, retry and the shots counted into the saved totals.
#include "practice/practice_fixture.hpp"

#include <cmath>
#include <string>

#include "play/hand_weapon_screen.hpp"
#include "play/sniper_screen.hpp"
#include "practice/wave_game.hpp"
#include "runtime/time/timer.hpp"
#include "shell/scene_factory.hpp"

namespace practicetest {
namespace {

using practice::WaveDefence;

struct Game {
    const char* key;
    const char* scene;
    bool sniper;
    int firstPeriod;
    rt::Point placeAt;
    int beat;     // tier 1's score to beat
    int win;      // tier 1's winnings
    int picture;  // the result page's picture
};
const Game kRifle{"weapon", "game_weapon", false, 5000, {-540, -4}, 500, 100, 3};
const Game kSniper{"weapon2", "game_weapon2", true, 6000, {-980, 96}, 400, 100, 2};

class Waves : public PracticeTest {
protected:
    rt::Ptr<WaveDefence> start(const Game& g, int money = 500) {
        globalVar::ensureLoaded();
        globalVar::lock_hospital = false;
        globalVar::lock_garage = false;
        openMenu(money);
        tapMenu(std::string(g.key) + "Go");
        tapMenu(std::string("deploy_") + g.key);
        h->frames(1);
        game_ = g;
        return wave();
    }
    PlayScreen* screen() const {
        if (main()->play_screen) return main()->play_screen.handle().get();
        if (main()->play_screen3) return main()->play_screen3.handle().get();
        return nullptr;
    }
    rt::Ptr<WaveDefence> wave() const {
        if (main()->play_screen && main()->play_screen->bg) return main()->play_screen->bg.as<WaveDefence>();
        if (main()->play_screen3) {
            auto s = main()->play_screen3.handle().as<HandWeaponScreen>();
            if (s && s->bg) return s->bg.as<WaveDefence>();
        }
        return nullptr;
    }
    rt::Ptr<rt::Clip> ender() const { return screen()->hud->at<rt::Clip>("ender"); }
    std::string enderText(const std::string& name) const { return ender()->at<rt::TextField>(name)->text(); }
    std::string hudText(const char* name) const { return wave()->at<rt::TextField>(std::string("hud.") + name)->text(); }
    rt::Clip& healthHud() const { return *wave()->at<rt::Clip>("hud.healthHud"); }

    // A soldier placed now (a place tick), standing still where he is.
    rt::Ptr<game_weapon_t1> place() {
        auto g = wave();
        const size_t before = g->targetArray.size();
        g->placeTarget();
        EXPECT_EQ(g->targetArray.size(), before + 1);
        auto s = g->targetArray.back().as<game_weapon_t1>();
        s->speed = 0;
        return s;
    }
    rt::Ptr<game_weapon_t1> soldier(size_t i) const { return wave()->targetArray.at(i).as<game_weapon_t1>(); }
    // Soldiers that neither reach their line nor shoot, and a player who
    // cannot die: for the timers' tests.
    void holdTheField() {
        auto g = wave();
        g->healthNum = 100000;
        for (auto& t : g->targetArray) t.as<game_weapon_t1>()->speed = 0;
    }
    // The centre of a part of soldier s's body, in scene units.
    rt::Point partOf(const rt::Ptr<game_weapon_t1>& s, const char* part) const {
        const rt::Rect b = s->body()->at(part)->getBounds(wave().get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    rt::Point headOf(const rt::Ptr<game_weapon_t1>& s) const { return partOf(s, "head"); }
    rt::Point chestOf(const rt::Ptr<game_weapon_t1>& s) const { return partOf(s, "torso"); }
    // A scene point on soldier s's shape as it is drawn now.
    rt::Point onShapeOf(const rt::Ptr<game_weapon_t1>& s) const {
        auto g = wave();
        for (double dy = -80; dy <= 60; dy += 2)
            for (double dx = -60; dx <= 60; dx += 2) {
                const rt::Point p{std::round(s->x() + dx), std::round(s->y() + dy)};
                const rt::Point st = g->localToGlobal(p);
                if (s->hitTestPoint(st.x, st.y, true)) return p;
            }
        ADD_FAILURE() << "no point on the soldier";
        return {};
    }
    // One shot at a scene point as the screen sends it, and the frames until
    // it has been judged (the next update, or the sniper bullet's flight).
    void shootAt(rt::Point p) {
        auto g = wave();
        g->tracerX = static_cast<int>(std::lround(p.x));
        g->tracerY = static_cast<int>(std::lround(p.y));
        g->bulletPlace();
        h->frames(game_.sniper ? g->distNumber + 1 : 1);
    }
    // Every soldier of the wave placed, and each finished.
    void clearWave() {
        auto g = wave();
        while (g->targetPlaced < g->targetMax) place();
        for (size_t i = 0; i < g->targetArray.size(); ++i) g->soldier(i)->remover();
        h->frames(1);
    }
    // An enemy shot: soldier s's body on his fire frame for one update.
    void enemyShot(const rt::Ptr<game_weapon_t1>& s) {
        s->body()->showFrame(game_weapon_t1::kShot);
        h->frames(1);
        if (s->body()) s->body()->playFrom(game_weapon_t1::kShot + 5);
    }

    Game game_ = kRifle;
};

// Built from the menu: the stake at once, the ambience, the HUD, the cover
// just below it, the fog over it, both timers running; the first soldier
// comes one period later where the game places them.
TEST_F(Waves, TheGameStartsWithTheStakeTheTimersAndTheHud) {
    for (const Game& gm : {kRifle, kSniper}) {
        SCOPED_TRACE(gm.scene);
        restart();
        auto g = start(gm, 500);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->className(), gm.scene);
        EXPECT_EQ(globalVar::money, 450);
        EXPECT_GE(plays("ambience_war1"), 1);
        EXPECT_EQ(hudText("txt_score"), "100");
        EXPECT_EQ(hudText("txt_wave"), "1");
        EXPECT_EQ(hudText("txt_time2"), "/ " + std::to_string(gm.beat));
        EXPECT_EQ(healthHud().currentFrame(), 100);
        EXPECT_EQ(healthHud().at<rt::TextField>("health")->text(), "100");
        EXPECT_EQ(g->getChildIndex(g->cover) + 1, g->getChildIndex(g->at("hud")));
        EXPECT_EQ(g->cover->symbol()->name, gm.sniper ? "bg_tanks_c1" : "game_weapon_c1");
        auto fog = g->field("fog");
        ASSERT_TRUE(fog);
        EXPECT_DOUBLE_EQ(fog->alpha(), 0.5);
        EXPECT_GT(g->getChildIndex(fog), g->getChildIndex(g->at("hud")));
        EXPECT_TRUE(g->targetTimer->running());
        EXPECT_TRUE(g->scoreTimer->running());
        EXPECT_EQ(g->objective, main()->myXML.text("games/line", 7));
        if (gm.sniper) { EXPECT_EQ(screen()->action, "aiming"); }

        EXPECT_TRUE(g->targetArray.empty());
        h->ms(gm.firstPeriod);
        ASSERT_EQ(g->targetArray.size(), 1u);
        auto s = soldier(0);
        EXPECT_NEAR(s->x(), gm.placeAt.x, 4 * 1.7) << "placed there, stepped a few frames at most";
        EXPECT_DOUBLE_EQ(s->y(), gm.placeAt.y);
        EXPECT_EQ(g->getChildIndex(g->targetArray[0]) + 1, g->getChildIndex(g->cover));
        EXPECT_EQ(s->health, 2);
        if (gm.sniper)
            EXPECT_TRUE(h->logged("POWER :" + std::to_string(10 - g->distNumber)));
        else
            EXPECT_TRUE(h->logged("target has been placed 5000"));
    }
}

// The tables: soldiers, their health, the place period and the cost of an
// enemy shot of each wave, for both games.
TEST_F(Waves, EachWaveHasTheSoldiersHealthPeriodAndShotCostOfItsTable) {
    struct Row {
        int wave, soldiers, health, periodMs, cost;
    };
    const std::vector<std::pair<Game, std::vector<Row>>> tables = {
        {kRifle,
         {{1, 3, 2, 5000, 3}, {2, 4, 3, 4500, 4}, {3, 5, 4, 4000, 5}, {8, 10, 4, 1500, 10}, {10, 10, 4, 500, 12},
          {12, 10, 4, 500, 14}}},
        {kSniper,
         {{1, 3, 2, 6000, 6}, {2, 5, 3, 5500, 7}, {3, 6, 4, 5000, 8}, {8, 11, 4, 2500, 13}, {10, 13, 4, 1500, 15},
          {12, 15, 4, 500, 17}}},
    };
    for (const auto& [gm, rows] : tables) {
        SCOPED_TRACE(gm.scene);
        restart();
        auto g = start(gm);
        for (const Row& r : rows) {
            SCOPED_TRACE("wave " + std::to_string(r.wave));
            while (g->waveNum < r.wave) clearWave();
            EXPECT_EQ(g->targetMax, r.soldiers);
            EXPECT_EQ(g->waveTime, r.periodMs);
            EXPECT_DOUBLE_EQ(g->targetTimer->delay(), r.periodMs);
            auto s = place();
            EXPECT_EQ(s->health, r.health);
            g->healthNum = 100;
            enemyShot(s);
            EXPECT_EQ(g->healthNum, 100 - r.cost);
        }
        EXPECT_EQ(g->scoreNum, 100 + 11 * 100);
        EXPECT_EQ(hudText("txt_wave"), "12");
    }
}

// A wave is cleared once all its soldiers have been placed and each has
// finished: 100 points, the next wave in the HUD, its banner and sound.
TEST_F(Waves, AWaveIsClearedOnlyWhenAllItsSoldiersHaveFinished) {
    auto g = start(kRifle);
    auto a = place();
    place();
    a->remover();
    h->frames(1);
    EXPECT_EQ(g->targetKilled, 1);
    EXPECT_EQ(g->targetArray.size(), 1u);
    g->soldier(0)->remover();
    h->frames(1);
    EXPECT_EQ(g->waveNum, 1) << "the wave's third soldier has not come yet";
    EXPECT_EQ(g->targetKilled, 2);
    const int good = plays("ui_good");
    place()->remover();
    h->frames(1);
    EXPECT_EQ(g->waveNum, 2);
    EXPECT_EQ(g->targetKilled, 0);
    EXPECT_EQ(g->targetPlaced, 0);
    EXPECT_EQ(g->scoreNum, 200);
    EXPECT_EQ(hudText("txt_score"), "200");
    EXPECT_EQ(hudText("txt_wave"), "2");
    EXPECT_EQ(plays("ui_good"), good + 1);
    h->frames(1);
    EXPECT_GT(g->at<rt::Clip>("hud.plus1")->currentFrame(), 1);
}

// A soldier walks in at his speed, halts at his line into the attack and
// fires once a pass of his attack loop; killed, his death animation runs
// out and the scene takes him off.
TEST_F(Waves, ASoldierWalksToHisLineHaltsFiresAndIsTakenOffWhenDead) {
    auto g = start(kRifle);
    g->placeTarget();
    auto s = soldier(0);
    EXPECT_GE(s->speed, 0.8 - 1e-9);
    EXPECT_LE(s->speed, 1.7 + 1e-9);
    EXPECT_GE(s->dist, -420);
    EXPECT_LE(s->dist, 99);
    s->speed = 1;
    s->dist = -500;
    h->frames(20);
    EXPECT_NEAR(s->x(), -520, 1e-9);
    EXPECT_LE(s->bodyFrame(), game_weapon_t1::kWalkEnd);
    h->frames(30);
    EXPECT_GT(s->bodyFrame(), game_weapon_t1::kWalkEnd) << "at his line the attack starts";
    h->frames(20);
    const double halted = s->x();
    EXPECT_DOUBLE_EQ(s->speed, 0);
    h->frames(10);
    EXPECT_DOUBLE_EQ(s->x(), halted);
    // Two passes of the attack loop, one shot each.
    const int health = g->healthNum;
    for (int i = 0; i < 48 * 5 && g->healthNum > health - 6; ++i) h->frames(1);
    EXPECT_EQ(g->healthNum, health - 6);
    EXPECT_EQ(s->currentFrame(), game_weapon_t1::kAlive);

    s->health = 0;
    h->frames(1);
    EXPECT_EQ(s->currentFrame(), game_weapon_t1::kBodyDeath);
    EXPECT_TRUE(s->dead);
    for (int i = 0; i < 80 && s->parent(); ++i) h->frames(1);
    EXPECT_FALSE(s->parent()) << "taken off once his death animation ran out";
    EXPECT_TRUE(s->finished);
    EXPECT_EQ(s->bodyFrame(), game_weapon_t1::kDeathEnd);
    EXPECT_EQ(g->targetKilled, 1);
}

int hitSounds(const rt::RecordingAudio& a) {
    int n = 0;
    for (int i = 1; i <= 6; ++i) n += a.plays("hit" + std::to_string(i));
    return n;
}

// The hits: a head shot kills a living soldier whatever his health (with
// the assault rifle's banner); a body shot takes one health (the sniper's
// rifle power) and plays the hurt animation; every hit sounds, bleeds and
// counts, also on a dying soldier, and a point on two soldiers hits both.
TEST_F(Waves, HeadAndBodyHitsAndADyingSoldierStillCounted) {
    for (const Game& gm : {kRifle, kSniper}) {
        SCOPED_TRACE(gm.scene);
        restart();
        auto g = start(gm);
        h->ms(gm.firstPeriod);  // the first tick sets the sniper's power
        auto a = soldier(0);
        a->speed = 0;
        const int power = gm.sniper ? 10 - g->distNumber : 1;
        if (gm.sniper) { EXPECT_EQ(g->power, power); }
        a->health = 4;
        const int sounds = hitSounds(audio());
        shootAt(chestOf(a));
        EXPECT_EQ(a->health, 4 - power);
        EXPECT_FALSE(a->dead);
        EXPECT_GE(a->bodyFrame(), game_weapon_t1::kHurt);
        EXPECT_EQ(globalVar::mhits, 1);
        EXPECT_EQ(globalVar::mshots, 1);
        EXPECT_EQ(hitSounds(audio()), sounds + 1);
        EXPECT_LT(std::abs(g->at<rt::Clip>("blood")->y()), 300) << "the spray moved to the hit";

        a->health = 40;
        shootAt(headOf(a));
        EXPECT_TRUE(a->dead);
        EXPECT_EQ(a->health, 0);
        EXPECT_EQ(a->currentFrame(), game_weapon_t1::kHeadDeath);
        auto banner = screen()->gun->find<rt::Clip>("headshot");
        if (!gm.sniper) {
            ASSERT_TRUE(banner);
            EXPECT_TRUE(banner->isPlaying());
        }
        // Dying: hit again, counted, without effect.
        a->body()->stop();  // his fall held where the bullet will land
        shootAt(onShapeOf(a));
        a->body()->play();
        EXPECT_EQ(globalVar::mhits, 3);
        EXPECT_EQ(hitSounds(audio()), sounds + 3);
        EXPECT_EQ(a->currentFrame(), game_weapon_t1::kHeadDeath);
        for (int i = 0; i < 80 && !g->targetArray.empty(); ++i) h->frames(1);
        ASSERT_TRUE(g->targetArray.empty());

        // Two soldiers on one spot: one shot, two hits.
        auto b = place();
        auto c = place();
        b->health = c->health = 4;
        shootAt(chestOf(b));
        EXPECT_EQ(b->health, 4 - power);
        EXPECT_EQ(c->health, 4 - power);
        EXPECT_EQ(globalVar::mhits, 5);
        // A miss counts a shot only.
        shootAt({400, -250});
        EXPECT_EQ(globalVar::mhits, 5);
        EXPECT_EQ(globalVar::mshots, 5);
    }
}

// With rifle 17 (the heaviest drop) the sniper's body hits hurt but take no
// health: soldiers fall to head shots only.
TEST_F(Waves, WithRifleSeventeenOnlyHeadShotsKill) {
    globalVar::ensureLoaded();
    globalVar::gunSelect = 17;
    auto g = start(kSniper);
    ASSERT_EQ(g->distNumber, 10);
    h->ms(kSniper.firstPeriod);
    EXPECT_EQ(g->power, 0);
    EXPECT_TRUE(h->logged("POWER :0"));
    auto s = soldier(0);
    s->speed = 0;
    for (int i = 0; i < 5; ++i) shootAt(chestOf(s));
    EXPECT_EQ(s->health, 2);
    EXPECT_FALSE(s->dead);
    EXPECT_GE(s->bodyFrame(), game_weapon_t1::kHurt);
    EXPECT_EQ(globalVar::mhits, 5);
    shootAt(headOf(s));
    EXPECT_TRUE(s->dead);
}

// The health spent while a soldier is on the field ends the game once: the
// soldiers gone, the timers stopped, the health shown as 0, the result page
// with the score against the bet.
TEST_F(Waves, SpentHealthEndsTheGameOnceAndShowsNoHealth) {
    for (const Game& gm : {kRifle, kSniper}) {
        SCOPED_TRACE(gm.scene);
        restart();
        auto g = start(gm);
        auto s = place();
        g->healthNum = 2;  // less than one shot's cost
        const int wins = plays("ui_win");
        enemyShot(s);
        EXPECT_TRUE(g->ended());
        EXPECT_EQ(g->healthNum, 0);
        EXPECT_EQ(healthHud().currentFrame(), 1);
        EXPECT_EQ(healthHud().at<rt::TextField>("health")->text(), "0");
        EXPECT_TRUE(g->targetArray.empty());
        EXPECT_TRUE(s->finished);
        EXPECT_FALSE(s->parent());
        EXPECT_FALSE(g->targetTimer->running());
        EXPECT_FALSE(g->scoreTimer->running());
        EXPECT_EQ(plays("ui_win"), wins + 1);
        ASSERT_TRUE(ender()->visible());
        EXPECT_EQ(enderText("txt_bet"), "LOST YOUR BET");
        EXPECT_EQ(enderText("totalscore"), "100");
        EXPECT_EQ(ender()->at<rt::Clip>("img_pic")->currentFrame(), gm.picture);
        EXPECT_EQ(saved<int64_t>(std::string("score_") + gm.key), 100);
        h->ms(20000);
        EXPECT_EQ(plays("ui_win"), wins + 1) << "the game ends once";
        EXPECT_TRUE(g->targetArray.empty());
        EXPECT_EQ(g->scoreNum, 100);
    }
}

// The health is spent but nobody is on the field: the game goes on until
// a soldier stands there.
TEST_F(Waves, NoEndWhileTheFieldIsEmpty) {
    auto g = start(kRifle);
    g->healthNum = -3;
    h->frames(5);
    EXPECT_FALSE(g->ended());
    place();
    h->frames(1);
    EXPECT_TRUE(g->ended());
    EXPECT_EQ(healthHud().at<rt::TextField>("health")->text(), "0");
}

// A score equal to the one to beat wins the bet.
TEST_F(Waves, AScoreEqualToTheOneToBeatWins) {
    for (const Game& gm : {kRifle, kSniper}) {
        SCOPED_TRACE(gm.scene);
        restart();
        start(gm, 500);
        auto g = wave();
        auto s = place();
        g->scoreNum = gm.beat;
        g->healthNum = 1;
        enemyShot(s);
        EXPECT_EQ(enderText("txt_bet"), "WON YOUR BET");
        EXPECT_EQ(globalVar::money, 450 + gm.win);
        EXPECT_EQ(saved<int64_t>("money"), 450 + gm.win);
        EXPECT_EQ(saved<int64_t>(std::string("score_") + gm.key), gm.beat);
    }
}

// The score falls a point every 5 seconds, never below 0, and stands while
// the frame clock is at 5 or below; the soldiers of the wave keep coming
// while paused, no more than the wave has.
TEST_F(Waves, TheScoreHaltsWhilePausedButSoldiersKeepComing) {
    auto g = start(kRifle);
    h->ms(4900);
    EXPECT_EQ(hudText("txt_score"), "100");
    h->ms(200);
    EXPECT_EQ(hudText("txt_score"), "99");
    holdTheField();
    h->back();  // pause
    h->ms(100);
    ASSERT_EQ(rt::frameRate(), 0);
    const size_t placed = g->targetArray.size();
    h->ms(5000 * 4);
    EXPECT_EQ(g->scoreNum, 99);
    EXPECT_EQ(g->targetArray.size(), 3u) << "the wave's three soldiers, no more";
    EXPECT_GT(g->targetArray.size(), placed);
    h->back();  // resume
    ASSERT_GT(rt::frameRate(), 5);
    holdTheField();
    rt::setFrameRate(5);
    h->ms(5000);
    EXPECT_EQ(g->scoreNum, 99);
    rt::setFrameRate(6);
    h->ms(5000);
    EXPECT_EQ(g->scoreNum, 98);
    rt::setFrameRate(48);
    g->scoreNum = 0;
    h->ms(5000);
    EXPECT_EQ(g->scoreNum, 0);
    EXPECT_EQ(hudText("txt_score"), "0");
}

// A cleared wave's shorter period restarts the running place timer's wait:
// the next soldier comes one new period after the clear, and one timer
// places them, no second one.
TEST_F(Waves, ANewPeriodRestartsTheRunningTimersWait) {
    auto g = start(kRifle);
    g->healthNum = 100000;
    h->ms(5000 * 3 + 10);
    ASSERT_EQ(g->targetPlaced, 3);
    h->ms(2000);  // 3 s before the old period's next tick
    for (size_t i = 0; i < g->targetArray.size(); ++i) g->soldier(i)->remover();
    h->frames(1);
    ASSERT_EQ(g->waveNum, 2);
    h->clearLog();
    h->ms(4500 - 100);
    EXPECT_EQ(g->targetPlaced, 0) << "the old wait does not run out";
    h->ms(200);
    EXPECT_EQ(g->targetPlaced, 1);
    EXPECT_EQ(h->logCount("target has been placed 4500"), 1u);
    holdTheField();
    h->ms(4500 * 3);
    EXPECT_EQ(h->logCount("target has been placed"), 4u);
    EXPECT_EQ(g->targetPlaced, 4);
}

// Leaving ends everything the game started: timers, the soldiers' steps,
// the update; a retry builds a fresh game that takes the stake again.
TEST_F(Waves, LeavingEndsEveryTimerAndStepAndARetryTakesTheStakeAgain) {
    auto g = start(kRifle, 120);
    EXPECT_EQ(globalVar::money, 70);
    auto s = place();
    s->speed = 1;
    g->healthNum = 0;
    h->frames(1);
    ASSERT_TRUE(ender()->visible());
    h->tap("hud.ender.retry");
    h->frames(2);
    auto second = wave();
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), g.get());
    EXPECT_EQ(globalVar::money, 20);
    EXPECT_FALSE(g->targetTimer->running());
    const double x = s->x();
    h->frames(10);
    EXPECT_DOUBLE_EQ(s->x(), x) << "the soldier's step ended with his game";

    h->ms(second->values().waveTime);
    ASSERT_FALSE(second->targetArray.empty());
    auto walker = soldier(0);
    walker->speed = 1;
    h->clearLog();
    h->tap("hud.menuClip.touchOut");
    h->frames(14);
    h->tap("hud.menuClip.touchHome");
    h->frames(100);
    ASSERT_TRUE(main()->level_select_screen);
    const double wx = walker->x();
    h->ms(20000);
    EXPECT_FALSE(h->logged("target has been placed"));
    EXPECT_DOUBLE_EQ(walker->x(), wx);
    EXPECT_FALSE(second->running());
    EXPECT_FALSE(second->targetTimer->running());
    EXPECT_FALSE(second->scoreTimer->running());
    EXPECT_EQ(saved<int64_t>("money"), 20);
}

// Counting: the assault rifle's game folds its shots and hits into the
// rifle's saved totals; the sniper's keeps them out of the sniper's.
TEST_F(Waves, ShotsAndHitsReachTheAssaultRifleTotalsButNotTheSnipers) {
    for (const Game& gm : {kRifle, kSniper}) {
        SCOPED_TRACE(gm.scene);
        restart();
        globalVar::ensureLoaded();
        globalVar::arShots = 10;
        globalVar::arHits = 4;
        globalVar::sniperShots = 20;
        globalVar::sniperHits = 8;
        auto g = start(gm);
        auto s = place();
        s->health = 4;
        shootAt(chestOf(s));
        shootAt(chestOf(s));
        shootAt({400, -250});
        EXPECT_EQ(globalVar::mshots, 3);
        EXPECT_EQ(globalVar::mhits, 2);
        h->frames(60);  // the loading screen gone
        h->tap("hud.menuClip.touchOut");
        h->frames(14);
        h->tap("hud.menuClip.touchHome");
        h->frames(100);
        ASSERT_TRUE(main()->level_select_screen);
        EXPECT_EQ(saved<int64_t>("arShots"), gm.sniper ? 10 : 13);
        EXPECT_EQ(saved<int64_t>("arHits"), gm.sniper ? 4 : 6);
        EXPECT_EQ(saved<int64_t>("sniperShots"), 20);
        EXPECT_EQ(saved<int64_t>("sniperHits"), 8);
        EXPECT_EQ(globalVar::mshots, 0);
    }
}

// The sniper game's HUD keeps its place on the screen as the scope pans and
// zooms: a tenth of the way a frame toward the scene point under the
// screen's centre, at 1 / zoom; the assault rifle's stays where it is.
TEST_F(Waves, TheSniperHudKeepsItsPlaceOnTheScreen) {
    auto g = start(kSniper);
    auto hud = g->at("hud");
    h->frames(1);
    const double z = screen()->zoomNum;
    const double from = hud->x();
    const double target = -g->x() / z;
    h->frames(1);
    if (std::abs(target - from) > 1) { EXPECT_NEAR(hud->x(), from + (target - from) / 10, std::abs(target - from) / 20); }
    h->frames(300);
    EXPECT_NEAR(hud->x(), -g->x() / screen()->zoomNum, 0.5);
    EXPECT_NEAR(hud->y(), -g->y() / screen()->zoomNum, 0.5);
    EXPECT_DOUBLE_EQ(hud->scaleX(), 1 / screen()->zoomNum);

    restart();
    auto r = start(kRifle);
    h->frames(30);
    EXPECT_DOUBLE_EQ(r->at("hud")->x(), 0);
    EXPECT_DOUBLE_EQ(r->at("hud")->scaleX(), 1);
}

// Every name the games reach is in the art.
TEST_F(Waves, EveryNameAWaveGameReachesIsInTheArt) {
    hubWithSave();
    for (const char* scene : {"game_weapon", "game_weapon2"}) {
        SCOPED_TRACE(scene);
        auto g = scenes::make(scene, main()).as<WaveDefence>();
        ASSERT_TRUE(g);
        for (const char* n : {"hud.txt_score", "hud.txt_wave", "hud.txt_time2", "hud.plus1", "hud.healthHud.health",
                              "blood"})
            EXPECT_TRUE(g->find(n)) << n;
        EXPECT_GE(g->at<rt::Clip>("hud.healthHud")->totalFrames(), 100);
        if (std::string(scene) == "game_weapon2") { EXPECT_TRUE(g->find("puff")); }
        g->remover();
    }
    auto s = rt::Clip::make("game_weapon_t1");
    ASSERT_TRUE(s.as<game_weapon_t1>());
    for (int f = 1; f <= 3; ++f) {
        s->showFrame(f);
        ASSERT_TRUE(s->find("main.head")) << "frame " << f;
    }
    s->showFrame(1);
    auto body = s->at<rt::Clip>("main");
    EXPECT_GE(body->totalFrames(), 245);
    EXPECT_EQ(body->frameOf("hurt"), game_weapon_t1::kHurt);
    s->showFrame(2);
    EXPECT_EQ(s->at<rt::Clip>("main")->totalFrames(), game_weapon_t1::kDeathEnd);
}

}  // namespace
}  // namespace practicetest
