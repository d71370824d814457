// A machine that named signals can start (the music factory), as the signal pickers see it.
#pragma once

#include <string>

class QISignalListener {
  public:
    virtual ~QISignalListener() = default;
    virtual bool HasFreeCharger() const = 0;
    // Starts a charge of the product; whether one started.
    virtual bool OnSignal(const std::string& product) = 0;
};
