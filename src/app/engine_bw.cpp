/*
 * Runs the game on top of the engine: builds the screens from the interface layout, hangs them
 * together, and leads from loading to the splash, a comic, the menu or a level. LoadResources
 * builds the screens, LoadingCompleted attaches them, and a posted request then starts the game
 * from UpdateFrame. Two arrays share each screen: mScreens points at it wherever it is, while
 * mHeldScreens owns it only as long as it has no parent. Code that moves a screen must keep the
 * two in step, which is why moves go through TakeScreen.
 */
#include "app/engine_bw.h"

#include "engine/sound/music_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/localization_table.h"
#include "engine/textures/cursor_manager.h"
#include "game/achievement_state.h"
#include "game/game.h"
#include "game/game_object_types.h"
#include "game/hud/tutorial_dialogs.h"
#include "game/hud/ui_order.h"
#include "game/screens/achievements/achievement_window.h"
#include "game/screens/career/board_career.h"
#include "game/screens/career/board_comix.h"
#include "game/screens/career/board_confirm_level.h"
#include "game/screens/career/board_final_screen.h"
#include "game/screens/career/briefing.h"
#include "game/screens/career/career_element.h"
#include "game/screens/career/debriefing.h"
#include "game/screens/endless/board_infinity.h"
#include "game/screens/endless/board_infinity_debrif.h"
#include "game/screens/ingame/ingame_dialog.h"
#include "game/screens/menus/board_confirm.h"
#include "game/screens/menus/board_help.h"
#include "game/screens/menus/board_hiscore.h"
#include "game/screens/menus/board_input_name.h"
#include "game/screens/menus/board_load_screen.h"
#include "game/screens/menus/board_main_menu.h"
#include "game/screens/menus/board_menu.h"
#include "game/screens/menus/board_options.h"
#include "game/screens/menus/board_profile_dif.h"
#include "game/screens/menus/board_profiles.h"
#include "game/screens/menus/board_splash.h"
#include "graphics/effect.h"
#include "graphics/effect_runner.h"
#include "minigame/board_match3.h"
#include "minigame/hex_dialogs.h"
#include "minigame/hex_hud.h"
#include "objects/object_types.h"
#include "platform/log.h"
#include "platform/widgets/widget.h"
#include "platform/widgets/widget_manager.h"
#include "ui/dialog.h"
#include "world/board_game.h"

namespace {

// A document that did not open gives an empty node, in which every lookup finds nothing, so
// callers need no check of their own.
XmlNode configRootOf(const XmlDocument& document) {
    return document ? document->child("root") : XmlNode();
}

}  // namespace

// The widget and object types are registered here, ahead of LoadResources, which builds the
// screens. The difficulty table starts with defaults and is read from the configuration only in
// LoadingCompleted.
QCEngine_BW::QCEngine_BW() {
    std::string settingsPath;
    BuildSettingsPath(settingsPath);
    mDifficulty = MakeDefaultDifficultyTable();
    SetProductName("Bustlework");
    SetProductVersion("2.0");
    SetRegistryKey("Quillmoor\\Bustlework");
    SetScreenSize(1024, 768);
    FillGameObjectTypes();
    QCUIOrder::RegisterWidgetType();
    QCCareerElement::RegisterWidgetType();
    QCBoard_Match3_Hud::RegisterWidgetType();
    QCTutorialDialog::RegisterWidgetTypes();
    FillObjectTypes();
    // The services own both objects; the members are plain pointers to them.
    mEffects = &GetServices().Add<EffectLibrary>();
    mWidgetRunner = &GetServices().Add<WidgetEffectRunner>();
    auto root = std::make_unique<QCDialog>();
    root->SetName("root");
    // The pointer is taken before the move, which leaves root empty; the dialog itself stays at
    // the same address.
    gRootDialog = root.get();
    SetRootDialog(std::move(root));
}

