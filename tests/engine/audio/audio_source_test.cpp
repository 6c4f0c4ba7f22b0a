// The audio runtime without a device: sources, the listener's pause and volume, and the mixer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/device/headless_device.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "support/step_frames.h"

namespace kr {
namespace {

// A clip of `seconds` of silence: the runtime only needs its length.
ClipPtr Clip(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    // The new samples are zero, hence the silence. Truncating to whole frames first keeps the
    // channels complete.
    clip->samples.resize(static_cast<size_t>(seconds * AudioClip::kSampleRate) * AudioClip::kChannels);
    return clip;
}

// Runs sources against a plain AudioListener, so positions advance only when a test steps the
// engine. Members are built in declaration order: the trace and log come before what refers to
// them, and the engine comes last so that it is destroyed while the listener still exists.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        engine.AddScene("Empty", BuildEmpty);
        engine.Boot(0);
    }
    static void BuildEmpty(Engine& engine) { engine.CreateObject("Root"); }

    // The source is created stopped, at full length and with default volume; a test changes what
    // it needs before or after Play.
    AudioSource& Source(const std::string& name, double seconds, bool loop = false) {
        auto& s = engine.CreateObject(name).AddComponent<AudioSource>();
        s.clip = Clip(seconds);
        s.loop = loop;
        return s;
    }
    // Only these two names are exposed, so tests can use any other name as one the mixer must
    // refuse.
    AudioMixer& Mixer() {
        auto& m = engine.CreateObject("Mixer").AddComponent<AudioMixer>();
        m.ExposeParameter("BG_Sound");
        m.ExposeParameter("Music");
        return m;
    }
    // Steps real time in frames of 0.1 s.
    void Seconds(double s) { test::StepSeconds(engine, s, 0.1); }
    // Returns the lines written since the last trace.Mark(), which keeps the setup's own lines out
    // of a comparison.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (size_t i = trace.markIndex(); i < trace.lines().size(); ++i)
            out.push_back(trace.lines()[i].text);
        return out;
    }

    Trace trace;
    Log log{trace};
    HeadlessDevice device{trace, log};
    AudioListener listener{trace};
    Engine engine{{nullptr, nullptr, &device, &listener}, log, trace};
};

// Play writes the same trace line whether it starts, resumes or restarts, so the position is what
// tells the cases apart.
TEST_F(AudioSourceTest, PlayResumesAPausedSourceAndRestartsAStoppedOrPlayingOne) {
    AudioSource& s = Source("Music", 10, true);
    trace.Mark();
    s.Play();
    Seconds(2);
    // Twenty frames of 0.1 s add up with rounding, hence the tolerance.
    EXPECT_NEAR(s.time(), 2, 1e-6);
    s.Pause();
    Seconds(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    s.Play();
    EXPECT_NEAR(s.time(), 2, 1e-6) << "resumed where it was paused";
    Seconds(1);
    s.Play();
    // One more second had brought the position to 3, so 0 can only come from a restart.
    EXPECT_NEAR(s.time(), 0, 1e-6) << "a playing source starts again";
    Seconds(1);
    s.Stop();
    s.Play();
    EXPECT_NEAR(s.time(), 0, 1e-6);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"audio play Music", "audio pause Music", "audio play Music",
                                        "audio play Music", "audio stop Music", "audio play Music"}));
}

TEST_F(AudioSourceTest, PausingOrStoppingASilentSourceWritesNothing) {
    AudioSource& s = Source("Click", 0.1);
    trace.Mark();
    // Neither call has anything to act on yet; the trace comparison below proves that they stay
    // quiet.
    s.Pause();
    s.Stop();
    s.Play();
    // Well past the 0.1 s clip, so the one-shot has ended by itself, and that end writes no line
    // either.
    Seconds(0.5);
    EXPECT_FALSE(s.isPlaying()) << "a one-shot ends with its clip";
    s.Pause();
    s.Stop();
    EXPECT_EQ(Lines(), std::vector<std::string>{"audio play Click"});
    s.Play();
    EXPECT_TRUE(s.isPlaying()) << "a finished one-shot plays again from the start";
}

