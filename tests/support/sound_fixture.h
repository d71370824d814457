// The engine's sound system started on the loopback output, for tests of the sound and music managers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/sound/sound_system.h"
#include "platform/audio/audio_device.h"
#include "support/audio_fixture.h"
#include "support/temp_folder.h"

class LoopbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SoundSystemOptions options;
        options.loopback = true;
        options.opener = platform::OpenDiskAudioFile;
        ASSERT_TRUE(StartSoundSystem(options));
        ASSERT_NE(GetAudioDevice(), nullptr);
    }
    void TearDown() override { StopSoundSystem(); }

    std::string File(const std::string& name) const { return (mFolder.Path() / name).string(); }

    // Renders without running the update step.
    Rendered Render(int frames) { return RenderLoopback(*GetAudioDevice(), frames); }
    // The level a side has settled on: a volume change glides over one render.
    float Settled(int side) {
        Render(kStepFrames);
        return Render(kStepFrames).Last(side);
    }
    // The main loop's rhythm: an update step, then 10 ms of output, for each step.
    Rendered Steps(int count) {
        Rendered out;
        for (int i = 0; i < count; ++i) {
            UpdateSoundSystem(10);
            out.Append(Render(kStepFrames));
        }
        return out;
    }

    TempFolder mFolder;
};
