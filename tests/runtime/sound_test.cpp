// Sound: the recording backend (records, virtual-clock positions, ends,
// loops, stop-all, master volume, clamping, stopped channels), sound files,
// the placeholder synthesizer and the SDL_mixer backend on the dummy driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>

#include <nlohmann/json.hpp>

#include "runtime/backend/sdl/audio_sdl.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/sound/synth.hpp"
#include "runtime/testing/harness.hpp"

namespace {

using rt::ChannelPtr;
using rt::Sound;
using rt::SoundTransform;
namespace SoundMixer = rt::SoundMixer;
namespace synth = rt::synth;
using synth::Family;

// Feeds the clamping tests. Comparisons with NaN are false, so a plain minimum and maximum could
// let it through; volume and pan must both turn it into 0.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Base of the sound fixtures. Time moves only when a test steps the harness, so positions and
// completions can be checked to a fraction of a millisecond without waiting.
struct SoundTest : ::testing::Test {
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    rt::RecordingAudio& rec() { return h.audio(); }
    // `ch` plays for `msLeft` more and then completes (`completed` counts
    // its completions), standing at the sound's end `len`.
    void expectEndsIn(const ChannelPtr& ch, const int& completed, double msLeft, double len) {
        // Stops 1 ms short of the end, then steps over it. The extra 1e-6 covers rounding in the
        // added-up times. `completed` is a reference, so the second check sees what the handler
        // counted meanwhile; it must still be 0 on entry.
        h.ms(msLeft - 1);
        EXPECT_TRUE(ch->playing());
        EXPECT_EQ(completed, 0);
        h.ms(1 + 1e-6);
        EXPECT_FALSE(ch->playing());
        EXPECT_EQ(completed, 1);
        EXPECT_NEAR(ch->position(), len, 1e-9);
    }
    // The operation names in the order they were recorded, for comparing a whole sequence at once.
    std::vector<std::string> ops() {
        std::vector<std::string> out;
        for (auto& r : rec().records()) out.push_back(r.op);
        return out;
    }
};

// Points assets/ at a temporary folder with a few sound files for one test.
struct TempAssets {
    std::filesystem::path dir;
    std::string old;
    // Tells an unset variable from one set to an empty text, as the destructor has to unset the
    // first and restore the second.
    bool hadOld = false;
    // `tag` names a folder of its own (the synthesizer reads each folder's
    // keyword table once).
    explicit TempAssets(const std::string& tag = "") {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("orr_sound_test_" + std::to_string(::getpid()) + tag);
        std::filesystem::create_directories(dir / "sounds");
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* e = std::getenv("ORR_ASSETS")) old = e, hadOld = true;
        ::setenv("ORR_ASSETS", dir.c_str(), 1);
    }
    // Puts the environment back before the folder goes, so later tests do not look for sounds in a
    // folder that was removed.
    ~TempAssets() {
        if (hadOld)
            ::setenv("ORR_ASSETS", old.c_str(), 1);
        else
            ::unsetenv("ORR_ASSETS");
        // With an error code remove_all reports a failed removal instead of throwing; an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void write(const std::string& file, const std::vector<uint8_t>& bytes) const {
        std::ofstream f(dir / "sounds" / file, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void writeText(const std::string& file, const std::string& text) const { write(file, std::vector<uint8_t>(text.begin(), text.end())); }
};

// A WAV of `ms` of silence at 8000 Hz mono.
std::vector<uint8_t> silentWav(double ms) {
    // At 8000 Hz a millisecond is 8 samples, so 500 ms gives 4000 samples. A fraction of a sample
    // is cut off.
    synth::Placeholder p;
    p.rate = 8000;
    p.samples.assign(static_cast<size_t>(ms * 8), 0.0f);
    return synth::wavBytes(p);
}

// Two Ogg pages: the Vorbis identification header (48000 Hz) and a last
// page whose granule position says 96000 samples: 2 s.
std::vector<uint8_t> fakeOgg() {
    // Builds a page with a single segment, whose length is one byte, so a body must stay below 255
    // bytes. The granule position is written low byte first. The checksum stays zero, so these
    // bytes serve for reading a length and not for decoding.
    auto page = [](uint64_t granule, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> p = {'O', 'g', 'g', 'S', 0, 0};
        for (int i = 0; i < 8; ++i) p.push_back(static_cast<uint8_t>(granule >> (8 * i)));
        p.insert(p.end(), 12, 0);  // serial, sequence, checksum
        p.push_back(1);
        p.push_back(static_cast<uint8_t>(body.size()));
        p.insert(p.end(), body.begin(), body.end());
        return p;
    };
    // The identification packet: type 1, the word vorbis, a four-byte version of 0 and 2 channels.
    // The rate must follow directly, as a reader finds it by its offset.
    std::vector<uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2};
    // Four numbers of 32 bits, low byte first: 48000 is 0xBB80 and becomes 80 BB 00 00. The first
    // is the sample rate by which the last granule position is divided.
    for (uint32_t v : {48000u, 0u, 128000u, 0u})
        for (int i = 0; i < 4; ++i) id.push_back(static_cast<uint8_t>(v >> (8 * i)));
    id.push_back(0xb8);
    id.push_back(1);
    auto out = page(0, id);
    auto last = page(96000, std::vector<uint8_t>(30, 7));
    out.insert(out.end(), last.begin(), last.end());
    return out;
}

// ---------------------------------------------------------------------------
// The recording backend

TEST_F(SoundTest, RecordsEveryOperationWithTheRuntimeTime) {
    h.ms(100);
    // Starts at 10 ms with 2 plays, volume 0.5 and pan -0.3. The values all differ, so a mix-up of
    // two arguments would show in the record.
    ChannelPtr ch = Sound("ui_click").play(10, 2, {0.5, -0.3});
    ASSERT_EQ(rec().records().size(), 1u);
    const auto& r = rec().records()[0];
    EXPECT_DOUBLE_EQ(r.timeMs, 100);
    EXPECT_EQ(r.op, "play");
    EXPECT_EQ(r.sound, "ui_click");
    EXPECT_EQ(r.channel, ch->id());
    EXPECT_DOUBLE_EQ(r.volume, 0.5);
    EXPECT_DOUBLE_EQ(r.pan, -0.3);
    EXPECT_EQ(r.loops, 2);
    EXPECT_DOUBLE_EQ(r.startMs, 10);

    h.ms(5);
    ch->setSoundTransform({0.8, 0.2});
    ch->stop();
    SoundMixer::setVolume(0.4);
    SoundMixer::stopAll();
    // A change of transform is recorded as one "volume" entry that carries the pan as well. The
    // indexes used below follow from this order: 1 is the transform, 3 the master volume.
    EXPECT_EQ(ops(), (std::vector<std::string>{"play", "volume", "stop", "master", "stopAll"}));
    const auto& v = rec().records()[1];
    EXPECT_DOUBLE_EQ(v.timeMs, 105);
    EXPECT_DOUBLE_EQ(v.volume, 0.8);
    EXPECT_DOUBLE_EQ(v.pan, 0.2);
    EXPECT_DOUBLE_EQ(rec().records()[3].volume, 0.4);
    EXPECT_EQ(rec().plays("ui_click"), 1);
    EXPECT_EQ(rec().plays("ui_back"), 0);
}

TEST_F(SoundTest, PositionFollowsTheVirtualClockAndRestartsAtTheStartEachPlay) {
    Sound s("ambience_street1");
    const double len = s.length();
    // Keeps the steps below where they are meant to be: 750 must fall in the first play, and the
    // second, from 500 on, must last longer than 100 ms.
    ASSERT_GT(len, 1000);
    ChannelPtr ch = s.play(500, 3);
    EXPECT_DOUBLE_EQ(ch->position(), 500);
    h.ms(250);
    EXPECT_DOUBLE_EQ(ch->position(), 750);
    h.ms(len - 750 + 100);  // 100 ms into the second play, which starts at 500 again
    EXPECT_NEAR(ch->position(), 600, 1e-6);
    EXPECT_TRUE(ch->playing());
    ch->stop();
    // A stopped channel keeps the position it had at the stop, whatever time passes afterwards.
    const double at = ch->position();
    h.ms(1000);
    EXPECT_DOUBLE_EQ(ch->position(), at);
}

TEST_F(SoundTest, EndsAfterAllItsPlaysAndCompletesOnce) {
    struct Case {
        const char* sound;
        double startMs;
        int loops;
        int plays;
    };
    // `loops` is the number of plays and not of repeats: 0, 1 and negative values all give one
    // play, 3 gives three. With a start of 20 each of the three plays lasts the length less 20 ms.
    for (const Case c : {Case{"ui_click", 0, 0, 1}, Case{"ui_click", 0, 1, 1}, Case{"ui_back", 20, 3, 3},
                         Case{"ui_tap", 0, 99, 99}, Case{"gun1", 0, -5, 1}}) {
        SCOPED_TRACE(std::string(c.sound) + " loops " + std::to_string(c.loops));
        const double len = Sound(c.sound).length();
        const double total = (len - c.startMs) * c.plays;
        int completed = 0;
        ChannelPtr ch = Sound(c.sound).play(c.startMs, c.loops);
        // The handler may be attached after play() because completions come when the clock is
        // stepped.
        ch->onComplete([&] { ++completed; });
        expectEndsIn(ch, completed, total, len);
        EXPECT_EQ(rec().records().back().op, "complete");
        // Goes on for twice the whole duration to show that the completion does not come again.
        h.ms(total * 2);
        EXPECT_EQ(completed, 1);
    }
    EXPECT_TRUE(rec().liveChannels().empty());
}

TEST_F(SoundTest, AStartBeyondTheEndEndsAtOnce) {
    Sound s("ui_click");
    int completed = 0;
    // The start is cut to the sound's length, so each of the ten plays lasts 0 ms and nothing is
    // left to wait for.
    ChannelPtr ch = s.play(s.length() + 500, 10);
    ch->onComplete([&] { ++completed; });
    EXPECT_DOUBLE_EQ(rec().records().back().startMs, s.length());
    // A step of 0 ms is enough to deliver the completion, and the handler attached after play()
    // still gets it.
    h.ms(0);
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(completed, 1);
}

TEST_F(SoundTest, AStoppedSoundNeverCompletes) {
    int completed = 0;
    ChannelPtr ch = Sound("ui_message").play();
    ch->onComplete([&] { ++completed; });
    h.ms(10);
    ch->stop();
    h.ms(10000);
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(completed, 0);
}

TEST_F(SoundTest, ACompletionMayStartTheNextSoundAndAFailingOneIsContained) {
    ChannelPtr next;
    ChannelPtr first = Sound("ui_click").play();
    // Starts a sound from within a completion, so the backend gains a channel while it is
    // delivering. The new channel must survive that step.
    first->onComplete([&] { next = Sound("ui_back").play(); });
    // Started at the same time as `first`, so both end in one step, and the exception has to be
    // caught and logged without spoiling the other completion.
    ChannelPtr bad = Sound("ui_click").play();
    bad->onComplete([] { throw std::runtime_error("handler broke"); });
    h.ms(Sound("ui_click").length());
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->playing());
    EXPECT_TRUE(h.logged("handler broke"));
}

