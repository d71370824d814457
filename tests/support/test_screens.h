// The application's screens for the game and its screens: the screens a test puts in the table,
// a settings object of its own and the default difficulty table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/settings/pref.h"
#include "game/screens/screen_host.h"

class TestScreens : public QIScreenHost {
  public:
    std::map<Screen, QCCandyWidget*> screens;
    std::vector<int32_t> requests;  // posted, in order
    QCPref pref;
    DifficultyTable difficulty = MakeDefaultDifficultyTable();

    QCCandyWidget* GetScreen(Screen screen) const override {
        auto found = screens.find(screen);
        return found == screens.end() ? nullptr : found->second;
    }
    QCPref& GetPref() override { return pref; }
    const DifficultyTable& GetDifficultyTable() const override { return difficulty; }
    void StartAfterSplash() override {}
    void PostRequest(int32_t code) override { requests.push_back(code); }
    QCCandyWidget* MoveScreenUnder(QCCandyWidget*, const std::string&, Screen) override { return nullptr; }
};
