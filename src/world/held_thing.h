// Products carried by the title character and held by machines, shelves and converters: one record
// per product, and the two-hand list with its stacking and double-slot rules.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>

// The product tables the rules read; the game configuration fills them (productions/double_slot and
// productions/collected of cfg\cfg.xml).
extern std::set<std::string> gDoubleSlotProducts;
extern std::map<std::string, int32_t> gCollectedProducts;

class HeldThing {
  public:
    HeldThing() = default;
    explicit HeldThing(std::string name) : mName(std::move(name)) {}
    HeldThing(const HeldThing& other) : mName(other.mName), mCount(other.mCount) {}
    HeldThing& operator=(const HeldThing& other) {
        mName = other.mName;
        mCount = other.mCount;
        return *this;
    }

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    int32_t GetCount() const { return mCount; }
    void SetCount(int32_t count) { mCount = count; }
    bool IsEmpty() const { return mName.empty(); }
    // The name that picks a carried product's part and animation: the name, or name + "0" + count
    // for a product that stacks beyond one.
    std::string GetAnimName() const;

    // Both the same listed stackable product, the held one below its maximum, the new one not empty.
    static bool CanStack(const HeldThing& held, const HeldThing& added);

  private:
    std::string mName;
    int32_t mCount = 1;
};

// max_count of a stacking product; 1 for one that is not listed.
int32_t GetCollectedMaxCount(const HeldThing& thing);
bool IsDoubleSlotProduct(const HeldThing& thing);

// At most two entries in the order they came; a double-slot product fills the list alone.
class HeldThingList {
  public:
    using Entries = std::list<HeldThing>;
    using iterator = Entries::iterator;

    // Merges into stacks with room, else takes a free hand; what does not fit is dropped.
    void Add(HeldThing thing);
    iterator Find(iterator first, iterator last, const std::string& name);
    iterator Find(const std::string& name) { return Find(begin(), end(), name); }
    // The position after the entry; the list's end is never erased.
    iterator Erase(iterator entry);
    // The first entry of that name loses one unit, or goes when it has fewer than two.
    void RemoveOne(const std::string& name);
    // A copy; an empty thing for an index out of range.
    HeldThing GetAt(int index) const;

    // Whether Add would keep something of thing.
    static bool CanTake(const HeldThing& thing, const HeldThingList& list);
    // At most one entry and no double-slot product.
    static bool HasFreeHand(const HeldThingList& list);

    iterator begin() { return mEntries.begin(); }
    iterator end() { return mEntries.end(); }
    Entries::const_iterator begin() const { return mEntries.begin(); }
    Entries::const_iterator end() const { return mEntries.end(); }
    size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    void clear() { mEntries.clear(); }

  private:
    static constexpr size_t kHands = 2;
    Entries mEntries;
};

// The one product a machine, shelf or generator makes or holds.
class QThingOwner {
  public:
    HeldThing& GetThing() { return mThing; }
    const HeldThing& GetThing() const { return mThing; }
    void SetThing(const HeldThing& thing) { mThing = thing; }

  protected:
    HeldThing mThing;
};

// The title character's two hands, reached by the objects that give it products or take them.
class QBossThingOwner {
  public:
    HeldThingList& GetHeldThings() { return mHeldThings; }
    const HeldThingList& GetHeldThings() const { return mHeldThings; }

  protected:
    HeldThingList mHeldThings;
};
