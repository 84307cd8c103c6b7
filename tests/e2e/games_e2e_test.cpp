// The end-to-end run of the mini-games for a bet, as a player plays them
// from the hub: the games control, a game's page and its start; the shots
// aimed with the aim pad (through the scope on the sniper screen) and fired
// with the fire button. The classic time trial is won, then lost on a retry;
// the killhouse's bet is won in play and then lost by leaving early; each
// pop-up time trial is won with every plate shot as it stands, then lost with
// the plates left to go down; kick-ups is staked by a kick of the hanging
// ball and lost when it falls out, then won by keeping it up; the ducks are
// lost when three get across, then won by shooting them on the wing; each
// wave defence is won by clearing waves and then lost by holding fire. The
// zombie defence is won by holding off six waves, then lost on a retry. The
// credit and the bests are read back from the saved store.
#include "practice/practice_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "e2e_player.hpp"
#include "practice/ducks_game.hpp"
#include "practice/kickups_game.hpp"
#include "practice/killhouse_game.hpp"
#include "practice/popup_trial.hpp"
#include "practice/zombie_game.hpp"
#include "practice/wave_game.hpp"

namespace {

using e2e::Player;
using practice::PopUpTrial;
using practice::WaveDefence;

class GamesE2E : public practicetest::PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        p = std::make_unique<Player>(*h);
    }
    void TearDown() override {
        p.reset();
        PracticeTest::TearDown();
    }
    rt::Ptr<game_killhouse> killhouse() const {
        auto s = sniper();
        return s && s->bg ? s->bg.as<game_killhouse>() : nullptr;
    }
    // Downs the classic targets one by one, each aimed where it will be when
    // the bullet lands; a miss is shot again.
    void downEveryTarget() {
        auto g = classic();
        for (size_t i = 0; i < game_classic::kTargets; ++i) {
            for (int tries = 0; tries < 8 && !g->targetArray[i].dead; ++tries) {
                ASSERT_TRUE(p->shootMoving([&] { return aimOn(i, true); }, 1.5)) << "target " << i;
                h->frames(flight() + 2);
            }
            ASSERT_TRUE(g->targetArray[i].dead) << "target " << i;
        }
    }
    // Where a drifting cut-out's chest will be `steps` updates on: it moves
    // one unit a frame on each axis and turns half a degree a frame (the
    // turns at the room's edges left out: a shot spoilt by one is shot again).
    static rt::Point chestAhead(const game_killhouse::Cutout& c, int steps) {
        rt::Clip& k = *c.clip;
        const double x = k.x(), y = k.y(), r = k.rotation();
        k.setX(x + (c.right ? steps : -steps));
        k.setY(y + (c.up ? -steps : steps));
        k.setRotation(r - 0.5 * steps);
        const rt::Point chest = e2e::chestOf(c.clip);
        k.setX(x);
        k.setY(y);
        k.setRotation(r);
        return chest;
    }
    // Shoots a drifting cut-out as a player does: the reticle laid on a
    // point of its path ahead of it and held there, the shot fired as its
    // chest, led by the bullet's flight (the bullet lands in the flight's
    // last update, before that update's drift), comes onto the reticle.
    // False when it never came.
    bool ambush(const game_killhouse& g, const game_killhouse::Cutout& c) {
        const int flight = static_cast<int>(g.distNumber * g.distActual);
        const rt::Point spot = chestAhead(c, flight - 1 + 90);
        auto at = [&] { return spot; };
        if (p->aimAt(at, 1.0, 400, false)) {
            for (int i = 0; i < 150; ++i) {
                p->aimAt(at, 1.0, 1, false);
                const rt::Point r = g.globalToLocal(p->reticle());
                const rt::Point landing = chestAhead(c, flight - 1);
                if (p->screen()->action == "aiming" && std::abs(r.x - landing.x) <= 3 &&
                    std::abs(r.y - landing.y) <= 3) {
                    p->fire();
                    p->lift();
                    return true;
                }
                p->tick();
            }
        }
        p->lift();
        return false;
    }
    // Kills the killhouse's cut-outs until `kills`, each as it comes.
    void killUpTo(int kills) {
        auto g = killhouse();
        while (g->kills < kills) {
            ASSERT_TRUE(p->waitFor([&] { return g->targetArray[static_cast<size_t>(g->removeNum)].alive(); }, 400));
            auto& c = g->targetArray[static_cast<size_t>(g->removeNum)];
            const int before = g->kills;
            for (int tries = 0; tries < 8 && g->kills == before; ++tries)
                if (ambush(*g, c)) h->frames(static_cast<int>(g->distNumber * g->distActual) + 2);
            ASSERT_EQ(g->kills, before + 1);
        }
    }
    void leaveBySideMenu() {
        h->tap("hud.menuClip.touchOut");
        h->frames(14);
        h->tap("hud.menuClip.touchHome");
        h->frames(100);
        ASSERT_TRUE(main()->level_select_screen);
    }
    rt::Ptr<PopUpTrial> popUp() const {
        auto s = p->handScene();
        return s ? s.as<PopUpTrial>() : nullptr;
    }
    std::string handEnderText(const char* name) const {
        return p->hand()->hud->at<rt::Clip>("ender")->at<rt::TextField>(name)->text();
    }
    bool handEnderShows() const {
        auto s = p->hand();
        return s && s->hud->at<rt::Clip>("ender")->visible();
    }
    // Where a standing plate's face is: its centre as the plate's art draws
    // it at a standing frame, from the plate's foot, in the plate's units.
    static rt::Point standingFaceOffset() {
        auto plate = rt::Clip::make("game_t1");
        plate->showFrame(PopUpTrial::kStandFrom + 10);
        const rt::Rect b = plate->at("main")->getBounds(plate.get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // Where a plate of the current table will be `frames` updates on: a
    // table from 8 on slides its plates one unit a frame toward `moved` and
    // raises them half a unit a frame up to `movedY`.
    static rt::Point platePath(const PopUpTrial& g, const rt::Clip& plate, int frames) {
        rt::Point at{plate.x(), plate.y()};
        if (g.phase < 9) return at;
        for (int i = 0; i < frames; ++i) {
            if (g.moved != 0 && at.x != g.moved) at.x += at.x < g.moved ? 1 : -1;
            if (g.movedY != 0 && at.y > g.movedY) at.y -= 0.5;
        }
        return at;
    }
    // Plays a pop-up trial to its end: the plates of each table aimed at
    // while they come up and shot once they stand, the one that goes down
    // first (the last of the table) first. A plate that slides or rises is
    // waited for where it will be: the sights laid on a point of its path
    // ahead of it, the shot fired as it comes into them.
    void playClean(const rt::Ptr<PopUpTrial>& g) {
        const rt::Point face = standingFaceOffset();
        for (int guard = 0; guard < 20 && g->hitNum != PopUpTrial::kEnd; ++guard) {
            const int phase = g->phase;
            for (int k = static_cast<int>(g->xArray.size()) - 1; k >= 0 && g->phase == phase; --k) {
                auto plate = g->plate(k);
                auto faceAt = [&](int ahead) {
                    const rt::Point foot = platePath(*g, *plate, ahead);
                    return rt::Point{foot.x + face.x * plate->scaleX(), foot.y + face.y * plate->scaleY()};
                };
                auto standing = [&] {
                    const int f = plate->currentFrame();
                    return f >= PopUpTrial::kStandFrom && f <= PopUpTrial::kStandTo;
                };
                auto done = [&] { return g->phase != phase || plate->currentFrame() >= PopUpTrial::kStruck; };
                for (int tries = 0; tries < 4 && !done(); ++tries) {
                    const rt::Point spot = faceAt(120);
                    auto held = [&] { return spot; };
                    auto mark = [&] { return faceAt(0); };
                    if (!p->aimHandAt(held, 5.0, 300) || done()) continue;
                    if (!p->holdHandAndFire(held, mark, 5.0, standing, 240)) continue;
                    h->frames(6);  // the weapon's cycle
                }
            }
            p->waitFor([&] { return g->phase != phase || g->hitNum == PopUpTrial::kEnd; }, 400);
        }
    }
    // --- the wave defences
    rt::Ptr<WaveDefence> rifleWave() const {
        auto s = p->handScene();
        return s ? s.as<WaveDefence>() : nullptr;
    }
    // Soldier s's head in scene units where it is drawn now.
    static rt::Point headOf(const WaveDefence& g, const game_weapon_t1& s) {
        const rt::Rect b = s.body()->at("head")->getBounds(&g);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // Where a walking soldier halts: at his line he slows by 0.1 a frame.
    static double haltX(const game_weapon_t1& s) {
        if (s.speed <= 0) return s.x();
        double x = std::max(s.x(), static_cast<double>(s.dist)), v = s.speed;
        while (v > 0) {
            x += v;
            v -= 0.1;
        }
        return x;
    }
    // Shoots the assault rifle's soldiers one by one in the head, the oldest
    // living first: the sights laid on a point of his path ahead of him (or
    // on him where he halts) and the shot fired as his head, led by the
    // frame the mark waits, comes into them. Until `waves` are cleared.
    void holdTheLine(const rt::Ptr<WaveDefence>& g, int waves) {
        for (int guard = 0; guard < 4000 && g->waveNum <= waves && !g->ended(); ++guard) {
            rt::Ptr<game_weapon_t1> s;
            for (auto& t : g->targetArray)
                if (auto w = t.as<game_weapon_t1>(); w && !w->dead) {
                    s = w;
                    break;
                }
            if (!s) {
                h->frames(4);
                continue;
            }
            const rt::Point head = headOf(*g, *s);
            const double ahead = std::min(s->x() + s->speed * 50, haltX(*s));
            const rt::Point spot{head.x + (ahead - s->x()), head.y};
            auto held = [&] { return spot; };
            auto mark = [&] {
                const rt::Point now = headOf(*g, *s);
                return rt::Point{now.x + s->speed, now.y};
            };
            if (!p->aimHandAt(held, 4.0, 150) || s->dead) continue;
            if (p->holdHandAndFire(held, mark, 4.0, [] { return true; }, 150)) h->frames(4);
        }
    }
    rt::Ptr<WaveDefence> sniperWave() const {
        auto s = p->scene();
        return s ? s.as<WaveDefence>() : nullptr;
    }
    // The sniper's soldiers one by one, the oldest living first: the reticle
    // on his chest, led by his walk over the bullet's flight, and the shot
    // fired as it lies there. Until `waves` are cleared.
    void holdTheLineThroughTheScope(const rt::Ptr<WaveDefence>& g, int waves) {
        const int flight = static_cast<int>(g->distNumber * g->distActual);
        for (int guard = 0; guard < 4000 && g->waveNum <= waves && !g->ended(); ++guard) {
            rt::Ptr<game_weapon_t1> s;
            for (auto& t : g->targetArray)
                if (auto w = t.as<game_weapon_t1>(); w && !w->dead) {
                    s = w;
                    break;
                }
            if (!s) {
                h->frames(4);
                continue;
            }
            auto chest = [&] {
                const rt::Rect b = s->body()->at("torso")->getBounds(g.get());
                return rt::Point{b.x + b.width / 2 + s->speed * (flight - 1), b.y + b.height / 2};
            };
            if (p->shootMoving(chest, 2.0, 300)) h->frames(flight + 2);
        }
        p->lift();
    }
    // --- kick-ups and the ducks
    // Where the kicked ball will be `k` updates on, as it flies: gravity,
    // the drift and the turns at the walls.
    static rt::Point ballAhead(const game_kickUps& g, int k) {
        double x = g.ball->x(), y = g.ball->y(), force = g.force, drift = g.xMove;
        for (int i = 0; i < k; ++i) {
            if (force > game_kickUps::kFastestFall) force -= g.grav;
            y -= force;
            if (x <= -game_kickUps::kWall || x >= game_kickUps::kWall) drift = -drift;
            x -= drift;
        }
        return {x, y};
    }
    // Keeps the ball up until `kicks` points: after each kick the sights
    // laid on a point of its fall, the shot fired as the ball drops into
    // them (a mark lands before the ball moves on, so no lead).
    void keepUp(const rt::Ptr<game_kickUps>& g, int kicks) {
        for (int guard = 0; guard < 200 && g->hitTotal < kicks && g->ballLive; ++guard) {
            const int before = g->hitTotal;
            // A point of its fall that leaves the sights time to get there
            // (three corrections): the highest such, so that the next kick
            // starts high and leaves time too; else the lowest in view.
            int k = 0;
            for (int i = 42; i < 150 && k == 0; ++i) {
                const rt::Point at = ballAhead(*g, i);
                if (at.y > ballAhead(*g, i - 1).y && at.y >= -20 && at.y <= 300) k = i;
            }
            for (int i = 20; i < 150 && k == 0; ++i)
                if (ballAhead(*g, i + 1).y > 300 && ballAhead(*g, i).y > ballAhead(*g, i - 1).y) k = i;
            if (k == 0) return;
            const rt::Point spot = ballAhead(*g, k);
            auto held = [&] { return spot; };
            auto ball = [&] { return rt::Point{g->ball->x(), g->ball->y()}; };
            p->aimHandAt(held, 20.0, k - 4);
            // Anywhere on the ball kicks it.
            p->holdHandAndFire(held, ball, 28.0, [] { return true; }, 90);
            p->waitFor([&] { return g->hitTotal != before || !g->ballLive; }, 3);
            if (g->hitTotal == before) return;  // missed: the ball falls out
        }
    }
    // Where a duck's body is `k` updates on.
    static rt::Point duckAhead(const game_ducks::Duck& d, int k) {
        double y = d.clip->y();
        for (int i = 0; i < k && y < game_ducks::kDriftBelow; ++i) y -= d.yMove;
        return {d.clip->x() - d.xMove * k + 4 * d.clip->scaleX(), y};
    }
    // Shoots ducks until `points`: the flying duck whose path next comes
    // into reach first; the sights laid ahead of it on its path and the shot
    // fired as it flies into them.
    void shootDucks(const rt::Ptr<game_ducks>& g, int points) {
        for (int guard = 0; guard < 400 && g->hitTotal < points && g->duck > 0; ++guard) {
            rt::Ptr<rt::Clip> duck;
            int ahead = 0;
            for (const auto& d : g->targetArray) {
                if (d.dead || d.xMove == 0) continue;
                int k = 40;
                while (k < 400 && std::abs(duckAhead(d, k).x) > 360) ++k;
                if (k < 400 && std::abs(duckAhead(d, k).x) <= 360 && (!duck || k < ahead)) {
                    duck = d.clip;
                    ahead = k;
                }
            }
            if (!duck) {
                h->frames(4);
                continue;
            }
            auto find = [&]() -> const game_ducks::Duck* {
                for (const auto& d : g->targetArray)
                    if (d.clip.get() == duck.get()) return &d;
                return nullptr;
            };
            const rt::Point spot = duckAhead(*find(), ahead);
            auto held = [&] { return spot; };
            auto mark = [&] {
                const game_ducks::Duck* d = find();
                return d ? duckAhead(*d, 0) : rt::Point{9999, 9999};
            };
            auto flying = [&] {
                const game_ducks::Duck* d = find();
                return d && !d->dead;
            };
            if (!p->aimHandAt(held, 5.0, ahead - 5) || !flying()) continue;
            p->holdHandAndFire(held, mark, 5.0, flying, 120);
            h->frames(2);
        }
    }
    std::unique_ptr<Player> p;
};

TEST_F(GamesE2E, ClassicIsWonForABetThenLostOnARetry) {
    startGame("classic", 100);
    ASSERT_TRUE(classic());
    EXPECT_EQ(globalVar::money, 90);
    ASSERT_TRUE(p->waitFor([&] { return classic()->scoreKeep; }, 400));
    p->zoomAll();
    downEveryTarget();
    ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 200));
    const double won = classic()->finalTime;
    EXPECT_LE(won * 10, 80000);
    EXPECT_EQ(enderText("txt_bet"), "WON YOUR BET");
    EXPECT_EQ(enderText("totalscore"), practice::timeText(won, practice::TimeUnit::Hundredths));
    EXPECT_EQ(globalVar::money, 115);
    EXPECT_EQ(saved<int64_t>("money"), 115);
    EXPECT_EQ(saved<int64_t>("score_classic"), static_cast<int64_t>(won));
    h->frames(60);

    // The retry takes the stake again; this time the player waits past the
    // result to beat before the first shot.
    p->tapEnd("retry");
    h->frames(2);
    ASSERT_TRUE(classic());
    EXPECT_FALSE(p->endScreenShows());
    EXPECT_EQ(globalVar::money, 105);
    ASSERT_TRUE(p->waitFor([&] { return classic()->scoreKeep; }, 400));
    h->frames(48 * 81);
    p->zoomAll();
    downEveryTarget();
    ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 200));
    EXPECT_GT(classic()->finalTime * 10, 80000);
    EXPECT_EQ(enderText("txt_bet"), "LOST YOUR BET");
    EXPECT_EQ(enderText("txt_minus"), "-10");
    EXPECT_EQ(enderText("highscore"), practice::timeText(std::floor(won), practice::TimeUnit::Hundredths));
    EXPECT_EQ(globalVar::money, 105);
    EXPECT_EQ(saved<int64_t>("score_classic"), static_cast<int64_t>(won));
    h->frames(60);
    p->tapEnd("mainMenu");
    h->frames(2);
    ASSERT_TRUE(main()->level_select_screen);
    EXPECT_EQ(saved<int64_t>("money"), 105);
}

