/*
 * Runs the display over a level: score, goal bars, stars or lives, the sliding order icons, the
 * end splashes and the pause and shop buttons. The layout's children are caught by name as they
 * are added, and ResetForLevel puts them into their starting state for each level. Tick then drops
 * hidden icons from the queue, slides the rest and, while the HUD is visible, reads money and
 * rules again and updates the widgets. Orders enter through CanAddIcon and AddOrderIcon, which
 * lend a hidden icon of the pool to the queue; hiding the icon gives it back.
 */
#include "game/hud/hud.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/engine.h"
#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "engine/settings/app_config.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/localization_table.h"
#include "engine/text/text_variables.h"
#include "game/hud/achievement_popup.h"
#include "game/hud/ui_order.h"
#include "game/screens/ingame/board_pause.h"
#include "game/screens/screen_host.h"
#include "game/tutorial.h"
#include "game/upgrade_manager.h"
#include "ui/rotated_arrow.h"
#include "ui/text.h"
#include "world/board_game.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kHardDifficulty = 3;

// Show and hide skip an empty pointer and a widget already on its way.
void show(QCCandyWidget* widget) {
    // A widget that is still visible but on its way out is called back, while one already
    // appearing is left alone, so calling this on every update does not restart its effect.
    if (widget && (!widget->IsVisible() || widget->IsHidePending()) && !widget->IsShowPending())
        widget->Show();
}

void hide(QCCandyWidget* widget) {
    if (widget && widget->IsVisible() && !widget->IsHidePending()) widget->Hide();
}

void setVisible(QCCandyWidget* widget, bool visible) {
    visible ? show(widget) : hide(widget);
}

void setVariable(const char* name, int32_t value) {
    if (TextVariables* variables = GetTextVariables()) variables->SetInt(name, value);
}

void setWidth(QCCandyWidget* bar, int32_t width) {
    if (!bar) return;
    platform::Rect r = bar->GetLogicalRect();
    bar->SetRect(r.x, r.y, width, r.h);
}

// Without level rules the goal is 0, which updateBars treats as reached.
int32_t goalScore() {
    const QILevelRules* rules = GetLevelRules();
    return rules ? rules->GetGoalScore() : 0;
}

int32_t expertScore() {
    const QILevelRules* rules = GetLevelRules();
    return rules ? rules->GetExpertScore() : 0;
}

}  // namespace

QCHud::QCHud(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "hud", {"pause_button"});
    // Both dialogs belong to the HUD as children and start hidden; the members are only plain
    // pointers to them.
    auto pause = std::make_unique<BBoard_Pause>(uiRoot, this);
    pause->ApplyVisibility(false);
    mPauseMenu = AddChild("pause_menu", std::move(pause));
    auto popup = std::make_unique<QCAchievementPopup>(uiRoot, this);
    popup->ApplyVisibility(false);
    mAchievementPopup = AddChild("ach_popup", std::move(popup));
}

QCHud::~QCHud() = default;

bool QCHud::isEndless() const {
    const QILevelRules* rules = GetLevelRules();
    return rules && rules->IsEndless();
}

void QCHud::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    const struct {
        const char* name;
        QCCandyWidget** slot;
    } children[] = {
        {"level_label", &mLevelLabel},
        {"level_label_field", &mLevelLabelField},
        {"pause_button", &mPauseButton},
        {"good_splash", &mGoodSplash},
        {"exsellent_splash", &mExcellentSplash},
        {"victory_splash", &mVictorySplash},
        {"fail_splash", &mFailSplash},
        {"endless_upgrade", &mEndlessUpgrade},
        {"timer_arrow", &mTimerArrow},
        {"timer_progress", &mTimerProgress},
        {"fill_goal", &mFillGoal},
        {"fill_expert", &mFillExpert},
        {"endless_life_1", &mLives[0]},
        {"endless_life_2", &mLives[1]},
        {"endless_life_3", &mLives[2]},
    };
    for (const auto& entry : children)
        if (name == entry.name) *entry.slot = child;
    // The full widths are taken while the layout's size is intact: updateBars overwrites the bar's
    // rectangle, so the size could not be read back from it later.
    if (name == "fill_goal") mGoalFullWidth = child->GetLogicalRect().w;
    if (name == "fill_expert") mExpertFullWidth = child->GetLogicalRect().w;
    // Order icons come ready made from the layout, so their number limits how many orders can be
    // on show together.
    if (auto* icon = dynamic_cast<QCUIOrder*>(child)) mPool.push_back(icon);
}

