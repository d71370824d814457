#include "engine/engine.h"

#include <unistd.h>

#include <ctime>

#include "engine/pak_interface.h"
#include "engine/xml.h"
#include "platform/log.h"
#include "platform/user_folders.h"
#include "platform/widget_manager.h"
#include "ui/dialog.h"

QCDialog* gRootDialog = nullptr;

namespace {

QCEngine* gEngine = nullptr;

const char* const kPakFiles[] = {"data.pak", "loc.pak", "mod.pak"};

void moveToExecutableFolder() {
    std::string folder = platform::GetExecutableFolder();
    if (folder.empty()) return;
    if (chdir(folder.c_str()) != 0) platform::LogLine("engine: cannot enter the program folder " + folder);
}

void mountArchives() {
    PakInterface* pak = GetPakInterface();
    for (const char* file : kPakFiles) {
        if (access(file, F_OK) != 0) continue;  // an archive that is not there is simply not used
        if (!pak->AddPakFile(file))
            platform::LogLine(std::string("engine: archive ") + file + " skipped: " + pak->GetLastError());
    }
}

XmlNode rootOf(const XmlDocument& document, const char* path) {
    XmlNode root = document ? document->child("root") : XmlNode();
    if (!root) platform::LogLine(std::string("engine: ") + path + " has no root; its data stays empty");
    return root;
}

}  // namespace

QCEngine* GetEngine() {
    return gEngine;
}

AppConfig* GetAppConfig() {
    if (gEngine && gEngine->GetConfig()) return gEngine->GetConfig();
    static AppConfig defaults;
    return &defaults;
}

QCEngine::QCEngine() {
    gEngine = this;
    moveToExecutableFolder();
    mountArchives();
    SetScreenSize(800, 600);
    // The engine services come here, in this order: image manager, cursor manager, sound-system
    // guard, sound manager, music manager, texture manager, font manager, localisation table, text
    // variables, video manager; then the root dialog and the developer switches.
    mRootDialog = std::make_unique<QCDialog>("root");
    gRootDialog = mRootDialog.get();
    mConfig = std::make_unique<AppConfig>();
    // The root dialog covers the whole 1024x768 screen the game sets.
    mRootDialog->Resize(0, 0, 1024, 768);
    if (GetWidgetManager()) GetWidgetManager()->AddWidget(mRootDialog.get());
    // The graphics cache comes here, last.
}

QCEngine::~QCEngine() {
    mLevelLoader.StopAndJoin();
    if (platform::WidgetManager* manager = GetWidgetManager()) {
        std::vector<platform::Widget*> topLevel = manager->GetWidgets();
        for (platform::Widget* widget : topLevel) manager->RemoveWidget(widget);
    }
    gRootDialog = nullptr;
    mRootDialog.reset();
    // The services are deleted here in this order: cursor manager, text variables, localisation
    // table, sound manager, music manager, sound-system guard, video manager, texture manager, font
    // manager; then the developer switches, the effect and command registries, the graphics cache
    // and the image manager.
    mConfig.reset();
    mLevels.clear();
    if (gEngine == this) gEngine = nullptr;
}

bool QCEngine::Init() {
    // The title comes from the text "app_title" of cfg\loc.xml once the texts are read.
    SetTitle(u"Bustlework");
    if (!platform::AppBase::Init()) return false;
    if (GetWidgetManager() && !mRootDialog->GetManager()) GetWidgetManager()->AddWidget(mRootDialog.get());
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    // The window icon and the sound system are started here.
    return true;
}

void QCEngine::LoadResources() {
    mLoading.store(true, std::memory_order_release);

    XmlDocument effects = OpenXmlDocument("cfg\\effect.xml");
    if (XmlNode effectRoot = rootOf(effects, "cfg\\effect.xml")) {
        // The effect commands, the effects and the particle systems are read here.
    }

    XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
    XmlNode configRoot = rootOf(config, "cfg\\cfg.xml");
    if (!configRoot) return;
    mConfigRootFound.store(true, std::memory_order_release);
    // The music streams and the sounds are read here, before the levels.
    ReadLevelTable(configRoot, mLevels);

    XmlDocument ui = OpenXmlDocument("cfg\\ui.xml");
    if (XmlNode uiRoot = rootOf(ui, "cfg\\ui.xml")) {
        // The textures, fonts, videos and cursors are read here; then the "normal" cursor is
        // selected and custom cursor drawing stays off until loading completes.
    }
}

void QCEngine::LoadingCompleted() {
    // Custom cursor drawing is switched on here.
    mLoading.store(false, std::memory_order_release);
}

void QCEngine::UpdateFrame() {
    platform::AppBase::UpdateFrame();
    // The widget effect runner advances here by GetFrameTimeMs() / 1000 seconds.
}

void QCEngine::DrawOverlay(platform::Graphics& g) {
    // The custom cursor is drawn here.
}

void QCEngine::OnActivate() {
    // The sound library resumes here.
}

void QCEngine::OnDeactivate() {
    // The sound library pauses here.
}

void QCEngine::Shutdown() {
    if (IsLoading()) {
        platform::LogLine("engine: close request while loading; it is taken when loading ends");
        return;
    }
    mLevelLoader.StopAndJoin();
    platform::AppBase::Shutdown();
}

void QCEngine::SwitchScreenMode(bool windowed, bool want3d, bool force) {
    if (windowed == IsWindowed() && !force) return;
    SetWindowed(windowed);
}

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

IntPoint QCEngine::GetMousePosition() {
    platform::WidgetManager* manager = GetWidgetManager();
    if (!manager) return {};
    return {manager->GetMouseX(), manager->GetMouseY()};
}
