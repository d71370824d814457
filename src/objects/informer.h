// What the objects that show a score ask of an informer object: a localised text on one of its text
// parts, with an action. The informer class implements it; an object without one shows nothing.
#pragma once

#include <string>

class QIInformer {
  public:
    virtual ~QIInformer() = default;
    // The text of textId (text variables expanded) on the part named part, number index.
    virtual void ShowText(const std::string& textId, const std::string& part, int index,
                          const std::string& action) = 0;
};
