/*
 * Runs the shop row: the tiles show a window of the shop list starting at mFirst, hovering
 * previews an upgrade, and a click opens the question to buy it. Hover and click both go through
 * mRow, the list saved by RefreshIcons, so a tile keeps meaning what it last showed. A scroll
 * starts in Scroll, is marked as over in OnEffectFinished and moves the row in Tick. While
 * mScrolling or mBuying is set, clicks on tiles and arrows are ignored; OnBuyPanelHidden lifts
 * mBuying.
 */
#include "game/screens/ingame/board_upgrade.h"

#include <memory>

#include "engine/helpers.h"
#include "engine/textures/texture_manager.h"
#include "game/game.h"
#include "game/screens/ingame/board_buy.h"
#include "game/tutorial.h"
#include "platform/log.h"
#include "platform/utf.h"
#include "ui/text.h"
#include "ui/upgrade_ico.h"

namespace {

constexpr const char* kPlainMask = "upgrade_mask";

std::u16string number(int32_t value) {
    return platform::Utf8ToUtf16(std::to_string(value));
}

void showIfHidden(QCCandyWidget* widget) {
    if (widget && (!widget->IsVisible() || widget->IsHidePending())) widget->Show();
}

void hideIfShown(QCCandyWidget* widget) {
    if (widget && widget->IsVisible() && !widget->IsHidePending()) widget->Hide();
}

}  // namespace

BBoard_Upgrade::BBoard_Upgrade(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "hud_upgrade", {"upgrade_next_button"});
    auto buy = std::make_unique<QCBoard_Buy>(uiRoot, this);
    buy->ApplyVisibility(false);
    mBuy = AddChild("buy_dialog", std::move(buy));
}

BBoard_Upgrade::~BBoard_Upgrade() = default;

void BBoard_Upgrade::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    if (name == "upgrade_next_button") mNext = child;
    if (name == "scrol_upgrade_left") mLeft = child;
    if (name == "scrol_upgrade_right") mRight = child;
    if (name == "current_money_procces") mMoney = dynamic_cast<QCText*>(child);
    if (name == "mask") mMask = dynamic_cast<QCDialog*>(child);
    // Tiles are kept in the order they are added, and that order is their place j in the row.
    if (auto* icon = dynamic_cast<QCUpgradeIco*>(child)) mIcons.push_back(icon);
}

bool BBoard_Upgrade::isEndless() const {
    const QCBoard_Game* board = GetGameBoard();
    return board && board->IsEndless();
}

int32_t BBoard_Upgrade::GetMoney() const {
    if (isEndless()) return GetGameBoard()->GetMoney();
    const QCUpgradeManager* upgrades = GetUpgradeManager();
    return upgrades ? upgrades->GetAvailableMoney() : 0;
}

int32_t BBoard_Upgrade::GetCost(const UpgradeDesc& desc) const {
    return isEndless() ? desc.endless_cost : desc.cost;
}

std::vector<std::string> BBoard_Upgrade::GetShopList() const {
    QCUpgradeManager* upgrades = GetUpgradeManager();
    return upgrades ? upgrades->GetBuyableUpgrades() : std::vector<std::string>();
}

bool BBoard_Upgrade::entryOf(int icon, UpgradeDesc& desc) const {
    const QCUpgradeManager* upgrades = GetUpgradeManager();
    // Tile 0 waits off the left end, so tile 1 shows entry mFirst: with mFirst 3, tile 2 gives 3 -
    // 1 + 2 = 4. A true result also proves that there is an upgrade manager, which the callers
    // rely on.
    int entry = mFirst - 1 + icon;
    return upgrades && entry >= 0 && entry < int(mRow.size()) &&
           upgrades->FindUpgrade(mRow[size_t(entry)], desc);
}

void BBoard_Upgrade::OnBeforeShow() {
    mFirst = 0;
    mScrolling = mScrollFinished = false;
    RefreshIcons();
    if (QCUpgradeManager* upgrades = GetUpgradeManager()) upgrades->ClearPreview();
    mBuying = false;
    pointerLeft();
    if (QITutorial* tutorial = GetTutorial()) tutorial->SetHelper(this);
}

void BBoard_Upgrade::OnBeforeHide() {
    if (QCUpgradeManager* upgrades = GetUpgradeManager()) upgrades->ClearPreview();
    QITutorial* tutorial = GetTutorial();
    QCGame_FrostelCasual* game = GetGame();
    // The HUD takes over as tutorial helper again, or nobody when it is not one, so the tutorial
    // does not keep pointing at a closed shop.
    if (tutorial) tutorial->SetHelper(game ? dynamic_cast<QCTutorialHelper*>(game->GetHud()) : nullptr);
}

void BBoard_Upgrade::Deactivate() {
    QCDialog::Deactivate();
    if (QCGame_FrostelCasual* game = GetGame()) game->OnUpgradeShopClosed();
    if (mMask) mMask->ApplyVisibility(false);
}

