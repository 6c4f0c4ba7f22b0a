/*
 * Puts figures of the city into a running physics engine and checks what they do over time. The
 * dog's leg is compared with poses saved before playing and at the moment time stops. The van
 * starts 30 units from a parking marker, and probes on both objects record the contact from either
 * side.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_fixture.h"
#include "platform/animation.h"
#include "scenes/city/van.h"

namespace kr::testing {
namespace {

bool Same(Quat a, Quat b) { return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z; }

TEST_F(PhysicsTest, DogWalkSwingsTheLegsAndStopRestoresThePose) {
    GameObject& dog = BuildDog(engine, "German_Shepherd_walk1");
    auto& walk = *dog.GetComponent<Animation>();
    GameObject& leg = *dog.FindChild("LegFL");
    Quat rest = leg.transform().localRotation();
    walk.Play();
    Frames(10);
    EXPECT_TRUE(walk.isPlaying());
    EXPECT_GT(std::fabs(leg.transform().localRotation().x - rest.x), 0.01f);
    engine.SetTimeScale(0);
    // Read after the time scale drops to zero, so ten more frames must leave exactly this
    // rotation.
    Quat paused = leg.transform().localRotation();
    Frames(10);
    EXPECT_TRUE(Same(leg.transform().localRotation(), paused));  // the walk follows game time
    walk.Stop();
    EXPECT_FALSE(walk.isPlaying());
    EXPECT_TRUE(Same(leg.transform().localRotation(), rest));
}

// A van driven into a marker enters it once; the van's own roof volume does not count as a second van.
TEST_F(PhysicsTest, MarkerCatchesTheVanOnce) {
    Ground("Terrain");
    GameObject& marker = BuildMarker(engine, "ParkingPoint", kParkingBlue);
    marker.transform().SetLocalPosition({0, 0, 30});
    auto& probe = marker.AddComponent<ContactProbe>();
    PoliceVan van = BuildPoliceVan(engine, {0, 1.1f, 0}, 0);
    auto& vanProbe = van.van->AddComponent<ContactProbe>();
    // The van starts at height 1.1 and gets a second to settle before it is driven.
    Seconds(1);
    van.controller->SetInput(0.6f, 0, 0);
    Seconds(6);
    EXPECT_EQ(probe.Count("enter Police_Van"), 1);
    EXPECT_EQ(vanProbe.Count("enter ParkingPoint"), 1);
    EXPECT_EQ(van.van->GetComponent<Collider>()->material, "Player");
    for (GameObject* dog : van.vanDogs) EXPECT_FALSE(dog->activeSelf());
}

}  // namespace
}  // namespace kr::testing