// The order matters: loading stops first, the settings are saved while the screens that the hooks
// can reach still exist, and the level loader is joined before the board closes and the screens
// are destroyed.
QCEngine_BW::~QCEngine_BW() {
    StopLoading();
    mPref.Save();  // writes nothing when the settings were never read
    GetLevelLoader().StopAndJoin();
    // The cast gives null both for a missing screen and for one of another class, so either is
    // passed over.
    if (auto* board = dynamic_cast<QCBoard_Game*>(GetScreen(kGameBoard))) board->Close();
    mDifficulty.clear();
    DestroyScreens();
    QCUIOrder::ClearTemplates();
    gRootDialog = nullptr;
}

// The store and the hooks are set before Load, so that loading already finds them in place.
bool QCEngine_BW::Init() {
    if (!QCEngine::Init()) return false;
    mPref.SetOptionsStore(GetOptions());
    mPref.SetHooks(MakePrefHooks());
    mPref.Load();
    return true;
}

// Joins the settings to the rest of the game without their knowing its classes. Most hooks look
// their service up at each call, so one that does not exist at that moment is skipped or answered
// with an empty value. Those that capture this must not be called once the engine is gone.
PrefHooks QCEngine_BW::MakePrefHooks() {
    PrefHooks hooks;
    hooks.getText = [](const std::string& id) {
        LocalizationTable* texts = GetLocalizationTable();
        return texts ? texts->GetText(id) : std::u16string();
    };
    hooks.setMusicVolume = [](int volume) {
        if (MusicManager* music = GetMusicManager()) music->SetVolume(volume);
    };
    hooks.setSoundVolume = [](int volume) {
        if (SoundManager* sounds = GetSoundManager()) sounds->SetVolume(volume);
    };
    hooks.switchScreenMode = [this](bool windowed, bool want3d, bool force) {
        SwitchScreenMode(windowed, want3d, force);
    };
    hooks.isWindowed = [this] { return IsWindowed(); };
    hooks.loadAchievements = [](const AchievementFlags& flags) { gAchievementState->SetFlags(flags); };
    hooks.storeAchievements = [](AchievementFlags& flags) { flags = gAchievementState->GetFlags(); };
    hooks.getPlayingLevelId = [] {
        QCBoard_Game* board = GetGameBoard();
        return board ? board->GetLevelName() : std::string();
    };
    hooks.writeUpgradeNames = [](ProfileImage& profile) {
        if (const QCUpgradeManager* upgrades = GetUpgradeManager()) upgrades->WriteUpgradeNames(profile);
    };
    hooks.setSystemCursor = [this](bool on) {
        GetConfig()->SetSystemCursor(on);
        CursorManager* cursors = GetCursorManager();
        if (!cursors) return;
        // The current mode is set again after the switch, with "normal" standing in when no mode
        // has been set yet.
        std::string mode = cursors->GetCurrentMode();
        cursors->SetCursor(mode.empty() ? "normal" : mode);
    };
    return hooks;
}

void QCEngine_BW::LoadEffectFile(XmlNode root) {
    mEffects->LoadEffectCommands(root);
    mEffects->LoadEffects(root);
    mEffects->LoadParticleSystems(root);
}

void QCEngine_BW::LoadResources() {
    QCEngine::LoadResources();
    XmlDocument ui = OpenXmlDocument("cfg\\ui.xml");
    BuildScreens(configRootOf(ui));
}

