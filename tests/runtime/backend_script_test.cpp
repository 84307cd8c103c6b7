// The command line's script format: parsing (errors name the line) and runs
// on the headless host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/backend/headless/canvas.hpp"
#include "runtime/backend/headless/headless_host.hpp"
#include "runtime/backend/script.hpp"
#include "runtime/device/device.hpp"
#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"

namespace {

namespace script = rt::script;
using script::Op;

// Checks two stages of script handling. Text goes through script::parse, which yields steps
// carrying an op, a source line, a finger, numbers and a text, or throws a ScriptError. The steps
// then go to script::run, which drives a HeadlessHost. The run tests share a fixture whose buttons
// log the touch events they receive with finger and time, so one expected list checks order,
// target and timing together. Time and pointer state carry over between runs within a test, which
// makes the order of its calls matter.
TEST(ScriptParse, GoodLines) {
    const auto steps = script::parse(
        "# a comment\n"
        "\n"
        "wait 250\n"
        "frames 48\r\n"
        "tap 100 200.5\n"
        "  tap hud.buttons.fire  \n"
        "down 1 10 20\n"
        "down 2 fire\n"
        "move 1 30 40\n"
        "up 1\n"
        "up 2 5 6\n"
        "drag 0 0 100 50 300\n"
        "back\n"
        "deactivate\n"
        "activate\n"
        "screenshot out/my shot.png\n"
        "clock -3600000\n");
    // Fatal on purpose: the loop below indexes want by the number of steps, so a surplus step
    // would read past the array.
    ASSERT_EQ(steps.size(), 15u);
    // One expected step. The finger is 0 where the command names none, and a target given by name
    // leaves nums empty and fills text instead.
    struct Want {
        Op op;
        int line, finger;
        std::vector<double> nums;
        std::string text;
    };
    const Want want[] = {
        {Op::Wait, 3, 0, {250}, ""},
        {Op::Frames, 4, 0, {48}, ""},
        {Op::Tap, 5, 0, {100, 200.5}, ""},
        {Op::Tap, 6, 0, {}, "hud.buttons.fire"},
        {Op::Down, 7, 1, {10, 20}, ""},
        {Op::Down, 8, 2, {}, "fire"},
        {Op::Move, 9, 1, {30, 40}, ""},
        {Op::Up, 10, 1, {}, ""},
        {Op::Up, 11, 2, {5, 6}, ""},
        {Op::Drag, 12, 0, {0, 0, 100, 50, 300}, ""},
        {Op::Back, 13, 0, {}, ""},
        {Op::Deactivate, 14, 0, {}, ""},
        {Op::Activate, 15, 0, {}, ""},
        {Op::Screenshot, 16, 0, {}, "out/my shot.png"},
        {Op::Clock, 17, 0, {-3600000}, ""},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(want[i].line);
        EXPECT_EQ(steps[i].op, want[i].op);
        EXPECT_EQ(steps[i].line, want[i].line);
        EXPECT_EQ(steps[i].finger, want[i].finger);
        EXPECT_EQ(steps[i].nums, want[i].nums);
        EXPECT_EQ(steps[i].text, want[i].text);
    }
}

TEST(ScriptParse, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* mentions;
    };
    // A usage error also covers a wrong number of arguments: "up" takes a finger with both
    // coordinates or neither, so "up 1 2" fails, and "tap 100" is not read as a name.
    const Case cases[] = {
        {"jump 3", 1, "unknown command 'jump'"},
        {"wait\n", 1, "usage: wait MS"},
        {"# ok\nwait soon", 2, "'soon' is not a number"},
        {"wait -5", 1, "negative"},
        {"frames 2.5", 1, "whole number"},
        {"tap 100", 1, "usage: tap"},
        {"tap 1 2 3", 1, "usage: tap"},
        {"\n\ndown 12 0 0", 3, "0..9"},
        {"down 1", 1, "usage: down"},
        {"move 1 2", 1, "usage: move"},
        {"up", 1, "usage: up"},
        {"up 1 2", 1, "usage: up"},
        {"drag 1 2 3 4", 1, "usage: drag"},
        {"back now", 1, "usage: back"},
        {"screenshot", 1, "usage: screenshot"},
        {"wait 1\nwait 2\nwait inf", 3, "not a number"},
        // Times and counts that ran for ever or ran nothing and said nothing.
        {"wait 1e15", 1, "wait: the time is at most 86400000 ms (a day), got 1e15"},
        {"drag 0 0 100 100 1e12", 1, "drag: the time is at most 86400000 ms (a day), got 1e12"},
        {"frames 1\nframes 3000000000", 2, "frames: the count must be a whole number 0..10000000, got 3000000000"},
        {"drag 0 0 1 1 -1", 1, "drag: the time cannot be negative"},
        {"clock", 1, "usage: clock MS"},
        {"clock 2678400001", 1, "clock: the jump is at most 2678400000 ms (31 days) either way"},
        {"clock -2678400001", 1, "either way"},
        {"clock nan", 1, "not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            script::parse(c.text);
            // Reached only if parse did not throw; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "no error";
        } catch (const script::ScriptError& e) {
            EXPECT_EQ(e.line, c.line);
            // The line number must be in the message as well as in the field, since the text is
            // what a user sees.
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line) + ": "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(ScriptParse, TheLimitsThemselvesAreFine) {
    // The bounds are inclusive: a clock jump of 2678400000 ms parses here, while 2678400001 is
    // refused in the test above.
    const auto steps =
        script::parse("wait 86400000\nframes 10000000\ndrag 0 0 1 1 86400000\nclock 2678400000\nclock -2678400000\n");
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].nums, std::vector<double>{86400000});
    EXPECT_EQ(steps[1].nums, std::vector<double>{10000000});
}

