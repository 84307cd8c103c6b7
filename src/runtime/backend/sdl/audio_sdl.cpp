/*
 * Plays the runtime's sounds through SDL_mixer, keeping one slot per mixing channel; a slot is in
 * use while it holds a SoundChannel. New and adopted sounds both go through start, which fills a
 * slot and arms a repeating pump. When a sound runs out, the mixer's callback only notes the
 * channel number in a mutex-guarded list. The pump later empties that list, frees the slot and
 * marks the SoundChannel ended. Loaded sounds stay cached until the device closes, since playing
 * chunks may point into their samples.
 */
#include "runtime/backend/sdl/audio_sdl.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>

#include "runtime/runtime.hpp"
#include "runtime/sound/synth.hpp"

namespace rt::sdl {

namespace {

constexpr double kPumpMs = 10;
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 512;

// Filled by the mixer's audio thread (and by halts on the main thread).
std::mutex gFinishedMutex;
// Global because SDL_mixer's callback receives just a channel number and no pointer to an object.
std::vector<int> gFinished;
bool gOpen = false;

// SDL_mixer functions must not be called from inside this callback, so it only records the number
// and leaves the cleanup to pump.
void SDLCALL onChannelFinished(int channel) {
    std::lock_guard<std::mutex> lock(gFinishedMutex);
    gFinished.push_back(channel);
}

double ticksNow() { return static_cast<double>(SDL_GetTicks64()); }

}  // namespace

// Returns null with the reason in `error`. A failure after SDL audio has started undoes that start
// first. One device at a time is allowed, since the finished list and the callback are shared by
// the whole process.
std::unique_ptr<MixerAudio> MixerAudio::open(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<MixerAudio>();
    };
    if (gOpen) return fail("the audio device is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("SDL audio: ") + SDL_GetError());
    // WAV needs no decoder; without the Ogg one, .ogg files fall back to placeholders.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    std::unique_ptr<MixerAudio> m(new MixerAudio());
    Uint16 format = MIX_DEFAULT_FORMAT;
    // Reads back what was really opened, as lengths and offsets depend on it: 16-bit stereo gives
    // 16 / 8 * 2 = 4 bytes per frame.
    Mix_QuerySpec(&m->freq_, &format, &m->channels_);
    m->frameBytes_ = static_cast<unsigned>(SDL_AUDIO_BITSIZE(format) / 8 * m->channels_);
    m->slots_.resize(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)));
    {
        std::lock_guard<std::mutex> lock(gFinishedMutex);
        gFinished.clear();
    }
    Mix_ChannelFinished(onChannelFinished);
    gOpen = true;
    return m;
}

// The pump goes first, since its callback holds `this`. Sounds still playing are then ended as not
// completed, and the cached chunks are freed only after everything is halted.
MixerAudio::~MixerAudio() {
    if (pumpItem_) pumpItem_->cancel();
    Mix_ChannelFinished(nullptr);
    for (int k = 0; k < mixingChannels(); ++k) {
        if (!slots_[static_cast<size_t>(k)].ch) continue;
        // This copy keeps the channel alive past release, which empties the slot. The position
        // must be read before that too.
        ChannelPtr ch = slots_[static_cast<size_t>(k)].ch;
        const double pos = positionIn(slots_[static_cast<size_t>(k)]);
        release(k);
        ch->markEnded(false, pos);
    }
    Mix_HaltChannel(-1);
    for (auto& [name, e] : chunks_)
        if (e.chunk) Mix_FreeChunk(e.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(gFinishedMutex);
    gFinished.clear();
    gOpen = false;
}

// Loads a sound on first use and caches the outcome, even a failure, so a broken file is tried and
// logged once. A missing or unloadable file falls back to a synthesized placeholder; if that fails
// as well, the chunk stays null and callers must check for it.
const MixerAudio::Entry& MixerAudio::entry(const std::string& sound) const {
    auto it = chunks_.find(sound);
    if (it != chunks_.end()) return it->second;
    Entry e;
    const std::string file = soundFile(sound);
    if (!file.empty()) {
        e.chunk = Mix_LoadWAV(file.c_str());
        if (!e.chunk) log("audio: cannot load " + file + " (" + Mix_GetError() + "); playing a placeholder");
    }
    if (!e.chunk) {
        const std::vector<uint8_t> wav = synth::wavBytes(synth::make(sound));
        // The 1 makes SDL_mixer close rw. The samples end up in the chunk's own buffer, so wav may
        // go out of scope.
        if (SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()))) e.chunk = Mix_LoadWAV_RW(rw, 1);
        if (!e.chunk) log("audio: cannot make the placeholder for '" + sound + "' (" + Mix_GetError() + ")");
    }
    // Whole frames over the rate: 176400 bytes at 4 bytes per frame and 44100 Hz is 44100 frames,
    // or 1000 ms.
    if (e.chunk) e.lengthMs = static_cast<double>(e.chunk->alen / frameBytes_) * 1000.0 / freq_;
    return chunks_.emplace(sound, e).first->second;
}

