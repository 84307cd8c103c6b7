// The supplies overlay: its pages and controls, the back key, the credit
// video and its one-hour wait, the stage-wide release dispatch and the save
// in its tear-down.
#include "shell_fixture.hpp"

using namespace shelltest;

namespace {
std::string text(const rt::Ptr<ammoClip>& a, const std::string& name) {
    auto t = a->find<rt::TextField>(name);
    return t ? t->text() : "<missing " + name + ">";
}
}  // namespace

TEST_F(ShellTest, OverlayShowsTheBalanceEveryFrame) {
    startToHub();
    EXPECT_EQ(text(ammo(), "money"), "200");
    globalVar::money = 1234;
    h->frames(1);
    EXPECT_EQ(text(ammo(), "money"), "1234");
}

TEST_F(ShellTest, UpgradeOpensAndClosesTheCreditPage) {
    startToHub();
    h->frames(40);  // the view settled
    h->tap("ammo.upgrade");
    EXPECT_EQ(ammo()->currentFrame(), 2);
    EXPECT_EQ(main()->x(), 568);  // no nudge on the way in
    h->frames(1);
    audio().clearRecords();
    h->tap("ammo.upgrade");
    EXPECT_EQ(ammo()->currentFrame(), 1);
    EXPECT_EQ(main()->x(), 550);
    EXPECT_EQ(audio().plays("ui_back"), 1);
}

TEST_F(ShellTest, BackOutClosesTheCreditPageAndRestoresTheVolume) {
    startToHub();
    h->tap("ammo.upgrade");
    h->frames(1);
    rt::SoundMixer::setVolume(0);
    h->tap("ammo.backOut");
    EXPECT_EQ(ammo()->currentFrame(), 1);
    EXPECT_EQ(main()->x(), 550);
    EXPECT_EQ(rt::SoundMixer::volume(), 1);
}

TEST_F(ShellTest, BackKeyClosesOnlyTheCreditPageWithoutANudge) {
    startToHub();
    h->tap("ammo.upgrade");
    h->frames(40);
    ASSERT_EQ(main()->x(), 568);
    audio().clearRecords();
    EXPECT_TRUE(h->back());
    EXPECT_EQ(ammo()->currentFrame(), 1);
    EXPECT_EQ(main()->x(), 568);
    EXPECT_EQ(audio().plays("ui_back"), 1);
    ASSERT_TRUE(main()->level_select_screen);  // the hub did not see the key
    // On page 1 the key is the hub's: it goes back to the title screen.
    EXPECT_TRUE(h->back());
    EXPECT_TRUE(main()->splash_screen);
}

TEST_F(ShellTest, LeavingTheCreditPageRestoresTheVolumeOnTheNextFrameOnlyWithSoundOn) {
    for (bool soundOn : {true, false}) {
        restart();
        startToHub();
        globalVar::soundsOn = soundOn;
        ammo()->showFrame(2);
        h->frames(1);
        rt::SoundMixer::setVolume(0);
        ammo()->showFrame(1);
        EXPECT_EQ(rt::SoundMixer::volume(), 0);
        h->frames(1);
        EXPECT_EQ(rt::SoundMixer::volume(), soundOn ? 1 : 0) << "sound on: " << soundOn;
    }
}

TEST_F(ShellTest, ReleaseOnAnotherLayersControlOfTheSameNameRunsTheOverlayAction) {
    startToHub();
    ammo()->showFrame(2);
    h->frames(1);
    // A close control of a screen below, named as the overlay's own.
    auto other = rt::make<rt::Clip>();
    other->setName("backOut");
    other->graphics().beginFill(0xff0000);
    other->graphics().drawRect(0, 0, 40, 40);
    other->graphics().endFill();
    other->setPosition(20, 20);
    h->stage()->addChild(other);
    h->tap(30, 30);
    EXPECT_EQ(ammo()->currentFrame(), 1);
    EXPECT_EQ(main()->x(), 550);
}

