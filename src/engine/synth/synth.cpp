#include "platform/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kr::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The correction that takes the step out of a naive saw or square around a jump (polyBLEP).
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

size_t FrameOf(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate + 0.5); }

}  // namespace

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

float Saw(double phase, double step) { return static_cast<float>(2 * phase - 1 - Blep(phase, step)); }

float Square(double phase, double step) {
    double v = phase < 0.5 ? 1 : -1;
    v += Blep(phase, step);
    v -= Blep(Wrap(phase + 0.5), step);
    return static_cast<float>(v);
}

float Triangle(double phase) { return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase); }

void Filter::SetCutoff(double hz, double resonance) {
    hz = std::clamp(hz, 20.0, 12000.0);
    // A change below a fifth of a percent is inaudible: keep the coefficients.
    if (std::fabs(hz - hz_) < hz_ * 0.002 && resonance == resonance_) return;
    hz_ = hz;
    resonance_ = resonance;
    // Run twice a sample, so the coefficient is that of twice the rate: 2 sin(x) by its series, which
    // is exact to 1e-4 over the whole range and much cheaper than sin every sample.
    const double x = kPi * hz / (2 * kRate);
    f_ = static_cast<float>(2 * x * (1 - x * x / 6 * (1 - x * x / 20)));
    q_ = static_cast<float>(2 - 1.9 * std::clamp(resonance, 0.0, 1.0));
}

EnvelopeRun::EnvelopeRun(const Envelope& env, double length)
    : attackStep_(1 / std::max(1.0, env.attack * kRate)),
      decayKeep_(std::exp(-1 / (std::max(env.decay, 1e-4) * kRate))),
      releaseKeep_(std::exp(-1 / (std::max(env.release, 1e-4) * kRate))),
      sustain_(env.sustain),
      attackEnd_(FrameOf(env.attack)),
      noteOff_(FrameOf(length)) {}

float EnvelopeRun::Next() {
    double out = level_;
    ++n_;
    if (n_ >= noteOff_) {
        released_ = true;
        level_ *= releaseKeep_;
    } else if (n_ <= attackEnd_) {
        level_ = std::min(1.0, level_ + attackStep_);
    } else {
        level_ = sustain_ + (level_ - sustain_) * decayKeep_;
    }
    return static_cast<float>(out);
}

Decay::Decay(double perSecond, double start) : value_(start), keep_(std::exp(-perSecond / kRate)) {}

// ---- the mix ----

Mix::Mix(double seconds, bool wrap) : left_(FrameOf(seconds)), right_(FrameOf(seconds)), wrap_(wrap) {}

void Mix::AddSound(const std::string& key, double pitch, double length, const Render& render, size_t at,
                   float gain, float pan) {
    if (planning_) {
        cues_[{key, pitch, length}].push_back({at, gain, pan});
        return;
    }
    std::vector<float> mono;
    auto planned = cues_.find({key, pitch, length});
    if (planned == cues_.end()) {
        render(mono);
        Stamp(at, mono, gain, pan);
        return;
    }
    // The first time the sound comes up it goes to all its places; later calls find none left.
    if (planned->second.empty()) return;
    render(mono);
    for (const Cue& c : planned->second) Stamp(c.at, mono, c.gain, c.pan);
    planned->second.clear();
    planned->second.shrink_to_fit();
}

void Mix::Play(const std::function<void(Mix&)>& score) {
    planning_ = true;
    score(*this);
    planning_ = false;
    score(*this);
    cues_.clear();
}

void Mix::AddFrom(const Mix& other) {
    const size_t n = std::min(left_.size(), other.left_.size());
    for (size_t i = 0; i < n; ++i) {
        left_[i] += other.left_[i];
        right_[i] += other.right_[i];
    }
}

void Mix::Stamp(size_t at, const std::vector<float>& mono, float gain, float pan) {
    const size_t n = left_.size();
    if (n == 0) return;
    const float gl = gain * (1 - pan) * 0.5f, gr = gain * (1 + pan) * 0.5f;
    for (size_t i = 0; i < mono.size(); ++i) {
        size_t f = at + i;
        if (f >= n) {
            if (!wrap_) return;
            f %= n;
        }
        left_[f] += mono[i] * gl;
        right_[f] += mono[i] * gr;
    }
}

