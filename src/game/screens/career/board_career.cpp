/*
 * Runs the career map: it marks the level elements from the player's records, slides the pages
 * sideways and starts the chosen level. OnBeforeShow gathers the elements, and their order there
 * decides which level PlayNextLevel takes as the next. A choice goes through ChooseLevel, which
 * remembers the level in mSelected, and reaches startSelectedLevel either directly or after the
 * difficulty dialog answers through OnDifficultyChosen. During a scroll mPage stays on the page
 * being left, and only endScroll moves it on.
 */
#include "game/screens/career/board_career.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/helpers.h"
#include "engine/settings/app_config.h"
#include "engine/settings/pref.h"
#include "game/screens/career/board_confirm_level.h"
#include "game/screens/career/career_element.h"
#include "game/screens/screen_host.h"
#include "platform/log.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;

// The engine's frame time in seconds, so 16 ms gives 0.016; without an engine a frame counts as
// 0.01 s.
float frameSeconds() {
    QCEngine* engine = GetEngine();
    return engine ? float(engine->GetFrameTimeMs()) / 1000.0f : 0.01f;
}

void startLevel(const std::string& levelId) {
    if (QCEngine* engine = GetEngine()) engine->StartLevel(levelId);
}

// A level of the map that the game has no board for is logged and not started.
bool canStart(const std::string& levelId) {
    // Without an engine the answer is yes, and startLevel then does nothing.
    QCEngine* engine = GetEngine();
    if (!engine || engine->CanStartLevel(levelId)) return true;
    platform::LogLine("Career: the level \"" + platform::Printable(levelId) + "\" cannot be played");
    return false;
}

}  // namespace

QCBoard_Career::QCBoard_Career(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    readDescription(FindDialogElement(uiRoot, "career"));
    LoadByName(uiRoot, "career", {"back_button"});
}

// The order of the managed entries is the order of the pages: an entry's place in the list is its
// page index.
void QCBoard_Career::readDescription(XmlNode description) {
    ReadAttributeFloat(description, "scroll_time", mScrollTime);
    for (XmlNode managed : description.children("managed")) {
        std::string page;
        ReadAttributeString(managed, "page", page);
        mPageNames.push_back(page);
    }
}

void QCBoard_Career::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "back_button") mBack = child;
    if (name == "levels_left_button") mLeft = child;
    if (name == "levels_right_button") mRight = child;
}

QCBoard_ConfirmLevel* QCBoard_Career::GetConfirmation() {
    return dynamic_cast<QCBoard_ConfirmLevel*>(FindChild("confirm_level", false));
}

QCCandyWidget* QCBoard_Career::GetDifficultyDialog() {
    return FindChild("difficult", false);
}

void QCBoard_Career::OnBeforeShow() {
    // A page turn left running when the map hid ends first, so that the refresh below starts from
    // a page of the list.
    if (mScrolling) endScroll();
    // The list holds plain pointers into the widget tree, so it is gathered afresh at each show.
    mElements.clear();
    std::vector<QCCandyWidget*> widgets;
    CollectDescendants(widgets);
    for (QCCandyWidget* widget : widgets)
        if (auto* element = dynamic_cast<QCCareerElement*>(widget)) mElements.push_back(element);
    RefreshElements();
}

// A record in state 1 makes the element blink and opens it, any other state but 0 just opens it,
// and state 0 or no record leaves it closed. The tutorial is always open and blinks while it has
// no record. The setting that opens all levels adds no blinking and no stars.
void QCBoard_Career::RefreshElements() {
    QIScreenHost* host = GetScreenHost();
    bool openAll = GetAppConfig()->GetOpenAllLevels();
    QCCareerElement* first = nullptr;
    for (QCCareerElement* element : mElements) {
        const std::string& id = element->GetLevelId();
        LevelRecord record;
        bool recorded = host && host->GetPref().GetLevelRecord(id, &record);
        bool tutorial = id == "tutorial_level";
        if ((recorded && record.state == 1) || (tutorial && !recorded)) {
            element->Highlight();
            if (!first) first = element;
        } else {
            element->Unhighlight();
        }
        if (tutorial || (recorded && record.state != 0) || openAll) {
            element->Enable();
            element->SetMedal(recorded ? record.bestStars : 0);
        } else {
            element->Disable();
        }
    }
    // The element's direct parent is taken as its page, so its name has to be the one in the
    // managed list.
    QCCandyWidget* page = first ? first->GetParentWidget() : nullptr;
    if (page && !page->GetName().empty()) {
        // A page that is not among the managed ones keeps the map where it is.
        auto found = std::find(mPageNames.begin(), mPageNames.end(), page->GetName());
        if (found != mPageNames.end()) {
            mPage = int(found - mPageNames.begin());
            placePages(0);
        }
    }
    updateButtons();
}

