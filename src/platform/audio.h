#pragma once
// Sound as the game sees it: clips held in memory, audio sources that play them, a mixer whose exposed
// parameters set the volume of its groups, and the listener: the global pause and volume that every
// source follows unless it is set to ignore them.
//
// The state here is complete without any sound device: a source knows whether it plays and how far it
// has got (on the engine's real-time clock), so tests and headless runs check it directly. A backend
// (the SDL one in the running game) derives from AudioListener and makes the speakers follow that state.
// A source needs the engine's listener service, and the listener must outlive the engine.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace kr {

class Trace;
class AudioSource;

// A sound in memory: 16-bit stereo samples, interleaved, at kSampleRate.
struct AudioClip {
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    std::string name;
    std::vector<int16_t> samples;
    size_t frames() const { return samples.size() / kChannels; }
    double length() const { return static_cast<double>(frames()) / kSampleRate; }  // seconds
};
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioListener {
public:
    explicit AudioListener(Trace& trace) : trace_(trace) {}
    virtual ~AudioListener() = default;
    AudioListener(const AudioListener&) = delete;
    AudioListener& operator=(const AudioListener&) = delete;

    bool paused() const { return paused_; }
    // Writes "audio pause on|off" when the state changes. Every source not set to ignore the pause stops
    // where it is and goes on from there when the pause ends.
    void SetPaused(bool paused);
    float volume() const { return volume_; }
    // 0..1 (clamped; not a number counts as 0). Writes "audio volume X" when the volume changes.
    void SetVolume(float volume);

    // Sources enter when created and leave when destroyed, so the pause can hold them all.
    void Attach(AudioSource& source);
    void Detach(AudioSource& source);
    const std::vector<AudioSource*>& sources() const { return sources_; }

    // A source started, paused, resumed, stopped or changed its gain: the backend follows it.
    virtual void SourceChanged(AudioSource&) {}
    // A source is about to go: the backend lets go of it.
    virtual void SourceGone(AudioSource&) {}

protected:
    // The pause or the volume changed: the backend follows every source.
    virtual void Changed() {}

private:
    Trace& trace_;
    bool paused_ = false;
    float volume_ = 1;
    std::vector<AudioSource*> sources_;
};

// A mixer with named float parameters in decibels (-80 silent .. 0 full), one per output group: a source
// whose outputGroup names a parameter is turned down by it.
class AudioMixer : public Component {
    KR_COMPONENT(AudioMixer)
public:
    static constexpr float kSilentDb = -80;
    static constexpr float kFullDb = 0;

    // Makes a parameter settable by name, starting at `db`.
    void ExposeParameter(const std::string& name, float db = kFullDb);
    // Sets an exposed parameter and writes "mixer PARAM X". False, and nothing set, for a name that is
    // not exposed or a value that is not a number. Values are kept as given; the gain uses -80..0.
    bool SetFloat(const std::string& name, float db);
    // False, and `db` untouched, for a name that is not exposed.
    bool GetFloat(const std::string& name, float& db) const;
    // The linear gain of a group: 1 for a name that is not a parameter.
    float GroupGain(const std::string& group) const;
    static float DbToGain(float db);

private:
    std::map<std::string, float> parameters_;
};

class AudioSource : public Component {
    KR_COMPONENT(AudioSource)
public:
    ClipPtr clip;
    bool loop = false;
    float volume = 1;  // 0..1
    // Playback rate of a looping clip, 0.25..4 (1: as made, 2: an octave up); the speakers follow a
    // change at the next frame. The clock of time() does not follow it.
    float pitch = 1;
    bool playOnAwake = false;
    bool ignoreListenerPause = false;   // sounds on while the listener is paused
    bool ignoreListenerVolume = false;  // the listener volume does not turn it down
    Ref<AudioMixer> mixer;              // the mixer its group belongs to; none: straight to the speakers
    std::string outputGroup;            // a parameter of `mixer`, "BG_Sound" or "Music"

    // A paused source resumes where it was; a stopped, finished or playing one starts from the
    // beginning. Writes "audio play NAME" (NAME: the object's name). Without a clip it plays silence of
    // no length (so it is finished at once unless it loops).
    void Play();
    // Holds a playing source where it is; writes "audio pause NAME" when it was playing.
    void Pause();
    // Ends playback; writes "audio stop NAME" when it was playing or paused.
    void Stop();
    // Exemptions and gain changes through these reach the backend at once (direct field changes do at
    // the next frame).
    void SetIgnoreListenerPause(bool ignore);
    void SetIgnoreListenerVolume(bool ignore);
    void SetVolume(float v);

    // Started and neither paused, stopped nor past the end of a clip that does not loop. The listener
    // pause does not change it (the source is held, not paused).
    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Playing and not held by the listener pause: what the speakers should sound now.
    bool audible() const;
    // Seconds into the clip (wrapped for a loop).
    double time() const;
    // Linear gain at the speakers when audible: volume × group gain × listener volume unless exempt.
    float gain() const;
    // Counts the starts from the beginning, so a backend can tell a restart from a resume.
    uint64_t starts() const { return starts_; }

    // Brings the playback clock up to now; the listener calls it before its pause changes.
    void Settle();

    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class State { Stopped, Playing, Paused };
    bool Running() const;  // the playback clock advances
    double Now() const;
    double Elapsed() const;
    void Notify();
    void Emit(const char* what);

    State state_ = State::Stopped;
    double elapsed_ = 0;  // seconds played before runningSince_
    double runningSince_ = 0;
    bool clockRunning_ = false;
    uint64_t starts_ = 0;
    AudioListener* listener_ = nullptr;
};

}  // namespace kr
