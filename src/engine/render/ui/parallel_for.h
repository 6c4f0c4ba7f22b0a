#pragma once
// Start-up work that splits into independent pieces (glyphs, sprites), spread over the machine's cores.
#include <algorithm>
#include <thread>
#include <vector>

namespace kr {

// Runs `work(i)` once for every i below `count`, on up to eight threads; returns when all are done.
template <typename Work>
void ParallelFor(size_t count, const Work& work) {
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads && t < count; ++t)
        pool.emplace_back([&, t] {
            for (size_t i = t; i < count; i += threads) work(i);
        });
    for (size_t i = 0; i < count; i += threads) work(i);
    for (std::thread& th : pool) th.join();
}

}  // namespace kr
