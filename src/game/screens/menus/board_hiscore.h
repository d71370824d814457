// The high-score screen: the career evenings' best tills on its first page and the endless café's
// on its second, ten rows each, from the settings' tables.
#pragma once

#include <array>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCText;

class QBoard_HiScore : public QCDialog {
  public:
    static constexpr int kPageCount = 2;
    static constexpr int kRows = 10;

    explicit QBoard_HiScore(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    // Opens on the first page with the tables as the settings hold them now.
    void Activate() override;
    void OnButtonClick(platform::Widget* sender) override;

    // Page t shows table t: a name and a score for each entry, empty rows below them.
    void FillTables();
    // Only page 0 or 1.
    void ShowPage(int page);
    int GetPage() const { return mPage; }
    QCCandyWidget* GetPageWidget(int page) const { return mPages[size_t(page)].widget; }
    QCText* GetNameText(int page, int row) const { return mPages[size_t(page)].names[size_t(row)]; }
    QCText* GetScoreText(int page, int row) const { return mPages[size_t(page)].scores[size_t(row)]; }

  private:
    struct Page {
        QCCandyWidget* widget = nullptr;
        std::array<QCText*, kRows> names{};
        std::array<QCText*, kRows> scores{};
    };
    void bindPages();

    QCCandyWidget* mExit = nullptr;
    QCCandyWidget* mNext = nullptr;
    QCCandyWidget* mPrev = nullptr;
    std::array<Page, kPageCount> mPages{};
    int mPage = 0;
};
