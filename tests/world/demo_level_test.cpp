// The demo café as the board loads it from data.pak: its objects, placements, signals and drawing order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "engine/flag_interface.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/item_helper_manager.h"
#include "graphics/item_part.h"
#include "graphics/z_order_manager.h"
#include "platform/image.h"
#include "support/log_capture.h"
#include "world/item.h"
#include "world/level_objects.h"
#include "world/move_item.h"
#include "world/object_type_registry.h"

namespace {

// Answers flag questions from a plain set of names. The set starts empty, so a test sees the café
// without upgrades until it fills it.
class Upgrades : public QCFlagInterface {
  public:
    bool IsFlagSet(const std::string& id) override { return set.count(id) != 0; }
    std::set<std::string> set;
};

// Loads the level straight into LevelObjects, without a board. The steps depend on each other: the
// pak must be open before the level file, the level names its object document, and objects must be
// made before they are bound and sorted. Activation is left to the tests.
class DemoLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pak interface is shared by the whole process, so paks left from elsewhere are
        // dropped before data.pak is added.
        GetPakInterface()->RemoveAllPakFiles();
        ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
        // The title character's own class lives above this layer: a plain walker stands in.
        GetObjectTypes().Fill("boss", MakeType<QCItem, QCMoveItem>);
        mLevelFile = OpenXmlDocument("levels\\w01_l01.xml");
        ASSERT_NE(mLevelFile, nullptr);
        mLevel = mLevelFile->child("root").child("level");
        ReadAttributeString(mLevel, "doc", mDocPath);
        mObjectFile = OpenXmlDocument(mDocPath);
        ASSERT_NE(mObjectFile, nullptr) << mDocPath;
        mObjects.LoadLevelObjects(mObjectFile->child("root"));
        mObjects.BindLevelObjects(mLevel);
        mObjects.SortLevelObjects(mDocPath);
    }
    void TearDown() override {
        mObjects.DestroyLevelObjects();
        GetObjectTypes().Fill("boss", nullptr);
        GetPakInterface()->RemoveAllPakFiles();
    }
    // Gives an empty string for a part that plays no state. The object and the part must exist, as
    // neither is checked here.
    std::string StateOf(const std::string& object, int part = 0) {
        const AnimState* state = FindItem(object)->GetPartAt(part)->GetAnimation().GetCurrentState();
        return state ? state->id : "";
    }

    LogCapture mLog;
    ScopedService<GraphicsCache> mGraphics;
    ScopedService<AnimationCache> mAnimations;
    ScopedService<ItemEffectRunner> mRunner;
    ScopedService<ZOrderManager> mOrder;
    Upgrades mUpgrades;
    // Installed after the set it points to, and so removed before it. The objects further down are
    // likewise destroyed before the services declared above them.
    ServiceInstall<QCFlagInterface> mFlags{&mUpgrades};
    ItemHelperManager mHelper;
    LevelObjects mObjects;
    XmlDocument mLevelFile, mObjectFile;
    XmlNode mLevel;
    std::string mDocPath;
};

