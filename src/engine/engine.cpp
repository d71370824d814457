/*
 * Brings the engine up and down around the platform application. The constructor enters the
 * program folder, mounts the archives and creates the services; Init relies on these, and
 * LoadResources fills them from the XML files on the loading thread. mLoading ties the phases
 * together: LoadResources sets it, LoadingCompleted clears it, and Shutdown does not go through in
 * between. The level queries read mLevels without a lock, so they belong after the load that fills
 * it. The destructor takes things down users first: threads, widgets, services, then archives.
 */
#include "engine/engine.h"

#include <unistd.h>

#include <ctime>

#include "engine/files/pak_image.h"
#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "engine/sound/music_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_system.h"
#include "engine/text/localization_table.h"
#include "engine/text/text_variables.h"
#include "engine/textures/cursor_manager.h"
#include "engine/textures/font.h"
#include "engine/textures/graphics_cache.h"
#include "engine/textures/image_manager.h"
#include "engine/textures/texture_manager.h"
#include "engine/video/video_manager.h"
#include "platform/draw/image.h"
#include "platform/files/user_folders.h"
#include "platform/log.h"
#include "platform/widgets/widget_manager.h"

namespace {

QCEngine* gEngine = nullptr;

// Relative names, looked up in the current folder, so moveToExecutableFolder has to run before
// mountArchives.
const char* const kPakFiles[] = {"data.pak", "loc.pak", "mod.pak"};

// Failure is not fatal: with no folder name or a failed chdir the start goes on in the folder the
// process was launched from.
void moveToExecutableFolder() {
    std::string folder = platform::GetExecutableFolder();
    if (folder.empty()) return;
    if (chdir(folder.c_str()) != 0) platform::LogLine("engine: cannot enter the program folder " + folder);
}

void mountArchives() {
    PakInterface* pak = GetPakInterface();
    for (const char* file : kPakFiles) {
        if (access(file, F_OK) != 0) continue;  // an archive that is not there is simply not used
        if (PakMountResult mounted = pak->AddPakFile(file); !mounted)
            platform::LogLine(std::string("engine: archive ") + file + " skipped: " + mounted.reason);
    }
}

// A document that did not open and one without a root both give an empty node, which tests false.
// Callers keep the document in a local for as long as they use the node.
XmlNode rootOf(const XmlDocument& document, const char* path) {
    XmlNode root = document ? document->child("root") : XmlNode();
    if (!root) platform::LogLine(std::string("engine: ") + path + " has no root; its data stays empty");
    return root;
}

}  // namespace

QCEngine* GetEngine() {
    return gEngine;
}

// Never null: while no AppConfig is installed, callers share one default-built object. Anything
// written to that object does not reach the installed one.
AppConfig* GetAppConfig() {
    if (AppConfig* config = ServiceSlot<AppConfig>::Get()) return config;
    static AppConfig defaults;
    return &defaults;
}

QCEngine::QCEngine() {
    // Set first, so code reached from the steps below already finds this object through GetEngine.
    // The derived class is not built yet at that point, so virtual calls end in the engine's own
    // versions.
    gEngine = this;
    moveToExecutableFolder();
    mountArchives();
    SetScreenSize(800, 600);
    // Each service may use those added before it; they go in the reverse order.
    mConfig = &mServices.Add<AppConfig>();
    mServices.Add<GraphicsCache>();
    mTextureManager = &mServices.Add<TextureManager>();
    mServices.Add<ImageManager>();
    mFontManager = &mServices.Add<BCFont>();
    mCursorManager = &mServices.Add<CursorManager>();
    mServices.Add<SoundSystemGuard>();
    mSoundManager = &mServices.Add<SoundManager>();
    mMusicManager = &mServices.Add<MusicManager>();
    mLocalizationTable = &mServices.Add<LocalizationTable>();
    mServices.Add<TextVariables>();
    mVideoManager = &mServices.Add<VideoManager>();
}

QCEngine::~QCEngine() {
    // Nothing may still be reading into the services below.
    StopLoading();
    mLevelLoader.StopAndJoin();
    if (platform::WidgetManager* manager = GetWidgetManager()) {
        // A local copy, so the loop does not depend on the list that RemoveWidget shortens.
        std::vector<platform::Widget*> topLevel = manager->GetWidgets();
        for (platform::Widget* widget : topLevel) manager->RemoveWidget(widget);
    }
    // The root dialog goes while the services still exist, since its destructor may reach them.
    mRootDialog.reset();
    // From here the raw service pointers such as mSoundManager point at nothing and must not be
    // used.
    mServices.Clear();
    mLevels.clear();
    // The archives were mounted by this object; a later one mounts them again.
    GetPakInterface()->RemoveAllPakFiles();
    // If another engine was built in the meantime, gEngine already names that one and is left
    // alone.
    if (gEngine == this) gEngine = nullptr;
}

