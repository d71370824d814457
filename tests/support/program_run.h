// For the tests that run the real program from its start by mouse and keyboard: the program started
// (again) on the test's settings folder and with no achievement earned, frames until a state is
// reached, a click on a named widget once it has settled, the splash skipped.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/engine_bw.h"
#include "game/screens/screen_host.h"
#include "platform/test_driver.h"
#include "support/briefing_driver.h"
#include "support/scoped_achievements.h"
#include "support/user_folders.h"
#include "ui/candy_widget.h"

class ProgramRun : public ::testing::Test {
  protected:
    // The program started on the settings folder of the test, its loading done.
    void Launch() {
        driver.reset();
        engine.reset();
        engine = std::make_unique<QCEngine_BW>();
        driver = std::make_unique<platform::TestDriver>(*engine);
        ASSERT_TRUE(driver->Init());
        ASSERT_TRUE(driver->WaitForLoading());
    }
    // Frames until the state is reached; past the limit the run fails with what it waited for.
    bool Wait(const std::function<bool()>& reached, int limit, const std::string& what) {
        for (int i = 0; i < limit; ++i) {
            if (reached()) return true;
            if (!driver->Step(1)) break;
        }
        ADD_FAILURE() << "not reached within " << limit << " frames: " << what;
        return false;
    }
    QCCandyWidget* Screen(QIScreenHost::Screen screen) const { return engine->GetScreen(screen); }
    bool Shown(QIScreenHost::Screen screen) const {
        QCCandyWidget* widget = Screen(screen);
        return widget && widget->IsVisible() && !widget->IsHidePending();
    }
    // A click on the named widget of a screen once it is on screen and its effects have settled.
    bool Press(QCCandyWidget* screen, const char* name) {
        QCCandyWidget* widget = screen ? screen->FindChild(name, true) : nullptr;
        if (!widget) {
            ADD_FAILURE() << "no " << name;
            return false;
        }
        if (!Wait([widget] { return widget->IsVisible() && !widget->IsShowPending(); }, 300,
                  std::string(name) + " on screen"))
            return false;
        return driver->Step(40) && ClickWidget(*driver, widget);
    }
    // A new player named at the menu's name input.
    bool NamePlayer(const char* name) {
        QCCandyWidget* input = Screen(QIScreenHost::kInputName);
        if (!Wait([input] { return input->IsVisible(); }, 100, "the name input") || !driver->Step(40))
            return false;
        driver->TypeText(name);
        return driver->Step(2) && Press(input, "btn_ok") &&
               Wait([input] { return !input->IsVisible(); }, 100, "the name input closed");
    }
    bool SkipSplash() {
        if (!Wait([this] { return Shown(QIScreenHost::kSplash); }, 100, "the splash")) return false;
        // A click in the first second does not skip it.
        if (!driver->Step(120)) return false;
        driver->Click(512, 384);
        return Wait([this] { return Shown(QIScreenHost::kMainMenu); }, 300, "the main menu");
    }

    ScopedUserFolders folders;  // every start of the test keeps its settings here
    // Cleared for the test; put back only once the last program has closed and saved.
    ScopedAchievements achievements;
    std::unique_ptr<QCEngine_BW> engine;
    std::unique_ptr<platform::TestDriver> driver;
};
