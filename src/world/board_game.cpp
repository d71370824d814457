/*
 * Runs one level of play, from reading its files to its end. PlayLevel unloads the old level, lets
 * a worker read the XML documents, builds the objects, walkers and events from them on the calling
 * thread, then shows the board and calls BeginPlay. From then on Tick drives UpdatePlay, which
 * advances clocks, events, objects and clicks while IsPlaying holds. A finished level plays on for
 * a short time before EndLevel stops it. mLevelName marks a loaded level and mPlaying a running
 * one; UnloadLevel stops play first.
 */
#include "world/board_game.h"

#include <algorithm>

#include <SDL.h>

#include "engine/engine.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/text_variables.h"
#include "platform/log.h"
#include "platform/widgets/widget_manager.h"
#include "world/pick_item.h"

namespace {

QCBoard_Game* gGameBoard = nullptr;

constexpr size_t kPathLimit = 259;
constexpr float kLevelEndSeconds = 5.0f;

// The approach points the level's pick objects offer a walker, in object name order.
std::vector<PathPoint> approachPoints(const std::string& walker) {
    std::vector<PathPoint> points;
    for (const auto& [name, object] : gPickItemsByName) {
        PickPoint pick;
        if (!object || !object->FindPoint(walker, pick)) continue;
        PathPoint point;
        point.name = name;
        point.position = pick.offset;
        point.direction = pick.direction;
        point.dynamic = pick.dynamic;
        points.push_back(point);
    }
    return points;
}

}  // namespace

QCBoard_Game* GetGameBoard() {
    return gGameBoard;
}

QCBoard_Game::QCBoard_Game() : QCCandyWidget(nullptr) {
    gGameBoard = this;
    QCEngine* engine = GetEngine();
    SetRect(0, 0, engine ? engine->GetWidth() : 1024, engine ? engine->GetHeight() : 768);
    for (const std::string& name : gWalkerNames) mWalkers.emplace(name, std::make_unique<PathWalker>(name));
}

QCBoard_Game::~QCBoard_Game() {
    // The worker writes into this board's documents, so it has to end before the members go away.
    mOwnLoader.StopAndJoin();
    UnloadLevel();
    // A board created later has put itself here already and must stay registered.
    if (gGameBoard == this) gGameBoard = nullptr;
}

PathWalker* QCBoard_Game::GetWalker(const std::string& name) const {
    auto found = mWalkers.find(name);
    return found == mWalkers.end() ? nullptr : found->second.get();
}

void QCBoard_Game::LoadConfigFile() {
    XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
    LoadConfig(config ? config->child("root") : XmlNode());
}

void QCBoard_Game::Close() {
    UnloadLevel();
    ClearConfig();
}

bool QCBoard_Game::PlayLevel(const std::string& levelId) {
    // Copied because UnloadLevel clears mLevelName, which the argument may refer to, and because
    // the worker needs an id of its own.
    std::string id = levelId;
    // The old level goes on the main thread, before the worker starts; the board neither ticks nor
    // draws until play begins, without waiting on an "onhide" effect.
    UnloadLevel();
    ApplyVisibility(false);
    QCEngine* engine = GetEngine();
    if (engine) engine->ShowLoadScreen();
    uint64_t started = SDL_GetTicks64();

    LevelLoader& loader = engine ? engine->GetLevelLoader() : mOwnLoader;
    // An earlier worker may still be writing the documents, so it is waited for before a new one
    // starts.
    loader.Join();
    bool startedWorker =
        loader.Start([this, id](const std::atomic<bool>& stop) { ReadLevelFiles(id, stop); });
    if (!startedWorker) {
        platform::LogLine("board: a level load is still running; " + id + " is not loaded");
        if (engine) engine->HideLoadScreen();
        return false;
    }
    // The frames keep the load screen animating; a close request stops the worker between its steps.
    bool cancelled = false;
    if (engine)
        cancelled = RunFramesUntilLoaded(loader, *engine);
    else
        loader.Join();
    platform::LogDetail("Level Loading Time: " + std::to_string(SDL_GetTicks64() - started));
    // What the worker had read is dropped, so nothing stale is left for the next load.
    if (cancelled) {
        closeDocuments();
        return false;
    }
    LoadLevel(id);
    if (engine) engine->HideLoadScreen();
    // The board stays hidden with nothing loaded; the caller goes back to a screen of its own.
    if (mLoadFailed) return false;
    // Through OnBeforeShow, which the game uses to show what it lays over the board.
    Show();
    BeginPlay();
    return true;
}

