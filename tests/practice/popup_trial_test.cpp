// The pop-up time trials played for a bet from the mini-game menu on their
// hand-weapon screens: the countdown that holds the weapon, the thirteen
// tables against the clock, plates that count only while they stand, the
// explosion of a table's last plate, the sliding and rising tables, the
// penalties and the result page, retry and leaving.
#include "practice/practice_fixture.hpp"

#include <cmath>
#include <string>

#include "play/hand_weapon_screen.hpp"
#include "practice/popup_trial.hpp"
#include "practice/time_text.hpp"
#include "shell/scene_factory.hpp"

namespace practicetest {
namespace {

using practice::PopUpTrial;

struct Trial {
    const char* key;
    const char* scene;
    const char* separator;  // of the live clock
    int win;                // tier 1's winnings
    int beat;               // tier 1's result to beat
};
const Trial kCans{"cans", "game_cans", ":", 35, 45000};
const Trial kTimedM4{"timedM4", "game_timedM4", " : ", 35, 40000};

class PopUps : public PracticeTest {
protected:
    rt::Ptr<PopUpTrial> start(const Trial& t, int money = 200) {
        openMenu(money);
        tapMenu(std::string(t.key) + "Go");
        tapMenu(std::string("deploy_") + t.key);
        h->frames(1);
        return trial();
    }
    rt::Ptr<HandWeaponScreen> hand() const {
        if (main()->play_screen2) return main()->play_screen2.handle().as<HandWeaponScreen>();
        if (main()->play_screen3) return main()->play_screen3.handle().as<HandWeaponScreen>();
        return nullptr;
    }
    rt::Ptr<PopUpTrial> trial() const {
        auto s = hand();
        return s && s->bg ? s->bg.as<PopUpTrial>() : nullptr;
    }
    rt::Ptr<rt::Clip> ender() const { return hand()->hud->at<rt::Clip>("ender"); }
    std::string enderText(const std::string& name) const { return ender()->at<rt::TextField>(name)->text(); }
    std::string hudText(const char* name) const { return trial()->at<rt::TextField>(std::string("hud.") + name)->text(); }

