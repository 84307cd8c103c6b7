// The story's ending: its pages turned by taps and by themselves, the back
// key that rewinds only before the final shot, the trophy page's three
// awards under their conditions (kept in the save at once), the credits and
// the way out to the title screen, and the menu music that the ending hands
// to the screen manager.
#include "missions/chapter5/credits_briefing.hpp"
#include "panel_fixture.hpp"
#include "shell/credits_list.hpp"

using namespace paneltest;

namespace {

class CreditsPanelTest : public PanelTest {
protected:
    void toPage(const rt::Ptr<bg_credits_panel>& p, int page) {
        p->showFrame(page);
        p->setText();
        settle(p);
    }
    // Runs frames until the panel shows `frame` (false when it never does).
    bool runTo(const rt::Ptr<bg_credits_panel>& p, int frame, int max = 1500) {
        for (int i = 0; i < max && p->currentFrame() != frame; ++i) h->frames(1);
        return p->currentFrame() == frame;
    }
    // From the last story page through the shot and the closing animation to the trophy page.
    void toTrophyPage(const rt::Ptr<bg_credits_panel>& p) {
        toPage(p, 30);
        ASSERT_TRUE(runTo(p, bg_credits_panel::kTrophyPage));
    }
    int liveCopies(const std::string& sound) const {
        int n = 0;
        for (auto& c : audio().liveChannels())
            if (c->soundName() == sound) ++n;
        return n;
    }
    // The trophies in the saved state as the next run reads them.
    int64_t savedTrophy(size_t i) const {
        auto v = saved<std::vector<int64_t>>("trophyArray");
        return v && i < v->size() ? (*v)[i] : -1;
    }
    // From the trophy page through the credits to the title screen.
    void leaveToTitle(const rt::Ptr<bg_credits_panel>& p) {
        globalVar::lock_lot = false;  // the story was played: the title shows no intro
        h->frames(60);
        h->tap(p->at("btn_ok"));
        ASSERT_EQ(p->currentFrame(), bg_credits_panel::kCreditsPage);
        h->frames(2);
        h->tap(p->at("btn_home"));
        h->frames(1);
        ASSERT_TRUE(main()->splash_screen);
    }
};

TEST_F(CreditsPanelTest, TheEndingStartsTrack4AndSetsNoMission) {
    globalVar::playMusic = true;
    globalVar::gametype = 3;
    globalVar::mission = "bg_marshland";
    globalVar::playBonus = true;
    auto p = show<bg_credits_panel>();
    EXPECT_EQ(host()->musicNum, 4);
    EXPECT_TRUE(playing("musicCutscene4"));
    EXPECT_EQ(globalVar::gametype, 3);
    EXPECT_EQ(globalVar::mission, "bg_marshland");
    EXPECT_TRUE(globalVar::playBonus);
    EXPECT_EQ(p->myText->text(), main()->myXML.text("chapter4/credits/line", 1));
}

// Taps turn pages 1 to 28 but 25; 25, 29 and 30 move on by themselves.
TEST_F(CreditsPanelTest, TapsTurnTheStoryPagesButTheAutomaticOnes) {
    auto p = show<bg_credits_panel>();
    settle(p);
    for (int page = 1; page <= 30; ++page) {
        SCOPED_TRACE(page);
        p->showFrame(page);
        p->setText();
        settle(p);
        h->frames(1);
        if (p->currentFrame() != page) continue;  // an automatic page that already moved on
        tapPage();
        const bool turns = page < bg_credits_panel::kLastTurn && page != bg_credits_panel::kAnimPage;
        EXPECT_EQ(p->currentFrame(), turns ? page + 1 : page);
    }
}

TEST_F(CreditsPanelTest, TheAutomaticPagesWaitForTheirClips) {
    auto p = show<bg_credits_panel>();
    // Page 25: until the cut-scene's main clip reaches its frame 160.
    p->showFrame(bg_credits_panel::kAnimPage);
    p->setText();
    auto main25 = p->at<rt::Clip>("anim.main");
    EXPECT_TRUE(main25->isPlaying());
    while (main25->currentFrame() < bg_credits_panel::kAnimMainEnd - 1 && p->currentFrame() == 25) h->frames(1);
    EXPECT_EQ(p->currentFrame(), 25);
    ASSERT_TRUE(runTo(p, 26, 5));
    // Pages 29 and 30: each until its cut-scene clip reaches frame 100.
    for (int page : {29, 30}) {
        SCOPED_TRACE(page);
        if (page == 29) toPage(p, 28), tapPage();
        ASSERT_EQ(p->currentFrame(), page);
        EXPECT_LT(p->at<rt::Clip>("anim")->currentFrame(), 5);
        int frames = 0;
        while (p->currentFrame() == page && frames < 300) h->frames(1), ++frames;
        EXPECT_GE(frames, bg_credits_panel::kAnimEnd - 3);
    }
    // Page 31, the shot: every sound stops, the shot sounds, and the page
    // moves on when the fader reaches frame 100.
    ASSERT_EQ(p->currentFrame(), bg_credits_panel::kShot);
    EXPECT_EQ(p->myText->text(), bg_credits_panel::kShotText);
    EXPECT_EQ(plays("credShot"), 1);
    EXPECT_FALSE(playing("musicCutscene4"));
    EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 5);
    ASSERT_TRUE(runTo(p, bg_credits_panel::kCard, 120));
    EXPECT_EQ(p->at<rt::Clip>("fader")->currentFrame(), bg_credits_panel::kFaderEnd);
    // The closing card: its line, and the panel plays on to frame 205, then the trophies.
    EXPECT_EQ(p->myText->text(), bg_credits_panel::kCardText);
    EXPECT_EQ(p->at<rt::TextField>("objective.txt")->text(), main()->myXML.text("chapter4/credits/line", 32));
    EXPECT_FALSE(p->at<rt::TextField>("objective.txt")->text().empty());
    h->frames(20);
    EXPECT_GT(p->currentFrame(), 40);
    ASSERT_TRUE(runTo(p, bg_credits_panel::kTrophyPage, 200));
    h->frames(30);
    EXPECT_EQ(p->currentFrame(), bg_credits_panel::kTrophyPage) << "the trophy page stands";
}