TEST_F(GamesE2E, KillhouseBetIsWonInPlayThenLostByLeavingEarly) {
    startGame("killhouse", 100);
    ASSERT_TRUE(killhouse());
    EXPECT_EQ(globalVar::money, 90);
    ASSERT_TRUE(p->throughLoading());
    p->zoomIn();
    h->frames(2);
    killUpTo(15);
    EXPECT_EQ(globalVar::money, 110);
    EXPECT_EQ(killhouse()->at<rt::Clip>("hud")->currentFrame(), game_killhouse::kBetWon);
    EXPECT_EQ(globalVar::score_killhouse, 15);
    leaveBySideMenu();
    EXPECT_EQ(saved<int64_t>("money"), 110);
    EXPECT_EQ(saved<int64_t>("score_killhouse"), 15);

    // Again, left after two kills: the stake is lost and the best stays.
    openAgain();
    tapMenu("killhouseGo");
    tapMenu("deploy_killhouse");
    ASSERT_TRUE(killhouse());
    EXPECT_EQ(globalVar::money, 100);
    ASSERT_TRUE(p->throughLoading());
    killUpTo(2);
    leaveBySideMenu();
    EXPECT_EQ(saved<int64_t>("money"), 100);
    EXPECT_EQ(saved<int64_t>("score_killhouse"), 15);
}

