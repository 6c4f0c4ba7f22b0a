/*
 * Checks the analytics service from the stored queue to delivery and remote values. Events go into
 * an SQLite queue file, Pump sends a batch from its front to the collector, and a later Pump takes
 * in the answer and removes the batch or keeps it for another try. Time is only what the tests
 * pass to Pump, and a fake web layer holds each request until the test answers it. Restarts are
 * played by destroying one service and opening another on the same file; damaged, foreign and
 * unopenable files are given to the queue directly.
 */
#include "sdk/analytics_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "analytics/fake_web.h"
#include "engine/device/headless_device.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

using test::FakeWeb;

// Holds what outlives a service: the directory with the queue file, the trace and the fake web.
// Requests and log lines therefore add up over all the services a test starts.
class AnalyticsServiceTest : public ::testing::Test {
protected:
    // Opens the same queue file each time. For a restart the previous service has to be gone
    // first, as it is when its scope ends.
    std::unique_ptr<AnalyticsService> Start() {
        return std::make_unique<AnalyticsService>(queuePath, web, device, log, trace);
    }
    // The files the queue moved aside, oldest first.
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            // Leaves out the -wal and -shm companions, so that each queue moved aside counts once.
            if (name.rfind("analytics.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                names.push_back(name);
        }
        // "...corrupt-T" sorts before "...corrupt-T-2".
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts over the whole trace of the test, so a later check also sees the lines of earlier
    // steps.
    size_t LinesContaining(const std::string& text) const {
        size_t n = 0;
        for (auto& l : trace.lines()) n += l.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    test::TempDir dir;
    std::string queuePath = dir / "analytics.db";
    Trace trace;
    Log log{trace};
    HeadlessDevice device{trace, log};
    FakeWeb web;
};

TEST_F(AnalyticsServiceTest, QueueSurvivesARestartAndADeadCollector) {
    std::string install;
    {
        auto service = Start();
        service->Initialize();
        service->SetCollectorAddress("http://collector.test/c");
        service->CustomEvent("PlayBtnPressed");
        service->ProgressionEvent(ProgressionStatus::Started, "Scene", "3");
        service->Pump(0);
        ASSERT_EQ(web.sent.size(), 1u);
        // Only marks the request as failed; the service learns of it at the next Pump.
        FakeWeb::Fail(web.last(), "connection refused");
        service->Pump(0.1);
        EXPECT_EQ(service->queue().size(), 2u);
        // The dead collector is not asked again before the pause is over.
        service->Pump(1.0);
        EXPECT_EQ(web.sent.size(), 1u);
        EXPECT_EQ(
            LinesContaining("log info Analytics: delivery failed (connection refused); 2 event(s) kept"), 1u);
        // Copied out now, because the service ends with this scope and the next one has to show
        // the same id.
        install = service->queue().installId();
    }  // the process ends with both events undelivered

    auto service = Start();
    ASSERT_EQ(service->queue().size(), 2u);
    EXPECT_EQ(service->queue().installId(), install);
    service->Initialize();
    service->SetCollectorAddress("http://collector.test/c");
    service->CustomEvent("RateUsBtnPressed");
    // The new service does not inherit the pause, so it sends at its first Pump.
    service->Pump(0);
    // Two in all: the failed request of the first service and this one.
    ASSERT_EQ(web.sent.size(), 2u);
    // One POST carries the whole batch as a JSON array, oldest first, each event with its identity.
    EXPECT_EQ(web.last()->url, "http://collector.test/c");
    EXPECT_EQ(web.sent.back().contentType, "application/json");
    const auto batch = nlohmann::json::parse(web.sent.back().body);
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0]["name"], "PlayBtnPressed");
    EXPECT_EQ(batch[1]["stage"], "3");
    EXPECT_EQ(batch[2]["name"], "RateUsBtnPressed");
    // The numbers go on across the restart: the first run used 1 and 2, the event queued after it
    // gets 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(batch[i]["id"], install + "-" + std::to_string(i + 1));
    // Any success status will do, not just 200; the batch leaves the queue at the Pump that
    // follows.
    FakeWeb::Answer(web.last(), 204);
    service->Pump(0.1);
    EXPECT_TRUE(service->queue().empty());