TEST_F(SoundTest, StopAllStopsEveryChannelWithoutCompletions) {
    int completed = 0;
    std::vector<ChannelPtr> chs = {Sound("ambience_city1").play(0, 99), Sound("menuMusic").play(0, 99),
                                   Sound("gun3").play()};
    for (auto& c : chs) c->onComplete([&] { ++completed; });
    EXPECT_EQ(rec().liveChannels().size(), 3u);
    // Stopping all counts as a stop for each channel and not as an end, so no handler runs,
    // neither now nor in the minute that follows.
    SoundMixer::stopAll();
    for (auto& c : chs) EXPECT_FALSE(c->playing());
    EXPECT_TRUE(rec().liveChannels().empty());
    h.ms(60000);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(Sound("gun3").play()->playing());  // playing goes on afterwards
}

TEST_F(SoundTest, MasterVolumeIsSeparateFromChannelVolumes) {
    ChannelPtr ch = Sound("ambience_field1").play(0, 99, {0.6, 0});
    // The master volume is kept apart from the channel's own: the channel still reports 0.6, and
    // its later change to 0.3 leaves the master at 0.25.
    SoundMixer::setVolume(0.25);
    EXPECT_DOUBLE_EQ(SoundMixer::volume(), 0.25);
    EXPECT_DOUBLE_EQ(ch->volume(), 0.6);
    ch->setVolume(0.3);
    EXPECT_DOUBLE_EQ(SoundMixer::volume(), 0.25);
    EXPECT_DOUBLE_EQ(ch->volume(), 0.3);
    // Values above 1 become 1, negative ones and NaN become 0, and those in range stay as they
    // are.
    for (auto [in, out] : {std::pair{2.0, 1.0}, std::pair{-1.0, 0.0}, std::pair{kNaN, 0.0}, std::pair{0.5, 0.5}}) {
        SoundMixer::setVolume(in);
        EXPECT_DOUBLE_EQ(SoundMixer::volume(), out) << in;
    }
    EXPECT_DOUBLE_EQ(ch->volume(), 0.3);
}

