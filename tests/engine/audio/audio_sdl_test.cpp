// The SDL2_mixer backend on SDL's "dummy" driver, which consumes audio without a sound card, and with
// a driver that does not exist, which must leave the game silent but working.
#include "engine/audio/audio_sdl.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/device/headless_device.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace kr {
namespace {

// The frame count is truncated before it is multiplied by the channels, so the clip holds whole
// frames only. The samples form a sawtooth from 0 to 9900 that repeats every 100 values, well
// inside the int16_t range.
ClipPtr Tone(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.resize(static_cast<size_t>(seconds * AudioClip::kSampleRate) * AudioClip::kChannels);
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<int16_t>((i % 100) * 100);
    return clip;
}

void BuildEmpty(Engine& engine) { engine.CreateObject("Root"); }

// Chooses the driver before the backend opens, and puts the caller's choice back afterwards.
class Driver {
public:
    explicit Driver(const char* name) {
        // The value is copied at once because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old, had_ = true;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~Driver() {
        if (had_) {
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        } else {
            // A variable that was not set before is removed again, since an empty value is not the
            // same as none.
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::string saved_;
    // Tells a variable that was unset from one set to an empty string; `saved_` is empty in both
    // cases.
    bool had_ = false;
};

// An engine with the real SDL backend and one empty scene. The order of the members matters:
// `driver_` comes first so that the variable is set before `audio` is constructed and restored
// only after it is destroyed, and `engine` comes last so that it goes before the device and audio
// it points to.
struct Rig {
    explicit Rig(const char* driver) : driver_(driver) {
        engine.AddSystem(&audio);
        engine.AddScene("Empty", BuildEmpty);
        engine.Boot(0);
    }
    // Gives each source an object and a clip of its own; the source stays silent until the test
    // plays it.
    AudioSource& Source(const char* name, double seconds, bool loop) {
        auto& s = engine.CreateObject(name).AddComponent<AudioSource>();
        s.clip = Tone(seconds);
        s.loop = loop;
        return s;
    }
    Driver driver_;
    Trace trace;
    Log log{trace};
    HeadlessDevice device{trace, log};
    SdlAudio audio{trace, log};
    Engine engine{{nullptr, nullptr, &device, &audio}, log, trace};
};

// No frame is stepped in this test, so each change has to reach the mixer channel within the call
// that makes it.
TEST(SdlAudio, SourcesSoundOnTheirOwnChannelsAndFollowThePauseAndTheirGain) {
    Rig rig("dummy");
    ASSERT_TRUE(rig.audio.hasDevice());
    AudioSource& music = rig.Source("Music", 2, true);
    AudioSource& click = rig.Source("Click", 0.5, false);
    EXPECT_EQ(rig.audio.ChannelOf(music), -1) << "no channel before it plays";
    music.Play();
    click.Play();
    const int m = rig.audio.ChannelOf(music), c = rig.audio.ChannelOf(click);
    ASSERT_GE(m, 0);
    ASSERT_GE(c, 0);
    EXPECT_NE(m, c);
    EXPECT_TRUE(Mix_Playing(m));
    EXPECT_FALSE(Mix_Paused(m));

    click.SetIgnoreListenerPause(true);
    rig.audio.SetPaused(true);
    EXPECT_TRUE(Mix_Paused(m));
    EXPECT_FALSE(Mix_Paused(c));
    rig.audio.SetPaused(false);
    EXPECT_FALSE(Mix_Paused(m));

    rig.audio.SetVolume(0.5f);
    // A volume of -1 asks SDL_mixer for the channel's volume without changing it. Half of 128 is
    // 64.
    EXPECT_EQ(Mix_Volume(m, -1), MIX_MAX_VOLUME / 2);
    music.SetIgnoreListenerVolume(true);
    // The listener is still at 0.5, so a return to full volume shows that the exemption applies to
    // a source already playing.
    EXPECT_EQ(Mix_Volume(m, -1), MIX_MAX_VOLUME);

    music.Pause();
    EXPECT_TRUE(Mix_Paused(m));
    music.Stop();
    // SDL_mixer counts a paused channel as playing, so this shows that Stop released it and did
    // not merely leave it paused.
    EXPECT_FALSE(Mix_Playing(m));
}

TEST(SdlAudio, AGoneSourceGivesItsChannelBack) {
    Rig rig("dummy");
    ASSERT_TRUE(rig.audio.hasDevice());
    AudioSource& first = rig.Source("First", 1, true);
    first.Play();
    // Kept as a number because `first` is gone after the step below and can no longer be asked.
    const int channel = rig.audio.ChannelOf(first);
    rig.engine.Destroy(first.gameObject());
    // Destroy is deferred to the end of a frame, so the channel is only given up once a step has
    // run.
    rig.engine.Step(0.1);
    EXPECT_FALSE(Mix_Playing(channel));
    AudioSource& second = rig.Source("Second", 1, true);
    second.Play();
    EXPECT_EQ(rig.audio.ChannelOf(second), channel);
}

TEST(SdlAudio, WithoutADeviceTheGameRunsSilentWithOneLogLine) {
    Rig rig("no-such-driver");
    EXPECT_FALSE(rig.audio.hasDevice());
    int lines = 0;
    // rfind from position 0 matches only at the start of the line, and each match adds 1 to the
    // count.
    for (const auto& l : rig.trace.lines()) lines += l.text.rfind("log info Audio off", 0) == 0;
    EXPECT_EQ(lines, 1);
    AudioSource& s = rig.Source("Music", 2, true);
    s.Play();
    rig.audio.SetPaused(true);
    rig.engine.Step(0.5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.audible());
    EXPECT_EQ(rig.audio.ChannelOf(s), -1);
    // The pause is traced even without a device, and the step after it adds no further line, such
    // as a repeated complaint about the missing device.
    EXPECT_EQ(rig.trace.lines().back().text, "audio pause on");
}

}  // namespace
}  // namespace kr
