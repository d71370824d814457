// The dining room of the demo café as the board loads it from data.pak: the riders of a docked bike stand at
// the dock, are dragged onto the table, sit down and one of them is served, with no log line; a seat in the
// title character's queue keeps its number while its client moves.
#include <gtest/gtest.h>

#include "demo_level_objects.h"
#include "engine/files/pak_interface.h"
#include "objects/clients/client_fixture.h"
#include "objects/object_types.h"

namespace {

class DemoTables : public ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        FillObjectTypes();  // the café's other objects
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        mConfig = OpenXmlDocument("cfg\\cfg.xml");
        ASSERT_NE(mConfig, nullptr);
        LoadProductions(mConfig->child("root"));
        mRegistry.LoadClientTypes(mConfig->child("root"));
        ASSERT_TRUE(mDemo.Load(mObjects)) << "the first demo level";
    }
    void TearDown() override {
        mObjects.DestroyLevelObjects();
        GetPakInterface()->RemoveAllPakFiles();
        ClientTest::TearDown();
    }
    template <class T>
    T* Find(const char* name) {
        T* found = dynamic_cast<T*>(FindItem(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    XmlDocument mConfig;
    DemoLevelObjects mDemo;
};

TEST_F(DemoTables, RidersAreDraggedOntoTheTableAndServed) {
    auto* group = Find<QCClientStandGroup>("group_1");
    auto* table = Find<QCClientTable>("table_1");
    auto* seat = Find<QCClientSit>("seat_1a");
    ASSERT_TRUE(group && table && seat);
    EXPECT_EQ(group->GetMembers().size(), 3u);
    EXPECT_EQ(table->GetSeats().size(), 4u);
    EXPECT_NE(seat->GetSitPlace(), nullptr);
    EXPECT_FALSE(seat->IsVisible());

    LevelOrder order;
    order.bikeColor = 0xFFE04040u;
    order.clients = {Client("guest", {{"coffee", 1.0f}}), Client("quick_guest", {{"cake", 1.0f}})};
    group->SetBike(&mBike);
    group->ReceiveOrder(&order, 1);
    Play(0.5f);
    EXPECT_TRUE(group->GetMembers()[0]->IsVisible());
    EXPECT_EQ(group->GetMembers()[0]->GetSkin(), "regular");

    MouseTo(870, 400);
    mPicks.OnMouseDown(870, 400);
    mPicks.Update();
    ASSERT_EQ(mPicks.GetHeldCount(), 2);
    MouseTo(240, 540);
    EXPECT_EQ(seat->GetState(), QCClientSit::tceTry);
    mPicks.OnMouseUp(240, 540);
    EXPECT_EQ(seat->GetState(), QCClientSit::tceSitIdle);
    EXPECT_EQ(Find<QCClientSit>("seat_1b")->GetState(), QCClientSit::tceSitIdle);
    EXPECT_EQ(seat->FindPart("elf_order")->GetSkin(), "coffee");
    Play(1.0f);

    EXPECT_TRUE(Serve(seat, "coffee"));
    EXPECT_EQ(mGame.money, 10);
    Play(4.0f);
    EXPECT_EQ(seat->GetState(), QCClientSit::tceSitIdle);
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
}

// A seated client is queued as the walker does it: its tick pops in and rests, its number stays the
// first place, however the client moves meanwhile.
TEST_F(DemoTables, AQueuedSeatKeepsItsNumberWhileItsClientMoves) {
    auto* group = Find<QCClientStandGroup>("group_1");
    auto* seat = Find<QCClientSit>("seat_1a");
    ASSERT_TRUE(group && seat);
    LevelOrder order;
    order.clients = {Client("guest", {{"coffee", 1.0f}})};
    group->SetBike(&mBike);
    group->ReceiveOrder(&order, 1);
    Play(0.5f);
    MouseTo(870, 400);
    mPicks.OnMouseDown(870, 400);
    mPicks.Update();
    MouseTo(240, 540);
    mPicks.OnMouseUp(240, 540);
    ASSERT_EQ(seat->GetState(), QCClientSit::tceSitIdle);
    ASSERT_FALSE(seat->GetCheckmarks().empty());
    QCItemPart* tick = seat->GetCheckmarks()[0];
    QCItemPart* number = seat->GetCheckmarkNumbers()[0];

    seat->ShowNextCheckmark();
    seat->ResetCheckmarkNumbers();
    seat->SetNextCheckmarkNumber(0);
    Play(0.5f);  // the tick has popped in
    int32_t rest = tick->GetAnimation().GetFrameIndex();
    for (int tenth = 0; tenth < 100; ++tenth) {
        Play(0.1f);
        ASSERT_TRUE(tick->IsVisible() && number->IsVisible()) << tenth;
        EXPECT_EQ(number->GetAnimation().GetFrameIndex(), 0)
            << "at " << tenth << " playing " << seat->GetCurrentAnim();
        EXPECT_EQ(tick->GetAnimation().GetFrameIndex(), rest) << "at " << tenth;
    }
}

}  // namespace