void QCHud::OnBeforeShow() {
    mSpawnOffset = isEndless() ? kEndlessSpawnOffset : 0.0f;
    mProgressCurrent = FindChild("carrer_progress_current_value", true);
    mProgressExpert = FindChild("carrer_progress_expert_current_value", true);
    mProgressMaster = FindChild("carrer_progress_master_current_value", true);
    // updateStars compares the money with what is visible, so stars already earned come back with
    // the following score updates.
    hide(mProgressExpert);
    hide(mProgressMaster);
}

void QCHud::Activate() {
    QCDialog::Activate();
    findLateChildren();
}

// Also before a reset, for a HUD that was never shown or activated yet.
void QCHud::findLateChildren() {
    // Only pointers that are still null are looked up, so repeated calls keep what was found
    // before.
    if (!mScoreField) mScoreField = dynamic_cast<QCText*>(FindChild("current_score_field", true));
    if (!mTargetGoal) mTargetGoal = FindChild("carrer_target_goal", true);
    if (!mTargetExpert) mTargetExpert = FindChild("carrer_target_expert", true);
    if (!mProgressCurrent) mProgressCurrent = FindChild("carrer_progress_current_value", true);
    if (!mProgressExpert) mProgressExpert = FindChild("carrer_progress_expert_current_value", true);
    if (!mProgressMaster) mProgressMaster = FindChild("carrer_progress_master_current_value", true);
}

void QCHud::ResetForLevel() {
    findLateChildren();
    EndLevel();
    mSpawnOffset = isEndless() ? kEndlessSpawnOffset : 0.0f;
    // These flags and mFinishShown must be cleared before UpdateScore runs below, since it decides
    // by them which splashes are still due.
    mGoalReached = mExpertReached = false;
    for (const char* name : {"target_score", "current_score", "current_level"}) setVariable(name, 0);
    for (QCCandyWidget* widget : {mTargetGoal, mTargetExpert, mLevelLabel, mLevelLabelField}) hide(widget);
    hide(mScoreField);
    show(mProgressCurrent);
    hide(mProgressExpert);
    hide(mProgressMaster);
    for (QCCandyWidget* splash : {mGoodSplash, mExcellentSplash, mVictorySplash, mFailSplash}) hide(splash);
    mProgress = 0.0f;
    mFinishShown = false;
    // Hidden directly instead of through hide, so no leaving effect holds an icon back and the
    // whole pool is free for the new level.
    for (QCUIOrder* icon : mPool) icon->ApplyVisibility(false);
    mQueue.clear();
    bool endless = isEndless();
    setVisible(mLevelLabel, !endless);
    setVisible(mLevelLabelField, !endless);
    setVisible(mEndlessUpgrade, endless);
    // Starting disabled lets the update below enable the button, with its sound, if the starting
    // money already buys something.
    if (mEndlessUpgrade) mEndlessUpgrade->SetDisabled(true);
    // The hearts are used only as a full set of three; updateLives then takes away those beyond
    // the level's lives.
    if (mLives[0] && mLives[1] && mLives[2])
        for (QCCandyWidget* life : mLives) setVisible(life, endless);
    if (!endless) {
        QCBoard_Game* board = GetGameBoard();
        LocalizationTable* texts = GetLocalizationTable();
        TextVariables* variables = GetTextVariables();
        if (board && texts && variables)
            variables->SetText("current_level", texts->GetText(board->GetLevelCaption()));
        setVariable("target_score", goalScore());
        show(mTargetGoal);
    }
    hide(mTargetExpert);
    show(mScoreField);
    UpdateScore();
    // UpdateScore may just have raised a splash, for instance with a goal of 0 and no money yet,
    // and a level should not open with one.
    hide(mGoodSplash);
    hide(mExcellentSplash);
}

