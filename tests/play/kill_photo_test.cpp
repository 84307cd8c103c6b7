// The kill photo: when a headshot schedules a capture, what the capture
// draws, and that nothing is captured once the screen is gone.
#include "end_screen_fixture.hpp"

namespace endtest {
namespace {

using Delays = KillPhoto::Delays;

// Fixture that swaps the stage capturer for a recorder. HUD and badge change only while a capture
// runs and are back before it returns, so the recorder copies their state from inside the call.
// The count is not reset when a test reopens the screen, so tests with several openings compare
// against the running total.
class KillPhotoTest : public EndScreenTest {
protected:
    void SetUp() override {
        EndScreenTest::SetUp();
        // Reads through `screen`, so a capture that ran after the screen was reset would
        // dereference an empty pointer.
        rt::setStageCapturer([this](double scale) {
            ++captures;
            Seen s;
            s.hudAlpha = screen->hud->alpha();
            s.badgeFrame = screen->photo->badge->currentFrame();
            s.badgeVisible = screen->photo->badge->visible();
            seen.push_back(s);
            return std::make_shared<rt::BitmapData>(static_cast<int>(1136 * scale), static_cast<int>(640 * scale));
        });
    }
    // Milliseconds from now until the pending capture has run (-1: none by `limit`).
    int msUntilCaptured(int limit) {
        // Counting from the current total lets this be used after earlier captures. Stepping one
        // millisecond at a time makes the returned wait exact.
        const int before = captures;
        for (int t = 1; t <= limit; ++t) {
            h->ms(1);
            if (captures > before) return t;
        }
        return -1;
    }
    struct Seen {
        double hudAlpha;
        int badgeFrame;
        bool badgeVisible;
    };
    int captures = 0;
    std::vector<Seen> seen;
};

TEST_F(KillPhotoTest, TheFirstHeadshotCapturesAfterTheScreensDelay) {
    struct Case {
        const char* screen;
        Delays delays;
        bool slowed;
        // Bounds of the wait in milliseconds; the check below allows one more at the top.
        int earliest, latest;
    } cases[] = {
        {"sniper", Delays::sniper(), false, 200, 399},
        {"sniper in slow motion", Delays::sniper(), true, 200, 699},
        {"pistol", Delays::pistol(), false, 50, 249},
        {"assault rifle", Delays::assaultRifle(), false, 50, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        int lo = 100000, hi = 0;
        // Each pass reopens the screen so that its headshot is a first one, which always
        // schedules. Twelve passes give the random wait room to differ, as the check after the
        // loop needs two unequal values.
        for (int i = 0; i < 12; ++i) {
            open(EndScreenSettings::sniper(), c.delays);
            screen->slowed = c.slowed;
            screen->headshot();
            // The 20 ms margin separates late from missing: for the sniper, a capture at 410 is
            // returned and fails the upper bound, while none by 419 gives -1 and fails the lower
            // one.
            const int t = msUntilCaptured(c.latest + 20);
            ASSERT_GE(t, c.earliest);
            ASSERT_LE(t, c.latest + 1);
            lo = std::min(lo, t);
            hi = std::max(hi, t);
            EXPECT_TRUE(screen->photo->photoTaken);
        }
        EXPECT_LT(lo, hi);  // the wait is drawn at random
    }
}

TEST_F(KillPhotoTest, QuickHeadshotsBeforeThePictureEachRestartTheWait) {
    open();
    screen->slowed = true;
    screen->headshot();
    // 150 ms is below the shortest wait of 200, so the earlier capture is still pending at each
    // new headshot, whatever was drawn.
    h->ms(150);
    screen->headshot();
    h->ms(150);
    screen->headshot();
    EXPECT_EQ(captures, 0);
    const int t = msUntilCaptured(800);
    EXPECT_GE(t, 200);
    EXPECT_LE(t, 700);
    // Longer than any slowed wait, so a capture left over from the first two headshots would show
    // up as a second one.
    h->ms(1000);
    EXPECT_EQ(captures, 1);
}

TEST_F(KillPhotoTest, LaterHeadshotsReplaceThePictureOneTimeInThree) {
    open();
    screen->headshot();
    h->ms(500);
    ASSERT_TRUE(screen->photo->photoTaken);
    int scheduled = 0;
    for (int i = 0; i < 300; ++i) {
        // Cancelling first makes `pending()` answer for this headshot alone. The clock stands
        // still in the loop, so nothing is captured meanwhile.
        screen->photo->photoInterval.cancel();
        screen->headshot();
        if (screen->photo->photoInterval.pending()) ++scheduled;
    }
    // One in three of 300 is 100 with a standard deviation of about 8, so these limits lie more
    // than three deviations out on either side.
    EXPECT_GT(scheduled, 70);
    EXPECT_LT(scheduled, 130);
    // A later picture waits d + random × d (d = 200 on the sniper screen).
    screen->photo->photoInterval.cancel();
    while (!screen->photo->photoInterval.pending()) screen->headshot();
    const int t = msUntilCaptured(500);
    EXPECT_GE(t, 200);
    EXPECT_LE(t, 400);
}

TEST_F(KillPhotoTest, TheCaptureDrawsWithoutTheHudAndWithTheBadge) {
    open();
    // A value other than 1 tells restoring the earlier alpha from simply setting it to full.
    screen->hud->setAlpha(0.8);
    screen->headshot();
    h->ms(500);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].hudAlpha, 0);
    EXPECT_EQ(seen[0].badgeFrame, 2);
    EXPECT_TRUE(seen[0].badgeVisible);
    // Within the same call everything is back.
    EXPECT_EQ(screen->hud->alpha(), 0.8);
    EXPECT_EQ(screen->photo->badge->currentFrame(), 1);
    EXPECT_FALSE(screen->photo->badge->visible());
    ASSERT_TRUE(screen->photo->picture);
    EXPECT_EQ(screen->photo->picture->width(), 1136);
    EXPECT_EQ(screen->photo->picture->height(), 640);
    EXPECT_EQ(screen->photo->badge->parent().get(), screen.get());
}

TEST_F(KillPhotoTest, AFailedCaptureLeavesTheScreenAsItWas) {
    // Replaces the fixture's recorder; the exception must not escape from the clock step below.
    rt::setStageCapturer([](double) -> std::shared_ptr<rt::BitmapData> { throw rt::Error("no renderer"); });
    open();
    screen->headshot();
    h->ms(500);
    EXPECT_FALSE(screen->photo->photoTaken);
    EXPECT_EQ(screen->hud->alpha(), 1);
    EXPECT_FALSE(screen->photo->badge->visible());
}

TEST_F(KillPhotoTest, TheSoftwareCaptureTakesTheWholeStage) {
    // Removes the fixture's recorder, so `captures` and `seen` stay unused here.
    rt::setStageCapturer(nullptr);
    open();
    screen->headshot();
    h->ms(500);
    ASSERT_TRUE(screen->photo->picture);
    EXPECT_EQ(screen->photo->picture->width(), 1136);
    EXPECT_EQ(screen->photo->picture->height(), 640);
}

TEST_F(KillPhotoTest, ACaptureDueAfterTheScreenIsGoneDoesNothing) {
    // Torn down by its remover before the capture is due.
    open();
    screen->headshot();
    // Short of the 200 ms minimum, so the capture is still pending when the remover runs.
    h->ms(100);
    screen->remover();
    h->ms(1000);
    EXPECT_EQ(captures, 0);
    EXPECT_FALSE(screen->photo->photoTaken);
    EXPECT_FALSE(screen->photo->badge->parent());

    // Taken off the stage without its remover.
    open();
    screen->headshot();
    screen->removeFromParent();
    h->ms(1000);
    EXPECT_EQ(captures, 0);

    // Destroyed outright.
    open();
    screen->headshot();
    screen->removeFromParent();
    screen.reset();
    EXPECT_NO_THROW(h->ms(1000));
    EXPECT_EQ(captures, 0);

    // A headshot after the remover schedules nothing.
    open();
    screen->remover();
    screen->headshot();
    EXPECT_FALSE(screen->photo->photoInterval.pending());
}

// In the window the capture waits for the next draw: the delay only asks for
// it, and the draw takes it with the HUD hidden for that one draw. A screen
// torn down or gone before the draw has nothing taken.
TEST_F(KillPhotoTest, InTheWindowThePictureIsTakenAtTheNextDraw) {
    // Restores the global mode in its destructor, so a failed ASSERT that returns early does not
    // leave it on for later tests.
    struct AtDraw {
        AtDraw() { rt::setCapturesAtDraw(true); }
        ~AtDraw() { rt::setCapturesAtDraw(false); }
    } atDraw;
    // Plays the part of the window's draw: takes the queued requests and runs each one.
    auto draw = [] {
        for (rt::PendingCapture& c : rt::takePendingCaptures()) rt::takeCapture(c);
    };
    open();
    screen->hud->setAlpha(0.8);
    screen->headshot();
    h->ms(500);
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(screen->hud->alpha(), 0.8);
    draw();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].hudAlpha, 0);
    EXPECT_TRUE(seen[0].badgeVisible);
    EXPECT_EQ(screen->hud->alpha(), 0.8);
    EXPECT_FALSE(screen->photo->badge->visible());
    EXPECT_TRUE(screen->photo->photoTaken);
    // The first draw emptied the queue, so a second one takes nothing.
    draw();
    EXPECT_EQ(captures, 1);

    for (bool destroy : {false, true}) {
        open();
        screen->headshot();
        // Long enough for the wait to end, so the request is already queued when the screen goes.
        // The total stays at the 1 from the first half.
        h->ms(500);
        if (destroy) {
            screen->removeFromParent();
            screen.reset();
        } else {
            screen->remover();
        }
        draw();
        EXPECT_EQ(captures, 1) << (destroy ? "destroyed" : "removed");
    }
}

TEST_F(KillPhotoTest, TheRemoverFreesThePictureAndTakesDownWhatTheEndScreenPlaced) {
    open();
    screen->headshot();
    h->ms(500);
    win();
    // Held locally so that their parents can still be checked after the remover has run.
    auto shot = screen->photo->screenshot;
    auto border = screen->photo->photoborder;
    ASSERT_TRUE(shot && border);
    EXPECT_FALSE(shot->visible());
    EXPECT_FALSE(border->visible());
    // From the bottom up the order is HUD, picture, border.
    EXPECT_GT(screen->getChildIndex(border), screen->getChildIndex(shot));
    EXPECT_GT(screen->getChildIndex(shot), screen->getChildIndex(screen->hud));
    screen->remover();
    EXPECT_FALSE(shot->parent());
    EXPECT_FALSE(border->parent());
    EXPECT_FALSE(screen->photo->picture);
    EXPECT_FALSE(screen->photo->photoTaken);
    EXPECT_FALSE(screen->photo->photoborderAdded);
}

}  // namespace
}  // namespace endtest