    void throughCountdown() {
        auto g = trial();
        for (int i = 0; i < 400 && !g->scoreKeep; ++i) h->frames(1);
        ASSERT_TRUE(g->scoreKeep);
    }
    // One shot at a scene point as the screen sends it; it is judged in the
    // next update.
    void shootAt(rt::Point p) {
        auto g = trial();
        g->tracerX = static_cast<int>(std::lround(p.x));
        g->tracerY = static_cast<int>(std::lround(p.y));
        g->bulletPlace();
        h->frames(1);
    }
    // The centre of plate k's face, where it stands now.
    rt::Point face(int k) const {
        auto m = trial()->plate(k)->at("main");
        const rt::Rect b = m->getBounds(trial().get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // Children of the trial of class `cls` (effects stay until the tear-down).
    int count(const std::string& cls) const {
        int n = 0;
        for (int i = 0; i < trial()->numChildren(); ++i)
            if (trial()->getChildAt(i)->className() == cls) ++n;
        return n;
    }
    bool stands(int k) const {
        const int f = trial()->plate(k)->currentFrame();
        return f >= PopUpTrial::kStandFrom && f <= PopUpTrial::kStandTo;
    }
    // Plays the current table: every plate hit while it stands, the last
    // one after the others have finished, so that it explodes.
    void hitTable() {
        auto g = trial();
        const int n = static_cast<int>(g->xArray.size());
        for (int i = 0; i < 100 && !stands(0); ++i) h->frames(1);
        for (int k = n - 1; k >= 1; --k) shootAt(face(k));
        for (int i = 0; i < 40 && g->hitNum > 1; ++i) h->frames(1);
        ASSERT_EQ(g->hitNum, 1);
        shootAt(face(0));
    }
    // Until the next table is placed or the trial has ended.
    void nextTable() {
        auto g = trial();
        const int phase = g->phase;
        for (int i = 0; i < 400 && g->phase == phase && g->hitNum != PopUpTrial::kEnd; ++i) h->frames(1);
    }
    // Straight to the end: the clock stopped in the next frame.
    void skipToEnd() {
        auto g = trial();
        for (int k = 0; k < PopUpTrial::kPlates; ++k) g->plate(k)->showFrame(PopUpTrial::kRest);
        g->xArray.clear();
        g->phase = PopUpTrial::kLastPhase;
        g->hitNum = 0;
        h->frames(2);
        ASSERT_FALSE(g->scoreKeep);
        ASSERT_EQ(g->hitNum, PopUpTrial::kEnd);
    }
    void throughEndDelay() {
        h->ms(PopUpTrial::kEndDelayMs);
        h->frames(1);
    }
};

// Both trials played clean: the weapon held through the countdown, the
// tables one after another, each last plate exploding, the clock standing
// at the end and the result page paying the bet 3000 ms later.
// The countdown badge and the clock are drawn over the scene: nothing of
// the trial (the cover, the plates) lies over the HUD.
TEST_F(PopUps, TheTrialsHudLiesOverItsCoverAndPlates) {
    for (const Trial& t : {kCans, kTimedM4}) {
        SCOPED_TRACE(t.scene);
        restart();
        auto g = start(t, 200);
        ASSERT_TRUE(g);
        auto hud = g->at("hud");
        EXPECT_EQ(g->getChildIndex(hud), g->numChildren() - 1) << "the top child of the trial";
        EXPECT_GT(g->getChildIndex(hud), g->getChildIndex(g->at("cover")));
    }
}

TEST_F(PopUps, ACleanRunBeatsTheClockAndPaysOnTheResultPage) {
    for (const Trial& t : {kCans, kTimedM4}) {
        SCOPED_TRACE(t.scene);
        restart();
        globalVar::ensureLoaded();
        auto g = start(t, 200);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->className(), t.scene);
        EXPECT_EQ(globalVar::money, 190);  // the stake, at the stage entry
        EXPECT_FALSE(hand()->gamePlay);
        EXPECT_GE(hand()->hud->at<rt::Clip>("loadScreen")->currentFrame(), 120);
        EXPECT_EQ(hudText("txt_time"), "");
        throughCountdown();
        EXPECT_EQ(g->countdown()->currentFrame(), PopUpTrial::kCountdownStart);
        EXPECT_TRUE(hand()->gamePlay);
        EXPECT_EQ(g->phase, 2);
        EXPECT_EQ(g->hitNum, 1);
        const rt::Point first = practice::popUpValues(t.scene).tables[0].plates[0];
        EXPECT_EQ(g->plate(0)->x(), first.x);
        EXPECT_EQ(g->plate(0)->y(), first.y);
        h->frames(4);
        EXPECT_EQ(hudText("txt_time"), std::string("00") + t.separator + "00.104");  // five steps of 20.8

        // A plate still coming up sparks but neither counts nor falls.
        const int sparks = count("fx_sparker");
        shootAt(face(0));
        EXPECT_EQ(globalVar::mhits, 0);
        EXPECT_LT(g->plate(0)->currentFrame(), PopUpTrial::kStandFrom);
        EXPECT_GT(count("fx_sparker"), sparks);
        EXPECT_EQ(hudText("txt_add"), "+0.5 sec");

        const int booms = plays("boom");
        int tables = 0;
        while (g->hitNum != PopUpTrial::kEnd && tables < 13) {
            hitTable();
            ++tables;
            if (g->phase == 9) {
                // Table 8 slides toward its x one unit a frame.
                const int moved = g->moved;
                const double x = g->plate(0)->x();
                h->frames(1);
                EXPECT_DOUBLE_EQ(g->plate(0)->x(), x + (moved > x ? 1 : -1));
            }
            nextTable();
        }
        EXPECT_EQ(tables, 13);
        EXPECT_EQ(plays("boom"), booms + 13);
        EXPECT_EQ(g->targetMissed, 0);
        EXPECT_EQ(globalVar::mhits, 23);
        EXPECT_EQ(globalVar::mshots, 24);  // the one on the rising plate
        h->frames(1);
        EXPECT_FALSE(g->scoreKeep);
        EXPECT_GE(plays("chalUpgrade"), 1);
        const double clock = g->score;
        h->frames(30);
        EXPECT_DOUBLE_EQ(g->score, clock);
        EXPECT_FALSE(ender()->visible());
        throughEndDelay();
        ASSERT_TRUE(ender()->visible());
        EXPECT_EQ(ender()->currentFrame(), 4);
        const double final = clock + 500;
        EXPECT_DOUBLE_EQ(g->score, final);
        EXPECT_LT(final, t.beat);
        EXPECT_EQ(enderText("totalscore"), practice::timeText(final, practice::TimeUnit::Milliseconds));
        EXPECT_EQ(enderText("txt_bet"), "WON YOUR BET");
        EXPECT_EQ(enderText("txt_add"), "+" + std::to_string(t.win));
        EXPECT_EQ(ender()->at<rt::Clip>("img_pic")->currentFrame(), 4);
        EXPECT_EQ(globalVar::money, 190 + t.win);
        EXPECT_EQ(saved<int64_t>("money"), 190 + t.win);
        EXPECT_EQ(saved<int64_t>(std::string("score_") + t.key), static_cast<int64_t>(std::floor(final)));
        EXPECT_EQ(h->logged("SCORE : "), std::string(t.key) == "cans");
    }
}

// Nothing hit: every plate goes down unhit; wasted shots and missed plates
// add to the clock, the pending penalty showing only once a shot is wasted.
TEST_F(PopUps, MissedPlatesAndWastedShotsAddToTheTimeAndLoseTheBet) {
    auto g = start(kCans, 200);
    throughCountdown();
    nextTable();
    EXPECT_EQ(g->targetMissed, 1);
    EXPECT_EQ(hudText("txt_add"), "");
    for (int i = 0; i < 3; ++i) shootAt({0, -250});  // the sky
    EXPECT_EQ(hudText("txt_add"), "+2.5 sec");
    EXPECT_EQ(globalVar::mshots, 3);
    while (g->hitNum != PopUpTrial::kEnd) nextTable();
    h->frames(1);
    ASSERT_FALSE(g->scoreKeep);
    EXPECT_EQ(g->targetMissed, 23);
    const double clock = g->score;
    // The weapon still works in the end delay: a shot now is wasted too.
    shootAt({0, -250});
    // The delay runs out while the screen is paused.
    h->back();
    h->ms(500);
    EXPECT_EQ(rt::frameRate(), 0);
    h->ms(PopUpTrial::kEndDelayMs);
    ASSERT_TRUE(ender()->visible());
    EXPECT_DOUBLE_EQ(g->score, clock + 4 * 500 + 23 * 1000);
    EXPECT_EQ(enderText("txt_bet"), "LOST YOUR BET");
    EXPECT_EQ(enderText("txt_minus"), "-10");
    EXPECT_EQ(ender()->at<rt::Clip>("chip")->currentFrame(), 2);
    EXPECT_EQ(globalVar::money, 190);
    EXPECT_EQ(saved<int64_t>("score_cans"), static_cast<int64_t>(std::floor(g->score)));  // the first best
}

// A plate shot while it goes down unhit, or again while it falls after a
// hit, sparks but neither counts nor starts its fall again.
TEST_F(PopUps, APlateGoingDownOrFallingSparksButDoesNotCount) {
    auto g = start(kCans, 200);
    throughCountdown();
    for (int i = 0; i < 300 && g->plate(0)->currentFrame() < PopUpTrial::kStandTo + 3; ++i) h->frames(1);
    ASSERT_LT(g->plate(0)->currentFrame(), PopUpTrial::kDownUnhit);
    int sparks = count("fx_sparker");
    shootAt(face(0));
    EXPECT_EQ(globalVar::mhits, 0);
    EXPECT_GT(count("fx_sparker"), sparks);
    nextTable();
    EXPECT_EQ(g->targetMissed, 1);

    for (int i = 0; i < 100 && !stands(0); ++i) h->frames(1);
    shootAt(face(0));
    ASSERT_EQ(globalVar::mhits, 1);
    h->frames(2);
    const int falling = g->plate(0)->currentFrame();
    ASSERT_GT(falling, PopUpTrial::kStruck);
    sparks = count("fx_sparker");
    shootAt(face(0));
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_GT(g->plate(0)->currentFrame(), falling) << "the fall goes on";
    EXPECT_GT(count("fx_sparker"), sparks);
}

// One shot through two overlapping standing plates counts two hits: the
// pending penalty stays empty and the final time is never below the clock.
TEST_F(PopUps, OverlappingPlatesCountTwiceAndThePenaltyNeverLowersTheTime) {
    auto g = start(kTimedM4, 200);
    throughCountdown();
    for (int i = 0; i < 3; ++i) {
        hitTable();
        nextTable();
    }
    ASSERT_EQ(g->phase, 5);  // table 4: three plates 20 to 23 apart
    for (int i = 0; i < 100 && !(stands(0) && stands(1)); ++i) h->frames(1);
    const rt::Point a = face(0), b = face(1);
    shootAt({(a.x + b.x) / 2, a.y});
    for (int k : {0, 1}) {
        EXPECT_GE(g->plate(k)->currentFrame(), PopUpTrial::kStruck);
        EXPECT_LT(g->plate(k)->currentFrame(), PopUpTrial::kFinished);
    }
    EXPECT_EQ(globalVar::mhits, 5);
    EXPECT_EQ(globalVar::mshots, 4);
    EXPECT_EQ(hudText("txt_add"), "");
    skipToEnd();
    const double clock = g->score;
    throughEndDelay();
    ASSERT_TRUE(ender()->visible());
    EXPECT_DOUBLE_EQ(g->score, clock + g->targetMissed * 1000);
}

// The result page's rules on the trial's final time; the score to beat is
// tier 1's 45 s.
TEST_F(PopUps, AFinalTimeEqualToTheScoreToBeatWinsAndTheBestDropsItsFraction) {
    struct Case {
        const char* name;
        double clock;
        int bestBefore;
        bool won;
        const char* total;
        int bestAfter;
    } cases[] = {
        {"equal wins", 45000, 0, true, "00:45.000", 45000},
        {"a millisecond over loses", 45001, 0, false, "00:45.001", 45001},
        {"the fraction is dropped", 44999.6, 45000, true, "00:44.999", 44999},
        {"an older better best stays", 40000, 35005, true, "00:40.000", 35005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        globalVar::ensureLoaded();
        globalVar::score_cans = c.bestBefore;
        auto g = start(kCans, 200);
        throughCountdown();
        skipToEnd();
        g->score = c.clock;
        g->targetMissed = 0;
        throughEndDelay();
        ASSERT_TRUE(ender()->visible());
        EXPECT_EQ(enderText("totalscore"), c.total);
        EXPECT_EQ(enderText("txt_bet"), c.won ? "WON YOUR BET" : "LOST YOUR BET");
        EXPECT_EQ(saved<int64_t>("score_cans"), c.bestAfter);
        EXPECT_EQ(enderText("highscore"), practice::timeText(c.bestAfter, practice::TimeUnit::Milliseconds));
    }
}

// A retry takes the bet again, only while the credit covers it; leaving
// during the end delay shows no page and pays nothing.
TEST_F(PopUps, ARetryTakesTheBetAgainAndLeavingInTheEndDelayPaysNothing) {
    auto first = start(kTimedM4, 25);
    EXPECT_EQ(globalVar::money, 15);
    throughCountdown();
    skipToEnd();
    first->score = 99000;
    throughEndDelay();
    h->tap("hud.ender.retry");
    h->frames(2);
    auto second = trial();
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(globalVar::money, 5);
    throughCountdown();
    skipToEnd();
    second->score = 99000;
    throughEndDelay();
    h->tap("hud.ender.retry");
    h->frames(2);
    EXPECT_EQ(trial().get(), second.get());  // short of the stake: no new game
    EXPECT_EQ(globalVar::money, 5);
    h->back();
    h->tap("hud.ender.mainMenu");
    h->frames(2);
    EXPECT_TRUE(main()->level_select_screen);

    restart();
    globalVar::ensureLoaded();
    auto g = start(kCans, 200);
    throughCountdown();
    skipToEnd();
    h->tap("hud.menuClip.touchOut");
    h->frames(20);
    h->tap("hud.menuClip.touchHome");
    h->frames(100);
    EXPECT_TRUE(main()->level_select_screen);
    h->ms(4000);
    h->frames(2);
    EXPECT_EQ(globalVar::money, 190);
    EXPECT_EQ(globalVar::score_cans, 0);
}

// Every name the trials reach is in the art.
TEST_F(PopUps, EveryNameATrialReachesIsInTheArt) {
    hubWithSave();
    for (const char* scene : {"game_cans", "game_timedM4"}) {
        SCOPED_TRACE(scene);
        auto g = scenes::make(scene, main()).as<PopUpTrial>();
        ASSERT_TRUE(g);
        for (const char* n : {"hud.txt_time", "hud.txt_add", "noHit", "sparker", "duster"}) EXPECT_TRUE(g->find(n)) << n;
        EXPECT_GE(g->countdown()->totalFrames(), PopUpTrial::kCountdownStart);
        EXPECT_TRUE(g->cover);
        g->remover();
    }
    auto p = rt::Clip::make("game_t1");
    EXPECT_TRUE(p->find("main"));
    EXPECT_EQ(p->totalFrames(), PopUpTrial::kFinished);
    for (const char* sym : {"ric_clip", "fx_sparker", "fx_dustUp", "shotBullet", "range100_c1"})
        EXPECT_TRUE(rt::Clip::make(sym)) << sym;
}

}  // namespace
}  // namespace practicetest
