// The comic pages before a level: numbered pages of cfg\ui.xml's "comix", each showing its balloons
// one after another over the paused game board. When the comic closes it posts the number it was
// started with as the application's request, which shows the briefing.
#pragma once

#include <map>
#include <string>

#include "engine/files/xml.h"
#include "game/screens/screen_interfaces.h"
#include "ui/dialog.h"

class QCBoard_Comix : public QCDialog, public QIComix {
  public:
    explicit QCBoard_Comix(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    // Shows the page of that number with its first balloon, in place of any page shown. A comic
    // without that page is logged and closes at once.
    void StartComic(int comic) override;

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnBeforeShow() override;
    void OnBeforeHide() override;
    void OnButtonClick(platform::Widget* sender) override;

    int GetCurrentPage() const { return mCurrentPage; }
    int GetMessage() const { return mMessage; }
    size_t GetPageCount() const { return mPages.size(); }

  private:
    // Null for a number that is not a page.
    QCCandyWidget* page(int number) const;
    QCCandyWidget* balloon(int message) const;
    void showPage(int number);
    // The current page with all its children.
    void hideCurrentPage();
    void nextPage();
    // The request left for the application, or the shut-down when the comic was played at start-up.
    void leaveComic();

    std::map<int, QCCandyWidget*> mPages;  // the tree owns them
    int mCurrentPage = 0;
    int mMessage = 1;
    int mStartedWith = 0;
    bool mOnScreen = false;  // shown and not hidden since: the board is paused once
};
