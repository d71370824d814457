// The game's application object: names the product, builds every screen from cfg\ui.xml, wires them
// together, runs the start-up sequence, takes screen requests once per frame and starts levels.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/files/xml.h"
#include "engine/level_info.h"
#include "engine/settings/pref.h"
#include "game/screens/screen_host.h"
#include "ui/candy_widget.h"

class EffectLibrary;
class WidgetEffectRunner;

class QCEngine_BW : public QCEngine, public QIScreenHost {
  public:
    QCEngine_BW();
    ~QCEngine_BW() override;

    bool Init() override;
    void LoadResources() override;
    void LoadingCompleted() override;
    void UpdateFrame() override;

    void StartLevel(const std::string& levelId) override;
    bool CanStartLevel(const std::string& levelId) const override;
    void ShowLoadScreen() override;
    void HideLoadScreen() override;
    void ShowFinalScreen() override;
    QCFlagInterface* GetFlagInterface() override;
    void ShowOrderFocus(int value) override;
    void HideOrderFocus() override;

    // Called at loading completion without a splash, and by the splash when it closes.
    void StartAfterSplash() override;
    QCCandyWidget* MoveScreenUnder(QCCandyWidget* parent, const std::string& name, Screen screen) override;
    // One-slot mailbox to the next frame: -1 start-up, 1/8/12 the comic that just closed. A second
    // post before that frame replaces the first.
    void PostRequest(int32_t code) override;

    bool CanShowWindowed() const override { return WindowFitsDesktop(); }
    QCPref& GetPref() override { return mPref; }
    QCCandyWidget* GetScreen(Screen screen) const override { return mScreens[screen]; }
    const DifficultyTable& GetDifficultyTable() const override { return mDifficulty; }
    // The factors of a difficulty; 1.0 each when the table has no entry for it.
    DifficultyModifier GetDifficultyModifier(int32_t difficulty) const;

  protected:
    void LoadEffectFile(XmlNode root) override;
    // Builds the screens from the root of cfg\ui.xml on the loading thread.
    virtual void BuildScreens(XmlNode uiRoot);
    // The game board and the hexagon board, each that does not exist yet; on the main thread when
    // the editor switch is on.
    virtual void BuildBoards(XmlNode uiRoot);
    // Level start on the board of the level's type; called only when that board exists. A level
    // that does not load, or that no board plays, goes back to the main menu.
    virtual void PlayLevelOnGameBoard(const std::string& levelId);
    virtual void PlayLevelOnHexagonBoard(const std::string& levelId);

    void InstallScreen(Screen screen, std::unique_ptr<QCCandyWidget> widget);

  private:
    PrefHooks MakePrefHooks();
    void AttachScreens();
    void AddTopLevel(Screen screen);
    // Under the parent by name, out of wherever it was: a screen has one owner.
    void AttachChild(Screen parent, const char* name, Screen child);
    std::unique_ptr<QCCandyWidget> TakeScreen(Screen screen);
    // A widget taken out of a screen: held again when it is one of the screens, else dropped.
    void KeepScreen(std::unique_ptr<QCCandyWidget> widget);
    void ShowScreen(Screen screen);
    void ShowMainMenu();
    // A level of no known type, or whose board was not built: logged, back to the main menu.
    void LeaveUnplayableLevel(const std::string& levelId);
    // A top-level screen shown in front of the others, with the keyboard focus.
    void ShowInFront(Screen screen);
    void HandleRequest(int32_t code);
    void HandleStartupRequest();
    // The profile error confirmation over the main menu, naming the profile that failed to load.
    void ShowProfileError();
    void DestroyScreens();

    QCPref mPref;
    ServiceInstall<QIScreenHost> mScreenHostSlot{this};
    EffectLibrary* mEffects = nullptr;
    WidgetEffectRunner* mWidgetRunner = nullptr;
    std::array<QCCandyWidget*, kScreenCount> mScreens{};  // every screen built, to look at
    // A screen under another belongs to that parent; the others (top-level or not attached) are
    // held here.
    std::array<std::unique_ptr<QCCandyWidget>, kScreenCount> mHeldScreens;
    std::atomic<bool> mRequestPending{false};
    std::atomic<int32_t> mRequestCode{0};
    DifficultyTable mDifficulty;
};
