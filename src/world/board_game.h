// The screen a level is played on: loads the level's files on a worker behind the load screen, owns
// the level's objects, walkers, drawing order, effects, highlight helper and event queue, runs the
// play step on the game clock, ends the level five seconds after the game reports it finished, and
// calls the game's rules through its game slots.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/game_timer.h"
#include "engine/level_loader.h"
#include "graphics/frame_animation.h"
#include "graphics/item_helper_manager.h"
#include "graphics/item_part.h"
#include "graphics/z_order_manager.h"
#include "ui/candy_widget.h"
#include "world/item.h"
#include "world/level_event_queue.h"
#include "world/level_objects.h"
#include "world/path_walker.h"
#include "world/pick_manager.h"

class QCBoard_Game;

// The one game board, or null.
QCBoard_Game* GetGameBoard();

// One "stages/stage" element of an endless level; the order queue counts its skins.
struct StageSettings {
    int32_t minElf = 1, maxElf = 3;
    float clientTimeMin = 5.0f, clientTimeMax = 5.0f, clientHate = 0.0f;
    int32_t elfSkinCount = 0, bikerSkinCount = 0;
};

class QCBoard_Game : public QCCandyWidget, public QIItemBoard, public QIPickBoard {
  public:
    QCBoard_Game();
    ~QCBoard_Game() override;

    // Game slots: the game class implements the rules; the bodies here are the board's defaults.
    virtual bool CanTakeIcon();
    virtual bool TakeIcon(QIIcon* icon);
    virtual void DropIcon() { mPicks.DropIcon(); }
    virtual void OnLevelFinished() {}
    float GetUpgradeModifier(const std::string& id) override { return 0.0f; }
    // On the main thread, after the worker read the documents; see ReadLevelFiles.
    virtual void LoadLevel(const std::string& levelId);
    virtual bool IsLevelFinished() { return mEvents.IsFinished(); }
    virtual void StartLevel() {}
    virtual void CompleteLevel() {}
    virtual void ExitLevel() {}
    virtual void LoadLevelUpgrades(XmlNode root, XmlNode level) {}
    virtual void OnLevelLoaded(XmlNode root, XmlNode level) {}
    virtual void OnLevelUnload() {}
    virtual void OnObjectClicked(QCItem* object) {}
    virtual void UpdateLevel() {}
    virtual void LoadConfig(XmlNode root) {}
    virtual void ClearConfig() {}
    virtual void OnMoneyChanged(int32_t delta) {}
    virtual bool HandleLevelEvent(const LevelEvent& event) { return false; }
    virtual void OnGamePaused() {}
    virtual void OnGameResumed() {}
    bool OnDock(QCItem* object, QIIcon* icon) override { return false; }
    virtual void ProcessLevelEvents();

    // Widget.
    void Tick() override;
    void Paint(platform::Graphics& g) override;
    void OnBeforeShow() override;
    void OnBeforeHide() override;
    // Every key is ignored, so the tab key does not move the focus.
    void KeyDown(int keyCode) override {}
    void KeyUp(int keyCode) override {}
    // While playing the mouse goes to the pick manager; of the presses only the left button's.
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void Activate() override {}
    void Deactivate() override {}

    // Loads the level behind the load screen and starts play; false when the load failed or was
    // cancelled by the program closing. A failed load takes the load screen down and leaves the board
    // hidden without a level.
    bool PlayLevel(const std::string& levelId);
    bool RestartLevel();
    void UnloadLevel();
    void BeginPlay();
    void StopPlay();
    void EndLevel();
    void UpdatePlay();
    int32_t AddMoney(int32_t delta);
    void Pause();
    void Resume();
    bool IsPlaying() const;
    void SetWalkerPoint(const std::string& name, IntPoint position);
    std::string GetLevelCaption() const;
    std::string GetLevelMusicId() const;
    void LoadConfigFile();
    void Close();

    const std::string& GetLevelName() const { return mLevelName; }
    bool IsEndless() const { return mEndless; }
    bool IsPaused() const { return mPauseCount > 0; }
    bool IsLevelEnding() const { return mLevelEnd; }
    ItemHelperManager* GetItemHelperManager() { return &mHelpers; }
    void InvalidateDrawList() { mRebuildDrawList = true; }
    PathWalker* GetWalker(const std::string& name) const;
    int32_t GetMoney() const { return mMoney; }
    float GetTotalTime() const { return mTotalTime; }
    std::array<int32_t, 5>& GetResults() { return mResults; }
    const std::vector<StageSettings>& GetStages() const { return mStages; }
    LevelEventQueue& GetEventQueue() { return mEvents; }
    LevelObjects& GetLevelObjects() { return mObjects; }
    PickManager& GetPickManager() { return mPicks; }

  protected:
    // For a game whose level table is not the engine's (tests): without an engine the next level
    // loads with this flag.
    void SetEndless(bool endless) { mEndless = endless; }
    // On the worker: opens and parses the level file and its object document, checking the stop
    // request between the two. Touches nothing that the main thread uses.
    void ReadLevelFiles(const std::string& levelId, const std::atomic<bool>& stop);

  private:
    void loadStages(XmlNode level);
    void loadWalkers(XmlNode root, XmlNode level);
    void closeDocuments();
    XmlNode levelNode() const;

    PickManager mPicks;
    ServiceInstall<QIPickBoard> mPickBoardSlot{this};
    AnimationCache mAnimations;
    ServiceInstall<AnimationCache> mAnimationsSlot{&mAnimations};
    std::array<int32_t, 5> mResults{};
    ItemEffectRunner mItemEffects;
    ServiceInstall<ItemEffectRunner> mItemEffectsSlot{&mItemEffects};
    ServiceInstall<QIItemBoard> mItemBoardSlot{this};
    std::string mLevelName;
    bool mPlaying = false;
    int32_t mPauseCount = 0;
    bool mLevelEnd = false;
    GameTimer mLevelEndTimer;
    float mTotalTime = 0.0f;
    std::vector<StageSettings> mStages;
    bool mEndless = false;
    ItemHelperManager mHelpers;
    ZOrderManager mZOrder;
    ServiceInstall<ZOrderManager> mZOrderSlot{&mZOrder};
    bool mRebuildDrawList = true;
    // Open only between the worker's read and the end of LoadLevel.
    XmlDocument mLevelDocument, mObjectDocument;
    std::string mObjectDocumentPath;
    bool mLoadFailed = false;
    int32_t mMoney = 0, mEndlessMoneyBase = 0;
    LevelEventQueue mEvents;
    std::map<std::string, std::unique_ptr<PathWalker>> mWalkers;
    LevelObjects mObjects;
    // Used when there is no application object (tests, tools).
    LevelLoader mOwnLoader;
};
