/*
 * Checks what the game's analytics reporter sends for each of its operations, using a real
 * analytics service on a fake web layer. A reporter call goes through the current Analytics
 * service, which writes a trace line and queues the event; the tests compare those lines. The
 * reporter and the current service are both reached through static pointers, so the fixture resets
 * them around every test. A reporter needs one engine frame before use, in which it initialises
 * the service and picks its event word.
 */
#include <gtest/gtest.h>

#include <functional>

#include "analytics/AnalyticsReporter.h"
#include "analytics/fake_web.h"
#include "engine/device/headless_device.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "sdk/analytics_service.h"

namespace kr {
namespace {

class AnalyticsReporterTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the service already exists when it is made
    // current. The static instance is cleared because a leftover one would make the next reporter
    // remove itself as a duplicate.
    AnalyticsReporterTest() {
        AnalyticsReporter::instance = nullptr;
        Analytics::SetCurrent(&service);
    }
    // Runs before the members are destroyed, so no static pointer is left aimed at a dead service
    // or reporter.
    ~AnalyticsReporterTest() override {
        Analytics::SetCurrent(nullptr);
        AnalyticsReporter::instance = nullptr;
    }
    // The game type has to be set before the step, because the first frame turns it into the event
    // word: Game2D gives "Scene", Game3D gives "Level".
    AnalyticsReporter& MakeReporter(GameType type) {
        auto& r = engine.CreateObject("AnalyticsReporter").AddComponent<AnalyticsReporter>();
        r.gameType = type;
        engine.Step(1.0 / 60);  // the first frame initialises the service and picks the environment word
        return r;
    }
    // The analytics lines written since `from`.
    std::vector<std::string> AnalyticsLinesSince(size_t from) const {
        std::vector<std::string> out;
        // Starts at a line index taken earlier, so the lines of previous calls stay out; log lines
        // are dropped by the prefix.
        for (size_t i = from; i < trace.lines().size(); ++i)
            if (trace.lines()[i].text.rfind("analytics ", 0) == 0) out.push_back(trace.lines()[i].text);
        return out;
    }

