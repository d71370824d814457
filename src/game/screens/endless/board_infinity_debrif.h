// The endless debriefing: after the lives of an endless café are gone, it shows the evening's counts,
// enters the money in the endless high-score table, and plays the café again or leaves for the menu.
#pragma once

#include <string>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCBoard_Game;

class QBoard_InfinityDebrif : public QCDialog {
  public:
    // The high-score table of the endless cafés.
    static constexpr int kHiscoreTable = 1;

    explicit QBoard_InfinityDebrif(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnBeforeShow() override;
    void OnButtonClick(platform::Widget* sender) override;

  private:
    enum Child { kBack, kPlay, kFood, kToy, kMoney, kBike, kStage, kChildCount };

    void setCount(Child child, int32_t count);
    // The level goes and the main menu comes back.
    void leaveForMenu(QCBoard_Game* board);

    QCCandyWidget* mChildren[kChildCount] = {};
};
