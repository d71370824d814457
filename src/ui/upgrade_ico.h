// One upgrade's tile in the upgrade shop ("upgrade_ico" in cfg\ui.xml): a dialog with the icon button
// "ico_product" and the cost text "current_cost". Its clicks, the pointer on its button and the ends
// of its own effects reach the shop around it.
#pragma once

#include <string>

#include "ui/dialog.h"

class QCButton;
class QCEngine;
class QCText;

class QCUpgradeIco : public QCDialog {
  public:
    explicit QCUpgradeIco(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);

    bool IsIconButton(const platform::Widget* widget) const;
    // Nothing without a cost text.
    void SetCost(const std::u16string& cost);
    // Every frame of the icon button shows the normal texture, those of its "over" state the over
    // one, each with its frame's size. Nothing when a name is empty or there is no icon button.
    void SetIconTextures(const std::string& normal, const std::string& over);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    // Passed on to the parent, with the same item.
    void OnEffectFinished(const std::string& commandName, QEffectItem* item) override;
    void ButtonMouseEnter(platform::Widget* sender) override;
    void ButtonMouseLeave(platform::Widget* sender) override;

    QCButton* GetIconButton() const { return mIcon; }
    QCText* GetCostText() const { return mCost; }

  private:
    QCButton* mIcon = nullptr;
    QCText* mCost = nullptr;
};
