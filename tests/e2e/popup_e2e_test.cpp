// The pop-up time trials as a player plays them: from the title screen's
// CONTINUE to the hub, its MINI GAMES menu, each trial's page and its start
// for the tier-1 bet; the plates aimed at and shot through the play
// screen's own controls, table after table, for a win; then a second game
// left to run out for a loss; the result page's credit and best kept in the
// saved store, and home by the page's menu control each time.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "e2e_player.hpp"
#include "play/hand_weapon_screen.hpp"
#include "practice/popup_trial.hpp"
#include "state/global_state.hpp"

namespace {

using e2e::Player;
using practice::PopUpTrial;

class PopUpsE2E : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        globalVar::money = 100;
        globalVar::saveShared();
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
    }
    void TearDown() override {
        p.reset();
        GameFixture::TearDown();
    }
    std::unique_ptr<Player> p;

    static int bestOf(const std::string& key) {
        return key == "cans" ? globalVar::score_cans : globalVar::score_timedM4;
    }

    rt::Ptr<PopUpTrial> trial() const {
        auto s = p->handScene();
        return s ? s.as<PopUpTrial>() : nullptr;
    }
    rt::Ptr<rt::Clip> ender() const { return p->hand()->hud->at<rt::Clip>("ender"); }
    std::string enderText(const char* name) const { return ender()->at<rt::TextField>(name)->text(); }

    // From the hub through the menu's page of `key` and its start control.
    rt::Ptr<PopUpTrial> startFromHub(const std::string& key) {
        h->tap("games");
        h->frames(20);
        h->tap(key + "Go");
        h->frames(20);
        h->tap("deploy_" + key);
        h->frames(2);
        return trial();
    }
    // Where plate k's face stands once it is up: the face's centre on the
    // standing plate, from the plate's place.
    rt::Point standingFace(const rt::Ptr<PopUpTrial>& g, int k) const {
        auto plate = g->plate(k);
        return {plate->x(), plate->y() + kFaceY * plate->scaleY()};
    }
    static constexpr double kFaceY = -58;  // the face's centre above the plate's foot, in the plate's art

    // Plays the trial to its end: each plate of each table aimed at while it
    // comes up and shot once it stands.
    void playClean(const rt::Ptr<PopUpTrial>& g) {
        int guard = 0;
        while (g->hitNum != PopUpTrial::kEnd && guard++ < 200) {
            const int phase = g->phase;
            const int n = static_cast<int>(g->xArray.size());
            for (int k = 0; k < n; ++k) {
                auto plate = g->plate(k);
                auto where = [&] { return standingFace(g, k); };
                auto standing = [&] {
                    const int f = plate->currentFrame();
                    return f >= PopUpTrial::kStandFrom && f <= PopUpTrial::kStandTo;
                };
                for (int tries = 0; tries < 4 && plate->currentFrame() < PopUpTrial::kStruck; ++tries) {
                    if (!p->aimHandAt(where, 3.0, 300)) continue;
                    p->waitFor(standing, 60);
                    if (!p->aimHandAt(where, 3.0, 60)) continue;
                    p->fireHand();
                    h->frames(6);  // the weapon's cycle
                }
            }
            p->waitFor([&] { return g->phase != phase || g->hitNum == PopUpTrial::kEnd; }, 400);
        }
    }
};

TEST_F(PopUpsE2E, FromTheHubEachTrialForABetAWinAndALoss) {
    struct Row {
        const char* key;
        const char* scene;
        int win;
    };
    const Row rows[] = {{"cans", "game_cans", 35}, {"timedM4", "game_timedM4", 35}};
    globalVar::pistol = 2;  // the steadier pistol and assault rifle
    globalVar::m4 = 3;
    h->tap("continueGame");
    h->frames(1);
    ASSERT_TRUE(main()->level_select_screen);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        // A win: every plate shot while it stands.
        const int money = globalVar::money;
        auto g = startFromHub(row.key);
        ASSERT_TRUE(g);
        ASSERT_EQ(g->className(), row.scene);
        EXPECT_EQ(globalVar::money, money - 10);
        ASSERT_TRUE(p->waitFor([&] { return g->scoreKeep; }, 400)) << "the countdown never ended";
        playClean(g);
        EXPECT_EQ(g->targetMissed, 0);
        ASSERT_TRUE(p->waitFor([&] { return ender()->visible(); }, 400));
        p->pistolLift();
        EXPECT_EQ(enderText("txt_bet"), "WON YOUR BET") << enderText("totalscore");
        EXPECT_EQ(globalVar::money, money - 10 + row.win);
        const int best = static_cast<int>(std::floor(g->score));
        EXPECT_EQ(bestOf(row.key), best);
        EXPECT_EQ(saved<int64_t>(std::string("score_") + row.key), best);
        EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
        h->tap("hud.ender.mainMenu");
        ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));

        // A loss: the plates left to stand and go down; the best stays.
        auto lost = startFromHub(row.key);
        ASSERT_TRUE(lost);
        ASSERT_TRUE(p->waitFor([&] { return ender()->visible(); }, 6000)) << "the trial never ended";
        EXPECT_EQ(lost->targetMissed, 23);
        EXPECT_EQ(enderText("txt_bet"), "LOST YOUR BET");
        EXPECT_EQ(enderText("txt_minus"), "-10");
        EXPECT_EQ(globalVar::money, money - 20 + row.win);
        EXPECT_EQ(bestOf(row.key), best);
        EXPECT_EQ(saved<int64_t>(std::string("score_") + row.key), best);
        EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
        h->tap("hud.ender.mainMenu");
        ASSERT_TRUE(p->waitFor([&] { return main()->level_select_screen != nullptr; }, 200));
    }
}

}  // namespace
