// The buy panel of the upgrade shop ("buy_dialog"): the pointed upgrade's description and cost at
// the upgrade's own place; a click on the upgrade turns it into the question, whose OK buys it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/files/xml.h"
#include "game/upgrade_manager.h"
#include "ui/dialog.h"

class QCText;

class QCBoard_Buy : public QCDialog {
  public:
    explicit QCBoard_Buy(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    // Without the question's buttons; OK refused when the money does not suffice.
    void OnBeforeShow() override;
    void OnBeforeHide() override;
    void OnButtonClick(platform::Widget* sender) override;

    void SetDescription(const std::string& textId);
    void SetCost(int32_t cost);
    void SetRecord(const UpgradeDesc& desc, bool affordable);
    // OK and cancel shown.
    void ShowQuestion();

    const UpgradeDesc& GetRecord() const { return mRecord; }
    bool IsAffordable() const { return mAffordable; }
    QCCandyWidget* GetOkButton() const { return mOk; }
    QCCandyWidget* GetCancelButton() const { return mCancel; }

  private:
    QCCandyWidget* mOk = nullptr;
    QCCandyWidget* mCancel = nullptr;
    QCText* mAbout = nullptr;
    QCText* mCost = nullptr;
    UpgradeDesc mRecord;
    bool mAffordable = false;
};