TEST_F(SoundTest, VolumeAndPanAreClamped) {
    struct Case {
        double volume, pan, wantVolume, wantPan;
    };
    // Volume is held to 0 to 1 and pan to -1 to 1; NaN becomes 0 in both, which is silence for the
    // volume and the middle for the pan.
    for (const Case c : {Case{1.5, 2, 1, 1}, Case{-0.5, -3, 0, -1}, Case{0.3, 0.4, 0.3, 0.4}, Case{kNaN, kNaN, 0, 0},
                         Case{1, -1, 1, -1}}) {
        SCOPED_TRACE(std::to_string(c.volume) + " / " + std::to_string(c.pan));
        ChannelPtr ch = Sound("horn").play(0, 0, {c.volume, c.pan});
        EXPECT_DOUBLE_EQ(ch->soundTransform().volume, c.wantVolume);
        EXPECT_DOUBLE_EQ(ch->soundTransform().pan, c.wantPan);
        EXPECT_DOUBLE_EQ(rec().records().back().pan, c.wantPan);
        // Moves to other values first, so what is read next comes from setSoundTransform and is
        // not left over from play().
        ch->setSoundTransform({0.5, 0});
        ch->setSoundTransform({c.volume, c.pan});
        EXPECT_DOUBLE_EQ(ch->soundTransform().volume, c.wantVolume);
        EXPECT_DOUBLE_EQ(ch->soundTransform().pan, c.wantPan);
        EXPECT_DOUBLE_EQ(rec().records().back().volume, c.wantVolume);
        EXPECT_DOUBLE_EQ(rec().records().back().pan, c.wantPan);
    }
}

TEST_F(SoundTest, OperationsOnStoppedChannelsAreHarmless) {
    ChannelPtr stopped = Sound("ui_click").play();
    stopped->stop();
    ChannelPtr finished = Sound("ui_click").play();
    // Lets the second click run out, which gives a channel that ended by itself beside the one
    // that was stopped.
    h.ms(1000);
    ChannelPtr orphan = Sound("ambience_rain1").play(0, 99);
    rt::setAudioBackend(nullptr);  // its backend goes away
    // With no backend installed, audio() supplies a recording one. Its records must stay empty to
    // the end, so old handles may not send it their operations.
    auto* fresh = dynamic_cast<rt::RecordingAudio*>(&rt::audio());
    ASSERT_NE(fresh, nullptr);
    // The same demands hold for a stopped channel, a finished one and one whose backend was
    // replaced: position frozen, no completion, and no use of the backend that is gone.
    for (const ChannelPtr& ch : {stopped, finished, orphan}) {
        const double at = ch->position();
        int completed = 0;
        ch->onComplete([&] { ++completed; });
        ch->stop();
        ch->stop();
        // The handle still clamps and keeps the values: pan -3 becomes -1, and the setVolume that
        // follows changes the volume alone.
        ch->setSoundTransform({3, -3});
        ch->setVolume(0.2);
        EXPECT_FALSE(ch->playing());
        EXPECT_DOUBLE_EQ(ch->position(), at);
        EXPECT_DOUBLE_EQ(ch->volume(), 0.2);
        EXPECT_DOUBLE_EQ(ch->soundTransform().pan, -1);
        h.ms(60000);
        EXPECT_EQ(completed, 0);
    }
    EXPECT_TRUE(fresh->records().empty());  // nothing reached the new backend
}