// BACK on pages 2 to 30 rewinds to page 1 and replays the fader; from the
// shot on it does nothing; on page 1 nothing changes, and the host stops
// listening.
TEST_F(CreditsPanelTest, TheBackKeyRewindsOnlyBeforeTheShot) {
    auto p = show<bg_credits_panel>();
    for (int page : {2, 12, 25, 29, 30}) {
        SCOPED_TRACE(page);
        p->showFrame(page);
        p->setText();
        h->frames(1);
        h->back();
        EXPECT_EQ(p->currentFrame(), 1);
        EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 5);
        EXPECT_EQ(p->myText->text(), main()->myXML.text("chapter4/credits/line", 1));
    }
    for (int frame : {bg_credits_panel::kShot, bg_credits_panel::kCard, 120, bg_credits_panel::kTrophyPage,
                      bg_credits_panel::kCreditsPage}) {
        SCOPED_TRACE(frame);
        p->showFrame(frame);
        h->back();
        EXPECT_EQ(p->currentFrame(), frame);
    }
    p->showFrame(1);
    p->setText();
    h->back();
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_EQ(p->parent(), host());
    EXPECT_FALSE(p->closed());
    p->showFrame(5);
    h->back();  // nobody listens any more
    EXPECT_EQ(p->currentFrame(), 5);
}

TEST_F(CreditsPanelTest, HomeDoesNothingAndRewindWorksFromAnyFrame) {
    auto p = show<bg_credits_panel>();
    toPage(p, 12);
    h->tap(p->at("home"));
    EXPECT_EQ(p->currentFrame(), 12);
    EXPECT_EQ(main()->panel_screen, host());
    toTrophyPage(p);
    h->tap(p->at("home"));
    EXPECT_EQ(p->currentFrame(), bg_credits_panel::kTrophyPage);
    h->tap(p->at("rewind"));
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_EQ(p->myText->text(), main()->myXML.text("chapter4/credits/line", 1));
}

struct TrophyCase {
    const char* name;
    int fails, hits, shots;
    bool won39, won40;
};