// The text table is loaded first because the title comes from it. When the base fails, the sound
// system is never started and main leaves with 1.
bool QCEngine::Init() {
    mLocalizationTable->Load();
    SetTitle(mLocalizationTable->GetText("app_title"));
    if (!platform::AppBase::Init()) return false;
    // A root dialog handed over before the widget manager existed could not be added by
    // SetRootDialog, so it is added here; the GetManager test keeps it from being added twice.
    if (GetWidgetManager() && mRootDialog && !mRootDialog->GetManager())
        GetWidgetManager()->AddWidget(mRootDialog.get());
    mCursorManager->SetWidgetManager(GetWidgetManager());
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    if (std::unique_ptr<platform::Image> icon = LoadPakImage("img\\icon.png")) SetWindowIcon(icon.get());
    StartSoundSystem();
    return true;
}

// Without a root in cfg.xml the load stops early: effects may be read, but sounds, music, levels
// and everything from ui.xml stay unloaded. mLoading remains true on that path too, until
// LoadingCompleted.
void QCEngine::LoadResources() {
    mLoading.store(true, std::memory_order_release);

    XmlDocument effects = OpenXmlDocument("cfg\\effect.xml");
    if (XmlNode effectRoot = rootOf(effects, "cfg\\effect.xml")) LoadEffectFile(effectRoot);

    XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
    XmlNode configRoot = rootOf(config, "cfg\\cfg.xml");
    if (!configRoot) return;
    // Set before the managers read their parts, so it tells that the root was found, not that the
    // data is ready.
    mConfigRootFound.store(true, std::memory_order_release);
    mMusicManager->Load(configRoot);
    mSoundManager->Load(configRoot);
    ReadLevelTable(configRoot, mLevels);

    XmlDocument ui = OpenXmlDocument("cfg\\ui.xml");
    if (XmlNode uiRoot = rootOf(ui, "cfg\\ui.xml")) {
        mTextureManager->Load(uiRoot);
        mFontManager->Load(uiRoot);
        mVideoManager->Load(uiRoot);
        mCursorManager->Load(uiRoot);
        mCursorManager->SetCursor("normal");
        // The cursor is chosen but stays off until LoadingCompleted enables it.
        mCursorManager->Disable();
    }
}

void QCEngine::LoadingCompleted() {
    mCursorManager->Enable();
    mLoading.store(false, std::memory_order_release);
}

void QCEngine::UpdateFrame() {
    platform::AppBase::UpdateFrame();
    UpdateSoundSystem(GetFrameTimeMs());
}

void QCEngine::DrawOverlay(platform::Graphics& g) {
    // The loading thread fills the cursor manager; it is drawn from loading completion on.
    if (mCursorManager && IsLoadingCompleted()) mCursorManager->Draw(g);
}

void QCEngine::OnActivate() {
    PauseSoundSystem(false);
}

void QCEngine::OnDeactivate() {
    PauseSoundSystem(true);
}

void QCEngine::Shutdown() {
    if (IsLoading()) {
        platform::LogDetail("engine: close request while loading; it is taken when loading ends");
        return;
    }
    // Joined before the base shuts down, so no level load is still running during it.
    mLevelLoader.StopAndJoin();
    platform::AppBase::Shutdown();
}

void QCEngine::SwitchScreenMode(bool windowed, bool want3d, bool force) {
    if (windowed == IsWindowed() && !force) return;
    SetWindowed(windowed);
}

// Looks up with find, since operator[] would add an empty entry for an unknown id.
LevelInfo QCEngine::GetLevelInfo(const std::string& levelId) const {
    auto it = mLevels.find(levelId);
    return it == mLevels.end() ? LevelInfo{} : it->second;
}

std::string QCEngine::GetLevelSource(const std::string& levelId) const {
    auto it = mLevels.find(levelId);
    return it == mLevels.end() ? std::string() : it->second.level_source;
}

bool QCEngine::IsInfinityLevel(const std::string& levelId) const {
    auto it = mLevels.find(levelId);
    return it != mLevels.end() && it->second.infinity;
}

std::string QCEngine::GetLevelStatus(const std::string& levelId) const {
    auto it = mLevels.find(levelId);
    return it == mLevels.end() ? std::string() : it->second.status;
}

void QCEngine::SetRootDialog(std::unique_ptr<platform::Widget> root) {
    // The old root must leave the manager before the assignment below destroys it. Passing null
    // just removes the current root.
    if (mRootDialog && GetWidgetManager()) GetWidgetManager()->RemoveWidget(mRootDialog.get());
    mRootDialog = std::move(root);
    if (!mRootDialog) return;
    // The whole 1024x768 screen: under a smaller root, dialogs centred on the screen would be cut
    // off, since a widget draws and takes the mouse only inside its parent.
    mRootDialog->Resize(0, 0, 1024, 768);
    if (GetWidgetManager()) GetWidgetManager()->AddWidget(mRootDialog.get());
}

IntPoint QCEngine::GetMousePosition() {
    platform::WidgetManager* manager = GetWidgetManager();
    if (!manager) return {};
    return {manager->GetMouseX(), manager->GetMouseY()};
}
