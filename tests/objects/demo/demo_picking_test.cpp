// Picking in the demo café as the game draws it from data.pak: the machines and the dock by their
// polygons, the dock also by its boxes and their bubbles, the seats round the table apart, the candy
// jar by the opaque pixels of its picture, nothing where nobody stands yet; a hovered machine lights up
// and has a place for the title character; a clicked machine shows its place in the queue.
#include <string>

#include "cafe_fixture.h"
#include "game/order_queue.h"
#include "objects/clients/client_stand.h"
#include "world/pick_item.h"
#include "world/pick_manager.h"

namespace {

class DemoPicking : public CafeTest<> {
  protected:
    // The name of the object under the mouse after one frame; empty for none.
    std::string PickAt(int x, int y) {
        mGame->MouseMove(x, y);
        Frame();
        const QCItem* hovered = mGame->GetPickManager().GetHovered();
        return hovered ? hovered->GetName() : "";
    }
};

TEST_F(DemoPicking, PolygonsFrontSeatsAndPixelsPickTheCafesObjects) {
    ASSERT_NE(Start(), nullptr);
    mLog.Clear();
    const struct {
        int x, y;
        const char* picked;
    } cases[] = {
        {150, 300, "griddle"},   {330, 300, "oven"},   {510, 300, "dough_press"}, {670, 300, "batter_bowl"},
        {560, 560, "candy_jar"},                        // its picture's opaque middle
        {486, 456, ""},                                 // a transparent corner of its picture
        {985, 450, "dock_1"},                           // the bike's place
        {930, 400, "dock_1"},    {950, 500, "dock_1"},  // the left edge of its bay
        {240, 540, "seat_1a"},                          // an empty seat is picked too
        {240, 590, "seat_1d"},                          // the seat in front where the two overlap
        {360, 590, "seat_1c"},   {870, 470, ""},        // the group's place, nobody there yet
        {826, 530, "dock_1"},                           // a box: its order is delivered at the dock
        {790, 360, "dock_1"},                           // a box's order bubble
        {600, 200, ""},                                 // the floor is not pickable
    };
    for (const auto& c : cases) EXPECT_EQ(PickAt(c.x, c.y), c.picked) << c.x << "," << c.y;
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
}

// While clients wait at the dock they are picked where they stand, over the bay's left edge too; the
// rest of the bay is the dock's. Before they come, and once they are gone, the whole bay is the dock's.
TEST_F(DemoPicking, StandingClientsArePickedBeforeTheBayAndTheBayIsTheDocksOtherwise) {
    ASSERT_NE(Start(), nullptr);
    auto* group = Find<QCClientStandGroup>("group_1");
    ASSERT_NE(group, nullptr);
    LevelOrder order;
    for (const char* type : {"guest", "guest", "quick_guest"}) {
        ClientOrder client;
        client.clientType = type;
        client.wanted = {{"pancake", 1.0f}};
        client.boxOrders = {"candy"};
        order.clients.push_back(client);
    }
    const struct {
        int x, y;
        const char* waiting;
        const char* gone;
    } cases[] = {
        {800, 459, "group_1", ""},       {870, 470, "group_1", ""},
        {940, 450, "group_1", "dock_1"}, {951, 400, "dock_1", "dock_1"},
        {985, 450, "dock_1", "dock_1"},  {826, 530, "dock_1", "dock_1"},  // a box
    };
    group->ReceiveOrder(&order, 1);
    for (const auto& c : cases) EXPECT_EQ(PickAt(c.x, c.y), c.waiting) << c.x << "," << c.y;
    group->Release();
    for (const auto& c : cases) EXPECT_EQ(PickAt(c.x, c.y), c.gone) << c.x << "," << c.y;
}

TEST_F(DemoPicking, AHoveredMachineLightsUpAndHasAPlaceForTheCharacter) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(PickAt(150, 300), "griddle");
    EXPECT_TRUE(FindItem("griddle")->IsHovered());
    EXPECT_FALSE(FindItem("oven")->IsHovered());
    EXPECT_EQ(mGame->GetPickManager().GetCursorMode(), "active");
    ASSERT_EQ(PickAt(600, 200), "");
    EXPECT_FALSE(FindItem("griddle")->IsHovered());
    PickPoint point;
    auto* griddle = Find<QCPickItem>("griddle");
    ASSERT_NE(griddle, nullptr);
    EXPECT_TRUE(griddle->FindPoint("boss", point));
    EXPECT_EQ(point.offset, IntPoint(150, 480));
}

// Each machine the player clicks shows a numbered tick, like the seats and the dock, until the title
// character has been there.
TEST_F(DemoPicking, AClickedMachineShowsItsPlaceInTheQueue) {
    ASSERT_NE(Start(), nullptr);
    const struct {
        const char* machine;
        int x, y;
    } machines[] = {{"griddle", 150, 300},
                    {"oven", 330, 300},
                    {"dough_press", 510, 300},
                    {"batter_bowl", 670, 300},
                    {"candy_jar", 560, 560}};
    for (const auto& m : machines) {
        auto* machine = Find<QCPickItem>(m.machine);
        ASSERT_NE(machine, nullptr);
        ASSERT_FALSE(machine->GetCheckmarks().empty()) << m.machine;
        ASSERT_EQ(machine->GetCheckmarkNumbers().size(), machine->GetCheckmarks().size()) << m.machine;
        Click(m.x, m.y);
        Frame();
        EXPECT_TRUE(machine->GetCheckmarks()[0]->IsVisible()) << m.machine;
        EXPECT_TRUE(machine->GetCheckmarkNumbers()[0]->IsVisible()) << m.machine;
    }
    EXPECT_FALSE(mLog.Contains("over clicked")) << mLog.Text();
}

}  // namespace
