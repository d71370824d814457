// The endless screen: the player picks one of the three endless cafés, whose level loads at once on
// the game board; its back button leaves the main menu below it.
#pragma once

#include <string>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QBoard_Infinity : public QCDialog {
  public:
    static constexpr int kCafeCount = 3;

    explicit QBoard_Infinity(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnButtonClick(platform::Widget* sender) override;

    // The level of café 1 to 3: "w01" to "w03".
    static std::string CafeLevelId(int cafe);
    // The café's level on the game board, this screen and the menu background out of the way; a café
    // whose level the levels list lacks is logged and leaves this screen as it is, and one that does
    // not load brings both back. False when the level does not play.
    bool PlayCafe(int cafe);

  private:
    QCCandyWidget* mBack = nullptr;
    QCCandyWidget* mCafes[kCafeCount] = {};
};
