// The question before a career level: the level's briefing text and caption, a start button that
// hands the level to the career map and a cancel button.
#pragma once

#include <string>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCText;

class QCBoard_ConfirmLevel : public QCDialog {
  public:
    explicit QCBoard_ConfirmLevel(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    // "brief_text" and "caption_text" show the level's texts.
    void OnBeforeShow() override;
    void OnButtonClick(platform::Widget* sender) override;

    void SetLevelId(const std::string& levelId) { mLevelId = levelId; }
    const std::string& GetLevelId() const { return mLevelId; }

  private:
    QCCandyWidget* mStart = nullptr;
    QCCandyWidget* mCancel = nullptr;
    QCText* mText = nullptr;
    QCText* mCaption = nullptr;
    std::string mLevelId;
};
