// The name input for a new player: an edit box of nine characters at most; "btn_ok" stays disabled
// until the name may be a new profile, then makes that profile the current one.
#pragma once

#include <string>

#include "engine/files/xml.h"
#include "game/screens/screen_interfaces.h"
#include "ui/dialog.h"

class QCEditWidget;
class QCPref;

// Whether name may become a new profile: not empty, at most the edit box's length, only the
// characters the edit box lets through, not the name or file of another profile, and a free slot.
bool IsNewProfileNameValid(const QCPref& pref, const std::u16string& name);

class BBoard_InputName : public QCDialog, public QINameInput {
  public:
    static constexpr int kMaxNameLength = 9;

    explicit BBoard_InputName(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnBeforeShow() override;
    void OnBeforeHide() override;
    void OnButtonClick(platform::Widget* sender) override;
    void SetCloseHook(CloseHook hook) override { mCloseHook = hook; }

    // "btn_ok" is enabled only for a valid name.
    bool Validate();
    QCEditWidget* GetEditBox() const { return mEdit; }

  private:
    QCCandyWidget* mOk = nullptr;
    QCCandyWidget* mCancel = nullptr;
    QCEditWidget* mEdit = nullptr;
    CloseHook mCloseHook = nullptr;
};
