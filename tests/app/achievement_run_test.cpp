// The real program from its start, on the demo data, by mouse and keyboard input only: a player who
// passed the trial evening plays the first career evening from the map, and the first bike that
// leaves pleased earns "Happy Riders", whose note shows over the level; the player leaves for the
// menu while it shows, and the note goes with the level. The achievements window from the main menu
// shows the achievement earned, with a tick, the coloured badge and its description under the
// name; the program started again shows the same.
#include <gtest/gtest.h>

#include <string>

#include "engine/settings/pref.h"
#include "game/achievement_state.h"
#include "game/game.h"
#include "game/hud/achievement_popup.h"
#include "game/screens/achievements/achievement_icon.h"
#include "game/screens/achievements/achievement_window.h"
#include "game/screens/career/board_career.h"
#include "game/screens/career/career_element.h"
#include "platform/utf.h"
#include "support/briefing_driver.h"
#include "support/cafe_player.h"
#include "support/program_run.h"
#include "support/scoped_achievements.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/tooltip.h"

namespace {

constexpr int kHappyRiders = AchievementState::kHappyBike;
constexpr int kHappyRidersPage = kHappyRiders / 5;
const std::string kHappyRidersRow = std::to_string(kHappyRiders % 5 + 1);

class AchievementRun : public ProgramRun {
  protected:
    QCBoard_Career* Career() const { return dynamic_cast<QCBoard_Career*>(Screen(QIScreenHost::kCareer)); }
    QCCareerElement* Element(const std::string& levelId) const {
        for (QCCareerElement* element : Career()->GetElements())
            if (element->GetLevelId() == levelId) return element;
        return nullptr;
    }
    QCAchievementWindow* Window() const {
        return dynamic_cast<QCAchievementWindow*>(Screen(QIScreenHost::kAchievementWindow));
    }
    // The achievements window from the main menu, turned to the page of Happy Riders.
    bool OpenAchievements() {
        if (!Press(Screen(QIScreenHost::kMainMenu), "achi_button")) return false;
        if (!Wait([this] { return Shown(QIScreenHost::kAchievementWindow); }, 100, "the achievements window"))
            return false;
        EXPECT_EQ(Window()->GetPage(), 0);
        for (int page = 0; page < kHappyRidersPage; ++page)
            if (!Press(Window(), "button_down")) return false;
        return Window()->GetPage() == kHappyRidersPage;
    }
    // Each row of the page: ticked and coloured only for Happy Riders.
    void ExpectOnlyHappyRidersEarned() {
        for (int row = 0; row < 5; ++row) {
            std::string r = std::to_string(row + 1);
            bool earned = r == kHappyRidersRow;
            EXPECT_EQ(Window()->FindChild("check_" + r, false)->IsVisible(), earned) << r;
            QCAchievementIcon* icon = Window()->GetIcon(row);
            EXPECT_EQ(icon->IsUnlocked(), earned) << r;
            EXPECT_TRUE(icon->GetPicture(earned, kHappyRidersPage * 5 + row)->IsVisible()) << r;
        }
        auto* name = dynamic_cast<QCButton*>(Window()->FindChild("ach_text_" + kHappyRidersRow, false));
        EXPECT_EQ(name->GetLabel(), u"Happy Riders");
    }
};

TEST_F(AchievementRun, AnAchievementEarnedInPlayShowsItsNoteAndStaysInTheWindowAfterARestart) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    SeedRandom(5);
    ASSERT_TRUE(SkipSplash());
    QCCandyWidget* input = Screen(QIScreenHost::kInputName);
    ASSERT_TRUE(Wait([input] { return input->IsVisible(); }, 100, "the name input"));
    ASSERT_TRUE(driver->Step(40));
    driver->TypeText("Anna");
    ASSERT_TRUE(driver->Step(2));
    ASSERT_TRUE(Press(input, "btn_ok"));
    ASSERT_TRUE(Wait([input] { return !input->IsVisible(); }, 100, "the name input closed"));
    // Nothing is earned yet.
    ASSERT_TRUE(OpenAchievements());
    for (int row = 1; row <= 5; ++row)
        EXPECT_FALSE(Window()->FindChild("check_" + std::to_string(row), false)->IsVisible()) << row;
    ASSERT_TRUE(Press(Window(), "back_button"));
    ASSERT_TRUE(Wait([this] { return !Window()->IsVisible(); }, 100, "the window closed"));

