// A whole visit with the real group of standing clients: the bike brings two riders, they stand at
// their order boxes, the title character serves both at the dock, the group boards and the bike leaves
// pleased with its tip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/clients/client_rules.h"
#include "objects/clients/client_stand.h"
#include "visit_fixture.h"

namespace {

class OpenBoxesAtTheDock : public QIClientGame {
  public:
    bool PersSitOpenBox() const override { return false; }
    void AddMoney(int32_t) override {}
    void CountServedItem(const std::string&, float, const std::string&) override {}
    void CountGroupOrder() override { ++groupOrders; }
    int groupOrders = 0;
};

class WholeVisitTest : public DockVisitTest {
  protected:
    void SetUp() override {
        DockVisitTest::SetUp();
        WriteAnim("stand", {"idle", "drag", "dock_idle", "dock_load"}, 3, 4);
        VisitParts parts;
        parts.group = false;
        MakeVisit(parts);
        std::string group = R"(<object class="group_client_stand" rgn="600 100 700 100 700 200 600 200">)";
        for (int i = 0; i < 2; ++i) {
            std::string n = std::to_string(i);
            mMembers.push_back(Machine<QCClientStand>(R"(<object class="client_stand" box="box)" +
                                                          std::to_string(i + 1) + R"(" anim_listener="stand">
                  <part name="stand" ignoreorient="1"/></object>)",
                                                      "member" + n));
            group += R"(<under_control stand_client="member)" + n + R"("/>)";
        }
        mRealGroup = Machine<QCClientStandGroup>(group + "</object>", "group");
        // The bike and the dock find the group made after them.
        mBike->SetActive(true);
        mDock->SetActive(true);
    }
    void Play(float seconds) {
        gFrameTime = 0.01f;
        for (int i = 0, n = int(seconds * 100.0f + 0.5f); i < n; ++i) {
            Frame();
            for (QCClientStand* member : mMembers) member->Update();
            mRealGroup->Update();
            trail.push_back(mBike->GetState());
        }
        gFrameTime = 0.0f;
    }
    // The states the bike went through, each once.
    std::vector<int> States() const {
        std::vector<int> states;
        for (int state : trail)
            if (states.empty() || states.back() != state) states.push_back(state);
        return states;
    }

    OpenBoxesAtTheDock mClientGame;
    ServiceInstall<QIClientGame> mClientGameInstall{&mClientGame};
    std::vector<QCClientStand*> mMembers;
    QCClientStandGroup* mRealGroup = nullptr;
    std::vector<int> trail;
};

TEST_F(WholeVisitTest, ServedRidersBoardAndTheBikeLeavesWithItsTip) {
    ASSERT_EQ(mRealGroup->GetMembers().size(), 2u);
    ASSERT_TRUE(Drop(Order()));
    Play(4.0f);
    ASSERT_EQ(mBike->GetState(), QCBike::kWaiting);
    EXPECT_EQ(mRealGroup->GetBike(), mBike);
    for (QCClientStand* member : mMembers) EXPECT_EQ(member->GetState(), QCClientStand::kAtDock);
    EXPECT_TRUE(mBox1->IsVisible());
    EXPECT_EQ(mBox1->GetWantedProduct(), "tea");
    EXPECT_EQ(mBox2->GetWantedProduct(), "tea");

    Hold({"tea", "tea"});
    EXPECT_TRUE(Visit(mDock));
    Play(0.5f);
    EXPECT_EQ(mBike->GetState(), QCBike::kWaiting) << "one rider still waits";
    EXPECT_TRUE(Visit(mDock));
    EXPECT_TRUE(Held().empty());
    EXPECT_EQ(mBike->GetCollectedMoney(), 190);
    Play(6.0f);
    EXPECT_EQ(States(), (std::vector<int>{1, 2, 3, 6, 8, 4, 5, 0}));
    EXPECT_EQ(mClientGame.groupOrders, 1);
    for (QCClientStand* member : mMembers) EXPECT_EQ(member->GetState(), QCClientStand::kAway);
    // Two teas and the tip of 30 % of what the riders paid.
    EXPECT_EQ(mGame->GetMoney(), 95 + 95 + 57);
    EXPECT_EQ(mGame->GetResults()[QCGame_FrostelCasual::kBoxProducts], 2);
    EXPECT_FALSE(mGame->IsClientLost());
}

}  // namespace