// 38 for reaching the end, 39 without a lost mission, 40 also with every
// shot a hit; each earned one plays its icon and the pop-up and is saved at once.
TEST_F(CreditsPanelTest, TheTrophyPageAwardsEachEndTrophyUnderItsConditionAndSavesIt) {
    const TrophyCase cases[] = {
        {"a lost mission", 1, 50, 50, false, false},
        {"one missed shot", 0, 49, 50, true, false},
        {"flawless", 0, 50, 50, true, true},
    };
    for (const TrophyCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        globalVar::fails = c.fails;
        globalVar::hits = c.hits;
        globalVar::shots = c.shots;
        globalVar::achGot = 3;
        auto p = show<bg_credits_panel>();
        toTrophyPage(p);
        const bool won[] = {true, c.won39, c.won40};
        const char* icons[] = {"trophy.img_hitman", "trophy.img_professional", "trophy.img_vantorel"};
        h->frames(60);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(globalVar::trophyArray[38 + static_cast<size_t>(i)], won[i] ? 1 : 0) << 38 + i;
            EXPECT_EQ(savedTrophy(38 + static_cast<size_t>(i)), won[i] ? 1 : 0) << 38 + i << " in the save";
            EXPECT_EQ(p->at<rt::Clip>(icons[i])->currentFrame(), won[i] ? bg_credits_panel::kEarned : 1) << icons[i];
        }
        EXPECT_EQ(globalVar::achGot, 3 + 1 + c.won39 + c.won40);
        EXPECT_TRUE(globalVar::achNew);
        EXPECT_EQ(p->at<rt::TextField>("trophy.txt_hitman")->text(), "THE END");
        EXPECT_EQ(p->at<rt::TextField>("trophy.txt_professional")->text(), "UNBROKEN");
        EXPECT_EQ(p->at<rt::TextField>("trophy.txt_vantorel")->text(), "FLAWLESS");
    }
}

TEST_F(CreditsPanelTest, WatchingTheEndingAgainShowsTheHeldTrophiesAndAwardsNothing) {
    for (int i : {38, 39, 40}) globalVar::trophyArray[static_cast<size_t>(i)] = 1;
    globalVar::achGot = 40;
    auto p = show<bg_credits_panel>();
    toTrophyPage(p);
    auto ding = p->at<rt::Clip>("trophyDing");
    EXPECT_FALSE(ding->isPlaying());
    for (const char* icon : {"trophy.img_hitman", "trophy.img_professional", "trophy.img_vantorel"})
        EXPECT_EQ(p->at<rt::Clip>(icon)->currentFrame(), bg_credits_panel::kEarned) << icon;
    EXPECT_EQ(globalVar::achGot, 40);
    EXPECT_FALSE(globalVar::achNew);
}

// OK leads to the credits; the credits list both teams; its button leaves
// for the title screen without stopping a sound.
TEST_F(CreditsPanelTest, TheCreditsListTheTeamsAndLeaveForTheTitleScreen) {
    globalVar::playMusic = true;
    auto p = show<bg_credits_panel>();
    toTrophyPage(p);
    h->frames(60);
    h->tap(p->at("btn_ok"));
    ASSERT_EQ(p->currentFrame(), bg_credits_panel::kCreditsPage);
    h->frames(1);
    const std::string pexa = p->at<rt::TextField>("img_credits.txt_pexa")->text();
    const std::string zembra = p->at<rt::TextField>("img_credits.txt_zembra")->text();
    EXPECT_EQ(pexa.rfind("PUBLISHED BY:\n\nPRODUCER:\nMara Quill\n\n", 0), 0u) << pexa;
    EXPECT_NE(pexa.find("TESTERS:\nAda Brenn\n"), std::string::npos);
    EXPECT_EQ(pexa.substr(pexa.size() - 9), "Oona Reid");
    int names = 0;
    for (const char* n : credits::kPublisherPeople) names += pexa.find(n) != std::string::npos;
    for (const char* n : credits::kTesters) names += pexa.find(n) != std::string::npos;
    EXPECT_EQ(names, 17);
    EXPECT_EQ(zembra, "WRITTEN AND DIRECTED BY:\nPetra Zell\n\nART & ANIMATION BY\nRafe Dunmore\n\nMUSIC & SOUND:\nSol Everly");
    EXPECT_EQ(p->at("img_credits")->numChildren(), 2);
    audio().clearRecords();
    h->tap(p->at("btn_home"));
    h->frames(1);
    EXPECT_TRUE(main()->splash_screen);
    EXPECT_FALSE(main()->panel_screen);
    EXPECT_FALSE(p->parent());
    EXPECT_TRUE(p->closed());
    EXPECT_EQ(plays("ui_click"), 1);
    for (const auto& r : audio().records()) EXPECT_NE(r.op, "stopAll");
    EXPECT_EQ(liveCopies("menuMusic"), 1);
}