    // An empty queue does not start the numbers again: identities are never handed out twice.
    service->CustomEvent("Later");
    // Three events were numbered before, so this one gets 4 although the queue was empty.
    EXPECT_EQ(service->queue().Front(1)[0].seq, 4);
}

TEST_F(AnalyticsServiceTest, NothingIsSentOfflineOrBeforeReadyAndA5xxKeepsTheBatch) {
    auto service = Start();
    service->SetCollectorAddress("http://collector.test/c");
    // Queuing does not wait for Initialize; only sending does.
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
    // The 503 is taken in here at 2.1, and the Pump at 4.2 comes 2.1 s later, just over the pause.
    service->Pump(2.1);
    EXPECT_EQ(service->queue().size(), 1u);
    service->Pump(4.2);  // past the first 2 s pause
    ASSERT_EQ(web.sent.size(), 2u);
    // Compares the bodies as text, so a changed order or a new identity would show.
    EXPECT_EQ(web.sent[0].body, web.sent[1].body) << "the same batch, the same identities";
    FakeWeb::Answer(web.last(), 200);
    service->Pump(4.3);
    EXPECT_TRUE(service->queue().empty());
}

// A process killed while its batch is in flight sends that batch again at the next start, with the same
// identities; events queued meanwhile follow in the next batch.
TEST_F(AnalyticsServiceTest, ABatchCutOffByTheProcessEndingGoesAgainWithTheSameIdentities) {
    // Kept outside the scope to compare with what the second service sends.
    std::string first;
    {
        auto service = Start();
        service->Initialize();
        service->SetCollectorAddress("http://collector.test/c");
        for (int i = 0; i < 3; ++i) service->CustomEvent("E" + std::to_string(i));
        // This request is never answered, so its three events are still in the queue when the
        // service ends.
        service->Pump(0);
        first = web.sent.back().body;
        service->CustomEvent("AfterTheSend");
    }
    auto service = Start();
    service->Initialize();
    service->SetCollectorAddress("http://collector.test/c");
    service->Pump(0);
    const auto again = nlohmann::json::parse(web.sent.back().body);
    const auto before = nlohmann::json::parse(first);
    // The batch is built anew from the front of the queue, not replayed: the three unanswered
    // events and the one queued after the send.
    ASSERT_EQ(again.size(), 4u);
    // Compares whole events, identity included.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(again[i], before[i]);
    EXPECT_EQ(again[3]["name"], "AfterTheSend");
}

TEST_F(AnalyticsServiceTest, TheCapDropsTheOldestAndCountsThemInTheLog) {
    // The third argument is the cap on stored events.
    AnalyticsQueue queue(queuePath, log, 5);
    queue.Load();
    for (int i = 1; i <= 12; ++i) queue.Append({{"kind", "custom"}, {"name", "E" + std::to_string(i)}});
    EXPECT_EQ(queue.size(), 5u);
    // Twelve events went in and five fit, so 12 - 5 = 7 were dropped and the numbers 8 to 12
    // remain.
    EXPECT_EQ(queue.droppedByCap(), 7u);
    // Asks for more than the queue holds and gets just what is there.
    const auto kept = queue.Front(10);
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept.front().seq, 8);
    EXPECT_NE(kept.front().json.find("\"E8\""), std::string::npos);
    // The first drop is logged at once; later ones are counted in a line per thousand.
    EXPECT_EQ(
        LinesContaining("log error Analytics queue: full at 5 events, the oldest are dropped; 1 dropped in "
                        "this run"),
        1u);
    // Seven drops, yet a single line.
    EXPECT_EQ(LinesContaining("Analytics queue: full"), 1u);
}

