// The trash bin: the title character throws away what it carries; the toys among it count for the
// achievement of three thrown toys, names too short to carry a world prefix among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/achievement_state.h"
#include "game/boss.h"
#include "game/config_tables.h"
#include "objects/machine_fixture.h"
#include "objects/props/trash.h"
#include "support/scoped_achievements.h"
#include "support/sound_recorder.h"

namespace {

// Puts a bin with one animated part and a toy list of its own on top of the base fixture, and
// clears the two global tables afterwards so that later tests do not see these names.
class TrashTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        WriteAnim("bin", {"idle", "active"}, 2, 4);
        // Toy names are listed without their world prefix: the bin drops two characters, so
        // "w1candy" is looked up as "candy".
        gToyProducts = {"candy", "pie"};
        gCollectedProducts = {{"w1candy", 2}};
        mTrash = Machine<QCTrash>(R"(<object class="trash_bin"><part name="bin"/></object>)", "trash");
        ASSERT_NE(mTrash, nullptr);
    }
    void TearDown() override {
        gToyProducts.clear();
        gCollectedProducts.clear();
        MachineTest::TearDown();
    }
    // One throw of what the hands hold; the small character keeps it, so the counts stay apart.
    int ToysCounted(std::initializer_list<const char*> hands) {
        // Starts the count from zero again, so the value returned belongs to this throw alone.
        ScopedAchievements::Clear();
        Hold(hands);
        EXPECT_TRUE(Visit(mTrash)) << testing::PrintToString(Held());
        return gAchievementState->GetThrownToys();
    }

    ScopedAchievements mAchievements;
    QCTrash* mTrash = nullptr;
};

TEST_F(TrashTest, OnlyTheCharacterWithSomethingInItsHandsThrows) {
    int result = 0;
    Hold({});
    EXPECT_FALSE(Asks(mTrash));
    EXPECT_FALSE(mTrash->Interact(mBoss, false, result));
    Hold({"w1pancake"});
    EXPECT_FALSE(Asks(mTrash, mOther));
    EXPECT_TRUE(Asks(mTrash));
    // Asking must leave no trace: the tutorial event and the animation come with the act below.
    EXPECT_TRUE(mTutorial.events.empty());
    EXPECT_EQ(mTrash->GetCurrentAnim(), "idle");
    // The act returns false even though it throws; its effect shows in event 26 and the animation.
    EXPECT_FALSE(mTrash->Interact(mBoss, false, result));
    EXPECT_EQ(mTutorial.events, (std::vector<int>{26}));
    EXPECT_EQ(mTrash->GetCurrentAnim(), "active");
    // Long enough for the two frames of "active" to end and "idle" to return.
    Play(0.3f, {mTrash});
    EXPECT_EQ(mTrash->GetCurrentAnim(), "idle");
}

TEST_F(TrashTest, ABinWithoutPartsStillTakesTheThrow) {
    auto* bare = Machine<QCTrash>(R"(<object class="trash_bin"/>)", "bare");
    ASSERT_NE(bare, nullptr);
    Hold({"w1candy"});
    EXPECT_TRUE(Visit(bare));
    EXPECT_EQ(gAchievementState->GetThrownToys(), 1);
    EXPECT_EQ(mTutorial.events, (std::vector<int>{26}));
}

TEST_F(TrashTest, EachHeldToyCountsOnce) {
    // In a mixed load each name is judged alone: "w1pancake" becomes "pancake", which is not
    // listed, and "w3pie" becomes "pie", which is, so the pair counts 1.
    const struct {
        std::initializer_list<const char*> hands;
        int toys;
    } cases[] = {
        {{"w1pancake"}, 0},
        {{"w1candy"}, 1},
        {{"w1candy", "w2pie"}, 2},
        {{"w1pancake", "w3pie"}, 1},
        {{"w1candy", "w1candy"}, 1},  // one stack
        {{"candy"}, 0},               // no world prefix: "ndy"
    };
    for (const auto& c : cases) EXPECT_EQ(ToysCounted(c.hands), c.toys) << testing::PrintToString(Held());
}

// A name of two characters or fewer has nothing left after its prefix. With "" in the table, "w1"
// would match it if the empty rest were looked up.
TEST_F(TrashTest, NamesNoLongerThanTheWorldPrefixAreNoToys) {
    gToyProducts.push_back("");  // a toys entry without a name
    const struct {
        std::initializer_list<const char*> hands;
        int toys;
    } cases[] = {
        {{""}, 0}, {{"a"}, 0}, {{"w1"}, 0}, {{"", "a"}, 0}, {{"a", "w1candy"}, 1}, {{"w1pie", "w"}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ToysCounted(c.hands), c.toys) << testing::PrintToString(Held());
}

TEST_F(TrashTest, ThreeToysUnlockTheAchievementAndTheCountStopsThere) {
    SoundRecorder sounds({"achievement", "throw"});
    // Hands are refilled for each step because the bin leaves them full; the list is captured by
    // value since the step runs after throwAway has returned.
    auto throwAway = [&](std::vector<std::string> hands) {
        return [this, hands] {
            mBoss->Hands().clear();
            for (const std::string& product : hands) mBoss->Hands().Add(HeldThing(product));
            Visit(mTrash);
        };
    };
    // The count goes 2, 2, 3: the third toy unlocks the achievement and the fourth leaves the
    // count at 3.
    ExpectSoundSteps(sounds, {
                                 {"two toys", throwAway({"w1candy", "w2pie"}), {"throw"}},
                                 {"food", throwAway({"w1pancake"}), {"throw"}},
                                 {"the third toy", throwAway({"w3candy"}), {"achievement", "throw"}},
                                 {"a toy after it", throwAway({"w1pie"}), {"throw"}},
                                 {"empty hands", throwAway({}), {}},
                             });
    EXPECT_TRUE(gAchievementState->IsUnlocked(AchievementState::kToysThrown));
    EXPECT_EQ(gAchievementState->GetThrownToys(), 3);
    EXPECT_EQ(mTutorial.Count(26), 4);
}

TEST_F(TrashTest, TheCharactersVisitCountsTheToysBeforeItsHandsAreEmptied) {
    // A real QCBoss is needed here since its own Interact empties the hands, which the small
    // character does not do.
    auto* boss = Own<QCBoss>(R"(<object class="boss"/>)", "boss");
    boss->SetClassName("boss");
    boss->GetHeldThings().Add(HeldThing("w1candy"));
    boss->GetHeldThings().Add(HeldThing("w1candy"));
    boss->GetHeldThings().Add(HeldThing("w2pie"));
    // As a walker at its target: both tests, then both acts.
    int result = 0;
    ASSERT_TRUE(mTrash->Interact(boss, true, result));
    ASSERT_TRUE(boss->Interact(mTrash, true, result));
    // The bin has to act first: it counts from the hands, and the boss's act empties them. The two
    // candies count once and the pie once, which gives 2.
    mTrash->Interact(boss, false, result);
    boss->Interact(mTrash, false, result);
    EXPECT_TRUE(boss->GetHeldThings().empty());
    EXPECT_EQ(gAchievementState->GetThrownToys(), 2);
}

}  // namespace
