// The title screen: CONTINUE and NEW GAME with and without a save, the
// new-game warning, the story intro into the tutorial, music and sound, the
// language picker, the back key and the view drop of every tap.
#include "frontend_fixture.hpp"

#include <functional>

#include "runtime/sound/sound.hpp"
#include "runtime/store/store.hpp"
#include "shell/intro_animation.hpp"
#include "shell/mission_scene.hpp"
#include "shell/screen_factory.hpp"
#include "state/global_state_table.hpp"

namespace {

using fronttest::FrontTest;

class Title : public FrontTest {};

// Each credit caption of the intro names its person under the role, as the
// credits page does.
TEST_F(Title, TheIntrosCreditCaptionsNameEachRole) {
    startToTitle();
    h->frames(1);
    ASSERT_TRUE(title()->intro);
    const std::pair<int, const char*> captions[] = {{692, "MUSIC & SOUND\nSol Everly"},
                                                    {1165, "ART & ANIMATION BY\nRafe Dunmore"},
                                                    {2515, "WRITTEN AND DIRECTED BY\nPetra Zell"}};
    for (const auto& [frame, text] : captions) {
        SCOPED_TRACE(frame);
        for (int i = 0; i < 3000 && title()->intro->currentFrame() < frame; ++i) h->frames(1);
        EXPECT_EQ(textOf("intro.txt_1"), text);
    }
}

TEST_F(Title, AFreshStartPlaysTheIntroIntoTheTutorialWithContinueDisabled) {
    startToTitle();
    h->frames(1);
    ASSERT_TRUE(title());
    EXPECT_FALSE(title()->sharedCheck);
    EXPECT_DOUBLE_EQ(h->at("continueImage")->alpha(), splash::kDisabledAlpha);
    // The intro plays over the title screen, the menu music under it.
    ASSERT_TRUE(title()->intro);
    EXPECT_TRUE(playing("menuMusic"));
    EXPECT_EQ(textOf("intro.txt_0.line1"), "ORRINVALE");
    // CONTINUE does nothing without a save (the intro lies over it anyway).
    title()->intro->setVisible(false);
    h->tap("continueGame");
    EXPECT_TRUE(title());
    title()->intro->setVisible(true);
    // The back key jumps near the end, once; the tutorial follows.
    EXPECT_TRUE(h->back());
    EXPECT_EQ(title()->intro->currentFrame(), introAnim::kSkipTo);
    EXPECT_FALSE(h->back()) << "a second press is nobody's";
    h->frames(introAnim::kLastFrame - introAnim::kSkipTo + 1);
    EXPECT_FALSE(main()->splash_screen);
    ASSERT_TRUE(main()->play_screen);
    ASSERT_FALSE(globalVar::missionArray.empty());
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_lot");
    EXPECT_TRUE(h->logged("SPLASH - > REMOVER"));
}

TEST_F(Title, ContinueWithASaveGoesToTheHubAndNudgesTheView) {
    titleWithSave();
    EXPECT_TRUE(title()->sharedCheck);
    EXPECT_DOUBLE_EQ(h->at("continueImage")->alpha(), 1);
    EXPECT_FALSE(title()->intro);
    EXPECT_EQ(main()->soundStatus, "menu");
    EXPECT_EQ(textOf("txt_continue"), "CONTINUE");
    EXPECT_EQ(textOf("txt_newgame"), "NEW GAME");
    EXPECT_EQ(textOf("txt_ver"), "v" + rt::device::appVersion());
    h->tap("continueGame");
    EXPECT_FALSE(main()->splash_screen);
    EXPECT_TRUE(hub());
    EXPECT_DOUBLE_EQ(main()->x(), the_game::kFromRightX);
}

// The marker of store 1 decides, not the flag in memory.
TEST_F(Title, OnlyTheStoredMarkerEnablesContinue) {
    globalVar::ensureLoaded();
    globalVar::lock_lot = false;
    globalVar::gameSaved = true;
    startToTitle();
    h->frames(1);
    EXPECT_FALSE(title()->sharedCheck);
}

TEST_F(Title, NewGameWithoutASaveGoesStraightToTheHub) {
    globalVar::ensureLoaded();
    globalVar::lock_lot = false;
    globalVar::lock_court = false;
    globalVar::money = 999;
    startToTitle();
    h->frames(1);
    h->tap("newGame");
    EXPECT_TRUE(hub());
    EXPECT_FALSE(main()->splash_screen);
    // No warning, no reset, no intro.
    EXPECT_FALSE(globalVar::lock_court);
    EXPECT_EQ(globalVar::money, 999);
}

TEST_F(Title, NewGameWarningNoResetsNothingAndGivesTheKeyBack) {
    titleWithSave();
    globalVar::lock_court = false;
    h->tap("newGame");
    ASSERT_TRUE(h->at("newWarning")->visible());
    EXPECT_EQ(textOf("txt_title1"), "ATTENTION!");
    EXPECT_EQ(textOf("txt_title2"), "NEW GAME ONLY RESETS YOUR MISSIONS AND STATS");
    EXPECT_EQ(textOf("txt_yes"), "YES");
    EXPECT_EQ(textOf("txt_no"), "NO");
    EXPECT_EQ(plays("ui_message"), 1);
    EXPECT_FALSE(title()->keypressOn);
    h->tap("touchNo");
    EXPECT_FALSE(h->at("newWarning")->visible());
    EXPECT_TRUE(title()->keypressOn);
    EXPECT_FALSE(globalVar::lock_court);
    // The back key is the title screen's again: consumed, and nothing happens.
    EXPECT_TRUE(h->back());
    EXPECT_TRUE(title());
    // The back key on an open warning answers No.
    h->tap("newGame");
    EXPECT_TRUE(h->back());
    EXPECT_FALSE(h->at("newWarning")->visible());
    EXPECT_TRUE(title()->keypressOn);
}

TEST_F(Title, NewGameYesResetsTheProgressAndPlaysTheIntroIntoTheTutorial) {
    writeSave();
    globalVar::lock_court = false;
    globalVar::money = 750;
    globalVar::bonusAcc[0] = 1;
    globalVar::saveShared();
    startToTitle();
    h->frames(1);
    h->tap("newGame");
    h->tap("touchYes");
    EXPECT_FALSE(h->at("newWarning")->visible());
    EXPECT_TRUE(globalVar::lock_lot);
    EXPECT_TRUE(globalVar::lock_court);
    EXPECT_EQ(globalVar::bonusAcc[0], 0);
    EXPECT_EQ(globalVar::money, 750);  // the money carries on
    EXPECT_EQ(saved<bool>("lock_court"), true);
    ASSERT_TRUE(title()->intro);
    EXPECT_FALSE(playing("menuMusic"));
    EXPECT_DOUBLE_EQ(main()->x(), the_game::kFromRightX);
    // The intro holds the back key.
    EXPECT_TRUE(h->back());
    h->frames(introAnim::kLastFrame - introAnim::kSkipTo + 1);
    ASSERT_TRUE(main()->play_screen);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_lot");
}

// YES empties both stores and writes the reset state to them at once: the
// progress from before is gone from disk, what a new game keeps is there.
TEST_F(Title, NewGameLeavesOnlyTheResetStateInBothStores) {
    writeSave();
    globalVar::lock_court = false;
    globalVar::lock_flash_fence = false;
    globalVar::won = 3;
    globalVar::bonusHead[2] = 1;
    globalVar::bonusAcc_2[4] = 1;
    globalVar::score_ducks = 50;
    globalVar::shots = 10;
    globalVar::k_shots = 5;
    globalVar::pistol = 2;
    globalVar::m4 = 3;
    globalVar::hudAlpha = 3;
    globalVar::money = 750;
    globalVar::gun5h = true;
    globalVar::trophyArray[2] = 1;
    globalVar::senSniper = 14;
    globalVar::saveShared();
    auto s1 = rt::store::Store::open(state::kStore1);
    s1->set("stale", true);
    ASSERT_TRUE(s1->flush());
    startToTitle();
    h->frames(1);
    h->tap("newGame");
    h->tap("touchYes");
    // The stores as the next run reads them.
    rt::store::setDataDir(h->dataDir());
    auto one = rt::store::Store::open(state::kStore1), two = rt::store::Store::open(state::kStore2);
    EXPECT_EQ(one->getAs<bool>("gameSaved"), true);
    EXPECT_EQ(two->getAs<bool>("gameSaved"), true);
    EXPECT_FALSE(one->get("stale")) << "every key went with the emptying";
    EXPECT_EQ(one->getAs<bool>("lock_court"), true);
    EXPECT_EQ(one->getAs<bool>("lock_lot"), true);
    EXPECT_EQ(two->getAs<bool>("lock_flash_fence"), true);
    EXPECT_EQ(one->getAs<int64_t>("won"), 0);
    EXPECT_EQ(one->getAs<std::vector<int64_t>>("bonusHead"), std::vector<int64_t>(35, 0));
    EXPECT_EQ(two->getAs<std::vector<int64_t>>("bonusAcc_2"), std::vector<int64_t>(35, 0));
    EXPECT_EQ(one->getAs<int64_t>("score_ducks"), 0);
    EXPECT_EQ(one->getAs<int64_t>("shots"), 0);
    EXPECT_EQ(one->getAs<int64_t>("k_shots"), 15);
    EXPECT_EQ(one->getAs<int64_t>("pistol"), 1);
    EXPECT_EQ(one->getAs<int64_t>("m4"), 1);
    EXPECT_EQ(one->getAs<double>("hudAlpha"), 10.0);
    // What a new game keeps.
    EXPECT_EQ(one->getAs<int64_t>("money"), 750);
    EXPECT_EQ(one->getAs<bool>("gun5h"), true);
    EXPECT_EQ(one->getAs<std::vector<int64_t>>("trophyArray").value().at(2), 1);
    EXPECT_EQ(one->getAs<double>("senSniper"), 14.0);
}

// A save of the earlier layout (27 mission rows, 41 trophies, no store 2):
// once the title screen has shown, the lists have 35 and 46 entries with
// the medals at their new rows, and the mission list opens the flashback
// rows that the story progress has reached.
TEST_F(Title, ASaveOfTheEarlierLayoutIsShownWithTheMedalsAtTheirNewRows) {
    auto s1 = rt::store::Store::open(state::kStore1);
    std::vector<int64_t> medals(27, 0);
    for (size_t i : {3, 4, 13, 23}) medals[i] = 1;  // cafe .. briefcase; baydoor; trailer; parkade
    s1->set("gameSaved", true);
    s1->set("bonusHead", medals);
    s1->set("bonusAcc", medals);
    s1->set("trophyArray", std::vector<int64_t>(41, 1));
    for (const char* lock : {"lock_lot", "lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor", "lock_tracks",
                             "lock_hospital", "lock_safehouse", "lock_barn", "lock_apartment", "lock_captain",
                             "lock_cabin"})
        s1->set(lock, false);
    ASSERT_TRUE(s1->flush());
    globalVar::load();
    startToTitle();
    h->frames(1);
    ASSERT_TRUE(title());
    EXPECT_FALSE(title()->intro);
    std::vector<int> head(35, 0), acc(35, 0), pistol(35, 0), rifle(35, 0);
    head[3] = acc[3] = 1;
    head[20] = acc[20] = 1;  // the brawl
    head[26] = 1;            // the highway
    pistol[4] = pistol[24] = 1;
    rifle[13] = 1;
    EXPECT_EQ(globalVar::bonusHead, head);
    EXPECT_EQ(globalVar::bonusAcc, acc);
    EXPECT_EQ(globalVar::bonusHead_2, pistol);
    EXPECT_EQ(globalVar::bonusAcc_2, pistol);
    EXPECT_EQ(globalVar::bonusHead_3, rifle);
    EXPECT_EQ(globalVar::bonusAcc_3, rifle);
    EXPECT_EQ(globalVar::trophyArray.size(), 46u);
    EXPECT_EQ(globalVar::trophyArray[40], 1);
    EXPECT_EQ(globalVar::trophyArray[41], 0);
    // Without store 2 the six flashback rows load locked ...
    for (const char* lock : {"lock_flash_fence", "lock_flash_range", "lock_flash_factory", "lock_flash_school",
                             "lock_flash_railway", "lock_flash_warehouse"})
        EXPECT_TRUE(globalVar::flag(lock)) << lock;
    // ... and the mission list opens those the story has passed.
    h->tap("continueGame");
    h->frames(1);
    ASSERT_TRUE(openList());
    EXPECT_FALSE(globalVar::lock_flash_fence);
    EXPECT_FALSE(globalVar::lock_flash_range);
    EXPECT_FALSE(globalVar::lock_flash_school);
    EXPECT_TRUE(globalVar::lock_flash_factory);
    EXPECT_TRUE(globalVar::lock_flash_railway);
    EXPECT_TRUE(globalVar::lock_flash_warehouse);
    // The title screen shown again changes nothing.
    const auto before = globalVar::bonusHead;
    globalVar::updateOldSave();
    EXPECT_EQ(globalVar::bonusHead, before);
}

TEST_F(Title, TheBackKeyNeverLeavesAndEveryTapDropsTheView) {
    titleWithSave();
    EXPECT_TRUE(h->back());
    EXPECT_TRUE(title());
    h->frames(20);
    EXPECT_DOUBLE_EQ(main()->y(), the_game::kHomeY);
    h->tap(200, 150);  // empty sky
    EXPECT_DOUBLE_EQ(main()->y(), splash::kTapDropY);
    h->frames(60);
    EXPECT_DOUBLE_EQ(main()->y(), the_game::kHomeY);
}

TEST_F(Title, MusicAndSoundToggles) {
    titleWithSave();
    ASSERT_TRUE(playing("menuMusic"));
    h->tap("btn_music");
    EXPECT_FALSE(globalVar::playMusic);
    EXPECT_FALSE(playing("menuMusic"));
    EXPECT_EQ(frameOf("img_music"), 2);
    h->tap("btn_music");
    EXPECT_TRUE(globalVar::playMusic);
    EXPECT_TRUE(playing("menuMusic"));
    EXPECT_EQ(frameOf("img_music"), 1);

    h->tap("btn_sound");
    EXPECT_FALSE(globalVar::soundsOn);
    EXPECT_DOUBLE_EQ(audio().masterVolume(), 0);
    EXPECT_EQ(frameOf("img_sound"), 2);
    const int taps = plays("ui_tap");
    h->tap("btn_sound");
    EXPECT_TRUE(globalVar::soundsOn);
    EXPECT_DOUBLE_EQ(audio().masterVolume(), 1);
    EXPECT_EQ(plays("ui_tap"), taps + 1);
    EXPECT_EQ(frameOf("img_sound"), 1);
}

TEST_F(Title, TheStoredTogglesShowAtEntryAndSoundOffMutes) {
    writeSave();
    globalVar::playMusic = false;
    globalVar::soundsOn = false;
    startToTitle();
    h->frames(1);
    EXPECT_EQ(frameOf("img_music"), 2);
    EXPECT_EQ(frameOf("img_sound"), 2);
    EXPECT_DOUBLE_EQ(audio().masterVolume(), 0);
    EXPECT_FALSE(playing("menuMusic"));
}

TEST_F(Title, ALanguagePickReloadsTheTextsAndRefreshesTheLabels) {
    titleWithSave();
    h->tap("icons");  // the closed picker's icon is no control
    EXPECT_EQ(frameOf("lang"), 1);
    h->tap("btn_lang");
    ASSERT_EQ(frameOf("lang"), 2);
    EXPECT_FALSE(title()->keypressOn);
    // The background of the open picker picks nothing.
    const rt::Point bg = h->at("lang")->localToGlobal({-655, -400});
    h->tap(bg.x, bg.y);
    EXPECT_EQ(frameOf("lang"), 2);
    EXPECT_EQ(globalVar::local, "en");
    h->at<rt::TextField>("txt_continue")->setText("stale");
    h->tap("lang.fr");
    EXPECT_EQ(globalVar::local, "fr");
    EXPECT_TRUE(h->logged("1 /// globalVar.local: fr"));
    EXPECT_EQ(frameOf("lang"), 1);
    EXPECT_EQ(h->at<rt::Clip>("icons")->currentLabel(), "fr");
    EXPECT_TRUE(title()->keypressOn);
    // The labels come back as soon as the file has loaded ...
    for (int i = 0; i < 10 && main()->myXML.loading(); ++i) h->frames(1);
    h->frames(1);
    EXPECT_EQ(textOf("txt_continue"), "CONTINUER");
    // ... and once more when the timer fires.
    h->at<rt::TextField>("txt_newgame")->setText("stale");
    h->ms(splash::kLangRefreshMs);
    EXPECT_EQ(textOf("txt_newgame"), "NOUVELLE PARTIE");
    EXPECT_FALSE(title()->langTimer->running());
}

// The tapped name names a file: only the eight codes are taken.
TEST_F(Title, ThePickerTakesOnlyTheEightCodes) {
    titleWithSave();
    h->tap("btn_lang");
    for (const char* name : {"../../etc/passwd", "xx", "na", "EN"}) {
        auto stray = rt::make<rt::Clip>();
        stray->graphics().beginFill(0xffffff);
        stray->graphics().drawRect(-20, -20, 40, 40);
        stray->setName(name);
        stray->setPosition(-300, -300);
        h->at<rt::Clip>("lang")->addChild(stray);
        h->tap(stray);
        EXPECT_EQ(globalVar::local, "en") << name;
        EXPECT_EQ(frameOf("lang"), 2) << name;
        stray->removeFromParent();
    }
    EXPECT_FALSE(h->logged("globalVar.local: xx"));
    // The back key closes the picker and gives the key back.
    EXPECT_TRUE(h->back());
    EXPECT_EQ(frameOf("lang"), 1);
    EXPECT_TRUE(title()->keypressOn);
}

// One owner of the back key at a time: while the language picker or the
// merchandise panel holds it, the title's own controls do nothing, and the
// first back press closes the owner and gives the key back to the title.
TEST_F(Title, TheTitlesControlsWaitWhileAnotherOwnerHoldsTheBackKey) {
    struct Owner {
        const char* name;
        const char* opener;
        std::function<bool()> open;  // the owner shows
    };
    const Owner owners[] = {
        {"language picker", "btn_lang", [this] { return frameOf("lang") == 2; }},
        {"merchandise panel", "button_Merch", [this] { return frameOf("merch") != TitlePanels::kMerchClosed; }},
    };
    for (const Owner& o : owners) {
        for (const char* control : {"continueGame", "newGame", "btn_setup", "btn_music", "btn_sound", "btn_lang"}) {
            SCOPED_TRACE(std::string(o.name) + " open, tap on " + control);
            restart();
            titleWithSave();
            h->tap(o.opener);
            h->frames(TitlePanels::kMerchOpen);
            ASSERT_TRUE(o.open());
            const bool music = globalVar::playMusic, sounds = globalVar::soundsOn;
            const std::string local = globalVar::local;
            // Where the open owner leaves part of the control uncovered, a
            // press there reaches it (New game and Settings stay in sight).
            try {
                h->tap(control);
            } catch (const rt::testing::TapFailure&) {
                const std::string c = control;
                EXPECT_TRUE(c != "newGame" && c != "btn_setup") << "covered: the case cannot happen";
            }
            h->frames(1);
            EXPECT_TRUE(title()) << "still on the title screen";
            EXPECT_TRUE(o.open()) << "the owner stays open";
            EXPECT_FALSE(title()->setupClip) << "no settings screen";
            EXPECT_FALSE(h->at("newWarning")->visible()) << "no warning";
            EXPECT_EQ(globalVar::playMusic, music);
            EXPECT_EQ(globalVar::soundsOn, sounds);
            EXPECT_EQ(globalVar::local, local);
            EXPECT_FALSE(title()->keypressOn);
            EXPECT_TRUE(h->back());
            EXPECT_FALSE(o.open()) << "the first back press closes the owner";
            EXPECT_TRUE(title()->keypressOn);
            EXPECT_TRUE(h->back());
            EXPECT_TRUE(title());
        }
    }
}

TEST_F(Title, TheSettingsControlWaitsForTheSettingsScreen) {
    if (screens::table().knows("setup")) GTEST_SKIP() << "the settings screen is built";
    titleWithSave();
    h->tap("btn_setup");
    EXPECT_TRUE(h->logged("SPLASH - > SETTINGS: no settings screen in this build"));
    EXPECT_TRUE(title()->keypressOn);
    EXPECT_FALSE(title()->setupClip);
}

}  // namespace
