#pragma once
// A small synthesiser for clips made in code: oscillators, envelopes, a filter, a few instruments and
// drums, mixed into a stereo float buffer and mastered into an AudioClip. Music buffers wrap: a note's
// tail that runs past the end sounds again at the start, so a loop has no seam.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/audio.h"

namespace kr::synth {

constexpr double kRate = AudioClip::kSampleRate;

double MidiToHz(double note);

// A stereo float buffer that notes are added into.
class Mix {
public:
    // `wrap`: a loop, whose tails wrap around to the start; otherwise they are cut at the end.
    Mix(double seconds, bool wrap);
    size_t frames() const { return left_.size(); }
    // Adds one sample at frame `at`, panned -1 (left) .. 1 (right).
    void Add(size_t at, float value, float pan) {
        if (at >= left_.size()) {
            if (!wrap_) return;
            at %= left_.size();
        }
        left_[at] += value * (1 - pan) * 0.5f;
        right_[at] += value * (1 + pan) * 0.5f;
    }
    // Adds a sound at frame `at`, scaled and panned; `render` fills a mono buffer at gain 1. Within Play, a
    // sound of the same key (instrument, pitch, length) is rendered once for every place it sounds.
    using Render = std::function<void(std::vector<float>&)>;
    void AddSound(const std::string& key, double pitch, double length, const Render& render, size_t at,
                  float gain, float pan);
    // Runs `score`, which adds sounds, twice: first only noting where each distinct sound goes, then
    // rendering each once, adding it at all its places and letting it go. A loop of repeated notes and
    // drum hits so costs one render per distinct sound and holds one render at a time.
    void Play(const std::function<void(Mix&)>& score);
    // Adds another mix of the same length (a layer made apart) into this one.
    void AddFrom(const Mix& other);
    // Adds a mono sound at frame `at`, scaled and panned.
    void Stamp(size_t at, const std::vector<float>& mono, float gain, float pan);
    // A feedback echo, bouncing left and right; for a loop it runs round the loop so it is seamless too.
    void Echo(double delaySeconds, float feedback, float wet);
    // Short fades at both ends (one-shots) so the clip starts and ends without a click.
    void FadeEdges(double seconds);
    // Removes any offset, scales the peak to `peak` (below 1) and converts to 16-bit samples.
    ClipPtr Master(std::string name, float peak) const;

private:
    using SoundKey = std::tuple<std::string, double, double>;
    // One sounding of a planned sound: where it starts, how loud, where in the stereo field.
    struct Cue {
        size_t at;
        float gain, pan;
    };
    std::vector<float> left_, right_;
    bool wrap_;
    bool planning_ = false;
    // While Play runs: where each distinct sound goes; emptied once the sound is added everywhere.
    std::map<SoundKey, std::vector<Cue>> cues_;
};

// Deterministic white noise (the clips come out the same at every start).
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<int32_t>(state_)) * (1.0f / 2147483648.0f);
    }

private:
    uint32_t state_;
};

// The fractional part of a phase, without a floor() call (a library call per sample on plain x86-64).
inline double Wrap(double phase) {
    double frac = phase - static_cast<double>(static_cast<int64_t>(phase));
    return frac < 0 ? frac + 1 : frac;
}