// What the queue reads back from outside (an older queue file, a foreign or tampered database) never
// crashes it, and good events are kept.
TEST_F(AnalyticsServiceTest, BadQueueFilesAreRefusedWithOneLineAndGoodEventsKept) {
    const std::string legacy = dir / "analytics_queue.jsonl";
    // Five lines: two good events, and three to skip, namely plain text, an object nested 200,000
    // deep and a last line cut short.
    test::WriteFile(legacy,
                    "{\"seq\":1,\"kind\":\"custom\",\"name\":\"A\"}\n"
                    "garbage that is not json\n"
                    "{\"deep\":" +
                        std::string(200000, '[') + std::string(200000, ']') +
                        "}\n"
                        "{\"seq\":2,\"kind\":\"custom\",\"name\":\"B\"}\n"
                        "{\"seq\":3,\"kind\":\"cus");  // cut by a crash in the middle of an append
    {
        AnalyticsQueue queue(queuePath, log);
        queue.Load(legacy);
        EXPECT_EQ(queue.size(), 2u);
        // The old file is removed once its events are in the database, so they cannot be taken
        // over a second time.
        EXPECT_FALSE(std::filesystem::exists(legacy));
        EXPECT_EQ(LinesContaining("log info Analytics queue: took over 2 event(s) from " + legacy +
                                  ", skipped 3 unreadable line(s)"),
                  1u);
    }
    {
        // A row changed behind the queue's back is deleted when it comes up, with one line.
        AnalyticsQueue queue(queuePath, log);
        // No old file is named this time; the two events come from the database alone.
        queue.Load();
        ASSERT_EQ(queue.size(), 2u);
        sqlite3* db = nullptr;
        // A second connection changes the row while the queue has the file open, so the queue
        // meets the bad body only when it reads.
        ASSERT_EQ(sqlite3_open(queuePath.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "UPDATE events SET body = '[[[[' WHERE seq = 1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Reading is what finds and deletes the bad row, so the size falls from 2 to 1 here.
        const auto front = queue.Front(10);
        ASSERT_EQ(front.size(), 1u);
        EXPECT_NE(front[0].json.find("\"B\""), std::string::npos);
        EXPECT_EQ(queue.size(), 1u);
        EXPECT_EQ(
            LinesContaining("log error Analytics queue: deleted 1 stored event(s) that are not JSON objects"),
            1u);
    }
    // A file that is not a queue database is moved aside, not destroyed, and an empty queue starts; so is
    // the next one, under a name of its own (the same second included).
    for (const std::string notes : {"not a database at all, but someone's notes", "other notes, as bad"}) {
        // Overwrites the file while no queue has it open: each round's queue closes at the end of
        // the round.
        test::WriteFile(queuePath, notes);
        AnalyticsQueue queue(queuePath, log);
        queue.Load();
        EXPECT_TRUE(queue.empty());
        queue.Append({{"kind", "custom"}, {"name", "C"}});
        EXPECT_EQ(queue.size(), 1u);
    }
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    // The sorted names put the first file moved aside first, so the contents can be matched to the
    // rounds.
    EXPECT_EQ(test::ReadFile(dir / aside[0]), "not a database at all, but someone's notes");
    EXPECT_EQ(test::ReadFile(dir / aside[1]), "other notes, as bad");
    EXPECT_EQ(LinesContaining("log error Analytics queue: " + queuePath + " is not a usable queue database"),
              2u);
    // The words after the name matter: without them the first name would also match inside the
    // second when that is the same name with "-2" added.
    EXPECT_EQ(LinesContaining("; moved it to " + (dir / aside[0]) + " and started an empty queue"), 1u);
}

// A database whose pages are damaged is found so when it opens: moved aside whole, said once, and a new
// queue begun, which the next run opens without a word.
TEST_F(AnalyticsServiceTest, ADamagedQueueIsMovedAsideAndStartedAgain) {
    {
        AnalyticsQueue queue(queuePath, log);
        queue.Load();
        queue.Append({{"kind", "custom"}, {"name", "A"}});
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(queuePath.c_str(), &db), SQLITE_OK);
        // Moves the contents of the -wal into the main file and empties the -wal, so that the
        // damage below hits the pages that are really read.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    {
        // Page 2 of 1 KiB pages is the events table's root: scribble over it.
        std::string bytes = test::ReadFile(queuePath);
        ASSERT_GT(bytes.size(), 2048u);
        // SQLite counts pages from 1, so page 2 covers bytes 1024 to 2047. Page 1 with the file
        // header stays whole, and the file still looks like a database until its pages are
        // checked.
        for (size_t i = 1024; i < 2048; ++i) bytes[i] = static_cast<char>(0xA5);
        test::WriteFile(queuePath, bytes);
    }
    // Taken before the queue opens the file, to show later that it was moved aside unchanged.
    const std::string damaged = test::ReadFile(queuePath);
    {
        AnalyticsQueue queue(queuePath, log);
        queue.Load();
        EXPECT_TRUE(queue.empty());
        for (int i = 0; i < 3; ++i) queue.Append({{"kind", "custom"}, {"name", "B" + std::to_string(i)}});
        EXPECT_EQ(queue.Front(10).size(), 3u);
    }
    EXPECT_EQ(LinesContaining("log error Analytics queue: " + queuePath +
                              " is not a usable queue database (quick_check: "),
              1u);
    // One error line in all, so the new queue takes its three events without complaint.
    EXPECT_EQ(LinesContaining("log error"), 1u);
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::ReadFile(dir / aside[0]), damaged);
    AnalyticsQueue again(queuePath, log);
    again.Load();
    EXPECT_EQ(again.size(), 3u);
    // Still the single line from before: the replacement opened cleanly.
    EXPECT_EQ(LinesContaining("log error"), 1u);
}

