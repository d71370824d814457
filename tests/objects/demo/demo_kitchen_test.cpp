// The kitchen of the demo café as the board loads it from data.pak: every machine made, bound and
// played by the title character through a round of cooking, a breakdown and its repair, with no log line;
// each machine still drawn after its one-shot animations, the bowl's refill bar only while it refills,
// and nothing left ready that could go bad where there is no bin to throw it in.
#include <gtest/gtest.h>

#include "demo_level_objects.h"
#include "engine/files/pak_interface.h"
#include "game/config_tables.h"
#include "objects/machine_fixture.h"
#include "objects/machines/generator.h"
#include "objects/machines/item_converter.h"
#include "objects/machines/item_converter_ex.h"
#include "objects/machines/self_charger.h"
#include "objects/machines/simple_generator.h"
#include "support/part_rect.h"

namespace {

class DemoKitchen : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        mConfig = OpenXmlDocument("cfg\\cfg.xml");
        ASSERT_NE(mConfig, nullptr);
        LoadProductions(mConfig->child("root"));
        ASSERT_TRUE(mDemo.Load(mObjects)) << "the first demo level";
    }
    void TearDown() override {
        mObjects.DestroyLevelObjects();
        gCollectedProducts.clear();
        gDoubleSlotProducts.clear();
        GetPakInterface()->RemoveAllPakFiles();
        MachineTest::TearDown();
    }
    template <class T>
    T* Find(const char* name) {
        T* found = dynamic_cast<T*>(FindItem(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Every machine, a frame at a time.
    void Kitchen(float seconds) {
        gFrameTime = 0.01f;
        for (int i = 0, n = int(seconds * 100.0f + 0.5f); i < n; ++i) mObjects.UpdateLevelObjects();
        gFrameTime = 0.0f;
    }
    XmlDocument mConfig;
    DemoLevelObjects mDemo;
};

TEST_F(DemoKitchen, EveryMachineServesWithItsOwnArt) {
    auto* griddle = Find<QCItemConverter>("griddle");
    auto* oven = Find<QCItemConverterEx>("oven");
    auto* press = Find<QCGenerator>("dough_press");
    auto* bowl = Find<QCSimpleGenerator>("batter_bowl");
    auto* jar = Find<QCSelfCharger>("candy_jar");
    ASSERT_TRUE(griddle && oven && press && bowl && jar);
    EXPECT_EQ(jar->GetPieces(), 2);
    ASSERT_NE(griddle->GetProductPart(), nullptr);
    ASSERT_EQ(oven->GetChunkParts().size(), 2u);
    ASSERT_EQ(oven->GetTurboParts().size(), 1u);

    // Batter onto the griddle, dough into the oven.
    EXPECT_TRUE(Visit(bowl));
    EXPECT_TRUE(Visit(press));
    EXPECT_EQ(Held(), (std::vector<std::string>{"batter", "dough"}));
    EXPECT_TRUE(Visit(griddle));
    EXPECT_TRUE(Visit(oven));
    EXPECT_TRUE(mBoss->Hands().empty());
    EXPECT_EQ(griddle->GetProductPart()->GetCurrentAnim(), "batter");
    Kitchen(8.1f);
    EXPECT_EQ(griddle->GetState(), QCConverterBase::kReady);
    EXPECT_EQ(oven->GetState(), QCConverterBase::kReady);
    EXPECT_EQ(griddle->GetProductPart()->GetCurrentAnim(), "pancake");
    EXPECT_TRUE(Visit(griddle));
    EXPECT_TRUE(Visit(oven));
    EXPECT_EQ(Held(), (std::vector<std::string>{"pancake", "pie"}));

    // The oven breaks after two or three batches and is mended by a visit.
    for (int batch = 0; batch < 3 && !oven->IsBroken(); ++batch) {
        Hold({"dough"});
        ASSERT_TRUE(Visit(oven));
        Kitchen(8.1f);
        Hold({});
        if (!oven->IsBroken()) {
            EXPECT_TRUE(Visit(oven));
        }
    }
    ASSERT_TRUE(oven->IsBroken());
    Kitchen(0.5f);
    EXPECT_EQ(oven->FindPart("oven_smoke")->GetCurrentAnim(), "broken");
    EXPECT_TRUE(Visit(oven));
    EXPECT_EQ(oven->FindPart("oven_wrench")->GetCurrentAnim(), "repair");
    Kitchen(4.1f);
    EXPECT_FALSE(oven->IsBroken());
    EXPECT_TRUE(Visit(oven));
    EXPECT_EQ(Held(), (std::vector<std::string>{"pie"}));

    // Candy from the jar: two pieces, then the empty sign until one comes back.
    Hold({});
    EXPECT_TRUE(Visit(jar));
    EXPECT_TRUE(Visit(jar));
    EXPECT_EQ(Held(), (std::vector<std::string>{"candyx2"}));  // candy stacks in one hand
    EXPECT_EQ(jar->GetPieces(), 0);
    EXPECT_TRUE(jar->GetClickPart()->IsVisible());
    Kitchen(5.1f);
    EXPECT_EQ(jar->GetPieces(), 1);
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
}

// The bowl whisks as a ladle is taken and the press comes down as its ball is ready; each goes on
// showing its own picture afterwards, and the press's ball appears when its pressing ends.
TEST_F(DemoKitchen, MachinesStayDrawnAfterTheirOneShotAnimations) {
    auto* press = Find<QCGenerator>("dough_press");
    auto* bowl = Find<QCSimpleGenerator>("batter_bowl");
    ASSERT_TRUE(press && bowl);
    QCItemPart* bowlBody = bowl->FindPart("batter_bowl");
    QCItemPart* bar = bowl->FindPart("batter_bowl_bar");
    QCItemPart* pressBody = press->FindPart("dough_press");
    QCItemPart* ball = press->FindPart("dough_press_dough");
    ASSERT_TRUE(bowlBody && bar && pressBody && ball);
    EXPECT_EQ(DrawnRect(*bar).w, 0) << "a full bowl shows no refill bar";

    EXPECT_TRUE(Visit(bowl));
    EXPECT_TRUE(Visit(press));
    for (int tenth = 1; tenth <= 45; ++tenth) {
        Kitchen(0.1f);
        EXPECT_GT(DrawnRect(*bowlBody).w, 0) << "bowl at " << tenth;
        EXPECT_GT(DrawnRect(*pressBody).w, 0) << "press at " << tenth;
        // The refill bar shows while the bowl refills (3 s), on the bowl's own picture.
        platform::Rect shown = DrawnRect(*bar), body = DrawnRect(*bowlBody);
        if (tenth < 30) {
            EXPECT_GT(shown.w, 1) << tenth;
            EXPECT_TRUE(shown.y >= body.y && shown.y + shown.h <= body.y + body.h) << tenth;
        }
        if (tenth > 31) {
            EXPECT_EQ(shown.w, 0) << tenth;
        }
    }
    Kitchen(0.5f);
    EXPECT_EQ(press->FindPart("dough_press")->GetCurrentAnim(), "done");
    EXPECT_GT(DrawnRect(*pressBody).w, 0);
    EXPECT_TRUE(ball->IsVisible());
    EXPECT_GT(DrawnRect(*ball).w, 0);
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
}

// The café has no bin: a pancake or a pie left on its machine waits there as it is, however long.
TEST_F(DemoKitchen, ReadyProductsNeverSpoilWithoutABin) {
    auto* griddle = Find<QCItemConverter>("griddle");
    auto* oven = Find<QCItemConverterEx>("oven");
    ASSERT_TRUE(griddle && oven);
    Hold({"batter", "dough"});
    ASSERT_TRUE(Visit(griddle));
    ASSERT_TRUE(Visit(oven));
    Kitchen(120.0f);
    EXPECT_EQ(griddle->GetState(), QCConverterBase::kReady);
    EXPECT_EQ(oven->GetState(), QCConverterBase::kReady);
    EXPECT_TRUE(Visit(griddle));
    EXPECT_TRUE(Visit(oven));
    EXPECT_EQ(Held(), (std::vector<std::string>{"pancake", "pie"}));
}

}  // namespace
