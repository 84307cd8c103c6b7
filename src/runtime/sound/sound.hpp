// Sound: library sounds by name, channels, the master volume and stop-all.
//
// A library sound NAME is assets/sounds/NAME.ogg or NAME.wav; a name with no
// file gets a synthesized placeholder chosen by the name's family (gunshots,
// impacts, UI clicks, ambience loops, music loops), so every name the game
// uses is audible and distinct. Playback goes to the installed AudioBackend:
// the SDL_mixer backend in the window, a recording null backend headless.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

struct SoundTransform {
    double volume = 1;  // 0..1
    double pan = 0;     // -1 (left) .. 1 (right); clamped
};

class AudioBackend;

// One playing sound. Every operation on a stopped channel is harmless.
class SoundChannel {
public:
    SoundChannel(int id, std::string sound) : id_(id), sound_(std::move(sound)) {}
    void stop();
    bool playing() const;
    double position() const;  // ms into the sound (start offset included)
    SoundTransform soundTransform() const { return transform_; }
    void setSoundTransform(const SoundTransform& t);
    void setVolume(double v) { setSoundTransform({v, transform_.pan}); }
    double volume() const { return transform_.volume; }
    // Called once when the sound ends by itself, after all its loops.
    void onComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }
    const std::string& soundName() const { return sound_; }
    int id() const { return id_; }

    // Backend side.
    void setTransformRaw(const SoundTransform& t) { transform_ = t; }
    void markEnded(bool completed);
    bool ended() const { return ended_; }

private:
    int id_;
    std::string sound_;
    SoundTransform transform_;
    bool ended_ = false;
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

// What a backend offers. Channels are created by play().
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual ChannelPtr play(const std::string& sound, double startMs, int loops, const SoundTransform& t) = 0;
    virtual void stop(SoundChannel& c) = 0;
    virtual void apply(SoundChannel& c) = 0;  // volume / pan changed
    virtual double position(const SoundChannel& c) const = 0;
    virtual bool playing(const SoundChannel& c) const = 0;
    virtual void stopAll() = 0;
    virtual void setMasterVolume(double v) = 0;
    virtual double masterVolume() const = 0;
    virtual double length(const std::string& sound) const = 0;
};

void setAudioBackend(std::unique_ptr<AudioBackend> b);
AudioBackend& audio();  // the recording null backend until another is set

// The null backend: plays nothing, records every operation, keeps time on
// the runtime's clock and ends non-looping sounds after their length.
class RecordingAudio : public AudioBackend {
public:
    struct Record {
        double timeMs;
        std::string op;  // "play", "stop", "volume", "stopAll", "master"
        std::string sound;
        int channel;
        double volume, pan;
        int loops;
        double startMs;
    };
    const std::vector<Record>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    // Channels not yet stopped or ended.
    std::vector<ChannelPtr> liveChannels() const;
    int plays(const std::string& sound) const;  // times `sound` was started

    ChannelPtr play(const std::string& sound, double startMs, int loops, const SoundTransform& t) override;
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
    std::vector<Record> records_;
    std::vector<std::shared_ptr<Live>> live_;
    double master_ = 1;
    int nextId_ = 1;
};

}  // namespace rt