// Runs on the worker and touches just the two documents and the object path; building the level
// waits for LoadLevel. Failure is not returned: a missing document stays null and LoadLevel finds
// it.
void QCBoard_Game::ReadLevelFiles(const std::string& levelId, const std::atomic<bool>& stop) {
    QCEngine* engine = GetEngine();
    std::string source = engine ? engine->GetLevelSource(levelId) : levelId;
    mLevelDocument = source.empty() ? nullptr : OpenXmlDocument(source);
    // The stop flag is looked at between the two files, so a cancelled load skips the second one.
    if (!mLevelDocument || stop.load(std::memory_order_acquire)) return;
    XmlNode level = levelNode();
    std::string doc;
    ReadAttributeString(level, "doc", doc);
    if (doc.size() > kPathLimit) doc.resize(kPathLimit);
    mObjectDocumentPath = doc;
    if (!doc.empty()) mObjectDocument = OpenXmlDocument(doc);
}

void QCBoard_Game::LoadLevel(const std::string& levelId) {
    mLevelName = levelId;
    QCEngine* engine = GetEngine();
    // Without an engine there is no level table: the flag the game set stays.
    if (engine) mEndless = engine->IsInfinityLevel(levelId);
    XmlNode level = levelNode();
    XmlNode root = mObjectDocument ? mObjectDocument->child("root") : XmlNode();
    mLoadFailed = !level || !root;
    if (mLoadFailed) {
        // A level without its objects could never finish; nothing of the previous level stays.
        platform::LogLine("board: level " + levelId + " has no level element or no object document root (" +
                          mObjectDocumentPath + ")");
        closeDocuments();
        // With the name empty, UnloadLevel sees nothing to undo.
        mLevelName.clear();
        return;
    }
    bool hasObjects = false;
    ForEachXmlNode(root, "objects/object", [&](XmlNode) {
        hasObjects = true;
        return false;
    });
    if (!hasObjects) {
        // Nothing to serve or to finish: play would stand still.
        platform::LogLine("board: level " + levelId + " is refused: its object document (" +
                          mObjectDocumentPath + ") has no objects");
        mLoadFailed = true;
        closeDocuments();
        mLevelName.clear();
        return;
    }
    LoadLevelUpgrades(root, level);
    mObjects.LoadLevelObjects(root);
    mObjects.BindLevelObjects(level);
    mObjects.SortLevelObjects(mObjectDocumentPath);
    if (mEndless) loadStages(level);
    // Walkers follow the objects, because approachPoints asks the level's pick items for their
    // points.
    loadWalkers(root, level);
    mEvents.SetMode(mEndless ? LevelEventQueue::kRandom : LevelEventQueue::kTimePoints);
    mEvents.Load(level);
    OnLevelLoaded(root, level);
    // root and level are nodes of these documents, so they are closed after the last reader.
    closeDocuments();
}

XmlNode QCBoard_Game::levelNode() const {
    if (!mLevelDocument) return {};
    // The level element may stand under root or at the top of the file; the first form wins when
    // both exist.
    XmlNode level = mLevelDocument->child("root").child("level");
    return level ? level : mLevelDocument->child("level");
}

void QCBoard_Game::closeDocuments() {
    mLevelDocument.reset();
    mObjectDocument.reset();
    mObjectDocumentPath.clear();
}

void QCBoard_Game::loadStages(XmlNode level) {
    ForEachXmlNode(level, "stages/stage", [&](XmlNode node) {
        StageSettings stage;
        ReadAttributeInt(node, "minElf", stage.minElf);
        ReadAttributeInt(node, "maxElf", stage.maxElf);
        ReadAttributeFloat(node, "clientTimeMin", stage.clientTimeMin);
        ReadAttributeFloat(node, "clientTimeMax", stage.clientTimeMax);
        ReadAttributeFloat(node, "clientHate", stage.clientHate);
        mStages.push_back(stage);
        return true;
    });
}