void QCHud::EndLevel() {
    if (mAchievementPopup) mAchievementPopup->EndForLevel();
}

void QCHud::Tick() {
    QCDialog::Tick();
    // This sweep comes before sliding, so a hidden icon no longer blocks those behind it. Like the
    // sliding, it also runs while the HUD itself is hidden.
    std::erase_if(mQueue, [](const auto& entry) { return !entry.first->IsVisible(); });
    slideIcons();
    if (!IsVisibleInTree()) return;
    if (!isEndless()) {
        const QILevelRules* rules = GetLevelRules();
        // Without rules the orders count as all handed out.
        mProgress = rules ? rules->GetOrderProgress() : 1.0f;
        if (mTimerArrow) {
            // Progress 0 to 1 turns the arrow from 180 degrees to 0, in radians: at 0.25 it stands
            // at 135 degrees, about 2.36.
            double angle = (180.0 - 180.0 * mProgress) * kPi / 180.0;
            for (QCCandyWidget* widget : {mTimerArrow, mTimerProgress})
                if (auto* arrow = dynamic_cast<QCRotatedArrow*>(widget)) arrow->SetAngle(angle);
        }
    }
    UpdateScore();
}

void QCHud::slideIcons() {
    // While the tutorial holds "pause_order" the step is 0, so the icons stand still but the check
    // below goes on.
    double step = TutorialHolds("pause_order") ? 0.0 : kSlideSpeed * gFrameTime;
    bool checked = false;
    const QCUIOrder* previous = nullptr;
    for (auto& [icon, order] : mQueue) {
        const QCUIOrder* before = previous;
        // Remembered before the readiness test, so an icon that is still appearing also holds back
        // the one behind it.
        previous = icon;
        if (!icon->IsEffectReady()) continue;
        // The front icon stops at 0 and each other one at the right edge of the icon before it.
        // That one has already moved in this pass, so the row closes up without overlapping: with
        // the previous icon at 100 and 80 wide, the next stops at 180.
        double limit = before ? before->GetHomeX() + before->GetLogicalRect().w : 0.0;
        double x = icon->GetHomeX() - step;
        // The event is raised at most once a call, however many icons are past the mark, but again
        // on later ticks while one remains there.
        if (x < kOrderCheckX && !checked) {
            checked = true;
            RaiseTutorialEvent(kEventUiOrderCheck);
        }
        icon->SetHomePosition(std::max(x, limit), icon->GetHomeY());
    }
}

void QCHud::UpdateScore() {
    QCBoard_Game* board = GetGameBoard();
    int32_t money = board ? board->GetMoney() : 0;
    int32_t goal = goalScore(), expert = expertScore();
    setVariable("current_score", money);
    updateBars(money, goal, expert);
    if (isEndless()) {
        updateLives();
        updateUpgradeButton(money);
    } else {
        updateStars(money, goal, expert);
    }
    // The update that ends the level stops here, so a goal splash does not start together with the
    // end splash. In the same way updateGoal returns true when it changes the target, leaving the
    // expert check to a later update.
    if (updateFinish()) return;
    if (isEndless() || updateGoal(money, goal, expert)) return;
    updateExpert(money, expert);
}

