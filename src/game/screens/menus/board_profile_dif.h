// The difficulty dialog: the profile's difficulty, which closes it, and the tutorial switch, which
// does not. Its parent is told when it closes.
#pragma once

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCBoard_ProfileDif : public QCDialog {
  public:
    explicit QCBoard_ProfileDif(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnBeforeShow() override;
    void OnBeforeHide() override;
    void OnButtonClick(platform::Widget* sender) override;

  private:
    void setTutorial(int32_t on);

    QCCandyWidget* mLevels[3] = {};
    QCCandyWidget* mTutorOn = nullptr;
    QCCandyWidget* mTutorOff = nullptr;
};
