// The upgrade shop ("hud_upgrade"): a sliding row of upgrade tiles with the money there is to spend,
// the buy panel over the scene at the pointed upgrade's place, the scene's preview of that upgrade
// through the mask picture, and the button that lets the evening begin. It opens after the briefing
// of a career level that offers upgrades, and from the HUD of an endless level. An upgrade whose
// icon the textures lack is left out of the row, a preview they lack keeps the plain mask.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "game/hud/hud_interfaces.h"
#include "game/upgrade_manager.h"
#include "ui/dialog.h"

class QCBoard_Buy;
class QCText;
class QCUpgradeIco;

class BBoard_Upgrade : public QCDialog, public QCTutorialHelper {
  public:
    explicit BBoard_Upgrade(XmlNode uiRoot, QCCandyWidget* parent = nullptr);
    ~BBoard_Upgrade() override;

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    // From the first upgrade, nothing previewed, no purchase pending.
    void OnBeforeShow() override;
    void OnBeforeHide() override;
    // Closed: the game goes on after the shop.
    void Deactivate() override;
    void Tick() override;
    void OnButtonClick(platform::Widget* sender) override;
    // The pointer on a tile's icon: the buy panel and the preview of its upgrade.
    void ButtonMouseEnter(platform::Widget* sender) override;
    void ButtonMouseLeave(platform::Widget* sender) override;
    // A tile's effect has ended: the running scroll is over.
    void OnEffectFinished(const std::string& commandName, QEffectItem* item) override;
    void ShowTutorialDialog(const std::string& name, bool show) override;
    bool HasTutorialDialog(const std::string& name) const override;

    // The tiles, the scroll buttons and the money from the shop list and the money to spend.
    void RefreshIcons();
    // Towards the end of the list (right) or its start; the tiles slide, then the row shifts.
    void Scroll(bool right);
    void Shift(bool right);
    // Buys through the game; refused when the money does not suffice.
    void BuyUpgrade(const UpgradeDesc& desc);
    // The buy panel went off: the purchase question is over and the preview goes.
    void OnBuyPanelHidden();

    // The board's money in an endless level, else the career money to spend.
    int32_t GetMoney() const;
    // What the upgrade costs here: its endless cost in an endless level.
    int32_t GetCost(const UpgradeDesc& desc) const;
    // The upgrades the shop lists, in id order.
    std::vector<std::string> GetShopList() const;
    int GetFirst() const { return mFirst; }
    bool IsBuying() const { return mBuying; }
    bool IsScrolling() const { return mScrolling; }
    const std::vector<QCUpgradeIco*>& GetIcons() const { return mIcons; }
    QCBoard_Buy* GetBuyPanel() const { return mBuy; }
    QCDialog* GetMask() const { return mMask; }

  private:
    bool isEndless() const;
    // Hidden, or fading out after its close.
    bool isClosing() const;
    void handleClick(platform::Widget* sender);
    // The tile showing an upgrade (1 .. k - 2) whose icon button that is, or -1.
    int visibleIconOf(const platform::Widget* button) const;
    // The record of the shop list's entry shown by tile j; false when there is none.
    bool entryOf(int icon, UpgradeDesc& desc) const;
    void showBuyPanel(const UpgradeDesc& desc);
    void pointerLeft();
    void clearPreview();
    void setMask(const std::string& texture);
    // Whether the textures have the picture; each one missing is logged once.
    bool hasPicture(const std::string& name);

    QCCandyWidget* mNext = nullptr;
    QCCandyWidget* mLeft = nullptr;
    QCCandyWidget* mRight = nullptr;
    QCText* mMoney = nullptr;
    QCDialog* mMask = nullptr;
    std::vector<QCUpgradeIco*> mIcons;
    // The shop list as the row last showed it: a preview may change the list under the pointer.
    std::vector<std::string> mRow;
    QCBoard_Buy* mBuy = nullptr;
    int mFirst = 0;
    bool mBuying = false;
    bool mScrolling = false, mScrollFinished = false, mScrollRight = false;
    std::set<std::string> mMissing;
};
