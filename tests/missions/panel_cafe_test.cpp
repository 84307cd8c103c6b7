// The cafe's briefing: the chapter card on page 1 and the storage question.
#include "missions/chapter1/cafe_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {
using CafePanelTest = PanelTest;
}

// The line in the bubble is compared with a literal, while the title and description are compared
// with entries 0 and 1 of the cafe's texts. The second half swaps the texts to show that only the
// latter follow the language.
TEST_F(CafePanelTest, PageOneIsTheChapterCardWithItsFixedLineOnADarkBubble) {
    auto p = show<bg_cafe_panel>();
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_EQ(p->myText->text(), "Chapter 1.   present day...");
    EXPECT_TRUE(p->left);
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.title1")->text(), main()->myXML.text("chapter1/cafe/line", 0));
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.desc1")->text(), main()->myXML.text("chapter1/cafe/line", 1));
    EXPECT_FALSE(p->at<rt::TextField>("chapter.titles.desc1")->text().empty());
    EXPECT_EQ(bubbleFill(*p->at<rt::Clip>("mark")), 0x000000u);
    // The colours are reversed on this page: kBubbleLight, a fill elsewhere, is the ink here on a
    // black bubble.
    EXPECT_EQ(p->myText->format().color, briefing::kBubbleLight);
    // The fixed line stays the same in every language.
    useTexts("<chapter1><cafe><line>KAPITEL 1</line><line>X</line></cafe></chapter1>");
    // Calling setText again is enough to pick up the new texts; the panel need not be reopened.
    p->setText();
    EXPECT_EQ(p->myText->text(), "Chapter 1.   present day...");
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.title1")->text(), "KAPITEL 1");
}

TEST_F(CafePanelTest, EntryLaunchesTheCafeOnTheSniperScreenAndPlaysTrackOne) {
    // Both values start out different from what the entry must write, so the checks cannot pass on
    // leftovers.
    globalVar::gametype = 2;
    globalVar::playBonus = true;
    show<bg_cafe_panel>();
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_FALSE(globalVar::playBonus);
    EXPECT_EQ(globalVar::mission, "bg_cafe");
    EXPECT_TRUE(playing("musicCutscene1"));
    EXPECT_EQ(host()->musicNum, 1);
}

TEST_F(CafePanelTest, StorageQuestionIsAskedUntilAnswered) {
    // The first two fields set the scene and the rest are the expected results. In the last case
    // the device would grant, yet permission stays false, because a question already asked leads
    // to no new request.
    struct Case {
        bool asked;
        bool granted;
        int requests;
        bool permission;
        const char* log;
    };
    const Case cases[] = {
        {false, true, 1, true, "User's decision: GRANTED"},
        {false, false, 1, false, "User's decision: DENIED"},
        {true, true, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        restart();
        globalVar::permissionAsked = c.asked;
        globalVar::permission = false;
        // The answer has to be scripted before the panel opens, since opening it is what sends the
        // request.
        rt::device::scriptPermission(c.granted);
        // Only the growth of the counter is compared, so requests from earlier cases do not
        // matter.
        const int before = rt::device::permissionRequests();
        globalVar::panelArray = {rt::make<bg_cafe_panel>(main())};
        main()->play_the_panel();
        // The entry goes on without waiting for the answer.
        EXPECT_EQ(globalVar::mission, "bg_cafe");
        // No time has passed since the panel opened, so the flag still has its starting value; it
        // turns true only when the answer comes in during the 100 ms below.
        EXPECT_EQ(globalVar::permissionAsked, c.asked);
        h->ms(100);
        EXPECT_EQ(rt::device::permissionRequests() - before, c.requests) << c.granted;
        EXPECT_EQ(globalVar::permission, c.permission) << c.granted;
        EXPECT_TRUE(globalVar::permissionAsked);
        if (c.log) {
            EXPECT_TRUE(h->logged(c.log));
            EXPECT_TRUE(h->logged(c.granted ? "granted" : "denied"));
        }
    }
}

TEST_F(CafePanelTest, AnAnswerArrivingAfterThePanelIsGoneChangesNothing) {
    globalVar::permissionAsked = false;
    auto p = rt::make<bg_cafe_panel>(main());
    globalVar::panelArray = {p};
    main()->play_the_panel();
    // The panel is taken down and then both references held here, the array's and the local one,
    // are dropped before time moves on. The answer therefore arrives with the request still open
    // and the panel gone, and must leave the flag false.
    p->homer();
    globalVar::panelArray.clear();
    p.reset();
    h->ms(100);
    EXPECT_FALSE(globalVar::permissionAsked);  // asked again at the next cafe briefing
}

TEST_F(CafePanelTest, FadePagesWaitForTheFaderOtherPagesTurnAtOnce) {
    auto p = show<bg_cafe_panel>();
    // Only page 1 and page 2 are given time to settle. The first tap after a settle turns 1 to 2,
    // the next is swallowed by the running fade, and after another settle two taps in a row go 2
    // to 3 to 4.
    settle(p);
    tapPage();
    ASSERT_EQ(p->currentFrame(), 2);  // a fade page
    tapPage();
    EXPECT_EQ(p->currentFrame(), 2);
    settle(p);
    tapPage();
    tapPage();
    EXPECT_EQ(p->currentFrame(), 4);  // page 3 turned at once
}