void BBoard_Upgrade::Tick() {
    QCDialog::Tick();
    if (!IsVisibleInTree()) return;
    if (QITutorial* tutorial = GetTutorial()) tutorial->Update();
    // The shift waits for a tick after the slide ends: several tiles may each report their end,
    // and the flag folds these into one shift.
    if (!mScrollFinished) return;
    mScrolling = mScrollFinished = false;
    Shift(mScrollRight);
}

void BBoard_Upgrade::RefreshIcons() {
    int k = int(mIcons.size());
    mRow = GetShopList();
    const std::vector<std::string>& list = mRow;
    int size = int(list.size());
    if (mLeft) mLeft->SetDisabled(mFirst < 1);
    // The last start is size - k + 2, as only k - 2 tiles are seen: with 8 upgrades and 6 tiles it
    // is 4, where tiles 1 to 4 show entries 4 to 7.
    if (mRight) mRight->SetDisabled(mFirst >= size - k + 2);
    int32_t money = GetMoney();
    if (mMoney) mMoney->SetLabel(number(money));
    QCUpgradeManager* upgrades = GetUpgradeManager();
    for (int j = 0; j < k; ++j) {
        QCUpgradeIco* icon = mIcons[size_t(j)];
        // Puts the tile back where it stood before the slide, since a shift changes its contents
        // and not its place.
        icon->SetOffset({0, 0});
        icon->SetAlpha(1.0f);
        int entry = mFirst - 1 + j;
        if (entry < 0 || entry >= size) {
            icon->ApplyVisibility(false);
            continue;
        }
        icon->ApplyVisibility(true);
        UpgradeDesc desc;
        if (!upgrades || !upgrades->FindUpgrade(list[size_t(entry)], desc)) continue;
        int32_t cost = GetCost(desc);
        bool buyable = money >= cost && upgrades->IsDependenceMet(desc.id);
        // An upgrade that cannot be bought uses the same picture with and without the pointer, so
        // hovering does not change its icon.
        const std::string& normal = buyable ? desc.ui_element : desc.disabled_ui_element;
        const std::string& over = buyable ? desc.ui_element_over : desc.disabled_ui_element;
        // Both looked up, so that each missing picture has its line.
        bool pictured = hasPicture(normal);
        // Hiding the tile leaves its place in the row empty; the entries after it do not close up.
        if (!hasPicture(over) || !pictured) {
            icon->ApplyVisibility(false);
            continue;
        }
        icon->SetCost(number(cost));
        icon->SetIconTextures(normal, over);
    }
    if (k > 0) {
        // The end tiles hold the neighbouring entries for the next slide and are made transparent
        // at rest.
        mIcons.front()->SetAlpha(0.0f);
        mIcons.back()->SetAlpha(0.0f);
    }
}

void BBoard_Upgrade::Scroll(bool right) {
    if (mScrolling || mBuying) return;
    // Set before the effects start, because OnEffectFinished ignores an end that comes while
    // mScrolling is false.
    mScrolling = true;
    mScrollRight = right;
    bool sliding = false;
    for (QCUpgradeIco* icon : mIcons)
        if (icon->RunAction(right ? "on_left_scroll" : "on_right_scroll", false)) sliding = true;
    if (sliding) return;
    // Without a slide there is no end to wait for: the row moves on at once.
    mScrolling = mScrollFinished = false;
    Shift(right);
}

void BBoard_Upgrade::Shift(bool right) {
    // The list is fetched afresh, as it may have changed since the row was drawn. With 3 upgrades
    // and 6 tiles the limit is -1, so the row stays at 0.
    int last = int(GetShopList().size()) - int(mIcons.size()) + 2;
    if (right && mFirst < last) ++mFirst;
    if (!right && mFirst > 0) --mFirst;
    RefreshIcons();
}

void BBoard_Upgrade::OnEffectFinished(const std::string& commandName, QEffectItem* item) {
    if (item != this && mScrolling) mScrollFinished = true;
}

void BBoard_Upgrade::OnButtonClick(platform::Widget* sender) {
    auto* candy = dynamic_cast<QCCandyWidget*>(sender);
    if (candy && candy->GetName() == "tutorial_button")
        RaiseTutorialEvent(kEventTutorialButton);
    else if (!TutorialHolds("lock_upgrade"))
        handleClick(sender);
    QCDialog::OnButtonClick(sender);
}

bool BBoard_Upgrade::isClosing() const {
    return !IsVisible() || IsHidePending();
}

