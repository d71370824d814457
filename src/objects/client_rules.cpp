/*
 * Lets client code reach the board's money and result counters, the boss's held things and the
 * sounds without checking what exists. GetClientGame prefers an installed game service and falls
 * back to one that writes to the current board. With no board or no sound manager the calls do
 * nothing, and ServingHands gives null for anything but a boss that owns held things.
 */
#include "objects/client_rules.h"

#include "engine/sound/sound_manager.h"
#include "world/board_game.h"
#include "world/held_thing.h"
#include "world/item.h"

namespace {

const char* const kBossClass = "boss";
// The level result counters the clients raise.
constexpr size_t kSeatedServed = 1, kGroupOrders = 2;

// The game board's counters and money; nothing without a board.
class BoardClientGame : public QIClientGame {
  public:
    bool PersSitOpenBox() const override { return false; }
    void AddMoney(int32_t money) override {
        if (QCBoard_Game* board = GetGameBoard()) board->AddMoney(money);
    }
    void CountServedItem(const std::string&, float, const std::string&) override { count(kSeatedServed); }
    void CountGroupOrder() override { count(kGroupOrders); }

  private:
    static void count(size_t result) {
        if (QCBoard_Game* board = GetGameBoard()) ++board->GetResults()[result];
    }
};

}  // namespace

QIClientGame* GetClientGame() {
    // Static, so the returned pointer stays valid after the call.
    static BoardClientGame board;
    QIClientGame* installed = ServiceSlot<QIClientGame>::Get();
    return installed ? installed : &board;
}

HeldThingList* ServingHands(QCItem* other) {
    if (!other || other->GetClassName() != kBossClass) return nullptr;
    auto* owner = dynamic_cast<QBossThingOwner*>(other);
    return owner ? &owner->GetHeldThings() : nullptr;
}

void PlayClientSound(const std::string& name) {
    if (SoundManager* sounds = GetSoundManager()) sounds->PlaySound(name);
}