TEST_F(GamesE2E, EachPopUpTrialIsWonForABetThenLost) {
    struct Row {
        const char* key;
        const char* scene;
        int win;
    };
    const Row rows[] = {{"cans", "game_cans", 35}, {"timedM4", "game_timedM4", 35}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        restart();
        globalVar::ensureLoaded();
        globalVar::pistol = 2;  // the steadier pistol and assault rifle
        globalVar::m4 = 3;
        const std::string best = std::string("score_") + row.key;

        // A win: the plates shot as they stand (a plate missed costs a second).
        startGame(row.key, 100);
        auto g = popUp();
        ASSERT_TRUE(g);
        ASSERT_EQ(g->className(), row.scene);
        EXPECT_EQ(globalVar::money, 90);
        ASSERT_TRUE(p->waitFor([&] { return g->scoreKeep; }, 400)) << "the countdown never ended";
        playClean(g);
        ASSERT_TRUE(p->waitFor([&] { return handEnderShows(); }, 400));
        p->pistolLift();
        EXPECT_EQ(handEnderText("txt_bet"), "WON YOUR BET") << handEnderText("totalscore");
        EXPECT_EQ(handEnderText("totalscore"), practice::timeText(g->score, practice::TimeUnit::Milliseconds));
        EXPECT_EQ(globalVar::money, 90 + row.win);
        const auto won = static_cast<int64_t>(std::floor(g->score));
        EXPECT_EQ(saved<int64_t>(best), won);
        EXPECT_EQ(saved<int64_t>("money"), 90 + row.win);
        p->tapEnd("mainMenu");
        ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));

        // A loss: the plates left to stand and go down; the best stays.
        openAgain();
        tapMenu(std::string(row.key) + "Go");
        tapMenu(std::string("deploy_") + row.key);
        auto lost = popUp();
        ASSERT_TRUE(lost);
        ASSERT_TRUE(p->waitFor([&] { return handEnderShows(); }, 6000)) << "the trial never ended";
        EXPECT_EQ(lost->targetMissed, 23);
        EXPECT_EQ(handEnderText("txt_bet"), "LOST YOUR BET");
        EXPECT_EQ(handEnderText("txt_minus"), "-10");
        EXPECT_EQ(globalVar::money, 80 + row.win);
        EXPECT_EQ(saved<int64_t>(best), won);
        EXPECT_EQ(saved<int64_t>("money"), 80 + row.win);
        p->tapEnd("mainMenu");
        ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
    }
}

