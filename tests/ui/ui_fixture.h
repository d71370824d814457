// The effects of tests/fixtures/ui/effect.xml and a widget runner of the test's own, for the tests of
// widgets and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

#include "engine/services.h"
#include "graphics/effect.h"
#include "graphics/effect_runner.h"
#include "support/log_capture.h"

class UiEffects {
  public:
    UiEffects() {
        std::string path = std::string(BUSTLEWORK_FIXTURES) + "/ui/effect.xml";
        EXPECT_TRUE(mEffectDocument.load_file(path.c_str())) << path;
        pugi::xml_node root = mEffectDocument.child("root");
        mLibrary->LoadEffectCommands(root);
        mLibrary->LoadEffects(root);
    }
    // Frames of the widget runner: the queued actions first, then dt seconds.
    void Frames(int count, float dt = 0.01f) {
        for (int i = 0; i < count; ++i) {
            mRunner->RunQueuedActions();
            mRunner->Update(dt);
        }
    }
    EffectRunner& Runner() { return *mRunner; }

  private:
    pugi::xml_document mEffectDocument;
    ScopedService<EffectLibrary> mLibrary;
    ScopedService<WidgetEffectRunner> mRunner;
};

class UiTest : public ::testing::Test, protected UiEffects {
  protected:
    LogCapture mLog;
};
