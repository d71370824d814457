/*
 * Presents the result of the level just played and decides where the player goes next. SetLevel
 * supplies the level id and the fallback text before the dialog is shown; OnBeforeShow then pauses
 * the game and takes the money, goal and stars from it. The buttons store the result, restart the
 * level, move on or go back to the map. Children are kept in one array indexed by Child, and a
 * missing one is skipped.
 */
#include "game/screens/career/debriefing.h"

#include "engine/engine.h"
#include "engine/settings/pref.h"
#include "engine/text/localization_table.h"
#include "game/game.h"
#include "game/screens/screen_host.h"
#include "platform/utf.h"
#include "ui/text.h"

namespace {

// The position of a name is its Child value, so both lists must keep the same order. The
// constructor compares only their lengths; a new child goes in at the same place in both.
constexpr const char* kChildNames[] = {
    "next_level",
    "replay_button",
    "exit_from_debrif_button",
    "difficulty_button",
    "victory_label",
    "expert_label",
    "fail_label",
    "debrief_current_score_value_label",
    "debrief_all_score_value_label",
    "debrief_all_score_text_label",
    "brief_text",
    "difficult_easy_button",
    "difficult_normal_button",
    "difficult_hard_button",
    "difficult",
    "one_star",
    "two_star",
    "three_star",
    "one_star_pic",
    "two_star_pic",
    "three_star_pic",
    "next_icon",
};

std::u16string number(int32_t value) {
    return platform::Utf8ToUtf16(std::to_string(value));
}

}  // namespace

QCDebriefing::QCDebriefing(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    static_assert(std::size(kChildNames) == kChildCount);
    LoadByName(uiRoot, "debriefing", {"next_level", "replay_button", "exit_from_debrif_button"});
}

void QCDebriefing::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    for (int i = 0; i < kChildCount; ++i)
        if (name == kChildNames[i]) mChildren[i] = child;
}

// The status is a text id. It is used only when the level's goals give no text of their own for
// the result.
void QCDebriefing::SetLevel(const std::string& levelId, const std::string& status) {
    mLevelId = levelId;
    mStatus = status;
}

void QCDebriefing::show(Child child, bool shown) {
    ShowOrHide(mChildren[child], shown);
}

void QCDebriefing::setText(Child child, const std::u16string& text) {
    if (auto* widget = dynamic_cast<QCText*>(mChildren[child])) widget->SetLabel(text);
}

// Each child's visibility is worked out first and set once, so that no child is hidden and shown
// again in the same step while its effects run.
void QCDebriefing::OnBeforeShow() {
    QCGame_FrostelCasual* game = GetGame();
    if (game) game->Pause();
    mLeft = false;
    bool career = game && !game->IsEndless();
    // Without a game the money, goal and stars are all 0, which shows as a failure.
    int32_t money = game ? game->GetMoney() : 0;
    int32_t goal = game ? game->GetGoalScore() : 0;
    int32_t stars = game ? game->GetStars() : 0;
    bool won = stars >= 1;

    // The difficulty dialog starts hidden on each showing and opens from its own button.
    show(kDifficult, false);
    static constexpr Child kStars[3][2] = {
        {kOneStar, kOneStarPic}, {kTwoStar, kTwoStarPic}, {kThreeStar, kThreeStarPic}};
    // Only the star widgets matching the exact count are shown. With 2 stars, i = 1 shows
    // "two_star" and "two_star_pic" and the other four are hidden; with 0 stars or in an endless
    // level all six are hidden.
    for (int i = 0; i < 3; ++i)
        for (Child star : kStars[i]) show(star, career && stars == i + 1);
    show(kAllScore, career);
    show(kAllScoreText, career);
    show(kNextIcon, won);
    show(kNextLevel, won);
    show(kReplay, true);
    // One of the three result labels shows: fail for 0 stars, victory for 1 or 2, expert for 3.
    show(kFail, !won);
    show(kExpert, won && stars == 3);
    show(kVictory, won && stars != 3);

    // The money is entered on each showing, whether the level was won or lost.
    if (QIScreenHost* host = GetScreenHost()) host->GetPref().AddHiscore(0, money);
    setText(kCurrentScore, number(money));
    setText(kAllScore, number(goal));
    ShowDifficulty();

    const LevelGoals* goals = game ? &game->GetGoals() : nullptr;
    const std::string* own = nullptr;
    if (goals) own = won ? &goals->debriefingCompleteText : &goals->debriefingFailText;
    // An empty text in the goals counts as none, so the status given to SetLevel takes its place.
    mResultText = own && !own->empty() ? *own : mStatus;
    setText(kText, GetLocalText(mResultText));
}

void QCDebriefing::ShowDifficulty() {
    QIScreenHost* host = GetScreenHost();
    int32_t difficulty = host ? host->GetPref().GetProfile().difficult : 0;
    const Child indicators[] = {kEasy, kNormal, kHard};
    // The profile counts from 1 and the array from 0: difficulty 2 matches i = 1 and shows the
    // normal indicator.
    for (int i = 0; i < 3; ++i) show(indicators[i], difficulty == i + 1);
}

// Called for the next level and for the exit, but not for a replay, so a replayed attempt is not
// stored. It reads the money from the board and therefore has to run before the level is unloaded
// or replaced.
void QCDebriefing::storeResult() {
    QCBoard_Game* board = GetGameBoard();
    QILevelResults* results = GetLevelResults();
    if (board && results) results->StoreCareerResult(mLevelId, board->GetMoney());
}

// Without a career map the level table's next level starts.
void QCDebriefing::playNextLevel() {
    if (auto* map = dynamic_cast<QICareerMap*>(GetHostScreen(QIScreenHost::kCareer))) {
        // When the map has no next level to play, the player lands on the map instead.
        if (!map->PlayNextLevel()) ReturnToMap();
        return;
    }
    QCEngine* engine = GetEngine();
    std::string next = engine ? engine->GetLevelInfo(mLevelId).next_level : std::string();
    if (next.empty()) {
        ReturnToMap();
        return;
    }
    engine->StartLevel(next);
}

void QCDebriefing::ReturnToMap() {
    mLeft = true;
    Hide();
    QCGame_FrostelCasual* game = GetGame();
    bool finalScreen = false;
    if (game) {
        // Worked out before UnloadLevel, while the game still holds this level's money and goal.
        // Reaching the goal exactly is enough: 500 money for a goal of 500 brings the final
        // screen.
        finalScreen = mLevelId == kLastLevel && game->GetMoney() >= game->GetGoalScore();
        game->UnloadLevel();
        game->Hide();
    }
    if (finalScreen) {
        if (QCEngine* engine = GetEngine()) engine->ShowFinalScreen();
        // The menu and the map stay as they are, so that they do not come up along with the final
        // screen.
        return;
    }
    for (QIScreenHost::Screen shown :
         {QIScreenHost::kMenuBackground, QIScreenHost::kMainMenu, QIScreenHost::kCareer})
        if (QCCandyWidget* widget = GetHostScreen(shown)) widget->Show();
}

void QCDebriefing::OnButtonClick(platform::Widget* sender) {
    if (!sender) return;
    if (sender == mChildren[kNextLevel]) {
        storeResult();
        Hide();
        playNextLevel();
    } else if (sender == mChildren[kReplay]) {
        Hide();
        if (QCBoard_Game* board = GetGameBoard()) board->RestartLevel();
    } else if (sender == mChildren[kExit]) {
        storeResult();
        ReturnToMap();
    } else if (sender == mChildren[kDifficultyButton]) {
        show(kDifficult, true);
    } else {
        QCDialog::OnButtonClick(sender);
    }
}
