// A dialog: a named widget that holds the children of one screen or window of the game.
#pragma once

#include <string>

#include "platform/widget.h"

class QCDialog : public platform::Widget {
  public:
    QCDialog() = default;
    explicit QCDialog(const std::string& name) : mName(name) {}

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }

  private:
    std::string mName;
};

// The parent of dialogs that have no screen of their own; the engine owns it, the application
// object makes it and sets this pointer for as long as it lives.
extern QCDialog* gRootDialog;