TEST_F(AnalyticsServiceTest, AQueueThatCannotBeOpenedKeepsEventsInMemory) {
    // SQLite creates a missing file but not missing directories, so this open fails.
    AnalyticsQueue queue(dir / "no/such/dir/analytics.db", log);
    queue.Load();
    queue.Append({{"kind", "custom"}, {"name", "A"}});
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(LinesContaining("log error Analytics queue: cannot open " + (dir / "no/such/dir/analytics.db") +
                              " (unable to open database file); events are kept in memory for this run"),
              1u);
}

TEST_F(AnalyticsServiceTest, InitialiseFollowsTheReadySwitch) {
    auto service = Start();
    int readyCalls = 0;
    // Makes the first attempt fail; its callback is then never run, not even after the second
    // attempt succeeds.
    service->SetInitializeSucceeds(false);
    service->Initialize([&] { ++readyCalls; });
    EXPECT_FALSE(service->ready());
    service->SetInitializeSucceeds(true);
    service->Initialize([&] { ++readyCalls; });
    EXPECT_TRUE(service->ready());
    EXPECT_EQ(readyCalls, 1);
    // Each attempt is traced, the failed one included.
    EXPECT_EQ(LinesContaining("analytics init"), 2u);
}

TEST_F(AnalyticsServiceTest, ScriptedRemoteValuesArriveOneRealSecondAfterTheRequest) {
    auto service = Start();
    service->SetScriptedRemoteValue("interstitialDisplay", "false");
    int calls = 0;
    // Sets the service's clock to 5, so a request made now is due at 6.
    service->Pump(5);
    service->FetchRemoteValues([&] { ++calls; });
    EXPECT_EQ(calls, 0) << "nothing is fetched before the service is ready";
    service->Initialize();
    service->FetchRemoteValues([&] { ++calls; });
    service->Pump(5.99);
    EXPECT_FALSE(service->remoteValuesAvailable());
    // Until the values are in, the caller's fallback is returned, whatever has been scripted.
    EXPECT_EQ(service->RemoteValue("interstitialDisplay", "true"), "true");
    // Joins the fetch already running without starting its second anew: both callbacks run at 6.0.
    service->FetchRemoteValues([&] { ++calls; });  // a retry while the fetch is under way
    service->Pump(6.0);
    EXPECT_TRUE(service->remoteValuesAvailable());
    // The two requests made after Initialize; the one made before it was dropped, not kept for
    // later.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(service->RemoteValue("interstitialDisplay", "true"), "false");
    // A key that was not scripted still gives the fallback after the values have come.
    EXPECT_EQ(service->RemoteValue("bannerDisplay", "true"), "true");
    service->FetchRemoteValues([&] { ++calls; });  // already in: runs at once
    EXPECT_EQ(calls, 3);
}

