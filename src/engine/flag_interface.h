// The one test by which level objects ask whether an upgrade is in force; the upgrade manager
// implements it and the application offers it (QIGameSlots::GetFlagInterface).
#pragma once

#include <string>

class QCFlagInterface {
  public:
    virtual ~QCFlagInterface() = default;
    virtual bool IsFlagSet(const std::string& id) = 0;
};
