// The demo café played on the game class from data.pak: a click on a machine sends the title
// character along the café's way points, and the same seed and the same clicks play the same level
// frame by frame.
#include <string>
#include <vector>

#include "cafe_fixture.h"
#include "game/boss.h"

namespace {

// The game with a coin of a drawn value for each click, so the random draws show in the money.
class CoinPerClickGame : public QCGame_FrostelCasual {
  public:
    void OnObjectClicked(QCItem* object) override {
        QCGame_FrostelCasual::OnObjectClicked(object);
        AddMoney(RandomInt(1, 5));
    }
};

struct Frame {
    IntPoint boss;
    int32_t money;
    bool operator==(const Frame&) const = default;
};

class DemoWalk : public CafeTest<CoinPerClickGame> {
  protected:
    std::vector<::Frame> Play(uint32_t seed) {
        std::vector<::Frame> frames;
        if (!Start(seed) || !GetBoss()) return frames;
        for (int i = 0; i < 600; ++i) {
            if (i == 10) Click(150, 300);
            if (i == 150) Click(670, 300);
            CafeTest::Frame();
            frames.push_back({GetBoss()->GetPosition(), mGame->GetMoney()});
        }
        return frames;
    }
};

TEST_F(DemoWalk, ClickedMachineSendsTheBossAlongTheWayPoints) {
    ASSERT_NE(Start(), nullptr);
    QCBoss* boss = GetBoss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->GetPosition(), IntPoint(700, 640));
    Frame();
    Click(150, 300);
    Frame();  // the game queues the machine
    Frame();  // the boss sets off
    ASSERT_EQ(boss->GetTargets().size(), 1u);
    EXPECT_TRUE(boss->IsWalking());
    EXPECT_EQ(boss->GetWalker()->GetMergedGraph().GetPath(),
              (std::vector<std::string>{"door", "candy_jar", "hall", "batter_bowl", "dough_press", "aisle",
                                        "oven", "brawl", "griddle"}));
    for (int i = 0; i < 1000 && boss->IsWalking(); ++i) Frame();
    EXPECT_EQ(boss->GetPosition(), IntPoint(150, 480));
    EXPECT_EQ(boss->GetCurrentPoint(), "griddle");
    EXPECT_EQ(boss->GetFacing(), "b");  // turned to the front
    Frame();
    EXPECT_TRUE(boss->GetTargets().empty());
}

TEST_F(DemoWalk, SameSeedAndClicksPlayTheSameFrames) {
    std::vector<::Frame> first = Play(77);
    ASSERT_EQ(first.size(), 600u);
    EXPECT_NE(first.front().boss, first.back().boss);
    EXPECT_GT(first.back().money, 0);
    std::vector<::Frame> second = Play(77);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].boss, second[i].boss) << "frame " << i;
        EXPECT_EQ(first[i].money, second[i].money) << "frame " << i;
    }
}

}  // namespace
