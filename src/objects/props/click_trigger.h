// A click trigger, "click_trigger": a spot the player clicks to send one message to the objects it
// names; the title character is sent on as for any click.
#pragma once

#include <map>
#include <string>

#include "world/pick_item.h"

class QCClickTrigger : public QCPickItem {
  public:
    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    // In the level: the message to every listener found, in name order. Always accepted, never counted.
    bool Click() override;

    const std::string& GetMessage() const { return mMessage; }
    // Listener names, each with its object (null when no object has the name).
    const std::map<std::string, QCItem*>& GetListeners() const { return mListeners; }

  private:
    std::map<std::string, QCItem*> mListeners;
    std::string mMessage;
    // Names of no object are told on the first activation only.
    bool mLoggedListeners = false;
};