    // The trial evening passed, the first career evening is chosen on the map and played.
    ASSERT_TRUE(GetGame()->GetUpgrades().StoreCareerResult("tutorial_level", 80, 2));
    ASSERT_TRUE(Press(Screen(QIScreenHost::kMainMenu), "career_button"));
    ASSERT_TRUE(
        Wait([this] { return Shown(QIScreenHost::kCareer) && !Career()->IsScrolling(); }, 300, "the map"));
    ASSERT_NE(Element("w01_l01"), nullptr);
    ASSERT_TRUE(Press(Element("w01_l01"), "level_button"));
    QCCandyWidget* confirm = Career()->FindChild("confirm_level", false);
    ASSERT_TRUE(Wait([confirm] { return confirm->IsVisible(); }, 100, "the level's question"));
    ASSERT_TRUE(Press(confirm, "start_buton"));
    QCCandyWidget* difficulty = Career()->GetDifficultyDialog();
    ASSERT_TRUE(
        Wait([&] { return (difficulty && difficulty->IsVisible()) || Shown(QIScreenHost::kBriefing); }, 300,
             "the difficulty question or the briefing"));
    if (difficulty && difficulty->IsVisible()) {
        ASSERT_TRUE(Press(difficulty, "easy"));
    }
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kBriefing); }, 1000, "the briefing"));
    ASSERT_EQ(GetGame()->GetLevelName(), "w01_l01");
    ASSERT_TRUE(CloseBriefing(*engine, *driver));
    ASSERT_TRUE(ReadConversation(*engine, *driver));
    ASSERT_TRUE(Wait([] { return GetGame()->IsPlaying(); }, 300, "w01_l01 playing"));

    // The first order served quickly: its bike leaves pleased and tips, and the note shows.
    CafePlayer play(*driver);
    ASSERT_TRUE(play.Attach());
    QCAchievementPopup* popup = play.hud->GetAchievementPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(play.CleanParking() && play.SendNextOrder() && play.ServeRiders());
    EXPECT_FALSE(popup->IsVisible());
    ASSERT_TRUE(play.Wait([popup] { return popup->IsShowing() && popup->IsVisibleInTree(); }, 1500,
                          "the achievement's note"));
    EXPECT_TRUE(gAchievementState->IsUnlocked(kHappyRiders));
    EXPECT_EQ(popup->GetShownIndex(), kHappyRiders);
    EXPECT_EQ(popup->GetNameText()->GetLabel(), u"Happy Riders");
    EXPECT_TRUE(popup->GetPicture(kHappyRiders)->IsVisible());
    ASSERT_TRUE(play.Step());

    // Left for the menu while the note shows: it goes with the level.
    QCCandyWidget* hud = play.game->GetHud();
    ASSERT_TRUE(Press(hud, "pause_button"));
    QCCandyWidget* pause = hud->FindChild("pause_menu", true);
    ASSERT_TRUE(Press(pause, "exit_button"));
    ASSERT_TRUE(Press(pause->FindChild("confirm", false), "ok_buton"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kMainMenu); }, 300, "the main menu again"));
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_FALSE(popup->IsShowing());
    EXPECT_TRUE(popup->GetPending().empty());

    // The window shows it earned, and its description once the mouse rests on its name.
    ASSERT_TRUE(OpenAchievements());
    ExpectOnlyHappyRidersEarned();
    QCCandyWidget* name = Window()->FindChild("ach_text_" + kHappyRidersRow, false);
    auto* tooltip = dynamic_cast<QCTooltip*>(Window()->FindChild("ach_tooltip_" + kHappyRidersRow, false));
    ASSERT_NE(tooltip, nullptr);
    driver->MouseMove(name->GetAbsX() + name->GetWidth() / 2, name->GetAbsY() + name->GetHeight() / 2);
    ASSERT_TRUE(Wait([tooltip] { return tooltip->IsVisible(); }, 100, "the description under the name"));
    auto* description = dynamic_cast<QCText*>(tooltip->FindChild("target_text", false));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetLabel(), u"Send a bike off so pleased that its riders leave a tip.");
    ASSERT_TRUE(Press(Window(), "back_button"));
    ASSERT_TRUE(Wait([this] { return !Window()->IsVisible(); }, 100, "the window closed"));

    // Quit; the program started again, a process of its own, reads it from the profile.
    ASSERT_TRUE(Press(Screen(QIScreenHost::kMainMenu), "exit_button"));
    ASSERT_TRUE(Press(Screen(QIScreenHost::kConfirm), "ok_buton") || engine->IsShuttingDown());
    ASSERT_TRUE(engine->IsShuttingDown());
    driver.reset();
    engine.reset();
    ScopedAchievements::Clear();
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SkipSplash());
    ASSERT_TRUE(driver->Step(40));
    EXPECT_FALSE(Screen(QIScreenHost::kInputName)->IsVisible());
    ASSERT_TRUE(OpenAchievements());
    ExpectOnlyHappyRidersEarned();
}

}  // namespace
