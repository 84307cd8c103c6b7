// What every play screen does with the back key and the background, one row
// a screen: the back key shows the pause overlay and stops the clock the
// screen's delay later (a second press while that is pending changes
// nothing), and a press on the stopped clock resumes; coming back from the
// background runs the clock at 24, pauses 40 ms later and stops the clock.
#include "hand_fixture.hpp"
#include "play/sniper_screen.hpp"
#include "test_range.hpp"

namespace handtest {
namespace {

enum class Kind { Sniper, Pistol, Rifle };
struct PauseRow {
    const char* what;
    Kind kind;
    int gametype;
    double pauseMs;  // from the overlay to the stopped clock
};
const PauseRow kRows[] = {
    {"sniper", Kind::Sniper, 1, 40},
    {"pistol", Kind::Pistol, 2, 20},
    {".22", Kind::Pistol, 4, 20},
    {"rifle", Kind::Rifle, 3, 40},
};

struct EveryScreen : HandScreens {
    // The row's screen on its scene, through the loading screen.
    rt::Ptr<PlayScreenBase> play(const PauseRow& row) {
        restart();
        if (row.kind != Kind::Sniper) {
            ready(row.kind == Kind::Pistol ? Screen::Pistol : Screen::Rifle, row.gametype);
            return screen;
        }
        loadTestRangeArt();
        globalVar::gametype = row.gametype;
        globalVar::missionArray = {rt::make<test_range>(main())};
        main()->play_the_game();
        h->frames(the_game_itself::kLoadingEnd);
        return main()->play_screen;
    }
    static bool paused(const rt::Ptr<PlayScreenBase>& s) { return s->hud->at<rt::Clip>("pauser")->visible(); }
};

TEST_F(EveryScreen, TheBackKeyPausesAfterTheScreensDelayAndResumes) {
    for (const PauseRow& c : kRows) {
        SCOPED_TRACE(c.what);
        auto s = play(c);
        EXPECT_TRUE(h->back());
        EXPECT_TRUE(paused(s));
        h->ms(c.pauseMs - 5);
        EXPECT_TRUE(h->back());  // the pause is pending: ignored, its wait not restarted
        EXPECT_EQ(rt::frameRate(), 48);
        h->ms(10);
        EXPECT_EQ(rt::frameRate(), 0);
        EXPECT_TRUE(h->back());
        EXPECT_EQ(rt::frameRate(), 48);
        EXPECT_FALSE(paused(s));
    }
}

TEST_F(EveryScreen, ComingBackFromTheBackgroundPausesPlay) {
    for (const PauseRow& c : kRows) {
        SCOPED_TRACE(c.what);
        auto s = play(c);
        h->deactivate();
        EXPECT_EQ(rt::frameRate(), 0);
        h->activate();
        EXPECT_EQ(rt::frameRate(), 24);
        EXPECT_FALSE(paused(s));
        h->ms(40);  // the screen pauses itself
        EXPECT_TRUE(paused(s));
        h->ms(c.pauseMs);  // and the pause stops the clock
        EXPECT_EQ(rt::frameRate(), 0);
    }
}

}  // namespace
}  // namespace handtest
