// The first career level played end to end by the application on the demo data, by mouse input only:
// order icons dragged from the HUD onto the dock, the title character sent to the machines, the
// group of riders dragged onto the table and served, the box orders delivered at the dock, the oven
// repaired when it breaks; then the money, the stars and the bonus star, the end test, the five
// seconds before the level completes, and the same run again with the same seed.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine_bw.h"
#include "engine/helpers.h"
#include "engine/settings/pref.h"
#include "game/game.h"
#include "game/screens/screen_host.h"
#include "objects/clients/client_sit.h"
#include "platform/test_driver.h"
#include "support/briefing_driver.h"
#include "support/cafe_player.h"
#include "support/user_folders.h"
#include "ui/text.h"

namespace {

// The application without its splash pages and without the career map: the level is started
// directly, so the debriefing's next level follows the level table.
class RunEngine : public QCEngine_BW {
  protected:
    void BuildScreens(XmlNode uiRoot) override {
        QCEngine_BW::BuildScreens(uiRoot);
        InstallScreen(kSplash, nullptr);
        InstallScreen(kCareer, nullptr);
    }
};

class DemoLevelRun : public ::testing::Test {
  protected:
    // The program on the demo data, a level (the first career level unless told) started with the seed,
    // the player's tutorial choice as told.
    void Start(uint32_t seed, const std::string& levelId = "w01_l01", bool tutorial = true) {
        play.reset();
        driver.reset();
        engine.reset();
        folders.reset();
        folders.emplace();
        engine = std::make_unique<RunEngine>();
        driver = std::make_unique<platform::TestDriver>(*engine);
        ASSERT_TRUE(driver->Init());
        ASSERT_TRUE(driver->WaitForLoading());
        ASSERT_TRUE(driver->Step(2));
        engine->GetScreen(QCEngine_BW::kMenuBackground)->ApplyVisibility(false);
        ASSERT_TRUE(GetScreenHost()->GetPref().CreateProfile(u"Anna"));
        GetScreenHost()->GetPref().GetProfile().tutorial = tutorial ? 1 : 0;
        SeedRandom(seed);
        engine->StartLevel(levelId);
        ASSERT_TRUE(ReadComic(*engine, *driver));
        ASSERT_TRUE(CloseBriefing(*engine, *driver));
        ASSERT_TRUE(ReadConversation(*engine, *driver));
        play.emplace(*driver);
        ASSERT_TRUE(play->Attach());
        ASSERT_TRUE(play->game->IsPlaying());
        game = play->game;
    }

