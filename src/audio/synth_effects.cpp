// The game's short sounds. Each is a one-shot, faded at its edges.
#include <cmath>
#include <future>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <numbers>
#include <utility>
#include <vector>

#include "audio/synth_clips.h"
#include "platform/synth.h"

namespace kr::synth {

namespace {

constexpr float kEffectPeak = 0.8f;

// A tone whose pitch glides exponentially from `fromHz` to `toHz` over `glide` seconds.
void Blip(Mix& mix, double at, double length, double fromHz, double toHz, double glide, float gain,
          bool square) {
    const size_t first = static_cast<size_t>(at * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        double hz = toHz + (fromHz - toHz) * std::exp(-t / glide);
        double step = hz / kRate;
        float v = square ? Square(phase, step) * 0.5f : Triangle(phase);
        phase += step;
        phase -= std::floor(phase);
        float env = static_cast<float>(std::min(1.0, t * 1500) * std::exp(-t * 5 / length));
        mix.Add(first + i, v * env * gain, 0);
    }
}

}  // namespace

ClipPtr MakeClick() {
    Mix mix(0.07, false);
    Noise noise(42);
    Filter filter;
    filter.SetCutoff(3000, 0.4);
    double phase = 0;
    const size_t n = mix.frames();
    for (size_t i = 0; i < n; ++i) {
        double t = i / kRate;
        // A pitched tick falling an octave, over a soft wooden body and a breath of noise.
        phase += (900 + 900 * std::exp(-t * 200)) / kRate;
        float tick = Sine(phase) * static_cast<float>(std::exp(-t * 110));
        float body = Sine(380 * t) * static_cast<float>(std::exp(-t * 70)) * 0.5f;
        float air = filter.BandPass(noise.Next()) * static_cast<float>(std::exp(-t * 400)) * 0.6f;
        mix.Add(i, (tick + body + air) * static_cast<float>(std::min(1.0, t * 4000)), 0);
    }
    mix.FadeEdges(0.002);
    return mix.Master("ButtonSound", 0.7f);
}

ClipPtr MakePlayButton() {
    Mix mix(0.6, false);
    Bell(mix, {0.0, 0.1, 72, 0.5f, -0.2f});
    Bell(mix, {0.07, 0.1, 79, 0.5f, 0.0f});
    Bell(mix, {0.14, 0.25, 84, 0.55f, 0.2f});
    EPiano(mix, {0.14, 0.3, 60, 0.3f, 0});
    // A rising whoosh underneath: noise through an opening band-pass.
    Noise noise(7);
    Filter filter;
    const size_t n = static_cast<size_t>(0.3 * kRate);
    for (size_t i = 0; i < n; ++i) {
        double t = i / kRate;
        filter.SetCutoff(500 + 5000 * t / 0.3, 0.5);
        float env = static_cast<float>(std::sin(std::numbers::pi * t / 0.3));
        mix.Add(i, filter.BandPass(noise.Next()) * env * 0.25f, 0);
    }
    mix.Echo(0.09, 0.3f, 0.25f);
    mix.FadeEdges(0.01);
    return mix.Master("PlayButtonSound", kEffectPeak);
}

ClipPtr MakeNextPrevious() {
    Mix mix(0.16, false);
    Blip(mix, 0, 0.15, 520, 790, 0.02, 0.6f, false);
    Blip(mix, 0.02, 0.13, 780, 1185, 0.02, 0.25f, false);
    mix.FadeEdges(0.004);
    return mix.Master("N_P_ButtonSound", 0.7f);
}

ClipPtr MakeLevelComplete() {
    Mix mix(2.4, false);
    // A quick rising arpeggio into a held major chord, a cymbal and a sparkle of bells on top.
    const int run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        Brass(mix, {0.12 * i, 0.1, static_cast<double>(run[i]), 0.45f, -0.2f + 0.2f * i});
    for (int pitch : {60, 64, 67, 72, 76}) Brass(mix, {0.36, 1.3, static_cast<double>(pitch), 0.28f, 0});
    Bass(mix, {0.36, 1.3, 48, 0.5f, 0});
    Kick(mix, 0.36, 0.7f);
    Crash(mix, 0.36, 0.5f);
    const int sparkle[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        Bell(mix, {0.45 + 0.09 * i, 0.2, static_cast<double>(sparkle[i]), 0.22f, 0.3f});
    mix.Echo(0.18, 0.3f, 0.25f);
    mix.FadeEdges(0.15);
    return mix.Master("LevelComplete_DS", kEffectPeak);
}

ClipPtr MakeLevelFail() {
    Mix mix(2.2, false);
    // Three sliding horn notes down by semitones and a long sagging last one, then a low thud.
    const double starts[] = {0, 0.38, 0.76, 1.14};
    const double lengths[] = {0.3, 0.3, 0.3, 0.75};
    const int pitches[] = {55, 54, 53, 52};
    for (int i = 0; i < 4; ++i) {
        Wah(mix, {starts[i], lengths[i], static_cast<double>(pitches[i]), 0.5f, 0});
        Wah(mix, {starts[i], lengths[i], static_cast<double>(pitches[i] - 12), 0.25f, 0});
    }
    Tom(mix, 1.95, 70, 0.5f);
    mix.FadeEdges(0.05);
    return mix.Master("LevelFail_DS", kEffectPeak);
}

ClipPtr MakePickup() {
    Mix mix(0.4, false);
    Blip(mix, 0, 0.07, 988, 988, 1, 0.5f, true);
    Blip(mix, 0.07, 0.3, 1319, 1319, 1, 0.5f, true);
    Bell(mix, {0.07, 0.1, 100, 0.12f, 0.2f});
    mix.FadeEdges(0.004);
    return mix.Master("PickupSound", 0.7f);
}

namespace {

// Every clip of GameClips and what makes it.
const std::pair<ClipPtr GameClips::*, ClipPtr (*)()> kMakers[] = {
    {&GameClips::mainMenuMusic, MakeMainMenuMusic},
    {&GameClips::gamePlayMusic, MakeGamePlayMusic},
    {&GameClips::levelComplete, MakeLevelComplete},
    {&GameClips::levelFail, MakeLevelFail},
    {&GameClips::click, MakeClick},
    {&GameClips::playButton, MakePlayButton},
    {&GameClips::nextPrevious, MakeNextPrevious},
    {&GameClips::pickup, MakePickup},
};

// The clips do not depend on each other, so each is made on a worker of its own, all started at once
// (the first call; a static's initialisation is thread-safe). The futures hand the finished clips over.
using Pending = std::vector<std::shared_future<ClipPtr>>;
const Pending& Started() {
    static const Pending pending = [] {
        Pending p;
        for (const auto& [field, maker] : kMakers) p.push_back(std::async(std::launch::async, maker).share());
        return p;
    }();
    return pending;
}

}  // namespace

void StartClips() { Started(); }

const GameClips& Clips() {
    static const GameClips clips = [] {
        const Pending& pending = Started();
        GameClips c;
        for (size_t i = 0; i < pending.size(); ++i) c.*kMakers[i].first = pending[i].get();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        return c;
    }();
    return clips;
}

}  // namespace kr::synth
