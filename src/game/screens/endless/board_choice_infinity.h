// The endless choice dialog: the main menu keeps it as its hidden child "choice_unless"; each of its
// buttons notes a choice, closes it and tells the menu.
#pragma once

#include <string>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCBoard_ChoiceInfinity : public QCDialog {
  public:
    explicit QCBoard_ChoiceInfinity(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    // A button's choice; every other click is ignored.
    void OnButtonClick(platform::Widget* sender) override;

    // "game", "minigame1", "minigame2", or empty for none.
    const std::string& GetChoice() const { return mChoice; }

  private:
    static constexpr int kButtonCount = 4;

    QCCandyWidget* mButtons[kButtonCount] = {};
    std::string mChoice;
};