TEST(ScriptParse, FilesAreNamedInErrors) {
    // The process id keeps test processes running at the same time from sharing a file.
    const auto path = (std::filesystem::temp_directory_path() / ("script_" + std::to_string(::getpid()) + ".txt")).string();
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // opens it.
    std::ofstream(path) << "wait 10\nhop\n";
    try {
        script::load(path);
        ADD_FAILURE() << "no error";
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), path + " line 2: unknown command 'hop'");
    }
    std::filesystem::remove(path);
    // The file is gone by now, so this covers a path that cannot be opened.
    EXPECT_THROW(script::load(path), rt::Error);
}

// The order of the members matters: host is built from h's runtime, so h must be declared first,
// and it is then destroyed last.
struct ScriptRun : ::testing::Test {
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    rt::HeadlessHost host{h.runtime()};
    std::vector<std::string> seen;

    // Adds a 100 by 40 button with its top left corner at (x, y). Its listeners append entries
    // such as "fire click #1 @125", with the time in ms cut to a whole number. A button added
    // later lies over earlier ones.
    rt::Ptr<rt::Node> button(const std::string& name, double x, double y) {
        auto n = rt::make<rt::Node>();
        n->setName(name);
        n->graphics().beginFill(0x00ff00);
        n->graphics().drawRect(0, 0, 100, 40);
        n->setPosition(x, y);
        h.stage()->addChild(n);
        for (rt::Ev ev : {rt::Ev::TouchBegin, rt::Ev::TouchMove, rt::Ev::TouchEnd, rt::Ev::Click})
            n->addEventListener(ev, "t", [this, ev, name](rt::Event& e) {
                seen.push_back(name + " " + rt::evName(ev) + " #" + std::to_string(e.touchPointID) + " @" +
                               std::to_string(static_cast<int>(rt::now())));
            });
        return n;
    }
    // The whole text is parsed before the first step runs, so a syntax error on the last line
    // leaves the host untouched.
    void run(const std::string& text) { script::run(script::parse(text), host); }
};

TEST_F(ScriptRun, TapsDragsFingersAndTime) {
    button("ok", 100, 100);
    button("fire", 500, 300);
    int backs = 0;
    h.stage()->addEventListener(rt::Ev::KeyDown, "t", [&](rt::Event&) { ++backs; });
    // The expected times fit frames every 1000/48 ms: after the wait to 100, the next two fall at
    // 104.17 and 125, where finger 1 lifts. The 42 ms drag then moves in two steps of 21 ms, to
    // 146 and 167, and ends inside "ok", so it also counts as a click.
    run("tap ok\n"
        "wait 100\n"
        "down 1 fire\n"
        "frames 2\n"
        "up 1\n"
        "drag 110 110 130 110 42\n"
        "back\n");
    EXPECT_EQ(backs, 1);
    const std::vector<std::string> want{
        "ok touchBegin #0 @0",   "ok touchEnd #0 @0",     "ok click #0 @0",        "fire touchBegin #1 @100",
        "fire touchEnd #1 @125", "fire click #1 @125",  "ok touchBegin #0 @125", "ok touchMove #0 @146",  "ok touchMove #0 @167",
        "ok touchEnd #0 @167",   "ok click #0 @167"};
    EXPECT_EQ(seen, want);
}