TEST_F(GamesE2E, KickUpsIsStakedByTheFirstKickAndLostWhenTheBallFallsOut) {
    startGame("kickUps", 100);
    auto g = p->hand()->bg.as<game_kickUps>();
    ASSERT_TRUE(g);
    h->frames(60);
    EXPECT_EQ(globalVar::money, 100);  // nothing staked while the ball hangs
    const rt::Point ball{0, 0};
    auto at = [&] { return ball; };
    ASSERT_TRUE(p->aimHandAt(at, 4.0, 600)) << "the sights never reached the ball";
    ASSERT_TRUE(p->holdHandAndFire(at, at, 4.0, [] { return true; }, 240));
    h->frames(1);
    ASSERT_TRUE(g->ballLive) << "the shot missed the ball";
    EXPECT_EQ(globalVar::money, 80);
    ASSERT_TRUE(p->waitFor([&] { return handEnderShows(); }, 600)) << "the ball never fell out";
    p->pistolLift();
    EXPECT_EQ(handEnderText("txt_bet"), "LOST YOUR BET");
    EXPECT_EQ(handEnderText("totalscore"), std::to_string(g->hitTotal));
    EXPECT_EQ(saved<int64_t>("money"), 80);
    EXPECT_EQ(saved<int64_t>("score_kickUps"), g->hitTotal);
    p->tapEnd("mainMenu");
    ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
}

