/*
 * Plays a comic as a run of numbered pages, each revealing its speech balloons one click at a
 * time. StartComic opens the first page, and OnButtonClick steps mMessage through the balloons and
 * mCurrentPage through the pages. Showing the dialog pauses the game board and hiding it resumes
 * the board; mOnScreen keeps the two paired. On leaving, the host gets the number the comic was
 * started with, kept in mStartedWith because mCurrentPage has moved on by then.
 */
#include "game/screens/career/board_comix.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/helpers.h"
#include "engine/settings/app_config.h"
#include "engine/textures/cursor_manager.h"
#include "game/screens/screen_host.h"
#include "platform/widgets/widget_manager.h"
#include "world/board_game.h"

namespace {

constexpr std::string_view kPagePrefix = "comix";

// The page number of a child named "comix" and a number above zero; 0 for any other name.
int pageNumber(const std::string& name) {
    // "comix12" gives 12, while "comix", "comix0", "comix3b" and a number too large for an int
    // give 0, which callers read as no page.
    if (name.size() <= kPagePrefix.size() || name.compare(0, kPagePrefix.size(), kPagePrefix) != 0) return 0;
    const char* first = name.data() + kPagePrefix.size();
    const char* last = name.data() + name.size();
    int number = 0;
    auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || number <= 0) return 0;
    return number;
}

// The third balloon of page 2 is "message_2_3"; both numbers count from 1.
std::string balloonName(int page, int message) {
    return "message_" + std::to_string(page) + "_" + std::to_string(message);
}

// A null sender or a widget of another kind gives an empty name, which matches no button.
std::string nameOf(platform::Widget* widget) {
    auto* candy = dynamic_cast<QCCandyWidget*>(widget);
    return candy ? candy->GetName() : std::string();
}

}  // namespace

QCBoard_Comix::QCBoard_Comix(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "comix", {"last_next_button"});
}

void QCBoard_Comix::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (int number = pageNumber(name); number != 0 && child) mPages[number] = child;
}

QCCandyWidget* QCBoard_Comix::page(int number) const {
    auto found = mPages.find(number);
    return found == mPages.end() ? nullptr : found->second;
}

QCCandyWidget* QCBoard_Comix::balloon(int message) const {
    QCCandyWidget* current = page(mCurrentPage);
    return current ? current->FindChild(balloonName(mCurrentPage, message), false) : nullptr;
}

void QCBoard_Comix::StartComic(int comic) {
    mMessage = 1;
    mStartedWith = comic;
    if (CursorManager* cursors = GetCursorManager()) cursors->Enable();
    if (!page(comic)) {
        LogError("comics: comic %d has no page among the %zu pages of \"comix\"; it is skipped", comic,
                 mPages.size());
        // Hiding a comic on show reaches leaveComic through OnBeforeHide. With nothing on show it
        // is called directly, so the host still gets its request for the skipped comic.
        if (mOnScreen)
            Hide();
        else
            leaveComic();
        return;
    }
    // This has to come before mCurrentPage takes the new number, as it hides the page that number
    // names.
    hideCurrentPage();  // a comic started over one that shows
    Show();
    mCurrentPage = comic;
    showPage(comic);
}

void QCBoard_Comix::OnBeforeShow() {
    QCDialog::OnBeforeShow();
    // A repeated show while the comic is up must not pause the board a second time.
    if (mOnScreen) return;
    mOnScreen = true;
    if (QCBoard_Game* board = GetGameBoard()) board->Pause();
    if (platform::Widget* parent = GetParent())
        parent->BringToFront(this);
    else if (platform::WidgetManager* manager = GetManager())
        manager->BringToFront(this);
}

void QCBoard_Comix::OnBeforeHide() {
    QCDialog::OnBeforeHide();
    if (!mOnScreen) return;
    mOnScreen = false;
    if (QCBoard_Game* board = GetGameBoard()) board->Resume();
    hideCurrentPage();
    leaveComic();
}

void QCBoard_Comix::hideCurrentPage() {
    if (QCCandyWidget* current = page(mCurrentPage)) {
        // The children are hidden too, because showPage only shows: a balloon left visible would
        // still be there when the page opens again.
        current->Hide();
        current->HideChildren();
    }
}

void QCBoard_Comix::leaveComic() {
    // With this setting on, the end of a comic shuts the engine down and no request is posted.
    if (GetAppConfig()->GetForceComix() != 0) {
        if (QCEngine* engine = GetEngine()) engine->Shutdown();
        return;
    }
    if (QIScreenHost* host = GetScreenHost()) host->PostRequest(mStartedWith);
}

// The page, then its children in name order: all but the balloons, and of the balloons the first.
void QCBoard_Comix::showPage(int number) {
    QCCandyWidget* shown = page(number);
    if (!shown) return;
    shown->Show();
    std::vector<QCCandyWidget*> children;
    for (const auto& child : shown->GetChildren())
        if (auto* candy = dynamic_cast<QCCandyWidget*>(child.get())) children.push_back(candy);
    // Names compare as text, so "message_1_10" sorts before "message_1_2", but "message_1_1" still
    // comes first and is the balloon shown.
    std::stable_sort(children.begin(), children.end(),
                     [](QCCandyWidget* a, QCCandyWidget* b) { return a->GetName() < b->GetName(); });
    bool balloonShown = false;
    for (QCCandyWidget* child : children) {
        bool isBalloon = child->GetName().find("message") != std::string::npos;
        if (isBalloon && balloonShown) continue;
        balloonShown = balloonShown || isBalloon;
        child->Show();
    }
}

void QCBoard_Comix::OnButtonClick(platform::Widget* sender) {
    std::string name = nameOf(sender);
    if (name == "end_button") {
        if (QCCandyWidget* current = page(mCurrentPage)) current->Hide();
        Hide();
        return;
    }
    if (name != "next_button" && name != "last_next_button") return;
    if (QCCandyWidget* current = page(mCurrentPage)) {
        // On page 2 with two balloons, the first click swaps "message_2_1" for "message_2_2". The
        // second finds no "message_2_3", sets the count back to 1 for the next page and hides this
        // one. The last page's button then closes the comic instead of turning the page.
        if (QCCandyWidget* shown = balloon(mMessage)) shown->Hide();
        ++mMessage;
        if (QCCandyWidget* next = balloon(mMessage)) {
            next->Show();
            return;
        }
        mMessage = 1;
        current->Hide();
        if (name == "last_next_button") {
            Hide();
            return;
        }
    }
    nextPage();
}

// The number goes up inside the condition, so showPage below gets the new page. Pages are reached
// in steps of one, so a gap in their numbers ends in the log line.
void QCBoard_Comix::nextPage() {
    // The highest page number has no page after it.
    if (mCurrentPage == INT32_MAX || !page(++mCurrentPage)) {
        LogError("%s", "Ошибка в структуре комиксов. Следующая страница не найдена.");
        return;
    }
    showPage(mCurrentPage);
}