// A goal of 0 or less is reached at once; an expert score not above the goal fills its bar once the
// money reaches it. An endless level has no goal: both bars stay empty.
void QCHud::updateBars(int32_t money, int32_t goal, int32_t expert) {
    if (isEndless()) {
        setWidth(mFillGoal, 0);
        setWidth(mFillExpert, 0);
        return;
    }
    // The division is done in double, as whole numbers would give 0 until the goal is reached.
    // Money 150 of a goal of 200 fills 0.75 of the width, and money above the goal is cut to a
    // full bar.
    double goalPart = goal > 0 ? std::min(double(money) / double(goal), 1.0) : 1.0;
    setWidth(mFillGoal, SaturateToInt32(mGoalFullWidth * goalPart));
    // This bar covers only the stretch between the two scores: goal 200, expert 500 and money 300
    // give 100 / 300, a third of the width. The test for expert above goal also keeps the divisor
    // from being 0.
    double expertPart = expert > goal ? std::max(double(money) - goal, 0.0) / (double(expert) - goal)
                                      : (money >= expert ? 1.0 : 0.0);
    setWidth(mFillExpert, SaturateToInt32(mExpertFullWidth * expertPart));
}

void QCHud::updateLives() {
    const QILevelRules* rules = GetLevelRules();
    int32_t lives = rules ? rules->GetLives() : 0;
    // Hearts are only taken away here: with 2 lives left, index 2 goes. They are shown again by
    // ResetForLevel.
    for (int i = 0; i < 3; ++i)
        if (i >= lives) hide(mLives[i]);
}

// Enabled while some upgrade still to buy costs no more than the money; it sounds when it becomes so.
void QCHud::updateUpgradeButton(int32_t money) {
    if (!mEndlessUpgrade) return;
    bool affordable = false;
    if (const QCUpgradeManager* upgrades = GetUpgradeManager()) {
        for (const std::string& id : upgrades->GetUpgradesToBuy()) {
            UpgradeDesc desc;
            if (upgrades->FindUpgrade(id, desc) && desc.endless_cost <= money) affordable = true;
        }
    }
    // The button's disabled state is the only record of the previous result, so it must be read
    // before SetDisabled replaces it.
    if (affordable && mEndlessUpgrade->IsDisabled()) PlayGameSound("upgrade_ready");
    mEndlessUpgrade->SetDisabled(!affordable);
}

void QCHud::updateStars(int32_t money, int32_t goal, int32_t expert) {
    // The visible widget is itself the record of the stars on show, and the master one is tested
    // first because it stands for both.
    int shown = mProgressMaster && mProgressMaster->IsVisible()   ? 2
                : mProgressExpert && mProgressExpert->IsVisible() ? 1
                                                                  : 0;
    // With goal 200 and expert 500, money 250 earns 1 and money 500 earns 2.
    int earned = int(money >= goal) + int(money >= expert);
    if (earned > shown) {
        if (earned == 1) show(mProgressExpert);
        if (earned == 2) {
            hide(mProgressExpert);
            show(mProgressMaster);
        }
        return;
    }
    const QILevelRules* rules = GetLevelRules();
    // Stars once shown stay when the money falls, except at the hard difficulty, where they are
    // taken back.
    if (earned >= shown || !rules || rules->GetDifficulty() != kHardDifficulty) return;
    // A fall from two stars to one hides the master widget only. Once it is gone the count on show
    // is 0, and the next update brings up the expert widget as for a newly earned star.
    hide(mProgressMaster);
    if (earned == 0) hide(mProgressExpert);
}

bool QCHud::updateFinish() {
    // The end is announced once a level. Later calls return false, so UpdateScore goes on to its
    // goal checks again.
    if (mFinishShown) return false;
    QCBoard_Game* board = GetGameBoard();
    if (!board || !board->IsLevelFinished()) return false;
    mFinishShown = true;
    // The verdict rests on mGoalReached as earlier updates left it, because UpdateScore calls this
    // before updateGoal.
    if (mGoalReached) {
        if (!mVictorySplash) return true;
        PlayGameSound("victory");
        if (mExpertReached) PlayGameSound("applause");
        show(mVictorySplash);
    } else if (mFailSplash) {
        PlayGameSound("fail");
        show(mFailSplash);
    }
    return true;
}