TEST_F(GamesE2E, DucksAreLostWhenThreeGetAcross) {
    startGame("ducks", 100);
    auto g = p->hand()->bg.as<game_ducks>();
    ASSERT_TRUE(g);
    EXPECT_EQ(globalVar::money, 80);  // staked when built
    h->frames(60);                     // the loading screen clears the pad
    // A shot into the sky on the way: it counts toward nothing.
    auto sky = [] { return rt::Point{0, -150}; };
    ASSERT_TRUE(p->aimHandAt(sky, 6.0, 600));
    p->fireHand();
    p->pistolLift();
    ASSERT_TRUE(p->waitFor([&] { return handEnderShows(); }, 3000)) << "the ducks never got across";
    EXPECT_LE(g->duck, 0);  // the last pair's two can cross in one update
    EXPECT_EQ(handEnderText("txt_bet"), "LOST YOUR BET");
    EXPECT_EQ(handEnderText("totalscore"), std::to_string(g->hitTotal));
    EXPECT_EQ(saved<int64_t>("money"), 80);
    EXPECT_EQ(saved<int64_t>("score_ducks"), g->hitTotal);
    EXPECT_EQ(globalVar::mshots, 0);
    p->tapEnd("mainMenu");
    ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
}

// The zombie defence played from its page for the tier-1 bet (chapter 4
// reached): won by holding the zombies off through six waves, each time
// shooting the living zombie nearest the survivor where it will walk, then
// lost on a retry by letting the first zombie through. The game counts no
// shots; the credit and the best are read back from the saved store.
class ZombieE2E : public GamesE2E {
protected:
    rt::Ptr<game_zombie> startZombie() {
        openMenuUnlocked();
        tapMenu("zombieGo");
        tapMenu("deploy_zombie");
        h->frames(1);
        return zombieGame();
    }
    void openMenuUnlocked() {
        hubWithSave();
        globalVar::money = 100;
        globalVar::lock_garage = false;
        openAgain();
    }
    rt::Ptr<game_zombie> zombieGame() const {
        auto s = p->handScene();
        return s ? s.as<game_zombie>() : nullptr;
    }
    // Frames zombie z still needs to reach the survivor at its top speed
    // (a first-kind zombie rising out of the ground stands until frame 95).
    static double framesToReach(const practice::Zombie& z) {
        const double rising = z.kind().symbol == "game_zombie_t1" && z.currentFrame() < 95 ? 95 - z.currentFrame() : 0;
        return rising + (practice::Zombie::kReach - z.x()) / z.speed;
    }
    // The living zombie that would reach the survivor first (null: none).
    static practice::Zombie* foremost(const game_zombie& g) {
        practice::Zombie* best = nullptr;
        for (size_t i = 0; i < g.targetArray.size(); ++i) {
            practice::Zombie* z = g.zombie(i);
            if (!z || z->health <= 0 || z->finished) continue;
            if (!best || framesToReach(*z) < framesToReach(*best)) best = z;
        }
        return best;
    }
    // One try at zombie z: the sights laid on its chest where it will be
    // once they are there (a zombie rising out of the ground where it
    // stands), held there and fired while its shape lies under them.
    void shootAhead(const game_zombie& g, practice::Zombie& z) {
        auto ref = z.self().as<rt::Clip>();
        const rt::Point chest = e2e::chestOf(ref);
        const bool rising = z.kind().symbol == "game_zombie_t1" && z.currentFrame() < 80;
        const double ahead = rising ? 0 : std::max(z.accel, z.speed) * (z.speed > 1 ? 120 : 70);
        const rt::Point spot{chest.x + ahead, chest.y};
        auto at = [&] { return spot; };
        if (!p->aimHandAt(at, 10.0, 120)) return;
        auto under = [&] {
            const rt::Point s = p->sights();
            return z.health > 0 && z.hitTestPoint(s.x, s.y, true) && g.globalToLocal(s).y < 20;
        };
        for (int shots = 0; shots < 12 && z.health > 0 && !g.ended(); ++shots) {
            if (!p->holdHandAndFire(at, at, 14.0, under, 150)) return;
            h->frames(5);  // the weapon's cycle
        }
    }
    // Holds the zombies off until wave `waves` is cleared or the game ends.
    void defendTo(const game_zombie& g, int waves) {
        for (int guard = 0; guard < 4000 && g.waveNum <= waves && !g.ended(); ++guard) {
            practice::Zombie* z = foremost(g);
            if (!z) {
                h->frames(4);
                continue;
            }
            shootAhead(g, *z);
        }
    }
};