TEST_F(AudioSourceTest, ALoopWrapsItsPosition) {
    AudioSource& s = Source("Loop", 1.5, true);
    s.Play();
    Seconds(4);
    EXPECT_TRUE(s.isPlaying());
    // Two full rounds of 1.5 s take 3 of the 4 seconds, leaving 1.0. The position wraps by the
    // remainder and is not reset to 0.
    EXPECT_NEAR(s.time(), 1.0, 1e-6);
}

TEST_F(AudioSourceTest, TheListenerPauseHoldsEverySourceNotSetToIgnoreIt) {
    AudioSource& held = Source("Music", 10, true);
    AudioSource& free = Source("Click", 10);
    // Set before the pause begins, so this source never stops advancing while the other is held.
    free.SetIgnoreListenerPause(true);
    held.Play();
    free.Play();
    Seconds(1);
    listener.SetPaused(true);
    Seconds(2);
    // A listener pause leaves the source's own state alone: it still counts as playing, but is not
    // audible and its position stands still.
    EXPECT_TRUE(held.isPlaying()) << "held, not paused";
    EXPECT_FALSE(held.audible());
    EXPECT_TRUE(free.audible());
    EXPECT_NEAR(held.time(), 1, 1e-6);
    // One second before the pause and two during it.
    EXPECT_NEAR(free.time(), 3, 1e-6);
    // Ending an exemption during the pause holds the source where it is from then on.
    free.SetIgnoreListenerPause(false);
    Seconds(1);
    EXPECT_NEAR(free.time(), 3, 1e-6);
    listener.SetPaused(false);
    Seconds(1);
    EXPECT_NEAR(held.time(), 2, 1e-6);
    // Both gain one second after the pause: the held source goes from 1 to 2, the formerly exempt
    // one from 3 to 4.
    EXPECT_NEAR(free.time(), 4, 1e-6);
}

TEST_F(AudioSourceTest, APlayDuringThePauseWaitsForItsEnd) {
    AudioSource& s = Source("Pickup", 1);
    listener.SetPaused(true);
    s.Play();
    Seconds(2);
    EXPECT_TRUE(s.isPlaying());
    // The play is accepted at once, but the position waits at 0. The two seconds are longer than
    // the clip, so a source that ran on would have ended.
    EXPECT_NEAR(s.time(), 0, 1e-6);
    listener.SetPaused(false);
    Seconds(0.5);
    EXPECT_NEAR(s.time(), 0.5, 1e-6);
}

// The gain is the source's volume times 10^(dB / 20) for its group times the listener's volume,
// which an exempt source leaves out. With a volume of 0.5, -20 dB gives 0.5 × 0.1 = 0.05.
TEST_F(AudioSourceTest, TheGainFollowsVolumeGroupAndListenerUnlessExempt) {
    AudioMixer& mixer = Mixer();
    AudioSource& s = Source("S", 1);
    s.mixer = &mixer;
    // One row of settings with the gain expected from them; the source's own volume is 0.5
    // throughout.
    struct Case {
        const char* group;
        float db, listenerVolume;
        bool ignoreVolume;
        float gain;
    };
    const Case cases[] = {
        {"BG_Sound", 0, 1, false, 0.5f},
        {"BG_Sound", -20, 1, false, 0.05f},
        {"BG_Sound", -80, 1, false, 0},
        {"BG_Sound", -200, 1, false, 0},  // below the range is silence too
        {"BG_Sound", 0, 0, false, 0},
        {"BG_Sound", 0, 0, true, 0.5f},
        {"Music", -6, 0.5f, false, 0.5f * 0.501187f * 0.5f},
        {"NoSuchGroup", 0, 1, false, 0.5f},
    };
    s.SetVolume(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.db));
        s.outputGroup = c.group;
        // For the unexposed group this sets nothing, and the source then plays as if its group
        // were at 0 dB.
        mixer.SetFloat(c.group, c.db);
        listener.SetVolume(c.listenerVolume);
        s.SetIgnoreListenerVolume(c.ignoreVolume);
        // The tolerance is tight enough to show that -80 dB is real silence: the plain formula
        // would give 0.5 × 0.0001 = 0.00005, which is more than 0.00001 away from 0.
        EXPECT_NEAR(s.gain(), c.gain, 1e-5);
        // Puts the group back to 0 dB so that no row leaves its level behind for a later one.
        mixer.SetFloat(c.group, 0);
    }
}

