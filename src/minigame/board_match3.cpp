/*
 * Runs a hexagon level from load to result. StartLevel has a worker read the document while the
 * calling thread waits, then applies it through takeLevel, shows the board and begins play. Tick
 * advances the clock, tests the targets and steps the HexBoard rules, and it does so only while
 * the board is visible, loaded, not stopped and focused. The mouse handlers just record position
 * and press; CustomRender finds the cell under the cursor, and the next Tick drags the chain over
 * it. Dialogs hold play through mStopped, and SetStopped(false) resumes it.
 */
#include "minigame/board_match3.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <SDL.h>

#include "engine/engine.h"
#include "engine/text/text_variables.h"
#include "engine/textures/texture_manager.h"
#include "game/screens/ingame/board_pause.h"
#include "game/screens/menus/board_confirm.h"
#include "minigame/hex_dialogs.h"
#include "minigame/hex_hud.h"
#include "platform/draw/image.h"
#include "platform/log.h"
#include "platform/widgets/widget_manager.h"
#include "world/pick_manager.h"

namespace {

const char* const kLoadCancelled = "Ошибка! Аномальная аномальность в области процедуры загрузки!";

}  // namespace

QCBoard_Match3::QCBoard_Match3(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent, GetEngine()) {
    LoadByName(uiRoot, "hexagon", {"menu_hex_button"});
    XmlNode description = FindDialogElement(uiRoot, "hexagon");
    QCEngine* engine = GetEngine();
    SetRect(0, 0, engine ? engine->GetWidth() : 1024, engine ? engine->GetHeight() : 768);
    // The layout may name a pause menu that speaks of the mini-game.
    std::string pauseLayout = BBoard_Pause::kLayout;
    ReadAttributeString(description, "pause_layout", pauseLayout);
    auto pause = std::make_unique<BBoard_Pause>(uiRoot, nullptr, pauseLayout);
    pause->ApplyVisibility(false);
    // The raw pointer is taken before any move, because mHeldPause is empty once the HUD owns the
    // menu.
    mPause = pause.get();
    mHeldPause = std::move(pause);
    // Covers a HUD that already exists; one added later gets the menu in OnChildAdded. The move
    // empties mHeldPause, so the menu is handed over once.
    if (mHud) mHud->AddChild("pause_menu", std::move(mHeldPause));
    auto confirm = std::make_unique<BBoard_Confirm>(uiRoot, "confirm_skip");
    confirm->ApplyVisibility(false);
    mSkipConfirm = AddChild("confirm_skip", std::move(confirm));
    ApplyVisibility(false);
}

QCBoard_Match3::~QCBoard_Match3() {
    // The worker's lambda holds this and writes mPendingDocument, so it has to end before the
    // members are destroyed.
    mOwnLoader.StopAndJoin();
}

// Names must match exactly as spelled here. A child of another type under one of them leaves its
// pointer null, which the users of these pointers test for.
void QCBoard_Match3::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "hexogon_hud") {
        mHud = dynamic_cast<QCBoard_Match3_Hud*>(child);
        if (mHud && mHeldPause) mHud->AddChild("pause_menu", std::move(mHeldPause));
    } else if (name == "briefing") {
        mBriefing = dynamic_cast<QCHexBriefing*>(child);
    } else if (name == "fail_debrieving") {
        mFail = dynamic_cast<QCHexDebriefingFail*>(child);
    } else if (name == "win_debrieving") {
        mWin = dynamic_cast<QCHexDebriefingComplete*>(child);
    }
}