TEST_F(ZombieE2E, ZombieDefenceIsWonForABetThenLostOnARetry) {
    globalVar::m4 = 3;  // the steadier assault rifle
    auto g = startZombie();
    ASSERT_TRUE(g);
    EXPECT_EQ(globalVar::money, 50);  // staked when built
    defendTo(*g, 6);
    ASSERT_FALSE(g->ended()) << "a zombie got through in wave " << g->waveNum;
    ASSERT_EQ(g->waveNum, 7);
    ASSERT_GE(g->score, 600) << "six waves cleared too slowly";
    // Then the zombies are let through.
    p->pistolLift();
    ASSERT_TRUE(p->waitFor([&] { return handEnderShows(); }, 6000)) << "no zombie reached the survivor";
    const int won = g->score;
    EXPECT_EQ(g->civ->currentFrame(), game_zombie::kCivEnd);
    EXPECT_EQ(handEnderText("txt_bet"), "WON YOUR BET");
    EXPECT_EQ(handEnderText("totalscore"), std::to_string(won));
    EXPECT_EQ(globalVar::money, 150);
    EXPECT_EQ(saved<int64_t>("money"), 150);
    EXPECT_EQ(saved<int64_t>("score_zombie"), won);
    EXPECT_EQ(globalVar::mshots, 0);
    h->frames(60);

    // The retry takes the stake again; the first zombie is let through.
    p->tapEnd("retry");
    h->frames(2);
    auto lost = zombieGame();
    ASSERT_TRUE(lost);
    ASSERT_NE(lost.get(), g.get());
    EXPECT_EQ(globalVar::money, 100);
    ASSERT_TRUE(p->waitFor([&] { return handEnderShows(); }, 6000)) << "no zombie reached the survivor";
    EXPECT_EQ(lost->waveNum, 1);
    EXPECT_EQ(handEnderText("txt_bet"), "LOST YOUR BET");
    EXPECT_EQ(handEnderText("txt_minus"), "-50");
    EXPECT_EQ(handEnderText("highscore"), std::to_string(won));
    EXPECT_EQ(saved<int64_t>("money"), 100);
    EXPECT_EQ(saved<int64_t>("score_zombie"), won);
    p->tapEnd("mainMenu");
    ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
}

