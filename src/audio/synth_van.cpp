// The van's and the street's sounds. The loops repeat every second, so each of their parts completes a
// whole number of cycles in that second and the loop has no seam.
#include "audio/synth_van.h"

#include <cmath>
#include <future>
#include <numbers>

#include "platform/synth.h"

namespace kr::synth {

namespace {

constexpr double kLoopSeconds = 1;
constexpr double kFiringHz = 44;  // a four-cylinder engine at a low idle
constexpr float kPeak = 0.8f;

// A one-pole low-pass, for the engine's breath of noise.
struct OnePole {
    explicit OnePole(double hz) : keep(static_cast<float>(std::exp(-2 * std::numbers::pi * hz / kRate))) {}
    float Next(float in) { return value = in + (value - in) * keep; }
    float keep, value = 0;
};

}  // namespace

ClipPtr MakeEngineLoop() {
    Mix mix(kLoopSeconds, true);
    Noise noise(11);
    OnePole breath(600);
    const size_t n = mix.frames();
    for (size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double phase = kFiringHz * t;
        // The firing pulses: falling harmonics, strongest low, over a half-rate rumble of the crank.
        float pulse = 0;
        for (int k = 1; k <= 8; ++k) pulse += Sine(phase * k) * (1.0f / k) * (k % 2 ? 1.0f : 0.7f);
        const float rumble = Sine(phase / 2) * 0.45f;
        // One cylinder a touch weaker than the others: a slow, even lope.
        const float lope = 1 + 0.12f * Sine(11 * t);
        const float firing = 0.5f + 0.5f * Sine(phase);
        const float hiss = breath.Next(noise.Next()) * firing * 0.6f;
        const float v = (pulse * 0.55f + rumble) * lope + hiss;
        mix.Add(i, v, -0.05f);
        mix.Add(i, v, 0.05f);
    }
    return mix.Master("EngineLoop", kPeak);
}

ClipPtr MakeTyreSqueal() {
    Mix mix(kLoopSeconds, true);
    Noise noise(23);
    Filter band;
    band.SetCutoff(2600, 0.7);
    const size_t n = mix.frames();
    for (size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        // A howl near 1.1 kHz that wavers seven times a second, over hissing rubber.
        const double phase = 1100 * t + 9 * std::sin(2 * std::numbers::pi * 7 * t) / (2 * std::numbers::pi);
        const float tone = Sine(phase) * 0.5f + Sine(phase * 2.01) * 0.15f;
        const float hiss = band.BandPass(noise.Next()) * 0.8f;
        mix.Add(i, tone + hiss, 0);
    }
    return mix.Master("TyreSqueal", 0.6f);
}

ClipPtr MakeThump() {
    Mix mix(0.45, false);
    Noise noise(5);
    OnePole muffle(380);
    const size_t n = mix.frames();
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        // A body blow falling from 95 to 45 Hz, a muffled crack of noise and a short ring of sheet metal.
        phase += (45 + 50 * std::exp(-t * 18)) / kRate;
        const float body = Sine(phase) * static_cast<float>(std::exp(-t * 9));
        const float crack = muffle.Next(noise.Next()) * static_cast<float>(std::exp(-t * 60)) * 2.5f;
        const float ring =
            (Sine(313 * t) + Sine(517 * t) * 0.6f) * static_cast<float>(std::exp(-t * 22)) * 0.18f;
        mix.Add(i, (body + crack + ring) * static_cast<float>(std::min(1.0, t * 2000)), 0);
    }
    mix.FadeEdges(0.01);
    return mix.Master("Thump", kPeak);
}

ClipPtr MakeMarkerChime() {
    Mix mix(0.9, false);
    Bell(mix, {0.0, 0.15, 81, 0.5f, -0.15f});
    Bell(mix, {0.11, 0.35, 88, 0.5f, 0.15f});
    mix.Echo(0.12, 0.25f, 0.2f);
    mix.FadeEdges(0.01);
    return mix.Master("MarkerChime", 0.7f);
}

ClipPtr MakeCarHorn() {
    Mix mix(0.5, false);
    Filter tone;
    tone.SetCutoff(1800, 0.3);
    const size_t n = mix.frames();
    double a = 0, b = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        // Two horns a major third apart, buzzing through the car's grille.
        const double stepA = 415 / kRate, stepB = 523 / kRate;
        const float v = Square(a, stepA) * 0.5f + Square(b, stepB) * 0.4f;
        a = Wrap(a + stepA);
        b = Wrap(b + stepB);
        const float env = static_cast<float>(std::min({1.0, t * 80, (0.5 - t) * 25}));
        mix.Add(i, tone.LowPass(v) * env, 0);
    }
    return mix.Master("CarHorn", 0.7f);
}

const VanClips& VanSoundClips() {
    static const VanClips clips = [] {
        auto make = [](ClipPtr (*maker)()) { return std::async(std::launch::async, maker); };
        auto engine = make(MakeEngineLoop), squeal = make(MakeTyreSqueal);
        VanClips c;
        c.thump = MakeThump();
        c.chime = MakeMarkerChime();
        c.horn = MakeCarHorn();
        c.engine = engine.get();
        c.squeal = squeal.get();
        return c;
    }();
    return clips;
}

}  // namespace kr::synth
