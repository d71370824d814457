// The achievements screen opened from the main menu: the thirty achievements five to a page, each
// row with its picture (coloured once earned), its name, a tick when it is earned and its
// description in a tooltip over the name; up and down turn the page, back closes it.
#pragma once

#include <array>
#include <string>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCAchievementIcon;
class QCButton;

class QCAchievementWindow : public QCDialog {
  public:
    static constexpr int kRows = 5;
    static constexpr int kLastPage = 5;

    explicit QCAchievementWindow(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    // The rows of the page (0..5) from the achievement record; a page outside that range is the
    // nearest one.
    void ShowPage(int page);

    void OnBeforeShow() override;
    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnButtonClick(platform::Widget* sender) override;

    int GetPage() const { return mPage; }
    QCAchievementIcon* GetIcon(int row) const {
        return row >= 0 && row < kRows ? mIcons[size_t(row)] : nullptr;
    }

  private:
    struct Row {
        QCButton* name = nullptr;
        QCCandyWidget* tick = nullptr;
        QCCandyWidget* tooltip = nullptr;
    };

    std::array<QCAchievementIcon*, kRows> mIcons{};
    std::array<Row, kRows> mRows;
    QCCandyWidget* mUp = nullptr;
    QCCandyWidget* mDown = nullptr;
    QCCandyWidget* mBack = nullptr;
    int mPage = 0;
};