bool QCHud::updateGoal(int32_t money, int32_t goal, int32_t expert) {
    AppConfig* config = GetAppConfig();
    if (!mGoalReached) {
        // The configuration can force the goal, in which case it counts as reached whatever the
        // money is.
        if (money < goal && !(config && config->IsTargetScoreForced())) return false;
        mGoalReached = true;
        setVariable("target_score", expert);
        hide(mTargetGoal);
        show(mTargetExpert);
        if (mGoodSplash) {
            show(mGoodSplash);
            PlayGameSound("done_goal");
        }
        return true;
    }
    if (money >= goal) return false;
    setVariable("target_score", goal);
    show(mTargetGoal);
    hide(mTargetExpert);
    return true;
}

void QCHud::updateExpert(int32_t money, int32_t expert) {
    AppConfig* config = GetAppConfig();
    if (mExpertReached || (money < expert && !(config && config->IsExpertScoreForced()))) return;
    // Set even when the layout has no splash, since updateFinish adds the applause by this flag.
    mExpertReached = true;
    if (!mExcellentSplash) return;
    show(mExcellentSplash);
    PlayGameSound("done_expert");
}

bool QCHud::CanAddIcon() {
    // New icons start at the HUD's right edge plus the spawn offset, and each queued icon must end
    // left of that point. With a start of 1000 and icons 80 wide, one at 920 still blocks and one
    // at 919 does not.
    double spawn = double(GetLogicalRect().w) + mSpawnOffset;
    // A hidden icon that Tick has not yet swept from the queue also blocks. It already looks free
    // in the pool, and reusing it now would put the same icon in the queue twice.
    for (const auto& [icon, order] : mQueue)
        if (!icon->IsVisible() || icon->GetHomeX() + icon->GetLogicalRect().w >= spawn) return false;
    return std::any_of(mPool.begin(), mPool.end(), [](const QCUIOrder* icon) { return !icon->IsVisible(); });
}

void QCHud::AddOrderIcon(const LevelOrder& order, float staminaMultiplier) {
    auto free =
        std::find_if(mPool.begin(), mPool.end(), [](const QCUIOrder* icon) { return !icon->IsVisible(); });
    // With no free icon the order is dropped without a sign, so the caller has to ask CanAddIcon
    // first.
    if (free == mPool.end()) return;
    QCUIOrder* icon = *free;
    RaiseTutorialEvent(kEventClientSpawn);
    platform::Rect hud = GetLogicalRect();
    // A pooled icon keeps the state of its last order, so position, looks and stamina are all set
    // anew before it becomes visible.
    icon->SetOffset({0, 0});
    icon->SetHomePosition(double(hud.w) + mSpawnOffset, double(hud.h - icon->GetLogicalRect().h));
    icon->SetClientType(order.bikeType);
    icon->SetColor(order.bikeColor);
    icon->SetClientCount(int32_t(order.clients.size()));
    icon->SetStaminaMultiplier(staminaMultiplier);
    icon->SetStamina(QCUIOrder::kFullStamina);
    // The icon begins transparent and not ready, and slideIcons leaves it at its starting place
    // until its appearing effect is over.
    icon->SetAlpha(0.0f);
    icon->ApplyVisibility(true);
    icon->SetEffectReady(false);
    // Without an appearing effect the icon is there at once.
    if (!icon->RunAction("generate_order", true)) {
        icon->SetAlpha(1.0f);
        icon->SetEffectReady(true);
    }
    mQueue.emplace_back(icon, order);
}

