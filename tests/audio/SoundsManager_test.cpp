/*
 * Checks how a SoundsManager turns three stored switches, two sliders and a set of cues into what
 * the player hears. The tests boot a manager, act on it through a cue, a toggle, a slider, the
 * settings panel or a scene load, then read the outcome from the audio sources, the listener, the
 * store and the trace. MusicSource refers to whichever of the two music tracks is current, and
 * scene loads swap it. Traced and Count look from the last trace.Mark(), so the mark has to come
 * before the action under test. One manager outlives the scene loads, and the copies that later
 * scenes bring have to disappear.
 */
#include "audio/SoundsManager_fixture.h"

namespace kr::testing {
namespace {

TEST_F(SoundsManagerTest, AFreshInstallSwitchesEverythingOnAndRemembersItsFirstStart) {
    SoundsManager& m = Boot();
    EXPECT_TRUE(Traced("log info Start Function   0_MainMenu"));
    for (const char* key : {"FirstTime", "Music", "Sound", "Vibration"})
        EXPECT_EQ(store->GetInt(key), 1) << key;
    EXPECT_TRUE(m.MusicToggle->isOn);
    EXPECT_TRUE(m.SoundToggle->isOn);
    EXPECT_TRUE(m.VibrationToggle->isOn);
    // MusicSource is no third source: it has to be the very same object as the menu track, so
    // pausing one pauses the other.
    EXPECT_EQ(m.MusicSource.get(), m.MainMenuMusic.get());
    EXPECT_TRUE(m.MainMenuMusic->isPlaying());
    EXPECT_FLOAT_EQ(listener.volume(), 1);
    // The sliders show the mixer's range, at their scene default.
    EXPECT_FLOAT_EQ(m.SoundsSlider->minValue, -80);
    EXPECT_FLOAT_EQ(m.SoundsSlider->maxValue, 0);
    EXPECT_FLOAT_EQ(m.MusicSlider->value, 0);
    EXPECT_FALSE(m.Settings->activeSelf());
    // The panel lives under the manager now, on a canvas sorted like the menu's.
    ASSERT_NE(m.Settings->parent(), nullptr);
    EXPECT_EQ(m.Settings->parent()->parent(), &m.gameObject());
    EXPECT_EQ(m.Settings->parent()->GetComponent<Canvas>()->sortingOrder, 3);
}

TEST_F(SoundsManagerTest, StoredSwitchesAreShownAndAppliedWithoutBeingWrittenAgain) {
    // The arguments are the Music, Sound and Vibration switches in that order.
    StoreSwitches(0, 0, 0);
    // Marking after the switches are stored and before the boot limits the checks at the end to
    // what the manager itself writes at its start.
    trace.Mark();
    SoundsManager& m = Boot();
    EXPECT_FALSE(m.MusicToggle->isOn);
    EXPECT_FALSE(m.SoundToggle->isOn);
    EXPECT_FALSE(m.VibrationToggle->isOn);
    EXPECT_FALSE(m.MainMenuMusic->isPlaying());
    EXPECT_FLOAT_EQ(listener.volume(), 0);
    EXPECT_FALSE(Traced("store set Music 0"));
    EXPECT_FALSE(Traced("store set FirstTime 1"));
}

TEST_F(SoundsManagerTest, WithMusicOffNoCueEverStartsTheTrack) {
    StoreSwitches(0, 1, 1);
    SoundsManager& m = Boot();
    trace.Mark();
    // Resume comes twice, once with no pause before it and once after Pause, because ending a
    // pause is the likeliest way to start a track that should stay silent.
    for (SoundsLocation cue : {SoundsLocation::MainMenu, SoundsLocation::GamePlayMusic,
                               SoundsLocation::Resume, SoundsLocation::Pause, SoundsLocation::Resume}) {
        m.Play_Sound(cue);
        Frames(3);
        EXPECT_FALSE(m.MusicSource->isPlaying()) << static_cast<int>(cue);
    }
    // isPlaying is sampled three frames after a cue, so a start that was cut short again would
    // slip past it. The trace would still hold its play line.
    EXPECT_FALSE(Traced("audio play MainMenuMusic"));
}

// With music on, each music cue resumes a paused track where it stood and restarts a playing one.
TEST_F(SoundsManagerTest, WithMusicOnEachMusicCueResumesAPausedTrackAndRestartsAPlayingOne) {
    SoundsManager& m = Boot();
    for (SoundsLocation cue :
         {SoundsLocation::MainMenu, SoundsLocation::GamePlayMusic, SoundsLocation::Resume}) {
        SCOPED_TRACE(static_cast<int>(cue));
        AudioSource& music = source(m.MusicSource);
        // This pauses rather than stops, so the source keeps its position for the cue to resume
        // from.
        m.OnMusicSource(false);
        ASSERT_TRUE(music.isPaused());
        const double pausedAt = music.time();
        // Time passes while the track is paused, and the position must not move with it.
        Frames(30);
        m.Play_Sound(cue);
        EXPECT_TRUE(music.isPlaying());
        EXPECT_NEAR(music.time(), pausedAt, 1e-9);
        Frames(30);
        // The clock has to run again after the resume: 30 frames must carry the track more than
        // 0.4 s on.
        EXPECT_GT(music.time(), pausedAt + 0.4);
        // The same cue on a playing track takes the other path and starts it from zero.
        m.Play_Sound(cue);
        EXPECT_NEAR(music.time(), 0, 1e-9);
        // Playing on gives the next round a pause position well away from zero, where resuming and
        // restarting can be told apart.
        Frames(60);
    }
}

TEST_F(SoundsManagerTest, WithSoundOffTheMusicIsStillHeard) {
    StoreSwitches(1, 0, 1);
    SoundsManager& m = Boot();
    EXPECT_FLOAT_EQ(listener.volume(), 0);
    // Switching sound off works by setting the listener volume to 0. The music stays audible
    // because its source ignores that volume, while the click below obeys it and ends with a gain
    // of 0.
    EXPECT_TRUE(m.MusicSource->audible());
    EXPECT_GT(m.MusicSource->gain(), 0.5f);
    m.Play_Sound(SoundsLocation::ButtonSound);
    EXPECT_FLOAT_EQ(m.ButtonSound->gain(), 0);
}

// The pause cue and the settings panel both hold every source but the click.
TEST_F(SoundsManagerTest, WhilePausedOnlyButtonClicksAreHeard) {
    SoundsManager& m = Boot();
    struct Case {
        // The lambdas in the table capture nothing, so they convert to these plain function
        // pointers. What they need has to come in through the manager argument.
        const char* name;
        void (*open)(SoundsManager&);
        void (*close)(SoundsManager&);
    };
    const Case cases[] = {
        {"pause cue", [](SoundsManager& s) { s.Play_Sound(SoundsLocation::Pause); },
         [](SoundsManager& s) { s.Play_Sound(SoundsLocation::Resume); }},
        {"settings panel", [](SoundsManager& s) { s.SettingsPanel(); },
         [](SoundsManager& s) { s.SettingsPanelOk(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(m);
        EXPECT_TRUE(listener.paused());
        // Both effects are asked for during the pause. The click gets through because its source
        // ignores the listener pause for that time; the pickup sound and the music are held.
        m.Play_Sound(SoundsLocation::ButtonSound);
        m.Play_Sound(SoundsLocation::pickup);
        EXPECT_TRUE(m.ButtonSound->audible());
        EXPECT_FALSE(m.PickupSound->audible());
        EXPECT_FALSE(m.MusicSource->audible());
        c.close(m);
        EXPECT_FALSE(listener.paused());
        // The click's exemption lasts as long as the pause. If it stayed set, the click would also
        // sound through a pause that something else switched on.
        EXPECT_FALSE(m.ButtonSound->ignoreListenerPause);
        EXPECT_TRUE(m.MusicSource->audible());
        Frames(30);
    }
}

TEST_F(SoundsManagerTest, TheSettingsPanelOpensAndClosesWithTheAudioPause) {
    SoundsManager& m = Boot();
    m.SettingsPanel();
    // activeInHierarchy also needs the panel's parents to be active, so it shows that the canvas
    // above the panel is on too. For the closed panel its own flag is enough.
    EXPECT_TRUE(m.Settings->activeInHierarchy());
    m.SettingsPanelOk();
    EXPECT_FALSE(m.Settings->activeSelf());
    EXPECT_FALSE(listener.paused());
}

// The jingle sounds over the pause its own cue switches on, and the pause stays until Resume.
TEST_F(SoundsManagerTest, TheJinglesLeaveTheAudioPauseOn) {
    struct Case {
        SoundsLocation cue;
        // A pointer to member lets a row name its jingle without a manager at hand; m.*c.jingle
        // applies it to the booted one further down.
        Ref<AudioSource> SoundsManager::*jingle;
        const char* name;
        // The two cues differ in order: LevelFail vibrates before its jingle starts, LevelComplete
        // after.
        bool vibrateFirst;
    };
    SoundsManager& m = Boot();
    for (const Case& c :
         {Case{SoundsLocation::LevelComplete, &SoundsManager::LevelComplete_DS, "LevelComplete_DS", false},
          Case{SoundsLocation::LevelFail, &SoundsManager::LevelFail_DS, "LevelFail_DS", true}}) {
        SCOPED_TRACE(c.name);
        trace.Mark();
        m.Play_Sound(c.cue);
        long played = IndexOf(std::string("audio play ") + c.name), vibrated = IndexOf("vibrate");
        // Both lines must be found before their order is compared. A negative index for a missing
        // vibration would otherwise count as coming before the jingle.
        ASSERT_GE(played, 0);
        ASSERT_GE(vibrated, 0);
        EXPECT_EQ(vibrated < played, c.vibrateFirst);
        AudioSource& jingle = source(m.*c.jingle);
        EXPECT_TRUE(jingle.audible());
        EXPECT_FALSE(m.MusicSource->isPlaying());
        // Long enough for the jingle to run out, so the next checks show that its end does not
        // lift the pause by itself.
        Frames(600);
        EXPECT_TRUE(listener.paused());
        EXPECT_FALSE(jingle.isPlaying()) << "a one-shot ends";
        // Resume ends the pause and brings the music back, which also gives the second row the
        // same starting state as the first.
        m.Play_Sound(SoundsLocation::Resume);
        EXPECT_FALSE(listener.paused());
        EXPECT_TRUE(m.MusicSource->isPlaying());
    }
}

TEST_F(SoundsManagerTest, SceneChangesSwapTheTrackAndLeaveStartingItToTheScreen) {
    SoundsManager& m = Boot();
    // These references stay good across the loads below because the sources belong to the manager
    // that survives them.
    AudioSource& menu = source(m.MainMenuMusic);
    AudioSource& drive = source(m.GamePlayMusic);
    Load("1_LevelSelection");
    EXPECT_TRUE(menu.isPlaying()) << "the menu music plays on through level selection";
    EXPECT_EQ(m.MusicSource.get(), &menu);

    trace.Mark();
    Load("2_GamePlay");
    EXPECT_EQ(SoundsManager::instance, &m) << "the gameplay scene's copy removed itself";
    EXPECT_TRUE(Traced("log info Start Function   2_GamePlay"));
    EXPECT_TRUE(Traced("audio stop MainMenuMusic"));
    EXPECT_EQ(m.MusicSource.get(), &drive);
    // The load stops the old track and makes the new one current, but starts nothing. The sound
    // comes with the screen's own cue, a few lines down.
    EXPECT_FALSE(drive.isPlaying());
    // The incoming track needs the same exemption from the listener volume as the menu track.
    // Without it, music would fall silent in gameplay whenever the Sound switch is off.
    EXPECT_TRUE(drive.ignoreListenerVolume);
    m.Play_Sound(SoundsLocation::GamePlayMusic);
    EXPECT_TRUE(drive.isPlaying());

    trace.Mark();
    Load("0_MainMenu");
    EXPECT_TRUE(Traced("audio stop GamePlayMusic"));
    // Returning to the menu differs from the first boot, which starts the menu track by itself:
    // here it waits for the MainMenu cue.
    EXPECT_FALSE(menu.isPlaying());
    m.Play_Sound(SoundsLocation::MainMenu);
    EXPECT_TRUE(menu.isPlaying());
    // The count starts at the last mark, so the line logged at boot is left out. A second line
    // here would mean that the new scene's copy had reacted to the load as well.
    EXPECT_EQ(Count("log info Start Function   0_MainMenu"), 1);
}

// A switch value only an edited store can hold: the Behaviour steps and the music and vibration rules
// leave that switch alone.
TEST_F(SoundsManagerTest, AStoredSwitchOtherThanZeroOrOneChangesNothing) {
    StoreSwitches(7, 7, 7);
    SoundsManager& m = Boot();
    EXPECT_TRUE(m.MusicToggle->isOn) << "the toggles keep their scene state";
    EXPECT_TRUE(m.SoundToggle->isOn);
    EXPECT_TRUE(m.VibrationToggle->isOn);
    // A switch of 7 is neither on nor off: the music needs exactly 1 to start, and muting the
    // listener needs exactly 0, so here there is no music but full volume.
    EXPECT_FALSE(m.MusicSource->isPlaying());
    EXPECT_FLOAT_EQ(listener.volume(), 1) << "the listener volume is untouched";
    EXPECT_EQ(store->GetInt("Music"), 7) << "nothing is rewritten";

    m.Play_Sound(SoundsLocation::MainMenu);
    EXPECT_FALSE(m.MusicSource->isPlaying());
    trace.Mark();
    // With the vibration switch at 1 this cue does vibrate, so the missing line comes from the 7
    // and not from the cue.
    m.Play_Sound(SoundsLocation::LevelComplete);
    EXPECT_FALSE(Traced("vibrate"));
}

TEST_F(SoundsManagerTest, AStoredSwitchOfSevenStillLetsAPlayingTrackBePaused) {
    SoundsManager& m = Boot();
    // The value goes straight into the store, past the toggle, so the track that started at boot
    // is still playing. Starting music asks the switch for 1, but pausing must not depend on it,
    // or a running track could not be held.
    store->SetInt("Music", 7);
    m.Play_Sound(SoundsLocation::Pause);
    EXPECT_TRUE(m.MusicSource->isPaused());
}

TEST_F(SoundsManagerTest, LoadingTheMainMenuAgainKeepsTheFirstManagerAndItsLiveSwitches) {
    SoundsManager& m = Boot();
    // Counted with the main menu loaded, so it can be compared with the same scene after the round
    // trip. A leftover manager, panel or canvas would raise it.
    const size_t objects = engine.objectCount();
    m.MusicToggle->SetIsOn(false);
    // Kept as a plain pointer for an identity check: the manager must still refer to this panel
    // and not to the one the second menu scene brings.
    GameObject* panel = m.Settings.get();
    Load("1_LevelSelection");
    Load("0_MainMenu");
    EXPECT_EQ(SoundsManager::instance, &m);
    EXPECT_EQ(engine.FindComponent<SoundsManager>(), &m);
    // The new scene's copy went with its panel; what is left is the first manager and the new menu.
    EXPECT_EQ(engine.objectCount(), objects);
    EXPECT_EQ(m.Settings.get(), panel) << "the first panel lives on with its manager";
    EXPECT_FALSE(m.MusicToggle->isOn);
    EXPECT_EQ(store->GetInt("Music"), 0);
    EXPECT_FALSE(m.MusicSource->isPlaying());
}

TEST_F(SoundsManagerTest, ASecondCopyDestroysItsOwnObjectBeforeItsFirstFrame) {
    SoundsManager& first = Boot(2);
    const size_t objects = engine.objectCount();
    trace.Mark();
    // The scene is requested from the engine directly so that exactly one frame runs before the
    // checks. More frames would hide a copy that removes itself late.
    engine.LoadScene("2_GamePlay");
    Frames(1);  // the load happens at the end of this frame, and the copy goes with it
    EXPECT_EQ(SoundsManager::instance, &first);
    EXPECT_EQ(engine.FindComponent<SoundsManager>(), &first);
    EXPECT_EQ(engine.objectCount(), objects);
    EXPECT_TRUE(first.gameObject().survivesSceneLoad());
    EXPECT_EQ(Count("log info Start Function   2_GamePlay"), 1) << "only the survivor reacts to the load";
}

TEST_F(SoundsManagerTest, TheSwitchesWriteTheStoreThroughTheirBindings) {
    SoundsManager& m = Boot();
    trace.Mark();
    // SetIsOn is used in place of the manager's own methods because the toggle's binding has to
    // carry the change to the store and the track.
    m.MusicToggle->SetIsOn(false);
    EXPECT_EQ(store->GetInt("Music"), 0);
    EXPECT_TRUE(m.MusicSource->isPaused());
    m.MusicToggle->SetIsOn(true);
    EXPECT_TRUE(m.MusicSource->isPlaying());

    m.SoundToggle->SetIsOn(false);
    EXPECT_EQ(store->GetInt("Sound"), 0);
    EXPECT_FLOAT_EQ(listener.volume(), 0);

    // A fresh mark starts the vibration count at zero. It is not moved between the two changes, so
    // the final count of 1 covers both of them.
    trace.Mark();
    m.VibrationToggle->SetIsOn(false);
    EXPECT_EQ(Count("vibrate"), 0) << "switching vibration off gives none";
    EXPECT_EQ(store->GetInt("Vibration"), 0);
    m.VibrationToggle->SetIsOn(true);
    EXPECT_EQ(Count("vibrate"), 1) << "switching it on gives one at once";
}

TEST_F(SoundsManagerTest, TheSlidersSetTheMixerUnchangedAndStoreTheirValue) {
    SoundsManager& m = Boot();
    trace.Mark();
    // The names differ by place: this slider drives the mixer parameter BG_Sound and is stored as
    // G_Sound, while the music slider drives Music and is stored as G_Music. The store key Music
    // is the on/off switch, not a level.
    m.SoundsSlider->SetValue(-20);
    m.MusicSlider->SetValue(-35.5f);
    // Two moves of the same slider: both must reach the mixer, and the store must end with the
    // later one.
    m.MusicSlider->SetValue(-10);
    EXPECT_TRUE(Traced("mixer BG_Sound -20"));
    EXPECT_TRUE(Traced("mixer Music -35.5"));
    EXPECT_TRUE(Traced("mixer Music -10"));
    EXPECT_FLOAT_EQ(store->GetFloat("G_Sound"), -20);
    EXPECT_FLOAT_EQ(store->GetFloat("G_Music"), -10);
    float db = 0;
    ASSERT_TRUE(m.Audio_Mixer->GetFloat("Music", db));
    EXPECT_FLOAT_EQ(db, -10);
    // The level multiplies the source's 0.8 instead of replacing it, so a slider at 0 dB leaves
    // the music at 0.8 and not at 1.
    EXPECT_NEAR(m.MusicSource->gain(), 0.8f * AudioMixer::DbToGain(-10), 1e-6);
}

// A scene without a settings panel: the stored switches still rule, and nothing can leave the audio
// paused with no OK button to end it.
TEST_F(SoundsManagerTest, WithoutASettingsPanelTheManagerFollowsTheStore) {
    StoreSwitches(1, 0, 1);
    SoundsManager& m = Boot(2);
    EXPECT_EQ(m.MusicSource.get(), m.GamePlayMusic.get());
    EXPECT_TRUE(m.GamePlayMusic->isPlaying());
    EXPECT_FLOAT_EQ(listener.volume(), 0);
    m.SettingsPanel();
    EXPECT_FALSE(listener.paused());
    // These handlers normally serve the toggles, which this scene lacks. They have to return
    // without rewriting the stored switches.
    m.MusicController();
    m.SoundController();
    m.VibrationController();
    EXPECT_EQ(store->GetInt("Music"), 1);
    m.SetSoundsLevel(-30);
    EXPECT_FLOAT_EQ(store->GetFloat("G_Sound"), -30);
    m.Play_Sound(SoundsLocation::LevelComplete);
    EXPECT_TRUE(Traced("vibrate"));
}

TEST_F(SoundsManagerTest, EveryCueIsTracedByNameAndUnknownCuesDoNothing) {
    SoundsManager& m = Boot();
    trace.Mark();
    std::string error;
    // CallMethod finds the method by name and converts the argument: the number 6 and the text
    // N_P_BtnSoun both have to arrive as cues. The trace shows the cue's name, which may differ
    // from that of the source it plays, as with N_P_BtnSoun and N_P_ButtonSound.
    ASSERT_TRUE(Engine::CallMethod(m, "Play_Sound", {Value::Int(6)}, &error)) << error;
    ASSERT_TRUE(Engine::CallMethod(m, "Play_Sound", {Value::String("N_P_BtnSoun")}, &error)) << error;
    EXPECT_TRUE(Traced("sound cue ButtonSound"));
    EXPECT_TRUE(Traced("audio play ButtonSound"));
    EXPECT_TRUE(Traced("sound cue N_P_BtnSoun"));
    EXPECT_TRUE(Traced("audio play N_P_ButtonSound"));
    const size_t before = trace.lines().size();
    // Values below and above the known cues. An unchanged number of trace lines shows that they
    // neither play nor log anything.
    for (int bad : {-1, 10, 12}) m.Play_Sound(static_cast<SoundsLocation>(bad));
    EXPECT_EQ(trace.lines().size(), before);
}

}  // namespace
}  // namespace kr::testing
