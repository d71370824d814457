/*
 * Turns a click on one of four buttons into a choice for the parent. The table pairs each button's
 * name with its choice, and a button's row is also its index in mButtons.
 */
#include "game/screens/endless/board_choice_infinity.h"

#include <iterator>

namespace {

const struct {
    const char* button;
    const char* choice;
} kChoices[] = {
    {"unless_game_button", "game"},
    {"unless_minigame1_button", "minigame1"},
    {"unless_minigame2_button", "minigame2"},
    {"exit_button", ""},
};

}  // namespace

QCBoard_ChoiceInfinity::QCBoard_ChoiceInfinity(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    static_assert(std::size(kChoices) == kButtonCount);
    LoadByName(uiRoot, "choice_unless", {"unless_game_button", "exit_button"});
}

void QCBoard_ChoiceInfinity::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    for (int i = 0; i < kButtonCount; ++i)
        if (name == kChoices[i].button) mButtons[i] = child;
}

void QCBoard_ChoiceInfinity::OnButtonClick(platform::Widget* sender) {
    for (int i = 0; i < kButtonCount; ++i) {
        if (!sender || sender != mButtons[i]) continue;
        // The choice is stored before the parent is notified, so that GetChoice already returns
        // the new value then.
        mChoice = kChoices[i].choice;
        Hide();
        NotifyParent();
        return;
    }
}
