// The application's screens for the game and its screens: the screens a test puts in the table,
// a settings object of its own and the default difficulty table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/pref.h"
#include "game/screens/screen_host.h"
#include "ui/candy_widget.h"

class TestScreens : public QIScreenHost {
  public:
    std::map<Screen, QCCandyWidget*> screens;
    std::vector<int32_t> requests;  // posted, in order
    QCPref pref;
    DifficultyTable difficulty = MakeDefaultDifficultyTable();
    bool windowFits = true;  // the desktop has room for a window

    QCCandyWidget* GetScreen(Screen screen) const override {
        auto found = screens.find(screen);
        return found == screens.end() ? nullptr : found->second;
    }
    QCPref& GetPref() override { return pref; }
    const DifficultyTable& GetDifficultyTable() const override { return difficulty; }
    void StartAfterSplash() override {}
    void PostRequest(int32_t code) override { requests.push_back(code); }
    QCCandyWidget* MoveScreenUnder(QCCandyWidget*, const std::string&, Screen) override { return nullptr; }
    bool CanShowWindowed() const override { return windowFits; }
};

// The screens a test makes, moved under each other as the application moves them; those under no
// screen are held here.
class MovingScreens : public TestScreens {
  public:
    std::map<Screen, std::unique_ptr<QCCandyWidget>> held;

    QCCandyWidget* MoveScreenUnder(QCCandyWidget* parent, const std::string& name, Screen screen) override {
        QCCandyWidget* widget = GetScreen(screen);
        if (!parent || !widget) return nullptr;
        if (widget->GetParentWidget() != parent) {
            std::unique_ptr<QCCandyWidget> taken = widget->GetParentWidget()
                                                       ? widget->GetParentWidget()->DetachChild(widget)
                                                       : std::move(held[screen]);
            parent->AddChild(name, std::move(taken));
        }
        widget->Show();
        return widget;
    }
};
