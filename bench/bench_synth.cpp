// The cost of synthesising the game's clips at start, per clip and all together.
// `bench_synth --write-wav DIR` writes every clip to DIR/NAME.wav instead, to listen to them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "audio/synth_clips.h"

namespace {

using Maker = kr::ClipPtr (*)();
// Both modes walk this table, so an entry added here is written as a file, timed alone and counted
// in AllClips. The name goes into the file's path as it stands, so it must not hold a slash.
const std::vector<std::pair<const char*, Maker>> kMakers = {
    {"MainMenuMusic", kr::synth::MakeMainMenuMusic},
    {"GamePlayMusic", kr::synth::MakeGamePlayMusic},
    {"ButtonSound", kr::synth::MakeClick},
    {"PlayButtonSound", kr::synth::MakePlayButton},
    {"N_P_ButtonSound", kr::synth::MakeNextPrevious},
    {"LevelComplete_DS", kr::synth::MakeLevelComplete},
    {"LevelFail_DS", kr::synth::MakeLevelFail},
    {"PickupSound", kr::synth::MakePickup},
};

// Writes the low bytes of v, lowest first, as WAV wants on any host: 0x1234 with bytes = 2 gives
// 34 12. More than 4 bytes would shift past the width of v.
void Put(std::FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xff), f);
}

bool WriteWav(const std::string& path, const kr::AudioClip& clip) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t data = static_cast<uint32_t>(clip.samples.size() * 2);
    const uint32_t rate = kr::AudioClip::kSampleRate, channels = kr::AudioClip::kChannels;
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    std::fputs("RIFF", f), Put(f, 36 + data, 4), std::fputs("WAVEfmt ", f);
    // A 16-byte format chunk, format 1 (plain PCM), then channels, rate and bytes per second.
    Put(f, 16, 4), Put(f, 1, 2), Put(f, channels, 2), Put(f, rate, 4), Put(f, rate * channels * 2, 4);
    Put(f, channels * 2, 2), Put(f, 16, 2), std::fputs("data", f), Put(f, data, 4);
    for (int16_t s : clip.samples) Put(f, static_cast<uint16_t>(s), 2);
    return std::fclose(f) == 0;
}

int WriteAll(const std::string& dir) {
    for (auto& [name, make] : kMakers) {
        auto start = std::chrono::steady_clock::now();
        kr::ClipPtr clip = make();
        // Taken before the file is written, so disk time stays out of the figure.
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::string path = dir + "/" + name + ".wav";
        if (!WriteWav(path, *clip)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-18s %6.2f s  %7.1f ms  %s\n", name, clip->length(), ms, path.c_str());
    }
    return 0;
}

void BM_Clip(benchmark::State& state, Maker make) {
    for (auto _ : state) benchmark::DoNotOptimize(make());
}

// One iteration makes the whole table, so its time compares with the sum of the single clips.
void BM_AllClips(benchmark::State& state) {
    for (auto _ : state)
        for (auto& [name, make] : kMakers) benchmark::DoNotOptimize(make());
}

}  // namespace

int main(int argc, char** argv) {
    // Checked before the benchmark library sees the arguments, as this flag is not one of its own.
    if (argc == 3 && std::strcmp(argv[1], "--write-wav") == 0) return WriteAll(argv[2]);
    for (auto& [name, make] : kMakers)
        benchmark::RegisterBenchmark(name, BM_Clip, make)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AllClips", BM_AllClips)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