TEST_F(AudioSourceTest, TheMixerSetsOnlyItsExposedParametersToNumbers) {
    AudioMixer& mixer = Mixer();
    trace.Mark();
    EXPECT_TRUE(mixer.SetFloat("Music", -12.5f));
    EXPECT_FALSE(mixer.SetFloat("Master", -3));
    // Not-a-number and infinity are refused even for an exposed parameter, as they would spoil
    // every gain computed from it.
    EXPECT_FALSE(mixer.SetFloat("BG_Sound", std::nanf("")));
    EXPECT_FALSE(mixer.SetFloat("BG_Sound", INFINITY));
    // An arbitrary start value: if it is unchanged after the failed GetFloat, the output was not
    // touched.
    float db = 99;
    EXPECT_FALSE(mixer.GetFloat("Master", db));
    EXPECT_EQ(db, 99);
    EXPECT_TRUE(mixer.GetFloat("Music", db));
    EXPECT_FLOAT_EQ(db, -12.5f);
    EXPECT_TRUE(mixer.GetFloat("BG_Sound", db));
    // Still 0, the value it had when exposed, so the two refused settings stored nothing.
    EXPECT_FLOAT_EQ(db, 0);
    // Of four settings only the accepted one is traced.
    EXPECT_EQ(Lines(), std::vector<std::string>{"mixer Music -12.5"});
}

TEST_F(AudioSourceTest, TheListenerClampsItsVolumeAndTracesOnlyChanges) {
    trace.Mark();
    listener.SetVolume(0.25f);
    listener.SetVolume(0.25f);
    listener.SetVolume(3);
    listener.SetVolume(std::nanf(""));
    listener.SetPaused(true);
    listener.SetPaused(true);
    // Six calls give four lines: the repeated 0.25 and the repeated pause are no change, 3 is
    // clamped to 1, and not-a-number becomes 0.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"audio volume 0.25", "audio volume 1", "audio volume 0",
                                                 "audio pause on"}));
}

TEST_F(AudioSourceTest, ASourceWithoutAClipEndsAtOnceAndAHiddenOneFallsSilent) {
    auto& bare = engine.CreateObject("Bare").AddComponent<AudioSource>();
    bare.Play();
    // Checked without stepping a frame, so a source with no clip is never seen as playing.
    EXPECT_FALSE(bare.isPlaying());
    AudioSource& s = Source("Music", 10, true);
    s.Play();
    s.gameObject().SetActive(false);
    // Hiding the object ends the playback itself, unlike a listener pause, under which a source
    // still counts as playing.
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, SourcesLeaveTheListenerWhenTheyGo) {
    AudioSource& s = Source("Gone", 1);
    // The source has not been played, so it joins the listener's list when it is added to its
    // object, not on Play.
    ASSERT_EQ(listener.sources().size(), 1u);
    engine.Destroy(s.gameObject());
    // The destroy takes effect at the end of this frame, and only then does the source leave the
    // list.
    engine.Step(0.1);
    EXPECT_TRUE(listener.sources().empty());
    listener.SetPaused(true);  // walks the sources: none must be left dangling
}

}  // namespace
}  // namespace kr
