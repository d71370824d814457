/*
 * Keeps one list of bikes, filled and emptied by the type hook, and works from it by asking each
 * bike for its state anew, with nothing cached.
 */
#include "game/bike_list.h"

#include <algorithm>

#include "world/item.h"
#include "world/object_type_registry.h"

std::vector<QIBike*> gBikeList;

void RegisterBike(QCItem* object, bool destroying) {
    KeepInList(gBikeList, object, destroying);
}

bool AreAllBikesIdle() {
    return std::all_of(gBikeList.begin(), gBikeList.end(),
                       [](const QIBike* bike) { return bike->GetBikeState() == QIBike::kIdle; });
}

void ReleaseWaitingBikes() {
    for (QIBike* bike : gBikeList)
        if (bike->GetBikeState() == QIBike::kOffered) bike->ReleaseOffer();
}
