// The mini-game menu from the hub: the list with the bests and the lock
// covers, a game's page with its tiers and label, the credit test at the
// start, the games this build lacks, the back key and the pickers.
#include "practice/practice_fixture.hpp"

#include "shell/scene_factory.hpp"
#include "shell/weapon_picker.hpp"

namespace practicetest {
namespace {

// Each test opens the menu over the hub, taps controls by name and reads the result from texts,
// clip frames, sound counts and the shared globalVar fields. Bests and locks are set before the
// menu opens, because the list shows them at opening. A game's page writes the chosen tier's
// stake, winnings and score to beat to globalVar, and the start tests the credit against that
// stake. Tests that set bests, locks or weapon fields call ensureLoaded first and assign
// afterwards.
class Menu : public PracticeTest {};

TEST_F(Menu, TheListShowsTheNineGamesWithTheirBests) {
    globalVar::ensureLoaded();
    globalVar::score_classic = 4512;   // hundredths
    globalVar::score_cans = 35005;     // milliseconds
    globalVar::score_timedM4 = 80000;
    globalVar::score_ducks = 42;
    globalVar::lock_hospital = true;
    globalVar::lock_garage = false;
    auto m = openMenu();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->currentFrame(), MiniGameMenu::kListPage);
    // The hub's key handling is off while the menu is open. The closing tests check that it comes
    // back on.
    EXPECT_FALSE(hub()->keypressOn);
    EXPECT_GT(main()->x(), 568);  // nudged right, easing home
    EXPECT_EQ(menuText("txt_better"), "BEST");
    const std::pair<const char*, const char*> names[] = {
        {"kickUps", "KICK-UPS"}, {"classic", "CLASSIC TIME TRIAL"}, {"weapon", "WAVE DEFENCE: ASSAULT RIFLE"},
        {"timedM4", "POP-UP PLATES: ASSAULT RIFLE"}, {"weapon2", "WAVE DEFENCE: SNIPER"},
        {"cans", "POP-UP PLATES: PISTOL"}, {"ducks", "DUCKS"}, {"killhouse", "KILLHOUSE"}, {"zombie", "ZOMBIE DEFENCE"}};
    for (auto [key, name] : names) EXPECT_EQ(menuText(std::string("txt_") + key), name) << key;
    // Two units are in play. 4512 hundredths are 45 s and 12 hundredths, shown with two decimals.
    // 35005 ms are 35 s and 5 ms, which must be padded to 005, and 80000 ms carry into the minutes
    // as 01:20.
    EXPECT_EQ(menuText("score_classic"), "00:45.12");
    EXPECT_EQ(menuText("score_cans"), "00:35.005");
    EXPECT_EQ(menuText("score_timedM4"), "01:20.000");
    EXPECT_EQ(menuText("score_ducks"), "42");
    EXPECT_EQ(menuText("score_zombie"), "");  // no best yet: the authored text
    // lock_hospital keeps its cover, lock_garage's is gone.
    EXPECT_TRUE(m->findDeep("lock1")->visible());
    EXPECT_EQ(menuText("txt_lock1"), "REACH CHAPTER 2 TO UNLOCK");
    EXPECT_FALSE(m->findDeep("lock2")->visible());
    EXPECT_FALSE(m->findDeep("txt_lock2")->visible());
    EXPECT_EQ(menuFrame("gunPick"), PickGun::kClosed);
}

TEST_F(Menu, AGamePageStartsAtTierOneWithItsLabel) {
    openMenu();
    tapMenu("classicGo");
    EXPECT_EQ(menu()->currentFrame(), 2);
    EXPECT_EQ(menuText("txt_title"), "CLASSIC TIME TRIAL");
    EXPECT_EQ(menuText("txt_desc").substr(0, 20), "SHOOT EVERY TARGET A");
    EXPECT_EQ(menuText("txt_score"), "00:00.00");  // a timed game's best of 0 as a time
    EXPECT_EQ(menuFrame("betIcon"), 1);
    EXPECT_EQ(menuText("txt_bet"), "CR- : 10\nCR+ : 25\nSCORE : 01:20.000");
    EXPECT_EQ(globalVar::bet, 10);
    EXPECT_EQ(globalVar::betWin, 25);
    // The score to beat is in milliseconds, hence three decimals on the label, while the best on
    // the same page is in hundredths and shows two.
    EXPECT_EQ(globalVar::scoreBeat, 80000);
    EXPECT_GT(main()->x(), 568);
    EXPECT_GE(plays("ui_next"), 1);
    // A count game's best of 0 reads 0.
    tapMenu("button_back");
    EXPECT_EQ(menu()->currentFrame(), MiniGameMenu::kListPage);
    tapMenu("ducksGo");
    EXPECT_EQ(menu()->currentFrame(), 8);
    EXPECT_EQ(menuText("txt_score"), "0");
    EXPECT_EQ(menuText("txt_bet"), "CR- : 20\nCR+ : 50\nSCORE : 150");
}

// A tap moves up one tier if the credit covers the next stake, and otherwise falls back to tier 1.
// With 60 the stake of 50 is covered but tier 3 is not, so the icon goes 2, 1, 2. With 100 it
// reaches 3 and then wraps to 1. With 15 it stays at 1 and neither sound plays.
TEST_F(Menu, TheTierControlClimbsWhileTheCreditCoversTheStake) {
    struct Case {
        const char* game;
        int money;
        std::vector<int> tiers;  // the icon after each tap
        std::vector<const char*> sounds;
    } cases[] = {
        {"classic", 15, {1, 1}, {"", ""}},
        {"classic", 60, {2, 1, 2}, {"scopeInSound", "scopeOutSound", "scopeInSound"}},
        {"classic", 100, {2, 3, 1}, {"scopeInSound", "scopeInSound", "scopeOutSound"}},
    };
    for (const Case& c : cases) {
        restart();
        openMenu(c.money);
        tapMenu(std::string(c.game) + "Go");
        for (size_t i = 0; i < c.tiers.size(); ++i) {
            // Counted before every tap, so the differences below belong to this tap alone.
            const int in = plays("scopeInSound"), out = plays("scopeOutSound");
            tapMenu("better");
            EXPECT_EQ(menuFrame("betIcon"), c.tiers[i]) << c.money << " tap " << i;
            const std::string s = c.sounds[i];
            EXPECT_EQ(plays("scopeInSound") - in, s == "scopeInSound" ? 1 : 0) << c.money << " tap " << i;
            EXPECT_EQ(plays("scopeOutSound") - out, s == "scopeOutSound" ? 1 : 0) << c.money << " tap " << i;
            // The icon's frames count from 1 and the tiers from 0. The expected values come from
            // the game's own table, so a change of stakes there needs no change here.
            const auto& tier = practice::miniGame(c.game)->tiers[static_cast<size_t>(c.tiers[i] - 1)];
            EXPECT_EQ(globalVar::bet, tier.bet);
            EXPECT_EQ(globalVar::scoreBeat, tier.scoreBeat);
        }
    }
    // The pop-up plates at tier 3.
    restart();
    openMenu(500);
    tapMenu("timedM4Go");
    tapMenu("better");
    tapMenu("better");
    EXPECT_EQ(menuText("txt_bet"), "CR- : 100\nCR+ : 350\nSCORE : 00:32.000");
}

TEST_F(Menu, AStartTheCreditNoLongerCoversOpensTheCreditMessage) {
    openMenu(60);
    tapMenu("classicGo");
    tapMenu("better");  // tier 2, stake 50, while the credit covers it
    // The tier was accepted at 60. Lowering the credit afterwards leaves a chosen stake of 50
    // against 40, which only the test at the start can catch.
    globalVar::money = 40;
    tapMenu("deploy_classic");
    EXPECT_FALSE(main()->play_screen);
    EXPECT_TRUE(hub());
    EXPECT_EQ(menuFrame("msg"), 2);
    EXPECT_EQ(menuText("msg.title1"), "YOU DON'T HAVE ENOUGH CREDIT FOR THIS BET");
    EXPECT_EQ(globalVar::money, 40);
    EXPECT_FALSE(globalVar::games);
    tapMenu("msg.btn_close");
    EXPECT_EQ(menuFrame("msg"), 1);
    // The credit is still 40, so the message opens again. This time its other button closes it and
    // turns to the credit page, without adding any credit.
    tapMenu("deploy_classic");
    tapMenu("msg.btn_credit");
    EXPECT_EQ(menuFrame("msg"), 1);
    EXPECT_EQ(ammo()->currentFrame(), 2);
    EXPECT_EQ(globalVar::money, 40);
}

TEST_F(Menu, TheStartBuildsTheGameOnItsScreen) {
    auto g = startClassic(100);
    ASSERT_TRUE(g);
    EXPECT_EQ(globalVar::money, 90);  // the game took the stake
    EXPECT_TRUE(globalVar::games);
    EXPECT_FALSE(globalVar::missionAdd);
    EXPECT_FALSE(main()->level_select_screen);
    EXPECT_GE(plays("ui_click"), 1);
    EXPECT_EQ(g->bet, 10);
    EXPECT_EQ(g->betWin, 25);
}

TEST_F(Menu, AGameThisBuildLacksShowsItsPageButDoesNotStart) {
    if (scenes::knows("game_weapon")) GTEST_SKIP() << "the wave defence is built";
    globalVar::ensureLoaded();
    globalVar::lock_hospital = false;  // the cover over the wave defence gone
    openMenu(500);
    tapMenu("weaponGo");
    EXPECT_EQ(menu()->currentFrame(), 4);
    tapMenu("deploy_weapon");
    EXPECT_TRUE(h->logged("GAMES - > game_weapon: not in this build"));
    EXPECT_TRUE(menu());
    EXPECT_EQ(menu()->currentFrame(), 4);
    EXPECT_EQ(menuFrame("msg"), 1);
    // A refused start must leave no trace: the games flag stays off and the 500 are whole.
    EXPECT_FALSE(globalVar::games);
    EXPECT_EQ(globalVar::money, 500);
}

TEST_F(Menu, TheBackKeyStepsBackAndClosesTheMenu) {
    globalVar::ensureLoaded();
    globalVar::pistol = 3;
    globalVar::gametype = 4;
    globalVar::m4 = 3;
    openMenu();
    // Opening the menu sets pistol and gametype to 2 but leaves m4 alone. The values given above
    // differ from 2, so the change shows.
    EXPECT_EQ(globalVar::pistol, 2);
    EXPECT_EQ(globalVar::gametype, 2);
    EXPECT_EQ(globalVar::m4, 3);
    // A game page: back to the list without the nudge.
    tapMenu("cansGo");
    main()->setX(600);
    h->back();
    h->frames(1);
    EXPECT_EQ(menu()->currentFrame(), MiniGameMenu::kListPage);
    EXPECT_NE(main()->x(), the_game::kFromLeftX);
    // The picker closes before the menu does.
    tapMenu("picker2");
    EXPECT_EQ(menuFrame("gunPick"), PickGun::kRiflePage);
    // One press undoes one layer: first the picker, then the menu under it.
    h->back();
    h->frames(1);
    EXPECT_EQ(menuFrame("gunPick"), PickGun::kClosed);
    EXPECT_TRUE(menu()->numChildren() > 0);
    h->back();
    // The menu's clip outlives the closing and is only emptied, so its children are counted rather
    // than the pointer tested.
    EXPECT_EQ(menu()->numChildren(), 0);
    EXPECT_TRUE(hub()->keypressOn);
    EXPECT_FALSE(globalVar::games);
    // Read with no frame run since the key, so this is the exact place the nudge starts from,
    // before any easing.
    EXPECT_EQ(main()->x(), the_game::kFromLeftX);
}

TEST_F(Menu, TheCloseControlHandsTheBackKeyToTheHub) {
    openMenu();
    tapMenu("backOut");
    EXPECT_EQ(menu()->numChildren(), 0);
    EXPECT_TRUE(hub()->keypressOn);
    // Frame 1, not the credit page on frame 2: closing the menu leads back to the plain hub.
    EXPECT_EQ(ammo()->currentFrame(), 1);
    // The hub builds a new menu at each opening.
    openAgain();
    EXPECT_EQ(menu()->currentFrame(), MiniGameMenu::kListPage);
}

}  // namespace
}  // namespace practicetest
