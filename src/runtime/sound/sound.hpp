// Sound: library sounds by name, channels, the master volume and stop-all.
//
// A library sound NAME is assets/sounds/NAME.ogg or NAME.wav; a name with no
// file gets a synthesized placeholder chosen by the name's family (gunshots,
// impacts, UI clicks, ambience loops, music loops; see synth.hpp), so every
// name the game uses is audible and distinct. Playback goes to the installed
// AudioBackend: the SDL_mixer backend in the window, a recording null
// backend headless.
//
// A sound played with `loops` plays max(1, loops) times in all, each time
// from the start position. Completions are delivered in turn with timers and
// input (through rt::post), never from the audio thread.
#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

struct SoundTransform {
    double volume = 1;  // 0..1
    double pan = 0;     // -1 (left) .. 1 (right)
    // Volume clamped to 0..1 and pan to -1..1 (NaN: 0).
    SoundTransform clamped() const;
};

class AudioBackend;

// One playing sound. Every operation on a stopped channel is harmless.
class SoundChannel {
public:
    SoundChannel(int id, std::string sound, AudioBackend* backend = nullptr)
        : id_(id), sound_(std::move(sound)), backend_(backend) {}
    void stop();
    bool playing() const;
    // Ms into the sound (start offset included) within the current play;
    // after the end it stays where the channel stopped (the length when the
    // sound ran out).
    double position() const;
    SoundTransform soundTransform() const { return transform_; }
    // Clamped; kept on a stopped channel too (it then changes nothing).
    void setSoundTransform(const SoundTransform& t);
    void setVolume(double v) { setSoundTransform({v, transform_.pan}); }
    double volume() const { return transform_.volume; }
    // Called once when the sound ends by itself, after all its plays (not
    // when it is stopped). Delivered through rt::post.
    void onComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }
    const std::string& soundName() const { return sound_; }
    int id() const { return id_; }

    // Backend side.
    AudioBackend* backend() const { return backend_; }
    void setTransformRaw(const SoundTransform& t) { transform_ = t; }
    // Ends the channel (once): it stops playing, its position stays at
    // `positionMs`, it lets go of its backend, and when `completed` its
    // completion is posted.
    void markEnded(bool completed, double positionMs);
    bool ended() const { return ended_; }
    // A live channel taken over by another backend (see handOverAudio).
    void moveTo(AudioBackend* b) {
        if (!ended_) backend_ = b;
    }

private:
    int id_;
    std::string sound_;
    AudioBackend* backend_;
    SoundTransform transform_;
    bool ended_ = false;
    double endPosition_ = 0;
    std::function<void()> onComplete_;
};
using ChannelPtr = std::shared_ptr<SoundChannel>;

// A library sound by name (the class names the game uses, as "ui_click").
class Sound {
public:
    explicit Sound(std::string name) : name_(std::move(name)) {}
    // Plays from `startMs`; the sound is played max(1, loops) times in all.
    // Returns the channel (never null; a failed start gives a stopped one).
    ChannelPtr play(double startMs = 0, int loops = 0, SoundTransform t = {}) const;
    double length() const;  // ms
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

namespace SoundMixer {
void stopAll();
void setVolume(double master);  // 0..1, separate from channel volumes
double volume();
}  // namespace SoundMixer

// A live channel as one backend hands it to another: the same handle, where
// it stands now and what is left of it.
struct ChannelState {
    ChannelPtr ch;
    double startMs = 0;     // the offset every play starts at
    double positionMs = 0;  // ms into the sound now, within the current play
    int playsLeft = 1;      // the current play included
    int loops = 0;          // as given to play
};

// What a backend offers. Channels are created by play(); a backend ends
// each of its channels with SoundChannel::markEnded (also when it is itself
// replaced), so a channel never outlives its backend's attention, unless
// it hands them over (handOff) to a backend that adopts them.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual ChannelPtr play(const std::string& sound, double startMs, int loops, const SoundTransform& t) = 0;
    // Lets go of the live channels without ending them, for another backend
    // to adopt (by default there is nothing to hand over).
    virtual std::vector<ChannelState> handOff() { return {}; }
    // Takes over a channel handed off by another backend: it goes on from
    // its position with the plays it has left and ends (and completes) here.
    virtual void adopt(const ChannelState& s) = 0;
    virtual void stop(SoundChannel& c) = 0;
    virtual void apply(SoundChannel& c) = 0;  // volume / pan changed
    virtual double position(const SoundChannel& c) const = 0;
    virtual bool playing(const SoundChannel& c) const = 0;
    virtual void stopAll() = 0;
    virtual void setMasterVolume(double v) = 0;
    virtual double masterVolume() const = 0;
    virtual double length(const std::string& sound) const = 0;
};

