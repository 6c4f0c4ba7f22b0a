// The van's sounds in a headless city-less scene: the police van on flat ground with the sound manager
// and the sounds the gameplay scene gives it. The engine follows speed and throttle, the tyres squeal
// when they slide, a hit thumps as hard as it was, entering a marker chimes, and all of them are sound
// effects that the sound slider, the Sound switch and the listener pause govern.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/MarkerChime.h"
#include "audio/SoundsManager.h"
#include "audio/TrafficHorns.h"
#include "audio/VanEngineSound.h"
#include "camera/VanImpactFeedback.h"
#include "core/GameManager.h"
#include "engine/device/headless_device.h"
#include "engine/io/sqlite_store.h"
#include "engine/physics/physics_world.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "scenes/city/van.h"
#include "scenes/gameplay_parts.h"
#include "scenes/sound_manager_builder.h"
#include "support/step_frames.h"

namespace kr::testing {
namespace {

// Builds a small world for each test: flat ground, the sound manager, and the police van with its
// sounds, settled and idling before the test body runs. GameManager is shared between tests, so
// its gameover flag is cleared both before and after.
class VanSounds : public ::testing::Test {
protected:
    VanSounds() {
        GameObject& ground = engine.CreateObject("Terrain");
        // The ground box is 1 m thick, so lowering its centre by half a metre puts the surface at
        // y = 0.
        ground.transform().SetLocalPosition({0, -0.5f, 0});
        ColliderDef d;
        d.size = {2000, 1, 2000};
        ground.AddComponent<Collider>(d);
        AddSoundsManager(engine);
        van = BuildPoliceVan(engine, {0, 1.2f, 0}, 0);
        AddVanSounds(engine, *van.van);
        sound = van.van->GetComponent<VanEngineSound>();
        GameManager::Instance().gameover = false;
        // The van is created at a height of 1.2 m, and this time lets it come to rest on its
        // wheels.
        Seconds(1.5);
    }
    ~VanSounds() override { GameManager::Instance().gameover = false; }
    void Seconds(double s) { test::StepSeconds(engine, s); }
    AudioSource& EngineLoop() { return *sound->EngineLoop.get(); }
    AudioSource& Squeal() { return *sound->TyreSqueal.get(); }
    // Counts the lines since the last mark that equal the given text exactly; part of a line does
    // not match.
    int Count(const std::string& line) const {
        int n = 0;
        for (size_t i = trace.markIndex(); i < trace.lines().size(); ++i) n += trace.lines()[i].text == line;
        return n;
    }
    GameObject& Wall(Vec3 at, Vec3 size, const char* name = "Building") {
        GameObject& w = engine.CreateObject(name);
        w.transform().SetLocalPosition(at);
        ColliderDef d;
        d.size = size;
        w.AddComponent<Collider>(d);
        return w;
    }

