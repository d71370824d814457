/*
 * Runs the briefing and the two end-of-level dialogs as children of the board, which is looked up
 * through the parent widget at each use. The briefing only hides itself on a click, and its
 * deactivation then lets the board run. A debriefing collects its children by name as they are
 * added and fills in stars, texts and difficulty in OnBeforeShow(), so the star count has to be
 * set before it is shown. Clicks reach the derived class first and fall back to the shared
 * handler. Results are stored from here too: a hiscore for an endless level, stars for a win or a
 * skip of the others.
 */
#include "minigame/hex_dialogs.h"

#include "engine/engine.h"
#include "engine/settings/pref.h"
#include "engine/text/localization_table.h"
#include "game/screens/screen_host.h"
#include "game/upgrade_manager.h"
#include "minigame/board_match3.h"
#include "ui/text.h"

namespace {

constexpr int kHexHiscoreTable = 2;

// Indexed by the star count minus one; the first name of a row is the star, the second its
// picture.
constexpr const char* kStarNames[3][2] = {
    {"one_star", "one_star_pic"}, {"two_star", "two_star_pic"}, {"three_star", "three_star_pic"}};
// Indexed by the profile's difficulty minus one, so 1 picks the easy button and 3 the hard one.
constexpr const char* kDifficultyButtons[3] = {"difficult_easy_button", "difficult_normal_button",
                                               "difficult_hard_button"};

// False without a board or an engine, so a true answer also proves that the board pointer is not
// null; showResult() relies on that.
bool isEndless(const QCBoard_Match3* board) {
    QCEngine* engine = GetEngine();
    return board && engine && engine->IsInfinityLevel(board->GetCurrentLevelId());
}

}  // namespace

QCHexBriefing::QCHexBriefing(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "hex_briefing", {"continue_button"});
}

void QCHexBriefing::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "continue_button") mContinue = child;
    if (name == "brief_text") mText = child;
}

// The text is looked up at each activation, so it follows the level the board holds at that
// moment.
void QCHexBriefing::Activate() {
    QCDialog::Activate();
    auto* board = dynamic_cast<QCBoard_Match3*>(GetParentWidget());
    if (auto* text = dynamic_cast<QCText*>(mText); text && board)
        text->SetLabel(GetLocalText(board->GetBriefingText()));
}

// Play begins once the briefing has gone.
void QCHexBriefing::Deactivate() {
    QCDialog::Deactivate();
    if (auto* board = dynamic_cast<QCBoard_Match3*>(GetParentWidget())) board->SetStopped(false);
}

void QCHexBriefing::OnButtonClick(platform::Widget* sender) {
    // mContinue stays null when the layout has no such child, so a null sender must not be allowed
    // to match it.
    if (sender && sender == mContinue) {
        Hide();
        return;
    }
    QCDialog::OnButtonClick(sender);
}

QCHexDebriefing::QCHexDebriefing(XmlNode uiRoot, const char* layout, QCCandyWidget* parent)
    : QCDialog(parent) {
    // This runs in the base constructor, so children added here reach this class's OnChildAdded();
    // an override in a derived class would not be called for them.
    LoadByName(uiRoot, layout, {"replay_button", "exit_from_debrif_button"});
}

void QCHexDebriefing::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    mChildren[name] = child;
}

QCBoard_Match3* QCHexDebriefing::board() const {
    return dynamic_cast<QCBoard_Match3*>(GetParentWidget());
}

QCCandyWidget* QCHexDebriefing::child(const std::string& name) const {
    auto found = mChildren.find(name);
    return found == mChildren.end() ? nullptr : found->second;
}

void QCHexDebriefing::setText(const char* name, const std::u16string& text) {
    if (auto* label = dynamic_cast<QCText*>(child(name))) label->SetLabel(text);
}

// The stars shown for the count: the first `shown` of each row when cumulative, else only the
// count's own; the picture of the count's own row in both.
void QCHexDebriefing::showStars(bool cumulative) {
    for (const auto& row : kStarNames)
        for (const char* name : row) ShowOrHide(child(name), false);
    // A count outside 1..3 leaves the stars hidden and keeps the index mStars - 1 below within the
    // table.
    if (mStars < 1 || mStars > 3) return;
    // With mStars = 2 the cumulative form shows rows 0 and 1, while the other starts at row 1 and
    // shows "two_star" alone.
    for (int i = cumulative ? 0 : mStars - 1; i < mStars; ++i) ShowOrHide(child(kStarNames[i][0]), true);
    ShowOrHide(child(kStarNames[mStars - 1][1]), true);
}

