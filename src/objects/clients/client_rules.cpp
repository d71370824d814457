/*
 * Carries the clients' earnings and counts to the board, the game and the achievement state.
 * Clients go through GetClientGame, so an installed replacement receives these calls instead of
 * the board.
 */
#include "objects/clients/client_rules.h"

#include "game/achievement_state.h"
#include "game/game.h"
#include "world/board_game.h"
#include "world/held_thing.h"
#include "world/item.h"

namespace {

// The game's rules, counters and money; nothing without a game board.
class BoardClientGame : public QIClientGame {
  public:
    bool PersSitOpenBox() const override { return GetGame() && GetGame()->GetPersSitOpenBox(); }
    void AddMoney(int32_t money) override {
        if (QCBoard_Game* board = GetGameBoard()) board->AddMoney(money);
    }
    void CountServedItem(const std::string& product, float multiplier,
                         const std::string& clientType) override {
        count(QCGame_FrostelCasual::kSeatedServed);
        gAchievementState->CountServedItem(product, multiplier, clientType);
    }
    // A finished group is counted in three places: the game's orders, the board's results and the
    // achievements.
    void CountGroupOrder() override {
        if (QCGame_FrostelCasual* game = GetGame()) game->GetOrders().CountGroupOrder();
        count(QCGame_FrostelCasual::kGroupOrders);
        gAchievementState->CountGroupOrder();
    }

  private:
    static void count(size_t result) {
        if (QCBoard_Game* board = GetGameBoard()) ++board->GetResults()[result];
    }
};

}  // namespace

// The slot is read on each call, so a replacement installed later takes effect at the next call.
QIClientGame* GetClientGame() {
    static BoardClientGame board;
    QIClientGame* installed = ServiceSlot<QIClientGame>::Get();
    return installed ? installed : &board;
}
