// What the screens ask of the application object that builds and wires them: the other screens,
// the settings and difficulty factors, the start after the splash, the next frame's request, and moving a
// shared dialog under the screen that needs it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/level_info.h"
#include "engine/services.h"

class QCCandyWidget;
class QCPref;

class QIScreenHost {
  public:
    // The screens and dialogs of the game, in the order of the screen table.
    enum Screen {
        kGameBoard,
        kMenuBackground,
        kMainMenu,
        kCareer,
        kInfinity,
        kAchievementWindow,
        kInfinityDebrif,
        kSplash,
        kLoadScreen,
        kFinalScreen,
        kDebriefing,
        kBriefing,
        kOptions,
        kComix,
        kProfiles,
        kHelp,
        kConfirmProfileError,
        kConfirmSysMessage,
        kConfirm,
        kHiScore,
        kInputName,
        kConfirmLevel,
        kHexagonBoard,
        kIngameDialog,
        kHexWinDebriefing,
        kHexFailDebriefing,
        kHexBriefing,
        kDebriefingDifficult,
        kCareerDifficult,
        kInfinityDifficult,
        kHexWinDifficult,
        kHexFailDifficult,
        kScreenCount
    };

    virtual ~QIScreenHost() = default;
    // Null for a screen that was not built.
    virtual QCCandyWidget* GetScreen(Screen screen) const = 0;
    virtual QCPref& GetPref() = 0;
    // The factors of the timers by profile difficulty.
    virtual const DifficultyTable& GetDifficultyTable() const = 0;
    // Called at loading completion without a splash, and by the splash when it closes.
    virtual void StartAfterSplash() = 0;
    // Leaves a request for the application's next frame: -1 start-up, 1/8/12 the comic that closed.
    virtual void PostRequest(int32_t code) = 0;
    // Takes the screen from wherever it is and puts it under parent by that name, in place of the
    // parent's child of that name; then shows it. Null when the screen was not built.
    virtual QCCandyWidget* MoveScreenUnder(QCCandyWidget* parent, const std::string& name, Screen screen) = 0;
    // Whether the desktop has room for the game in a window: the options ask before leaving full screen.
    virtual bool CanShowWindowed() const = 0;
};

inline QIScreenHost* GetScreenHost() {
    return ServiceSlot<QIScreenHost>::Get();
}

// The screen, or null without a host or when it was not built.
inline QCCandyWidget* GetHostScreen(QIScreenHost::Screen screen) {
    QIScreenHost* host = GetScreenHost();
    return host ? host->GetScreen(screen) : nullptr;
}