void Mix::Echo(double delaySeconds, float feedback, float wet) {
    const size_t n = left_.size();
    const size_t d = std::max<size_t>(1, FrameOf(delaySeconds));
    if (n == 0) return;
    std::vector<float> lineL(d), lineR(d);
    // A loop runs round twice: the first lap fills the echo with the end of the loop, so the echoes heard
    // at the start are those of the end, as they would be when the loop plays on. Only the last lap
    // writes, in place: each sample is read before it is replaced and not read again.
    const int laps = wrap_ ? 2 : 1;
    size_t pos = 0;
    for (int lap = 0; lap < laps; ++lap) {
        const bool last = lap == laps - 1;
        for (size_t i = 0; i < n; ++i, pos = (pos + 1) % d) {
            const float l = left_[i], r = right_[i];
            float dl = lineL[pos], dr = lineR[pos];
            // Ping-pong: each channel's echo feeds the other.
            lineL[pos] = l * 0.5f + dr * feedback;
            lineR[pos] = r * 0.5f + dl * feedback;
            if (last) left_[i] = l + dl * wet, right_[i] = r + dr * wet;
        }
    }
}

void Mix::FadeEdges(double seconds) {
    const size_t n = std::min(FrameOf(seconds), left_.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        left_[i] *= g;
        right_[i] *= g;
        left_[left_.size() - 1 - i] *= g;
        right_[right_.size() - 1 - i] *= g;
    }
}

ClipPtr Mix::Master(std::string name, float peak) const {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    const size_t n = left_.size();
    if (n == 0) return clip;
    double sumL = 0, sumR = 0;
    for (size_t i = 0; i < n; ++i) sumL += left_[i], sumR += right_[i];
    const float dcL = static_cast<float>(sumL / n), dcR = static_cast<float>(sumR / n);
    float maxAbs = 1e-9f;
    for (size_t i = 0; i < n; ++i)
        maxAbs = std::max({maxAbs, std::fabs(left_[i] - dcL), std::fabs(right_[i] - dcR)});
    const float scale = peak / maxAbs * 32767.f;
    clip->samples.resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
        clip->samples[2 * i] =
            static_cast<int16_t>(std::lround(std::clamp((left_[i] - dcL) * scale, -32767.f, 32767.f)));
        clip->samples[2 * i + 1] =
            static_cast<int16_t>(std::lround(std::clamp((right_[i] - dcR) * scale, -32767.f, 32767.f)));
    }
    return clip;
}

// ---- instruments ----

namespace {

// Runs `voice(t, envelope)` for every sample of a note and its release tail; within Mix::Play once per
// instrument, pitch and length, every note of that shape adding the same rendering, scaled and panned.
template <class Voice>
void Render(Mix& mix, const Note& n, const Envelope& env, const char* instrument, Voice&& voice) {
    mix.AddSound(
        instrument, n.pitch, n.length,
        [&](std::vector<float>& out) {
            const size_t count = FrameOf(n.length + env.Tail());
            out.reserve(count);
            EnvelopeRun run(env, n.length);
            for (size_t i = 0; i < count && !run.Done(); ++i) {
                float e = run.Next();
                out.push_back(voice(i / kRate, e) * e);
            }
        },
        FrameOf(n.start), n.gain, n.pan);
}

// A drum hit of `seconds`, rendered by `sample(t)`.
template <class Sample>
void Hit(Mix& mix, double at, float gain, float pan, const char* drum, double seconds, Sample&& sample) {
    mix.AddSound(
        drum, 0, seconds,
        [&](std::vector<float>& out) {
            const size_t count = FrameOf(seconds);
            out.reserve(count);
            for (size_t i = 0; i < count; ++i) out.push_back(sample(i / kRate));
        },
        FrameOf(at), gain, pan);
}

}  // namespace

void Pad(Mix& mix, const Note& n) {
    const double hz = MidiToHz(n.pitch);
    double p1 = 0, p2 = 0.37;
    Filter filter;
    Render(mix, n, {0.35, 0.8, 0.8, 0.4}, __func__, [&](double t, float) {
        double s1 = hz * 1.0035 / kRate, s2 = hz * 0.9965 / kRate;
        float v = Saw(p1, s1) + Saw(p2, s2);
        p1 = Wrap(p1 + s1), p2 = Wrap(p2 + s2);
        // A slow breath in the filter keeps the pad alive.
        filter.SetCutoff(hz * 2.5 + 600 + 300 * Sine(t * 0.25), 0.2);
        return filter.LowPass(v) * 0.5f;
    });
}

