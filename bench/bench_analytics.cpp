// Analytics delivery with a long queue: 60,000 events waiting when the game starts, a local collector
// answering 200 at once. The game runs a scenario of 30 s of its clock (1800 frames, headless, the main
// menu) and the bench reports, per program, the wall time of a frame with the queue empty and with the
// 60,000 events, and how many events reached the collector per wall second.
//   [KR_BASELINE=OTHER_KENNELRUN] build/bench/bench_analytics
// With KR_BASELINE (an older build), both programs run on the same input in this run and the ratios
// after/before are printed. The queue is given in the older JSON-lines form, which the
// current program takes over into its database at start.
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/trace.h"
#include "sdk/analytics_queue.h"
#include "sdk/analytics_uploader.h"

namespace {

constexpr int kQueued = 60000;
constexpr double kScenarioSeconds = 300;
constexpr int kFrames = 18000;

std::atomic<long> g_received{0};

// Counts the events of a batch: a POSTed JSON array, or the older GET with the array in "events".
void Count(const std::string& batch) {
    auto events = nlohmann::json::parse(batch, nullptr, false);
    if (events.is_array()) g_received += static_cast<long>(events.size());
}

struct Run {
    double wallSeconds = 0;
    long delivered = 0;
};

std::string MakeDir() {
    char pattern[] = "/tmp/kennelrun-bench-analytics-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

Run RunGame(const std::string& program, const std::string& scenario, bool queued) {
    const std::string dir = MakeDir();
    if (queued) {
        std::ofstream queue(dir + "/analytics_queue.jsonl");
        for (int i = 1; i <= kQueued; ++i)
            queue << R"({"kind":"custom","name":"PlayBtnPressed","seq":)" << i << R"(,"time":1766620000.5})"
                  << "\n";
    }
    g_received = 0;
    const std::string command =
        program + " --scenario " + scenario + " --data-dir " + dir + " > /dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    Run run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.delivered = g_received;
    if (status != 0) std::fprintf(stderr, "%s exited with %d\n", program.c_str(), status);
    std::filesystem::remove_all(dir);
    return run;
}

struct Figures {
    double emptyFrameMs = 0, queuedFrameMs = 0, eventsPerSecond = 0;
    long delivered = 0;
};

// The fastest of three runs, so a moment of load on the machine does not count.
Run Best(const std::string& program, const std::string& scenario, bool queued) {
    Run best = RunGame(program, scenario, queued);
    for (int i = 0; i < 2; ++i) {
        Run again = RunGame(program, scenario, queued);
        if (again.wallSeconds < best.wallSeconds) best = again;
    }
    return best;
}

Figures Measure(const std::string& name, const std::string& program, const std::string& scenario) {
    const Run empty = Best(program, scenario, false);
    const Run queued = Best(program, scenario, true);
    Figures f;
    f.emptyFrameMs = empty.wallSeconds * 1000 / kFrames;
    f.queuedFrameMs = queued.wallSeconds * 1000 / kFrames;
    f.delivered = queued.delivered;
    f.eventsPerSecond = queued.delivered / queued.wallSeconds;
    std::printf(
        "%-7s frame %.3f ms with the queue empty, %.3f ms with %d queued (x%.2f); %ld delivered in %.1f s "
        "of wall time (%.0f events/s)\n",
        name.c_str(), f.emptyFrameMs, f.queuedFrameMs, kQueued, f.queuedFrameMs / f.emptyFrameMs, f.delivered,
        queued.wallSeconds, f.eventsPerSecond);
    std::fflush(stdout);
    return f;
}

// The main thread's share of the current queue, in process: one event queued, and one batch taken off
// (read, given its identities, joined into the POST body, deleted), with 60,000 events in the database.
void MeasureQueueInProcess() {
    const std::string dir = MakeDir();
    kr::Trace trace;
    kr::Log log(trace);
    kr::AnalyticsQueue queue(dir + "/analytics.db", log);
    queue.Load();
    const nlohmann::json event = {{"kind", "custom"}, {"name", "PlayBtnPressed"}, {"time", 1766620000.5}};
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kQueued; ++i) queue.Append(event);
    auto t1 = std::chrono::steady_clock::now();
    int batches = 0;
    size_t largest = 0;
    while (!queue.empty()) {
        const auto events =
            queue.Front(kr::AnalyticsUploader::kMaxBatchEvents, kr::AnalyticsUploader::kMaxBatchBytes);
        largest = std::max(largest, kr::AnalyticsUploader::BatchBody(events).size());
        queue.DropThrough(events.back().seq);
        ++batches;
    }
    auto t2 = std::chrono::steady_clock::now();
    const double appendUs = std::chrono::duration<double, std::micro>(t1 - t0).count() / kQueued;
    const double batchMs = std::chrono::duration<double, std::milli>(t2 - t1).count() / batches;
    std::printf(
        "in process: %.1f us to queue an event, %.2f ms to take off a batch of %zu (%zu bytes), "
        "%.1f%% of a 60 fps frame\n",
        appendUs, batchMs, kr::AnalyticsUploader::kMaxBatchEvents, largest, batchMs / (1000.0 / 60) * 100);
    std::filesystem::remove_all(dir);
}

}  // namespace

int main() {
    const char* baseline = std::getenv("KR_BASELINE");
    const std::string before = baseline ? baseline : "";
    const std::string after =
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "kennelrun").string();

    httplib::Server collector;
    collector.Post("/collect", [](const httplib::Request& r, httplib::Response& w) {
        Count(r.body);
        w.status = 200;
    });
    collector.Get("/collect", [](const httplib::Request& r, httplib::Response& w) {
        Count(r.get_param_value("events"));
        w.status = 200;
    });
    const int port = collector.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { collector.listen_after_bind(); });

    const std::string dir = MakeDir();
    const std::string scenario = dir + "/deliver.scenario";
    std::ofstream(scenario) << "setting analyticsCollectorURL http://127.0.0.1:" << port << "/collect\n"
                            << "boot\nwait " << kScenarioSeconds << "\n";

    std::printf("%d frames (%.0f s of the game's clock) on the main menu, a local collector answering 200\n",
                kFrames, kScenarioSeconds);
    const Figures now = Measure("after", after, scenario);
    if (!before.empty()) {
        const Figures old = Measure("before", before, scenario);
        std::printf(
            "ratios after/before: frame cost of the queue (queued - empty) %.3f, events delivered per "
            "wall second %.1f\n",
            (now.queuedFrameMs - now.emptyFrameMs) / (old.queuedFrameMs - old.emptyFrameMs),
            now.eventsPerSecond / old.eventsPerSecond);
    }
    MeasureQueueInProcess();
    collector.stop();
    serving.join();
    std::filesystem::remove_all(dir);
    return 0;
}
