// The help screen: five pages about the game, turned with the left and right buttons.
#pragma once

#include <array>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCBoard_Help : public QCDialog {
  public:
    static constexpr int kPageCount = 5;
    // The page children, "help_page1" .. "help_page5".
    static const std::array<const char*, kPageCount> kPageNames;

    explicit QCBoard_Help(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnBeforeShow() override;
    void OnButtonClick(platform::Widget* sender) override;

    // The current page alone is shown; left is off on the first page, right on the last.
    void ShowPage();
    int GetPage() const { return mPage; }
    QCCandyWidget* GetPageWidget(int page) const { return mPages[size_t(page)]; }

  private:
    QCCandyWidget* mExit = nullptr;
    QCCandyWidget* mLeft = nullptr;
    QCCandyWidget* mRight = nullptr;
    std::array<QCCandyWidget*, kPageCount> mPages{};
    int mPage = 0;
};
