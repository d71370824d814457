// The splash: pages shown once at start-up, each until a key or five seconds have hidden it, then
// the main menu or a level. A click on a page after the first second skips the rest.
#pragma once

#include <vector>

#include "ui/dialog.h"

class QCBoard_Splash : public QCDialog {
  public:
    static constexpr float kPageSeconds = 5.0f;
    static constexpr float kSkipAfterSeconds = 1.0f;
    static constexpr int kKeySpace = 32;

    QCBoard_Splash(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void Activate() override;
    void Deactivate() override;
    void KeyDown(int keyCode) override;
    bool WantsFocus() override { return true; }
    void OnButtonClick(platform::Widget* sender) override;
    void Tick() override;
    void Paint(platform::Graphics& g) override;

    size_t GetPageCount() const { return mPages.size(); }
    size_t GetCurrentPage() const { return mCurrent; }

  private:
    QCCandyWidget* currentPage() const { return mCurrent < mPages.size() ? mPages[mCurrent] : nullptr; }
    void nextPage();

    std::vector<QCCandyWidget*> mPages;
    size_t mCurrent = 0;
    float mPageTime = 0.0f;
    float mTotalTime = 0.0f;
    bool mPageSeen = false;
    bool mSkip = false;
    bool mDeactivating = false;
};