TEST_F(DemoLevel, ObjectsAreMadeBoundAndDrawnInOrder) {
    std::vector<std::string> names;
    for (QCItem* object : gItemList) names.push_back(object->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"room", "coffee", "coffee_customer", "boss", "waiting_guest",
                                               "second_coffee"}));
    EXPECT_EQ(FindItem("coffee_customer")->GetParentName(), "coffee");

    mObjects.ActivateLevelObjects();
    EXPECT_EQ(StateOf("room"), "idle");
    EXPECT_EQ(StateOf("coffee"), "idle");
    EXPECT_EQ(StateOf("coffee_customer"), "greensit");
    EXPECT_EQ(StateOf("boss"), "");
    EXPECT_EQ(StateOf("waiting_guest"), "orangebidle");
    // The second machine waits for its upgrade.
    EXPECT_FALSE(FindItem("second_coffee")->IsInLevel());
    EXPECT_FALSE(FindItem("second_coffee")->IsVisible());
    ASSERT_EQ(mHelper.GetEntries().size(), 1u);

    // The click queue's markers are drawn over everything, after the rest.
    std::vector<std::string> drawn;
    size_t markers = 0;
    // The list holds parts of hidden objects too: second_coffee is not visible here yet keeps its
    // place in the order.
    for (QCItemPart* part : mOrder->GetDrawList(true)) {
        // Tests for a name that begins with "checkmark". Once one marker is counted, any other
        // part that follows fails the check below.
        if (part->GetName().rfind("checkmark", 0) == 0) {
            ++markers;
            continue;
        }
        EXPECT_EQ(markers, 0u) << part->GetName() << " after a marker";
        drawn.push_back(part->GetOwner()->GetOwnerName() + ":" + part->GetName());
    }
    EXPECT_EQ(markers, 12u);
    // The walker stands nowhere yet (no board, no way points): above every base line, last.
    EXPECT_EQ(drawn, (std::vector<std::string>{"room:floor", "coffee:coffee_machine", "coffee:coffee_machine",
                                               "coffee_customer:client", "waiting_guest:client",
                                               "second_coffee:coffee_machine", "boss:boss", "boss:boss_right_product",
                                               "boss:boss_left_product", "boss:boss_two_product"}));
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
}

TEST_F(DemoLevel, EverySignalPlaysAnAnimationOfItsPartAndAConfiguredSound) {
    XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
    ASSERT_NE(config, nullptr);
    std::set<std::string> sounds;
    ForEachXmlNode(config->child("root"), "sounds/sound", [&](XmlNode node) {
        sounds.insert(node.attribute("name").value());
        return true;
    });
    int events = 0;
    for (QCItem* object : gItemList) {
        // A signal may name a sound, a further signal and a part with animations. The further
        // signal must belong to the same object, and one without a part has no animation to check.
        for (const auto& [signal, event] : object->GetSignals()) {
            ++events;
            if (!event.sound.empty()) {
                EXPECT_TRUE(sounds.count(event.sound)) << signal << " " << event.sound;
            }
            if (!event.generate_event.empty()) {
                EXPECT_TRUE(object->GetSignals().count(event.generate_event)) << signal;
            }
            if (event.part.empty()) continue;
            QCItemPart* part = object->FindPart(event.part);
            ASSERT_NE(part, nullptr) << object->GetName() << " " << signal;
            size_t start = 0;
            // Walks a comma-separated list. For "a,b" the first round takes "a" and moves start to
            // 2, the second finds no comma, takes "b" and sets start to npos, which ends the loop.
            // An empty list still gives one empty name, which is checked like the others.
            for (size_t comma; start != std::string::npos;
                 start = comma == std::string::npos ? comma : comma + 1) {
                comma = event.anim.find(',', start);
                std::string anim =
                    event.anim.substr(start, comma == std::string::npos ? comma : comma - start);
                EXPECT_GT(part->GetAnimFrameCount(anim), 0)
                    << object->GetName() << " " << signal << " " << anim;
            }
        }
    }
    // Without this floor the loops above would pass on a level that had no signals at all.
    EXPECT_GE(events, 10);
    FindItem("coffee")->OnSignal("brew");
    EXPECT_EQ(StateOf("coffee"), "work");
}

TEST_F(DemoLevel, UpgradesBringTheSecondMachineAndTheGoldSkin) {
    // The flags change after the level is loaded, so each object has to apply them again. One flag
    // brings the second machine, and the gold one changes the state from "idle" to "goldidle" on
    // both.
    mUpgrades.set = {"second_coffee_machine", "gold_coffee"};
    for (QCItem* object : gItemList) object->ApplyNominalFlags(true);
    QCItem* second = FindItem("second_coffee");
    EXPECT_TRUE(second->IsInLevel());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(StateOf("second_coffee"), "goldidle");
    EXPECT_EQ(FindItem("coffee")->GetSkin(), "gold");
    EXPECT_EQ(StateOf("coffee"), "goldidle");
}

}  // namespace