// What every adopt does first: `s.ch` moves to `to` and `nextId` (the
// backend's next channel id) stays past its id; false when it has ended.
bool takeChannel(const ChannelState& s, AudioBackend* to, int& nextId);

// Installs a backend (null: a fresh recording backend); the one it replaces
// ends its channels without completing them.
void setAudioBackend(std::unique_ptr<AudioBackend> b);
AudioBackend& audio();  // the recording null backend until another is set
// Installs `next` and moves the live channels of the backend it replaces to
// it (positions, plays left, volumes and completions kept); the master
// volume carries over.
void handOverAudio(std::unique_ptr<AudioBackend> next);

// A device being opened elsewhere (on a thread of its own): its backend, or
// why there is none.
struct OpenedAudio {
    std::unique_ptr<AudioBackend> backend;
    std::string error;
};
// Plays on a recording backend (no records) until `device` is ready, then
// hands every channel over to the device's backend; sounds started meanwhile
// are heard from where they have got to. Polled every 10 ms on the current
// runtime's scheduler. A device that cannot open is logged once and the game
// stays silent on the recording backend. Installing another backend drops
// the wait (waiting for the opener and closing what it opened).
void openAudioLate(std::future<OpenedAudio> device);
// Whether a device passed to openAudioLate is still awaited.
bool audioOpening();

// The file of library sound `name` (assets/sounds/NAME.ogg, else NAME.wav),
// or "" when there is none. Names that are not plain file names ("a/b",
// "..", "") never name a file.
std::string soundFile(const std::string& name);
// A WAV or Ogg Vorbis file's length in ms from its headers; -1 when unknown.
double soundFileLengthMs(const std::string& path);

// What every backend does alike.
// A volume within 0..1 (NaN: 0).
double clampVolume(double v);
// The offset a sound starts at: NaN and negatives are 0, past the length
// the length.
double clampStart(double startMs, double lengthMs);
// The position of a sound played `plays` times from `startMs` on, each play
// lasting `perPlayMs`, `elapsedMs` after it started: within the current
// play, and at the end of the sound once every play has run.
double playPosition(double elapsedMs, double startMs, double perPlayMs, int plays);

// The null backend: plays nothing, records every operation with the
// runtime's time, keeps positions on the runtime clock and ends sounds after
// their length (through the runtime's scheduler, so under test the ends
// come when the test moves time). A sound's length is its file's, else its
// placeholder's. Without a runtime time stands at 0 and nothing ends.
class RecordingAudio : public AudioBackend {
public:
    struct Record {
        double timeMs;
        std::string op;  // "play", "adopt", "stop", "volume" (volume and pan), "stopAll", "master", "complete"
        std::string sound;
        int channel;  // 0 for "stopAll" and "master"
        double volume, pan;  // "master": the master volume
        int loops;      // as given to play
        double startMs; // as played (clamped to the length)
        double positionMs;  // "adopt": where the channel was taken over
    };
    // Without records it only keeps the clock (the window's silent backend).
    explicit RecordingAudio(bool keepRecords = true) : keepRecords_(keepRecords) {}
    ~RecordingAudio() override;
    RecordingAudio(const RecordingAudio&) = delete;
    RecordingAudio& operator=(const RecordingAudio&) = delete;

    const std::vector<Record>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    // Channels not yet stopped or ended, in start order.
    std::vector<ChannelPtr> liveChannels() const;
    // Times `sound` was started since the records were last cleared.
    int plays(const std::string& sound) const;

    ChannelPtr play(const std::string& sound, double startMs, int loops, const SoundTransform& t) override;
    std::vector<ChannelState> handOff() override;
    void adopt(const ChannelState& s) override;
    void stop(SoundChannel& c) override;
    void apply(SoundChannel& c) override;
    double position(const SoundChannel& c) const override;
    bool playing(const SoundChannel& c) const override;
    void stopAll() override;
    void setMasterVolume(double v) override;
    double masterVolume() const override { return master_; }
    double length(const std::string& sound) const override;

private:
    struct Live;
    std::shared_ptr<Live> find(const SoundChannel& c) const;
    double positionOf(const Live& l) const;
    void start(const std::shared_ptr<Live>& l);
    void finish(const std::shared_ptr<Live>& l, bool completed);
    void record(const char* op, const std::string& sound, int channel, const SoundTransform& t, int loops,
                double startMs, double positionMs = 0);

    bool keepRecords_ = true;
    std::vector<Record> records_;
    std::vector<std::shared_ptr<Live>> live_;
    mutable std::map<std::string, double> lengths_;
    double master_ = 1;
    int nextId_ = 1;
};

}  // namespace rt
