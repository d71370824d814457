// The dialogs around a hexagon level: the briefing, which holds the board stopped while it shows,
// and the win and fail debriefings, which show the stars and lead to the menus, a replay or (fail
// only) past the level. The application object builds them and adds them to the board.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/files/xml.h"
#include "game/screens/screen_interfaces.h"
#include "ui/dialog.h"

class QCBoard_Match3;

class QCHexBriefing : public QCDialog {
  public:
    explicit QCHexBriefing(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void Activate() override;
    void Deactivate() override;
    void OnButtonClick(platform::Widget* sender) override;

  private:
    QCCandyWidget* mContinue = nullptr;
    QCCandyWidget* mText = nullptr;
};

// What the two debriefings share: the stars, the score labels, the difficulty buttons and the ways
// out of the level.
class QCHexDebriefing : public QCDialog, public QIDifficultDialogReceiver {
  public:
    QCHexDebriefing(XmlNode uiRoot, const char* layout, QCCandyWidget* parent = nullptr);

    void SetStarCount(int32_t stars) { mStars = stars; }
    int32_t GetStarCount() const { return mStars; }
    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnButtonClick(platform::Widget* sender) override;
    // The indicator follows the difficulty the dialog chose.
    void OnDifficultyChosen() override { showDifficulty(); }

  protected:
    QCBoard_Match3* board() const;
    QCCandyWidget* child(const std::string& name) const;
    // Leaves the level: the board is cleared and hidden, the menus show (and the career map).
    void leave(bool toCareer);
    void showDifficulty();
    void showStars(bool cumulative);
    void showResult(const std::string& textId);
    void setText(const char* name, const std::u16string& text);

    int32_t mStars = 0;
    std::map<std::string, QCCandyWidget*> mChildren;
};

class QCHexDebriefingComplete : public QCHexDebriefing {
  public:
    explicit QCHexDebriefingComplete(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnBeforeShow() override;
    void OnButtonClick(platform::Widget* sender) override;
};

class QCHexDebriefingFail : public QCHexDebriefing {
  public:
    explicit QCHexDebriefingFail(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnBeforeShow() override;
    void OnButtonClick(platform::Widget* sender) override;
    bool IsSkipped() const { return mSkipped; }

  private:
    bool mSkipped = false;
};