void EPiano(Mix& mix, const Note& n) {
    const double hz = MidiToHz(n.pitch);
    Decay strike(6, 2.2), shine(3, 0.1);
    Render(mix, n, {0.003, 1.2, 0.0, 0.3}, __func__, [&](double t, float) {
        // The modulation index dies away faster than the note: a bright strike, a mellow ring.
        double index = strike.Next() + 0.3;
        double mod = Sine(hz * t) * index;
        float ring = Sine(2 * hz * t) * shine.Next();
        return Sine(hz * t + mod / (2 * kPi)) * 0.8f + ring;
    });
}

void Bell(Mix& mix, const Note& n) {
    const double hz = MidiToHz(n.pitch);
    Decay strike(4, 2.5);
    Render(mix, n, {0.002, 1.0, 0.0, 0.45}, __func__, [&](double t, float) {
        double index = strike.Next();
        double mod = Sine(hz * 3.5 * t) * index;
        return Sine(hz * t + mod / (2 * kPi)) * 0.8f;
    });
}

void SoftLead(Mix& mix, const Note& n) {
    const double hz = MidiToHz(n.pitch);
    double phase = 0;
    Render(mix, n, {0.02, 0.3, 0.6, 0.15}, __func__, [&](double t, float) {
        // Vibrato only after the note has settled, as a singer would.
        double depth = std::min(1.0, std::max(0.0, t - 0.25) * 3) * 0.004;
        double step = hz * (1 + depth * Sine(t * 5.5)) / kRate;
        float v = Triangle(phase) * 0.6f + Sine(phase) * 0.4f;
        phase = Wrap(phase + step);
        return v;
    });
}

void SynthLead(Mix& mix, const Note& n) {
    const double hz = MidiToHz(n.pitch);
    double p1 = 0, p2 = 0.25;
    Filter filter;
    Decay pluck(12, 8);
    Render(mix, n, {0.004, 0.25, 0.55, 0.08}, __func__, [&](double t, float) {
        double depth = std::min(1.0, std::max(0.0, t - 0.15) * 4) * 0.006;
        double s = hz * (1 + depth * Sine(t * 6)) / kRate;
        float v = Square(p1, s) * 0.5f + Saw(p2, s * 1.005) * 0.5f;
        p1 = Wrap(p1 + s), p2 = Wrap(p2 + s * 1.005);
        filter.SetCutoff(hz * (2 + pluck.Next()), 0.35);
        return filter.LowPass(v) * 0.6f;
    });
}

void Bass(Mix& mix, const Note& n) {
    const double hz = MidiToHz(n.pitch);
    double phase = 0;
    Render(mix, n, {0.006, 0.4, 0.6, 0.08}, __func__, [&](double, float) {
        float v = Sine(phase) * 0.8f + Triangle(phase) * 0.3f + Sine(2 * phase) * 0.12f;
        phase = Wrap(phase + hz / kRate);
        return v;
    });
}

void PluckBass(Mix& mix, const Note& n) {
    const double hz = MidiToHz(n.pitch);
    double phase = 0;
    Filter filter;
    Decay snap(25, 10);
    Render(mix, n, {0.002, 0.15, 0.5, 0.04}, __func__, [&](double, float) {
        double s = hz / kRate;
        float v = Saw(phase, s) * 0.7f + Sine(phase) * 0.5f;
        phase = Wrap(phase + s);
        filter.SetCutoff(hz * (1.5 + snap.Next()), 0.45);
        return filter.LowPass(v);
    });
}

void Stab(Mix& mix, const Note& n) {
    const double hz = MidiToHz(n.pitch);
    double p1 = 0, p2 = 0.5;
    Filter filter;
    Decay snap(18, 3500);
    Render(mix, n, {0.002, 0.12, 0.2, 0.06}, __func__, [&](double, float) {
        double s1 = hz * 1.004 / kRate, s2 = hz * 0.996 / kRate;
        float v = Saw(p1, s1) + Saw(p2, s2);
        p1 = Wrap(p1 + s1), p2 = Wrap(p2 + s2);
        filter.SetCutoff(600 + snap.Next(), 0.3);
        return filter.LowPass(v) * 0.4f;
    });
}

