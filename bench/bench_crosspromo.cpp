// The cross-promotion feed against large feeds, in a real window as a player runs the game: a local
// server (on 127.0.0.1, in this program) serves a feed of many entries whose icons are large images made
// here at run time, and the game sits in the main menu while it fetches them. For each program and each
// feed it prints the icon requests the server saw (and the most it held at once: each icon is answered
// after 0.2 s), the run's peak memory above the same program's with an empty feed, and the longest frame
// from the moment the feed was answered (frames timed by the probe each program is started with,
// LD_PRELOAD=libkr_frame_probe.so, which notes every presented frame).
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_crosspromo       the kennelrun beside it
//   KR_BASELINE=PATH ... bench_crosspromo                                      and another, in the same run
// KR_BENCH_FEEDS=png200,jpeg20 picks feeds (png200 png800 jpeg20 entries8000).
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "crosspromo/test_images.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kFeedHeld = 4s;         // the menu settles before the feed comes
constexpr auto kIconAnswer = 200ms;    // each icon takes this long, so requests in flight can be counted
constexpr auto kQuietAfterIcons = 4s;  // watched after the last icon went out
constexpr auto kLeastWatch = 8s;
constexpr auto kMostWatch = 120s;
constexpr auto kMenuGiveUp = 60s;

struct Feed {
    std::string name;
    int entries = 0;
    std::string icon;       // the bytes every entry's icon is served with
    std::string extension;  // "png" or "jpg"
};

// A 1024x1024-like icon: a smooth gradient with a ring, which compresses to well under the game's 1 MiB
// cap for a download, so every icon is decoded.
std::vector<unsigned char> IconPixels(int side, int channels) {
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * channels);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = x - side / 2.0, dy = y - side / 2.0, r = std::sqrt(dx * dx + dy * dy) / side;
            unsigned char* p = &pixels[(static_cast<size_t>(y) * side + x) * channels];
            const bool ring = r > 0.3 && r < 0.38;
            p[0] = static_cast<unsigned char>(ring ? 250 : 255 * x / side);
            p[1] = static_cast<unsigned char>(ring ? 200 : 255 * y / side);
            p[2] = static_cast<unsigned char>(ring ? 40 : 128 + 127 * std::sin(r * 12));
            if (channels == 4) p[3] = r < 0.48 ? 255 : 0;
        }
    return pixels;
}

std::vector<Feed> Feeds() {
    const std::string png = kr::test::EncodeRgbaPng(1024, 1024, IconPixels(1024, 4));
    const std::string jpeg = kr::test::EncodeRgbJpeg(1024, 1024, IconPixels(1024, 3), 92, true);
    const std::string tiny = kr::test::EncodeRgbaPng(16, 16, IconPixels(16, 4));
    std::vector<Feed> all = {{"png200", 200, png, "png"},
                             {"png800", 800, png, "png"},
                             {"jpeg20", 20, jpeg, "jpg"},
                             {"entries8000", 8000, tiny, "png"}};
    const char* pick = std::getenv("KR_BENCH_FEEDS");
    if (!pick || !*pick) return all;
    std::vector<Feed> chosen;
    for (const Feed& f : all)
        if (("," + std::string(pick) + ",").find("," + f.name + ",") != std::string::npos)
            chosen.push_back(f);
    return chosen;
}

std::string FeedText(const Feed& feed, const std::string& address) {
    std::string text = "[";
    for (int i = 0; i < feed.entries; ++i) {
        const std::string n = std::to_string(i);
        text += (i ? "," : "") + ("{\"id\":" + n + ",\"bundle_id\":\"com.example.game" + n +
                                  "\",\"active\":true,\"image_link\":\"" + address + "/icons/" + n + "." +
                                  feed.extension + "\"}");
    }
    return text + "]";
}

