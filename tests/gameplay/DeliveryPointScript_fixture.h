#pragma once
// A headless level for the mission and hazard tests: the real level controller with its HUD canvas and
// outcome panels, the van with its body, seated dogs and mission script, both dog groups with their two
// walking figures, and both markers. The test plays the level set-up's part itself (first marker, pointer
// flag, level 2's seated dogs) and enters the markers by handing the van their trigger volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/_ProgressPrefs.h"
#include "engine/io/sqlite_store.h"
#include "gameplay/DeliveryPointScript.h"
#include "gameplay/GamePlayScript.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/trace.h"
#include "platform/ui.h"
#include "support/step_frames.h"
#include "support/temp_dir.h"

namespace kr::testing {

inline void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.z, expected.z, 1e-3);
}

// Euler angles compared modulo 360, as the scenario runner does.
inline void ExpectAngles(Vec3 actual, Vec3 expected, const char* what) {
    SCOPED_TRACE(what);
    auto same = [](float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return std::min(d, 360.0f - d) < 1e-2f;
    };
    EXPECT_TRUE(same(actual.x, expected.x) && same(actual.y, expected.y) && same(actual.z, expected.z))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

class MissionScene : public ::testing::Test {
protected:
    MissionScene() {
        Store::SetCurrent(store.get());
        ClearRunState();
        Build();
    }
    ~MissionScene() override { Store::SetCurrent(nullptr); }

    // The level as its set-up leaves it, after the intro's OK: countdown running, controls on. Called
    // again in the same test, it clears the run state and the stop guard as a new load of the scene would.
    void StartLevel(int level, Pose firstMarker = {{0, 0, 0}, {0, 0, 0}}) {
        ClearRunState();
        mission->onetime = false;
        engine.SetTimeScale(1);
        _ProgressPrefs::SetCurrentLevelNumber(level);
        _ProgressPrefs::SetLevelNumber(level);
        Frames(1);  // first frames: the controller freezes, the mission script clears its counters
        GameManager::Instance().arrowFollow = level >= 3;
        if (level == 2) {
            vanDogs[0]->SetActive(true);
            vanDogs[1]->SetActive(true);
        }
        mission->moveDeliveryPoint(level <= 2 ? "DeliveryPoint" : "ParkingPoint", firstMarker.position,
                                   firstMarker.rotation);
        controller->ColorChangeToOne();
    }

    void Enter(GameObject& marker) { mission->OnTriggerEnter(*marker.GetComponent<Collider>()); }
    void Frames(int n) { test::StepFrames(engine, n); }
    void Wait(double seconds) { test::StepSeconds(engine, seconds); }

    bool Held() const { return van->GetComponent<Rigidbody>()->isKinematic(); }
    bool ControlsShown() const { return hud->GetComponent<Canvas>()->enabled(); }
    bool WinShown() const { return popups[2]->activeSelf() || popups[3]->activeSelf(); }
    // The seated dogs as a bit set over VanDogs entries 0, 1, 2.
    int Seated() const {
        int bits = 0;
        for (int i = 0; i < 3; ++i)
            if (vanDogs[i]->activeSelf()) bits |= 1 << i;
        return bits;
    }
    bool Traced(const std::string& text) const {
        for (auto& line : trace.lines())
            if (line.text == text) return true;
        return false;
    }

    test::TempDir dir;
    Trace trace;
    Log log{trace};
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dir.path(), log, trace);
    Engine engine{{store.get()}, log, trace};

    GameObject* hud = nullptr;
    GamePlayScript* controller = nullptr;
    GameObject* popups[6] = {};
    GameObject* van = nullptr;
    GameObject* vanDogs[3] = {};
    DeliveryPointScript* mission = nullptr;
    GameObject* loadDogs = nullptr;
    GameObject* unloadDogs = nullptr;
    GameObject* walk1[2] = {};  // [0] in the loading group, [1] in the unloading group
    GameObject* walk2[2] = {};
    GameObject* parking = nullptr;
    GameObject* delivery = nullptr;

private:
    static void ClearRunState() {
        GameManager& run = GameManager::Instance();
        run.gameover = run.win = run.timeover = run.arrowFollow = false;
        run.ParkingCount = 0;
    }

    GameObject& Hidden(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = engine.CreateObject(name, parent);
        o.SetActive(false);
        return o;
    }

    // A dog group is its own anchor ("Load" or "UnLoad"), so it is found by name only while shown.
    GameObject& DogGroup(const char* name, int index) {
        GameObject& group = Hidden(name);
        walk1[index] = &engine.CreateObject("German_Shepherd_walk1", &group);
        walk1[index]->transform().SetLocalPosition({-9.77f, 0.097f, 2});
        walk1[index]->AddComponent<Animation>();
        walk2[index] = &engine.CreateObject("German_Shepherd_walk2", &group);
        walk2[index]->transform().SetLocalPosition({-9.77f, 0.097f, 1});
        walk2[index]->AddComponent<Animation>();
        return group;
    }

    GameObject& Marker(const char* name) {
        GameObject& marker = engine.CreateObject(name);
        ColliderDef def;
        def.isTrigger = true;
        marker.AddComponent<Collider>(def);
        return marker;
    }

    void Build() {
        hud = &engine.CreateObject("Canvas");
        hud->AddComponent<Canvas>();
        controller = &engine.CreateObject("GamePlay").AddComponent<GamePlayScript>();
        for (int i = 0; i < 6; ++i) {
            popups[i] = &Hidden("popup" + std::to_string(i));
            controller->popups.push_back(popups[i]);
        }
        van = &engine.CreateObject("Police_Van");
        van->AddComponent<Rigidbody>();
        for (int i = 0; i < 3; ++i) vanDogs[i] = &Hidden("VanDog" + std::to_string(i), van);
        mission = &van->AddComponent<DeliveryPointScript>();
        for (GameObject* dog : vanDogs) mission->VanDogs.push_back(dog);
        loadDogs = &DogGroup("Load", 0);
        unloadDogs = &DogGroup("UnLoad", 1);
        mission->LoadDogs = loadDogs;
        mission->UnloadDogs = unloadDogs;
        parking = &Marker("ParkingPoint");
        delivery = &Marker("DeliveryPoint");
        controller->Truck = van;
        controller->canvas = hud;
        controller->Count = 100000;    // no time-over during a test
        store->SetInt("Tutorial", 2);  // the controller runs neither tutorial nor set-up: the test does
    }
};

}  // namespace kr::testing
