// The demo's three endless cafés on the data of data.pak: each in the levels list with stages, lives
// and products of its own, and every product its stages can order made by that café's machines,
// priced for the endless till and drawn in the bubbles, the boxes and the title character's hands.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/level_info.h"
#include "game/config_tables.h"
#include "objects/demo/cafe_fixture.h"
#include "objects/machines/converter_base.h"
#include "objects/machines/generator.h"
#include "objects/machines/self_charger.h"
#include "objects/machines/simple_generator.h"

namespace {

// The game with the endless flag the levels list gives the café.
class EndlessCafeGame : public QCGame_FrostelCasual {
  public:
    // Before the level loads, so that the board reads its stages.
    EndlessCafeGame() { SetEndless(true); }
};

// What the machines of the level make: what the generators hand out, then what the converters turn
// those into, as far as the chain goes.
std::set<std::string> MadeProducts() {
    std::set<std::string> made;
    std::vector<ConvertPair> pairs;
    for (QCItem* item : gItemList) {
        if (!item->IsInLevel()) continue;
        if (dynamic_cast<QCGenerator*>(item) || dynamic_cast<QCSimpleGenerator*>(item) ||
            dynamic_cast<QCSelfCharger*>(item)) {
            const HeldThing& thing = dynamic_cast<QThingOwner*>(item)->GetThing();
            if (!thing.IsEmpty()) made.insert(thing.GetName());
        }
        if (auto* converter = dynamic_cast<QCConverterBase*>(item))
            for (const auto& [from, pair] : converter->GetPairs()) pairs.push_back(pair);
    }
    for (size_t grown = 1; grown > 0;) {
        grown = 0;
        for (const ConvertPair& pair : pairs)
            if (made.count(pair.from) && made.insert(pair.to).second) ++grown;
    }
    return made;
}

// The part's animation has frames for the state of that skin and id (skin, facing and state).
bool HasState(const QCItem* item, const char* part, const std::string& state) {
    QCItemPart* found = item ? item->FindPart(part) : nullptr;
    return found && found->GetAnimation().GetStateFrameCount(part + state) > 0;
}

class DemoEndlessCafes : public CafeTest<EndlessCafeGame> {
  protected:
    void SetUp() override {
        CafeTest<EndlessCafeGame>::SetUp();
        XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
        ASSERT_TRUE(config);
        ReadLevelTable(config->child("root"), mLevels);
        for (const auto& [id, info] : mLevels)
            if (info.infinity) mCafes.push_back(info);
    }
    // The café loaded from the start; null when it does not load.
    EndlessCafeGame* Play(const LevelInfo& cafe) {
        mGame.reset();
        SeedRandom(7);
        mGame = std::make_unique<EndlessCafeGame>();
        mGame->LoadConfigFile();
        return mGame->PlayLevel(cafe.level_source) ? mGame.get() : nullptr;
    }
    // Every product the café's stages order over many orders, as the order queue makes them for the
    // café's level id.
    std::set<std::string> OrderedProducts(const LevelInfo& cafe) {
        OrderQueue queue;
        queue.SetEndlessStages(mGame->GetStages(), cafe.level_id);
        std::set<std::string> ordered;
        for (int i = 0; i < 400; ++i) {
            if (!queue.GenerateOrder()) continue;
            for (const ClientOrder& client : queue.GetGeneratedOrder().clients) {
                for (const auto& [product, chance] : client.wanted) ordered.insert(product);
                ordered.insert(client.boxOrders.begin(), client.boxOrders.end());
            }
        }
        return ordered;
    }

    LevelTable mLevels;
    std::vector<LevelInfo> mCafes;
};

TEST_F(DemoEndlessCafes, TheLevelsListHasThreeCafesWithStagesAndLivesOfTheirOwn) {
    ASSERT_EQ(mCafes.size(), 3u);
    std::set<int32_t> lives;
    std::set<std::vector<float>> paces;
    for (int i = 0; i < 3; ++i) {
        const LevelInfo& cafe = mCafes[size_t(i)];
        EXPECT_EQ(cafe.level_id, "w0" + std::to_string(i + 1));
        EXPECT_EQ(cafe.type, "standart") << cafe.level_id;
        ASSERT_NE(Play(cafe), nullptr) << cafe.level_id << mLog.Text();
        mGame->BeginPlay();
        lives.insert(mGame->GetLives());
        EXPECT_GE(mGame->GetStages().size(), 3u) << cafe.level_id;
        std::vector<float> pace;
        for (const StageSettings& stage : mGame->GetStages()) pace.push_back(stage.clientTimeMin);
        paces.insert(pace);
        EXPECT_FALSE(mLog.Contains("Error")) << cafe.level_id << mLog.Text();
    }
    EXPECT_EQ(lives.size(), 3u) << "each café its own lives";
    EXPECT_EQ(paces.size(), 3u) << "each café its own stages";
}

TEST_F(DemoEndlessCafes, EveryProductAnEndlessStageOrdersIsMadeByThatCafe) {
    ASSERT_FALSE(mCafes.empty());
    std::set<std::string> everyCafesProducts;
    for (const LevelInfo& cafe : mCafes) {
        ASSERT_NE(Play(cafe), nullptr) << cafe.level_id;
        std::set<std::string> made = MadeProducts();
        std::set<std::string> ordered = OrderedProducts(cafe);
        EXPECT_FALSE(ordered.empty()) << cafe.level_id;
        QCItem* seat = FindItem("seat_1a");
        QCItem* box = FindItem("box_1a");
        QCItem* boss = FindItem("boss");
        for (const std::string& product : ordered) {
            EXPECT_TRUE(made.count(product)) << cafe.level_id << " orders " << product << " it cannot make";
            EXPECT_GT(GetProductPrice(product, true), 0) << cafe.level_id << " " << product;
            EXPECT_TRUE(HasState(seat, "elf_order", product + "idle")) << cafe.level_id << " " << product;
            EXPECT_TRUE(HasState(box, "box_order", product + "idle")) << cafe.level_id << " " << product;
        }
        // Whatever the machines make can be carried and shows in either hand.
        for (const std::string& product : made) {
            bool stacks = GetCollectedMaxCount(HeldThing(product)) > 1;
            std::string skin = stacks ? product + "01" : product;
            for (const char* hand : {"boss_right_product", "boss_left_product"})
                EXPECT_TRUE(HasState(boss, hand, skin + "tidle"))
                    << cafe.level_id << " " << hand << " " << skin;
            everyCafesProducts.insert(product);
        }
        // And each machine shows what it cooks and what it made.
        for (QCItem* item : gItemList) {
            auto* converter = dynamic_cast<QCConverterBase*>(item);
            QCItemPart* food = converter ? converter->GetProductPart() : nullptr;
            if (!food || !item->IsInLevel()) continue;
            for (const auto& [from, pair] : converter->GetPairs())
                for (const std::string& product : {pair.from, pair.to})
                    EXPECT_TRUE(HasState(item, food->GetName().c_str(), product))
                        << cafe.level_id << " " << food->GetName() << " " << product;
        }
    }
    EXPECT_EQ(everyCafesProducts.size(), 15u) << "each café makes products of its own";
}

}  // namespace
