// The two music loops. Positions are in beats from the start of the loop; a loop is 8 bars of 4 beats.
#include <array>
#include <future>
#include <vector>

#include "audio/synth_clips.h"
#include "platform/synth.h"

namespace kr::synth {

namespace {

constexpr int kBars = 8;
constexpr int kBeats = kBars * 4;

// A melody note: where (beats), how long (beats), which pitch (MIDI).
struct Step {
    double beat, beats;
    int pitch;
};

// A chord for one bar: the root for the bass and the voicing for the keys.
struct Chord {
    int root;
    std::array<int, 4> voicing;
};

void PlayMelody(Mix& mix, const std::vector<Step>& steps, double beat, float gain, float pan,
                void (*instrument)(Mix&, const Note&)) {
    for (const Step& s : steps)
        instrument(mix, {s.beat * beat, s.beats * beat * 0.92, static_cast<double>(s.pitch), gain, pan});
}

// ---- main menu: relaxed, C major, seventh chords, a soft bell melody and light drums ----

const std::array<Chord, kBars> kMenuChords = {{
    {48, {60, 64, 67, 71}},  // Cmaj7
    {45, {57, 60, 64, 67}},  // Am7
    {50, {57, 60, 62, 65}},  // Dm7
    {43, {55, 59, 62, 65}},  // G7
    {48, {60, 64, 67, 71}},  // Cmaj7
    {45, {57, 60, 64, 67}},  // Am7
    {41, {57, 60, 64, 65}},  // Fmaj7
    {43, {55, 59, 62, 64}},  // G6
}};

const std::vector<Step> kMenuMelody = {
    {0, 1, 76},    {1, .5, 79},    {1.5, .5, 81},   {2, 1.5, 79},  {3.5, .5, 76},   // bar 1
    {4, 1, 72},    {5, .5, 74},    {5.5, 1.5, 76},                                  // bar 2
    {8, 1, 77},    {9, .5, 76},    {9.5, .5, 74},   {10, 1, 72},   {11, 1, 69},     // bar 3
    {12, 1.5, 71}, {13.5, .5, 74}, {14, 2, 79},                                     // bar 4
    {16, 1, 76},   {17, .5, 79},   {17.5, .5, 81},  {18, 1.5, 84}, {19.5, .5, 83},  // bar 5
    {20, 1, 81},   {21, .5, 79},   {21.5, 1.5, 76}, {23, 1, 72},                    // bar 6
    {24, 1, 81},   {25, .5, 79},   {25.5, .5, 77},  {26, 1, 76},   {27, 1, 72},     // bar 7
    {28, 2, 74},   {30, 1, 71},    {31, 1, 74},                                     // bar 8
};

void MenuHarmony(Mix& mix, double beat) {
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kMenuChords[bar];
        const double at = bar * 4 * beat;
        for (size_t i = 0; i < c.voicing.size(); ++i) {
            float pan = -0.4f + 0.27f * static_cast<float>(i);
            Pad(mix, {at, 4 * beat, static_cast<double>(c.voicing[i]), 0.09f, pan});
            // Keys strike on the one and lay a short echo on the "and" of two.
            EPiano(mix, {at, 1.4 * beat, static_cast<double>(c.voicing[i]), 0.11f, -pan});
            EPiano(mix, {at + 1.5 * beat, 0.4 * beat, static_cast<double>(c.voicing[i]), 0.07f, -pan});
        }
        const double root = c.root, fifth = c.root + 7;
        Bass(mix, {at, 1.4 * beat, root - 12, 0.5f, 0});
        Bass(mix, {at + 1.5 * beat, 0.45 * beat, root - 12, 0.35f, 0});
        Bass(mix, {at + 2 * beat, 0.9 * beat, fifth - 12, 0.42f, 0});
        Bass(mix, {at + 3 * beat, 0.9 * beat, root, 0.36f, 0});
    }
}

void MenuDrums(Mix& mix, double beat) {
    for (int b = 0; b < kBeats; b += 4) {
        const double at = b * beat;
        Kick(mix, at, 0.5f);
        Kick(mix, at + 2.5 * beat, 0.35f);
        Snare(mix, at + beat, 0.18f);
        Snare(mix, at + 3 * beat, 0.2f);
        // Hats on the eighths, the off-beats a little late and soft: a lazy swing.
        for (int e = 0; e < 8; ++e) {
            double swing = (e % 2) ? 0.08 * beat : 0;
            HiHat(mix, at + e * 0.5 * beat + swing, (e % 2) ? 0.12f : 0.18f, false);
        }
    }
}

// ---- gameplay: driving, A minor, pumping bass eighths, off-beat stabs and a synth riff ----

const std::array<Chord, kBars> kDriveChords = {{
    {45, {57, 60, 64, 69}},  // Am
    {41, {57, 60, 65, 69}},  // F
    {48, {55, 60, 64, 67}},  // C
    {43, {55, 59, 62, 67}},  // G
    {45, {57, 60, 64, 69}},  // Am
    {41, {57, 60, 65, 69}},  // F
    {43, {55, 59, 62, 67}},  // G
    {40, {56, 59, 64, 68}},  // E
}};

const std::vector<Step> kDriveRiff = {
    {0, .5, 69},    {.5, .5, 72},   {1, .5, 76},    {1.5, 1, 81},   {2.5, .5, 79},  {3, .5, 76},
    {3.5, .5, 74},  {4, .5, 72},    {4.5, .5, 74},  {5, 1, 76},     {6, .5, 77},    {6.5, .5, 76},
    {7, .5, 74},    {7.5, .5, 72},  {8, .5, 76},    {8.5, .5, 79},  {9, 1, 84},     {10, .5, 83},
    {10.5, .5, 79}, {11, 1, 76},    {12, .5, 74},   {12.5, .5, 76}, {13, 1, 79},    {14, 1, 74},
    {15, 1, 71},    {16, .5, 69},   {16.5, .5, 72}, {17, .5, 76},   {17.5, 1, 81},  {18.5, .5, 79},
    {19, .5, 76},   {19.5, .5, 74}, {20, .5, 72},   {20.5, .5, 74}, {21, 1, 76},    {22, .5, 77},
    {22.5, .5, 81}, {23, 1, 79},    {24, 1, 83},    {25, .5, 81},   {25.5, .5, 79}, {26, 1, 74},
    {27, 1, 79},    {28, 1.5, 80},  {29.5, .5, 83}, {30, 1, 76},    {31, 1, 68},
};

void DriveHarmony(Mix& mix, double beat) {
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kDriveChords[bar];
        const double at = bar * 4 * beat;
        for (int e = 0; e < 8; ++e) {
            // Octave jumps on the last eighth of each beat pair keep the bass moving forward.
            double pitch = c.root - 12 + ((e % 4 == 3) ? 12 : 0);
            PluckBass(mix, {at + e * 0.5 * beat, 0.42 * beat, pitch, 0.42f, 0});
        }
        for (int b = 0; b < 4; ++b)
            for (size_t i = 0; i < 3; ++i) {
                float pan = (i == 0) ? -0.5f : (i == 1 ? 0.0f : 0.5f);
                Stab(mix,
                     {at + (b + 0.5) * beat, 0.25 * beat, static_cast<double>(c.voicing[i + 1]), 0.12f, pan});
            }
    }
}

