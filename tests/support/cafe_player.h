// Plays an evening of the demo café, or of an endless café with its own products ("w1pie" a pie), by
// mouse input only, as the tests that run the real program need it: order icons dragged from the HUD
// onto the dock, the title character sent to the machines, the riders dragged onto the table and
// served, the box orders delivered at the dock, the oven repaired when it breaks, the parking place
// swept. Each step fails the test with what it waited for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/helpers.h"
#include "game/boss.h"
#include "game/game.h"
#include "game/hud/hud.h"
#include "game/hud/ui_order.h"
#include "objects/clients/bike.h"
#include "objects/clients/box.h"
#include "objects/clients/client_sit.h"
#include "objects/clients/client_stand.h"
#include "objects/clients/fighting.h"
#include "objects/clients/parking_place.h"
#include "objects/machines/item_converter_ex.h"
#include "platform/test_driver.h"
#include "world/item.h"

class CafePlayer {
  public:
    struct Frame {
        IntPoint boss;
        int32_t money;
        bool operator==(const Frame&) const = default;
    };

    // Where the player clicks: the middle of each object's picture.
    static inline const IntPoint kBatterBowl{670, 300}, kDoughPress{510, 300}, kOven{330, 300},
        kGriddle{150, 300}, kCandyJar{560, 560}, kDock{986, 450}, kGroup{870, 470}, kBrawl{300, 560};
    static inline const IntPoint kSeats[] = {{240, 540}, {360, 540}, {360, 640}, {240, 640}};

    explicit CafePlayer(platform::TestDriver& driver) : mDriver(driver) {}

    // The café's objects of the level now playing; false when one is missing.
    bool Attach() {
        game = GetGame();
        hud = game ? dynamic_cast<QCHud*>(game->GetHud()) : nullptr;
        boss = GetBoss();
        bike = dynamic_cast<QCBike*>(FindItem("bike_1"));
        // A room without the oven makes no pies.
        oven = dynamic_cast<QCItemConverterEx*>(FindItem("oven"));
        return game && hud && boss && bike;
    }

