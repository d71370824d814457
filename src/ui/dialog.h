// The container of every screen, popup, HUD and panel: built from an "element" of type "dialog" in
// cfg\ui.xml with its elements made by type, it draws a background, can be modal while on screen,
// and passes the clicks it does not handle up to its parent dialog.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/files/xml.h"
#include "engine/textures/frame_sequence.h"
#include "platform/widgets/button_listener.h"
#include "platform/widgets/widget.h"
#include "ui/candy_widget.h"

class QCEngine;

// The "dialog" element of that name among node's children; empty when there is none.
XmlNode FindDialogElement(XmlNode node, const std::string& name);

class QCDialog : public QCCandyWidget, public platform::ButtonListener {
  public:
    explicit QCDialog(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);
    ~QCDialog() override;

    // Loads the "dialog" element of that name among node's children; nothing when there is none.
    // Each needed widget (a way on from the screen) the layout lacks is logged once per load: the
    // screen goes on without it.
    void LoadByName(XmlNode node, const std::string& name, std::initializer_list<const char*> needed = {});
    // Reports this dialog to its parent dialog as the sender of a click.
    void NotifyParent();

    // A button of this dialog was clicked, or a sub-widget reports a change; passed up to the
    // parent dialog unless handled. A dialog without one drops it.
    virtual void OnButtonClick(platform::Widget* sender);
    // Registers or unregisters at once, on screen or not.
    virtual void SetModal(bool modal);
    // A press on sender at (x, y) in its coordinates; passed up to the parent dialog.
    virtual void OnDialogMouseDown(QCDialog* sender, int x, int y, platform::MouseButton button,
                                   int clickCount);

    void Tick() override;
    void Paint(platform::Graphics& g) override;
    void Load(XmlNode node) override;
    void Activate() override;
    void Deactivate() override;
    // Passed on to the parent dialog, moved into the parent's coordinates.
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void ButtonDepress(platform::Widget* sender) override { OnButtonClick(sender); }

    bool IsModal() const { return mModal; }
    bool IsRegisteredModal() const { return GetModalManager() != nullptr; }
    QCEngine* GetApp() const { return mApp; }
    FrameSequence& GetBackground() { return mBackground; }

  private:
    void LoadElement(XmlNode element);
    void RegisterModal();
    void UnregisterModal();
    QCDialog* ParentDialog() const;

    bool mModal = false;
    FrameSequence mBackground;
    QCEngine* mApp;
};

// The parent of dialogs that have no screen of their own; the engine owns it, the application
// object makes it and sets this pointer for as long as it lives.
extern QCDialog* gRootDialog;