bool QCBoard_Match3::StartLevel(const std::string& levelId) {
    QCEngine* engine = GetEngine();
    LevelLoader& loader = engine ? engine->GetLevelLoader() : mOwnLoader;
    // One worker at a time: a start from inside the wait of another, or while the game board
    // loads, is refused.
    if (mStarting || (loader.IsActive() && !loader.IsDone())) {
        platform::LogLine("hexagon board: a level load is still running; " + levelId + " is not loaded");
        return false;
    }
    mStarting = true;
    // Frames may run during the wait and change the string the caller's reference points to, so
    // the copy is used from here on.
    std::string id = levelId;
    std::string source = engine ? engine->GetLevelSource(id) : id;
    // Tick, mouse presses and drawing all test this flag, which keeps the old level inert while
    // the wait runs frames.
    mLoaded = false;
    ApplyVisibility(false);
    if (engine) engine->ShowLoadScreen();
    uint64_t started = SDL_GetTicks64();

    // The worker only reads the document; the board changes on this thread, after the join.
    mPendingDocument.reset();
    // source is captured by value and mPendingDocument is written without a lock. That holds only
    // while this thread leaves the document alone until the worker has ended.
    bool startedWorker = loader.Start([this, source](const std::atomic<bool>& stop) {
        mPendingDocument = ReadLevelDocument(source, stop);
    });
    if (!startedWorker) {
        platform::LogLine("hexagon board: a level load is still running; " + id + " is not loaded");
        if (engine) engine->HideLoadScreen();
        mStarting = false;
        return false;
    }
    // With an engine the wait keeps running frames and can be broken off; without one Join simply
    // blocks, and cancelled stays false.
    bool cancelled = false;
    if (engine)
        cancelled = RunFramesUntilLoaded(loader, *engine);
    else
        loader.Join();
    LogMessage("Level Loading Time: %d", int(SDL_GetTicks64() - started));
    if (cancelled) {
        LogMessage("%s", kLoadCancelled);
        // The old nodes are not cleared on this path; mLoaded, false since the start, keeps them
        // from being drawn or played.
        mPendingDocument.reset();
        mStarting = false;
        return false;
    }

    // The result is not tested: without a document the level is empty, yet it is still shown and
    // begun, and StartLevel returns true.
    takeLevel(id, std::move(mPendingDocument), source);
    if (engine) engine->HideLoadScreen();
    mStarting = false;
    SetElapsed(0.0f);
    mScore = 0;
    // The HUD places its markers against the full clock when it comes on screen.
    Show();
    BeginLevel();
    if (mBriefing) {
        // Tick leaves the clock at 0 while this is set, so reading the briefing costs no time.
        mStopped = true;
        mBriefing->Show();
    } else {
        SetStopped(false);
    }
    return true;
}

// The stop flag is tested once, before the file is opened; a read that has begun runs to its end.
XmlDocument QCBoard_Match3::ReadLevelDocument(const std::string& source, const std::atomic<bool>& stop) {
    if (source.empty() || stop.load(std::memory_order_acquire)) return nullptr;
    return OpenXmlDocument(source);
}

// Takes the same path through takeLevel as StartLevel, but neither shows the board, resets the
// elapsed time nor calls BeginLevel.
bool QCBoard_Match3::LoadLevelFile(const std::string& levelId) {
    QCEngine* engine = GetEngine();
    std::string source = engine ? engine->GetLevelSource(levelId) : levelId;
    return takeLevel(levelId, source.empty() ? nullptr : OpenXmlDocument(source), source);
}

bool QCBoard_Match3::takeLevel(const std::string& levelId, XmlDocument document, const std::string& source) {
    ClearLevel();
    mCurrentLevelId = levelId;
    // Has to follow ClearLevel, which resets the flag. It is set before the document is checked,
    // so a missing file counts as a loaded, empty level.
    mLoaded = true;
    XmlNode level = document ? document->child("level") : XmlNode();
    if (!level) {
        LogMessage("Error! Level file not found: %s", source.c_str());
        return false;
    }
    applyLevel(level);
    return true;
}

void QCBoard_Match3::applyLevel(XmlNode level) {
    HexBoard::LoadLevelElements(level);
    ReadAttributeFloat(level, "game_time", mClock.game_time);
    ReadAttributeFloat(level, "gold_time", mClock.gold_time);
    ReadAttributeFloat(level, "alarm_gold_time", mClock.alarm_gold_time);
    ReadAttributeFloat(level, "normal_time", mClock.normal_time);
    ReadAttributeFloat(level, "alarm_normal_time", mClock.alarm_normal_time);
    ReadAttributeString(level, "briefing_text", mBriefingText);
    ReadAttributeString(level, "debriefing_complete_text", mDebriefingCompleteText);
    ReadAttributeString(level, "debriefing_fail_text", mDebriefingFailText);
    for (XmlNode element : level.children()) {
        if (std::strcmp(element.name(), "ui_setting") == 0) {
            std::string variable, texture;
            ReadAttributeString(element, "ui_variable", variable);
            ReadAttributeString(element, "ui_texture", texture);
            if (TextureManager* textures = GetTextureManager()) textures->SetImageAlias(variable, texture);
        } else if (std::strcmp(element.name(), "upgrades") == 0) {
            std::string upgrade;
            // An upgrade without a readable, non-empty id is left out, so GetUpgradeIds holds no
            // empty strings.
            if (ReadAttributeText(element, "upgrade_id", upgrade, kIdSize) && !upgrade.empty())
                mUpgradeIds.push_back(upgrade);
        }
    }
    // Runs after the attributes are read, so the text variables carry this level's times.
    setTimeVariables();
}

void QCBoard_Match3::setTimeVariables() {
    TextVariables* variables = GetTextVariables();
    if (!variables) return;
    variables->SetTime("game_time", mClock.game_time);
    variables->SetTime("gold_time", mClock.gold_time);
    variables->SetTime("normal_time", mClock.normal_time);
    variables->SetTime("current_time", 0.0f);
}