    // A fresh program and player for each run; the driver goes first.
    std::optional<ScopedUserFolders> folders;
    std::unique_ptr<RunEngine> engine;
    std::unique_ptr<platform::TestDriver> driver;
    std::optional<CafePlayer> play;
    QCGame_FrostelCasual* game = nullptr;
};

// Each order: its icon onto the dock, the riders onto the table and served, their boxes filled, and
// the bike gone with its tip; a littered parking place is swept first. The oven breaks on the way
// and is mended; when it holds out, one more pie is baked until it breaks.
TEST_F(DemoLevelRun, TheFirstLevelIsPlayedToItsEndByMouseInput) {
    Start(5);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(game->GetGoals().normal, 60);
    EXPECT_EQ(game->GetGoals().expert, 100);
    for (int order = 0; order < 3; ++order) {
        ASSERT_TRUE(play->CleanParking()) << "order " << order;
        ASSERT_TRUE(play->SendNextOrder()) << "order " << order;
        ASSERT_TRUE(play->SeatAndServe()) << "order " << order;
        EXPECT_FALSE(game->IsClientLost()) << "order " << order;
        if (order < 2) {
            EXPECT_FALSE(game->IsLevelFinished()) << "order " << order;
        }
    }
    for (int pie = 0; pie < 3 && play->repairs == 0; ++pie) ASSERT_TRUE(play->Make("pie"));
    EXPECT_EQ(play->repairs, 1);
    EXPECT_EQ(play->served, 6);
    EXPECT_EQ(play->boxes, 6);
    EXPECT_EQ(game->GetMoney(), 151);
    EXPECT_EQ(game->GetStars(), 2);
    // A first level leaves a newcomer time: played as fast as this, no bike waits below half its
    // patience and no order icon loses a tenth of its stamina before it is dropped.
    EXPECT_GT(play->minPatience, 50.0f);
    EXPECT_GT(play->minStamina, 90.0f);
    EXPECT_TRUE(play->hud->IsQueueEmpty());
    EXPECT_TRUE(game->AllOrdersHandedOut());

    // Everybody gone: the level ends, and completes five seconds later with the bonus star.
    ASSERT_TRUE(play->Wait([this] { return game->IsLevelEnding(); }, 100, "the level end"));
    EXPECT_TRUE(game->IsLevelFinished());
    size_t ending = play->frames.size();
    ASSERT_TRUE(play->Wait([this] { return !game->IsPlaying(); }, 700, "the level completed"));
    EXPECT_EQ(play->frames.size() - ending, 501u);  // 5 s of 10 ms frames, and the frame that completes it
    EXPECT_EQ(game->GetStars(), 3);
    EXPECT_EQ(game->GetMoney(), 151);

    // The debriefing shows the three stars and the till; its "next level" opens the second evening
    // behind its briefing, and the profile on disk keeps the first evening's result.
    ASSERT_TRUE(ReadConversation(*engine, *driver));
    QCCandyWidget* debriefing = engine->GetScreen(QCEngine_BW::kDebriefing);
    ASSERT_TRUE(play->Wait([&] { return debriefing->IsVisible(); }, 300, "the debriefing"));
    EXPECT_TRUE(debriefing->FindChild("three_star_pic", false)->IsVisible());
    auto* till = dynamic_cast<QCText*>(debriefing->FindChild("debrief_current_score_value_label", false));
    ASSERT_NE(till, nullptr);
    EXPECT_EQ(till->GetLabel(), u"151");
    ASSERT_TRUE(driver->Step(30));
    ASSERT_TRUE(ClickWidget(*driver, debriefing->FindChild("next_level", false)));
    QCCandyWidget* briefing = engine->GetScreen(QCEngine_BW::kBriefing);
    ASSERT_TRUE(play->Wait([&] { return briefing->IsVisible() && game->GetLevelName() == "w01_l02"; }, 300,
                           "the second evening's briefing"));
    QCPref onDisk;
    ASSERT_TRUE(onDisk.Load());
    LevelRecord record;
    ASSERT_TRUE(onDisk.GetLevelRecord("w01_l01", &record));
    EXPECT_EQ(record.bestScore, 151);
    EXPECT_EQ(record.bestStars, 3);
    EXPECT_TRUE(onDisk.GetLevelRecord("w01_l02", &record)) << "the next evening is open";
}

// The trial evening with its tutorial switched off by the player: its two bikes of two riders seated,
// served and their boxes filled, the oven mended when it breaks at its first pie and the second pair's
// brawl stopped; everything served makes the expert goal, and the level completes inside two minutes
// of play with three stars and its debriefing.
TEST_F(DemoLevelRun, TheTrialEveningWithoutItsTutorialIsPlayedToItsEnd) {
    Start(5, "tutorial_level", false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(game->GetTutorialManager().HasActivePages());
    EXPECT_EQ(game->GetGoals().normal, 30);
    EXPECT_EQ(game->GetGoals().expert, 50);
    ASSERT_EQ(game->GetOrders().GetTotal(), 2u);
    ASSERT_TRUE(play->PlayOrders(2));
    EXPECT_EQ(play->served, 4);
    EXPECT_EQ(play->boxes, 4);
    EXPECT_EQ(play->repairs, 1);
    EXPECT_EQ(play->brawls, 1);
    EXPECT_FALSE(game->IsClientLost());
    EXPECT_TRUE(game->AllOrdersHandedOut());
    ASSERT_TRUE(play->Wait([this] { return game->IsLevelEnding(); }, 100, "the level end"));
    ASSERT_TRUE(play->Wait([this] { return !game->IsPlaying(); }, 700, "the level completed"));
    EXPECT_GE(game->GetMoney(), game->GetGoals().expert);
    EXPECT_EQ(game->GetMoney(), 60);
    EXPECT_EQ(game->GetStars(), 3);
    EXPECT_LT(play->frames.size(), 12000u);  // two minutes of 10 ms frames
    ASSERT_TRUE(ReadConversation(*engine, *driver));
    QCCandyWidget* debriefing = engine->GetScreen(QCEngine_BW::kDebriefing);
    ASSERT_TRUE(play->Wait([&] { return debriefing->IsVisible(); }, 300, "the debriefing"));
    EXPECT_TRUE(debriefing->FindChild("three_star_pic", false)->IsVisible());
}

// Input as a script tool sends it, each press right behind the move that brought the mouse there:
// the rider dragged from the dock onto a seat, then the batter bowl clicked. The drop sends nobody
// anywhere, and the click goes to the bowl, not to the seat still hovered from the drop.
TEST_F(DemoLevelRun, APressRightAfterAMoveActsOnWhatIsUnderTheMouse) {
    Start(5);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(play->SendNextOrder());
    driver->MouseMove(800, 459);
    driver->MouseDown(800, 459);
    ASSERT_TRUE(play->Step());
    driver->MouseMove(240, 527);
    ASSERT_TRUE(play->Step() && play->Step());
    driver->MouseUp(240, 527);
    ASSERT_TRUE(play->Step() && play->Step());
    EXPECT_EQ(play->seat(0)->GetState(), QCClientSit::tceSitIdle);
    EXPECT_TRUE(play->boss->GetTargets().empty());

    driver->MouseMove(CafePlayer::kBatterBowl.x, CafePlayer::kBatterBowl.y);
    driver->Click(CafePlayer::kBatterBowl.x, CafePlayer::kBatterBowl.y);
    ASSERT_TRUE(play->Step() && play->Step() && play->Step());
    ASSERT_EQ(play->boss->GetTargets().size(), 1u);
    EXPECT_EQ(play->boss->GetTargets()[0]->GetName(), "batter_bowl");
    for (QCItemPart* tick : play->seat(0)->GetCheckmarks()) EXPECT_FALSE(tick->IsVisible());
}

// The first order played twice with one seed: the same money and the same place of the title
// character at every frame.
TEST_F(DemoLevelRun, TheSameSeedAndInputPlayTheSameFrames) {
    std::vector<std::vector<CafePlayer::Frame>> runs;
    for (int run = 0; run < 2; ++run) {
        Start(9);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(play->SendNextOrder());
        ASSERT_TRUE(play->SeatAndServe());
        runs.push_back(play->frames);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    EXPECT_GT(runs[0].back().money, 0);
    for (size_t i = 0; i < runs[0].size(); ++i) {
        ASSERT_EQ(runs[0][i].boss, runs[1][i].boss) << "frame " << i;
        ASSERT_EQ(runs[0][i].money, runs[1][i].money) << "frame " << i;
    }
}

}  // namespace