TEST_F(ShellTest, CreditVideoPaysFourHundredAndStartsTheHourWait) {
    startToHub();
    rt::device::scriptVideo(rt::device::VideoOutcome::Interactive);
    h->tap("ammo.upgrade");
    h->frames(1);
    EXPECT_FALSE(ammo()->at("cashVidLoading")->visible());
    EXPECT_EQ(text(ammo(), "title1"), "WATCH VIDEO");
    const int money = globalVar::money;
    h->tap("ammo.cashVid");
    EXPECT_TRUE(ammo()->at("cashVidLoading")->visible());
    EXPECT_TRUE(ammo()->at("cashVidClose")->visible());
    EXPECT_EQ(text(ammo(), "title1"), "LOADING VIDEO...");
    EXPECT_EQ(root()->rewardType, "cash");
    EXPECT_EQ(rt::device::videoRequests(), 1);
    EXPECT_EQ(saved<bool>("gameSaved"), true);
    h->frames(1);
    EXPECT_EQ(text(ammo(), "title1"), "LOADING VIDEO...");  // kept while loading
    h->ms(rt::device::kVideoSeconds * 1000 + 50);
    rt::device::closeVideo();
    h->ms(5);
    EXPECT_EQ(globalVar::money, money + 400);
    EXPECT_EQ(globalVar::cashKeep, 1700000000 + 3600);
    EXPECT_EQ(ammo()->currentFrame(), 1);
    EXPECT_EQ(text(ammo(), "moneyAnim.anim.money"), "+400");
    EXPECT_TRUE(ammo()->at<rt::Clip>("moneyAnim")->isPlaying());
    EXPECT_TRUE(h->logged("CASH VIDEO CLICKED"));
    EXPECT_GE(audio().plays("ui_purchase"), 1);
    EXPECT_EQ(saved<int64_t>("money"), money + 400);
    EXPECT_EQ(saved<int64_t>("cashKeep"), 1700000000 + 3600);

    // While the wait runs the video cannot be asked for; the caption counts down.
    h->tap("ammo.upgrade");
    h->frames(1);
    EXPECT_EQ(text(ammo(), "title1"), "59:59");
    h->tap("ammo.cashVid");
    EXPECT_EQ(rt::device::videoRequests(), 1);
    EXPECT_FALSE(ammo()->at("cashVidLoading")->visible());

    // The next visit after the hour: the wait is over and the video works at once.
    h->back();
    rt::device::advanceWallClock(3600);
    h->tap("ammo.upgrade");
    h->frames(1);
    EXPECT_EQ(globalVar::cashKeep, 0);
    EXPECT_EQ(text(ammo(), "title1"), "WATCH VIDEO");
    h->tap("ammo.cashVid");
    EXPECT_EQ(rt::device::videoRequests(), 2);
}

TEST_F(ShellTest, CreditVideoRewardDuringAWaitDoesNotExtendIt) {
    startToHub();
    globalVar::cashKeep = 1700000000 + 100;
    ammo()->rewardCash();
    EXPECT_EQ(globalVar::cashKeep, 1700000000 + 100);
}

