// A small café for the client tests: a dock group of standing clients with their order boxes and
// bike, a table of seats with a brawl spot, the client types and prices, a title character with
// hands, and the game, the tutorial and the pick manager under the test's control.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "engine/helpers.h"
#include "game/config_tables.h"
#include "game/order_queue.h"
#include "objects/clients/client_object_types.h"
#include "objects/clients/client_rules.h"
#include "objects/clients/client_sit.h"
#include "objects/clients/client_stand.h"
#include "objects/clients/client_table.h"
#include "objects/clients/fighting.h"
#include "objects/clients/visit_interfaces.h"
#include "support/test_tutorial.h"
#include "world/held_thing.h"
#include "world/move_item.h"
#include "world/object_type_registry.h"
#include "world/pick_fixture.h"

// Opens the protected list of held things to the tests, which put products straight into the
// hands.
class ClientBoss : public QCMoveItem, public QBossThingOwner {
  public:
    HeldThingList& Hands() { return mHeldThings; }
};

// Stands in for the game and records what clients report. Only the product of a served item is
// kept, not its multiplier.
class ClientGame : public QIClientGame {
  public:
    bool PersSitOpenBox() const override { return persSitOpenBox; }
    void AddMoney(int32_t delta) override { money += delta; }
    void CountServedItem(const std::string& product, float multiplier, const std::string&) override {
        served.push_back(product);
    }
    void CountGroupOrder() override { ++groupOrders; }
    bool persSitOpenBox = false;
    int32_t money = 0;
    int groupOrders = 0;
    std::vector<std::string> served;
};

class TestBike : public QIGroupBike {
  public:
    const std::string& GetBikeName() const override { return name; }
    int32_t GetCollectedMoney() const override { return money; }
    void SetCollectedMoney(int32_t value) override { money = value; }
    float GetPatience() const override { return patience; }
    void SetPatience(float value) override { patience = value; }
    void SetClientsFinished() override { finished = true; }
    std::string name = "bike";
    int32_t money = 0;
    float patience = 50.0f;
    bool finished = false;
};

// An order box that records what it is told; "final_order" ends as the real box's does.
class TestBox : public QCPickItem, public QIOrderBox {
  public:
    void Open() override { open = true; }
    // Closing also forgets the wanted product, whereas HideBox leaves both the product and the
    // open flag as they are.
    void Close() override {
        open = false;
        product.clear();
    }
    void HideBox() override { hidden = true; }
    void SetWantedProduct(const std::string& wanted) override { product = wanted; }
    const std::string& GetWantedProduct() const override { return product; }
    void SetColourStep(int32_t step) override { colourStep = step; }
    void SetBoxClient(QIBoxClient* boxClient) override { client = boxClient; }
    void PlayFinalOrder() override { ++finals; }
    // The player character brings the wanted product.
    void Deliver(int32_t price) {
        // Needs a client set by SetBoxClient. While the client has box orders left it is asked for
        // the next one, and the price is not passed on; only the delivery of the last order hands
        // it over.
        if (client->HasBoxOrders())
            client->NextBoxOrder();
        else
            client->FinishBoxOrders(price);
    }
    // "final_order" ends.
    void FinalOrderEnds() {
        // PlayFinalOrder only counts, so a test calls this itself to let the animation end.
        // Nothing happens until the whole group is done, so with several clients only the box that
        // ends last sends them off.
        QIBikeGroup* group = client ? client->GetClientGroup() : nullptr;
        if (!group || !group->IsDone()) return;
        // The bike learns that its clients are finished before they board it.
        if (group->GetBike()) group->GetBike()->SetClientsFinished();
        group->BoardBike();
    }
    bool open = false, hidden = false;
    std::string product;
    int32_t colourStep = 0;
    int finals = 0;
    QIBoxClient* client = nullptr;
};

