// The two log sinks without a test's capture: the program's own lines always reach standard error,
// the game's detail lines only when BUSTLEWORK_LOG asks for them.
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "support/scoped_env.h"

namespace {

TEST(Log, DetailLinesAreWrittenOnlyWhenTheDeveloperAsks) {
    const struct {
        const char* setting;  // BUSTLEWORK_LOG; null: unset
        bool detail;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        ScopedEnv log("BUSTLEWORK_LOG", c.setting);
        EXPECT_EQ(platform::IsDetailLogOn(), c.detail) << (c.setting ? c.setting : "unset");
        testing::internal::CaptureStderr();
        platform::LogLine("sound: no device");
        platform::LogDetail("Bike Type: scooter");
        std::string written = testing::internal::GetCapturedStderr();
        std::string expected = c.detail ? "sound: no device\nBike Type: scooter\n" : "sound: no device\n";
        EXPECT_EQ(written, expected) << (c.setting ? c.setting : "unset");
    }
}

}  // namespace