namespace detail {
constexpr int kSineSize = 4096;
// sin(2π x) for x in [0, 1], by its series after folding into [-π/2, π/2]; exact to float precision.
constexpr double SeriesSine(double x) {
    constexpr double pi = 3.14159265358979323846;
    double a = 2 * pi * x;
    if (a > pi) a -= 2 * pi;  // now in [-π, π]
    if (a > pi / 2) a = pi - a;
    if (a < -pi / 2) a = -pi - a;
    double term = a, sum = a;
    for (int n = 1; n < 12; ++n) {
        term *= -a * a / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
// One guard entry past the end, for the interpolation at the last step.
constexpr std::array<float, kSineSize + 1> MakeSineTable() {
    std::array<float, kSineSize + 1> t{};
    for (int i = 0; i <= kSineSize; ++i)
        t[i] = static_cast<float>(SeriesSine(static_cast<double>(i) / kSineSize));
    return t;
}
inline constexpr std::array<float, kSineSize + 1> kSineTable = MakeSineTable();
}  // namespace detail

// Table sine of a phase in cycles (any real number).
inline float Sine(double phase) {
    double p = Wrap(phase) * detail::kSineSize;
    int i = static_cast<int>(p);
    float frac = static_cast<float>(p - i);
    const auto& t = detail::kSineTable;
    return t[i] + (t[i + 1] - t[i]) * frac;
}

// Band-limited saw and square (polyBLEP) of a phase in [0,1) advancing by `step` cycles a sample.
float Saw(double phase, double step);
float Square(double phase, double step);
float Triangle(double phase);

// A state-variable low-pass (or band/high-pass) filter with its cutoff settable every sample.
class Filter {
public:
    void SetCutoff(double hz, double resonance = 0.5);  // resonance 0 (none) .. 1 (strong)
    float LowPass(float in) {
        Run(in);
        return low_;
    }
    float BandPass(float in) {
        Run(in);
        return band_;
    }
    float HighPass(float in) {
        Run(in);
        return high_;
    }

private:
    void Run(float in) {
        // Two passes per sample keep the simple filter stable up to high cutoffs.
        for (int i = 0; i < 2; ++i) {
            low_ += f_ * band_;
            high_ = in - low_ - q_ * band_;
            band_ += f_ * high_;
        }
    }
    float f_ = 0.1f, q_ = 1.f;
    double hz_ = -1, resonance_ = -1;  // what the coefficients were made for
    float low_ = 0, band_ = 0, high_ = 0;
};

// Attack, decay to a sustain level, and a release after the note's length; times in seconds.
struct Envelope {
    double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.1;
    double Tail() const { return release * 4; }  // after the note-off, when the release is at -35 dB
};

// Runs an envelope sample by sample with one multiply a step (no exp per sample).
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& env, double length);
    float Next();
    // Released and died away: the rest of the note would be silence.
    bool Done() const { return released_ && level_ < 1e-3; }  // -60 dB

private:
    double level_ = 0, attackStep_, decayKeep_, releaseKeep_, sustain_;
    size_t n_ = 0, attackEnd_, noteOff_;
    bool released_ = false;
};

// A value that falls by a factor e every `seconds`, one multiply a sample.
class Decay {
public:
    explicit Decay(double perSecond, double start = 1);
    float Next() {
        double v = value_;
        value_ *= keep_;
        return static_cast<float>(v);
    }

private:
    double value_, keep_;
};

// One note: when (seconds), how long (to note-off), which pitch (MIDI), how loud, where.
struct Note {
    double start = 0, length = 0.25, pitch = 60;
    float gain = 0.5f, pan = 0;
};

// Instruments. Each renders one note into the mix.
void Pad(Mix& mix, const Note& n);        // two detuned saws, slow swell, dark filter
void EPiano(Mix& mix, const Note& n);     // FM electric piano: bright strike, mellow ring
void Bell(Mix& mix, const Note& n);       // FM bell, inharmonic partial, long ring
void SoftLead(Mix& mix, const Note& n);   // triangle and sine with delayed vibrato
void SynthLead(Mix& mix, const Note& n);  // square and saw through a plucked filter, vibrato
void Bass(Mix& mix, const Note& n);       // round sine-and-triangle bass
void PluckBass(Mix& mix, const Note& n);  // saw bass with a filter snap, for driving eighths
void Stab(Mix& mix, const Note& n);       // short filtered saw chord tone
void Brass(Mix& mix, const Note& n);      // saw with a swelling filter and vibrato
void Wah(Mix& mix, const Note& n);        // saw whose filter opens and closes, a sad horn

// Drums: `at` in seconds, `gain` 0..1.
void Kick(Mix& mix, double at, float gain);
void Snare(Mix& mix, double at, float gain);
void HiHat(Mix& mix, double at, float gain, bool open);
void Crash(Mix& mix, double at, float gain);
void Tom(Mix& mix, double at, double hz, float gain);

}  // namespace kr::synth
