// The push button, "pers_button": the title character presses it and the object linked to it (the
// assembly table) hears "pers_button_pushed"; it springs back unless auto_return is off.
#pragma once

#include <string>

#include "world/pick_item.h"

class QCPersButton : public QCPickItem {
  public:
    enum State { kIdle = 0, kPush = 1, kPushed = 2, kPop = 3 };

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void Load(XmlNode node) override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;

    // The object told of a push; null for none.
    void SetLinkedObject(QCItem* object) { mLinked = object; }
    QCItem* GetLinkedObject() const { return mLinked; }
    int GetState() const { return mState; }
    bool IsAutoReturn() const { return mAutoReturn; }

  private:
    void setState(int state);
    void pushEnded();

    int mState = kIdle;
    bool mAutoReturn = true;
    QCItem* mLinked = nullptr;
    bool mLoggedUnlinked = false;
};