    // The order of these members matters: each later one takes references or pointers to earlier
    // ones, and destruction runs backwards, so the engine and its components go before the
    // service, the devices and the trace they use.
    Trace trace;
    Log log{trace};
    HeadlessDevice device{trace, log};
    test::FakeWeb web;
    AnalyticsService service{"", web, device, log, trace};
    Engine engine{{nullptr, &web, &device, nullptr}, log, trace};
};

TEST_F(AnalyticsReporterTest, EveryOperationSendsItsEventsInOrder) {
    using R = AnalyticsReporter;
    // One operation, with the full list of lines it must write, in order.
    struct Case {
        const char* what;
        std::function<void(R&)> call;
        std::vector<std::string> lines;
    };
    // Starting, completing or failing a level sends a progression event and a custom one, while a
    // restart sends only the custom one. Ad calls without a unit or type write 0 in its place. The
    // trace puts quotes around text with a space, so Night stays bare and "Night Shift" is quoted.
    const std::vector<Case> cases = {
        {"play", [](R& r) { r.PlayBtnPress(); }, {"analytics custom PlayBtnPressed"}},
        {"rate", [](R& r) { r.RateUs(); }, {"analytics custom RateUsBtnPressed"}},
        {"rate in scene",
         [](R& r) { r.RateUs("0_MainMenu"); },
         {"analytics custom 0_MainMenu_RateUsBtnPressed"}},
        {"rate, no scene", [](R& r) { r.RateUs(""); }, {"analytics custom _RateUsBtnPressed"}},
        {"quit", [](R& r) { r.ApplicationQuit("2_GamePlay"); }, {"analytics custom 2_GamePlay_GameQuit"}},
        {"quit, no scene", [](R& r) { r.ApplicationQuit(""); }, {"analytics custom _GameQuit"}},
        {"extra", [](R& r) { r.ExtraCustomEvent("Bonus Round"); }, {"analytics custom \"Bonus Round\""}},
        {"started",
         [](R& r) { r.LevelStarted("3"); },
         {"analytics progression started Level 3", "analytics custom Level Number=3 Status=Started"}},
        {"completed",
         [](R& r) { r.LevelCompleted("4"); },
         {"analytics progression completed Level 4", "analytics custom Level Number=4 Status=Completed"}},
        {"failed",
         [](R& r) { r.LevelFailed("5"); },
         {"analytics progression failed Level 5", "analytics custom Level Number=5 Status=Failed"}},
        {"mode started",
         [](R& r) { r.LevelStarted("Night", "3"); },
         {"analytics progression started Night Level 3",
          "analytics custom Level Mode=Night Number=3 Status=Started"}},
        {"mode completed",
         [](R& r) { r.LevelCompleted("Night", "3"); },
         {"analytics progression completed Night Level 3",
          "analytics custom Level Mode=Night Number=3 Status=Completed"}},
        {"mode failed",
         [](R& r) { r.LevelFailed("Night Shift", "3"); },
         {"analytics progression failed \"Night Shift\" Level 3",
          "analytics custom Level Mode=\"Night Shift\" Number=3 Status=Failed"}},
        {"restarted",
         [](R& r) { r.LevelRestarted("6"); },
         {"analytics custom Level Number=6 Status=Restarted"}},
        {"mode restarted",
         [](R& r) { r.LevelRestarted("Night", "6"); },
         {"analytics custom Level Mode=Night Number=6 Status=Restarted"}},
        {"admob open app", [](R& r) { r.AdmobOpenAppShown(); }, {"analytics custom Admob_OpenApp_Displayed"}},
        {"applovin open app",
         [](R& r) { r.ApplovinOpenApShown(); },
         {"analytics custom Applovin_OpenApp_Displayed"}},
        {"admob interstitial",
         [](R& r) { r.AdmobIntersititalShown("Pause"); },
         {"analytics ad interstitial Pause 0 Admob"}},
        {"admob interstitial unit",
         [](R& r) { r.AdmobIntersititalShown("Pause", "unit-7"); },
         {"analytics ad interstitial Pause unit-7 Admob"}},
        {"zephra interstitial",
         [](R& r) { r.ZephraIntersititalShown("TimeOver"); },
         {"analytics ad interstitial TimeOver 0 Zephra"}},
        {"applovin interstitial",
         [](R& r) { r.ApplovinIntersititalShown("LevelComplete"); },
         {"analytics ad interstitial LevelComplete 0 Applovin"}},
        {"admob rewarded",
         [](R& r) { r.AdmobRewardedShown("LivesGiven"); },
         {"analytics ad reward LivesGiven 0 Admob"}},
        {"admob rewarded type",
         [](R& r) { r.AdmobRewardedShown("LivesGiven", "Rewarded"); },
         {"analytics ad reward LivesGiven Rewarded Admob"}},
        {"zephra rewarded",
         [](R& r) { r.ZephraRewardedShown("LivesGiven"); },
         {"analytics ad reward LivesGiven 0 Zephra"}},
        {"applovin rewarded",
         [](R& r) { r.ApplovinRewardedShown("LivesGiven"); },
         {"analytics ad reward LivesGiven 0 Applovin"}},
        {"purchase",
         [](R& r) { r.IAPTrackingEvent(); },
         {"analytics purchase \"Apple App Store\" USD 5.99 currencyPack01 Currencies"}},
    };
    // One reporter serves all the rows, so the queue grows across them and its final size can be
    // checked.
    AnalyticsReporter& reporter = MakeReporter(GameType::Game3D);
    size_t events = 0;
    for (const Case& c : cases) {
        const size_t from = trace.lines().size();
        c.call(reporter);
        // Compares whole lists, so a missing, extra or swapped event fails as well as a wrong
        // name.
        EXPECT_EQ(AnalyticsLinesSince(from), c.lines) << c.what;
        events += c.lines.size();
    }
    // No collector is set, so nothing leaves the queue: 26 rows, six of them with two lines, make
    // 32 events.
    EXPECT_EQ(service.queue().size(), events) << "every event is queued";
}

TEST_F(AnalyticsReporterTest, Game2DNamesLevelEventsSceneAndTheFirstFrameInitialises) {
    // Taken before the reporter exists, so that the "analytics init" line of its first frame is
    // included.
    const size_t from = trace.lines().size();
    AnalyticsReporter& reporter = MakeReporter(GameType::Game2D);
    EXPECT_EQ(reporter.eventName, "Scene");
    reporter.LevelStarted("3");
    EXPECT_EQ(AnalyticsLinesSince(from),
              (std::vector<std::string>{"analytics init", "analytics progression started Scene 3",
                                        "analytics custom Scene Number=3 Status=Started"}));
    EXPECT_TRUE(service.ready());
}

TEST_F(AnalyticsReporterTest, ASecondReporterRemovesItselfAndTheFirstStays) {
    AnalyticsReporter& first = MakeReporter(GameType::Game3D);
    GameObject& copy = engine.CreateObject("Copy");
    copy.AddComponent<AnalyticsReporter>();
    // Two frames give the copy time to start, find the first reporter in place and be removed.
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    EXPECT_EQ(AnalyticsReporter::instance, &first);
    // Searches by name because the reference `copy` must not be used once the object is gone. The
    // whole object goes, not just its component.
    EXPECT_EQ(engine.FindByName("Copy"), nullptr);
    EXPECT_TRUE(first.gameObject().survivesSceneLoad());
}

TEST_F(AnalyticsReporterTest, WithoutAServiceNothingIsSentAndNothingBreaks) {
    // Has to come before MakeReporter, whose first frame would otherwise initialise the service.
    Analytics::SetCurrent(nullptr);
    AnalyticsReporter& reporter = MakeReporter(GameType::Game3D);
    reporter.LevelFailed("2");
    reporter.IAPTrackingEvent();
    // Counts from the start of the trace, so even the init line must be absent.
    EXPECT_TRUE(AnalyticsLinesSince(0).empty());
}

}  // namespace
}  // namespace kr
