// The bikes of the loaded level as the game sees them: their state, the order they take at a dock and
// their release from the waiting state. The bike objects implement QIBike and the docks QIDock; the
// "bike" object type keeps gBikeList through RegisterBike.
#pragma once

#include <vector>

class QCItem;
class QIIcon;

class QIBike {
  public:
    enum State { kIdle = 0, kOffered = 9 };

    virtual ~QIBike() = default;
    virtual int GetBikeState() const = 0;
    // Takes the order of the dropped icon.
    virtual bool AcceptOrder(QIIcon* icon) = 0;
    // From the offered state back to idle: leaves the state, closes its parking place when that
    // shows its marker, hides the riders, stops its animation.
    virtual void ReleaseOffer() = 0;
};

// A dock and the bike it currently holds, or null.
class QIDock {
  public:
    virtual ~QIDock() = default;
    virtual QIBike* GetDockedBike() const = 0;
};

extern std::vector<QIBike*> gBikeList;

// The object type hook of the "bike" row: a made bike is appended, a destroyed one removed.
void RegisterBike(QCItem* object, bool destroying);
// Every bike idle; true without bikes.
bool AreAllBikesIdle();
// Every bike still offered an order goes back to idle.
void ReleaseWaitingBikes();
