/*
 * Fills two pages of name and score labels from the settings' tables and shows one page at a time.
 * Activate binds the rows before it fills them, since FillTables writes through the pointers that
 * bindPages keeps in mPages. The buttons are picked up by name in OnChildAdded and recognised by
 * pointer in OnButtonClick.
 */
#include "game/screens/menus/board_hiscore.h"

#include <string>

#include "engine/settings/pref.h"
#include "game/screens/screen_host.h"
#include "platform/utf.h"
#include "ui/text.h"

namespace {

constexpr const char* kPageNames[QBoard_HiScore::kPageCount] = {"page1", "page2"};

}  // namespace

QBoard_HiScore::QBoard_HiScore(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "hiscores", {"exit_button"});
}

void QBoard_HiScore::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "exit_button") mExit = child;
    if (name == "next_button") mNext = child;
    if (name == "prev_button") mPrev = child;
}

void QBoard_HiScore::Activate() {
    QCDialog::Activate();
    bindPages();
    ShowPage(0);
    FillTables();
}

void QBoard_HiScore::bindPages() {
    for (int page = 0; page < kPageCount; ++page) {
        Page& bound = mPages[size_t(page)];
        bound.widget = FindChild(kPageNames[page], false);
        for (int row = 0; row < kRows; ++row) {
            // Widget names count from 1: row 0 binds "user_name_1" and row 9 binds "user_name_10".
            // A missing page or a widget that is not a QCText leaves null, which FillTables and
            // ShowPage skip.
            std::string number = std::to_string(row + 1);
            QCCandyWidget* name =
                bound.widget ? bound.widget->FindChild("user_name_" + number, true) : nullptr;
            QCCandyWidget* score =
                bound.widget ? bound.widget->FindChild("user_score_value_" + number, true) : nullptr;
            bound.names[size_t(row)] = dynamic_cast<QCText*>(name);
            bound.scores[size_t(row)] = dynamic_cast<QCText*>(score);
        }
    }
}

void QBoard_HiScore::FillTables() {
    QIScreenHost* host = GetScreenHost();
    if (!host) return;
    const QCPref& pref = host->GetPref();
    for (int table = 0; table < kPageCount; ++table) {
        int count = pref.GetHiscoreCount(table);
        for (int row = 0; row < kRows; ++row) {
            // With a count of 3, rows 0 to 2 get an entry and rows 3 to 9 an empty label, which
            // wipes text from an earlier fill.
            bool entry = row < count;
            QCText* name = mPages[size_t(table)].names[size_t(row)];
            QCText* score = mPages[size_t(table)].scores[size_t(row)];
            if (name) name->SetLabel(entry ? pref.GetHiscoreName(table, row) : std::u16string());
            if (score)
                score->SetLabel(entry
                                    ? platform::Utf8ToUtf16(std::to_string(pref.GetHiscoreScore(table, row)))
                                    : std::u16string());
        }
    }
}

void QBoard_HiScore::ShowPage(int page) {
    if (page < 0 || page >= kPageCount) return;
    for (int i = 0; i < kPageCount; ++i)
        if (QCCandyWidget* widget = mPages[size_t(i)].widget) widget->ApplyVisibility(i == page);
    if (mNext) mNext->ApplyVisibility(true);
    if (mExit) mExit->ApplyVisibility(true);
    mPage = page;
}

void QBoard_HiScore::OnButtonClick(platform::Widget* sender) {
    if (sender && sender == mExit) {
        Hide();
    } else if (sender && (sender == mNext || sender == mPrev)) {
        // Both buttons step forward, which works for two pages: (0 + 1) % 2 is 1 and (1 + 1) % 2
        // is 0. With a third page "prev_button" would need its own step.
        ShowPage((mPage + 1) % kPageCount);
    }
    QCDialog::OnButtonClick(sender);
}
