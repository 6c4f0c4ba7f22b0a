/*
 * Checks that a file read accepts regular files within a size limit and turns down everything else
 * with an exact reason. The table's cases run through a helper that reads on a second thread and
 * watches the clock, because opening a FIFO with no writer can block for good. The size checks at
 * the end call the reader directly.
 */
#include "platform/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/temp_dir.h"

namespace kr {
namespace {

// Reads `path` on a thread of its own. Should the read wait on a FIFO, a writer is opened after a few
// seconds to release it, so a regression fails the test instead of hanging it.
bool ReadWithoutWaiting(const std::string& path, size_t maxBytes, std::string* bytes, std::string* why) {
    // Atomic because both threads use it while the read runs; `ok` is plain and is looked at only
    // after the join.
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread reader([&] {
        ok = ReadRegularFile(path, maxBytes, bytes, why);
        done = true;
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool waited = !done;
    // Opening the write end lets a blocked reader go on, and closing it gives that reader end of
    // file. O_NONBLOCK keeps this thread from blocking in turn if no reader is there.
    if (waited) ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
    reader.join();
    EXPECT_FALSE(waited) << path << ": the read waited";
    return ok;
}

TEST(ReadRegularFile, ReadsARegularFileAndRefusesEverythingElseAtOnce) {
    test::TempDir dir;
    test::WriteFile(dir / "settings.json", "{\"a\":1}");
    test::WriteFile(dir / "big", std::string(2000, 'x'));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        bool ok;
        std::string why;
    } cases[] = {
        {dir / "settings.json", true, ""},
        {dir / "fifo", false, "not a regular file (a FIFO)"},
        {dir.path(), false, "not a regular file (a directory)"},
        {"/dev/null", false, "not a regular file (a character device)"},
        {dir / "missing", false, "cannot read (No such file or directory)"},
        {dir / "big", false, "larger than 1000 bytes"},
    };
    for (const auto& c : cases) {
        // The preset text shows that a refused read leaves the caller's bytes as they were.
        std::string bytes = "untouched", why;
        EXPECT_EQ(ReadWithoutWaiting(c.path, 1000, &bytes, &why), c.ok) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
        EXPECT_EQ(bytes, c.ok ? "{\"a\":1}" : "untouched") << c.path;
    }
    // The same 2000-byte file that was refused at 1000 passes under a 2 MiB limit.
    std::string bytes, why;
    EXPECT_TRUE(ReadRegularFile(dir / "big", 2u << 20, &bytes, &why));
    EXPECT_EQ(bytes.size(), 2000u);
    // One byte over the limit, 1048577 in all; the reason gives this limit in MiB, where 1000 was
    // given in bytes.
    test::WriteFile(dir / "huge", std::string((1 << 20) + 1, 'x'));
    EXPECT_FALSE(ReadRegularFile(dir / "huge", 1 << 20, &bytes, &why));
    EXPECT_EQ(why, "larger than 1 MiB");
}

}  // namespace
}  // namespace kr