void Brass(Mix& mix, const Note& n) {
    const double hz = MidiToHz(n.pitch);
    double p1 = 0, p2 = 0.3;
    Filter filter;
    Render(mix, n, {0.03, 0.3, 0.75, 0.25}, __func__, [&](double t, float e) {
        double depth = std::min(1.0, std::max(0.0, t - 0.3) * 2) * 0.005;
        double s = hz * (1 + depth * Sine(t * 5)) / kRate;
        float v = Saw(p1, s) + Saw(p2, s * 1.003);
        p1 = Wrap(p1 + s), p2 = Wrap(p2 + s * 1.003);
        // The filter follows the loudness, as a horn brightens when blown harder.
        filter.SetCutoff(hz * (1.5 + 5 * e), 0.25);
        return filter.LowPass(v) * 0.45f;
    });
}

void Wah(Mix& mix, const Note& n) {
    const double hz = MidiToHz(n.pitch);
    double phase = 0;
    Filter filter;
    Render(mix, n, {0.04, 0.2, 0.8, 0.12}, __func__, [&](double t, float) {
        double depth = std::min(1.0, std::max(0.0, t - 0.2) * 3) * 0.012;
        double s = hz * (1 + depth * Sine(t * 6.5)) / kRate;
        float v = Saw(phase, s);
        phase = Wrap(phase + s);
        // Opens over the first part of the note and closes again: the "wah".
        double open = std::sin(std::min(1.0, t / std::max(0.05, n.length)) * kPi);
        filter.SetCutoff(hz * (1.2 + 4 * open), 0.6);
        return filter.LowPass(v) * 0.6f;
    });
}

// ---- drums ----

void Kick(Mix& mix, double at, float gain) {
    double phase = 0;
    Decay drop(30, 110), fade(9);
    Hit(mix, at, gain, 0, "Kick", 0.35, [&](double t) {
        // The pitch falls fast from a click to a thump.
        phase += (48 + drop.Next()) / kRate;
        return Sine(phase) * fade.Next() * static_cast<float>(std::min(1.0, t * 2000));
    });
}

void Snare(Mix& mix, double at, float gain) {
    Noise noise(2024);
    Filter filter;
    filter.SetCutoff(2500, 0.2);
    Decay bodyFade(30, 0.6), rattleFade(16, 1.4);
    Hit(mix, at, gain, 0.1f, "Snare", 0.25, [&](double t) {
        float body = Sine(185 * t) * bodyFade.Next();
        float rattle = filter.BandPass(noise.Next()) * rattleFade.Next();
        return (body + rattle) * static_cast<float>(std::min(1.0, t * 3000));
    });
}

void HiHat(Mix& mix, double at, float gain, bool open) {
    Noise noise(open ? 515 : 313);
    Filter filter;
    filter.SetCutoff(7000, 0.3);
    Decay fade(open ? 7 : 45, 0.5);
    Hit(mix, at, gain, 0.3f, open ? "OpenHat" : "ClosedHat", open ? 0.45 : 0.08, [&](double t) {
        return filter.HighPass(noise.Next()) * fade.Next() * static_cast<float>(std::min(1.0, t * 4000));
    });
}

void Crash(Mix& mix, double at, float gain) {
    Noise noise(99);
    Filter filter;
    filter.SetCutoff(4500, 0.1);
    Decay fade(2.4, 0.5);
    Hit(mix, at, gain, -0.25f, "Crash", 1.8, [&](double t) {
        return filter.HighPass(noise.Next()) * fade.Next() * static_cast<float>(std::min(1.0, t * 1500));
    });
}

void Tom(Mix& mix, double at, double hz, float gain) {
    double phase = 0;
    Decay bend(20, 0.5), fade(8);
    Hit(mix, at, gain, 0, "Tom", 0.4, [&](double t) {
        phase += hz * (1 + bend.Next()) / kRate;
        return Sine(phase) * fade.Next() * static_cast<float>(std::min(1.0, t * 2000));
    });
}

}  // namespace kr::synth
