// Audio through SDL_mixer: library sounds from assets/sounds (NAME.ogg, else
// NAME.wav), else the synthesized placeholder, each decoded once into a
// cached chunk. One mixing channel per playing sound; more are allocated
// when all are busy. The master volume scales every channel's own volume.
//
// A channel adopted from the backend that kept time while the device was
// opening goes on from where it had got to: the rest of its current play
// and then its plays left, as one loop of the sound turned to start at that
// point, and a last stretch to the end started when that loop finishes.
//
// The mixer reports finished channels on its audio thread; those reports
// are only queued there. A pump on the runtime's scheduler (every 10 ms
// while anything plays) takes them on the main thread and ends the
// channels, whose completions go out through rt::post.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/sound/sound.hpp"
#include "runtime/time/scheduler.hpp"

struct Mix_Chunk;

namespace rt {
class Runtime;
}

namespace rt::sdl {

class MixerAudio : public AudioBackend {
public:
    // Opens the default audio device; null (with the reason in `error`) when
    // it cannot be opened. One may be open at a time.
    static std::unique_ptr<MixerAudio> open(std::string* error = nullptr);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    ChannelPtr play(const std::string& sound, double startMs, int loops, const SoundTransform& t) override;
    void adopt(const ChannelState& s) override;
    void stop(SoundChannel& c) override;
    void apply(SoundChannel& c) override;
    double position(const SoundChannel& c) const override;
    bool playing(const SoundChannel& c) const override;
    void stopAll() override;
    void setMasterVolume(double v) override;
    double masterVolume() const override { return master_; }
    double length(const std::string& sound) const override;

    int mixingChannels() const { return static_cast<int>(slots_.size()); }
    // Ends the channels the audio thread reported finished (main thread).
    void pump();

private:
    MixerAudio() = default;
    struct Entry {
        Mix_Chunk* chunk = nullptr;
        double lengthMs = 0;
    };
    struct Slot {
        ChannelPtr ch;
        Mix_Chunk* part = nullptr;  // the frames from the start offset on (owned)
        Mix_Chunk* last = nullptr;  // played once when `part` finishes (owned)
        double startedTicks = 0;
        double startMs = 0, perPlay = 0;
        int plays = 1;
    };
    const Entry& entry(const std::string& sound) const;
    int slotOf(const SoundChannel& c) const;
    int freeChannel();
    // Plays `chunk` (then `last`) on a free mixing channel for `ch`, which
    // has `plays` plays from `startMs` in all and played `elapsedMs` of them;
    // else ends `ch` (not completed) and frees the chunks.
    void start(const ChannelPtr& ch, const Entry& e, Mix_Chunk* chunk, int chunkPlays, Mix_Chunk* last, int plays,
               double startMs, double elapsedMs);
    uint32_t offsetOf(const Entry& e, double ms) const;  // bytes into the chunk
    double positionIn(const Slot& s) const;
    void release(int k);  // halts mixing channel k and empties its slot
    void mix(int k, const SoundTransform& t);
    void armPump();

    int freq_ = 44100, channels_ = 2;
    unsigned frameBytes_ = 4;
    double master_ = 1;
    int nextId_ = 1;
    mutable std::map<std::string, Entry> chunks_;
    std::vector<Slot> slots_;
    ItemHandle pumpItem_;
    Runtime* pumpRuntime_ = nullptr;
    bool warnedFull_ = false;
};

// The backend for the window: the mixer, or, when the device cannot be
// opened, one log line and the recording backend (the game runs silent).
std::unique_ptr<AudioBackend> openAudio();
// The window's way: the device opens on a thread of its own while the game
// starts and draws, and the sounds played meanwhile move to it once it is
// open (rt::openAudioLate); a device that cannot open is logged once and the
// game runs silent. Call it once SDL's video is started: SDL's own start-up
// must not run on two threads at once.
void openAudioLate();

}  // namespace rt::sdl
