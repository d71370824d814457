// What the game writes to the terminal by default while run runs: the test's captures are taken off
// and BUSTLEWORK_LOG is unset; the capture that was on comes back after (it misses those lines).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"
#include "support/scoped_env.h"

template <class Run>
std::string TerminalText(Run run) {
    ScopedEnv detail("BUSTLEWORK_LOG", nullptr);
    platform::SetLogCapture({});
    testing::internal::CaptureStderr();
    run();
    std::string text = testing::internal::GetCapturedStderr();
    LogCapture::Reinstall();
    return text;
}
