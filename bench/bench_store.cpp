// How much a store write costs next to the naive way of saving progress durably.
//   StoreWrite:       SqliteStore::SetInt of a changing value + Commit() (WAL, synchronous=NORMAL).
//   FileFsyncRename:  the same value saved by rewriting a small file: write + fsync + rename.
// Both run in one temp directory on the same file system (TMPDIR, or /tmp); the program prints the ratio
// FileFsyncRename / StoreWrite measured in this run. The target is a ratio of at least 20.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/io/sqlite_store.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace {

std::string g_dir;

void StoreWrite(benchmark::State& state) {
    kr::Trace trace;
    kr::Log log(trace);
    auto store = kr::SqliteStore::Open(g_dir + "/store", log, trace);
    if (!store->persistent()) {
        state.SkipWithError("the store fell back to memory");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        store->SetInt("coins", value++);
        store->Commit();
    }
}
BENCHMARK(StoreWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void FileFsyncRename(benchmark::State& state) {
    const std::string path = g_dir + "/progress.json";
    const std::string tmp = path + ".tmp";
    // A few hundred bytes: what a small progress file holds.
    std::string filler;
    for (int i = 1; i <= 8; ++i) filler += ",\"level" + std::to_string(i) + "\":{\"stars\":3,\"best\":61.25}";
    int value = 0;
    for (auto _ : state) {
        std::string text = "{\"coins\":" + std::to_string(value++) + filler + "}\n";
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
            state.SkipWithError("writing the file failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(filler.size() + 20);
}
BENCHMARK(FileFsyncRename)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Prints as usual and keeps the mean time per iteration of every benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                perIteration[r.run_name.function_name] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perIteration;  // seconds
};

std::string FileSystemOf(const std::string& dir) {
    struct statfs fs;
    if (::statfs(dir.c_str(), &fs) != 0) return "unknown";
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53:
            return "ext2/3/4";
        case 0x01021994:
            return "tmpfs (fsync costs nothing here: the ratio is meaningless)";
        case 0x9123683E:
            return "btrfs";
        case 0x58465342:
            return "xfs";
        case 0x794C7630:
            return "overlayfs";
        default:
            return "type 0x" + [&] {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(fs.f_type));
                return std::string(buf);
            }();
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-bench-store-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    g_dir = pattern;
    std::printf("directory: %s (%s)\n", g_dir.c_str(), FileSystemOf(g_dir).c_str());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);

    auto store = reporter.perIteration.find("StoreWrite");
    auto file = reporter.perIteration.find("FileFsyncRename");
    if (store == reporter.perIteration.end() || file == reporter.perIteration.end()) {
        std::printf("ratio: not measured (run both benchmarks)\n");
        return 0;
    }
    double ratio = file->second / store->second;
    std::printf("store write %.2f us, file write+fsync+rename %.2f us: ratio %.1fx (target >= 20x: %s)\n",
                store->second * 1e6, file->second * 1e6, ratio, ratio >= 20 ? "met" : "NOT met");
    return 0;
}
