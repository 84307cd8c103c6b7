// Start-up: the order of startApplication, the language table, the start-up
// clip with its captions up to the title screen, rewarded videos and the
// uncaught-error handler.
#include <cstdio>
#include <stdexcept>

#include "shell_fixture.hpp"

using namespace shelltest;

// A first run has no stored language, so start-up logs "LOCAL = NA" and settles on "en" here. The
// manager sits at (568, 320), the middle of the 1136 x 640 stage, so its children use coordinates
// relative to the centre; the pop-up's x of -133 is therefore 435 on the stage.
TEST_F(ShellTest, StartUpPreparesTheDeviceAndPlacesTheManagerAtTheStageCentre) {
    start();
    EXPECT_TRUE(rt::device::keptAwake());
    EXPECT_TRUE(rt::device::fullScreen());
    EXPECT_TRUE(rt::device::adsInitialised());
    EXPECT_TRUE(h->logged("LOCAL = NA"));
    EXPECT_EQ(globalVar::local, "en");
    ASSERT_TRUE(root());
    ASSERT_EQ(root()->numChildren(), 1);
    EXPECT_TRUE(root()->getChildAt(0).is(root()->game));
    EXPECT_EQ(main()->x(), 568);
    EXPECT_EQ(main()->y(), 320);
    EXPECT_FALSE(root()->rewardAwarded);
    EXPECT_EQ(main()->soundStatus, "intro");
    // The pop-up is the first child, the start-up clip above it.
    ASSERT_TRUE(main()->trophyDing);
    EXPECT_EQ(depth(main()->trophyDing), 0);
    EXPECT_EQ(depth(main()->intro), 1);
    EXPECT_EQ(main()->trophyDing->x(), -133);
    EXPECT_EQ(main()->trophyDing->y(), -285);
}

TEST_F(ShellTest, StartUpClipShowsItsCaptionsAndOpensTheTitleScreenAtFrame255) {
    start(1);
    ASSERT_TRUE(main()->intro);
    // The clip stands at frame 2 after start(1), so each step below adds to that: 2 + 104 = 106,
    // then + 76 = 182, + 72 = 254 and + 1 = 255. A change to the frames that start runs shifts all
    // four checkpoints.
    h->frames(104);  // frame 106
    ASSERT_EQ(main()->intro->currentFrame(), 106);
    auto txt1 = main()->intro->find<rt::TextField>("txt1");
    auto txt2 = main()->intro->find<rt::TextField>("txt2");
    ASSERT_TRUE(txt1 && txt2);
    EXPECT_EQ(txt1->text(), main()->myXML.text("start", 0));
    EXPECT_EQ(txt2->text(), main()->myXML.text("start", 1));
    EXPECT_EQ(txt1->text(), "PLAY WITH HEADPHONES");
    h->frames(76);  // frame 182
    EXPECT_EQ(txt1->text(), main()->myXML.text("start", 2));
    EXPECT_FALSE(main()->splash_screen);
    h->frames(72);  // frame 254
    // The clip must still exist one frame before the switch, which pins the change of screen to
    // frame 255 exactly rather than somewhere before it.
    ASSERT_TRUE(main()->intro);
    EXPECT_EQ(main()->intro->currentFrame(), 254);
    h->frames(1);  // frame 255
    EXPECT_FALSE(main()->intro);
    ASSERT_TRUE(main()->splash_screen);
    EXPECT_TRUE(main()->splash_screen->onStage());
    // The title screen lies below the pop-up; no overlay on the title screen.
    EXPECT_LT(depth(main()->splash_screen), depth(main()->trophyDing));
    EXPECT_FALSE(main()->ammo);
    // show_splash starts the menu music.
    EXPECT_TRUE(globalVar::musicPlaying);
    EXPECT_TRUE(playing("menuMusic"));
    EXPECT_EQ(h->find("txt_continue").cast<rt::TextField>()->text(), "CONTINUE");
}

TEST_F(ShellTest, TitleScreenContinueGoesToTheHubOnceASaveExists) {
    // The state is loaded first, then changed and written back, all before the application starts,
    // so that the title screen meets an existing save. The fixture begins each test without one.
    globalVar::ensureLoaded();
    globalVar::lock_lot = false;
    globalVar::saveShared();
    startToTitle();
    h->tap("continueGame");
    ASSERT_TRUE(main()->level_select_screen);
    EXPECT_FALSE(main()->splash_screen);
    ASSERT_TRUE(main()->ammo);
    EXPECT_EQ(main()->soundStatus, "menu");
}