TEST_F(ShellTest, WaitCaptionCountsDownInMinutesAndHours) {
    struct Case {
        double left;
        const char* shown;
    };
    const Case cases[] = {{3599.9, "59:59"}, {59.5, "00:59"}, {3725, "01:02:05"}, {0.4, "00:00"}, {36000, "10:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(ammoClip::countdown(c.left), c.shown) << c.left;

}

// A wait ending more than an hour from now comes from a clock set back after
// the video: it is taken as an hour from now, so the video is back within the
// hour however far the clock went back.
TEST_F(ShellTest, AWaitLongerThanAnHourIsTakenAsAnHourFromNow) {
    struct Case {
        int64_t ahead;  // cashKeep - now, in seconds
        int64_t kept;   // what the page leaves of it
        const char* shown;
    };
    const Case cases[] = {
        {100, 100, "01:39"},  // the clock stands a quarter second past the whole
        {3600, 3600, "59:59"},
        {3601, 3600, "59:59"},
        {3725, 3600, "59:59"},
        {31 * 24 * 3600 + 3600, 3600, "59:59"},  // the clock set back 31 days
        {int64_t{1} << 40, 3600, "59:59"},
    };
    startToHub();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        globalVar::cashKeep = 1700000000 + c.ahead;
        ammo()->showFrame(2);
        h->frames(1);
        EXPECT_EQ(globalVar::cashKeep, 1700000000 + c.kept);
        EXPECT_EQ(text(ammo(), "title1"), c.shown);
        ammo()->showFrame(1);
    }
}

TEST_F(ShellTest, AfterTheClockIsSetBackTheCreditVideoWaitsOneHourAtMost) {
    startToHub();
    rt::device::scriptVideo(rt::device::VideoOutcome::Interactive);
    ammoClip::creditCashVideo();  // watched with the clock a month ahead
    EXPECT_EQ(globalVar::cashKeep, 1700000000 + 3600);
    rt::device::advanceWallClock(-31.0 * 24 * 3600);
    h->tap("ammo.upgrade");
    h->frames(1);
    EXPECT_EQ(text(ammo(), "title1"), "59:59");
    h->tap("ammo.cashVid");
    EXPECT_EQ(rt::device::videoRequests(), 0);
    h->back();
    rt::device::advanceWallClock(3600);
    h->tap("ammo.upgrade");
    h->frames(1);
    EXPECT_EQ(globalVar::cashKeep, 0);
    h->tap("ammo.cashVid");
    EXPECT_EQ(rt::device::videoRequests(), 1);
}

TEST_F(ShellTest, AWaitThatPassedWhileClosedIsClearedOnTheFirstFrameOfThePage) {
    startToHub();
    globalVar::cashKeep = 1700000000 - 5;
    h->frames(2);
    EXPECT_NE(globalVar::cashKeep, 0);  // only page 2 looks at it
    ammo()->showFrame(2);
    h->frames(1);
    EXPECT_EQ(globalVar::cashKeep, 0);
}

TEST_F(ShellTest, LoadingBoxIsHiddenOnEveryVisitAndClosedByItsControl) {
    startToHub();
    rt::device::scriptVideo(rt::device::VideoOutcome::Failed, R"({"error_code": 1, "error_description": "none"})");
    h->tap("ammo.upgrade");
    h->frames(1);
    h->tap("ammo.cashVid");
    h->ms(10);
    EXPECT_TRUE(ammo()->at("cashVidLoading")->visible());  // a failure leaves it
    h->tap("ammo.cashVidClose");
    EXPECT_FALSE(ammo()->at("cashVidLoading")->visible());
    EXPECT_EQ(text(ammo(), "title1"), "WATCH VIDEO");
    h->tap("ammo.cashVid");
    EXPECT_TRUE(ammo()->at("cashVidLoading")->visible());
    h->back();
    h->tap("ammo.upgrade");
    h->frames(1);
    EXPECT_FALSE(ammo()->at("cashVidLoading")->visible());
}

TEST_F(ShellTest, CreditVideoRequestAsksForTheStoragePermissionAndLogsTheAnswer) {
    startToHub();
    rt::device::scriptPermission(false);
    rt::device::scriptVideo(rt::device::VideoOutcome::Skipped);
    h->tap("ammo.upgrade");
    h->frames(1);
    const int asked = rt::device::permissionRequests();
    h->tap("ammo.cashVid");
    EXPECT_EQ(rt::device::permissionRequests(), asked + 1);
    h->ms(10);
    EXPECT_TRUE(h->logged("User's decision: denied"));
}

TEST_F(ShellTest, RemovedOverlayHearsNothingAndItsPermissionAnswerIsDropped) {
    startToHub();
    h->tap("ammo.upgrade");
    h->frames(1);
    h->tap("ammo.cashVid");  // a permission answer is outstanding
    rt::Ptr<ammoClip> old = ammo();
    globalVar::money = 4321;
    main()->removeAmmo();
    EXPECT_EQ(saved<int64_t>("money"), 4321);
    h->clearLog();
    h->ms(10);
    EXPECT_FALSE(h->logged("User's decision"));
    old->showFrame(2);
    h->back();  // its back key is gone: the hub takes it
    EXPECT_EQ(old->currentFrame(), 2);
    EXPECT_TRUE(main()->splash_screen);
}

TEST_F(ShellTest, CreditAnimationRestsUntilPlayedAndPlaysOnce) {
    startToHub();
    auto anim = ammo()->at<rt::Clip>("moneyAnim");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->at("anim")->visible());
    ammo()->playMoneyAnim("-690");
    h->frames(5);
    EXPECT_TRUE(anim->at("anim")->visible());
    EXPECT_EQ(text(ammo(), "moneyAnim.anim.money"), "-690");
    h->frames(anim->totalFrames());
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->currentFrame(), anim->totalFrames());
    EXPECT_FALSE(anim->at("anim")->visible());
}