// The menu music from the closing card is the screen manager's: one copy,
// into the title screen, which the title's and hub's switches stop and
// start again, and which a briefing's own track never plays over.
TEST_F(CreditsPanelTest, OneCopyOfTheMenuMusicThatTheSwitchesReach) {
    globalVar::playMusic = true;
    auto p = show<bg_credits_panel>();
    toPage(p, 30);
    ASSERT_TRUE(runTo(p, bg_credits_panel::kCard));
    EXPECT_EQ(liveCopies("menuMusic"), 1);
    EXPECT_TRUE(globalVar::musicPlaying);
    EXPECT_EQ(host()->musicNum, 6);
    ASSERT_TRUE(runTo(p, bg_credits_panel::kTrophyPage, 300));
    leaveToTitle(p);
    h->frames(5);
    EXPECT_EQ(liveCopies("menuMusic"), 1) << "the title screen adds no second copy";
    h->tap("btn_music");
    EXPECT_EQ(liveCopies("menuMusic"), 0) << "the title's switch stops it";
    h->tap("btn_music");
    EXPECT_EQ(liveCopies("menuMusic"), 1);
    globalVar::missionAdd = false;  // the hub's own page, not the mission list
    main()->select_the_level();
    h->frames(2);
    EXPECT_EQ(liveCopies("menuMusic"), 1);
    h->tap("btn_music");
    EXPECT_EQ(liveCopies("menuMusic"), 0) << "the hub's switch stops it";
    h->tap("btn_music");
    EXPECT_EQ(liveCopies("menuMusic"), 1);
    // A briefing opened next plays its own track alone.
    globalVar::panelArray = {rt::make<bg_credits_panel>(main())};
    main()->play_the_panel();
    h->frames(1);
    EXPECT_EQ(liveCopies("menuMusic"), 0);
    EXPECT_EQ(liveCopies("musicCutscene4"), 1);
}

// With music off the ending starts nothing and leaves the flag clear, so
// music switched on in the hub afterwards starts the menu track.
TEST_F(CreditsPanelTest, WithMusicOffTheEndingLeavesTheMenuMusicToTheSwitch) {
    globalVar::playMusic = false;
    auto p = show<bg_credits_panel>();
    EXPECT_EQ(p->at<rt::Clip>("img_x")->currentFrame(), 2);
    toTrophyPage(p);
    EXPECT_FALSE(globalVar::musicPlaying);
    EXPECT_EQ(liveCopies("menuMusic"), 0);
    leaveToTitle(p);
    globalVar::missionAdd = false;  // the hub's own page, not the mission list
    main()->select_the_level();
    h->frames(2);
    h->tap("btn_music");
    EXPECT_TRUE(globalVar::playMusic);
    EXPECT_EQ(liveCopies("menuMusic"), 1);
}

// Music turned on during the closing animation plays the menu music through
// the screen manager; turned off, it stops; the title adds no second copy.
TEST_F(CreditsPanelTest, TheMuteFromTheCardOnTurnsTheMenuMusic) {
    globalVar::playMusic = false;
    auto p = show<bg_credits_panel>();
    toPage(p, 30);
    ASSERT_TRUE(runTo(p, 100));
    h->tap(p->at("mute"));
    EXPECT_TRUE(globalVar::playMusic);
    EXPECT_TRUE(globalVar::musicPlaying);
    EXPECT_EQ(liveCopies("menuMusic"), 1);
    EXPECT_EQ(p->at<rt::Clip>("img_x")->currentFrame(), 1);
    h->tap(p->at("mute"));
    EXPECT_EQ(liveCopies("menuMusic"), 0);
    EXPECT_FALSE(globalVar::musicPlaying);
    ASSERT_TRUE(runTo(p, bg_credits_panel::kTrophyPage, 300));
    h->tap(p->at("mute"));
    EXPECT_EQ(liveCopies("menuMusic"), 1);
    leaveToTitle(p);
    h->frames(5);
    EXPECT_EQ(liveCopies("menuMusic"), 1);
    // Away and back: the manager starts its own track again, the host none.
    h->deactivate();
    h->activate();
    h->frames(1);
    EXPECT_EQ(liveCopies("menuMusic"), 1);
}

// A rewind from the closing animation keeps the menu music; the shot stops
// every sound and the card starts the menu music again, once.
TEST_F(CreditsPanelTest, AReplayedShotStartsTheMenuMusicAgainOnce) {
    globalVar::playMusic = true;
    auto p = show<bg_credits_panel>();
    toPage(p, 30);
    ASSERT_TRUE(runTo(p, 60));
    h->tap(p->at("rewind"));
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_EQ(liveCopies("menuMusic"), 1);
    toPage(p, 30);
    ASSERT_TRUE(runTo(p, bg_credits_panel::kShot));
    EXPECT_EQ(liveCopies("menuMusic"), 0);
    ASSERT_TRUE(runTo(p, bg_credits_panel::kCard));
    EXPECT_EQ(liveCopies("menuMusic"), 1);
    EXPECT_EQ(liveCopies("musicCutscene4"), 0);
}

}  // namespace
