// A drop area that stands for another object: what the player drops on it is offered to its target.
// The elf workers switch their locators on by signal while they are dragged, so the drop areas of
// the workplaces can be picked only during such a drag.
#pragma once

#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "world/pick_item.h"

class QCDNDLocator;

// Every live locator, in creation order; kept by RegisterDNDLocator.
extern std::vector<QCDNDLocator*> gDNDLocators;

// The hook of the "dnd_locator" row.
void RegisterDNDLocator(QCItem* object, bool destroying);

class QCDNDLocator : public QCPickItem {
  public:
    void Load(XmlNode node) override;
    // Pickable as autostart says; the target looked up by name.
    void SetActive(bool on) override;
    bool CanAcceptDrop(QCItem* dragged, bool flag) override;
    void AcceptDrop(QCItem* dragged, bool flag) override;

    // Every listed locator of that signal becomes pickable or not.
    static void EnableBySignal(const std::string& signal, bool on);

    const std::string& GetSignal() const { return mSignal; }
    const std::string& GetTargetName() const { return mTargetName; }
    bool IsAutostart() const { return mAutostart; }
    QCItem* GetTarget() const { return mTarget; }

  private:
    std::string mSignal;
    std::string mTargetName;
    bool mAutostart = true;
    QCItem* mTarget = nullptr;
    // Set while a query is passed on, so locators that name each other end the chain.
    bool mForwarding = false;
    bool mLoggedLoop = false;
};