TEST_F(AnalyticsServiceTest, WithoutAnySourceRemoteValuesNeverComeAndNothingIsRequested) {
    auto service = Start();
    service->Initialize();
    int calls = 0;
    service->FetchRemoteValues([&] { ++calls; });
    // A long stretch of time shows that the callback is not merely late.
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
    // The request goes out inside FetchRemoteValues, without waiting for a Pump.
    ASSERT_EQ(web.sent.size(), 1u);
    // The size limit is handed to the web layer with the request.
    EXPECT_EQ(web.sent[0].options.maxBytes, AnalyticsRemoteConfig::kMaxBytes);
    // An array cut short, so it does not parse although the status is 200.
    FakeWeb::Answer(web.last(), 200, "[1, 2");
    service->Pump(1);
    EXPECT_FALSE(service->remoteValuesAvailable());
    EXPECT_EQ(LinesContaining("log error Analytics: remote config not fetched (the answer is not JSON)"), 1u);

    // A value nested 32,000 deep fits the size cap; it is refused instead of being printed back to text.
    service->FetchRemoteValues([&] { ++calls; });
    // The brackets alone make 64,000 bytes, and the key and braces add 18.
    FakeWeb::Answer(web.last(), 200,
                    "{\"bannerDisplay\":" + std::string(32000, '[') + std::string(32000, ']') + "}");
    service->Pump(1.5);
    EXPECT_FALSE(service->remoteValuesAvailable());
    EXPECT_EQ(
        LinesContaining("log error Analytics: remote config not fetched (the answer is nested deeper than 64 "
                        "levels)"),
        1u);

    service->FetchRemoteValues([&] { ++calls; });  // the next request fetches anew
    ASSERT_EQ(web.sent.size(), 3u);
    FakeWeb::Answer(web.last(), 200, R"({"bannerDisplay":"TRUE","openAppDisplay":false,"n":3})");
    service->Pump(2);
    // Three requests were made but only the last callback runs: a failed fetch lets go of its
    // callbacks.
    EXPECT_EQ(calls, 1);
    // Text is kept letter for letter, so "TRUE" stays in capitals; the boolean and the number
    // below come back as their JSON text.
    EXPECT_EQ(service->RemoteValue("bannerDisplay", "true"), "TRUE");
    EXPECT_EQ(service->RemoteValue("openAppDisplay", "true"), "false");
    EXPECT_EQ(service->RemoteValue("n", ""), "3");
}

TEST_F(AnalyticsServiceTest, ABatchStaysWithinItsLimitsButAlwaysTakesOneEvent) {
    auto service = Start();
    service->Initialize();
    service->SetCollectorAddress("http://collector.test/c");
    // The oversized event goes in first, so it is at the front when the first batch is made.
    service->CustomEvent(std::string(AnalyticsUploader::kMaxBatchBytes + 1000, 'x'));  // alone over the limit
    for (size_t i = 0; i < AnalyticsUploader::kMaxBatchEvents + 30; ++i)
        service->CustomEvent("E" + std::to_string(i));
    std::vector<size_t> sizes;
    // Stops after ten batches, so a queue that never empties fails the test and does not hang it
    // on that account.
    for (double now = 0; !service->queue().empty() && sizes.size() < 10; now += 0.1) {
        service->Pump(now);
        // The last request is already answered, so this Pump sent nothing new and there is no
        // batch to measure.
        if (web.last()->done) continue;
        auto batch = nlohmann::json::parse(web.sent.back().body);
        sizes.push_back(batch.size());
        // The first batch is the single oversized event, which is allowed past the byte limit.
        if (sizes.size() > 1) {
            EXPECT_LE(web.sent.back().body.size(), AnalyticsUploader::kMaxBatchBytes);
        }
        FakeWeb::Answer(web.last(), 200);
    }
    EXPECT_TRUE(service->queue().empty());
    // The big event travels alone, then a full batch goes, then the 30 left over.
    EXPECT_EQ(sizes, (std::vector<size_t>{1, AnalyticsUploader::kMaxBatchEvents, 30}));
}

}  // namespace
}  // namespace kr
