// The analytics queue killed at random moments: a child queues events and delivers them to a local
// collector, reporting every event once it is queued, until it is killed with SIGKILL; the next child
// goes on from the queue as it was left. At the end a last run delivers what is left. No queued event may
// be missing at the collector, and an event that arrived twice must carry the same identity both times.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/device/headless_device.h"
#include "engine/io/curl_web.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "scenario/local_server.h"
#include "sdk/analytics_service.h"
#include "support/reporting_child.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The game's analytics as a run has it: the real queue file, the real web layer, the collector.
struct LiveAnalytics {
    LiveAnalytics(const std::string& queuePath, const std::string& collector)
        : service(queuePath, web, device, log, trace) {
        service.Initialize();
        service.SetCollectorAddress(collector);
    }
    void Frame() {
        service.Pump(Seconds());
        web.Poll();
    }
    Trace trace;
    Log log{trace};
    HeadlessDevice device{trace, log};
    CurlWeb web{device, trace, log};
    AnalyticsService service;
};

[[noreturn]] void QueueAndDeliverUntilKilled(const std::string& queuePath, const std::string& collector,
                                             int32_t firstEvent, int out) {
    LiveAnalytics live(queuePath, collector);
    for (int32_t n = firstEvent;; ++n) {
        live.service.CustomEvent("E" + std::to_string(n));
        (void)!::write(out, &n, sizeof n);
        live.Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Every event the collector received: its name by its identity, and the identities seen per name.
struct Collected {
    std::map<std::string, std::string> nameById;
    std::map<std::string, std::set<std::string>> idsByName;
    size_t copies = 0;

    void Take(LocalServer& server) {
        for (const auto& request : server.TakeRequests()) {
            const auto batch = nlohmann::json::parse(request.body);
            for (const auto& event : batch) {
                const std::string id = event.at("id"), name = event.at("name");
                auto [it, fresh] = nameById.emplace(id, name);
                if (!fresh) {
                    ++copies;
                    EXPECT_EQ(it->second, name) << "one identity, two events";
                }
                idsByName[name].insert(id);
            }
        }
    }
};

TEST(AnalyticsCrash, AHundredKillsLoseNoQueuedEventAndCopiesKeepTheirIdentity) {
    test::TempDir dir;
    const std::string queuePath = dir / "analytics.db";
    LocalServer server;
    ASSERT_TRUE(server.Start(nullptr));
    server.Serve("/collect", "", 204);
    const std::string collector = server.address() + "/collect";

    std::mt19937 random(20261225);
    std::set<int32_t> queued;
    Collected collected;
    for (int kill = 0; kill < 100; ++kill) {
        const test::ReportingChild child = test::ForkReportingChild(
            [&](int fd) { QueueAndDeliverUntilKilled(queuePath, collector, kill * 100000, fd); });
        ASSERT_GE(child.pid, 0);
        const pid_t pid = child.pid;
        const int reports = child.reports;
        // Anywhere from during the open to some hundred events in (the open checks the queue, which takes a
        // while in a sanitizer build).
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 80000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself, kill " << kill;
        for (int32_t n; ::read(reports, &n, sizeof n) == static_cast<ssize_t>(sizeof n);) queued.insert(n);
        ::close(reports);
        collected.Take(server);
    }

    // A last run, not killed, delivers what the kills left in the queue.
    {
        LiveAnalytics live(queuePath, collector);
        const double giveUp = Seconds() + 30;
        while ((!live.service.queue().empty() || live.web.inFlight() > 0) && Seconds() < giveUp) {
            live.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(live.service.queue().empty());
        for (const auto& line : live.trace.lines())
            EXPECT_EQ(line.text.find("log error"), std::string::npos) << line.text;
    }
    collected.Take(server);

    size_t missing = 0;
    for (int32_t n : queued) {
        const auto it = collected.idsByName.find("E" + std::to_string(n));
        if (it == collected.idsByName.end()) {
            ++missing;
            continue;
        }
        EXPECT_EQ(it->second.size(), 1u) << "E" << n << " arrived under more than one identity";
    }
    EXPECT_EQ(missing, 0u) << "of " << queued.size() << " queued events";
    EXPECT_GT(queued.size(), 1000u);
    std::printf(
        "%zu events queued across 100 kills, %zu distinct delivered, %zu copies dropped by identity\n",
        queued.size(), collected.nameById.size(), collected.copies);
}

}  // namespace
}  // namespace kr
