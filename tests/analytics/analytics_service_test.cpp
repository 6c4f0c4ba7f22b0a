#include "sdk/analytics_service.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "engine/device/headless_device.h"
#include "analytics/fake_web.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace kr {
namespace {

using test::FakeWeb;

class AnalyticsServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<AnalyticsService> Start() {
        return std::make_unique<AnalyticsService>(queuePath, web, device, log, trace);
    }
    size_t LinesContaining(const std::string& text) const {
        size_t n = 0;
        for (auto& l : trace.lines()) n += l.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    test::TempDir dir;
    std::string queuePath = dir / "analytics_queue.jsonl";
    Trace trace;
    Log log{trace};
    HeadlessDevice device{trace, log};
    FakeWeb web;
};

TEST_F(AnalyticsServiceTest, QueueSurvivesARestartAndADeadCollector) {
    {
        auto service = Start();
        service->Initialize();
        service->SetCollectorAddress("http://collector.test/c");
        service->CustomEvent("PlayBtnPressed");
        service->ProgressionEvent(ProgressionStatus::Started, "Scene", "3");
        service->Pump(0);
        ASSERT_EQ(web.sent.size(), 1u);
        FakeWeb::Fail(web.last(), "connection refused");
        service->Pump(0.1);
        EXPECT_EQ(service->queue().size(), 2u);
        // The dead collector is not asked again before the pause is over.
        service->Pump(1.0);
        EXPECT_EQ(web.sent.size(), 1u);
        EXPECT_EQ(LinesContaining("log info Analytics: delivery failed (connection refused); 2 event(s) kept"), 1u);
    }  // the process ends with both events undelivered

    auto service = Start();
    ASSERT_EQ(service->queue().size(), 2u);
    service->Initialize();
    service->SetCollectorAddress("http://collector.test/c");
    service->CustomEvent("RateUsBtnPressed");  // numbered after the two kept events
    EXPECT_EQ(service->queue().Front(3)[2]["seq"], 3);
    service->Pump(0);
    ASSERT_EQ(web.sent.size(), 2u);
    // One GET carries the whole batch as a JSON array in "events".
    const std::string url = web.last()->url;
    EXPECT_EQ(url.rfind("http://collector.test/c?events=%5B%7B", 0), 0u) << url;
    EXPECT_NE(url.find("PlayBtnPressed"), std::string::npos);
    EXPECT_NE(url.find("RateUsBtnPressed"), std::string::npos);
    FakeWeb::Answer(web.last(), 204);
    service->Pump(0.1);
    EXPECT_EQ(service->queue().size(), 0u);
    EXPECT_EQ(test::ReadFile(queuePath), "");
}

TEST_F(AnalyticsServiceTest, NothingIsSentOfflineOrBeforeReadyAndA5xxKeepsTheBatch) {
    auto service = Start();
    service->SetCollectorAddress("http://collector.test/c");
    service->CustomEvent("Early");
    service->Pump(0);
    EXPECT_TRUE(web.sent.empty()) << "not ready yet";
    service->Initialize();
    device.SetReachability(Reachability::NotReachable);
    service->Pump(1);
    EXPECT_TRUE(web.sent.empty()) << "offline";
    device.SetReachability(Reachability::ViaCarrierDataNetwork);
    service->Pump(2);
    ASSERT_EQ(web.sent.size(), 1u);
    FakeWeb::Answer(web.last(), 503);
    service->Pump(2.1);
    EXPECT_EQ(service->queue().size(), 1u);
    service->Pump(4.2);  // past the first 2 s pause
    ASSERT_EQ(web.sent.size(), 2u);
    FakeWeb::Answer(web.last(), 200);
    service->Pump(4.3);
    EXPECT_TRUE(service->queue().empty());
}

TEST_F(AnalyticsServiceTest, CorruptAndCutLinesAreSkippedWithOneLogLineAndTheRestKept) {
    test::WriteFile(queuePath,
                    "{\"seq\":1,\"kind\":\"custom\",\"name\":\"A\"}\n"
                    "garbage that is not json\n"
                    "{\"seq\":2,\"kind\":\"custom\",\"name\":\"B\"}\n"
                    "{\"seq\":3,\"kind\":\"cus");  // cut by a crash in the middle of an append
    auto service = Start();
    EXPECT_EQ(service->queue().size(), 2u);
    EXPECT_EQ(LinesContaining("log error Analytics queue: skipped 2 unreadable line(s)"), 1u);
    service->CustomEvent("C");
    // The new event is a line of its own, not glued onto the cut one.
    auto restarted = Start();
    ASSERT_EQ(restarted->queue().size(), 3u);
    EXPECT_EQ(restarted->queue().Front(3)[2]["name"], "C");
    EXPECT_EQ(restarted->queue().Front(3)[2]["seq"], 3);
}

TEST_F(AnalyticsServiceTest, InitialiseFollowsTheReadySwitch) {
    auto service = Start();
    int readyCalls = 0;
    service->SetInitializeSucceeds(false);
    service->Initialize([&] { ++readyCalls; });
    EXPECT_FALSE(service->ready());
    service->SetInitializeSucceeds(true);
    service->Initialize([&] { ++readyCalls; });
    EXPECT_TRUE(service->ready());
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(LinesContaining("analytics init"), 2u);
}

TEST_F(AnalyticsServiceTest, ScriptedRemoteValuesArriveOneRealSecondAfterTheRequest) {
    auto service = Start();
    service->SetScriptedRemoteValue("interstitialDisplay", "false");
    int calls = 0;
    service->Pump(5);
    service->FetchRemoteValues([&] { ++calls; });
    EXPECT_EQ(calls, 0) << "nothing is fetched before the service is ready";
    service->Initialize();
    service->FetchRemoteValues([&] { ++calls; });
    service->Pump(5.99);
    EXPECT_FALSE(service->remoteValuesAvailable());
    EXPECT_EQ(service->RemoteValue("interstitialDisplay", "true"), "true");
    service->FetchRemoteValues([&] { ++calls; });  // a retry while the fetch is under way
    service->Pump(6.0);
    EXPECT_TRUE(service->remoteValuesAvailable());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(service->RemoteValue("interstitialDisplay", "true"), "false");
    EXPECT_EQ(service->RemoteValue("bannerDisplay", "true"), "true");
    service->FetchRemoteValues([&] { ++calls; });  // already in: runs at once
    EXPECT_EQ(calls, 3);
}

TEST_F(AnalyticsServiceTest, WithoutAnySourceRemoteValuesNeverComeAndNothingIsRequested) {
    auto service = Start();
    service->Initialize();
    int calls = 0;
    service->FetchRemoteValues([&] { ++calls; });
    service->Pump(100);
    EXPECT_FALSE(service->remoteValuesAvailable());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(web.sent.empty());
}

TEST_F(AnalyticsServiceTest, RemoteConfigAddressIsFetchedAndABadAnswerIsRefused) {
    auto service = Start();
    service->SetRemoteConfigAddress("http://config.test/remote.json");
    service->Initialize();
    int calls = 0;
    service->FetchRemoteValues([&] { ++calls; });
    ASSERT_EQ(web.sent.size(), 1u);
    EXPECT_EQ(web.sent[0].options.maxBytes, AnalyticsRemoteConfig::kMaxBytes);
    FakeWeb::Answer(web.last(), 200, "[1, 2");
    service->Pump(1);
    EXPECT_FALSE(service->remoteValuesAvailable());
    EXPECT_EQ(LinesContaining("log error Analytics: remote config not fetched (the answer is not JSON)"), 1u);

    service->FetchRemoteValues([&] { ++calls; });  // the next request fetches anew
    ASSERT_EQ(web.sent.size(), 2u);
    FakeWeb::Answer(web.last(), 200, R"({"bannerDisplay":"TRUE","openAppDisplay":false,"n":3})");
    service->Pump(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(service->RemoteValue("bannerDisplay", "true"), "TRUE");
    EXPECT_EQ(service->RemoteValue("openAppDisplay", "true"), "false");
    EXPECT_EQ(service->RemoteValue("n", ""), "3");
}

TEST_F(AnalyticsServiceTest, ABatchStaysWithinTheAddressLimitButAlwaysTakesOneEvent) {
    auto service = Start();
    service->Initialize();
    const std::string collector = "http://collector.test/c";
    service->SetCollectorAddress(collector);
    service->CustomEvent(std::string(8000, 'x'));  // alone larger than the limit
    for (int i = 0; i < 30; ++i) service->CustomEvent("Event" + std::string(400, 'a'));
    size_t batches = 0;
    for (double now = 0; !service->queue().empty() && batches < 20; now += 0.1) {
        service->Pump(now);
        ASSERT_TRUE(web.last());
        if (web.last()->done) continue;
        ++batches;
        if (batches > 1) {
            EXPECT_LE(web.last()->url.size() - collector.size(), AnalyticsUploader::kMaxQueryBytes);
        }
        FakeWeb::Answer(web.last(), 200);
    }
    EXPECT_TRUE(service->queue().empty());
    EXPECT_GE(batches, 4u);  // the big one, then 30 events of ~1.2 KB encoded in batches of at most 6 KB
}

}  // namespace
}  // namespace kr
