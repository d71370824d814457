// The trash bin, "trash_bin": the title character throws away all it carries (its own visit empties
// the hands); the bin plays "active" and "throw", and counts the toys thrown for the achievements.
#pragma once

#include <string>

#include "world/pick_item.h"

class QCTrash : public QCPickItem {
  public:
    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;

  private:
    void playIdle();
};