double MixerAudio::length(const std::string& sound) const { return entry(sound).lengthMs; }

// Gives -1 once a sound has ended or been stopped; the callers take that as "not playing".
int MixerAudio::slotOf(const SoundChannel& c) const {
    for (size_t k = 0; k < slots_.size(); ++k)
        if (slots_[k].ch.get() == &c) return static_cast<int>(k);
    return -1;
}

// A channel is free when its slot is empty and the mixer is quiet on it. When none is, the count
// doubles (16, 32, up to 512) and the first new index, equal to the old count, is returned. The
// resize may move the slots, so do not hold a Slot reference across this call.
int MixerAudio::freeChannel() {
    for (int k = 0; k < mixingChannels(); ++k)
        if (!slots_[static_cast<size_t>(k)].ch && !Mix_Playing(k)) return k;
    const int have = mixingChannels();
    if (have >= kMaxChannels) return -1;
    slots_.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(kMaxChannels, have * 2))));
    return mixingChannels() > have ? have : -1;
}

void MixerAudio::mix(int k, const SoundTransform& t) {
    // Volume 0.5 under a master of 0.5 gives 0.5 * 0.5 * 128 = 32.
    Mix_Volume(k, static_cast<int>(std::lround(t.volume * master_ * MIX_MAX_VOLUME)));
    // Centre is both sides at full; a side pan fades the other side out.
    const auto side = [](double v) { return static_cast<Uint8>(std::lround(255 * std::clamp(v, 0.0, 1.0))); };
    // A pan of 0.5 gives 128 on the left, while the right side's 1.5 is clamped to a full 255.
    Mix_SetPanning(k, side(1 - t.pan), side(1 + t.pan));
}

// Converts to whole frames before multiplying, so the offset never splits a frame: 2.5 ms at 44100
// Hz is 110.25 frames, cut to 110, or 440 bytes at 4 per frame. Negative times give 0 and times
// past the end give the chunk's length. The entry must have a chunk.
uint32_t MixerAudio::offsetOf(const Entry& e, double ms) const {
    return std::min<Uint32>(static_cast<Uint32>(std::max(0.0, ms) / 1000 * freq_) * frameBytes_, e.chunk->alen);
}

// Plays `chunk` chunkPlays times, then `last` once if given. Takes ownership of both, except when
// `chunk` is the cached one, and frees them if the sound cannot start. `plays` is the number of
// whole plays used for working out the position.
void MixerAudio::start(const ChannelPtr& ch, const Entry& e, Mix_Chunk* chunk, int chunkPlays, Mix_Chunk* last,
                       int plays, double startMs, double elapsedMs) {
    auto drop = [&] {
        if (chunk != e.chunk) Mix_FreeChunk(chunk);
        if (last) Mix_FreeChunk(last);
        ch->markEnded(false, startMs + elapsedMs);
    };
    pump();  // frees the channels that have finished
    const int k = freeChannel();
    if (k < 0) {
        if (!warnedFull_) log("audio: all " + std::to_string(mixingChannels()) + " mixing channels are busy; a sound was dropped");
        warnedFull_ = true;
        drop();
        return;
    }
    mix(k, ch->soundTransform());
    // SDL_mixer counts repeats after the first play, so 3 plays are passed as 2. chunkPlays must
    // be at least 1, because 0 would become -1, which loops without end.
    if (Mix_PlayChannel(k, chunk, chunkPlays - 1) < 0) {
        log("audio: cannot play '" + ch->soundName() + "' (" + Mix_GetError() + ")");
        drop();
        return;
    }
    // The cached chunk is stored as null, so releasing the slot cannot free it. The start time is
    // set back by elapsedMs so that an adopted sound's position carries on from where it was.
    slots_[static_cast<size_t>(k)] = Slot{ch,          chunk != e.chunk ? chunk : nullptr, last, ticksNow() - elapsedMs,
                                          startMs,     e.lengthMs - startMs,               plays};
    armPump();
}