// A shop on its way out takes no more choices.
void BBoard_Upgrade::handleClick(platform::Widget* sender) {
    if (!sender || isClosing()) return;
    if (sender == mNext) {
        if (!mBuying) Hide();
        return;
    }
    if (sender == mLeft) {
        if (!mScrolling && !mBuying) Scroll(false);
        return;
    }
    if (sender == mRight) {
        if (!mScrolling && !mBuying) Scroll(true);
        return;
    }
    if (mScrolling || mBuying) return;
    int icon = visibleIconOf(sender);
    UpgradeDesc desc;
    if (icon < 0 || !entryOf(icon, desc)) return;
    QCUpgradeManager* upgrades = GetUpgradeManager();
    upgrades->ClearPreview();
    // The panel asks about the upgrade clicked, whatever the pointer showed before.
    if (mBuy && (!mBuy->IsVisible() || mBuy->GetRecord().id != desc.id)) showBuyPanel(desc);
    // Comes after showBuyPanel, since showing the panel starts it without the question's buttons.
    if (mBuy) mBuy->ShowQuestion();
    mBuying = true;
}

int BBoard_Upgrade::visibleIconOf(const platform::Widget* button) const {
    // The transparent end tiles are skipped: with 6 tiles only 1 to 4 can match, and with fewer
    // than 3 none do.
    for (int j = 1; j + 1 < int(mIcons.size()); ++j)
        if (mIcons[size_t(j)]->IsIconButton(button)) return j;
    return -1;
}

// Nothing previewed while the shop goes: the preview would act in play as if bought.
void BBoard_Upgrade::ButtonMouseEnter(platform::Widget* sender) {
    if (mBuying || isClosing()) return;
    int icon = visibleIconOf(sender);
    UpgradeDesc desc;
    if (icon < 0 || !entryOf(icon, desc)) return;
    if (!desc.dialog_ui_element.empty()) setMask(desc.dialog_ui_element);
    // The panel is filled before the preview is added, so whether the upgrade can be bought is
    // worked out without its own preview.
    showBuyPanel(desc);
    QCUpgradeManager* upgrades = GetUpgradeManager();
    upgrades->AddPreview(desc.id, true);
    upgrades->RecomputeNominalTotal();
}

void BBoard_Upgrade::ButtonMouseLeave(platform::Widget* sender) {
    // An open question keeps its panel when the pointer moves off the tile, so that its buttons
    // can be reached.
    if (!mBuying) pointerLeft();
}

void BBoard_Upgrade::showBuyPanel(const UpgradeDesc& desc) {
    if (!mBuy) return;
    QCUpgradeManager* upgrades = GetUpgradeManager();
    int32_t cost = GetCost(desc);
    bool affordable = GetMoney() >= cost && upgrades && upgrades->IsDependenceMet(desc.id);
    mBuy->SetCost(cost);
    mBuy->SetPos(desc.dialog_pos_x, desc.dialog_pos_y);
    mBuy->SetDescription(desc.desc_loc_id);
    mBuy->SetRecord(desc, affordable);
    mBuy->Show();
}

void BBoard_Upgrade::pointerLeft() {
    hideIfShown(mBuy);
    clearPreview();
}

void BBoard_Upgrade::OnBuyPanelHidden() {
    // Lets tiles and arrows take clicks again; the panel is already going, so only the preview is
    // cleared.
    mBuying = false;
    clearPreview();
}

void BBoard_Upgrade::clearPreview() {
    if (QCUpgradeManager* upgrades = GetUpgradeManager()) {
        upgrades->ClearPreview();
        upgrades->RecomputeNominalTotal();
    }
    setMask(kPlainMask);
}

// A picture the textures lack keeps the mask as it is.
void BBoard_Upgrade::setMask(const std::string& texture) {
    if (!mMask || !hasPicture(texture)) return;
    FrameSequence& frames = mMask->GetBackground();
    frames.Clear();
    frames.AddFrame(texture, 0, 0, 0, 0, "");
    frames.SetFrame(0);
    if (!mMask->IsVisibleInTree()) frames.ReleaseTextures();
    showIfHidden(mMask);
}

bool BBoard_Upgrade::hasPicture(const std::string& name) {
    TextureManager* textures = GetTextureManager();
    if (textures && !textures->GetTexture(name).IsEmpty()) return true;
    // The textures are asked each time and only the log remembers a miss, so a picture that turns
    // up later is used.
    if (mMissing.insert(name).second)
        LogMessage("Upgrade shop: no picture <%s>; left out", platform::Printable(name).c_str());
    return false;
}

void BBoard_Upgrade::BuyUpgrade(const UpgradeDesc& desc) {
    QCGame_FrostelCasual* game = GetGame();
    if (!game || game->BuyUpgrade(desc.id) != BuyResult::kBought) return;
    // The money has changed, so the costs and pictures of the tiles are worked out again; a
    // refused purchase returns above and leaves the row as it is.
    RefreshIcons();
}

void BBoard_Upgrade::ShowTutorialDialog(const std::string& name, bool show) {
    ShowOrHide(FindChild(name, false), show);
}

bool BBoard_Upgrade::HasTutorialDialog(const std::string& name) const {
    // Looks through direct children only, so a dialog nested deeper is not found.
    for (const auto& child : GetChildren())
        if (auto* candy = dynamic_cast<const QCCandyWidget*>(child.get()); candy && candy->GetName() == name)
            return true;
    return false;
}