// The feed and its icons on 127.0.0.1, counting what is asked.
class FeedServer {
public:
    FeedServer() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(256); };
        server_.Get("/feed.json", [this](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(kFeedHeld);
            std::lock_guard lock(mutex_);
            response.set_content(feedText_, "application/json");
            feedServed_ = Clock::now();
        });
        server_.Get(R"(/icons/.*)", [this](const httplib::Request&, httplib::Response& response) {
            const int now = ++open_;
            for (int most = mostOpen_; now > most && !mostOpen_.compare_exchange_weak(most, now);) {
            }
            ++iconRequests_;
            std::this_thread::sleep_for(kIconAnswer);
            {
                std::lock_guard lock(mutex_);
                response.set_content(icon_, contentType_);
                lastIcon_ = Clock::now();
            }
            --open_;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~FeedServer() {
        server_.stop();
        thread_.join();
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void Begin(std::string feedText, const Feed* feed) {
        std::lock_guard lock(mutex_);
        feedText_ = std::move(feedText);
        icon_ = feed ? feed->icon : "";
        contentType_ = feed && feed->extension == "jpg" ? "image/jpeg" : "image/png";
        feedServed_.reset();
        lastIcon_.reset();
        iconRequests_ = 0;
        mostOpen_ = 0;
    }
    std::optional<Clock::time_point> feedServed() const {
        std::lock_guard lock(mutex_);
        return feedServed_;
    }
    std::optional<Clock::time_point> lastIcon() const {
        std::lock_guard lock(mutex_);
        return lastIcon_;
    }
    int iconRequests() const { return iconRequests_; }
    int mostOpen() const { return mostOpen_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string feedText_, icon_, contentType_;
    std::optional<Clock::time_point> feedServed_, lastIcon_;
    std::atomic<int> iconRequests_{0}, open_{0}, mostOpen_{0};
};

struct Run {
    bool reachedMenu = false;
    int iconRequests = 0;
    int mostOpen = 0;
    double peakMegabytes = 0;
    double longestFrameMs = 0;
    double longestFrameAt = 0;  // when the longest frame began, seconds after the feed was answered
    int framesOver50 = 0;
    int frames = 0;
};

// Times of presented frames from the probe's file, in the steady clock's count (CLOCK_MONOTONIC).
std::vector<int64_t> FrameTimes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int64_t> times;
    for (uint64_t ns; in.read(reinterpret_cast<char*>(&ns), sizeof ns);)
        times.push_back(static_cast<int64_t>(ns));
    return times;
}

int64_t Ns(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// A data directory where the first-run questions were answered, so the window opens on the main menu.
bool SeedDataDir(const std::string& program, const std::string& dir) {
    const std::string script = dir + "/seed.scenario";
    std::ofstream(script)
        << "store ConsentSet int 1\nstore Policy int 1\nsdk consent status obtained\nboot\nwait 3\n"
           "expect scene 0_MainMenu\n";
    return kr::bench::RunChild({program, "--scenario", script, "--data-dir", dir}).ok;
}

Run RunOnce(const std::string& program, const std::string& probe, FeedServer& server, const Feed* feed) {
    Run run;
    const std::string dir = kr::bench::FreshDataDir();
    if (!SeedDataDir(program, dir)) return run;
    std::ofstream(dir + "/settings.json") << "{\"fetchURL\": \"" << server.address() << "/feed.json\"}";
    server.Begin(feed ? FeedText(*feed, server.address()) : "[]", feed);
    const std::string frames = dir + "/frames.bin";
    setenv("KR_FRAME_PROBE", frames.c_str(), 1);
    setenv("LD_PRELOAD", probe.c_str(), 1);
    const kr::bench::Child child = kr::bench::Spawn(
        {program, "--size", "1280x720", "--data-dir", dir, "--config", dir + "/settings.json"}, false);
    unsetenv("LD_PRELOAD");
    const auto started = Clock::now();
    Clock::time_point end = started + kMenuGiveUp;
    for (;; std::this_thread::sleep_for(100ms)) {
        const auto now = Clock::now();
        const auto served = server.feedServed();
        if (served) {
            run.reachedMenu = true;
            const auto last = server.lastIcon();
            end = std::min(std::max(*served + kLeastWatch, last ? *last + kQuietAfterIcons : *served),
                           *served + kMostWatch);
        }
        if (now >= end) break;
    }
    kill(child.pid, SIGTERM);
    run.peakMegabytes = kr::bench::Wait(child).peakMegabytes;
    run.iconRequests = server.iconRequests();
    run.mostOpen = server.mostOpen();
    if (const auto served = server.feedServed()) {
        const std::vector<int64_t> times = FrameTimes(frames);
        const int64_t from = Ns(*served), to = Ns(end);
        int64_t previous = -1;
        for (int64_t t : times) {
            if (previous >= 0 && t >= from && t <= to) {
                const double ms = static_cast<double>(t - previous) / 1e6;
                if (ms > run.longestFrameMs) {
                    run.longestFrameMs = ms;
                    run.longestFrameAt = static_cast<double>(previous - from) / 1e9;
                }
                run.framesOver50 += ms > 50 ? 1 : 0;
                ++run.frames;
            }
            previous = t;
        }
        // A frame still under way when the run was ended counts for as long as it had run.
        if (previous >= 0 &&
            previous<to&& static_cast<double>(to - std::max(previous, from)) / 1e6> run.longestFrameMs) {
            run.longestFrameMs = static_cast<double>(to - std::max(previous, from)) / 1e6;
            run.longestFrameAt = static_cast<double>(std::max(previous, from) - from) / 1e9;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

}  // namespace

int main(int, char** argv) {
    if (!kr::bench::PrepareWindowRuns("bench_crosspromo", argv[0])) return 1;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string probe =
        (std::filesystem::canonical(std::filesystem::path(argv[0])).parent_path() / "libkr_frame_probe.so")
            .string();
    if (!std::filesystem::exists(probe)) {
        std::printf("bench_crosspromo: the frame probe %s is missing\n", probe.c_str());
        return 1;
    }
    const std::vector<Feed> feeds = Feeds();
    for (const Feed& f : feeds)
        std::printf("feed %s: %d entries, icon %zu bytes, feed %zu bytes\n", f.name.c_str(), f.entries,
                    f.icon.size(), FeedText(f, "http://127.0.0.1:65535").size());
    FeedServer server;
    int failures = 0;
    for (const std::string& program : kr::bench::Programs(argv[0])) {
        std::printf("\n%s\n", program.c_str());
        const Run own = RunOnce(program, probe, server, nullptr);
        if (!own.reachedMenu) {
            std::printf("  never reached the main menu\n");
            ++failures;
            continue;
        }
        std::printf("  %-12s %9s %8s %9s %10s %21s %12s\n", "feed", "icon GETs", "at once", "peak MB",
                    "above own", "longest frame (at)", "frames >50ms");
        std::printf("  %-12s %9d %8d %9.0f %10s %10.1f ms (%+5.2f s) %5d of %d\n", "empty", own.iconRequests,
                    own.mostOpen, own.peakMegabytes, "-", own.longestFrameMs, own.longestFrameAt,
                    own.framesOver50, own.frames);
        for (const Feed& f : feeds) {
            const Run r = RunOnce(program, probe, server, &f);
            if (!r.reachedMenu) {
                std::printf("  %-12s never reached the main menu\n", f.name.c_str());
                ++failures;
                continue;
            }
            std::printf("  %-12s %9d %8d %9.0f %+10.0f %10.1f ms (%+5.2f s) %5d of %d\n", f.name.c_str(),
                        r.iconRequests, r.mostOpen, r.peakMegabytes, r.peakMegabytes - own.peakMegabytes,
                        r.longestFrameMs, r.longestFrameAt, r.framesOver50, r.frames);
        }
    }
    return failures ? 1 : 0;
}
