/*
 * Turns a list of buttons into pages shown one at a time over black. OnChildAdded collects the
 * pages and Activate shows the current one. A key, a late enough click or the page timer only
 * hides the page; Tick then finds it hidden and lets nextPage show the following one or close the
 * dialog. Deactivate gives the mouse cursor back and passes control to the main menu or to a
 * level.
 */
#include "game/screens/menus/board_splash.h"

#include "engine/engine.h"
#include "engine/settings/app_config.h"
#include "engine/textures/cursor_manager.h"
#include "game/screens/screen_host.h"
#include "platform/widgets/widget_manager.h"
#include "ui/button.h"

namespace {

float frameSeconds() {
    QCEngine* engine = GetEngine();
    return engine ? float(engine->GetFrameTimeMs()) / 1000.0f : 0.01f;
}

}  // namespace

QCBoard_Splash::QCBoard_Splash(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "splash");
}

void QCBoard_Splash::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    child->ApplyVisibility(false);
    auto* button = dynamic_cast<QCButton*>(child);
    if (button && button->GetFrames(QCButton::kNormal).GetFrameCount() > 0) mPages.push_back(button);
}

void QCBoard_Splash::Activate() {
    QCDialog::Activate();
    mPageTime = 0.0f;
    if (CursorManager* cursors = GetCursorManager()) cursors->Disable();
    if (platform::WidgetManager* manager = GetManager()) manager->SetFocus(this);
    if (QCCandyWidget* page = currentPage()) page->Show();
}

void QCBoard_Splash::Deactivate() {
    QCDialog::Deactivate();
    // Starting the menu or a level can lead back here; the flag lets a nested call return before
    // it starts them a second time.
    if (mDeactivating) return;
    mDeactivating = true;
    if (CursorManager* cursors = GetCursorManager()) cursors->Enable();
    if (GetAppConfig()->GetMainMenu()) {
        if (platform::WidgetManager* manager = GetManager()) manager->SetFocus(nullptr);
        if (QIScreenHost* host = GetScreenHost()) host->StartAfterSplash();
    } else if (QCEngine* engine = GetEngine()) {
        std::string level = GetAppConfig()->GetStartLevel();
        engine->StartLevel(level.empty() ? "tutorial_level" : level);
    }
    mDeactivating = false;
}

void QCBoard_Splash::KeyDown(int keyCode) {
    if (QCCandyWidget* page = currentPage()) page->Hide();
    mPageSeen = true;
}

void QCBoard_Splash::OnButtonClick(platform::Widget* sender) {
    // mTotalTime runs across pages, so the wait applies once and not to each page.
    if (sender && mTotalTime >= kSkipAfterSeconds) {
        mSkip = true;
        KeyDown(kKeySpace);
    }
    QCDialog::OnButtonClick(sender);
}

void QCBoard_Splash::Tick() {
    QCDialog::Tick();
    float step = frameSeconds();
    mPageTime += step;
    mTotalTime += step;
    if (mPageTime > kPageSeconds) KeyDown(kKeySpace);
    if (!IsVisible()) return;
    QCCandyWidget* page = currentPage();
    // A hidden page counts as finished only after it was seen visible or KeyDown marked it.
    if (!page || page->IsVisible()) mPageSeen = true;
    if (!page || (mPageSeen && !page->IsVisible())) nextPage();
}

void QCBoard_Splash::nextPage() {
    mPageTime = 0.0f;
    // With two pages and mCurrent at 1, 1 + 1 >= 2 closes the dialog; an empty list closes too.
    if (mCurrent + 1 >= mPages.size() || mSkip) {
        Hide();
        return;
    }
    ++mCurrent;
    mPages[mCurrent]->Show();
    mPageSeen = false;
}

void QCBoard_Splash::Paint(platform::Graphics& g) {
    g.SetDrawMode(platform::DrawMode::Normal);
    g.SetColor({0, 0, 0, 255});
    g.FillRect(0, 0, GetWidth(), GetHeight());
    QCDialog::Paint(g);
}