// A clock jump moves the device's wall clock alone, either way: no frame
// runs and the runtime's time stays.
TEST_F(ScriptRun, ClockJumpsMoveTheWallClockAlone) {
    rt::device::startWallClockAt(rt::device::kHeadlessClockStart);
    int frames = 0;
    h.stage()->addEventListener(rt::Ev::EnterFrame, "t", [&](rt::Event&) { ++frames; });
    run("wait 1000\nclock 7200000\n");
    // Scripts count in milliseconds and the wall clock in seconds: 1000 ms waited plus a jump of
    // 7200000 ms make 7201.
    EXPECT_DOUBLE_EQ(rt::device::wallClock(), rt::device::kHeadlessClockStart + 7201);
    const int framesBefore = frames;
    const double timeBefore = rt::now();
    run("clock -90000000\n");
    EXPECT_EQ(frames, framesBefore);
    EXPECT_EQ(rt::now(), timeBefore);
    EXPECT_DOUBLE_EQ(rt::device::wallClock(), rt::device::kHeadlessClockStart + 7201 - 90000);
    // Time passes from the jumped value onward, so the wait adds its half second to it.
    run("wait 500\n");
    EXPECT_DOUBLE_EQ(rt::device::wallClock(), rt::device::kHeadlessClockStart + 7201 - 90000 + 0.5);
}

TEST_F(ScriptRun, FailuresNameTheLineAndTheCause) {
    button("ok", 100, 100);
    auto cover = button("cover", 100, 100);  // on top of "ok"
    // A button that keeps its caption's taps: a press on the caption is the
    // button's, so the caption cannot be tapped by name.
    auto keeper = button("keeper", 400, 100);
    auto caption = rt::make<rt::Node>();
    caption->setName("caption");
    caption->graphics().beginFill(0xffffff);
    caption->graphics().drawRect(10, 10, 80, 20);
    keeper->addChild(caption);
    keeper->setMouseChildren(false);
    struct Case {
        const char* text;
        const char* mentions;
    };
    // These all parse and fail only when run. A dotted name is reported by the part that was not
    // found, here 'nothing'.
    const Case cases[] = {
        {"wait 1\ntap nothing.here", "line 2: tap: harness: nothing named 'nothing'"},
        {"tap ok", "line 1: tap: harness: the tap on 'ok' (Node) is taken by 'cover' (Node)"},
        {"tap caption", "line 1: tap: harness: the tap on 'caption' (Node) is taken by 'keeper' (Node)"},
        {"up 3", "line 1: up: finger 3 is not down"},
        {"screenshot /nonexistent-dir/a.png", "line 1: screenshot: cannot write /nonexistent-dir/a.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            run(c.text);
            ADD_FAILURE() << "no error";
        } catch (const script::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    // Kept last because the rate stays at 0 for the rest of the test. With no frames to count,
    // "frames" must throw instead of waiting for one.
    h.runtime().setFrameRate(0);
    EXPECT_THROW(run("frames 1"), script::ScriptError);
    EXPECT_NO_THROW(run("wait 50"));  // time still moves at frame clock 0
}

TEST_F(ScriptRun, ScreenshotWritesTheStage) {
    // At the origin the button spans (0, 0) to (100, 40), so the pixel read below at (50, 20) is
    // its centre.
    button("ok", 0, 0);
    const auto path = (std::filesystem::temp_directory_path() / ("script_shot_" + std::to_string(::getpid()) + ".png")).string();
    run("screenshot " + path);
    auto png = rt::loadPng(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 1136);
    EXPECT_EQ(png->getPixel32(50, 20), 0xFF00FF00u);
    std::filesystem::remove(path);
}

}  // namespace
