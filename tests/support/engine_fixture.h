/*
 * Gives engine tests a fresh engine, trace and log, plus helpers that step time and search what
 * was recorded. Probes write to one list shared by the whole process, which the fixture empties
 * before each test, while the trace belongs to the fixture and starts empty with it.
 */
#pragma once
// A headless engine with a probe component that records every notice it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "support/step_frames.h"

namespace kr::testing {

// Every call a probe receives, as "name.notice", in order.
inline std::vector<std::string>& Calls() {
    // A static inside an inline function is one object across all source files that include this
    // header.
    static std::vector<std::string> calls;
    return calls;
}

class Probe : public Component {
    KR_COMPONENT(Probe)
public:
    explicit Probe(std::string name = "probe") : label(std::move(name)) {}
    std::string label;
    int pings = 0;
    void Ping() {
        ++pings;
        Calls().push_back(label + ".Ping");
    }
    void OnCreate() override { Record("create"); }
    void OnEnable() override { Record("enable"); }
    void OnStart() override { Record("start"); }
    void OnUpdate() override { Record("update"); }
    void OnLateUpdate() override { Record("late"); }
    void OnDisable() override { Record("disable"); }
    void OnDestroy() override { Record("destroy"); }
    void OnAppPause(bool paused) override { Record(paused ? "pause" : "resume"); }
    void OnSceneLoaded(const std::string& scene) override { Record("loaded " + scene); }

private:
    void Record(const std::string& what) { Calls().push_back(label + "." + what); }
};

class EngineTest : public ::testing::Test {
protected:
    // The list outlives each fixture, so entries of an earlier test would otherwise show up in
    // this one.
    EngineTest() { Calls().clear(); }
    void Frames(int n, double dt = test::kFrame) { test::StepFrames(engine, n, dt); }
    void Seconds(double s, double dt = test::kFrame) { test::StepSeconds(engine, s, dt); }
    // Records only the notices other than every-frame ones, which would drown the order under test.
    static std::vector<std::string> Notices() {
        std::vector<std::string> out;
        for (auto& c : Calls())
            if (c.find(".update") == std::string::npos && c.find(".late") == std::string::npos)
                out.push_back(c);
        return out;
    }
    // Matches whole lines over everything traced since the fixture was built, so a line from an
    // earlier step of the same test also counts.
    bool Traced(const std::string& text) const {
        for (auto& l : trace.lines())
            if (l.text == text) return true;
        return false;
    }

    // The order matters: log is built from trace and engine from both, and destruction runs in
    // reverse.
    Trace trace;
    Log log{trace};
    Engine engine{{}, log, trace};
};

}  // namespace kr::testing