// Builds the screens unattached: each is only held here, and AttachScreens gives it a parent or a
// place in the widget manager later. Screens whose layout may be missing are tested first, and
// code that uses them has to accept a null screen.
void QCEngine_BW::BuildScreens(XmlNode uiRoot) {
    // Before the HUD's order icons are made.
    QCUIOrder::LoadTemplates(uiRoot);
    // In the editor the two boards are left to LoadingCompleted.
    if (!GetAppConfig()->GetEditor()) BuildBoards(uiRoot);
    InstallScreen(kMenuBackground, std::make_unique<QCBoard_Menu>(uiRoot));
    InstallScreen(kMainMenu, std::make_unique<QCBoard_MainMenu>(uiRoot));
    InstallScreen(kCareer, std::make_unique<QCBoard_Career>(uiRoot));
    InstallScreen(kInfinity, std::make_unique<QBoard_Infinity>(uiRoot));
    InstallScreen(kInfinityDebrif, std::make_unique<QBoard_InfinityDebrif>(uiRoot));
    InstallScreen(kSplash, std::make_unique<QCBoard_Splash>(uiRoot));
    InstallScreen(kFinalScreen, std::make_unique<BBoard_FinalScreen>(uiRoot));
    InstallScreen(kConfirm, std::make_unique<BBoard_Confirm>(uiRoot, "confirm"));
    InstallScreen(kConfirmSysMessage, std::make_unique<BBoard_Confirm>(uiRoot, "confirm_sysmessage"));
    InstallScreen(kConfirmProfileError, std::make_unique<BBoard_Confirm>(uiRoot, "confirm_profile_error"));
    InstallScreen(kDebriefing, std::make_unique<QCDebriefing>(uiRoot));
    InstallScreen(kBriefing, std::make_unique<QCBriefing>(uiRoot));
    InstallScreen(kConfirmLevel, std::make_unique<QCBoard_ConfirmLevel>(uiRoot));
    InstallScreen(kOptions, std::make_unique<QCBoard_Options>(uiRoot));
    // Without its layout there is no achievement window, and the main menu's button opens nothing.
    if (FindDialogElement(uiRoot, "achievement_window"))
        InstallScreen(kAchievementWindow, std::make_unique<QCAchievementWindow>(uiRoot));
    InstallScreen(kComix, std::make_unique<QCBoard_Comix>(uiRoot));
    InstallScreen(kProfiles, std::make_unique<QCBoard_Profiles>(uiRoot));
    InstallScreen(kHelp, std::make_unique<QCBoard_Help>(uiRoot));
    InstallScreen(kHiScore, std::make_unique<QBoard_HiScore>(uiRoot));
    InstallScreen(kInputName, std::make_unique<BBoard_InputName>(uiRoot));
    // Without its layout there is no conversation dialog, and levels go on without their conversations.
    if (FindDialogElement(uiRoot, "dialogs"))
        InstallScreen(kIngameDialog, std::make_unique<QCIngameDialog>(uiRoot));
    // One difficulty dialog for each screen that asks for it.
    for (Screen screen : {kDebriefingDifficult, kHexWinDifficult, kHexFailDifficult, kCareerDifficult})
        InstallScreen(screen, std::make_unique<QCBoard_ProfileDif>(uiRoot));
    // Without its layout a hexagon dialog is left out, and the board goes on without it.
    if (FindDialogElement(uiRoot, "hex_win_debriefing"))
        InstallScreen(kHexWinDebriefing, std::make_unique<QCHexDebriefingComplete>(uiRoot));
    if (FindDialogElement(uiRoot, "hex_lose_debriefing"))
        InstallScreen(kHexFailDebriefing, std::make_unique<QCHexDebriefingFail>(uiRoot));
    if (FindDialogElement(uiRoot, "hex_briefing"))
        InstallScreen(kHexBriefing, std::make_unique<QCHexBriefing>(uiRoot));
    // Without its layout there is no load screen, and levels load behind the screen they left.
    if (FindDialogElement(uiRoot, "load_screen"))
        InstallScreen(kLoadScreen, std::make_unique<QCBoard_LoadScreen>(uiRoot));
}

// Called from two places, so it builds only the boards that do not exist yet, whereas
// InstallScreen on its own would replace them.
void QCEngine_BW::BuildBoards(XmlNode uiRoot) {
    if (!GetScreen(kGameBoard)) {
        auto board = std::make_unique<QCGame_FrostelCasual>(uiRoot);
        // The configuration is read while the pointer still has its own class and has not been
        // moved away.
        board->LoadConfigFile();
        InstallScreen(kGameBoard, std::move(board));
    }
    // Without its layout there is no hexagon board, and its levels cannot be started.
    if (!GetScreen(kHexagonBoard) && FindDialogElement(uiRoot, "hexagon"))
        InstallScreen(kHexagonBoard, std::make_unique<QCBoard_Match3>(uiRoot));
}

