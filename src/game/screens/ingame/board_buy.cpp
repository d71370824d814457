/*
 * Asks whether to buy one upgrade and leaves the purchase to the shop that is its parent.
 * SetRecord, SetDescription and SetCost fill the panel; SetRecord has to come before the panel is
 * shown, since OnBeforeShow uses the record to enable the OK button. Both buttons stay hidden
 * until ShowQuestion.
 */
#include "game/screens/ingame/board_buy.h"

#include "engine/text/localization_table.h"
#include "game/screens/ingame/board_upgrade.h"
#include "platform/utf.h"
#include "ui/text.h"
#include "world/board_game.h"

namespace {

void setShown(QCCandyWidget* widget, bool shown) {
    if (widget) widget->ApplyVisibility(shown);
}

}  // namespace

QCBoard_Buy::QCBoard_Buy(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "buy_dialog", {"confirm_ok_btn", "cancel_btn"});
}

void QCBoard_Buy::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "confirm_ok_btn") mOk = child;
    if (name == "cancel_btn") mCancel = child;
    if (name == "about_upgrade_label") mAbout = dynamic_cast<QCText*>(child);
    if (name == "upgrade_cost_money_label") mCost = dynamic_cast<QCText*>(child);
}

void QCBoard_Buy::OnBeforeShow() {
    // The panel opens without its buttons, so the question cannot be answered before ShowQuestion
    // brings them in.
    setShown(mOk, false);
    setShown(mCancel, false);
    if (!mOk) return;
    QCBoard_Game* board = GetGameBoard();
    // In an endless level the board's money is compared with the endless cost here: 100 money for
    // a cost of 100 leaves OK enabled, 99 disables it. In other cases the flag passed to SetRecord
    // decides.
    if (board && board->IsEndless())
        mOk->SetDisabled(board->GetMoney() < mRecord.endless_cost);
    else
        mOk->SetDisabled(!mAffordable);
}

void QCBoard_Buy::OnBeforeHide() {
    // The shop hears of the close this way after a purchase and after a cancel alike.
    if (auto* shop = dynamic_cast<BBoard_Upgrade*>(GetParentWidget())) shop->OnBuyPanelHidden();
}

void QCBoard_Buy::OnButtonClick(platform::Widget* sender) {
    if (sender && sender == mOk) {
        // The purchase comes before Hide, so the shop has handled it by the time it learns that
        // the panel is hidden.
        if (auto* shop = dynamic_cast<BBoard_Upgrade*>(GetParentWidget())) shop->BuyUpgrade(mRecord);
        Hide();
    } else if (sender && sender == mCancel) {
        Hide();
    }
    QCDialog::OnButtonClick(sender);
}

void QCBoard_Buy::SetDescription(const std::string& textId) {
    if (!mAbout) return;
    mAbout->SetLabel(GetLocalText(textId));
}

void QCBoard_Buy::SetCost(int32_t cost) {
    if (mCost) mCost->SetLabel(platform::Utf8ToUtf16(std::to_string(cost)));
}

// The record is kept as a copy, so the panel does not depend on the caller's object when OK is
// clicked later.
void QCBoard_Buy::SetRecord(const UpgradeDesc& desc, bool affordable) {
    mRecord = desc;
    mAffordable = affordable;
}

void QCBoard_Buy::ShowQuestion() {
    setShown(mOk, true);
    setShown(mCancel, true);
}
