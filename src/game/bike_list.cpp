#include "game/bike_list.h"

#include <algorithm>

#include "world/item.h"

std::vector<QIBike*> gBikeList;

void RegisterBike(QCItem* object, bool destroying) {
    auto* bike = dynamic_cast<QIBike*>(object);
    if (!bike) return;
    auto found = std::find(gBikeList.begin(), gBikeList.end(), bike);
    if (destroying) {
        if (found != gBikeList.end()) gBikeList.erase(found);
        return;
    }
    if (found == gBikeList.end()) gBikeList.push_back(bike);
}

bool AreAllBikesIdle() {
    return std::all_of(gBikeList.begin(), gBikeList.end(),
                       [](const QIBike* bike) { return bike->GetBikeState() == QIBike::kIdle; });
}

void ReleaseWaitingBikes() {
    for (QIBike* bike : gBikeList)
        if (bike->GetBikeState() == QIBike::kOffered) bike->ReleaseOffer();
}