TEST_F(ShellTest, LanguageOfTheFirstRunFollowsTheDevice) {
    struct Case {
        const char* device;
        const char* local;
    };
    // Mostly the part before "-" or "_" decides, so "de-AT" gives "gr" just as "de" does. Chinese
    // is the exception: only "zh-CN" gives "ch", while "zh-TW" and plain "zh" fall back to "en",
    // as do empty and unknown codes. The game's own codes differ from the device's, for example
    // "sp" for "es" and "tk" for "tr".
    const Case cases[] = {{"en", "en"},    {"en-GB", "en"}, {"zh-CN", "ch"}, {"zh-TW", "en"}, {"zh", "en"},
                          {"pt-BR", "en"}, {"es", "sp"},    {"es-MX", "sp"}, {"ru", "ru"},    {"de", "gr"},
                          {"de-AT", "gr"}, {"it", "it"},    {"tr", "tk"},    {"fr", "fr"},    {"fr_CA", "fr"},
                          {"", "en"},      {"xx", "en"}};
    for (const Case& c : cases) EXPECT_EQ(root_clip::localFor(c.device), c.local) << c.device;
}

TEST_F(ShellTest, StoredLanguageIsNeverReplacedFromTheDevice) {
    globalVar::ensureLoaded();
    globalVar::local = "fr";
    // A German device would give "gr" on a first run, so a result of "fr" can only come from the
    // stored value. The absent "LOCAL = NA" line shows that the first-run branch was not taken.
    rt::device::setLanguage("de-DE");
    start();
    EXPECT_EQ(globalVar::local, "fr");
    EXPECT_FALSE(h->logged("LOCAL = NA"));
}

// ---------------------------------------------------------------------------
// uncaught errors

namespace {
// Throws from a timer callback instead of the test body, so the exception reaches the runtime's
// handler rather than failing the test directly. Nothing happens until the harness clock next
// advances. The text is captured by value because the callback runs after this function has
// returned.
void raiseUncaught(const std::string& what) {
    rt::delay(0, [what] { throw std::runtime_error(what); });
}
}  // namespace

TEST_F(ShellTest, UncaughtErrorsAreLoggedAtMostOncePerSecond) {
    start();
    raiseUncaught("first failure");
    h->ms(1);
    h->ms(199);
    raiseUncaught("second failure");  // 200 ms after the first
    h->ms(1);
    EXPECT_EQ(h->logCount("ERROR: "), 1u);
    EXPECT_TRUE(h->logged("ERROR: first failure"));
    EXPECT_FALSE(h->logged("second failure"));
    raiseUncaught("fourth failure");
    h->ms(1);
    // The advances so far add up to 1 + 199 + 1 + 1 + 797 = 999 ms, one short of the 1000 ms
    // window, so the second and fourth failures are still held back without a line.
    h->ms(797);
    EXPECT_EQ(h->logCount("ERROR: "), 1u);
    // Re-armed, it says how many it did not show.
    h->ms(1);
    EXPECT_TRUE(h->logged("ERROR: 2 more errors in the 1000 ms after it, not shown"));
    raiseUncaught("third failure");  // 1000 ms after the first
    h->ms(1);
    EXPECT_TRUE(h->logged("ERROR: third failure"));
    // The summary carries the "ERROR: " prefix too, so the three lines are the first failure, the
    // summary and the third failure.
    EXPECT_EQ(h->logCount("ERROR: "), 3u);
    // A quiet second re-arms without a count.
    h->ms(1001);
    EXPECT_EQ(h->logCount("ERROR: "), 3u);
    // The game goes on: frames still run.
    const uint64_t ticks = h->runtime().tickCount();
    h->frames(3);
    EXPECT_EQ(h->runtime().tickCount(), ticks + 3);
}

// ---------------------------------------------------------------------------
// rewarded videos

TEST_F(ShellTest, WatchedCreditVideoWithSoundOffPaysAndLeavesTheVolumeAtZero) {
    startToHub();
    // With sound switched off, the end of the video must not put the volume back to 1. The fixture
    // scripts a watched video, which finishes and pays its 400 credits within the 10 ms below.
    globalVar::soundsOn = false;
    rt::SoundMixer::setVolume(0);
    const int money = globalVar::money;
    root()->adRewardShow("cash");
    h->ms(10);
    EXPECT_EQ(rt::SoundMixer::volume(), 0);
    EXPECT_EQ(globalVar::money, money + 400);
    EXPECT_TRUE(h->logged("CASH VIDEO CLICKED"));
}

TEST_F(ShellTest, WatchedVideoWithSoundOnRestoresTheVolumeAfterMutingItWhilePlaying) {
    startToHub();
    globalVar::soundsOn = true;
    // An interactive video stays open until the test closes it, which leaves time to read the
    // muted volume while it is showing.
    rt::device::scriptVideo(rt::device::VideoOutcome::Interactive);
    root()->adRewardShow("cash");
    h->ms(10);
    ASSERT_TRUE(rt::device::videoShowing());
    EXPECT_EQ(rt::SoundMixer::volume(), 0);
    // The video is closed only after its whole length plus 10 ms has run, so it counts as watched
    // and the reward is given.
    h->ms(rt::device::kVideoSeconds * 1000 + 10);
    rt::device::closeVideo();
    h->ms(10);
    EXPECT_EQ(rt::SoundMixer::volume(), 1);
    EXPECT_TRUE(root()->rewardAwarded);
    EXPECT_TRUE(h->logged("CASH VIDEO CLICKED"));
}

