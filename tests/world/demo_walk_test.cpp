// The demo café played on the board from data.pak with a plain moving object as the boss: a click on
// a machine sends the boss along the café's way points, and the same seed and the same clicks play
// the same level frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/helpers.h"
#include "engine/textures/graphics_cache.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "world/board_game.h"
#include "world/move_item.h"
#include "world/object_type_registry.h"
#include "world/pick_item.h"

namespace {

// The test's game: a clicked pick object is queued on the boss, and each click earns a few coins.
class ClickToWalkGame : public QCBoard_Game {
  public:
    void OnObjectClicked(QCItem* object) override {
        auto* boss = dynamic_cast<QCMoveItem*>(FindItem("boss"));
        auto* target = dynamic_cast<QCPickItem*>(object);
        if (boss && target) boss->QueueTarget(target, true);
        AddMoney(RandomInt(1, 5));
    }
};

struct Frame {
    IntPoint boss;
    int32_t money;
    bool operator==(const Frame&) const = default;
};

class DemoWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        GetObjectTypes().Fill("boss", MakeType<QCItem, QCMoveItem>);
        pugi::xml_document config;
        config.load_string(R"(<root><perses><pers name="boss" move_speed="200"/></perses></root>)");
        LoadPersParams(config.child("root"));
    }
    void TearDown() override {
        mBoard.reset();
        ClearPersParams();
        GetObjectTypes().Fill("boss", nullptr);
        GetPakInterface()->RemoveAllPakFiles();
    }
    // The demo level with the boss standing at the door.
    QCMoveItem* Start() {
        mBoard.reset();  // the board's services go before the next board installs its own
        mBoard = std::make_unique<ClickToWalkGame>();
        if (!mBoard->PlayLevel("levels\\w01_l01.xml")) return nullptr;
        return dynamic_cast<QCMoveItem*>(FindItem("boss"));
    }
    // One frame as the program runs it: draw (the pick pass), then the play step.
    void Frame() {
        platform::Graphics g(&mCanvas);
        mBoard->Paint(g);
        mBoard->UpdatePlay();
    }
    void Click(int x, int y) {
        mBoard->MouseMove(x, y);
        Frame();
        mBoard->MouseDown(x, y, 1);
        mBoard->MouseUp(x, y, 1);
    }
    std::vector<::Frame> Play(uint32_t seed) {
        SeedRandom(seed);
        QCMoveItem* boss = Start();
        std::vector<::Frame> frames;
        if (!boss) return frames;
        for (int i = 0; i < 600; ++i) {
            if (i == 10) Click(200, 300);
            if (i == 150) Click(880, 300);
            Frame();
            frames.push_back({boss->GetPosition(), mBoard->GetMoney()});
        }
        return frames;
    }

    ScopedService<GraphicsCache> mGraphics;
    std::unique_ptr<ClickToWalkGame> mBoard;
    platform::Image mCanvas{1024, 768};
};

TEST_F(DemoWalk, ClickedMachineSendsTheBossAlongTheWayPoints) {
    QCMoveItem* boss = Start();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->GetPosition(), IntPoint(512, 700));
    Frame();
    Click(200, 300);
    Frame();  // the game queues the machine
    Frame();  // the boss sets off
    ASSERT_EQ(boss->GetTargets().size(), 1u);
    EXPECT_TRUE(boss->IsWalking());
    EXPECT_EQ(boss->GetWalker()->GetMergedGraph().GetPath(),
              (std::vector<std::string>{"door", "hall", "coffee"}));
    for (int i = 0; i < 300 && boss->IsWalking(); ++i) Frame();
    EXPECT_EQ(boss->GetPosition(), IntPoint(300, 500));
    EXPECT_EQ(boss->GetCurrentPoint(), "coffee");
    EXPECT_EQ(boss->GetFacing(), "l");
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