void QCBoard_Game::loadWalkers(XmlNode root, XmlNode level) {
    for (auto& [name, walker] : mWalkers) {
        walker->LoadDocGraph(root);
        walker->LoadDynamicPoints(approachPoints(name));
        walker->LoadLevelGraph(level);
    }
}

void QCBoard_Game::UnloadLevel() {
    // An empty name means nothing is loaded, which makes a second call, such as the destructor's
    // after Close, do nothing.
    if (mLevelName.empty()) return;
    // Play stops while the level is still named, so what the objects put back as they stop (the
    // level's music) is the level's own.
    StopPlay();
    mLevelName.clear();
    for (auto& [name, walker] : mWalkers) {
        walker->ClearDocGraph();
        walker->ClearLevelGraph();
        walker->ClearDynamicGraph();
    }
    // The z-order hands out raw QCItemPart pointers, so it is emptied before the objects are
    // destroyed.
    mZOrder.Clear();
    mObjects.UnbindLevelObjects();
    mObjects.DestroyLevelObjects();
    mEvents.Reset();
    mStages.clear();
    OnLevelUnload();
}

bool QCBoard_Game::RestartLevel() {
    std::string name = mLevelName;
    UnloadLevel();
    return PlayLevel(name);
}

void QCBoard_Game::BeginPlay() {
    gFrameTime = 0.0f;
    mTotalTime = 0.0f;
    mLevelEnd = false;
    ResetGameClock();
    mObjects.ActivateLevelObjects();
    mEvents.Restart();
    mMoney = 0;
    mEndlessMoneyBase = 0;
    // Adds nothing, but tells OnMoneyChanged and the "money" text variable about the fresh zero.
    AddMoney(0);
    StartLevel();
    // Raised last, so IsPlaying stays false while StartLevel is still setting things up.
    mPlaying = true;
}

void QCBoard_Game::StopPlay() {
    if (!mPlaying) return;
    // Lowered first, so a StopPlay reached from the calls below returns at once.
    mPlaying = false;
    mPicks.ClearClicked();
    mObjects.DeactivateLevelObjects();
    ExitLevel();
}

void QCBoard_Game::EndLevel() {
    StopPlay();
    CompleteLevel();
    mPicks.Reset();
}

bool QCBoard_Game::IsPlaying() const {
    if (!mPlaying || mPauseCount > 0 || !IsVisible()) return false;
    QCEngine* engine = GetEngine();
    platform::WidgetManager* manager = engine ? engine->GetWidgetManager() : nullptr;
    // Losing the application focus halts play without touching the pause count; with no manager
    // the focus counts as held.
    return !manager || manager->HasAppFocus();
}

void QCBoard_Game::Tick() {
    QCCandyWidget::Tick();
    QCEngine* engine = GetEngine();
    // Helpers advance even while play is paused or stopped, so they take the frame time directly
    // instead of gFrameTime, which UpdatePlay sets to zero then.
    mHelpers.Update(float(engine ? engine->GetFrameTimeMs() : 10) / 1000.0f);
    UpdatePlay();
}

void QCBoard_Game::UpdatePlay() {
    if (!IsPlaying()) {
        gFrameTime = 0.0f;
        return;
    }
    QCEngine* engine = GetEngine();
    gFrameTime = float(engine ? engine->GetFrameTimeMs() : 10) / 1000.0f;
    mTotalTime += gFrameTime;
    mPicks.Update();
    mEvents.AdvanceClock();
    AdvanceGameClock();
    ProcessLevelEvents();
    mObjects.UpdateLevelObjects();
    mItemEffects.Update(gFrameTime);
    UpdateLevel();
    if (QCItem* clicked = mPicks.GetClicked()) {
        OnObjectClicked(clicked);
        mPicks.ClearClicked();
    }
    // The first finished frame sets mLevelEnd and starts the 5 second timer. Later frames still
    // update the level above but stop here, so OnLevelFinished runs once, and EndLevel follows
    // when the timer is no longer running.
    if (mLevelEnd) {
        if (!mLevelEndTimer.IsRunning()) EndLevel();
        return;
    }
    if (IsLevelFinished()) {
        OnLevelFinished();
        mLevelEnd = true;
        mLevelEndTimer.Start(kLevelEndSeconds);
    }
}