// The assault rifle's wave defence for a bet: won by clearing five waves
// with head shots and then letting the sixth wave take the health, lost on
// a second game by holding fire. The shots and hits reach the rifle's saved
// totals.
TEST_F(GamesE2E, RifleWaveDefenceIsWonForABetThenLost) {
    globalVar::ensureLoaded();
    globalVar::lock_hospital = false;
    globalVar::lock_garage = false;
    globalVar::m4 = 3;  // the steadiest variant
    globalVar::arShots = 0;
    globalVar::arHits = 0;
    startGame("weapon", 100);
    auto g = rifleWave();
    ASSERT_TRUE(g);
    EXPECT_EQ(globalVar::money, 50);  // staked when built
    h->frames(60);                     // the loading screen clears the pad
    holdTheLine(g, 5);
    ASSERT_EQ(g->waveNum, 6) << "health " << g->healthNum;
    const int shots = globalVar::mshots, hits = globalVar::mhits;
    EXPECT_GE(hits, 25);
    ASSERT_TRUE(p->waitFor([&] { return handEnderShows(); }, 48 * 120)) << "the sixth wave never won";
    p->pistolLift();
    EXPECT_GE(g->scoreNum, 500);
    EXPECT_EQ(handEnderText("txt_bet"), "WON YOUR BET");
    EXPECT_EQ(handEnderText("totalscore"), std::to_string(g->scoreNum));
    EXPECT_EQ(globalVar::money, 150);
    EXPECT_EQ(saved<int64_t>("money"), 150);
    EXPECT_EQ(saved<int64_t>("score_weapon"), g->scoreNum);
    const int won = g->scoreNum;
    p->tapEnd("mainMenu");
    ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
    EXPECT_EQ(saved<int64_t>("arShots"), shots);
    EXPECT_EQ(saved<int64_t>("arHits"), hits);

    // Again, not a shot fired: the first wave takes the health.
    openAgain();
    tapMenu("weaponGo");
    tapMenu("deploy_weapon");
    auto lost = rifleWave();
    ASSERT_TRUE(lost);
    EXPECT_EQ(globalVar::money, 100);
    ASSERT_TRUE(p->waitFor([&] { return handEnderShows(); }, 48 * 120)) << "the soldiers never won";
    EXPECT_EQ(lost->waveNum, 1);
    EXPECT_EQ(handEnderText("txt_bet"), "LOST YOUR BET");
    EXPECT_EQ(handEnderText("txt_minus"), "-50");
    EXPECT_EQ(handEnderText("totalscore"), std::to_string(lost->scoreNum));
    EXPECT_EQ(saved<int64_t>("money"), 100);
    EXPECT_EQ(saved<int64_t>("score_weapon"), won);
    p->tapEnd("mainMenu");
    ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
}

