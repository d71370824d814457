// The informer, "informer": an object whose text parts show localised texts for another object (the
// order box's score), each brought into view by an effect action. Objects that show a score ask it
// through QIInformer; an object without one shows nothing.
#pragma once

#include <cstdint>
#include <string>

#include "world/item.h"

class QIInformer {
  public:
    virtual ~QIInformer() = default;
    // The text of textId (text variables expanded) on the part named part, number index.
    virtual void ShowText(const std::string& textId, const std::string& part, int index,
                          const std::string& action) = 0;
};

class QCInformer : public QCItem, public QIInformer {
  public:
    void SetActive(bool on) override;
    void Load(XmlNode node) override;

    // The index-th part named part (from 0) hides, takes the text at size_x x size_y and runs the
    // action, which brings it into view; without such an action it shows at once. No such part:
    // nothing.
    void ShowText(const std::string& textId, const std::string& part, int index,
                  const std::string& action) override;

    int32_t GetSizeX() const { return mSizeX; }
    int32_t GetSizeY() const { return mSizeY; }

  private:
    int32_t mSizeX = 0, mSizeY = 0;
};