TEST_F(SoundTest, LengthsComeFromTheFileElseThePlaceholder) {
    TempAssets assets;
    assets.write("tone.wav", silentWav(500));
    assets.write("far.ogg", fakeOgg());
    // The two files differ in length, 2000 ms against 100, so the result tells which one was read.
    assets.write("both.ogg", fakeOgg());
    assets.write("both.wav", silentWav(100));
    // Has the RIFF mark but too few bytes for a header. No length can be read from it, so the
    // placeholder's length is used as for a sound without a file.
    assets.write("broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    rt::setAudioBackend(nullptr);  // a backend with no lengths cached yet
    EXPECT_DOUBLE_EQ(Sound("tone").length(), 500);
    EXPECT_DOUBLE_EQ(Sound("far").length(), 2000);
    EXPECT_DOUBLE_EQ(Sound("both").length(), 2000);  // .ogg first
    EXPECT_DOUBLE_EQ(Sound("broken").length(), synth::lengthMs("broken"));
    EXPECT_DOUBLE_EQ(Sound("ui_click").length(), synth::lengthMs("ui_click"));
    // A sound name must be a plain file name. "../sounds/tone" would lead to a file that exists,
    // yet it gives an empty path like the others, so a name cannot step out of the sounds folder.
    for (const char* bad : {"", "../sounds/tone", "sounds/tone", ".tone", "a\\b"}) EXPECT_EQ(rt::soundFile(bad), "") << bad;
    EXPECT_NE(rt::soundFile("tone"), "");
    // -1 means that the file gave no length, which keeps it apart from a sound of length 0.
    EXPECT_DOUBLE_EQ(rt::soundFileLengthMs((assets.dir / "missing.wav").string()), -1);
}

// ---------------------------------------------------------------------------
// A device that opens late: channels move to it and go on

// What a channel should show at time `t` after its start, from the model.
double expectedPosition(double t, double startMs, double len, int plays) {
    // Each play covers the stretch from the start offset to the end. With a length of 1000 and a
    // start of 400 a play lasts 600 ms, so at 900 ms the second play is 300 ms in, at position
    // 700.
    return rt::playPosition(t, startMs, len - startMs, plays);
}

TEST_F(SoundTest, AHandOverKeepsHandlesPositionsPlaysLeftAndCompletions) {
    struct Case {
        const char* sound;
        double startMs;
        int loops;
        double handOverAt;  // ms after the start
    };
    // Within the first play, in a later one, at once, and a single play.
    for (const Case c : {Case{"menuMusic", 0, 3, 150}, Case{"ambience_street1", 400, 3, -1}, Case{"ui_back", 20, 2, 0},
                         Case{"ui_message", 0, 0, 40}}) {
        SCOPED_TRACE(c.sound);
        // A new backend for each case, so that the live channels counted below are this case's
        // own.
        rt::setAudioBackend(std::make_unique<rt::RecordingAudio>());
        SoundMixer::setVolume(0.4);
        const double len = Sound(c.sound).length();
        const int plays = std::max(1, c.loops);
        const double total = (len - c.startMs) * plays;
        // -1 stands for one and a half plays, which puts the hand-over in the middle of the second
        // play.
        const double at = c.handOverAt < 0 ? (len - c.startMs) * 1.5 : c.handOverAt;
        int completed = 0, clickDone = 0;
        ChannelPtr ch = Sound(c.sound).play(c.startMs, c.loops, {0.7, 0.5});
        ch->onComplete([&] { ++completed; });
        ChannelPtr click = Sound("ui_click").play();  // over before the device is there
        click->onComplete([&] { ++clickDone; });
        ChannelPtr stopped = Sound("ui_tap").play();
        stopped->stop();
        h.ms(at);
        const double before = ch->position();

        auto device = std::make_unique<rt::RecordingAudio>();
        // The pointer is taken before the move, as the runtime owns the device from the hand-over
        // on.
        rt::RecordingAudio* dev = device.get();
        rt::handOverAudio(std::move(device));
        ASSERT_EQ(&rt::audio(), dev);
        // The new backend takes over the master volume too, though it was set on the old one.
        EXPECT_DOUBLE_EQ(SoundMixer::volume(), 0.4);
        EXPECT_EQ(ch->backend(), dev);
        EXPECT_TRUE(ch->playing());
        EXPECT_NEAR(ch->position(), before, 1e-6);
        EXPECT_NEAR(before, expectedPosition(at, c.startMs, len, plays), 1e-6);
        // The click completes on the old backend if it ended before the hand-over. Otherwise it
        // moves along and completes on the new one; either way the count ends at 1.
        EXPECT_EQ(clickDone, at >= Sound("ui_click").length() ? 1 : 0);
        // `ch` is live in each case, the click just when it has not ended yet. The stopped channel
        // is not handed over.
        ASSERT_EQ(dev->liveChannels().size(), clickDone ? 1u : 2u);
        // Record 0 is the master volume. `ch` comes next because it was started before the click.
        const auto& adopt = dev->records()[1];
        EXPECT_EQ(adopt.op, "adopt");
        EXPECT_EQ(adopt.channel, ch->id());
        EXPECT_DOUBLE_EQ(adopt.volume, 0.7);
        EXPECT_NEAR(adopt.positionMs, before, 1e-6);

        // Its clock goes on where it was, through the plays it has left.
        const double later = std::min(total - at - 1, 700.0);
        h.ms(later);
        EXPECT_NEAR(ch->position(), expectedPosition(at + later, c.startMs, len, plays), 1e-6);
        // What is left of all the plays together. Of 3000 ms with a hand-over at 150 and 700 ms
        // more, 2150 would remain; a play lost or repeated in the move would shift the end.
        expectEndsIn(ch, completed, total - at - later, len);
        h.ms(1000);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(clickDone, 1);
        EXPECT_NE(Sound("ui_click").play()->id(), ch->id());  // a new channel does not take an old id
    }
}

TEST_F(SoundTest, AnAdoptedChannelStopsAndChangesOnItsNewBackend) {
    int completed = 0;
    ChannelPtr ch = Sound("ambience_rain1").play(0, 99);
    ch->onComplete([&] { ++completed; });
    h.ms(30);
    auto device = std::make_unique<rt::RecordingAudio>();
    rt::RecordingAudio* dev = device.get();
    rt::handOverAudio(std::move(device));
    ch->setVolume(0.25);
    ch->stop();
    EXPECT_FALSE(ch->playing());
    // The 30 ms were played on the old backend, so the position has come across with the channel.
    EXPECT_NEAR(ch->position(), 30, 1e-6);
    std::vector<std::string> got;
    for (const auto& r : dev->records()) got.push_back(r.op);
    // The master volume reaches the new backend before the adopted channel. The changes made
    // through the old handle arrive there as well, after the adoption.
    EXPECT_EQ(got, (std::vector<std::string>{"master", "adopt", "volume", "stop"}));
    h.ms(600000);
    EXPECT_EQ(completed, 0);
}

// The device "opens" on the test's thread: the test sets the promise.
struct LateDeviceTest : SoundTest {
    // Holds the other end of the future given to the runtime, so a test chooses the moment at
    // which the device is ready. It can be set once.
    std::promise<rt::OpenedAudio> opener;
    // The harness already exists here, and the wait for the device replaces the backend it came
    // with.
    void SetUp() override { rt::openAudioLate(opener.get_future()); }
};

TEST_F(LateDeviceTest, SoundsPlayOnTheClockUntilTheDeviceOpensThenMoveToIt) {
    EXPECT_TRUE(rt::audioOpening());
    EXPECT_TRUE(rec().records().empty());  // the stand-in keeps no records
    int completed = 0;
    // The start time, from which the end is worked out below, whatever time the frames take.
    const double t0 = h.runtime().now();
    ChannelPtr music = Sound("menuMusic").play(0, 2);
    music->onComplete([&] { ++completed; });
    h.frames(10);
    EXPECT_TRUE(rt::audioOpening());
    EXPECT_GT(music->position(), 200);
    const double len = Sound("menuMusic").length();

    auto device = std::make_unique<rt::RecordingAudio>();
    rt::RecordingAudio* dev = device.get();
    // The pair is the opened backend and the reason for a failure; with a device the reason is
    // empty.
    opener.set_value({std::move(device), ""});
    h.ms(10);  // the next poll takes it
    EXPECT_FALSE(rt::audioOpening());
    ASSERT_EQ(&rt::audio(), dev);
    EXPECT_EQ(music->backend(), dev);
    // Two plays that began at t0 end at t0 plus twice the length, so what remains is that less the
    // present time. The move may neither add nor drop time.
    expectEndsIn(music, completed, t0 + 2 * len - h.runtime().now(), len);
    EXPECT_FALSE(h.logged("audio: cannot open"));
}

TEST_F(LateDeviceTest, AMissingDeviceIsLoggedOnceAndTheGamePlaysSilent) {
    int completed = 0;
    ChannelPtr ch = Sound("ui_click").play();
    ch->onComplete([&] { ++completed; });
    // No backend but a reason, which is how a failed opening is reported.
    opener.set_value({nullptr, "no such device"});
    // Time is stepped twice, so a message repeated on later polls would raise the count above 1.
    // The long step also lets the click finish on the clock that stays in use.
    h.ms(50);
    h.ms(5000);
    EXPECT_FALSE(rt::audioOpening());
    EXPECT_EQ(h.logCount("audio: cannot open the audio device (no such device); the game runs without sound"), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Sound("ui_back").play()->playing());
}

TEST_F(LateDeviceTest, InstallingAnotherBackendDropsTheWait) {
    // The device is ready but no poll has taken it yet. If the wait outlived setAudioBackend, the
    // next poll would put this device in place of the chosen backend.
    opener.set_value({std::make_unique<rt::RecordingAudio>(), ""});
    auto mine = std::make_unique<rt::RecordingAudio>();
    rt::RecordingAudio* keep = mine.get();
    rt::setAudioBackend(std::move(mine));
    EXPECT_FALSE(rt::audioOpening());
    // Gives the runtime time in which a leftover poll would do its work.
    h.ms(100);
    EXPECT_EQ(&rt::audio(), keep);
}

// ---------------------------------------------------------------------------
// The synthesizer

TEST(Synth, FamiliesByName) {
    struct Case {
        const char* name;
        Family family;
    };
    // Several rows show which word wins: night alone gives the park but nightTrain the train, and
    // hit4 is an impact while hitGoodSound is a success. An unknown ambience falls back to wind,
    // any other unknown name and the empty one to the generic family.
    for (const Case c : {
             Case{"gun1", Family::RifleShot},            Case{"gun21", Family::RifleShot},
             Case{"distantShotgun", Family::RifleShot},  Case{"credShot", Family::RifleShot},
             Case{"pistolShot", Family::PistolShot},     Case{"m4ShotSound", Family::AssaultShot},
             Case{"usp", Family::PistolShot},            Case{"ruger_fire", Family::RifleShot},
             Case{"supp308a", Family::SuppressedShot},   Case{"hit4", Family::BodyImpact},
             Case{"glassBreak", Family::GlassImpact},    Case{"impact_can", Family::MetalImpact},
             Case{"impactSound1", Family::GroundImpact}, Case{"impactEarthSound", Family::GroundImpact},
             Case{"impactConcrete", Family::GroundImpact}, Case{"birdFallSound", Family::GroundImpact},
             Case{"ui_click", Family::UiClick},          Case{"ui_tap", Family::UiClick},
             Case{"ui_forward", Family::UiForward},      Case{"ui_next", Family::UiForward},
             Case{"ui_levelselect", Family::UiForward},  Case{"ui_back", Family::UiBack},
             Case{"ui_previous", Family::UiPrevious},    Case{"ui_purchase", Family::UiBuy},
             Case{"ui_message", Family::UiMessage},      Case{"ui_win", Family::UiSuccess},
             Case{"hitGoodSound", Family::UiSuccess},    Case{"chalUpgrade", Family::UiSuccess},
             Case{"ui_fail", Family::UiFail},            Case{"hitBadSound", Family::UiFail},
             Case{"ambience_street1", Family::AmbStreet}, Case{"ambience_crime1", Family::AmbStreet},
             Case{"ambience_field1", Family::AmbPark},   Case{"ambience_crow1", Family::AmbPark},
             Case{"ambience_night1", Family::AmbPark},   Case{"ambience_windyTown1", Family::AmbWind},
             Case{"ambience_desert1", Family::AmbWind},  Case{"ambience_rain1", Family::AmbRain},
             Case{"ambience_pier1", Family::AmbRain},    Case{"ambience_crowd1", Family::AmbCrowd},
             Case{"ambience_bank1", Family::AmbCrowd},   Case{"ambience_room1", Family::AmbIndoor},
             Case{"ambience_parkade1", Family::AmbIndoor}, Case{"ambience_nightTrain1", Family::AmbTrain},
             Case{"ambience_runway1", Family::AmbTrain}, Case{"ambience_war1", Family::AmbWar},
             Case{"ambience_unknown1", Family::AmbWind}, Case{"menuMusic", Family::MenuMusic},
             Case{"musicCutscene3", Family::TrackMusic}, Case{"musicIntro", Family::TrackMusic},
             Case{"slowMoSound", Family::Drone},         Case{"boom", Family::Explosion},
             Case{"vo2", Family::Voice},                 Case{"hostageGroundSound", Family::Scream},
             Case{"game_z2_start", Family::Voice},       Case{"game_z3_start", Family::Voice},
             Case{"breatheOutSound", Family::Breath},    Case{"duckStartSound", Family::Animal},
             Case{"pistolReload", Family::Reload},       Case{"m4ReloadSound", Family::Reload},
             Case{"gunDrawSound", Family::Bolt},         Case{"scopeInSound", Family::Bolt},
             Case{"horn", Family::Horn},                 Case{"xyzzy", Family::Generic},
             Case{"", Family::Generic},
         }) {
        // Compared by name, so a failure prints the family's words and not a number.
        EXPECT_EQ(synth::familyName(synth::familyOf(c.name)), std::string(synth::familyName(c.family))) << c.name;
    }
    // Words split at underscores, before capitals and where a letter follows a number, and come
    // out in lower case. Digits stay with the letters before them, as in train1 and supp308.
    EXPECT_EQ(synth::words("ambience_nightTrain1"), (std::vector<std::string>{"ambience", "night", "train1"}));
    EXPECT_EQ(synth::words("m4ShotSound"), (std::vector<std::string>{"m4", "shot", "sound"}));
    EXPECT_EQ(synth::words("supp308a"), (std::vector<std::string>{"supp308", "a"}));
}

TEST(Synth, TheKeywordTableDecidesTheFamilies) {
    // The harness collects the log that the last check expects to be empty.
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    TempAssets assets("_table");
    // Entries are tried from the top. kazooLoud matches the first and then its choice of "loud";
    // kazoo3 matches the first but not that word, so it gets the choice without words. The last
    // entry has no words and takes what is left, the empty name included.
    assets.writeText("families.json", R"({
      "families": [
        {"words": ["kazoo*"], "choose": [{"family": "horn", "words": ["loud"]}, {"family": "ui click"}]},
        {"family": "explosion", "words": ["gun"]},
        {"family": "voice"}
      ],
      "variants": {"distant": ["faraway"]}
    })");
    for (const auto& [name, family] : std::vector<std::pair<const char*, Family>>{
             {"kazooLoud", Family::Horn}, {"kazoo3", Family::UiClick}, {"gun1", Family::Explosion},
             {"ui_click", Family::Voice}, {"", Family::Voice}}) {
        EXPECT_EQ(synth::familyName(synth::familyOf(name)), std::string(synth::familyName(family))) << name;
    }
    // A variant's words come from the table too: far away, an explosion
    // (2 to 2.8 s) lasts 1.4 times as long.
    for (const char* name : {"gun", "gun2", "gunShot"}) EXPECT_LE(synth::frameCount(name), 2.8 * synth::kRate) << name;
    // 1.4 times the shortest explosion, 2 s, is 2.8 s, which is also the longest near one. So one
    // limit separates the two groups whatever length a name gives.
    for (const char* name : {"gunFaraway", "gun2Faraway", "gunShotFaraway"})
        EXPECT_GE(synth::frameCount(name), 2.8 * synth::kRate) << name;
    EXPECT_TRUE(h.log().empty());
}