// Returns a channel in every case, already ended if nothing can be played. The start offset holds
// for each loop: starting at 400 ms in a 1000 ms sound with 3 loops plays the last 600 ms three
// times.
ChannelPtr MixerAudio::play(const std::string& sound, double startMs, int loops, const SoundTransform& t) {
    const SoundTransform tr = t.clamped();
    auto ch = std::make_shared<SoundChannel>(nextId_++, sound, this);
    ch->setTransformRaw(tr);
    const Entry& e = entry(sound);
    if (!e.chunk) {
        ch->markEnded(false, 0);
        return ch;
    }
    startMs = clampStart(startMs, e.lengthMs);
    const Uint32 offset = offsetOf(e, startMs);
    if (offset >= e.chunk->alen) {  // nothing left to play: it is over at once
        ch->markEnded(true, e.lengthMs);
        return ch;
    }
    // A quick-loaded chunk points into the cached samples without copying them, and freeing it
    // leaves those samples alone.
    Mix_Chunk* part = offset > 0 ? Mix_QuickLoad_RAW(e.chunk->abuf + offset, e.chunk->alen - offset) : e.chunk;
    const int plays = std::max(1, loops);
    start(ch, e, part, plays, nullptr, plays, startMs, 0);
    return ch;
}

// Takes over a sound already under way, keeping its position and its remaining plays, the current
// one included.
void MixerAudio::adopt(const ChannelState& s) {
    if (!takeChannel(s, this, nextId_)) return;
    const ChannelPtr& ch = s.ch;
    const Entry& e = entry(ch->soundName());
    if (!e.chunk) {
        ch->markEnded(false, s.positionMs);
        return;
    }
    const double startMs = clampStart(s.startMs, e.lengthMs);
    double at = std::clamp(s.positionMs, startMs, e.lengthMs);
    int plays = std::max(1, s.playsLeft);
    const Uint32 len = e.chunk->alen, from = offsetOf(e, startMs);
    if (offsetOf(e, at) >= len) {  // at the end of a play
        if (plays == 1) {
            ch->markEnded(true, e.lengthMs);
            return;
        }
        --plays;
        at = startMs;
    }
    const Uint32 here = offsetOf(e, at);
    auto part = [&](Uint32 off) { return off > 0 ? Mix_QuickLoad_RAW(e.chunk->abuf + off, len - off) : e.chunk; };
    // At the start of a play the ordinary looping chunk will do, and with one play left only the
    // tail is needed. Anything else needs the turned copy below.
    if (here <= from || plays == 1) {
        start(ch, e, part(std::max(here, from)), here <= from ? plays : 1, nullptr, plays, startMs, at - startMs);
        return;
    }
    // One play turned to start here ([here, end) then [start, here)), looped
    // once for each play left but the last, then the last one's [here, end).
    const Uint32 n = len - from;
    auto* turned = static_cast<Uint8*>(SDL_malloc(n));
    Mix_Chunk* loop = turned ? Mix_QuickLoad_RAW(turned, n) : nullptr;
    if (!loop) {
        SDL_free(turned);
        ch->markEnded(false, at);
        return;
    }
    std::memcpy(turned, e.chunk->abuf + here, len - here);
    std::memcpy(turned + (len - here), e.chunk->abuf + from, here - from);
    loop->allocated = 1;  // Mix_FreeChunk frees the copy too
    start(ch, e, loop, plays - 1, part(here), plays, startMs, at - startMs);
}

// Worked out from the clock and the slot's start time; the mixer itself is not asked.
double MixerAudio::positionIn(const Slot& s) const {
    return playPosition(ticksNow() - s.startedTicks, s.startMs, s.perPlay, s.plays);
}

// Empties the slot and frees its own chunks, once the halt has stopped the mixer reading them. It
// does not mark the channel ended; the caller does that.
void MixerAudio::release(int k) {
    Slot s = std::move(slots_[static_cast<size_t>(k)]);
    slots_[static_cast<size_t>(k)] = Slot{};
    Mix_HaltChannel(k);  // its finished report is ignored: the slot is empty now
    if (s.part) Mix_FreeChunk(s.part);
    if (s.last) Mix_FreeChunk(s.last);
}

void MixerAudio::stop(SoundChannel& c) {
    const int k = slotOf(c);
    if (k < 0) return;
    const double pos = positionIn(slots_[static_cast<size_t>(k)]);
    // The slot may hold the last reference to c, so this one keeps it alive until markEnded has
    // returned.
    ChannelPtr keep = slots_[static_cast<size_t>(k)].ch;
    release(k);
    c.markEnded(false, pos);
}