// The result of TakeScreen is dropped, which destroys the old widget. Its pointer stays in
// mScreens until the next line, so nothing may look the screen up in between.
void QCEngine_BW::InstallScreen(Screen screen, std::unique_ptr<QCCandyWidget> widget) {
    TakeScreen(screen);  // a screen built again replaces the old one
    // The plain pointer is stored first, since the move on the next line empties widget.
    mScreens[screen] = widget.get();
    mHeldScreens[screen] = std::move(widget);
}

// The screen handed to the caller from wherever it is: out of its parent, or from this object (and
// out of the widget manager when it is top-level).
std::unique_ptr<QCCandyWidget> QCEngine_BW::TakeScreen(Screen screen) {
    // The entry in mScreens is not cleared: the caller has to keep the widget alive or replace the
    // entry.
    QCCandyWidget* widget = mScreens[screen];
    if (!widget) return nullptr;
    if (platform::Widget* parent = widget->GetParent()) {
        std::unique_ptr<platform::Widget> taken = parent->RemoveWidget(widget);
        // If the parent does not give the widget up, the caller gets nothing and ownership stays
        // where it was.
        if (!taken) return nullptr;
        taken.release();  // the same object, owned again below with its own type
        return std::unique_ptr<QCCandyWidget>(widget);
    }
    // The widget leaves the manager before its ownership is passed on, so the manager is not left
    // with a pointer to something the new owner may destroy.
    if (platform::WidgetManager* manager = widget->GetManager()) manager->RemoveWidget(widget);
    return std::move(mHeldScreens[screen]);
}

// Finishes what needs all resources: boards first, since attaching passes over a screen that does
// not exist, then the difficulty table, then the screen tree. When a splash is shown,
// StartAfterSplash is not called from here.
void QCEngine_BW::LoadingCompleted() {
    QCEngine::LoadingCompleted();
    // Only the editor gets here with boards still to build, as BuildScreens skipped them.
    if (GetAppConfig()->GetEditor() && (!GetScreen(kGameBoard) || !GetScreen(kHexagonBoard))) {
        XmlDocument ui = OpenXmlDocument("cfg\\ui.xml");
        BuildBoards(configRootOf(ui));
    }
    XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
    ReadDifficultyTable(configRootOf(config), mDifficulty);
    AttachScreens();
    if (GetAppConfig()->GetSplash() && GetScreen(kSplash)) {
        ShowScreen(kSplash);
        return;
    }
    StartAfterSplash();
}

// Gives each screen its place. Both helpers ignore a screen that was not built, so an optional
// dialog needs no test here. The names are the keys under which a parent holds its child, so they
// must stay as the layouts and lookups spell them, "conform" and "win_debrieving" included.
void QCEngine_BW::AttachScreens() {
    AddTopLevel(kGameBoard);
    if (GetScreen(kHexagonBoard)) {
        AddTopLevel(kHexagonBoard);
        AttachChild(kHexagonBoard, "win_debrieving", kHexWinDebriefing);
        AttachChild(kHexagonBoard, "fail_debrieving", kHexFailDebriefing);
        AttachChild(kHexagonBoard, "briefing", kHexBriefing);
    }
    AddTopLevel(kMenuBackground);
    for (Screen screen : {kSplash, kDebriefing, kInfinityDebrif, kBriefing, kIngameDialog, kInputName})
        AddTopLevel(screen);
    AttachChild(kGameBoard, "comix", kComix);
    AttachChild(kCareer, "confirm_level", kConfirmLevel);
    AddTopLevel(kLoadScreen);
    AddTopLevel(kFinalScreen);
    const struct {
        const char* name;
        Screen screen;
    } menuChildren[] = {
        {"main_menu", kMainMenu},
        {"career", kCareer},
        {"options", kOptions},
        {"achievement_window", kAchievementWindow},
        {"profiles", kProfiles},
        {"help", kHelp},
        {"hiscore", kHiScore},
        {"infinity", kInfinity},
        {"conform", kConfirm},
        {"confirm_sysmessage", kConfirmSysMessage},
        {"confirm_profile_error", kConfirmProfileError},
    };
    // These screens live under the menu background, which is why showing the main menu means
    // showing both.
    for (const auto& child : menuChildren) AttachChild(kMenuBackground, child.name, child.screen);
    AttachChild(kHexFailDebriefing, "difficult", kHexFailDifficult);
    AttachChild(kHexWinDebriefing, "difficult", kHexWinDifficult);
    AttachChild(kCareer, "difficult", kCareerDifficult);
    AttachChild(kInfinity, "difficult", kInfinityDifficult);
    AttachChild(kDebriefing, "difficult", kDebriefingDifficult);
    // The loop covers children as well as top-level screens, since mScreens lists both; each then
    // stays hidden until it is shown.
    for (QCCandyWidget* screen : mScreens)
        if (screen) screen->ApplyVisibility(false);
}

