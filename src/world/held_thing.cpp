/*
 * Applies the carrying rules for products, driven by the two product tables. A name in the
 * collected table stacks up to its number there, and a name in the double-slot table needs an
 * empty list. CanTake asks the questions in the same order as Add, so a change to one has to be
 * made in the other.
 */
#include "world/held_thing.h"

#include <algorithm>

std::set<std::string> gDoubleSlotProducts;
std::map<std::string, int32_t> gCollectedProducts;

namespace {

bool isCollected(const std::string& name) {
    return gCollectedProducts.count(name) != 0;
}

}  // namespace

std::string HeldThing::GetAnimName() const {
    if (GetCollectedMaxCount(*this) < 2) return mName;
    // The zero is a fixed prefix, not padding: "milk" with a maximum of 3 and a count of 2 gives
    // "milk02".
    return mName + "0" + std::to_string(mCount);
}

bool HeldThing::CanStack(const HeldThing& held, const HeldThing& added) {
    if (held.mName.empty() || held.mName != added.mName || !isCollected(held.mName)) return false;
    return held.mCount < GetCollectedMaxCount(held) && added.mCount > 0;
}

int32_t GetCollectedMaxCount(const HeldThing& thing) {
    auto it = gCollectedProducts.find(thing.GetName());
    return it == gCollectedProducts.end() ? 1 : it->second;
}

bool IsDoubleSlotProduct(const HeldThing& thing) {
    return gDoubleSlotProducts.count(thing.GetName()) != 0;
}

void HeldThingList::Add(HeldThing thing) {
    // Add puts a double-slot product only into an empty list, so looking at the first entry is
    // enough.
    if (!mEntries.empty() && IsDoubleSlotProduct(mEntries.front())) return;
    if (IsDoubleSlotProduct(thing)) {
        if (mEntries.empty()) mEntries.push_back(thing);
        return;
    }
    bool merged = false;
    if (!thing.GetName().empty() && isCollected(thing.GetName())) {
        int32_t maxCount = GetCollectedMaxCount(thing);
        for (HeldThing& entry : mEntries) {
            if (thing.GetCount() <= 0) break;
            if (entry.GetName() != thing.GetName() || entry.GetCount() >= maxCount) continue;
            // With a maximum of 3, adding 2 to an entry of 2 finds room for 1: the entry becomes 3
            // and 1 is left for the next entry of that name.
            int32_t room = maxCount - entry.GetCount();
            merged = true;
            if (thing.GetCount() < room) {
                entry.SetCount(entry.GetCount() + thing.GetCount());
                thing.SetCount(0);
            } else {
                entry.SetCount(maxCount);
                thing.SetCount(thing.GetCount() - room);
            }
        }
    }
    // Even a partial merge ends here, so the remainder does not take a free hand.
    if (merged) return;
    if (mEntries.size() < kHands) mEntries.push_back(thing);
}

HeldThingList::iterator HeldThingList::Find(iterator first, iterator last, const std::string& name) {
    return std::find_if(first, last, [&](const HeldThing& entry) { return entry.GetName() == name; });
}

HeldThingList::iterator HeldThingList::Erase(iterator entry) {
    if (entry == mEntries.end()) return entry;
    return mEntries.erase(entry);
}

void HeldThingList::RemoveOne(const std::string& name) {
    iterator entry = Find(name);
    if (entry == end()) return;
    if (entry->GetCount() < 2) {
        Erase(entry);
        return;
    }
    entry->SetCount(entry->GetCount() - 1);
}

HeldThing HeldThingList::GetAt(int index) const {
    if (index < 0 || size_t(index) >= mEntries.size()) return HeldThing();
    return *std::next(mEntries.begin(), index);
}

bool HeldThingList::CanTake(const HeldThing& thing, const HeldThingList& list) {
    if (!list.empty() && IsDoubleSlotProduct(list.mEntries.front())) return false;
    if (IsDoubleSlotProduct(thing)) return list.empty();
    if (list.size() < kHands) return true;
    return std::any_of(list.begin(), list.end(),
                       [&](const HeldThing& held) { return HeldThing::CanStack(held, thing); });
}

// A double-slot product is a single entry, so the size alone would report a free hand beside it.
bool HeldThingList::HasFreeHand(const HeldThingList& list) {
    if (list.size() > 1) return false;
    return std::none_of(list.begin(), list.end(),
                        [](const HeldThing& held) { return IsDoubleSlotProduct(held); });
}