TEST(Synth, AnUnreadableKeywordTableIsLoggedAndEveryNameIsGeneric) {
    struct Case {
        const char* tag;
        const char* table;  // nullptr: no file
        const char* fault;
    };
    // Each fault must be named with its place in the table, such as families[0].choose[0].words,
    // so that whoever edits the file can find it.
    for (const Case& c : {
             Case{"_none", nullptr, "missing"},
             Case{"_text", "families: horn", "parse error"},
             Case{"_family", R"({"families": [{"family": "trumpet", "words": ["x"]}]})", "families[0]: no family 'trumpet'"},
             Case{"_both", R"({"families": [{"family": "horn", "choose": []}]})", "families[0] needs either a family or a choice"},
             Case{"_words", R"({"families": [{"words": ["x"], "choose": [{"family": "horn", "words": "loud"}]}]})",
                  "families[0].choose[0].words is not a list of words"},
             Case{"_variant", R"({"families": [], "variants": {"night": [3]}})", "variants.night holds a word that is not a text"},
         }) {
        SCOPED_TRACE(c.tag);
        // A harness of its own for each case, so the log holds this case's message alone.
        rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
        TempAssets assets(c.tag);
        if (c.table) assets.writeText("families.json", c.table);
        // Three uses of the synthesizer follow but one line is expected in the log: a failed
        // reading is remembered for the folder just as a good one is.
        EXPECT_EQ(synth::familyOf("gun1"), Family::Generic);
        EXPECT_EQ(synth::familyOf("ambience_rain1"), Family::Generic);
        // Without a table sounds are still made, in the generic family.
        EXPECT_FALSE(synth::make("ui_click").samples.empty());
        ASSERT_EQ(h.log().size(), 1u);  // once per folder
        EXPECT_NE(h.log()[0].find((assets.dir / "sounds" / "families.json").string()), std::string::npos) << h.log()[0];
        EXPECT_NE(h.log()[0].find(c.fault), std::string::npos) << h.log()[0];
    }
}