// Puts a screen directly into the widget manager, which gets a plain pointer while this object
// keeps the ownership.
void QCEngine_BW::AddTopLevel(Screen screen) {
    platform::Widget* widget = GetScreen(screen);
    if (!widget || !GetWidgetManager()) return;
    // An empty slot means that a parent owns the screen. The comic under the game board, for
    // example, is taken out of it and held here; a screen already held stays as it is.
    if (!mHeldScreens[screen]) mHeldScreens[screen] = TakeScreen(screen);
    GetWidgetManager()->AddWidget(widget);
}

// Moves a screen under another and hands over its ownership, which leaves its slot in mHeldScreens
// empty.
void QCEngine_BW::AttachChild(Screen parent, const char* name, Screen child) {
    QCCandyWidget* owner = GetScreen(parent);
    QCCandyWidget* widget = GetScreen(child);
    // A screen cannot go under itself or under its own descendant: the two would own each other
    // and be cut off from the rest.
    if (!owner || !widget || owner == widget || widget->IsAncestorOf(owner)) return;
    // Nothing is done when it already hangs there under this name; under another name it is taken
    // out and added again.
    if (widget->GetParent() == owner && widget->GetName() == name) return;
    owner->AddChild(name, TakeScreen(child));
}

void QCEngine_BW::ShowScreen(Screen screen) {
    if (QCCandyWidget* widget = GetScreen(screen)) widget->Show();
}

// Focus and order are set before the screen is shown. Without a widget manager it is still shown,
// just not raised.
void QCEngine_BW::ShowInFront(Screen screen) {
    QCCandyWidget* widget = GetScreen(screen);
    if (!widget) return;
    if (platform::WidgetManager* manager = GetWidgetManager()) {
        manager->SetFocus(widget);
        manager->BringToFront(widget);
    }
    widget->Show();
}

// A forced comic comes before the startup request. Its screen normally hangs under the game board,
// which is hidden at this point, so it is made top-level to be seen alone. No request is posted on
// that path, so the menu or level waits until -1 is posted.
void QCEngine_BW::StartAfterSplash() {
    auto* comix = dynamic_cast<QIComix*>(GetScreen(kComix));
    if (GetAppConfig()->GetForceComix() != 0 && comix && GetWidgetManager()) {
        AddTopLevel(kComix);
        comix->StartComic(GetAppConfig()->GetForceComix());
        return;
    }
    PostRequest(-1);
}

// The code is written before the flag, and the release here pairs with the acquire in UpdateFrame,
// so whoever sees the flag also sees the code. There is one slot, not a queue: a second request
// before the next frame replaces the first.
void QCEngine_BW::PostRequest(int32_t code) {
    mRequestCode.store(code, std::memory_order_relaxed);
    mRequestPending.store(true, std::memory_order_release);
}