class ClientTest : public PickTest {
  protected:
    // "regular" has every setting, with short times to keep the tests quick. "calm" has a negative
    // fatigue and a narrower range of fight times, "peaceful" has no fight times at all, and
    // "stinker" has a skin of its own.
    static constexpr const char* kTypes = R"(<root><elfs>
        <elf name="regular" action_min_time="1" action_max_time="2" eat_time="0.5" fatigue="30"
             singer_fatigue="3" group_fatigue="2" fight_time_min="5" fight_time_max="20" fight_time="6">
          <stand_idle_sample animation="idle" chance="1"/>
          <sit_action_seq animation="sit_yawn"/>
          <dock_action_seq animation="dock_wave"/>
        </elf>
        <elf name="calm" eat_time="0.5" fatigue="-80" fight_time_min="10" fight_time_max="15"/>
        <elf name="peaceful" eat_time="0.5"/>
        <elf name="stinker" skin="stinker_men" eat_time="0.5"/>
      </elfs></root>)";

    void SetUp() override {
        PickTest::SetUp();
        FillClientObjectTypes();
        // Added on top of the client types so that Make can build the title character from its
        // class name. TearDown takes it out again, since the registry outlives the test.
        GetObjectTypes().Fill("boss", MakeType<QCItem, ClientBoss>);
        // A fixed seed makes the random choices, such as times drawn between a minimum and a
        // maximum, the same on each run.
        SeedRandom(11);
        // A skin is put in front of the animation's name: "stinker_men" with "idle" gives
        // "stinker_menidle". The order bubbles below work alike, with the product as the skin, as
        // in "coffeeidle".
        const std::vector<std::string> body = {"idle",
                                               "sit_direct",
                                               "sit_eat",
                                               "sit_drink",
                                               "sit_singer",
                                               "sit_group",
                                               "sit_yawn",
                                               "drag",
                                               "dock_idle",
                                               "dock_load",
                                               "dock_wave",
                                               "stinker_menidle",
                                               "stinker_mensit_eat"};
        WriteAnim("elf", body, 3, 4);
        WriteAnim("elf_worker_shadow", {"idle"}, 2, 4);
        WriteAnim("elf_bubble", {"idle"}, 2, 4);
        WriteAnim("elf_order", {"idle", "coffeeidle", "cakeidle", "skunkidle", "w2_coctail_juiceidle"}, 2, 4);
        WriteAnim("elf_smoke", {"start"}, 3, 4);
        WriteAnim("spot", {"idle", "fight"}, 2, 4);
        WriteAnim("locator", {"idle"}, 2, 4);
        mRegistry.LoadClientTypes(Root(kTypes));
        gProductPrices["coffee"] = {10, 12};
        gProductPrices["cake"] = {25, 30};
        gProductPrices["w2_coctail_juice"] = {7, 7};
        mBoss = dynamic_cast<ClientBoss*>(Make(R"(<object class="boss"/>)", "boss"));
    }
    void TearDown() override {
        // The boxes were entered by name by hand, so their names are removed while the objects
        // still exist and can be asked for them.
        for (const auto& object : mOwned) gItemsByName.erase(object->GetName());
        GetObjectTypes().Fill("boss", nullptr);
        gProductPrices.clear();
        PickTest::TearDown();
    }

    // Builds the definition of one seat. It refers to the brawl spot by the name "spot", which
    // MakeTable gives to it. Without smoke the seat has no "elf_smoke" part.
    static std::string Seat(const std::string& rgn, bool smoke = true) {
        return R"(<object class="client_sit" fight_controller="spot" anim_locator="locator" rgn=")" + rgn +
               R"(">
              <part name="elf" ignoreorient="1"/>
              <part name="elf_bubble" ignoreorient="1" ignoreskin="1" ignore_broadcast_state="1"/>
              <part name="elf_order" ignoreorient="1" ignore_broadcast_state="1"/>)" +
               (smoke
                    ? R"(<part name="elf_smoke" ignoreorient="1" ignoreskin="1" ignore_broadcast_state="1"/>)"
                    : "") +
               R"(<part name="locator" ignoreorient="1" ignoreskin="1" ignore_broadcast_state="1"/>
            </object>)";
    }
    // Seats s0..s(n-1) side by side, 100 pixels apart, at a table "table", with the brawl spot.
    void MakeTable(int seats, bool smoke = true) {
        std::string table = R"(<object class="client_table">)";
        for (int i = 0; i < seats; ++i) {
            // Each seat is a square of 50 pixels with a gap of 50 after it: seat 1 covers x 100 to
            // 150 and y 400 to 450. DropOn relies on these numbers.
            int x = 100 * i;
            std::string rgn = std::to_string(x) + " 400 " + std::to_string(x + 50) + " 400 " +
                              std::to_string(x + 50) + " 450 " + std::to_string(x) + " 450";
            mSeats.push_back(dynamic_cast<QCClientSit*>(Make(Seat(rgn, smoke), "s" + std::to_string(i))));
            table += R"(<under_control sit_client="s)" + std::to_string(i) + R"("/>)";
        }
        mSpot =
            dynamic_cast<QCFighting*>(Make(R"(<object class="fight"><part name="spot"/></object>)", "spot"));
        mTable = dynamic_cast<QCClientTable*>(Make(table + "</object>", "table"));
    }
    // A dock group g of n standing clients c0.., each with its order box b0.., and the bike.
    void MakeGroup(int members) {
        // The region is 600 to 700 by 100 to 200, clear of the seats; PickUpGroup clicks its
        // centre.
        std::string group = R"(<object class="group_client_stand" rgn="600 100 700 100 700 200 600 200">)";
        for (int i = 0; i < members; ++i) {
            std::string n = std::to_string(i);
            TestBox* box = Own<TestBox>("<object/>", "b" + n);
            // Entered by hand so that box="b0" in the client's definition can be found by name.
            gItemsByName["b" + n] = box;
            mBoxes.push_back(box);
            mMembers.push_back(
                dynamic_cast<QCClientStand*>(Make(R"(<object class="client_stand" box="b)" + n +
                                                      R"(" anim_listener="elf">
                  <part name="elf" ignoreorient="1"/><part name="elf_worker_shadow" ignoreorient="1"/>
                </object>)",
                                                  "c" + n)));
            group += R"(<under_control stand_client="c)" + n + R"("/>)";
        }
        mGroup = dynamic_cast<QCClientStandGroup*>(Make(group + "</object>", "group"));
    }
    void ActivateAll() {
        // Goes through a copy of the list, so that an activation which changes the list cannot
        // upset the loop.
        for (QCItem* item : std::vector<QCItem*>(gItemList))
            if (item != mBoss) Activate(item);
        // Hidden only after activation, so the café starts empty. The spot is used without a
        // check, so MakeTable must have run before.
        for (QCClientSit* seat : mSeats) seat->SetVisible(false);
        for (QCClientStand* member : mMembers) member->SetVisible(false);
        mSpot->SetVisible(false);
    }
    // Everything gone, as between levels, and the title character back.
    void Rebuild() {
        // The names go while the objects can still be asked for them, and the lists of pointers
        // are emptied with the objects. Call MakeTable and MakeGroup before using mTable, mSpot or
        // mGroup again.
        for (const auto& object : mOwned) gItemsByName.erase(object->GetName());
        ClearOwned();
        mObjects.DestroyLevelObjects();
        mSeats.clear(), mMembers.clear(), mBoxes.clear();
        mBoss = dynamic_cast<ClientBoss*>(Make(R"(<object class="boss"/>)", "boss"));
    }
    // The table and the group made and in play.
    void MakeCafe(int seats, int members, bool smoke = true) {
        MakeTable(seats, smoke);
        MakeGroup(members);
        ActivateAll();
    }

    static ClientOrder Client(const std::string& type, std::vector<std::pair<std::string, float>> wanted,
                              std::vector<std::string> boxOrders = {"cake"}) {
        ClientOrder order;
        order.clientType = type;
        order.wanted = std::move(wanted);
        order.boxOrders = std::move(boxOrders);
        return order;
    }
    // The riders of the bike climb down with that order.
    void Arrive(std::vector<ClientOrder> clients) {
        // The order lives only until this function returns, so the group cannot keep the pointer.
        // The bike is set first, so the group knows it when the order arrives.
        LevelOrder order;
        order.bikeColor = 0xFF3366CCu;
        order.clients = std::move(clients);
        mGroup->SetBike(&mBike);
        mGroup->ReceiveOrder(&order, 2);
    }

    // The mouse as the board passes it: a move (or drag), the pick, the manager's step.
    void MouseTo(int x, int y) {
        mPicks.OnMouseDrag(x, y);
        mPicks.PickAtMouse();
        mPicks.Update();
    }
    void PickUpGroup() {
        // Moves there first, so that the group is already under the mouse when the button goes
        // down; the update after it lets the pick manager act on the press.
        MouseTo(650, 150);
        mPicks.OnMouseDown(650, 150);
        mPicks.Update();
    }
    void DropOn(int seat) {
        // The centre of the seat: seat 1 is at (125, 425).
        MouseTo(100 * seat + 25, 425);
        mPicks.OnMouseUp(100 * seat + 25, 425);
    }

    // Frames of 10 ms on every object of the level.
    void Play(float seconds) {
        gFrameTime = 0.01f;
        // The 0.5 rounds to the nearest whole frame, so 0.02 s gives two frames even where the
        // float product falls just short of 2. Each frame walks a fresh copy of the list, as an
        // update may add or remove objects. The title character is left out.
        for (int i = 0, n = int(seconds * 100.0f + 0.5f); i < n; ++i)
            for (QCItem* item : std::vector<QCItem*>(gItemList))
                if (item != mBoss && item->IsInLevel()) item->Update();
        gFrameTime = 0.0f;
    }
    // The walker's two calls; true when the test said yes.
    bool Serve(QCItem* target, const std::string& product) {
        // The hands are emptied first, so the product is the only thing the target can take.
        mBoss->Hands().clear();
        mBoss->Hands().Add(HeldThing(product));
        int result = 0;
        // The first call, with true, only asks whether the target would react; the second, with
        // false, carries it out. After a no, the second call is left out.
        if (!target->Interact(mBoss, true, result)) return false;
        target->Interact(mBoss, false, result);
        return true;
    }
    std::vector<int32_t> SeatStates() const {
        std::vector<int32_t> states;
        for (const QCClientSit* seat : mSeats) states.push_back(seat->GetState());
        return states;
    }
    std::vector<int32_t> MemberStates() const {
        std::vector<int32_t> states;
        for (const QCClientStand* member : mMembers) states.push_back(member->GetState());
        return states;
    }

    ClientRegistry mRegistry;
    ClientGame mGame;
    // Declared after the game it points to, so it is destroyed first and the service never refers
    // to a dead object. The tutorial below follows the same order.
    ServiceInstall<QIClientGame> mGameInstall{&mGame};
    TestTutorial mTutorial;
    ServiceInstall<QITutorial> mTutorialInstall{&mTutorial};
    TestBike mBike;
    ClientBoss* mBoss = nullptr;
    // These pointers do not own anything: the objects belong to the level or to the fixture's
    // owned list.
    std::vector<QCClientSit*> mSeats;
    std::vector<QCClientStand*> mMembers;
    std::vector<TestBox*> mBoxes;
    QCClientTable* mTable = nullptr;
    QCClientStandGroup* mGroup = nullptr;
    QCFighting* mSpot = nullptr;
};