    // The order of these members matters. Each is built from ones above it, and they are destroyed
    // in reverse, so the engine goes before the device, store, log and trace it was given.
    Trace trace;
    Log log{trace};
    std::unique_ptr<SqliteStore> store = SqliteStore::InMemory(log, trace);
    HeadlessDevice device{trace, log};
    Engine engine{{store.get(), nullptr, &device, nullptr}, log, trace};
    std::unique_ptr<PhysicsWorld> physics = CreatePhysics(engine);
    PoliceVan van;
    VanEngineSound* sound = nullptr;
};

TEST(VanEngineRevs, RiseThroughEachGearAndDropAtTheShift) {
    // The table shows the gears: revs reach 1 at 20, 40 and 72 km/h. 30 and 56 km/h lie halfway
    // through the second and third gears, and 0.675 is halfway between 0.35 and 1, so a shift
    // drops the revs to about 0.35. Reverse counts like forward, and past 72 km/h the revs stay at
    // 1.
    struct Case {
        float kmh, revs;
    } cases[] = {{0, 0},  {10, 0.5f},   {20, 1}, {-20, 1}, {30, 0.675f},
                 {40, 1}, {56, 0.675f}, {72, 1}, {120, 1}};
    for (const Case& c : cases) EXPECT_NEAR(VanEngineSound::Revs(c.kmh), c.revs, 1e-3f) << c.kmh;
}

TEST_F(VanSounds, TheEngineIdlesThenRevsAndGrowsLouderWithTheThrottle) {
    EXPECT_TRUE(EngineLoop().isPlaying());
    EXPECT_TRUE(EngineLoop().loop);
    EXPECT_NEAR(EngineLoop().pitch, sound->idlePitch, 0.01f);
    const float idleVolume = EngineLoop().volume;
    van.controller->SetInput(1, 0, 0);
    Seconds(1.5);  // into the top of first gear
    // The pitch must be past the midpoint between idle and redline. The time driven matters:
    // beyond the first gear's top speed the shift would lower the revs again.
    EXPECT_GT(EngineLoop().pitch, sound->idlePitch + 0.5f * (sound->redlinePitch - sound->idlePitch));
    EXPECT_GT(EngineLoop().volume, idleVolume + 0.2f);
    const float underLoad = EngineLoop().volume;
    van.controller->SetInput(0, 0, 0);
    Seconds(0.5);
    EXPECT_LT(EngineLoop().volume, underLoad - 0.1f) << "off the throttle the engine quietens";
}

TEST_F(VanSounds, TyresSquealOnlyWhenTheySlide) {
    van.controller->SetInput(1, 0, 0);
    Seconds(6);
    EXPECT_LT(Squeal().volume, 0.05f) << "straight ahead, no squeal";
    // The squeal loop keeps running and is silenced through its volume, so isPlaying says nothing
    // about whether it can be heard.
    EXPECT_TRUE(Squeal().isPlaying());
    van.controller->SetInput(0, 0, 1);  // standing on the brake at speed
    float loudest = 0;
    // The squeal changes from frame to frame while the van brakes, so the loudest of 30 frames is
    // kept instead of the level at the end.
    for (int i = 0; i < 30; ++i) {
        test::StepFrame(engine);
        loudest = std::max(loudest, Squeal().volume);
    }
    EXPECT_GT(loudest, 0.3f);
    // The level of each cause.
    EXPECT_FLOAT_EQ(sound->SquealLevel(0, 0, 0, 40), 0);
    // Either of the first two values is enough on its own for a full squeal, and going past
    // squealFull still gives 1. The last two are brake and speed: full braking at 20 stays silent.
    EXPECT_FLOAT_EQ(sound->SquealLevel(sound->squealFull, 0, 0, 40), 1);
    EXPECT_FLOAT_EQ(sound->SquealLevel(0, sound->squealFull + 1, 0, 40), 1);
    EXPECT_FLOAT_EQ(sound->SquealLevel(0, 0, 1, 20), 0) << "a slow stop does not lock the tyres";
}

TEST_F(VanSounds, AreSoundEffectsThatTheSliderTheSwitchAndThePauseGovern) {
    AudioMixer* mixer = SoundsManager::instance->Audio_Mixer.get();
    ASSERT_NE(mixer, nullptr);
    for (AudioSource* s : {&EngineLoop(), &Squeal(), van.van->GetComponent<VanImpactFeedback>()->Thump.get(),
                           van.van->GetComponent<MarkerChime>()->Chime.get()}) {
        EXPECT_EQ(s->mixer.get(), mixer) << s->gameObject().name();
        EXPECT_EQ(s->outputGroup, "BG_Sound") << s->gameObject().name();
    }
    // Mixer, listener volume and listener pause are tried one at a time, each put back before the
    // next, so every check sees the effect of a single control.
    mixer->SetFloat("BG_Sound", AudioMixer::kSilentDb);
    EXPECT_NEAR(EngineLoop().gain(), 0, 1e-3f);
    mixer->SetFloat("BG_Sound", AudioMixer::kFullDb);
    engine.listener().SetVolume(0);
    EXPECT_NEAR(EngineLoop().gain(), 0, 1e-6f);
    engine.listener().SetVolume(1);
    engine.listener().SetPaused(true);
    EXPECT_FALSE(EngineLoop().audible());
    engine.listener().SetPaused(false);
    EXPECT_TRUE(EngineLoop().audible());
}

// A hit on a wall thumps, harder the faster; the ground under the wheels never does.
TEST_F(VanSounds, AHitThumpsAsHardAsItWasAndTheRoadNeverDoes) {
    auto& feedback = *van.van->GetComponent<VanImpactFeedback>();
    // The mark comes after the van has settled, so a thump from its drop onto the ground would not
    // be counted.
    trace.Mark();
    van.controller->SetInput(1, 0, 0);
    Seconds(3);
    EXPECT_EQ(Count("audio play Thump"), 0) << "driving on the ground is not a hit";
    // The wall is placed relative to wherever the van has got to, 12 m ahead along z, the way it
    // is driving. The throttle is still on, so the van runs into it at speed.
    Wall(van.van->transform().position() + Vec3{0, 1, 12}, {20, 4, 1});
    Seconds(2);
    // At least one, because a van that bounces while the throttle is held may hit the wall again.
    EXPECT_GE(Count("audio play Thump"), 1);
    EXPECT_GT(feedback.Thump.get()->volume, 0.5f);
    // The strength of a hit: none below the softest, full at the hardest, in between on the way.
    EXPECT_FLOAT_EQ(feedback.Strength(feedback.softestHit - 0.1f), 0);
    EXPECT_FLOAT_EQ(feedback.Strength(feedback.hardestHit + 5), 1);
    EXPECT_GT(feedback.Strength(6), feedback.Strength(3));
}

TEST_F(VanSounds, EnteringAMarkerChimesWhileTheLevelIsOn) {
    struct Case {
        // The name of the trigger object, not a loudness. The name decides whether entering it
        // chimes: the two points do, a tunnel does not.
        const char* volume;
        bool gameover;
        int chimes;
    } cases[] = {{"ParkingPoint", false, 1},
                 {"DeliveryPoint", false, 1},
                 {"DeliveryPoint", true, 0},
                 {"Tunnel", false, 0}};
    // The markers are 10 m deep and 40 m apart, so the van sits in one at a time: the first spans
    // z 25 to 35, the next 65 to 75.
    float z = 30;
    for (const Case& c : cases) {
        GameObject& marker = engine.CreateObject(c.volume);
        marker.transform().SetLocalPosition({0, 1, z});
        ColliderDef d;
        d.size = {10, 4, 10};
        d.isTrigger = true;
        marker.AddComponent<Collider>(d);
        Seconds(0.1);
        // The flag is set before the van enters, because the chime depends on it at the moment of
        // entry.
        GameManager::Instance().gameover = c.gameover;
        trace.Mark();
        van.body->Teleport({0, 1.2f, z}, Quat::Identity());
        Seconds(0.3);
        EXPECT_EQ(Count("audio play MarkerChime"), c.chimes) << c.volume << " gameover " << c.gameover;
        GameManager::Instance().gameover = false;
        z += 40;
    }
}

TEST(TrafficHornVolume, FallsWithDistanceToSilenceAtItsReach) {
    TrafficHorns horns;
    EXPECT_FLOAT_EQ(horns.VolumeAt(0), 1);
    EXPECT_GT(horns.VolumeAt(10), horns.VolumeAt(30));
    EXPECT_FLOAT_EQ(horns.VolumeAt(horns.reach), 0);
    // A fall in a straight line would give -2 at three times the reach, so the volume has to be
    // held at 0.
    EXPECT_FLOAT_EQ(horns.VolumeAt(horns.reach * 3), 0);
}

}  // namespace
}  // namespace kr::testing
