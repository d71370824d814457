// The briefing before a level: the level's text and caption and, in a career level, the goal and
// expert scores. It pauses the board while on screen; its close lets the game go on towards play.
#pragma once

#include <string>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCText;

class QCBriefing : public QCDialog {
  public:
    explicit QCBriefing(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void Activate() override;
    void Deactivate() override;
    void OnButtonClick(platform::Widget* sender) override;

  private:
    QCCandyWidget* mContinue = nullptr;
    QCText* mText = nullptr;
    QCText* mCaption = nullptr;
    QCCandyWidget* mGoalLabel = nullptr;
    QCCandyWidget* mGoalValue = nullptr;
    QCCandyWidget* mExpertLabel = nullptr;
    QCCandyWidget* mExpertValue = nullptr;
};