// The sniper's wave defence for a bet: with the flattest rifle (a body hit
// kills any soldier) won by clearing four waves and then letting the fifth
// take the health, lost on a second game by holding fire. Its shots stay out
// of the sniper's saved totals.
TEST_F(GamesE2E, SniperWaveDefenceIsWonForABetThenLost) {
    globalVar::ensureLoaded();
    globalVar::lock_hospital = false;
    globalVar::lock_garage = false;
    globalVar::gunSelect = 16;
    globalVar::sniperShots = 0;
    globalVar::sniperHits = 0;
    startGame("weapon2", 100);
    auto g = sniperWave();
    ASSERT_TRUE(g);
    EXPECT_EQ(globalVar::money, 50);
    ASSERT_TRUE(p->throughLoading());
    holdTheLineThroughTheScope(g, 4);
    ASSERT_EQ(g->waveNum, 5) << "health " << g->healthNum;
    EXPECT_GE(globalVar::mhits, 21);
    ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 48 * 120)) << "the fifth wave never won";
    EXPECT_GE(g->scoreNum, 400);
    EXPECT_EQ(enderText("txt_bet"), "WON YOUR BET");
    EXPECT_EQ(enderText("totalscore"), std::to_string(g->scoreNum));
    EXPECT_EQ(globalVar::money, 150);
    EXPECT_EQ(saved<int64_t>("score_weapon2"), g->scoreNum);
    const int won = g->scoreNum;
    h->frames(60);
    p->tapEnd("mainMenu");
    ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
    EXPECT_EQ(saved<int64_t>("money"), 150);
    EXPECT_EQ(saved<int64_t>("sniperShots"), 0);
    EXPECT_EQ(saved<int64_t>("sniperHits"), 0);

    openAgain();
    tapMenu("weapon2Go");
    tapMenu("deploy_weapon2");
    auto lost = sniperWave();
    ASSERT_TRUE(lost);
    EXPECT_EQ(globalVar::money, 100);
    ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 48 * 120)) << "the soldiers never won";
    EXPECT_EQ(enderText("txt_bet"), "LOST YOUR BET");
    EXPECT_EQ(enderText("txt_minus"), "-50");
    EXPECT_EQ(saved<int64_t>("money"), 100);
    EXPECT_EQ(saved<int64_t>("score_weapon2"), won);
    h->frames(60);
    p->tapEnd("mainMenu");
    ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
}

// Kick-ups won: the hanging ball kicked, then kept up, each kick shot as
// the ball drops, until the points beat the result to beat; then let fall.
TEST_F(GamesE2E, KickUpsIsWonByKeepingTheBallUp) {
    globalVar::ensureLoaded();
    globalVar::pistol = 2;  // the steadier pistol
    startGame("kickUps", 100);
    auto g = p->hand()->bg.as<game_kickUps>();
    ASSERT_TRUE(g);
    h->frames(60);
    const rt::Point hanging{0, 0};
    auto at = [&] { return hanging; };
    ASSERT_TRUE(p->aimHandAt(at, 4.0, 600));
    ASSERT_TRUE(p->holdHandAndFire(at, at, 4.0, [] { return true; }, 240));
    h->frames(1);
    ASSERT_TRUE(g->ballLive);
    EXPECT_EQ(globalVar::money, 80);
    keepUp(g, 10);
    EXPECT_GE(g->hitTotal, 10) << "the ball fell out";
    ASSERT_TRUE(p->waitFor([&] { return handEnderShows(); }, 600));
    p->pistolLift();
    EXPECT_EQ(handEnderText("txt_bet"), "WON YOUR BET");
    EXPECT_EQ(handEnderText("totalscore"), std::to_string(g->hitTotal));
    EXPECT_EQ(globalVar::money, 120);
    EXPECT_EQ(saved<int64_t>("money"), 120);
    EXPECT_EQ(saved<int64_t>("score_kickUps"), g->hitTotal);
    p->tapEnd("mainMenu");
    ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
}

// The ducks won: each shot as it flies into the sights laid ahead of it,
// until the points beat the result to beat; then three let get across.
TEST_F(GamesE2E, DucksAreWonByShootingThemOnTheWing) {
    globalVar::ensureLoaded();
    globalVar::pistol = 2;
    startGame("ducks", 100);
    auto g = p->hand()->bg.as<game_ducks>();
    ASSERT_TRUE(g);
    EXPECT_EQ(globalVar::money, 80);
    h->frames(60);
    shootDucks(g, 150);
    EXPECT_GE(g->hitTotal, 150);
    p->pistolLift();
    ASSERT_TRUE(p->waitFor([&] { return handEnderShows(); }, 4000)) << "the ducks never got across";
    EXPECT_EQ(handEnderText("txt_bet"), "WON YOUR BET");
    EXPECT_EQ(handEnderText("totalscore"), std::to_string(g->hitTotal));
    EXPECT_EQ(globalVar::money, 130);
    EXPECT_EQ(saved<int64_t>("money"), 130);
    EXPECT_EQ(saved<int64_t>("score_ducks"), g->hitTotal);
    EXPECT_EQ(globalVar::mshots, 0);
    p->tapEnd("mainMenu");
    ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
}

}  // namespace
