// The achievement flags in the player's profile file, through the real program: what is earned is
// written as the profile's 30 flag bytes, and a program started again reads them back and writes them
// out unchanged, byte for byte; a cleared profile clears them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/engine_bw.h"
#include "engine/settings/pref.h"
#include "engine/settings/pref_image.h"
#include "game/achievement_state.h"
#include "game/upgrade_manager.h"
#include "platform/test_driver.h"
#include "support/scoped_achievements.h"
#include "support/user_folders.h"
#include "world/board_game.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

AchievementFlags FlagsIn(const std::vector<uint8_t>& file) {
    AchievementFlags flags{};
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = file[kProfileAchievementsOffset + i];
    return flags;
}

class AchievementProfile : public ::testing::Test {
  protected:
    void Launch() {
        driver.reset();
        engine.reset();
        engine = std::make_unique<QCEngine_BW>();
        driver = std::make_unique<platform::TestDriver>(*engine);
        ASSERT_TRUE(driver->Init());
        ASSERT_TRUE(driver->WaitForLoading());
    }
    // The program closed, which saves; the next start is a process of its own, with a fresh record.
    void Quit() {
        driver.reset();
        engine.reset();
        ScopedAchievements::Clear();
    }

    ScopedUserFolders folders;
    ScopedAchievements achievements;
    std::unique_ptr<QCEngine_BW> engine;
    std::unique_ptr<platform::TestDriver> driver;
};

TEST_F(AchievementProfile, TheFlagsAreTheProfilesBytesAndComeBackUnchanged) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(engine->GetPref().CreateProfile(u"Anna"));
    const std::string path = GetProfilePath(u"Anna");
    EXPECT_EQ(gAchievementState->GetFlags(), AchievementFlags{});
    for (int index : {0, 11, 29}) gAchievementState->Unlock(index);
    Quit();

    std::vector<uint8_t> file = ReadBytes(path);
    ASSERT_EQ(file.size(), kProfileSize);
    AchievementFlags earned{};
    for (int index : {0, 11, 29}) earned[size_t(index)] = 1;
    EXPECT_EQ(FlagsIn(file), earned);

    // Bytes another build may have written: kept as they are, a non-zero byte counting as earned.
    file[kProfileAchievementsOffset + 5] = 0x7F;
    file[kProfileAchievementsOffset + 11] = 0;
    WriteBytes(path, file);
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(engine->GetPref().IsProfileLoaded());
    EXPECT_EQ(gAchievementState->GetFlags(), FlagsIn(file));
    EXPECT_TRUE(gAchievementState->IsUnlocked(5));
    EXPECT_FALSE(gAchievementState->IsUnlocked(11));
    Quit();
    EXPECT_EQ(ReadBytes(path), file);

    Launch();
    ASSERT_FALSE(HasFatalFailure());
    engine->GetPref().ResetProfile(u"Anna");
    EXPECT_EQ(gAchievementState->GetFlags(), AchievementFlags{});
    Quit();
    EXPECT_EQ(FlagsIn(ReadBytes(path)), AchievementFlags{});
}

// The three-star levels the achievements count are the profile's others: the evening being played
// is left out, so playing a three-star evening again counts it once.
TEST_F(AchievementProfile, TheEveningBeingPlayedIsNotOneOfTheOtherThreeStarEvenings) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    QCPref& pref = engine->GetPref();
    ASSERT_TRUE(pref.CreateProfile(u"Anna"));
    for (const char* level : {"tutorial_level", "w01_l01"}) {
        LevelRecord record;
        record.levelId = level;
        record.state = kLevelPassed;
        record.bestStars = 3;
        ASSERT_TRUE(pref.StoreLevelRecord(level, &record));
    }
    EXPECT_EQ(pref.CountThreeStarLevels(), 2);
    engine->GetScreen(QCEngine_BW::kMenuBackground)->ApplyVisibility(false);
    engine->StartLevel("w01_l01");
    ASSERT_TRUE(driver->Step(2));
    ASSERT_EQ(GetGameBoard()->GetLevelName(), "w01_l01");
    EXPECT_EQ(pref.CountThreeStarLevels(), 1);
}

}  // namespace
