/*
 * Keeps a source's play state and its position in the clip by clock arithmetic, without asking the
 * sound device. Play, Pause and Stop move the state, then Notify hands the source to the listener.
 * The position is the time banked in elapsed_, plus the stretch since runningSince_ while
 * clockRunning_ is set. That flag caches Running(), so it must be refreshed when the state, the
 * listener's pause or the exemption changes. A one-shot running out changes no state: isPlaying
 * finds it by comparing elapsed time with the clip's length.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio.h"
#include "platform/trace.h"

namespace kr {

KR_REGISTER(AudioSource)

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .Field("outputGroup", &AudioSource::outputGroup)
        .Method("Play", &AudioSource::Play)
        .Method("Pause", &AudioSource::Pause)
        .Method("Stop", &AudioSource::Stop);
}

void AudioSource::OnCreate() {
    listener_ = &engine().listener();
    listener_->Attach(*this);
}

void AudioSource::OnStart() {
    if (playOnAwake && state_ == State::Stopped) Play();
}

// A hidden source falls silent, as a sound cannot come from an object that is not there. Not a player's
// action, so no trace line.
void AudioSource::OnDisable() {
    if (state_ == State::Stopped) return;
    state_ = State::Stopped;
    clockRunning_ = false;
    elapsed_ = 0;
    Notify();
}

void AudioSource::OnDestroy() {
    if (listener_) listener_->Detach(*this);
    listener_ = nullptr;
}

void AudioSource::Play() {
    // Resuming keeps elapsed_ and starts_; any other Play, even during playback, begins again at
    // 0, and the new starts_ count tells the device to restart the clip.
    if (state_ == State::Paused) {
        state_ = State::Playing;
    } else {
        state_ = State::Playing;
        elapsed_ = 0;
        ++starts_;
    }
    clockRunning_ = Running();
    runningSince_ = Now();
    Emit("play");
    Notify();
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    // Banks the running stretch while clockRunning_ is still set; clearing the flag first would
    // lose it.
    Settle();
    state_ = State::Paused;
    clockRunning_ = false;
    Emit("pause");
    Notify();
}

void AudioSource::Stop() {
    if (state_ == State::Stopped) return;
    // A one-shot that ran out is still in State::Playing, so it is reset here without a trace
    // line.
    bool wasHeard = state_ == State::Paused || isPlaying();
    state_ = State::Stopped;
    clockRunning_ = false;
    elapsed_ = 0;
    if (wasHeard) Emit("stop");
    Notify();
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
    if (ignore == ignoreListenerPause) return;
    Settle();
    ignoreListenerPause = ignore;
    // Running() now sees the new flag, so the clock starts or stops from this moment.
    Settle();
    Notify();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore) {
    ignoreListenerVolume = ignore;
    Notify();
}

void AudioSource::SetVolume(float v) {
    volume = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    Notify();
}

bool AudioSource::isPlaying() const {
    if (state_ != State::Playing) return false;
    if (loop) return true;
    // Without a clip the length is 0, so a one-shot is never playing, though a loop is.
    double length = clip ? clip->length() : 0;
    return Elapsed() < length;
}

bool AudioSource::audible() const { return isPlaying() && Running(); }

double AudioSource::time() const {
    double length = clip ? clip->length() : 0;
    if (length <= 0) return 0;
    double t = Elapsed();
    // With a 2 s clip and 5 s elapsed, a loop is at 1 s and a one-shot stays at 2 s.
    return loop ? std::fmod(t, length) : std::min(t, length);
}

float AudioSource::gain() const {
    float g = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
    if (AudioMixer* m = mixer.get()) g *= m->GroupGain(outputGroup);
    if (!ignoreListenerVolume && listener_) g *= listener_->volume();
    return g;
}

// Closes the running stretch of the clock at now and opens a new one when the source runs on.
void AudioSource::Settle() {
    // Must come first, as Elapsed() reads the two fields replaced below.
    elapsed_ = Elapsed();
    runningSince_ = Now();
    clockRunning_ = Running();
}

bool AudioSource::Running() const {
    if (state_ != State::Playing) return false;
    bool held = listener_ && listener_->paused() && !ignoreListenerPause;
    return !held;
}

// Sound plays on in real time: the game's time scale does not slow it.
double AudioSource::Now() const { return engine().time().realTime; }

double AudioSource::Elapsed() const { return clockRunning_ ? elapsed_ + (Now() - runningSince_) : elapsed_; }

void AudioSource::Notify() {
    if (listener_) listener_->SourceChanged(*this);
}

void AudioSource::Emit(const char* what) {
    engine().trace().Emit(std::string("audio ") + what + " " + Trace::Quote(gameObject().name()));
}

}  // namespace kr
