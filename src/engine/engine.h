// The engine's application base: mounts the data archives, owns the engine services, the developer
// switches and the level table, and reads the shared data on the resource-loading thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/game_slots.h"
#include "engine/helpers.h"
#include "engine/level_info.h"
#include "engine/level_loader.h"
#include "engine/services.h"
#include "engine/settings/app_config.h"
#include "platform/app_base.h"
#include "platform/widgets/widget.h"

class BCFont;
class CursorManager;
class LocalizationTable;
class MusicManager;
class TextureManager;
class SoundManager;
class VideoManager;

class QCEngine : public platform::AppBase, public QIGameSlots {
  public:
    QCEngine();
    ~QCEngine() override;

    bool Init() override;
    void LoadResources() override;
    void LoadingCompleted() override;
    void UpdateFrame() override;
    void DrawOverlay(platform::Graphics& g) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Shutdown() override;
    void SwitchScreenMode(bool windowed, bool want3d, bool force);

    // Level table queries; an id that is not in the table gives the empty value.
    LevelInfo GetLevelInfo(const std::string& levelId) const;
    std::string GetLevelSource(const std::string& levelId) const;
    bool IsInfinityLevel(const std::string& levelId) const;
    std::string GetLevelStatus(const std::string& levelId) const;
    const LevelTable& GetLevelTable() const { return mLevels; }

    // The parent of dialogs that have no screen of their own. The game above the engine makes it (a
    // dialog) and hands it over once; the engine keeps it in the widget manager and destroys it last.
    void SetRootDialog(std::unique_ptr<platform::Widget> root);
    platform::Widget* GetRootDialog() const { return mRootDialog.get(); }

    // The last mouse position the widget manager knows.
    IntPoint GetMousePosition();

    AppConfig* GetConfig() { return mConfig; }
    LevelLoader& GetLevelLoader() { return mLevelLoader; }
    // True from the start of the resource loading until LoadingCompleted.
    bool IsLoading() const { return mLoading.load(std::memory_order_acquire); }
    // Whether cfg\cfg.xml had its root when the resources were read.
    bool HasConfigRoot() const { return mConfigRootFound.load(std::memory_order_acquire); }

  protected:
    // The services of the layers above the engine are added here, after the engine's own.
    EngineServices& GetServices() { return mServices; }
    // The root of cfg\effect.xml, on the loading thread; the layer that owns effects reads it.
    virtual void LoadEffectFile(XmlNode root) {}

  private:
    std::atomic<bool> mLoading{false};
    std::atomic<bool> mConfigRootFound{false};
    LevelLoader mLevelLoader;
    // The services own themselves through mServices; these only look.
    EngineServices mServices;
    AppConfig* mConfig = nullptr;
    CursorManager* mCursorManager = nullptr;
    SoundManager* mSoundManager = nullptr;
    MusicManager* mMusicManager = nullptr;
    TextureManager* mTextureManager = nullptr;
    BCFont* mFontManager = nullptr;
    LocalizationTable* mLocalizationTable = nullptr;
    VideoManager* mVideoManager = nullptr;
    std::unique_ptr<platform::Widget> mRootDialog;
    LevelTable mLevels;
};

// The one application object; null before it is built and after it is gone.
QCEngine* GetEngine();
