// The killhouse played for a bet from the menu: the spawn delay, the cut-outs
// and their drift, kills and head kills, the best kept at each kill, the bet
// paid in play, and leaving through the side menu.
#include "practice/practice_fixture.hpp"

#include "practice/killhouse_game.hpp"
#include "runtime/runtime.hpp"

namespace practicetest {
namespace {

class Killhouse : public PracticeTest {
protected:
    rt::Ptr<game_killhouse> start(int money = 200) {
        startGame("killhouse", money);
        h->frames(1);
        return game();
    }
    rt::Ptr<game_killhouse> game() const {
        auto s = sniper();
        return s && s->bg ? s->bg.as<game_killhouse>() : nullptr;
    }
    game_killhouse::Cutout& shown() const { return game()->targetArray[static_cast<size_t>(game()->removeNum)]; }
    std::string hudText(const std::string& name) const { return game()->at<rt::TextField>("hud." + name)->text(); }
    int flight() const { return static_cast<int>(game()->distNumber * game()->distActual); }
    // The next spawn: the spawn delay run out.
    void nextCutout() {
        h->ms(game_killhouse::kSpawnMs);
        h->frames(1);
    }
    // Where a part of the cut-out on display ("main.head", "main.torso")
    // will be when a bullet fired now lands: it lands in the update of its
    // last flight step, before that frame's drift, so the cut-out has
    // drifted flight - 1 times by then (far from the walls in these tests).
    rt::Point aimAt(const std::string& path) {
        auto g = game();
        game_killhouse::Cutout& c = shown();
        rt::Clip& k = *c.clip;
        const double x = k.x(), y = k.y(), rot = k.rotation();
        const int n = flight() - 1;
        k.setX(x + (c.right ? n : -n));
        k.setY(y + (c.up ? -n : n));
        k.setRotation(rot - 0.5 * n);
        const rt::Rect r = k.at(path)->getBounds(g.get());
        k.setX(x);
        k.setY(y);
        k.setRotation(rot);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void shootAt(rt::Point p) {
        auto g = game();
        g->tracerX = static_cast<int>(std::lround(p.x));
        g->tracerY = static_cast<int>(std::lround(p.y));
        g->bulletPlace();
        h->frames(flight());
    }
    // Kills the cut-out on display with a body shot and brings the next.
    void killAndNext() {
        shootAt(aimAt("main.torso"));
        ASSERT_TRUE(shown().dead);
        nextCutout();
    }
};

// The best so far reads as words: a "BEST" caption on its line, just left
// of the count.
TEST_F(Killhouse, TheBestCountHasItsCaption) {
    globalVar::ensureLoaded();
    auto g = start(200);
    ASSERT_TRUE(g);
    auto hud = g->at<rt::Clip>("hud");
    auto most = hud->at<rt::TextField>("txt_most");
    rt::Ptr<rt::TextField> caption;
    for (int i = 0; i < hud->numChildren(); ++i)
        if (auto t = hud->getChildAt(i).as<rt::TextField>(); t && t->text() == "BEST") caption = t;
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->visible());
    EXPECT_DOUBLE_EQ(caption->y(), most->y());
    const rt::Rect c = caption->getBounds(hud.get()), m = most->getBounds(hud.get());
    EXPECT_LE(c.right(), m.left() + 1) << "left of the count, not over it";
}

TEST_F(Killhouse, TheFirstCutOutComesAfterTheSpawnDelayAndDriftsAlone) {
    globalVar::ensureLoaded();
    globalVar::score_killhouse = 7;
    auto g = start(200);
    ASSERT_TRUE(g);
    EXPECT_EQ(globalVar::money, 190);  // tier 1: stake 10
    EXPECT_GE(sniper()->hud->at<rt::Clip>("loadScreen")->currentFrame(), 120);  // no warm-up shot
    EXPECT_EQ(sniper()->action, "aiming");
    EXPECT_EQ(hudText("txt_score"), "0");
    EXPECT_EQ(hudText("txt_time2"), "/ 15");
    EXPECT_EQ(hudText("txt_most"), "/7");
    EXPECT_EQ(g->at<rt::Clip>("hud")->currentFrame(), game_killhouse::kBetOpen);
    EXPECT_EQ(g->targetArray.size(), static_cast<size_t>(game_killhouse::kCutouts));
    // The weapon is free from the start; the game counts the attempt's shots only.
    const int lifetime = globalVar::shots;
    h->frames(80);
    sniper()->fire();
    h->frames(1);
    EXPECT_EQ(globalVar::mshots, 1);
    EXPECT_EQ(globalVar::shots, lifetime);
    // Nothing is placed before the delay runs out (real time, whatever the frames).
    for (const auto& c : g->targetArray) EXPECT_FALSE(c.clip->parentRaw());
    const int placedSounds = plays("hitBadSound");
    h->ms(game_killhouse::kSpawnMs);
    h->frames(1);
    EXPECT_EQ(plays("hitBadSound"), placedSounds + 1);
    int onScene = 0;
    for (const auto& c : g->targetArray) onScene += c.clip->parentRaw() == g.get();
    EXPECT_EQ(onScene, 1);
    EXPECT_EQ(g->removeNum, g->ran);
    auto& c = shown();
    EXPECT_TRUE(c.alive());
    EXPECT_EQ(c.up, g->num == 0);
    EXPECT_EQ(c.right, g->num == 0);
    EXPECT_EQ(g->getChildIndex(c.clip), static_cast<int>(g->numChildren()) - 1);  // on top
    // It drifts a unit a frame on each axis and spins back by half a degree.
    const double x = c.clip->x(), y = c.clip->y(), rot = c.clip->rotation();
    h->frames(10);
    EXPECT_DOUBLE_EQ(c.clip->x(), x + (c.right ? 10 : -10));
    EXPECT_DOUBLE_EQ(c.clip->y(), y + (c.up ? -10 : 10));
    EXPECT_NEAR(c.clip->rotation(), rot - 5, 1e-9);
    // No second cut-out while this one lives.
    h->ms(3 * game_killhouse::kSpawnMs);
    h->frames(1);
    EXPECT_EQ(plays("hitBadSound"), placedSounds + 1);
}

TEST_F(Killhouse, ACutOutBouncesOffTheRoomsEdges) {
    auto g = start();
    nextCutout();
    auto& c = shown();
    struct Case {
        double x, y;
        bool up, right;
        double x1, y1;  // after one frame
        bool up1, right1;
        const char* log;
    } cases[] = {
        {0, -325, true, true, 1, -324, false, true, nullptr},
        {0, 325, false, true, 1, 324, true, true, nullptr},
        {475, 0, true, true, 474, -1, true, false, "RIGHT > 475"},
        {-475, 0, false, false, -474, 1, false, true, "!RIGHT < -475"},
    };
    for (const Case& k : cases) {
        c.clip->setPosition(k.x, k.y);
        c.up = k.up;
        c.right = k.right;
        h->frames(1);
        EXPECT_DOUBLE_EQ(c.clip->x(), k.x1) << k.x << "," << k.y;
        EXPECT_DOUBLE_EQ(c.clip->y(), k.y1) << k.x << "," << k.y;
        EXPECT_EQ(c.up, k.up1);
        EXPECT_EQ(c.right, k.right1);
        if (k.log) { EXPECT_TRUE(h->logged(k.log)); }
    }
}

TEST_F(Killhouse, KillsCountTheBestGrowsAtEachAndTheNextComesAfterTheDelay) {
    auto g = start();
    nextCutout();
    const size_t first = static_cast<size_t>(g->removeNum);
    const int upgrades = plays("chalUpgrade");
    const rt::Point body = aimAt("main.torso");
    shootAt(body);
    auto& c = g->targetArray[first];
    EXPECT_TRUE(c.dead);
    EXPECT_EQ(c.clip->currentLabel(), "death");
    EXPECT_EQ(g->kills, 1);
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_EQ(globalVar::mheadshots, 0);
    EXPECT_EQ(hudText("txt_score"), "1");
    // No best yet: the first kill is the best, with the sound.
    EXPECT_EQ(globalVar::score_killhouse, 1);
    EXPECT_EQ(hudText("txt_most"), "/1");
    EXPECT_EQ(plays("chalUpgrade"), upgrades + 1);
    // The blood, the impact and the dust at the landing point.
    const rt::Point at{static_cast<double>(g->tracerX), static_cast<double>(g->tracerY)};
    for (const char* part : {"spray", "splat", "impact", "dustUp"}) {
        EXPECT_DOUBLE_EQ(g->at(part)->x(), at.x) << part;
        EXPECT_DOUBLE_EQ(g->at(part)->y(), at.y) << part;
    }
    EXPECT_GE(g->at<rt::Clip>("spray")->currentFrame(), 1);
    EXPECT_LE(g->at<rt::Clip>("spray")->currentFrame(), 6);
    EXPECT_GE(g->at("dustUp")->rotation(), -70);
    EXPECT_LE(g->at("dustUp")->rotation(), 70);
    // A dead cut-out stops and counts nothing more; the landing still raises
    // the impact, its sound and the dust.
    const double x = c.clip->x();
    h->frames(5);
    EXPECT_DOUBLE_EQ(c.clip->x(), x);
    const int impacts = plays("impactSound1");
    shootAt({c.clip->x(), c.clip->y() - 23});
    EXPECT_EQ(g->kills, 1);
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_EQ(plays("impactSound1"), impacts + 1);
    EXPECT_EQ(g->at<rt::Clip>("impact")->currentFrame(), 1);  // played from 1 at the landing
    EXPECT_TRUE(g->at<rt::Clip>("impact")->isPlaying());
    EXPECT_TRUE(g->tracerArray.empty());
    // The delay started at the kill: 4000 ms later the dead one gives way.
    nextCutout();
    int onScene = 0;
    for (const auto& t : g->targetArray) onScene += t.clip->parentRaw() == g.get();
    EXPECT_EQ(onScene, 1);
    EXPECT_TRUE(shown().alive());
    // The second kill raises the best again, silently.
    killAndNext();
    EXPECT_EQ(globalVar::score_killhouse, 2);
    EXPECT_EQ(hudText("txt_most"), "/2");
    EXPECT_EQ(plays("chalUpgrade"), upgrades + 1);
}

TEST_F(Killhouse, AHeadKillCountsOnceAsAKillAndOnceAsAHeadshot) {
    auto g = start();
    const int lifetimeHeads = globalVar::headshots;
    nextCutout();
    auto banner = sniper()->hud->at<rt::Clip>("headshot");
    banner->stop();
    shootAt(aimAt("main.head"));
    auto& c = shown();
    EXPECT_TRUE(c.dead);
    EXPECT_EQ(c.clip->currentLabel(), "head");
    EXPECT_EQ(g->kills, 1);
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(globalVar::headshots, lifetimeHeads + 1);
    EXPECT_TRUE(banner->isPlaying());  // the banner plays on from where it stood
    // A cut-out without a head zone always shows its death pose.
    nextCutout();
    auto& d = shown();
    d.clip->at("main.head")->setName("hat");
    const rt::Point p = aimAt("main.hat");
    shootAt(p);
    EXPECT_TRUE(d.dead);
    EXPECT_EQ(d.clip->currentLabel(), "death");
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(g->kills, 2);
}

TEST_F(Killhouse, TheBetIsPaidOnceAtTheKillThatReachesItAndTheBestIsKept) {
    globalVar::ensureLoaded();
    globalVar::score_killhouse = 3;
    auto g = start(200);
    EXPECT_EQ(globalVar::money, 190);
    nextCutout();
    const int upgrades = plays("chalUpgrade");
    for (int k = 1; k <= 14; ++k) killAndNext();
    EXPECT_EQ(plays("chalUpgrade"), upgrades + 1);  // once, at the 4th kill
    EXPECT_EQ(globalVar::score_killhouse, 14);
    EXPECT_EQ(g->at<rt::Clip>("hud")->currentFrame(), game_killhouse::kBetOpen);
    EXPECT_EQ(globalVar::money, 190);
    killAndNext();  // the 15th
    EXPECT_EQ(globalVar::money, 210);
    auto hud = g->at<rt::Clip>("hud");
    EXPECT_EQ(hud->currentFrame(), game_killhouse::kBetWon);
    EXPECT_EQ(hud->at<rt::Clip>("chip")->currentFrame(), 1);
    EXPECT_EQ(hudText("txt_bet"), "WON YOUR BET");
    EXPECT_EQ(hudText("txt_add"), "+20");
    EXPECT_EQ(hudText("txt_score"), "15");
    killAndNext();  // the 16th pays nothing more
    EXPECT_EQ(globalVar::money, 210);
    EXPECT_EQ(hud->currentFrame(), game_killhouse::kBetWon);
    EXPECT_EQ(globalVar::score_killhouse, 16);
    // Leaving by the side menu: no result page; the hub's save keeps the
    // credit and the best.
    h->tap("hud.menuClip.touchOut");
    h->frames(14);
    h->tap("hud.menuClip.touchHome");
    h->frames(100);
    ASSERT_TRUE(main()->level_select_screen);
    EXPECT_EQ(saved<int64_t>("money"), 210);
    EXPECT_EQ(saved<int64_t>("score_killhouse"), 16);
}

TEST_F(Killhouse, TheSameEntryDrawnAgainComesBackAlive) {
    auto g = start();
    nextCutout();
    shootAt(aimAt("main.torso"));
    const int again = g->removeNum;
    // A seed whose first draw names the same entry, and the spawn at once.
    for (uint64_t s = 1;; ++s) {
        rt::Random probe(s);
        if (static_cast<int>(probe.next() * game_killhouse::kCutouts) == again) {
            rt::Runtime::get().random().seed(s);
            break;
        }
    }
    g->spawn();
    EXPECT_FALSE(g->myTimer->running());
    EXPECT_EQ(g->removeNum, again);
    EXPECT_TRUE(shown().alive());
    EXPECT_EQ(shown().clip->parentRaw(), g.get());
    EXPECT_EQ(shown().clip->currentFrame(), 1);
    shootAt(aimAt("main.torso"));
    EXPECT_EQ(g->kills, 2);
}

TEST_F(Killhouse, LeavingBeforeTheFirstCutOutRemovesNothingAndStopsTheDelay) {
    auto g = start(200);
    globalVar::sniperShots = 4;
    h->frames(56);  // through the loading screen, which covers the side menu
    g->tracerX = 0;
    g->tracerY = 0;
    g->bulletPlace();
    h->frames(flight());
    h->tap("hud.menuClip.touchOut");
    h->frames(14);
    h->tap("hud.menuClip.touchHome");
    h->frames(100);
    ASSERT_TRUE(main()->level_select_screen);
    EXPECT_TRUE(g->targetArray.empty());
    EXPECT_FALSE(g->myTimer->running());
    const int placed = plays("hitBadSound");
    h->ms(2 * game_killhouse::kSpawnMs);
    h->frames(2);
    EXPECT_EQ(plays("hitBadSound"), placed);
    EXPECT_EQ(globalVar::money, 190);  // the stake is gone, nothing was won
    EXPECT_EQ(globalVar::sniperShots, 5);
    EXPECT_EQ(globalVar::mshots, 0);
}

TEST_F(Killhouse, TheTierIsTheMenusAndTheStakeTheGamesOwn) {
    openMenu(100);
    tapMenu("killhouseGo");
    EXPECT_EQ(menuText("txt_bet"), "CR- : 10\nCR+ : 20\nSCORE : 15");
    tapMenu("better");
    tapMenu("better");
    EXPECT_EQ(menuText("txt_bet"), "CR- : 50\nCR+ : 150\nSCORE : 70");
    tapMenu("deploy_killhouse");
    h->frames(1);
    auto g = game();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->bet, 50);
    EXPECT_EQ(g->betWin, 150);
    EXPECT_EQ(g->scoreBeat, 70);
    EXPECT_EQ(globalVar::money, 50);
    EXPECT_EQ(hudText("txt_time2"), "/ 70");
    EXPECT_TRUE(globalVar::games);
}

}  // namespace
}  // namespace practicetest