void QCBoard_Game::ProcessLevelEvents() {
    if (mEvents.IsFinished()) return;
    const LevelEvent* event = mEvents.NextDue();
    // One event at most is handled per frame. One that HandleLevelEvent turns down is not stepped
    // past, so it can be tried again later.
    if (event && HandleLevelEvent(*event)) mEvents.Next();
}

int32_t QCBoard_Game::AddMoney(int32_t delta) {
    // Spending 50 with 30 in hand leaves 0, while OnMoneyChanged still hears -50. mResults[0] adds
    // up gains alone: +100 then -40 from zero leaves 60 here and 100 more there.
    mMoney = std::max(0, SaturatingAdd(mMoney, delta));
    if (delta > 0) mResults[0] = SaturatingAdd(mResults[0], delta);
    OnMoneyChanged(delta);
    if (TextVariables* variables = GetTextVariables()) variables->SetInt("money", mMoney);
    return mMoney;
}

void QCBoard_Game::Pause() {
    // Pauses nest: after two calls, one Resume brings the count to 1 and the game stays paused.
    // The sound group and the hook react to the outermost pair alone.
    if (mPauseCount++ > 0) return;
    if (SoundManager* sound = GetSoundManager()) sound->PauseGroup("game");
    OnGamePaused();
}

void QCBoard_Game::Resume() {
    if (mPauseCount == 0 || --mPauseCount > 0) return;
    if (SoundManager* sound = GetSoundManager()) sound->ResumeGroup("game");
    OnGameResumed();
}

void QCBoard_Game::SetWalkerPoint(const std::string& name, IntPoint position) {
    for (auto& [walkerName, walker] : mWalkers) walker->SetPoint(name, position);
}

std::string QCBoard_Game::GetLevelCaption() const {
    QCEngine* engine = GetEngine();
    return engine ? engine->GetLevelInfo(mLevelName).level_caption : "";
}

std::string QCBoard_Game::GetLevelMusicId() const {
    QCEngine* engine = GetEngine();
    return engine ? engine->GetLevelInfo(mLevelName).level_music_id : "";
}

void QCBoard_Game::OnBeforeShow() {
    QCEngine* engine = GetEngine();
    if (platform::WidgetManager* manager = engine ? engine->GetWidgetManager() : nullptr)
        manager->SetFocus(this);
}

void QCBoard_Game::OnBeforeHide() {
    QCEngine* engine = GetEngine();
    platform::WidgetManager* manager = engine ? engine->GetWidgetManager() : nullptr;
    if (manager && manager->GetFocus() == this) manager->SetFocus(nullptr);
}

void QCBoard_Game::Paint(platform::Graphics& g) {
    const std::vector<QCItemPart*>& list = mZOrder.GetDrawList(mRebuildDrawList);
    mRebuildDrawList = false;
    mPicks.Draw(g, list);
}

bool QCBoard_Game::CanTakeIcon() {
    return IsPlaying() && mPicks.CanTakeIcon();
}

bool QCBoard_Game::TakeIcon(QIIcon* icon) {
    return IsPlaying() && mPicks.TakeIcon(icon);
}

void QCBoard_Game::MouseMove(int x, int y) {
    if (IsPlaying()) mPicks.OnMouseMove(x, y);
}

void QCBoard_Game::MouseDrag(int x, int y) {
    if (IsPlaying()) mPicks.OnMouseDrag(x, y);
}

void QCBoard_Game::MouseDown(int x, int y, int clickCount) {
    if (IsPlaying() && platform::ButtonOfClickCount(clickCount) == platform::MouseButton::Left)
        mPicks.OnMouseDown(x, y);
}

void QCBoard_Game::MouseUp(int x, int y, int clickCount) {
    // The base class hears the release even when play is halted, for example when a pause began
    // between press and release.
    QCCandyWidget::MouseUp(x, y, clickCount);
    if (IsPlaying()) mPicks.OnMouseUp(x, y);
}