void DriveDrums(Mix& mix, double beat) {
    for (int b = 0; b < kBeats; ++b) {
        const double at = b * beat;
        Kick(mix, at, 0.75f);
        if (b % 2 == 1) Snare(mix, at, 0.42f);
        for (int s = 0; s < 4; ++s) HiHat(mix, at + s * 0.25 * beat, s == 2 ? 0.2f : 0.1f, false);
        HiHat(mix, at + 0.5 * beat, 0.1f, true);
    }
    // A snare fill rising into the top of the loop.
    for (int s = 0; s < 4; ++s) Snare(mix, (kBeats - 1 + s * 0.25) * beat, 0.15f + 0.08f * s);
}

}  // namespace

ClipPtr MakeMainMenuMusic() {
    const double beat = 60.0 / 92;
    // The melody's long bell tails are the dearest layer: it is made beside the rest.
    auto melody = std::async(std::launch::async, [beat] {
        Mix layer(kBeats * beat, true);
        layer.Play([beat](Mix& m) {
            PlayMelody(m, kMenuMelody, beat, 0.16f, 0.15f, Bell);
            PlayMelody(m, kMenuMelody, beat, 0.07f, -0.15f, SoftLead);
        });
        return layer;
    });
    Mix mix(kBeats * beat, true);
    mix.Play([beat](Mix& m) {
        MenuHarmony(m, beat);
        MenuDrums(m, beat);
    });
    mix.AddFrom(melody.get());
    mix.Echo(beat * 0.75, 0.35f, 0.3f);
    return mix.Master("MainMenuMusic", 0.85f);
}

ClipPtr MakeGamePlayMusic() {
    const double beat = 60.0 / 132;
    Mix mix(kBeats * beat, true);
    mix.Play([beat](Mix& m) {
        DriveHarmony(m, beat);
        DriveDrums(m, beat);
        PlayMelody(m, kDriveRiff, beat, 0.16f, 0.1f, SynthLead);
    });
    mix.Echo(beat * 0.75, 0.25f, 0.2f);
    return mix.Master("GamePlayMusic", 0.85f);
}

}  // namespace kr::synth