void QCEngine_BW::UpdateFrame() {
    QCEngine::UpdateFrame();
    // Actions of widgets built while loading start here, on the main thread.
    mWidgetRunner->RunQueuedActions();
    // Milliseconds become seconds, so a frame of 20 ms advances the effects by 0.02.
    mWidgetRunner->Update(float(GetFrameTimeMs()) / 1000.0f);
    // The exchange reads and clears the flag in one step, so a request is handled once, and one
    // posted while it is being handled waits for the next frame.
    if (!mRequestPending.exchange(false, std::memory_order_acq_rel)) return;
    HandleRequest(mRequestCode.load(std::memory_order_relaxed));
}

// Startup needs no board, so -1 is handled before the check for one. Codes other than those tested
// here do nothing.
void QCEngine_BW::HandleRequest(int32_t code) {
    if (code == -1) {
        HandleStartupRequest();
        return;
    }
    if (!GetScreen(kGameBoard)) return;
    if (code == 1 || code == 8 || code == 12) ShowScreen(kBriefing);
}

// Ends the startup with either the main menu or a level, as the configuration says.
void QCEngine_BW::HandleStartupRequest() {
    platform::Widget* comix = GetScreen(kComix);
    // No parent but a manager means that the comic was made top-level by StartAfterSplash; it goes
    // back under the game board.
    if (comix && !comix->GetParent() && comix->GetManager()) {
        GetWidgetManager()->RemoveWidget(comix);
        AttachChild(kGameBoard, "comix", kComix);
    }
    if (CursorManager* cursors = GetCursorManager()) cursors->Enable();
    AppConfig* config = GetAppConfig();
    if (config->GetMainMenu()) {
        if (GetWidgetManager()) GetWidgetManager()->SetFocus(nullptr);
        ShowScreen(kMenuBackground);
        ShowScreen(kMainMenu);
        // Profiles exist but none could be made current, so the error dialog comes up over the
        // menu, which has to be shown first. With no profiles at all there is no error.
        if (mPref.GetProfileCount() >= 1 && !mPref.IsProfileLoaded()) ShowProfileError();
        return;
    }
    std::string level = config->GetStartLevel();
    // With the menu turned off and no start level named, play begins in the tutorial.
    StartLevel(level.empty() ? std::string("tutorial_level") : level);
}

void QCEngine_BW::ShowProfileError() {
    ShowProfileErrorDialog(GetScreen(kMainMenu));
}

// Hangs a screen under a parent for as long as it is needed there, then shows it. The result is
// null when either is missing or the move would close a loop; a screen already in place is just
// shown.
QCCandyWidget* QCEngine_BW::MoveScreenUnder(QCCandyWidget* parent, const std::string& name, Screen screen) {
    QCCandyWidget* widget = GetScreen(screen);
    if (!parent || !widget || widget == parent || widget->IsAncestorOf(parent)) return nullptr;
    if (widget->GetParentWidget() != parent || widget->GetName() != name) {
        QCCandyWidget* old = parent->FindChild(name, false);
        // Another widget under the same name is taken out first and goes back to its slot, so that
        // a shared name does not destroy a screen.
        if (old && old != widget) KeepScreen(parent->DetachChild(old));
        parent->AddChild(name, TakeScreen(screen));
    }
    widget->Show();
    return widget;
}

// Finds the slot by address and returns the ownership to it. The test of widget ends the loop
// after the move; a widget that is not one of the screens is destroyed on return.
void QCEngine_BW::KeepScreen(std::unique_ptr<QCCandyWidget> widget) {
    for (size_t i = 0; widget && i < mScreens.size(); ++i)
        if (mScreens[i] == widget.get()) mHeldScreens[i] = std::move(widget);
}

// The level's type picks the board. An unknown type and a known one whose board was not built both
// end in LeaveUnplayableLevel. The spelling "standart" is the value compared with the level data.
void QCEngine_BW::StartLevel(const std::string& levelId) {
    LevelInfo info = GetLevelInfo(levelId);
    if (info.type == "standart" && GetScreen(kGameBoard)) {
        PlayLevelOnGameBoard(levelId);
    } else if (info.type == "match3" && GetScreen(kHexagonBoard)) {
        PlayLevelOnHexagonBoard(levelId);
    } else {
        LeaveUnplayableLevel(levelId);
    }
}