void MixerAudio::stopAll() {
    for (int k = 0; k < mixingChannels(); ++k)
        if (slots_[static_cast<size_t>(k)].ch) stop(*slots_[static_cast<size_t>(k)].ch);
}

void MixerAudio::apply(SoundChannel& c) {
    const int k = slotOf(c);
    if (k >= 0) mix(k, c.soundTransform());
}

double MixerAudio::position(const SoundChannel& c) const {
    const int k = slotOf(c);
    return k < 0 ? 0 : positionIn(slots_[static_cast<size_t>(k)]);
}

bool MixerAudio::playing(const SoundChannel& c) const { return slotOf(c) >= 0; }

void MixerAudio::setMasterVolume(double v) {
    // Each playing channel is mixed again because the master is multiplied into its mixer volume;
    // the channels' own transforms stay as they are.
    master_ = clampVolume(v);
    for (int k = 0; k < mixingChannels(); ++k)
        if (const auto& s = slots_[static_cast<size_t>(k)]; s.ch) mix(k, s.ch->soundTransform());
}

void MixerAudio::pump() {
    std::vector<int> done;
    {
        // Swapped out so the lock is released before the work below. Mixer calls there can trigger
        // onChannelFinished, which takes the same non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> lock(gFinishedMutex);
        done.swap(gFinished);
    }
    // A report may be stale (a halted sound, or one whose channel was since
    // reused); only a slot whose mixing channel has really gone quiet ends.
    for (int k : done) {
        if (k < 0 || k >= mixingChannels() || !slots_[static_cast<size_t>(k)].ch || Mix_Playing(k)) continue;
        if (Slot& going = slots_[static_cast<size_t>(k)]; going.last) {
            // The adopted channel's last stretch.
            if (going.part) Mix_FreeChunk(going.part);
            // With `last` moved into `part`, the next report for this channel ends the slot in the
            // usual way. The start time is untouched, so the position runs on.
            going.part = going.last;
            going.last = nullptr;
            if (Mix_PlayChannel(k, going.part, 0) >= 0) continue;
            log("audio: cannot play '" + going.ch->soundName() + "' (" + Mix_GetError() + ")");
        }
        // Emptied before markEnded, so anything that call sets off finds the slot free already.
        Slot s = std::move(slots_[static_cast<size_t>(k)]);
        slots_[static_cast<size_t>(k)] = Slot{};
        if (s.part) Mix_FreeChunk(s.part);
        s.ch->markEnded(true, s.startMs + s.perPlay);
    }
}

// Schedules a single pump, which arms itself again while any slot is in use; with nothing playing,
// no timer is left running.
void MixerAudio::armPump() {
    Runtime* r = Runtime::current();
    if (!r) return;  // without a runtime nothing delivers completions
    const double now = r->now();
    // A pending pump of this runtime is due within one period; anything else
    // (done, cancelled, another runtime's) is replaced.
    if (pumpItem_ && !pumpItem_->done() && !pumpItem_->cancelled() && pumpRuntime_ == r &&
        pumpItem_->due() <= now + kPumpMs && pumpItem_->due() >= now - 1000)
        return;
    // An item overdue by more than 1000 ms is also replaced, so one that never ran cannot block
    // later pumps.
    if (pumpItem_) pumpItem_->cancel();
    pumpRuntime_ = r;
    pumpItem_ = r->scheduler().after(kPumpMs, [this] {
        // Dropped first, so that arming again, from within pump or just below, does not mistake
        // the running item for a pending one.
        pumpItem_.reset();
        Runtime::get().guard("audio pump", [this] { pump(); });
        if (std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.ch != nullptr; })) armPump();
    });
}

// Never returns null: without a device it logs why and hands back a RecordingAudio in its place.
std::unique_ptr<AudioBackend> openAudio() {
    std::string why;
    if (auto m = MixerAudio::open(&why)) return m;
    log("audio: cannot open the audio device (" + why + "); the game runs without sound");
    return std::make_unique<RecordingAudio>();
}

// Opens the device on another thread and passes the future on, so the caller does not wait for it
// here. The error text travels with the result.
void openAudioLate() {
    rt::openAudioLate(std::async(std::launch::async, [] {
        OpenedAudio o;
        o.backend = MixerAudio::open(&o.error);
        return o;
    }));
}

}  // namespace rt::sdl
