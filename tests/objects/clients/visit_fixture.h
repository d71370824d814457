// A dock's visit made from elements written in the test: the bike, its parking place, the dock and the
// order boxes are the real classes; the group of standing clients and its members are small doubles
// that record what they are told. The game class holds the money and results, an icon dragged from
// the HUD carries the test's order, and the level rules answer as the test sets.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/bike_param.h"
#include "game/config_tables.h"
#include "game/game.h"
#include "game/hud/hud_interfaces.h"
#include "objects/clients/bike.h"
#include "objects/clients/box.h"
#include "objects/clients/dock.h"
#include "objects/clients/parking_place.h"
#include "objects/clients/visit_interfaces.h"
#include "objects/machine_fixture.h"
#include "support/test_level_rules.h"

class TestIcon : public QIIcon {
  public:
    void OnDropReleased() override {}
    void OnDropAccepted() override {}
    void OnDropRejected() override {}
    float GetStamina() override { return 100.0f; }
};

struct TestIconOrders : QIIconOrders {
    const LevelOrder* GetDraggedOrder(const QIIcon* icon) const override {
        auto found = orders.find(icon);
        return found == orders.end() ? nullptr : &found->second;
    }
    std::map<const QIIcon*, LevelOrder> orders;
};

// The group of standing clients as the bike and the boxes see it.
class TestGroup : public QCPickItem, public QIBikeGroup {
  public:
    bool IsFree() const override { return free; }
    void ReceiveOrder(const LevelOrder* order, int32_t colourStep) override {
        received.push_back(order ? *order : LevelOrder());
        steps.push_back(colourStep);
        hasOrder = order != nullptr;
    }
    void Release() override {
        ++releases;
        hasOrder = false;
    }
    bool AllGone() const override { return allGone; }
    bool IsDone() const override { return done; }
    void BoardBike() override { ++boardings; }
    void PayBike(int32_t money, float gain) override {
        if (!bike) return;
        bike->SetCollectedMoney(bike->GetCollectedMoney() + money);
        bike->SetPatience(std::clamp(bike->GetPatience() + gain, 0.0f, 100.0f));
    }
    std::vector<std::string> GetSeatNames() const override { return seats; }
    bool HasOrder() const override { return hasOrder; }
    bool IsSimpleMode() const override { return simple; }
    void SetBike(QIGroupBike* value) override { bike = value; }
    QIGroupBike* GetBike() const override { return bike; }
    bool CanAcceptDrop(QCItem* dragged, bool) override { return dragged == accepted; }
    void AcceptDrop(QCItem* dragged, bool) override { dropped.push_back(dragged); }

    bool free = true, allGone = false, done = false, hasOrder = false, simple = false;
    int releases = 0, boardings = 0;
    std::vector<LevelOrder> received;
    std::vector<int32_t> steps;
    std::vector<std::string> seats;
    QIGroupBike* bike = nullptr;
    QCItem* accepted = nullptr;
    std::vector<QCItem*> dropped;
};

// A standing client with its box orders, opening its box as the client class does.
class TestClient : public QCItem, public QIBoxClient {
  public:
    bool HasBoxOrders() const override { return !boxOrders.empty(); }
    bool NextBoxOrder() override {
        if (boxOrders.empty() || !box) return false;
        box->SetWantedProduct(boxOrders.front());
        boxOrders.erase(boxOrders.begin());
        box->Open();
        return true;
    }
    void FinishBoxOrders(int32_t money) override {
        finished.push_back(money);
        if (group) group->PayBike(money, gain);
        if (box) box->PlayFinalOrder();
    }
    QIBikeGroup* GetClientGroup() const override { return group; }

    std::vector<std::string> boxOrders;
    std::vector<int32_t> finished;
    float gain = 0.0f;
    QIOrderBox* box = nullptr;
    TestGroup* group = nullptr;
};

class DockVisitTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        mGame = std::make_unique<QCGame_FrostelCasual>();
        // The test's rules before the game's own.
        mRulesInstall = std::make_unique<ServiceInstall<QILevelRules>>(&mRules);
        mTutorialOverGame = std::make_unique<ServiceInstall<QITutorial>>(&mTutorial);
        GetBikeParams().Clear();
        GetBikeParams().Load(Root(R"(<root><bikes>
            <bike name="scooter" skin="red_scooter" docking_speed="150" undocking_speed="300" fatigue="2"
                  happy_stamina="40" chance_dock_break="1"/>
            <bike name="clean" skin="blue_scooter" docking_speed="150" undocking_speed="300" fatigue="2"
                  happy_stamina="40" chance_dock_break="0"/>
          </bikes></root>)"));
        gProductPrices = {
            {"tea", {95, 95}}, {"cake", {30, 30}}, {"a", {10, 10}}, {"b", {20, 20}}, {"c", {40, 40}}};
        WriteAnim("bike_driver",
                  {"idle01", "angry", "move_back_start", "move_back_switch", "move_back", "break",
                   "switch_idle", "go_bike_normal", "go_bike_angry", "go_away_normal", "go_away_angry"},
                  8, 4);
        WriteAnim("elf", {"idle", "sleep", "dock_in", "dock_out"}, 5, 4);
        WriteAnim("progress", {"work"}, 10, 4);
        WriteAnim("progress_back", {"work"}, 1, 4);
        WriteAnim("parking", {"idle", "close"}, 1, 4);
        WriteAnim("dirt", {"idle", "waiting", "cleaning"}, 1, 4);
        WriteAnim("indicator", {"idle", "step02", "step03", "step04", "step05"}, 1, 4);
        WriteAnim("box", {"open", "bring_order", "final_order", "full"}, 2, 4);
        WriteAnim("lid", {"open", "bring_order", "final_order", "full"}, 3, 4);
        WriteAnim("bubble", {"idle"}, 1, 4);
        WriteAnim("order", {"idle"}, 1, 4);
        gFrameTime = 0.0f;
    }
    void TearDown() override {
        mObjects.DestroyLevelObjects();
        ClearOwned();
        mTutorialOverGame.reset();
        mRulesInstall.reset();
        mGame.reset();
        GetBikeParams().Clear();
        gProductPrices.clear();
        MachineTest::TearDown();
    }

    // A double of a test class that the level's objects find by name.
    template <class T>
    T* Place(const std::string& element, const std::string& name) {
        T* object = Own<T>(element, name);
        gItemsByName[name] = object;
        return object;
    }
    struct VisitParts {
        std::string bike = R"(docking_path="300" head_rotation="0.5" dockInAnimTime="0.5")";
        bool group = true, parking = true, progress = true;
        std::string riderPart = "elf";
    };
    // The parking place, group, bike, two boxes and dock of one visit, in play.
    void MakeVisit() { MakeVisit(VisitParts()); }
    void MakeVisit(const VisitParts& parts) {
        if (parts.parking)
            mParking = Machine<QCParkingPlace>(
                R"(<object class="parking_place" part_of_dirt="dirt" part_of_dirt2="dirt" repair_time="3"
                   advanced_repair_time="1" upgrade_stage_1="broom" part_of_color_indicator="indicator">
                 <part name="parking"/><part name="dirt"/><part name="dirt"/><part name="indicator"/></object>)",
                "parking");
        if (parts.group) mGroup = Place<TestGroup>(R"(<object/>)", "group");
        std::string progress =
            parts.progress ? R"(progress_part="progress" progress_back_part="progress_back")" : "";
        std::string bike = R"(<object class="bike" link_to_group="group" link_to_parking="parking" )" +
                           progress + " " + parts.bike + R"(>
                 <part name="bike_driver" ignoreskin="true"/><part name="progress" custom_controller="true" ignore_broadcast_state="true" ignoreskin="true"/>
                 <part name="progress_back" ignore_broadcast_state="true" ignoreskin="true"/>
                 <part name="RIDER" ignoreskin="true"/><part name="RIDER" ignoreskin="true"/><part name="RIDER" ignoreskin="true"/><part name="penalty_value"/>EXTRA
                 <elf_parts><elf part="RIDER" num="0" offs_x="40" offs_y="-20"/></elf_parts>
                 <elf_parts><elf part="RIDER" num="1" offs_x="-30" offs_y="10"/></elf_parts>
                 <elf_parts><elf part="RIDER" num="2" offs_x="0" offs_y="30"/></elf_parts></object>)";
        for (size_t at = bike.find("RIDER"); at != std::string::npos; at = bike.find("RIDER"))
            bike.replace(at, 5, parts.riderPart);
        bike.replace(bike.find("EXTRA"), 5, mExtraParts);
        mBike = Machine<QCBike>(bike, "bike");
        mBox1 = MakeBox("box1");
        mBox2 = MakeBox("box2");
        mDock = Machine<QCDock>(R"(<object class="dock" target_bike="bike" target_group="group"
                   rgn="0 0 10 0 10 10 0 10"><boxes target_box="box1"/><boxes target_box="box2"/></object>)",
                                "dock");
    }
    // An order box; a second part that plays the box's animations with "lid".
    QCBox* MakeBox(const std::string& name, bool lid = false) {
        return Machine<QCBox>(std::string(R"(<object class="box" bubble_part="bubble" order_part="order">
                 <part name="box"/><part name="bubble" ignore_broadcast_state="true"/>
                 <part name="order" ignore_broadcast_state="true"/>)") +
                                  (lid ? R"(<part name="lid"/>)" : "") + "</object>",
                              name);
    }
    // A standing client at the box with its box orders, in the group.
    TestClient* Client(QCBox* box, std::vector<std::string> orders, const std::string& name = "client") {
        auto* client = Own<TestClient>("<object/>", name);
        client->boxOrders = std::move(orders);
        client->box = box;
        client->group = mGroup;
        box->SetBoxClient(client);
        return client;
    }
    // An order of the type with one client per colour given.
    LevelOrder Order(const std::string& type = "scooter", uint32_t colour = 0xFFFF0000u, int clients = 2) {
        LevelOrder order;
        order.bikeType = type;
        order.bikeColor = colour;
        for (int i = 0; i < clients; ++i) order.clients.push_back({"elf", colour, 0, {}, {"tea"}});
        return order;
    }
    // The icon is dragged over the dock and dropped there.
    bool Drop(const LevelOrder& order) {
        mIconOrders.orders[&mIcon] = order;
        mGame->GetPickManager().TakeIcon(&mIcon);
        mDock->SetHover({}, true);
        bool taken = mGame->OnDock(mDock, &mIcon);
        mGame->GetPickManager().ForgetIcon(&mIcon);
        return taken;
    }
    // Frames of step seconds on the bike (and its parking place) until the bike leaves the state or
    // the time is up; the seconds played.
    float PlayUntilLeft(int state, float limit, float step = 0.01f) {
        gFrameTime = step;
        float played = 0.0f;
        while (mBike->GetState() == state && played < limit) {
            Frame();
            played += step;
        }
        gFrameTime = 0.0f;
        return played;
    }
    // One play frame of the visit's objects, in creation order.
    void Frame() {
        for (QCItem* object : std::initializer_list<QCItem*>{mParking, mBike, mBox1, mBox2})
            if (object) object->Update();
    }
    void PlayBike(float seconds, float step = 0.01f) {
        gFrameTime = step;
        for (int i = 0, n = int(seconds / step + 0.5f); i < n; ++i) Frame();
        gFrameTime = 0.0f;
    }

    TestRules mRules;
    std::unique_ptr<ServiceInstall<QILevelRules>> mRulesInstall;
    TestIconOrders mIconOrders;
    ServiceInstall<QIIconOrders> mIconOrdersInstall{&mIconOrders};
    TestIcon mIcon;
    std::unique_ptr<QCGame_FrostelCasual> mGame;
    std::unique_ptr<ServiceInstall<QITutorial>> mTutorialOverGame;
    QCParkingPlace* mParking = nullptr;
    TestGroup* mGroup = nullptr;
    QCBike* mBike = nullptr;
    QCDock* mDock = nullptr;
    QCBox* mBox1 = nullptr;
    QCBox* mBox2 = nullptr;
    // More parts for the next bike made.
    std::string mExtraParts;
};