void QCBoard_Career::placePages(int offset) {
    for (size_t i = 0; i < mPageNames.size(); ++i) {
        QCCandyWidget* panel = FindChild(mPageNames[i], true);
        if (!panel) continue;
        // With page 1 current and an offset of -200, pages 0, 1 and 2 stand at -1224, -200 and
        // 824. The sum is made in 64 bits and clamped afterwards.
        int64_t x = (int64_t(i) - mPage) * kPageWidth + offset;
        panel->SetPos(ClampCoordinate(x), panel->GetLogicalRect().y);
    }
}

void QCBoard_Career::updateButtons() {
    // With no pages last is -1, which disables both buttons.
    int last = int(mPageNames.size()) - 1;
    if (mLeft) mLeft->SetDisabled(mPage <= 0);
    if (mRight) mRight->SetDisabled(mPage >= last);
}

void QCBoard_Career::startScroll(bool right) {
    mScrolling = true;
    mScrollRight = right;
    mScrollElapsed = 0.0f;
}

void QCBoard_Career::Tick() {
    // A scroll stands still while the map is out of sight and goes on from the same place.
    if (mScrolling && IsVisibleInTree()) scrollStep();
    QCDialog::Tick();
}

void QCBoard_Career::scrollStep() {
    mScrollElapsed += frameSeconds();
    // A scroll time of 0 or less turns the page at once.
    bool ends = !(mScrollTime > 0.0f) || mScrollElapsed > mScrollTime;
    // Held to the full time, the last step has a share of exactly 1 and moves the pages a whole
    // width.
    if (ends) mScrollElapsed = mScrollTime;
    float share = mScrollTime > 0.0f ? mScrollElapsed / mScrollTime : 1.0f;
    // The sine makes the scroll start fast and slow down towards its end: at half the time the
    // pages have moved trunc(0.7071 * 1024) = 724 pixels.
    int moved = int(std::trunc(std::sin(share * kQuarterTurn) * float(kPageWidth)));
    placePages(mScrollRight ? -moved : moved);
    if (ends) endScroll();
}

// Raising mPage by one and dropping the offset of -1024 gives the same positions, so the pages do
// not jump. The page number is not checked here; the click handler starts a scroll only towards a
// page that exists.
void QCBoard_Career::endScroll() {
    mPage += mScrollRight ? 1 : -1;
    mScrolling = false;
    placePages(0);
    updateButtons();
}

void QCBoard_Career::OnButtonClick(platform::Widget* sender) {
    if (!sender) return QCDialog::OnButtonClick(sender);
    if (sender == mLeft) {
        // A click during a scroll is ignored, since a restart would throw the pages back to the
        // scroll's beginning.
        if (!mScrolling && mPage > 0) startScroll(false);
    } else if (sender == mRight) {
        if (!mScrolling && mPage < int(mPageNames.size()) - 1) startScroll(true);
    } else if (sender == mBack) {
        Hide();
        for (QIScreenHost::Screen shown : {QIScreenHost::kMenuBackground, QIScreenHost::kMainMenu})
            if (QCCandyWidget* widget = GetHostScreen(shown)) widget->Show();
    } else {
        QCDialog::OnButtonClick(sender);
    }
}

void QCBoard_Career::ChooseLevel(const std::string& levelId) {
    mSelected = levelId;
    QIScreenHost* host = GetScreenHost();
    // A difficulty of 0 means that none was chosen yet. Without a host the profile is unknown and
    // the dialog is asked for as well.
    if (host && host->GetPref().GetProfile().difficult != 0) {
        startSelectedLevel();
        return;
    }
    // Without a difficulty dialog the level starts as after the choice.
    QCCandyWidget* dialog = GetDifficultyDialog();
    if (!dialog) {
        startSelectedLevel();
        return;
    }
    dialog->Show();
}

void QCBoard_Career::OnDifficultyChosen() {
    startSelectedLevel();
}

void QCBoard_Career::startSelectedLevel() {
    // The map stays as it is for a level that cannot start.
    if (!canStart(mSelected)) return;
    Hide();
    if (QCCandyWidget* menu = GetHostScreen(QIScreenHost::kMenuBackground)) menu->Hide();
    startLevel(mSelected);
}

// Looks up the level chosen last among the elements: with a, b and c on the map, b leads to c, and
// c gives false. mSelected moves on only when the next level can start, so a refusal leaves the
// choice unchanged.
bool QCBoard_Career::PlayNextLevel() {
    if (mElements.size() < 2) return false;
    for (size_t i = 0; i + 1 < mElements.size(); ++i) {
        if (mElements[i]->GetLevelId() != mSelected) continue;
        const std::string& next = mElements[i + 1]->GetLevelId();
        if (!canStart(next)) return false;
        mSelected = next;
        startLevel(mSelected);
        return true;
    }
    return false;
}