TEST_F(ShellTest, VideoClosedWithoutTheRewardPaysNothing) {
    startToHub();
    // A skipped video must leave both parts of the cash reward untouched: the credits and the
    // cashKeep time.
    rt::device::scriptVideo(rt::device::VideoOutcome::Skipped);
    const int money = globalVar::money;
    root()->adRewardShow("cash");
    h->ms(10);
    EXPECT_EQ(globalVar::money, money);
    EXPECT_EQ(globalVar::cashKeep, 0);
    EXPECT_FALSE(root()->rewardAwarded);
}

TEST_F(ShellTest, RewardWhoseReceiverIsGoneIsStillPaidAndSaved) {
    startToTitle();  // no overlay and no sniper screen
    ASSERT_FALSE(main()->ammo);
    const int money = globalVar::money;
    // The reward arrives while main()->ammo is null, so payment and saving cannot depend on the
    // overlay. Both values are read back from the save as well as from memory.
    root()->adRewardShow("cash");
    h->ms(10);
    EXPECT_EQ(globalVar::money, money + 400);
    EXPECT_EQ(globalVar::cashKeep, 1700000000 + 3600);
    EXPECT_EQ(saved<int64_t>("money"), money + 400);
    EXPECT_EQ(saved<int64_t>("cashKeep"), 1700000000 + 3600);

    // The bonus adds 200 on top of the 400 already paid, hence 600 over the starting money. Paying
    // it also sets showBonusNum back to -1.
    globalVar::showBonusNum = 3;
    root()->adRewardShow("bonus");
    h->ms(10);
    EXPECT_EQ(globalVar::money, money + 600);
    EXPECT_EQ(globalVar::showBonusNum, -1);
    EXPECT_EQ(saved<int64_t>("money"), money + 600);
    EXPECT_EQ(root()->rewardType, "bonus");
}

TEST_F(ShellTest, FailedVideoOnlyLogsItsParsedFailure) {
    struct Case {
        std::string json;
        std::string logged;
    };
    // A readable report logs its fields, text that does not parse logs an empty code, and a
    // 5000-character code is cut before it is logged.
    const Case cases[] = {
        {R"({"error_code": 509, "error_description": "No fill"})", "error_description: No fill"},
        {"{not json", "error_code: "},
        {R"({"error_code": ")" + std::string(5000, 'x') + R"("})", "error_code: x"},
    };
    startToHub();
    for (const Case& c : cases) {
        // Clearing the log keeps a line from the previous case from satisfying this one, and the
        // length check below then covers only this case's output.
        h->clearLog();
        rt::SoundMixer::setVolume(1);
        rt::device::scriptVideo(rt::device::VideoOutcome::Failed, c.json);
        const int money = globalVar::money;
        root()->adRewardShow("cash");
        h->ms(10);
        EXPECT_TRUE(h->logged(c.logged)) << c.json;
        EXPECT_EQ(globalVar::money, money);
        EXPECT_EQ(rt::SoundMixer::volume(), 1);  // never lowered
        for (const std::string& line : h->log()) EXPECT_LT(line.size(), 1000u) << "logged in full: " << c.json;
    }
}

TEST_F(ShellTest, AdvertisingKeyComesFromTheSettingsAndIsNeverLogged) {
    const std::string file = h->dataDir() + "/settings.ini";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        // Stops the test before a null file handle reaches fputs. The close that follows flushes
        // the text, so it is on disk when start-up reads the settings.
        ASSERT_TRUE(f);
        std::fputs("ad_app_key = 0a1b2c3d\n", f);
        std::fclose(f);
    }
    // The settings path must be set before start(), because start-up is what initialises
    // advertising.
    rt::device::setSettingsFile(file);
    start();
    EXPECT_TRUE(rt::device::adsInitialised());
    for (const std::string& line : h->log()) EXPECT_EQ(line.find("0a1b2c3d"), std::string::npos) << line;
}

TEST_F(ShellTest, AnalyticsHookKeepsTheNamesItReceives) {
    // The exact count of 2 needs a list that is empty when the test begins. Names are kept in the
    // order they arrive.
    gui_analytics::setAnalytics("mission_win");
    gui_analytics::setAnalytics("first_fail");
    ASSERT_EQ(gui_analytics::received().size(), 2u);
    EXPECT_EQ(gui_analytics::received()[0], "mission_win");
    EXPECT_EQ(gui_analytics::received()[1], "first_fail");
    // Ten names more than the limit go in, on top of the two already held, and the size must stop
    // at kKept.
    for (size_t i = 0; i < gui_analytics::kKept + 10; ++i) gui_analytics::setAnalytics("x");
    EXPECT_EQ(gui_analytics::received().size(), gui_analytics::kKept);
}
