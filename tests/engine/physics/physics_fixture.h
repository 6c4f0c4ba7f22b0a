/*
 * Builds small scenes for the physics tests from static ground, dynamic balls and trigger volumes.
 * Each helper places its object before adding the collider, and a probe that a test adds to an
 * object keeps notices in order of arrival, so a whole sequence can be compared.
 */
#pragma once
// A headless engine with a physics world, and a probe that records the physics notices it receives.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "platform/physics.h"
#include "support/engine_fixture.h"

namespace kr::testing {

class ContactProbe : public Component {
    KR_COMPONENT(ContactProbe)
public:
    std::vector<std::string> seen;  // "enter NAME", "exit NAME", "hit NAME"
    std::vector<std::string> materials;
    void OnTriggerEnter(Collider& other) override {
        seen.push_back("enter " + other.gameObject().name());
        // Only enter notices add a material, so the two lists match index by index only until an
        // exit or a hit is recorded.
        materials.push_back(other.material);
    }
    void OnTriggerExit(Collider& other) override { seen.push_back("exit " + other.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override { seen.push_back("hit " + c.other->name()); }
    int Count(const std::string& what) const { return int(std::count(seen.begin(), seen.end(), what)); }
};

class PhysicsTest : public EngineTest {
protected:
    // A flat ground box whose top is at y = 0.
    GameObject& Ground(const std::string& name = "Terrain") {
        GameObject& g = engine.CreateObject(name);
        // The box is 1 thick and centred on its object, so half of it lies above -0.5 and the top
        // is at 0.
        g.transform().SetLocalPosition({0, -0.5f, 0});
        ColliderDef d;
        d.size = {2000, 1, 2000};
        g.AddComponent<Collider>(d);
        return g;
    }
    GameObject& Ball(const std::string& name, Vec3 at, float radius = 0.5f) {
        GameObject& b = engine.CreateObject(name);
        b.transform().SetLocalPosition(at);
        ColliderDef d;
        d.shape = ColliderShape::Sphere;
        d.radius = radius;
        b.AddComponent<Collider>(d);
        b.AddComponent<Rigidbody>(RigidbodyDef{});
        return b;
    }
    GameObject& Volume(const std::string& name, Vec3 at, Vec3 size) {
        GameObject& v = engine.CreateObject(name);
        v.transform().SetLocalPosition(at);
        ColliderDef d;
        d.size = size;
        d.isTrigger = true;
        v.AddComponent<Collider>(d);
        return v;
    }

    // A member of the derived class, so it is made after the base's engine and destroyed before
    // it.
    std::unique_ptr<PhysicsWorld> physics = CreatePhysics(engine);
};

}  // namespace kr::testing