// The returned order lies inside the queue, so use it at once: Tick, AddOrderIcon and
// ResetForLevel can move or remove it.
const LevelOrder* QCHud::GetIconOrder(const QCCandyWidget* widget) const {
    for (const auto& [icon, order] : mQueue)
        if (icon == widget) return &order;
    return nullptr;
}

const LevelOrder* QCHud::GetDraggedOrder(const QIIcon* icon) const {
    // The cast crosses from the icon interface to the widget class. A null icon, or one that is no
    // such widget, matches no queue entry and gives null.
    return GetIconOrder(dynamic_cast<const QCCandyWidget*>(icon));
}

// Every widget of the name among the children and theirs, however many share it.
std::vector<QCCandyWidget*> QCHud::tutorialWidgets(const std::string& name) const {
    std::vector<QCCandyWidget*> found;
    auto collect = [&](const platform::Widget& parent) {
        for (const auto& child : parent.GetChildren())
            if (auto* candy = dynamic_cast<QCCandyWidget*>(child.get()); candy && candy->GetName() == name)
                found.push_back(candy);
    };
    collect(*this);
    for (const auto& child : GetChildren()) collect(*child);
    return found;
}

void QCHud::ShowTutorialDialog(const std::string& name, bool visible) {
    for (QCCandyWidget* widget : tutorialWidgets(name)) setVisible(widget, visible);
}

bool QCHud::HasTutorialDialog(const std::string& name) const {
    return !tutorialWidgets(name).empty();
}

void QCHud::OnButtonClick(platform::Widget* sender) {
    auto* candy = dynamic_cast<QCCandyWidget*>(sender);
    QCBoard_Game* board = GetGameBoard();
    // Matched by name, since several tutorial widgets may carry such a button; the other buttons
    // are single and matched by pointer. The test of sender there keeps a null sender from
    // matching a button the layout lacks.
    if (candy && candy->GetName() == "tutorial_button") {
        RaiseTutorialEvent(kEventTutorialButton);
    } else if (sender && sender == mPauseButton) {
        if (board) {
            board->Pause();
            board->Pause();
        }
        if (mPauseMenu) mPauseMenu->Show();
        if (SoundManager* sounds = GetSoundManager()) sounds->StopGroup("game");
    } else if (sender && sender == mEndlessUpgrade) {
        openShop();
    } else {
        QCDialog::OnButtonClick(sender);
    }
}

// In an endless level, over the paused board.
void QCHud::openShop() {
    QCBoard_Game* board = GetGameBoard();
    if (!board || !isEndless()) return;
    QCCandyWidget* shop = board->FindChild("hud_upgrade", false);
    // The shop is checked before pausing, or a board without one would stand paused with no dialog
    // to close.
    if (!shop) return;
    board->Pause();
    shop->Show();
}

void QCHud::Resume() {
    if (QCBoard_Game* board = GetGameBoard()) board->Resume();
}

void QCHud::ExitToMenu() {
    QCBoard_Game* board = GetGameBoard();
    if (board) {
        // The pause is lifted before the level is unloaded, so it does not outlast the level.
        // Without a board only the menu screens are shown.
        board->Resume();
        board->UnloadLevel();
        board->Hide();
    }
    QIScreenHost* host = GetScreenHost();
    if (!host) return;
    for (QIScreenHost::Screen screen : {QIScreenHost::kMenuBackground, QIScreenHost::kMainMenu})
        if (QCCandyWidget* widget = host->GetScreen(screen)) widget->Show();
}

// A level that does not load again leaves the board without a level: back to the menu, as when
// leaving it.
void QCHud::Restart() {
    QCBoard_Game* board = GetGameBoard();
    if (!board) return;
    // The board is resumed only after the level has loaded again; on failure ExitToMenu does that
    // itself. While the engine is shutting down no menu is brought up.
    if (!board->RestartLevel()) {
        QCEngine* engine = GetEngine();
        if (!engine || !engine->IsShuttingDown()) ExitToMenu();
        return;
    }
    board->Resume();
}
