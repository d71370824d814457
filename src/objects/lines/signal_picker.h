// Stations the title character visits beside the machines: the signal picker, which a machine (the
// salad table) fills with one product at a time for the title character to take, and the simple
// signal picker, a button that sends its signal to a music factory and breaks with it.
#pragma once

#include <string>

#include "objects/machines/breakdown_helper.h"
#include "world/held_thing.h"
#include "world/pick_item.h"

class QISignalListener;

class QCSignalPicker : public QCPickItem, public QThingOwner {
  public:
    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    // Only the title character, and only while charged; the title character takes the product itself.
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    // "normal" while no product shows.
    std::string GetCursorName() const override;

    // Holds the product and shows it. A picker already charged holds the new product in place of the
    // old one, which is lost: it never holds two.
    void Charge(const std::string& product);
    bool IsCharged() const { return mCharged; }

  private:
    std::string mProductPartName;
    bool mCharged = false;
    QCItemPart* mProductPart = nullptr;
};

class QCSimpleSignalPicker : public QCPickItem, public QThingOwner, public QCBreackdownSatellite {
  public:
    QCSimpleSignalPicker() : QCBreackdownSatellite(this) {}

    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    // A visit of the title character sends the signal while the factory has a free tray; a broken
    // machine is repaired instead. A refusal, and a signal that starts nothing, play "wrong".
    bool Interact(QCItem* other, bool testOnly, int& result) override;

    bool HasListener() const { return mListener != nullptr; }
    const std::string& GetSignal() const { return mSignal; }

  private:
    std::string mSignal, mFactoryName;
    QISignalListener* mListener = nullptr;
    bool mLogged = false;
};