// Repeats the conditions of StartLevel without starting anything; a new level type has to be added
// to both.
bool QCEngine_BW::CanStartLevel(const std::string& levelId) const {
    LevelInfo info = GetLevelInfo(levelId);
    return (info.type == "standart" && GetScreen(kGameBoard)) ||
           (info.type == "match3" && GetScreen(kHexagonBoard));
}

// The screen that asked for the level has gone already: the menu takes over, as after a level that
// does not load.
void QCEngine_BW::LeaveUnplayableLevel(const std::string& levelId) {
    if (IsShuttingDown()) return;
    platform::LogLine("engine: level \"" + platform::Printable(levelId) +
                      "\" has no board to play it; back to the main menu");
    // A level still loaded on the game board is dropped and the board hidden before the menu comes
    // up.
    if (auto* board = dynamic_cast<QCBoard_Game*>(GetScreen(kGameBoard))) {
        board->UnloadLevel();
        board->ApplyVisibility(false);
    }
    ShowMainMenu();
}

void QCEngine_BW::PlayLevelOnGameBoard(const std::string& levelId) {
    auto* board = dynamic_cast<QCBoard_Game*>(GetScreen(kGameBoard));
    // A level that fails during shutdown is left without a message or a menu, as the screens are
    // about to go.
    if (!board || board->PlayLevel(levelId) || IsShuttingDown()) return;
    platform::LogLine("engine: level " + levelId + " did not load; back to the main menu");
    ShowMainMenu();
}

void QCEngine_BW::ShowMainMenu() {
    ShowScreen(kMenuBackground);
    ShowScreen(kMainMenu);
}

void QCEngine_BW::PlayLevelOnHexagonBoard(const std::string& levelId) {
    auto* board = dynamic_cast<QCBoard_Match3*>(GetScreen(kHexagonBoard));
    // A café evening that led here goes first: it would stay loaded and drawn behind the board.
    if (auto* game = dynamic_cast<QCBoard_Game*>(GetScreen(kGameBoard)); board && game) {
        game->UnloadLevel();
        game->ApplyVisibility(false);
    }
    if (!board || board->StartLevel(levelId) || IsShuttingDown()) return;
    platform::LogLine("engine: hexagon level " + platform::Printable(levelId) + " did not start");
}

void QCEngine_BW::ShowLoadScreen() {
    ShowInFront(kLoadScreen);
}

void QCEngine_BW::HideLoadScreen() {
    if (QCCandyWidget* screen = GetScreen(kLoadScreen)) screen->Hide();
}

void QCEngine_BW::ShowFinalScreen() {
    ShowInFront(kFinalScreen);
}

QCFlagInterface* QCEngine_BW::GetFlagInterface() {
    return GetUpgradeManager();
}

void QCEngine_BW::ShowOrderFocus(int value) {
    if (QCGame_FrostelCasual* game = GetGame()) game->ShowOrderFocus(value);
}

void QCEngine_BW::HideOrderFocus() {
    if (QCGame_FrostelCasual* game = GetGame()) game->HideOrderFocus();
}

// An unlisted difficulty gets a default modifier; find is used so that the lookup adds nothing to
// the table.
DifficultyModifier QCEngine_BW::GetDifficultyModifier(int32_t difficulty) const {
    auto it = mDifficulty.find(difficulty);
    return it == mDifficulty.end() ? DifficultyModifier{} : it->second;
}

// A screen under another goes with its parent.
void QCEngine_BW::DestroyScreens() {
    // Only held screens are destroyed directly, each taken out of the manager first. The pointers
    // in mScreens are cleared at the end, so they must not be followed while the loop runs.
    platform::WidgetManager* manager = GetWidgetManager();
    for (std::unique_ptr<QCCandyWidget>& screen : mHeldScreens) {
        if (screen && manager) manager->RemoveWidget(screen.get());
        screen.reset();
    }
    mScreens.fill(nullptr);
}