    // One frame of 10 ms, noted; onFrame looks at each.
    bool Step() {
        if (!mDriver.Step(1)) return false;
        if (onFrame) onFrame();
        if (bike->GetState() != QCBike::kIdle) minPatience = std::min(minPatience, bike->GetPatience());
        if (!hud->IsQueueEmpty()) minStamina = std::min(minStamina, hud->GetQueue()[0].first->GetStamina());
        frames.push_back({boss->GetPosition(), game->GetMoney()});
        return true;
    }
    // Frames until the state is reached; past the limit the run fails with what it waited for.
    bool Wait(const std::function<bool()>& reached, int limit, const std::string& what) {
        for (int i = 0; i < limit; ++i) {
            if (reached()) return true;
            if (!Step()) return false;
        }
        ADD_FAILURE() << "not reached within " << limit << " frames: " << what;
        return false;
    }
    // The mouse over a point: the frame's pick pass finds what is under it, the next frame hovers it.
    bool MoveTo(IntPoint at) {
        mDriver.MouseMove(at.x, at.y);
        return Step() && Step();
    }
    bool Click(IntPoint at) {
        if (!MoveTo(at)) return false;
        mDriver.Click(at.x, at.y);
        return Step();
    }
    bool Drag(IntPoint from, IntPoint to) {
        if (!MoveTo(from)) return false;
        mDriver.MouseDown(from.x, from.y);
        if (!Step() || !MoveTo(to)) return false;
        mDriver.MouseUp(to.x, to.y);
        return Step();
    }
    // The title character walks to the clicked object and does its work there.
    bool Visit(IntPoint at, const std::string& what) {
        if (!Click(at) || !Step()) return false;
        return Wait([this] { return boss->GetTargets().empty() && boss->GetState() == QCBoss::kIdle; }, 1500,
                    "the title character back from " + what);
    }
    bool Holds(const std::string& product) const {
        return boss->GetHeldThings().Find(product) != boss->GetHeldThings().end();
    }
    // The next order's icon, once it has slid in, onto the dock; the bike brings its riders.
    bool SendNextOrder() {
        auto onScreen = [this] {
            if (hud->IsQueueEmpty()) return false;
            QCUIOrder* icon = hud->GetQueue()[0].first;
            return icon->IsEffectReady() && icon->GetAbsX() + icon->GetWidth() <= 1010;
        };
        if (!Wait(onScreen, 4000, "the next order icon on the screen")) return false;
        QCUIOrder* icon = hud->GetQueue()[0].first;
        IntPoint at{icon->GetAbsX() + icon->GetWidth() / 2, icon->GetAbsY() + icon->GetHeight() / 2};
        if (!Drag(at, kDock)) return false;
        auto* group = dynamic_cast<QCClientStandGroup*>(FindItem("group_1"));
        if (!Wait([this] { return bike->GetState() == QCBike::kWaiting; }, 1000,
                  "the bike waiting at the dock"))
            return false;
        return Wait([group] { return group->GetMembers()[0]->GetState() == QCClientStand::kAtDock; }, 300,
                    "the riders standing at the dock");
    }
    // What a product is, without an endless café's "w" and digit: "w3pie" is a pie.
    static std::string Kind(const std::string& product) {
        bool cafes = product.size() > 2 && product[0] == 'w' && product[1] >= '0' && product[1] <= '9';
        return cafes ? product.substr(2) : product;
    }
    // A product in the title character's hands: made at the machines, or by the level's own maker.
    bool Make(const std::string& product) {
        if (Holds(product)) return true;
        auto own = makers.find(product);
        if (own != makers.end()) return own->second() && Holds(product);
        return MakeAtTheMachines(product);
    }
    bool MakeAtTheMachines(const std::string& product) {
        if (Kind(product) == "candy") return Visit(kCandyJar, "the candy jar") && Holds(product);
        bool pie = Kind(product) == "pie";
        if (pie && !oven) {
            ADD_FAILURE() << "no oven for " << product;
            return false;
        }
        IntPoint source = pie ? kDoughPress : kBatterBowl, machine = pie ? kOven : kGriddle;
        if (pie && oven->IsBroken() && !Repair()) return false;
        if (!Visit(source, "the raw product") || !Visit(machine, "the machine")) return false;
        auto* converter = dynamic_cast<QCConverterBase*>(FindItem(pie ? "oven" : "griddle"));
        auto done = [this, converter] {
            return converter->GetState() == QCConverterBase::kReady || (oven && oven->IsBroken());
        };
        if (!Wait(done, 1200, product + " cooked")) return false;
        // A machine that breaks as it finishes holds its result until it is mended.
        if (pie && oven->IsBroken() && !Repair()) return false;
        return Visit(machine, "the ready " + product) && Holds(product);
    }
    // The riders of the docked bike onto the table, then each served what its bubble shows, the
    // products made first; the box orders delivered at the dock; then the bike gone.
    bool SeatAndServe() { return SeatRiders() && ServeTable() && FillBoxes(); }
    // The same up to the last box filled, the bike still at the dock or on its way.
    bool ServeRiders() { return SeatRiders() && ServeTable() && FillBoxes(false); }
    bool SeatRiders() {
        if (!Drag(kGroup, kSeats[0])) return false;
        return Wait([this] { return seat(0)->GetState() == QCClientSit::tceSitIdle; }, 300,
                    "the riders seated");
    }
    // A seated client waiting for its order, watching a show or not.
    bool Waits(int i) const {
        return seat(i)->GetState() == QCClientSit::tceSitIdle ||
               seat(i)->GetState() == QCClientSit::tceStaffWork;
    }
    // Each seat waiting with its bubble up served once.
    bool ServeTable() {
        std::vector<std::pair<int, std::string>> wanted;
        for (int i = 0; i < 4; ++i)
            if (Waits(i)) wanted.push_back({i, seat(i)->FindPart("elf_order")->GetSkin()});
        for (const auto& [at, product] : wanted)
            if (!Make(product) || !Serve(at)) return false;
        return true;
    }
    // The open boxes at the dock given what they want; then, when told to wait, the bike goes.
    bool FillBoxes(bool untilTheBikeIsGone = true) {
        for (const char* name : {"box_1a", "box_1b", "box_1c"}) {
            auto* box = dynamic_cast<QCBox*>(FindItem(name));
            if (!box->IsVisible() || box->GetWantedProduct().empty()) continue;
            std::string product = box->GetWantedProduct();
            if (!Make(product) || !Visit(kDock, "the dock with " + product)) return false;
            ++boxes;
        }
        return !untilTheBikeIsGone ||
               Wait([this] { return bike->GetState() == QCBike::kIdle; }, 1000, "the bike gone");
    }
    // The seat, its bubble up, served what it shows; a brawl that broke out on the way is stopped and
    // the seat tried again.
    bool Serve(int at) {
        QCItemPart* bubble = seat(at)->FindPart("elf_order");
        int32_t before = game->GetMoney();
        for (int tries = 0; tries < 3 && game->GetMoney() == before; ++tries) {
            if (!StopBrawl() ||
                !Wait([bubble] { return bubble->IsVisible(); }, 600,
                      "the order bubble of seat " + std::to_string(at)) ||
                !Visit(kSeats[at], "seat " + std::to_string(at)))
                return false;
        }
        if (game->GetMoney() == before) {
            ADD_FAILURE() << "seat " << at << " not served " << bubble->GetSkin();
            return false;
        }
        ++served;
        return true;
    }
    // A brawl at the table hides the seats: the title character stops it.
    bool StopBrawl() {
        auto* brawl = dynamic_cast<QCFighting*>(FindItem("brawl"));
        if (!brawl->IsRunning()) return true;
        ++brawls;
        return Visit(kBrawl, "the brawl") && !brawl->IsRunning();
    }
    // The first seat waiting for the product, or -1.
    int SeatWanting(const std::string& product) const {
        for (int i = 0; i < 4; ++i)
            if (Waits(i) && seat(i)->FindPart("elf_order")->GetSkin() == product) return i;
        return -1;
    }
    QCClientSit* seat(int i) const {
        return dynamic_cast<QCClientSit*>(FindItem(std::string("seat_1") + char('a' + i)));
    }
    bool CleanParking() {
        auto* parking = dynamic_cast<QCParkingPlace*>(FindItem("parking_1"));
        if (!parking->IsDirty()) return true;
        if (!Click(kDock)) return false;
        return Wait([parking] { return !parking->IsDirty(); }, 500, "the parking place swept");
    }
    bool Repair() {
        ++repairs;
        if (!Visit(kOven, "the broken oven")) return false;
        return Wait([this] { return !oven->IsBroken(); }, 800, "the oven repaired");
    }
    // Every order of the evening, in turn: the parking place swept, the icon onto the dock, the riders
    // seated and served and their boxes filled.
    bool PlayOrders(int orders) {
        for (int order = 0; order < orders; ++order) {
            if (!CleanParking() || !SendNextOrder() || !SeatAndServe()) {
                ADD_FAILURE() << "order " << order;
                return false;
            }
        }
        return true;
    }

    QCGame_FrostelCasual* game = nullptr;
    QCHud* hud = nullptr;
    QCBoss* boss = nullptr;
    QCBike* bike = nullptr;
    QCItemConverterEx* oven = nullptr;
    std::vector<Frame> frames;
    std::function<void()> onFrame;
    std::map<std::string, std::function<bool()>> makers;
    int repairs = 0, served = 0, boxes = 0, brawls = 0;
    // The lowest patience of the bike away from idle and stamina of the first queued order icon.
    float minPatience = 100, minStamina = 100;

  private:
    platform::TestDriver& mDriver;
};