void QCBoard_Match3::ClearLevel() {
    HexBoard::ClearLevel();
    mUpgradeIds.clear();
    // The pointer refers to a node of the level just emptied; left standing, it could reach
    // DragOver in a later Tick.
    mUnderMouse = nullptr;
    mPressed = false;
    mLoaded = false;
}

void QCBoard_Match3::BeginLevel() {
    mFinished = false;
    mPressed = false;
    HexBoard::BeginLevel();
    if (!mHud) return;
    // Hiding comes first, so bars of an earlier level do not linger; then the kinds that name an
    // element start at 0.
    mHud->HideProgressWidgets();
    for (const std::string& name : GetKindNames())
        if (const HexTemplate* kind = FindKind(name); kind && !kind->target_progress_element.empty())
            mHud->SetKindProgress(kind->target_progress_element, 0.0f);
}

void QCBoard_Match3::RestartLevel() {
    // Restarting reads the document again instead of resetting the cells in place.
    std::string id = mCurrentLevelId;
    ClearLevel();
    StartLevel(id);
}

void QCBoard_Match3::ShowWin() {
    mStopped = true;
    if (!mWin) return;
    mWin->SetStarCount(GetStarCount());
    mWin->Show();
}

void QCBoard_Match3::showFail() {
    // Set even without a dialog: the elapsed time stays past the limit, so Tick would otherwise
    // fail the level again on each call.
    mStopped = true;
    if (!mFail) return;
    mFail->SetStarCount(1);
    mFail->Show();
}

void QCBoard_Match3::AskSkip() {
    mStopped = true;
    if (mSkipConfirm) mSkipConfirm->Show();
}

void QCBoard_Match3::OnButtonClick(platform::Widget* sender) {
    // The null test matters when there is no confirmation dialog, since two null pointers would
    // compare equal. A dialog closed without an answer counts as a no and play resumes.
    if (!sender || sender != mSkipConfirm) return;
    mSkipConfirm->Hide();
    if (mSkipConfirm->IsAnswered() && mSkipConfirm->IsYes()) {
        // The clock stands and the board stays stopped until the fail dialog leads on.
        mFinished = true;
        showFail();
        return;
    }
    SetStopped(false);
}

float QCBoard_Match3::GetRemainingTime() const {
    if (!HasClock()) return std::numeric_limits<float>::infinity();
    // The clamp keeps the result between 0 and game_time: with 90 seconds and 95 elapsed it gives
    // 0, not -5. HasClock comes first because std::clamp needs a lower bound no greater than the
    // upper.
    return mClock.game_time - std::clamp(GetElapsed(), 0.0f, mClock.game_time);
}

float QCBoard_Match3::GetRemainingFraction() const {
    if (!HasClock()) return 1.0f;
    return GetRemainingTime() / mClock.game_time;
}

int32_t QCBoard_Match3::GetStarCount() const {
    // gold_time is compared with the time left, not the time spent. With game_time 120 and
    // gold_time 60, winning after 50 seconds leaves 70 and gives 3 stars; after 70 seconds it
    // leaves 50 and gives 2. One star is what showFail sets.
    return GetRemainingTime() >= mClock.gold_time ? 3 : 2;
}

void QCBoard_Match3::SetStopped(bool stopped) {
    mStopped = stopped;
    // A hidden board leaves the focus where it is; OnBeforeShow takes it when the board appears.
    if (!stopped && IsVisible()) takeFocus();
}

bool QCBoard_Match3::IsBriefingShown() const {
    // A briefing about to hide already counts as gone though still visible, and one about to show
    // counts as present.
    if (!mBriefing || mBriefing->IsHidePending()) return false;
    return mBriefing->IsVisible() || mBriefing->IsShowPending();
}

void QCBoard_Match3::takeFocus() {
    platform::WidgetManager* manager = GetManager();
    if (!manager) {
        QCEngine* engine = GetEngine();
        manager = engine ? engine->GetWidgetManager() : nullptr;
    }
    if (manager) manager->SetFocus(this);
}

void QCBoard_Match3::OnBeforeShow() {
    if (mHud) {
        // The values come from mClock and the rules' settings, so the level has to be applied
        // before the board is shown.
        HexMarkerValues values;
        values.normal_time = mClock.normal_time;
        values.gold_time = mClock.gold_time;
        values.alarm_normal_time = mClock.alarm_normal_time;
        values.alarm_gold_time = mClock.alarm_gold_time;
        values.work_time = Settings().work_time;
        mHud->SetMarkerValues(values);
        mHud->Show();
    }
    takeFocus();
}

