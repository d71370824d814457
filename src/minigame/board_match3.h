// The screen the hexagon levels are played on: one board for the whole run, made from the layout
// "hexagon". A level file is read on the loader thread and applied here on the main thread; the
// player drags chains through linked cells while the level clock runs, and the level is won when
// every kind with a target reaches it in time. The HUD and the three dialogs are its children.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/level_loader.h"
#include "minigame/hex_board.h"
#include "ui/dialog.h"

class BBoard_Confirm;
class BBoard_Pause;
class QCBoard_Match3_Hud;
class QCHexBriefing;
class QCHexDebriefingComplete;
class QCHexDebriefingFail;

// The level's numbers the board keeps beside the rules' own.
struct HexLevelClock {
    float game_time = 0.0f;
    float gold_time = 0.0f, alarm_gold_time = 0.0f;
    float normal_time = 0.0f, alarm_normal_time = 0.0f;
};

class QCBoard_Match3 : public QCDialog, public HexBoard {
  public:
    explicit QCBoard_Match3(XmlNode uiRoot, QCCandyWidget* parent = nullptr);
    ~QCBoard_Match3() override;

    // Reads the level file on the loader thread behind the load screen, then begins the level; false
    // (and nothing changes) while another load runs or a start is already under way.
    bool StartLevel(const std::string& levelId);
    // Reads the file into the board at once, on the calling thread (the loader's work, for tests
    // and tools); false when the file is missing.
    bool LoadLevelFile(const std::string& levelId);
    // Empties the board: nodes, kinds, bonuses and upgrade ids (the settings stay); no level is
    // loaded after it.
    void ClearLevel();
    void BeginLevel();
    void RestartLevel();
    // The level is won: stopped, and the win dialog shows its stars.
    void ShowWin();
    // The skip button: stopped, and the confirmation asks.
    void AskSkip();

    // A level without a clock (game_time 0 or less) never runs out of time: its remaining time is
    // infinite, its fraction 1, and a win gives three stars.
    bool HasClock() const { return mClock.game_time > 0.0f; }
    float GetRemainingTime() const;
    float GetRemainingFraction() const;
    int32_t GetStarCount() const;

    bool IsLoaded() const { return mLoaded; }
    bool IsStopped() const { return mStopped; }
    // Play goes on only with the keyboard focus: clearing the flag takes it back for the board.
    void SetStopped(bool stopped);
    // The briefing is on screen (or coming); it holds the stopped flag until it goes.
    bool IsBriefingShown() const;
    bool IsFinished() const { return mFinished; }
    bool IsPressed() const { return mPressed; }
    int32_t GetScore() const { return mScore; }
    const std::string& GetCurrentLevelId() const { return mCurrentLevelId; }
    const std::vector<std::string>& GetUpgradeIds() const { return mUpgradeIds; }
    const HexLevelClock& GetClock() const { return mClock; }
    const std::string& GetBriefingText() const { return mBriefingText; }
    const std::string& GetDebriefingCompleteText() const { return mDebriefingCompleteText; }
    const std::string& GetDebriefingFailText() const { return mDebriefingFailText; }
    // The cell under the mouse at the last draw, or null.
    QCHexagonNode* GetNodeUnderMouse() const { return mUnderMouse; }

    QCBoard_Match3_Hud* GetHud() const { return mHud; }
    QCHexBriefing* GetBriefing() const { return mBriefing; }
    QCHexDebriefingComplete* GetWinDialog() const { return mWin; }
    QCHexDebriefingFail* GetFailDialog() const { return mFail; }
    BBoard_Pause* GetPauseMenu() const { return mPause; }
    BBoard_Confirm* GetSkipConfirm() const { return mSkipConfirm; }

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnBeforeShow() override;
    void OnBeforeHide() override;
    void OnButtonClick(platform::Widget* sender) override;
    void Tick() override;
    void CustomRender(platform::Graphics& g) override;
    void GotFocus() override { mHasFocus = true; }
    void LostFocus() override { mHasFocus = false; }
    void KeyUp(int keyCode) override {}
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

  protected:
    void OnKindProgress(const HexTemplate& kind) override;
    // The loader thread's whole work: the level document of the source, or null.
    virtual XmlDocument ReadLevelDocument(const std::string& source, const std::atomic<bool>& stop);

  private:
    // Settings, texts, texture aliases, upgrades and cells of the "level" element.
    void applyLevel(XmlNode level);
    // Clears the board and takes the level from its document; false (an empty level) without one.
    bool takeLevel(const std::string& levelId, XmlDocument document, const std::string& source);
    void setTimeVariables();
    bool checkTargets() const;
    void showFail();
    void takeFocus();

    QCHexDebriefingComplete* mWin = nullptr;
    QCHexDebriefingFail* mFail = nullptr;
    QCHexBriefing* mBriefing = nullptr;
    QCBoard_Match3_Hud* mHud = nullptr;
    BBoard_Pause* mPause = nullptr;  // owned by the HUD once it is added, else by this board
    std::unique_ptr<BBoard_Pause> mHeldPause;
    BBoard_Confirm* mSkipConfirm = nullptr;
    std::string mCurrentLevelId;
    std::vector<std::string> mUpgradeIds;
    HexLevelClock mClock;
    std::string mBriefingText, mDebriefingCompleteText, mDebriefingFailText;
    QCHexagonNode* mUnderMouse = nullptr;
    XmlDocument mPendingDocument;  // read by the loader thread, applied after its join
    LevelLoader mOwnLoader;        // used without an engine
    int32_t mMouseX = 0, mMouseY = 0;
    bool mLoaded = false;
    bool mStarting = false;  // a start is waiting on its loader
    bool mStopped = false, mFinished = false;
    bool mHasFocus = false, mPressed = false;
    int32_t mScore = 0;
};