TEST(Synth, TheShippedTableListsEveryVariantTheRenderersAskFor) {
    // Reads the table at the synthesizer's own path with no temporary assets set, so it is the one
    // the game uses that is checked.
    std::ifstream in(synth::familyTableFile());
    ASSERT_TRUE(in) << synth::familyTableFile();
    const auto table = nlohmann::json::parse(in);
    for (const char* v : {"distant", "night", "crows", "water", "jet", "drips", "breathIn", "breathOut", "wings", "lens",
                          "lensOut"})
        EXPECT_TRUE(table["variants"].contains(v)) << v;
}

// Every sound name the game plays.
const char* const kGameSounds[] = {
    "gun1", "gun2", "gun3", "gun4", "gun5", "gun6", "gun7", "gun8", "gun9", "gun10", "gun11", "gun12", "gun13",
    "gun14", "gun15", "gun16", "gun17", "gun18", "gun19", "gun20", "gun21", "supp308a", "supp308b", "credShot",
    "usp", "ruger_fire", "distantShotgun", "m4ShotSound", "scopeInSound", "scopeOutSound", "gunDrawSound", "pistolReload",
    "m4ReloadSound", "impactSound1", "impactEarthSound", "impactConcrete", "impact_can", "hit1", "hit2", "hit3",
    "hit4", "hit5", "hit6", "birdFallSound", "ui_click", "ui_tap", "ui_back", "ui_forward", "ui_previous",
    "ui_next", "ui_levelselect", "ui_purchase", "ui_message", "ui_win", "ui_good", "ui_fail", "hitGoodSound",
    "hitBadSound", "chalUpgrade", "boom", "horn", "duckStartSound", "hostageTopSound", "hostageGroundSound", "vo1",
    "vo2", "vo3", "game_z2_start", "game_z3_start", "breatheInSound", "breatheOutSound", "slowMoSound", "ambience_bank1", "ambience_city1",
    "ambience_creek1", "ambience_crime1", "ambience_crow1", "ambience_desert1", "ambience_field1",
    "ambience_night1", "ambience_nightTrain1", "ambience_parkade1", "ambience_pier1", "ambience_rain1",
    "ambience_room1", "ambience_runway1", "ambience_street1", "ambience_subway1", "ambience_traffic1",
    "ambience_train1", "ambience_war1", "ambience_wind1", "ambience_windyTown1", "menuMusic", "musicCutscene1",
    "musicCutscene2", "musicCutscene3", "musicCutscene4", "musicIntro",
};