// What both debriefings show besides the stars.
void QCHexDebriefing::showResult(const std::string& textId) {
    // A click on a difficulty button may have left this child open when the dialog was last shown.
    ShowOrHide(child("difficult"), false);
    QCBoard_Match3* owner = board();
    bool endless = isEndless(owner);
    ShowOrHide(child("debrief_total_time_value_label"), !endless);
    ShowOrHide(child("debrief_all_score_text_label"), !endless);
    ShowOrHide(child("replay_button"), true);
    // Each showing for an endless level adds one entry to the hiscore table, so OnBeforeShow()
    // must run once per finished game.
    if (endless) {
        if (QIScreenHost* host = GetScreenHost())
            host->GetPref().AddHiscore(kHexHiscoreTable, owner->GetScore());
    }
    showDifficulty();
    setText("brief_text", GetLocalText(textId));
}

void QCHexDebriefing::showDifficulty() {
    QIScreenHost* host = GetScreenHost();
    int32_t difficulty = host ? host->GetPref().GetProfile().difficult : 0;
    // Only the button of the current difficulty shows: 2 gives the normal one, and 0, which also
    // stands for a missing host, shows none.
    for (int i = 0; i < 3; ++i) ShowOrHide(child(kDifficultyButtons[i]), difficulty == i + 1);
}

void QCHexDebriefing::leave(bool toCareer) {
    Hide();
    if (QCBoard_Match3* owner = board()) {
        owner->ClearLevel();
        owner->Hide();
    }
    for (QIScreenHost::Screen shown : {QIScreenHost::kMenuBackground, QIScreenHost::kMainMenu}) {
        if (QCCandyWidget* widget = GetHostScreen(shown)) widget->Show();
    }
    if (toCareer) {
        if (QCCandyWidget* map = GetHostScreen(QIScreenHost::kCareer)) map->Show();
    }
}

void QCHexDebriefing::OnButtonClick(platform::Widget* sender) {
    // child() gives null for a name the layout lacks, and a null sender would compare equal to it
    // below.
    if (!sender) return;
    if (sender == child("replay_button")) {
        Hide();
        if (QCBoard_Match3* owner = board()) owner->RestartLevel();
        return;
    }
    if (sender == child("exit_from_debrif_button")) {
        leave(false);
        return;
    }
    // The visible button doubles as the way to open the "difficult" child; the choice made there
    // comes back through OnDifficultyChosen().
    for (const char* name : kDifficultyButtons) {
        if (sender == child(name)) {
            ShowOrHide(child("difficult"), true);
            return;
        }
    }
    QCDialog::OnButtonClick(sender);
}

QCHexDebriefingComplete::QCHexDebriefingComplete(XmlNode uiRoot, QCCandyWidget* parent)
    : QCHexDebriefing(uiRoot, "hex_win_debriefing", parent) {}

void QCHexDebriefingComplete::OnBeforeShow() {
    QCBoard_Match3* owner = board();
    bool endless = isEndless(owner);
    if (!endless) {
        showStars(false);
        // One star shows neither of the two labels.
        ShowOrHide(child("victory_label"), mStars == 2);
        ShowOrHide(child("expert_label"), mStars == 3);
    }
    showResult(owner ? owner->GetDebriefingCompleteText() : std::string());
    // The win is kept in the profile as soon as it is shown, whichever way the player leaves.
    if (owner && !endless) {
        if (QCUpgradeManager* upgrades = GetUpgradeManager())
            upgrades->StoreWonStars(owner->GetCurrentLevelId(), owner->GetUpgradeIds(), mStars);
    }
}

void QCHexDebriefingComplete::OnButtonClick(platform::Widget* sender) {
    if (sender && sender == child("finish_button")) {
        leave(true);
        return;
    }
    QCHexDebriefing::OnButtonClick(sender);
}

QCHexDebriefingFail::QCHexDebriefingFail(XmlNode uiRoot, QCCandyWidget* parent)
    : QCHexDebriefing(uiRoot, "hex_lose_debriefing", parent) {}

void QCHexDebriefingFail::OnBeforeShow() {
    QCBoard_Match3* owner = board();
    // The same dialog object can be shown again, so a skip of an earlier level must not carry
    // over.
    mSkipped = false;
    showStars(true);
    showResult(owner ? owner->GetDebriefingFailText() : std::string());
    QCCandyWidget* skip = child("skip_button");
    ShowOrHide(skip, true);
    // On an endless level the button is visible but disabled, which keeps the star results below
    // from being stored for it.
    if (skip) skip->SetDisabled(isEndless(owner));
}

void QCHexDebriefingFail::OnButtonClick(platform::Widget* sender) {
    if (sender && sender == child("skip_button")) {
        // The level and upgrade ids are read before leave(), which clears the level they belong
        // to.
        if (QCBoard_Match3* owner = board()) {
            if (QCUpgradeManager* upgrades = GetUpgradeManager())
                upgrades->StoreStarResults(owner->GetCurrentLevelId(), owner->GetUpgradeIds());
        }
        leave(true);
        // Set last, so IsSkipped() still answers false while leave() hides the dialog and the
        // board.
        mSkipped = true;
        return;
    }
    QCHexDebriefing::OnButtonClick(sender);
}
