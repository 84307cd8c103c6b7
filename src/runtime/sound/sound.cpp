/*
 * Passes sound calls to the single installed backend, works out the lengths of sound files, and
 * supplies a backend that imitates playback on the runtime clock. A channel forwards its calls to
 * its backend through a raw pointer until markEnded clears it, after which it answers from stored
 * values. Replacing a backend either ends its channels or, through handOff and adopt, moves them
 * to the next one. A device still being opened waits in a slot of its own and is polled; every
 * replacement first drops that wait.
 */
#include "runtime/sound/sound.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "runtime/art/library.hpp"
#include "runtime/runtime.hpp"
#include "runtime/lookup_misses.hpp"
#include "runtime/sound/synth.hpp"

namespace rt {

namespace {

// A function-local static is built on first use, so the slot works whatever order other files'
// statics are initialized in.
std::unique_ptr<AudioBackend>& backendSlot() {
    static std::unique_ptr<AudioBackend> b;
    return b;
}

double clockNow() {
    const Runtime* r = Runtime::current();
    return r ? r->now() : 0;
}

// NaN is tested first because its comparisons are all false, so std::clamp would pass it through.
double clampOr(double v, double lo, double hi, double nan) { return std::isnan(v) ? nan : std::clamp(v, lo, hi); }

}  // namespace

double clampVolume(double v) { return clampOr(v, 0, 1, 0); }

// Capping at the length keeps length minus start, the time one play lasts, from going negative.
double clampStart(double startMs, double lengthMs) {
    return std::min(std::isnan(startMs) ? 0 : std::max(0.0, startMs), lengthMs);
}

// With start 200, 1000 ms a play and 3 plays, 2500 ms elapsed gives 200 + 500 = 700, and from 3000
// ms on it stays at 1200. Testing perPlayMs first also keeps fmod from dividing by zero.
double playPosition(double elapsedMs, double startMs, double perPlayMs, int plays) {
    if (perPlayMs <= 0 || elapsedMs >= perPlayMs * plays) return startMs + std::max(0.0, perPlayMs);
    return startMs + std::fmod(std::max(0.0, elapsedMs), perPlayMs);
}

SoundTransform SoundTransform::clamped() const { return {clampVolume(volume), clampOr(pan, -1, 1, 0)}; }

// ---------------------------------------------------------------------------
// SoundChannel

void SoundChannel::stop() {
    if (ended_ || !backend_) return;
    backend_->stop(*this);
    // The backend normally ends the channel inside stop; this covers one that no longer knows the
    // channel, so stop leaves it ended either way.
    if (!ended_) markEnded(false, endPosition_);
}

bool SoundChannel::playing() const { return !ended_ && backend_ && backend_->playing(*this); }

double SoundChannel::position() const {
    if (ended_ || !backend_) return endPosition_;
    return backend_->position(*this);
}

void SoundChannel::setSoundTransform(const SoundTransform& t) {
    // Stored before apply, which is handed only the channel and reads the new values from it.
    transform_ = t.clamped();
    if (!ended_ && backend_) backend_->apply(*this);
}

void SoundChannel::markEnded(bool completed, double positionMs) {
    if (ended_) return;
    // The ended state is complete before any handler runs, so a handler that calls stop or
    // position on this channel gets the final answer and cannot end it twice.
    ended_ = true;
    backend_ = nullptr;
    endPosition_ = positionMs;
    // Let go of the handler in every case (it may hold this channel).
    std::function<void()> fn = std::move(onComplete_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    onComplete_ = nullptr;
    if (!completed || !fn) return;
    if (Runtime::current()) {
        post(std::move(fn));
        return;
    }
    // Without a runtime there is no queue to post to, so the handler runs right here; its
    // exceptions are logged and do not reach the backend that ended the channel.
    try {
        fn();
    } catch (const std::exception& e) {
        log(std::string("uncaught error in sound completion: ") + e.what());
    } catch (...) {
        log("uncaught error in sound completion: unknown exception");
    }
}

// ---------------------------------------------------------------------------
// Sound, SoundMixer, the installed backend

ChannelPtr Sound::play(double startMs, int loops, SoundTransform t) const {
    // The recording flag comes first, so ordinary play skips the file lookup. A name counts as a
    // miss only when it has neither a file nor a specific placeholder family.
    if (recordingLookupMisses() && soundFile(name_).empty() && synth::familyOf(name_) == synth::Family::Generic)
        noteLookupMiss("sound", name_);
    return audio().play(name_, startMs, loops, t.clamped());
}

double Sound::length() const { return audio().length(name_); }

namespace SoundMixer {
void stopAll() { audio().stopAll(); }
void setVolume(double master) { audio().setMasterVolume(clampVolume(master)); }
double volume() { return audio().masterVolume(); }
}  // namespace SoundMixer

namespace {

// The device openAudioLate waits for, polled on a runtime's scheduler.
struct LateDevice {
    std::future<OpenedAudio> device;
    // Kept so that dropLate can cancel the next poll; null while pollLate runs and when there is
    // no runtime.
    ItemHandle poll;
};
std::unique_ptr<LateDevice>& lateSlot() {
    static std::unique_ptr<LateDevice> l;
    return l;
}

constexpr double kPollMs = 10;

// Forgets the device awaited, if any: waits for its opener and closes what
// it opened, here, on this thread.
void dropLate() {
    // Moving out empties the slot before the blocking wait, so anything that asks meanwhile finds
    // no device awaited.
    std::unique_ptr<LateDevice> late = std::move(lateSlot());
    if (!late) return;
    if (late->poll) late->poll->cancel();
    try {
        // The result of get is a temporary, so a backend that did open is destroyed at the end of
        // this statement. A failure to open no longer matters and is swallowed.
        if (late->device.valid()) late->device.get();
    } catch (...) {
    }
}

// Turns an exception from the opener into an empty backend with a message, so pollLate has one
// failure path.
OpenedAudio take(std::future<OpenedAudio>& device) {
    try {
        return device.get();
    } catch (const std::exception& e) {
        return {nullptr, e.what()};
    } catch (...) {
        return {nullptr, "unknown error"};
    }
}

void install(std::unique_ptr<AudioBackend> b) {
    if (!b) b = std::make_unique<RecordingAudio>();
    // The old backend goes after the new one is in place, so anything its
    // teardown triggers already reaches the new one.
    std::unique_ptr<AudioBackend> old = std::move(backendSlot());
    backendSlot() = std::move(b);
    old.reset();
}

// Takes the device once it is ready: hands the channels over, or logs why
// there is none and stays silent.
void pollLate() {
    LateDevice* late = lateSlot().get();
    if (!late) return;
    late->poll.reset();
    // A zero wait only asks. A deferred future never reports ready here, so the opener has to run
    // on its own.
    if (late->device.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (Runtime* r = Runtime::current()) late->poll = r->callLater(kPollMs, "audio device", pollLate);
        return;
    }
    // The slot is emptied before the handover, so the dropLate inside handOverAudio finds nothing
    // and audioOpening is false once the result is taken.
    const std::unique_ptr<LateDevice> done = std::move(lateSlot());
    OpenedAudio opened = take(done->device);
    if (opened.backend)
        handOverAudio(std::move(opened.backend));
    else
        log("audio: cannot open the audio device (" + opened.error + "); the game runs without sound");
}

}  // namespace

bool takeChannel(const ChannelState& s, AudioBackend* to, int& nextId) {
    if (!s.ch || s.ch->ended()) return false;
    s.ch->moveTo(to);
    // With nextId 1, taking over channel 7 makes it 8, so channels started later do not repeat an
    // adopted id.
    nextId = std::max(nextId, s.ch->id() + 1);
    return true;
}

void setAudioBackend(std::unique_ptr<AudioBackend> b) {
    // Without this a later poll would replace the backend installed here with the awaited device.
    dropLate();
    install(std::move(b));
}

void handOverAudio(std::unique_ptr<AudioBackend> next) {
    dropLate();
    if (!next) next = std::make_unique<RecordingAudio>();
    // Channels and master volume are taken before install, because install destroys the old
    // backend, and a recording backend ends whatever it still holds then.
    std::vector<ChannelState> channels = audio().handOff();
    const double master = audio().masterVolume();
    install(std::move(next));
    AudioBackend& now = audio();
    // Set before adopting, so the channels go on at the right master volume from the start.
    now.setMasterVolume(master);
    // A handed-off channel still points at the old backend until adopt moves it, so nothing may
    // use the channels between install and this loop.
    for (const ChannelState& c : channels) now.adopt(c);
}

void openAudioLate(std::future<OpenedAudio> device) {
    // This has to precede filling the slot, since it drops whatever device is awaited there.
    setAudioBackend(std::make_unique<RecordingAudio>(false));
    lateSlot() = std::make_unique<LateDevice>(LateDevice{std::move(device), nullptr});
    if (Runtime* r = Runtime::current()) {
        lateSlot()->poll = r->callLater(0, "audio device", pollLate);
        return;
    }
    // Nothing to poll on: it is waited for now.
    if (lateSlot()->device.valid()) lateSlot()->device.wait();
    pollLate();
}

bool audioOpening() { return lateSlot() != nullptr; }

// The reference is valid only until the next install, so fetch it again after changing backends.
AudioBackend& audio() {
    auto& b = backendSlot();
    if (!b) b = std::make_unique<RecordingAudio>();
    return *b;
}

// ---------------------------------------------------------------------------
// Sound files

std::string soundFile(const std::string& name) {
    // A NUL inside the string would end the path early at the system call, so the name checked
    // would differ from the file looked up.
    if (name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return "";
    const std::string base = art::assetsDir() + "/sounds/" + name;
    // With an error code, a path that cannot be examined counts as missing and does not throw.
    std::error_code ec;
    for (const char* ext : {".ogg", ".wav"})
        if (std::filesystem::is_regular_file(base + ext, ec)) return base + ext;
    return "";
}

namespace {

// Assembled byte by byte, so host byte order and alignment do not matter: 44 AC 00 00 gives 44100.
// The top byte is widened to unsigned first because shifting it as an int could reach the sign
// bit.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint64_t le64(const uint8_t* p) { return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32; }

// RIFF WAVE: the data chunk's size over the format's bytes per second.
double wavLengthMs(std::ifstream& f, uint64_t fileSize) {
    uint8_t h[12];
    if (!f.read(reinterpret_cast<char*>(h), 12) || std::memcmp(h, "RIFF", 4) || std::memcmp(h + 8, "WAVE", 4))
        return -1;
    uint32_t rate = 0, block = 0;
    uint8_t c[8];
    while (f.read(reinterpret_cast<char*>(c), 8)) {
        const uint32_t size = le32(c + 4);
        if (!std::memcmp(c, "fmt ", 4)) {
            uint8_t fmt[16];
            if (size < 16 || !f.read(reinterpret_cast<char*>(fmt), 16)) return -1;
            rate = le32(fmt + 4);
            // Bytes per sample frame over all channels, for example 4 for 16-bit stereo.
            block = fmt[12] | fmt[13] << 8;
            // Skips any format extension and the pad byte that keeps RIFF chunks on even offsets.
            f.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (!std::memcmp(c, "data", 4)) {
            if (!rate || !block) return -1;
            const uint64_t here = static_cast<uint64_t>(f.tellg());
            // The header may claim more data than the file holds, so the size is capped at what is
            // left.
            const uint64_t bytes = std::min<uint64_t>(size, fileSize > here ? fileSize - here : 0);
            // At 44100 Hz with 4-byte frames, 176400 bytes are 44100 frames, so 1000 ms.
            return static_cast<double>(bytes / block) * 1000.0 / rate;
        } else {
            // Widened before adding the pad byte, so the largest 32-bit size does not wrap to 0. A
            // seek beyond the end makes the next read fail, which ends the loop with -1.
            f.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
    }
    return -1;
}

// Ogg Vorbis: the sample rate from the identification header, the sample
// count from the granule position of the last page.
double oggLengthMs(std::ifstream& f, uint64_t fileSize) {
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(fileSize, 4096)));
    f.seekg(0);
    if (!f.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return -1;
    static const uint8_t kId[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    auto id = std::search(head.begin(), head.end(), std::begin(kId), std::end(kId));
    // The rate sits 12 bytes into the identification header (7 of signature, 4 of version, 1 of
    // channels) and takes 4, hence 16.
    if (id == head.end() || head.end() - id < 16) return -1;
    const uint32_t rate = le32(&*id + 12);
    if (!rate) return -1;
    // An Ogg page is at most 65307 bytes, so this much of the tail holds the whole last page.
    const uint64_t tailSize = std::min<uint64_t>(fileSize, 65536);
    std::vector<uint8_t> tail(static_cast<size_t>(tailSize));
    f.seekg(static_cast<std::streamoff>(fileSize - tailSize));
    if (!f.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()))) return -1;
    // Scans backwards, so the last page is found first; 14 bytes reach to the end of the granule
    // position. The index is unsigned, so the loop leaves by the break at 0.
    for (size_t i = tail.size() >= 14 ? tail.size() - 14 : 0;; --i) {
        if (!std::memcmp(&tail[i], "OggS", 4) && tail[i + 4] == 0) {
            const uint64_t granule = le64(&tail[i + 6]);
            // All ones means no packet ends on that page, so the search goes on to an earlier one.
            // Otherwise 96000 samples at 48000 Hz give 2000 ms.
            if (granule != ~0ull) return static_cast<double>(granule) * 1000.0 / rate;
        }
        if (i == 0) break;
    }
    return -1;
}

}  // namespace

double soundFileLengthMs(const std::string& path) {
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec || size < 14) return -1;
    std::ifstream f(path, std::ios::binary);
    if (!f) return -1;
    char magic[4];
    if (!f.read(magic, 4)) return -1;
    f.seekg(0);
    // The content decides the format, not the extension.
    if (!std::memcmp(magic, "RIFF", 4)) return wavLengthMs(f, size);
    if (!std::memcmp(magic, "OggS", 4)) return oggLengthMs(f, size);
    return -1;
}

// ---------------------------------------------------------------------------
// RecordingAudio

struct RecordingAudio::Live {
    // An owning reference, so a sound runs to its end even when the caller drops the channel.
    ChannelPtr ch;
    double startedAt;  // runtime ms
    double startMs;    // offset into the sound
    double perPlay;    // ms one play lasts (length - start)
    // At least 1; for an adopted channel, the plays that were left.
    int plays;
    int loops;  // as given
    ItemHandle end;
};

RecordingAudio::~RecordingAudio() {
    // The list is emptied first, so a call back into this backend during teardown finds no live
    // sound.
    const auto live = std::move(live_);
    for (auto& l : live) {
        if (l->end) l->end->cancel();
        l->ch->markEnded(false, positionOf(*l));
    }
}

void RecordingAudio::record(const char* op, const std::string& sound, int channel, const SoundTransform& t, int loops,
                            double startMs, double positionMs) {
    if (keepRecords_) records_.push_back({clockNow(), op, sound, channel, t.volume, t.pan, loops, startMs, positionMs});
}

// Keeps `l` live and ends it after all its plays, counted from its start.
void RecordingAudio::start(const std::shared_ptr<Live>& l) {
    live_.push_back(l);
    Runtime* r = Runtime::current();
    // Without a runtime the sound stays live until it is stopped or its backend goes.
    if (!r) return;
    // A weak reference avoids a cycle through the Live's own timer, and a sound already finished
    // is not completed again.
    std::weak_ptr<Live> w = l;
    // Started at 5000 with 3 plays of 800 ms, it is due at 7400. Counting from startedAt also
    // suits adopted sounds, whose start lies in the past.
    l->end = r->scheduler().at(l->startedAt + l->perPlay * l->plays, [this, w] {
        if (auto live = w.lock()) {
            record("complete", live->ch->soundName(), live->ch->id(), live->ch->soundTransform(), live->loops, live->startMs);
            finish(live, true);
        }
    });
}

ChannelPtr RecordingAudio::play(const std::string& sound, double startMs, int loops, const SoundTransform& t) {
    const SoundTransform tr = t.clamped();
    const double len = length(sound);
    startMs = clampStart(startMs, len);
    auto ch = std::make_shared<SoundChannel>(nextId_++, sound, this);
    ch->setTransformRaw(tr);
    record("play", sound, ch->id(), tr, loops, startMs);
    start(std::make_shared<Live>(Live{ch, clockNow(), startMs, len - startMs, std::max(1, loops), loops, nullptr}));
    return ch;
}

std::vector<ChannelState> RecordingAudio::handOff() {
    std::vector<ChannelState> out;
    const auto live = std::move(live_);
    live_.clear();
    for (const auto& l : live) {
        // Cancelled so that this backend does not end a channel that now belongs to another.
        if (l->end) l->end->cancel();
        const double elapsed = std::max(0.0, clockNow() - l->startedAt);
        // After 2500 ms of 3 plays of 1000 ms, 2 are done and 1 is left. A sound whose time is up
        // but whose end is not yet delivered still counts as 1 play, positioned at its end, so the
        // adopting backend completes it.
        const int played = l->perPlay > 0 ? static_cast<int>(elapsed / l->perPlay) : l->plays;
        out.push_back({l->ch, l->startMs, positionOf(*l), std::max(1, l->plays - played), l->loops});
    }
    return out;
}

void RecordingAudio::adopt(const ChannelState& s) {
    if (!takeChannel(s, this, nextId_)) return;
    const ChannelPtr& ch = s.ch;
    const double len = length(ch->soundName());
    const double startMs = clampStart(s.startMs, len);
    // The length is looked up afresh here, so the position is fitted to this backend's idea of the
    // sound.
    const double at = std::clamp(s.positionMs, startMs, len);
    record("adopt", ch->soundName(), ch->id(), ch->soundTransform(), s.loops, startMs, at);
    // Started as long ago as it has played of its current play.
    start(std::make_shared<Live>(
        Live{ch, clockNow() - (at - startMs), startMs, len - startMs, std::max(1, s.playsLeft), s.loops, nullptr}));
}

// Matches by address; a channel that has ended or belongs elsewhere gives null, which makes stop
// and apply do nothing.
std::shared_ptr<RecordingAudio::Live> RecordingAudio::find(const SoundChannel& c) const {
    for (const auto& l : live_)
        if (l->ch.get() == &c) return l;
    return nullptr;
}

double RecordingAudio::positionOf(const Live& l) const {
    return playPosition(clockNow() - l.startedAt, l.startMs, l.perPlay, l.plays);
}

// `l` must be the caller's own pointer, not a reference into live_, because the erase would change
// or destroy it before its later uses.
void RecordingAudio::finish(const std::shared_ptr<Live>& l, bool completed) {
    std::erase(live_, l);
    if (l->end) l->end->cancel();
    // A completed sound's end is computed, not read from the clock, so rounding cannot leave it
    // just short.
    l->ch->markEnded(completed, completed ? l->startMs + l->perPlay : positionOf(*l));
}

void RecordingAudio::stop(SoundChannel& c) {
    if (auto l = find(c)) {
        record("stop", c.soundName(), c.id(), c.soundTransform(), l->loops, l->startMs);
        finish(l, false);
    }
}

void RecordingAudio::apply(SoundChannel& c) {
    if (auto l = find(c)) record("volume", c.soundName(), c.id(), c.soundTransform(), l->loops, l->startMs);
}

double RecordingAudio::position(const SoundChannel& c) const {
    const auto l = find(c);
    return l ? positionOf(*l) : 0;
}

bool RecordingAudio::playing(const SoundChannel& c) const { return find(c) != nullptr; }

void RecordingAudio::stopAll() {
    record("stopAll", "", 0, {master_, 0}, 0, 0);
    // A copy, because finish erases from live_ during the loop. Calling finish directly leaves one
    // "stopAll" record and no "stop" for each channel.
    const auto live = live_;
    for (const auto& l : live) finish(l, false);
}

void RecordingAudio::setMasterVolume(double v) {
    master_ = clampVolume(v);
    record("master", "", 0, {master_, 0}, 0, 0);
}

// Cached by name on first request, so a file added or changed later is not noticed by this
// backend. An unreadable file falls back to the placeholder's length.
double RecordingAudio::length(const std::string& sound) const {
    auto it = lengths_.find(sound);
    if (it != lengths_.end()) return it->second;
    const std::string file = soundFile(sound);
    double len = file.empty() ? -1 : soundFileLengthMs(file);
    if (len < 0) len = synth::lengthMs(sound);
    return lengths_.emplace(sound, len).first->second;
}

std::vector<ChannelPtr> RecordingAudio::liveChannels() const {
    std::vector<ChannelPtr> out;
    for (const auto& l : live_) out.push_back(l->ch);
    return out;
}

// Adopted channels are not counted, and a backend that keeps no records returns 0.
int RecordingAudio::plays(const std::string& sound) const {
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [&](const Record& r) { return r.op == "play" && r.sound == sound; }));
}

}  // namespace rt