void QCBoard_Match3::OnBeforeHide() {
    if (mHud) mHud->Hide();
}

bool QCBoard_Match3::checkTargets() const {
    for (const std::string& name : GetKindNames()) {
        const HexTemplate* kind = FindKind(name);
        // A kind holds back the win only if it has both a target and a progress element: 7 of 10
        // does, but not when the element name is empty. A level with no such kind passes at once.
        if (kind && kind->target_progress > 0 && kind->progress < kind->target_progress &&
            !kind->target_progress_element.empty())
            return false;
    }
    return true;
}

void QCBoard_Match3::Tick() {
    MarkDirty();
    QCDialog::Tick();
    if (!IsVisible() || !mLoaded || mStopped || !mHasFocus) return;
    QCEngine* engine = GetEngine();
    float dt = float(engine ? engine->GetFrameTimeMs() : platform::AppBase::kUpdateStepMs) / 1000.0f;
    // Once finished, the clock stands, so time cannot run out while the last moves play out.
    if (!mFinished) SetElapsed(GetElapsed() + dt);
    // The clock is tested before the targets: at 60.01 of 60 seconds the level fails even if the
    // last target was reached since the previous tick. Exactly 60 still plays on.
    if (HasClock() && GetElapsed() > mClock.game_time) {
        showFail();
        return;
    }
    if (!mFinished && !mStopped && checkTargets()) mFinished = true;
    HexStep step = UpdateRules(dt);
    // Reaching the targets only sets mFinished; the win waits for a step that reports resolved,
    // which may come several ticks later.
    if (step.resolved && mFinished) ShowWin();
    if (mPressed && mUnderMouse) DragOver(mUnderMouse);
}

void QCBoard_Match3::OnKindProgress(const HexTemplate& kind) {
    if (!mHud || kind.target_progress_element.empty()) return;
    // A kind without a target has nothing left to reach: its bar shows full.
    float value = kind.target_progress > 0
                      ? std::clamp(float(kind.progress) / float(kind.target_progress), 0.0f, 1.0f)
                      : 1.0f;
    mHud->SetKindProgress(kind.target_progress_element, value);
}

// Only the position is stored, because finding the cell needs the render offset and the images
// drawn, both known in CustomRender.
void QCBoard_Match3::MouseMove(int x, int y) {
    mMouseX = x;
    mMouseY = y;
}

void QCBoard_Match3::MouseDrag(int x, int y) {
    mMouseX = x;
    mMouseY = y;
}

void QCBoard_Match3::MouseDown(int x, int y, int clickCount) {
    QCDialog::MouseDown(x, y, clickCount);
    mMouseX = x;
    mMouseY = y;
    if (!mLoaded || platform::ButtonOfClickCount(clickCount) != platform::MouseButton::Left || IsResolving())
        return;
    // A layer 1 node still being destroyed blocks the press even when IsResolving is false.
    for (const QCHexagonNode* node : GetNodes(1))
        if (node->GetState() == QCHexagonNode::kDestroying) return;
    // No chain starts here; the next active Tick passes the cell under the cursor to DragOver.
    mPressed = true;
}

void QCBoard_Match3::MouseUp(int x, int y, int clickCount) {
    // Only a single left click ends the chain: the release of a double click, or of the right
    // button, leaves it as it is.
    if (!mLoaded || clickCount != 1 || IsResolving()) return;
    mPressed = false;
    ReleaseChain();
}

void QCBoard_Match3::CustomRender(platform::Graphics& g) {
    DrawnNodes().clear();
    // Cleared before the loaded test, so drawing an unloaded board leaves no cell picked.
    mUnderMouse = nullptr;
    if (!mLoaded) return;
    // The cells are placed in the render widget; the mouse is known in the board.
    IntPoint origin{g.GetTransX() - GetAbsX(), g.GetTransY() - GetAbsY()};
    // With the render offset at (300, 100) and the board at (100, 0), origin is (200, 100), and a
    // mouse at (250, 130) becomes (50, 30) among the cells.
    IntPoint mouse{mMouseX - origin.x, mMouseY - origin.y};
    SetMousePosition(mouse);
    // Layer 2 is drawn first and layer 3 last, so layer 3 lies on top.
    for (int layer : {2, 1, 3})
        for (QCHexagonNode* node : GetNodes(layer))
            if (node->IsDrawable()) node->Draw(g, node->GetDrawPosition() + node->GetOffset());
    const std::vector<HexDrawnNode>& drawn = DrawnNodes();
    // Walks backwards to try the topmost image first; a transparent pixel lets the search go on to
    // the node beneath.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if (IsDrawnPixelOpaque(it->image, it->target, it->source, false, mouse)) {
            mUnderMouse = it->node;
            break;
        }
    }
}
