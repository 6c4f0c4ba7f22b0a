// The icon images the scenario scripts serve are made by this code, not drawn by hand: the test checks
// that the committed files are exactly what it makes, and KR_WRITE_FIXTURES=1 writes them anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "crosspromo/test_images.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

TEST(FixtureImagesTest, TheServedIconsAreTheGeneratedOnes) {
    struct Fixture {
        const char* file;
        int width, height;
    };
    const Fixture fixtures[] = {
        {"crosspromo_icon.png", 16, 16},
        {"crosspromo_icon_oversize.png", 1025, 1},
    };
    const std::string dir = std::string(KR_TEST_SOURCE_DIR) + "/scenarios/fixtures/";
    const bool write = std::getenv("KR_WRITE_FIXTURES") != nullptr;
    for (const Fixture& f : fixtures) {
        const std::string made = test::EncodePng(f.width, f.height);
        ASSERT_FALSE(made.empty()) << f.file;
        if (write) test::WriteFile(dir + f.file, made);
        EXPECT_EQ(test::ReadFile(dir + f.file), made) << f.file << ": run kr_tests with KR_WRITE_FIXTURES=1";
    }
}

}  // namespace
}  // namespace kr
