/*
 * Checks the full-screen mode chosen for a desktop when 1024x768 is asked for: wide desktops keep
 * their size, others get the requested one.
 */
#include "platform/window/display_mode.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DisplayMode, FullScreenChoiceFollowsTheDesktop) {
    const struct {
        DisplayMode desktop;
        bool change;
        DisplayMode chosen;
    } cases[] = {
        {{1280, 1024, 32}, true, {1024, 768, 32}},
        {{1920, 1080, 32}, true, {1920, 1080, 32}},
        {{1024, 768, 32}, false, {1024, 768, 32}},
        {{1024, 768, 24}, true, {1024, 768, 16}},
        {{1024, 768, 16}, false, {1024, 768, 16}},
        {{1440, 960, 32}, true, {1440, 960, 32}},  // exactly 1.5 counts as wide
        {{1439, 960, 24}, true, {1024, 768, 16}},
        {{800, 0, 32}, true, {1024, 768, 32}},  // a broken desktop report
    };
    for (const auto& c : cases) {
        DisplayModeChoice choice = ChooseFullScreenMode(c.desktop, 1024, 768);
        std::string label = std::to_string(c.desktop.width) + "x" + std::to_string(c.desktop.height) + "x" +
                            std::to_string(c.desktop.bitsPerPixel);
        EXPECT_EQ(choice.change, c.change) << label;
        EXPECT_EQ(choice.mode, c.chosen) << label;
    }
}

}  // namespace
}  // namespace platform