// The largest step between neighbouring samples among the first and last `n`.
double edgeRoughness(const std::vector<float>& s, size_t n) {
    double m = 0;
    // Walks in from both ends at once. The list must hold at least `n` samples, since the index
    // from the end is unsigned and would wrap round below zero.
    for (size_t i = 1; i < n; ++i)
        m = std::max({m, static_cast<double>(std::abs(s[i] - s[i - 1])),
                      static_cast<double>(std::abs(s[s.size() - i] - s[s.size() - i - 1]))});
    return m;
}

TEST(Synth, EveryGameSoundIsAudibleBoundedAndEndsCleanly) {
    for (const char* name : kGameSounds) {
        SCOPED_TRACE(name);
        const synth::Placeholder p = synth::make(name);
        // frameCount gives the size without making the sound, and it has to agree with the samples
        // that make() returns.
        ASSERT_EQ(p.samples.size(), synth::frameCount(name));
        EXPECT_DOUBLE_EQ(p.lengthMs(), synth::lengthMs(name));
        double peak = 0, energy = 0;
        for (float s : p.samples) {
            // Checked sample by sample because std::max, called as below, would pass over a NaN
            // and leave the peak looking right.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, static_cast<double>(std::abs(s)));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 1.0);
        EXPECT_GE(peak, 0.3);
        // The root mean square catches a sound with one loud sample and hardly anything else,
        // which the peak alone would let through.
        EXPECT_GT(std::sqrt(energy / p.samples.size()), 0.02);
        const std::string n = name;
        // "usic" without its first letter matches menuMusic as well as musicIntro and the cutscene
        // tracks.
        const bool loop = n.starts_with("ambience_") || n.find("usic") != std::string::npos || n == "slowMoSound";
        EXPECT_EQ(p.loop, loop);
        if (p.loop) {
            // The seam (last sample to first) is no rougher than what is around it.
            EXPECT_LE(std::abs(p.samples.back() - p.samples.front()), edgeRoughness(p.samples, 1000));
        } else {
            // A sound played once starts and ends close to zero, as a jump there would be heard as
            // a click.
            EXPECT_LT(std::abs(p.samples.front()), 0.01);
            EXPECT_LT(std::abs(p.samples.back()), 0.01);
        }
    }
}

TEST(Synth, LoopsJoinWhereAPlainCutWouldJump) {
    // A smooth loop: cutting it anywhere else than at its own length jumps.
    const synth::Placeholder p = synth::make("ambience_train1");
    const auto& s = p.samples;
    const double seam = std::abs(s.back() - s.front());
    // The sample in the middle stands for a cut at the wrong place. The real seam must be more
    // than four times smaller than that jump.
    const double cut = std::abs(s[s.size() / 2] - s.front());
    EXPECT_LT(seam * 4, cut);
}

TEST(Synth, TheSameNameGivesTheSameSound) {
    // Two separate calls must agree in each sample, so nothing random from outside may enter. The
    // noise has to follow from the name alone.
    for (const char* name : {"gun7", "ambience_crowd1", "musicCutscene2", "ui_click", "vo1"}) {
        const auto a = synth::make(name), b = synth::make(name);
        EXPECT_EQ(a.samples, b.samples) << name;
    }
    EXPECT_EQ(synth::seedOf("gun1"), synth::seedOf("gun1"));
    EXPECT_NE(synth::seedOf("gun1"), synth::seedOf("gun2"));
}

// Zero crossings per second: a rough measure of how bright a sound is.
double crossingsPerSecond(const synth::Placeholder& p) {
    size_t n = 0;
    // Zero counts as positive, so a stretch of silence adds no crossings. The comparison gives 0
    // or 1, which is added to the count.
    for (size_t i = 1; i < p.samples.size(); ++i) n += (p.samples[i] >= 0) != (p.samples[i - 1] >= 0);
    // Scaled to a second so that sounds of unequal length compare: 200 crossings in 500 ms make
    // 400.
    return n * 1000.0 / p.lengthMs();
}

TEST(Synth, TwoNamesOfOneFamilySoundDifferent) {
    for (auto [a, b] : {std::pair{"gun1", "gun2"}, std::pair{"hit1", "hit2"}, std::pair{"ui_click", "ui_tap"},
                        std::pair{"supp308a", "supp308b"}, std::pair{"ambience_city1", "ambience_street1"},
                        std::pair{"musicCutscene1", "musicCutscene2"}, std::pair{"vo1", "vo2"}}) {
        SCOPED_TRACE(std::string(a) + " / " + b);
        const auto pa = synth::make(a), pb = synth::make(b);
        // A pair from two families would differ anyway and prove nothing about the variation by
        // name.
        ASSERT_EQ(pa.family, pb.family);
        const double length = std::abs(pa.lengthMs() - pb.lengthMs()) / pa.lengthMs();
        const double bright = std::abs(crossingsPerSecond(pa) - crossingsPerSecond(pb)) / crossingsPerSecond(pa);
        // Either difference is enough: more than 1 percent in length or more than 5 percent in
        // crossings, both measured against the first sound.
        EXPECT_TRUE(length > 0.01 || bright > 0.05) << "length differs by " << length << ", brightness by " << bright;
    }
}

// ---------------------------------------------------------------------------
// The SDL_mixer backend, on SDL's dummy audio driver

struct MixerTest : SoundTest {
    // Points into the backend that the runtime owns. It stays null when the test is skipped and
    // must not be used once the backend is replaced.
    rt::sdl::MixerAudio* mixer = nullptr;
    // The driver is chosen in the environment before the device is opened, because SDL reads it
    // when its audio starts.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        auto m = rt::sdl::MixerAudio::open(&why);
        // A skip here leaves out the test body, but TearDown still runs.
        if (!m) GTEST_SKIP() << "no audio device: " << why;
        mixer = m.get();
        rt::setAudioBackend(std::move(m));
    }
    // Closes the device while the harness still exists, as the fixture's members are destroyed
    // later.
    void TearDown() override { rt::setAudioBackend(nullptr); }
    // Lets real time pass (the device plays) while the virtual clock
    // follows, so the pump delivers; stops early once `done` holds.
    template <class F>
    void runFor(double ms, F&& done) {
        // Real and virtual time advance by 5 ms together. SDL_Delay may take longer, so the
        // virtual clock can lag behind the device and limits here need some room.
        for (double t = 0; t < ms && !done(); t += 5) {
            SDL_Delay(5);
            h.ms(5);
        }
    }
};

