// The plain cooking machine, "item_converter": it never breaks and shows no highlight hints.
#pragma once

#include "objects/machines/converter_base.h"

class QCItemConverter : public QCConverterBase {
  public:
    QCItemConverter() : QCConverterBase("cooking_product") {}

  protected:
    std::string ReadyAnim() const override { return "ready"; }
    int ReadyTutorialEvent() const override { return 29; }
};