TEST_F(MixerTest, PlaysAndCompletesAPlaceholder) {
    Sound s("ui_click");
    EXPECT_NEAR(s.length(), synth::lengthMs("ui_click"), 1);
    int completed = 0;
    ChannelPtr ch = s.play(0, 2, {0.7, -0.5});
    ch->onComplete([&] { ++completed; });
    EXPECT_TRUE(ch->playing());
    EXPECT_DOUBLE_EQ(ch->soundTransform().pan, -0.5);
    // Five seconds is a limit and not the time spent: the loop stops at the first completion.
    runFor(5000, [&] { return completed > 0; });
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(ch->playing());
    EXPECT_DOUBLE_EQ(ch->position(), s.length());
    // Runs on a little, so that a second completion would be caught.
    runFor(100, [] { return false; });
    EXPECT_EQ(completed, 1);
}

TEST_F(MixerTest, StopsLoopsAndEverythingAtOnce) {
    int completed = 0;
    ChannelPtr loop = Sound("ambience_street1").play(1000, 99);
    loop->onComplete([&] { ++completed; });
    runFor(60, [] { return false; });
    EXPECT_TRUE(loop->playing());
    // The device plays in real time, so the exact position is not known; it can be bounded by the
    // start offset and the length.
    EXPECT_GE(loop->position(), 1000);
    EXPECT_LT(loop->position(), Sound("ambience_street1").length());
    loop->stop();
    EXPECT_FALSE(loop->playing());
    loop->setVolume(0.5);  // harmless

    // More sounds than the first mixing channels: more are allocated.
    std::vector<ChannelPtr> many;
    for (int i = 0; i < 24; ++i) many.push_back(Sound("ambience_rain1").play(0, 99));
    for (auto& c : many) EXPECT_TRUE(c->playing());
    EXPECT_GE(mixer->mixingChannels(), 24);
    SoundMixer::setVolume(0.5);
    EXPECT_DOUBLE_EQ(SoundMixer::volume(), 0.5);
    // The master volume leaves the channel's own at its default of 1.
    EXPECT_DOUBLE_EQ(many[0]->volume(), 1);
    SoundMixer::stopAll();
    for (auto& c : many) EXPECT_FALSE(c->playing());
    // Real time passes here so that late completions from the device would be delivered and
    // counted.
    runFor(200, [] { return false; });
    EXPECT_EQ(completed, 0);
}

TEST_F(MixerTest, PlaysLibraryFilesAndStartsAtAnOffset) {
    TempAssets assets;
    synth::Placeholder tone;
    // A fifth of the sample rate is a fifth of a second. A constant level is enough, since the
    // test looks at times and not at what is heard.
    tone.samples.assign(synth::kRate / 5, 0.25f);  // 200 ms
    assets.write("test_tone.wav", synth::wavBytes(tone));
    Sound s("test_tone");
    EXPECT_NEAR(s.length(), 200, 1);
    int completed = 0;
    // Leaves about 50 ms of the 200 to play, within the limit given to runFor.
    ChannelPtr ch = s.play(150);
    ch->onComplete([&] { ++completed; });
    EXPECT_GE(ch->position(), 150);
    runFor(5000, [&] { return completed > 0; });
    EXPECT_EQ(completed, 1);
}

// The mixer taking over what the stand-in kept on the clock: the rest of the
// current play, the plays left, and the completion.
struct MixerAdoptTest : SoundTest {
    // Opened in SetUp but not installed, so the sounds begin on another backend and move here in
    // the middle. It is empty after each hand-over.
    std::unique_ptr<rt::sdl::MixerAudio> device;
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        device = rt::sdl::MixerAudio::open(&why);
        if (!device) GTEST_SKIP() << "no audio device: " << why;
    }
    // Removes the installed backend first, then a device that was opened but never handed over, as
    // after a failed check.
    void TearDown() override {
        rt::setAudioBackend(nullptr);
        device.reset();
    }
};

TEST_F(MixerAdoptTest, GoesOnFromWhereTheClockHadGotAndCompletesOnce) {
    TempAssets assets;
    synth::Placeholder tone;
    tone.samples.assign(synth::kRate / 5, 0.25f);  // 200 ms
    assets.write("test_tone.wav", synth::wavBytes(tone));
    struct Case {
        double startMs;
        int loops;
        double at;
    };
    // A play turned to start mid-way and a last stretch, a single play's
    // rest, and plays from the start.
    for (const Case c : {Case{0, 3, 50}, Case{100, 0, 30}, Case{20, 2, 0}}) {
        SCOPED_TRACE(std::to_string(c.startMs) + " / " + std::to_string(c.loops));
        rt::setAudioBackend(std::make_unique<rt::RecordingAudio>());
        // The case before gave its device away, so a new one is opened here; the first case uses
        // the one from SetUp.
        if (!device) {
            std::string why;
            device = rt::sdl::MixerAudio::open(&why);
            ASSERT_TRUE(device) << why;
        }
        int completed = 0;
        ChannelPtr ch = Sound("test_tone").play(c.startMs, c.loops);
        ch->onComplete([&] { ++completed; });
        h.ms(c.at);
        rt::handOverAudio(std::move(device));
        EXPECT_TRUE(ch->playing());
        // The tolerance allows for the device having played on since the hand-over.
        EXPECT_NEAR(ch->position(), c.startMs + c.at, 5);
        // Steps both clocks as MixerTest does and stops at the completion, with about 5 s as the
        // limit for a sound that never ends.
        for (double t = 0; t < 5000 && !completed; t += 5) {
            SDL_Delay(5);
            h.ms(5);
        }
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(ch->playing());
        EXPECT_NEAR(ch->position(), 200, 1);
        rt::setAudioBackend(nullptr);  // closes the device for the next case
    }
}

}  // namespace
