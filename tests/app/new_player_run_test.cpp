// The real program from its start, on the demo data, by mouse and keyboard input only, as a new player
// meets it: the splash skipped, the name typed, the player list, the career map, the first level
// confirmed, the difficulty chosen, the first comic read, the level played to its end page by page of
// its tutorial, the debriefing, the next level, the pause menu back to the menu, the medal on the map,
// quitting; then the program started again on the same settings folder, which shows the same player,
// the medal and the next level open. And the same level with the tutorial turned off.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/engine_bw.h"
#include "engine/helpers.h"
#include "engine/settings/pref.h"
#include "game/game.h"
#include "game/screens/career/board_career.h"
#include "game/screens/career/board_comix.h"
#include "game/screens/career/career_element.h"
#include "game/screens/screen_host.h"
#include "platform/test_driver.h"
#include "support/briefing_driver.h"
#include "support/cafe_player.h"
#include "support/career_run.h"
#include "support/tutorial_guide.h"
#include "support/user_folders.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/text.h"

namespace {

class NewPlayerRun : public CareerRun {
  protected:
    bool Blinks(const std::string& levelId) const {
        QCCandyWidget* select = Element(levelId)->FindChild("level_select", false);
        return select && select->IsVisible();
    }
    bool Open(const std::string& levelId) const {
        QCCandyWidget* button = Element(levelId)->FindChild("level_button", false);
        return button && !button->IsDisabled();
    }
    size_t Medal(const std::string& levelId) const {
        auto* medal = dynamic_cast<QCDialog*>(Element(levelId)->FindChild("level_medal", false));
        return medal && medal->IsVisible() ? medal->GetBackground().GetCurrentFrame() : size_t(-1);
    }
    // The career map from the main menu, its page turned and settled.
    bool OpenCareer() {
        if (!Press(Screen(QIScreenHost::kMainMenu), "career_button")) return false;
        return Wait([this] { return Shown(QIScreenHost::kCareer) && !Career()->IsScrolling(); }, 300,
                    "the career map");
    }
    bool StartLevelFromMap(const std::string& levelId) {
        if (!Press(Element(levelId), "level_button")) return false;
        QCCandyWidget* confirm = Career()->FindChild("confirm_level", false);
        return Wait([confirm] { return confirm->IsVisible(); }, 100, "the level's confirmation") &&
               Press(confirm, "start_buton");
    }
    // A level started from the map plays once its comic, when it has one, is read, its briefing
    // closed and its opening conversation read.
    bool PlayWhenBriefed(const std::string& levelId) {
        auto comicOrBriefing = [this] {
            return Shown(QIScreenHost::kComix) || Shown(QIScreenHost::kBriefing);
        };
        if (!Wait(comicOrBriefing, 1000, levelId + "'s comic or briefing") || !ReadComic(*engine, *driver))
            return false;
        if (!Wait([this] { return Shown(QIScreenHost::kBriefing); }, 100, levelId + "'s briefing"))
            return false;
        if (GetGame()->GetLevelName() != levelId) {
            ADD_FAILURE() << "the level is " << GetGame()->GetLevelName();
            return false;
        }
        return CloseBriefing(*engine, *driver) && ReadConversation(*engine, *driver) &&
               Wait([] { return GetGame()->IsPlaying(); }, 300, levelId + " playing");
    }
    LevelRecord Record(const std::string& levelId) const {
        LevelRecord record;
        if (!engine->GetPref().GetLevelRecord(levelId, &record)) record.levelId.clear();
        return record;
    }
};

TEST_F(NewPlayerRun, ANewPlayerPlaysTheFirstLevelAndFindsTheProgressKeptNextTime) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    SeedRandom(5);
    ASSERT_TRUE(SkipSplash());

    // No player yet: the menu asks for a name, which cannot be cancelled.
    QCCandyWidget* input = Screen(QIScreenHost::kInputName);
    ASSERT_TRUE(Wait([input] { return input->IsVisible(); }, 100, "the name input"));
    EXPECT_TRUE(input->FindChild("btn_cancel", true)->IsDisabled());
    ASSERT_TRUE(NamePlayer("Anna"));
    auto* userName = dynamic_cast<QCText*>(Screen(QIScreenHost::kMainMenu)->FindChild("user_name", true));
    ASSERT_NE(userName, nullptr);
    EXPECT_EQ(userName->GetLabel(), u"Anna");

    // The player list shows the new player; back to the menu.
    ASSERT_TRUE(Press(Screen(QIScreenHost::kMainMenu), "profile_button"));
    QCCandyWidget* profiles = Screen(QIScreenHost::kProfiles);
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kProfiles); }, 100, "the player list"));
    auto* firstRow = dynamic_cast<QCButton*>(profiles->FindChild("list_line_1", true));
    ASSERT_NE(firstRow, nullptr);
    EXPECT_EQ(firstRow->GetLabel(), u"Anna");
    ASSERT_TRUE(Press(profiles, "exit_button"));
    ASSERT_TRUE(
        Wait([this] { return !Screen(QIScreenHost::kProfiles)->IsVisible(); }, 100, "the list closed"));

    // A new player's map: only the first level is open, and it blinks.
    ASSERT_TRUE(OpenCareer());
    EXPECT_FALSE(Shown(QIScreenHost::kMainMenu));
    ASSERT_NE(Element("tutorial_level"), nullptr);
    ASSERT_NE(Element("w01_l01"), nullptr);
    EXPECT_TRUE(Blinks("tutorial_level"));
    EXPECT_TRUE(Open("tutorial_level"));
    EXPECT_FALSE(Blinks("w01_l01"));
    EXPECT_FALSE(Open("w01_l01"));
    EXPECT_EQ(Career()->GetCurrentPage(), 0);

    // The first level asks the difficulty first; "easy" starts it.
    ASSERT_TRUE(StartLevelFromMap("tutorial_level"));
    QCCandyWidget* difficulty = Career()->GetDifficultyDialog();
    ASSERT_NE(difficulty, nullptr);
    ASSERT_TRUE(Wait([difficulty] { return difficulty->IsVisible(); }, 100, "the difficulty dialog"));
    ASSERT_TRUE(Press(difficulty, "easy"));
    EXPECT_EQ(engine->GetPref().GetProfile().difficult, 1);
    // The first comic opens the first level; it is read to its end, then the briefing follows.
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kComix); }, 1000, "the first comic"));
    EXPECT_EQ(dynamic_cast<QCBoard_Comix*>(Screen(QIScreenHost::kComix))->GetCurrentPage(), 1);
    ASSERT_TRUE(PlayWhenBriefed("tutorial_level"));
    EXPECT_FALSE(Shown(QIScreenHost::kCareer));

    // Played to its end by the scripted player, led by the tutorial's notes page by page.
    CafePlayer play(*driver);
    ASSERT_TRUE(play.Attach());
    TutorialGuide guide(play, *driver);
    ASSERT_TRUE(guide.PlayTrialEvening());
    EXPECT_EQ(guide.pagesSeen, 10);
    ASSERT_TRUE(play.Wait([&] { return !play.game->IsPlaying(); }, 1500, "the first level completed"));
    int32_t stars = play.game->GetStars(), money = play.game->GetMoney();
    EXPECT_GE(stars, 1);

    // The boss's last word, then the debriefing goes on to the next level of the map.
    ASSERT_TRUE(ReadConversation(*engine, *driver));
    QCCandyWidget* debriefing = Screen(QIScreenHost::kDebriefing);
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kDebriefing); }, 300, "the debriefing"));
    ASSERT_TRUE(Press(debriefing, "next_level"));
    ASSERT_TRUE(PlayWhenBriefed("w01_l01"));
    EXPECT_EQ(Record("tutorial_level").bestStars, stars);
    EXPECT_EQ(Record("tutorial_level").bestScore, money);

    // The pause menu leaves the level after its question; the map shows the medal and the next level.
    QCCandyWidget* hud = play.game->GetHud();
    ASSERT_TRUE(Press(hud, "pause_button"));
    QCCandyWidget* pause = hud->FindChild("pause_menu", true);
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(Wait([pause] { return pause->IsVisible(); }, 100, "the pause menu"));
    ASSERT_TRUE(Press(pause, "exit_button"));
    ASSERT_TRUE(Press(pause->FindChild("confirm", false), "ok_buton"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kMainMenu); }, 300, "the main menu again"));
    EXPECT_FALSE(GetGame()->IsPlaying());
    ASSERT_TRUE(OpenCareer());
    EXPECT_EQ(Medal("tutorial_level"), size_t(stars));
    EXPECT_FALSE(Blinks("tutorial_level"));
    EXPECT_TRUE(Blinks("w01_l01"));
    EXPECT_TRUE(Open("w01_l01"));

    // Back to the menu and quit after the question.
    ASSERT_TRUE(Press(Career(), "back_button"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kMainMenu); }, 300, "the main menu from the map"));
    ASSERT_TRUE(Press(Screen(QIScreenHost::kMainMenu), "exit_button"));
    QCCandyWidget* confirm = Screen(QIScreenHost::kConfirm);
    ASSERT_TRUE(Wait([confirm] { return confirm->IsVisible(); }, 100, "the quit question"));
    ASSERT_TRUE(Press(confirm, "ok_buton") || engine->IsShuttingDown());
    EXPECT_TRUE(engine->IsShuttingDown());

    // The second start: the same player, no name asked, the medal and the next level open.
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SkipSplash());
    ASSERT_TRUE(driver->Step(40));
    EXPECT_FALSE(Screen(QIScreenHost::kInputName)->IsVisible());
    userName = dynamic_cast<QCText*>(Screen(QIScreenHost::kMainMenu)->FindChild("user_name", true));
    ASSERT_NE(userName, nullptr);
    EXPECT_EQ(userName->GetLabel(), u"Anna");
    ASSERT_TRUE(OpenCareer());
    EXPECT_EQ(Medal("tutorial_level"), size_t(stars));
    EXPECT_TRUE(Blinks("w01_l01"));
    EXPECT_TRUE(Open("w01_l01"));
    EXPECT_FALSE(Open("w01_l02"));
}

// The same first evening for a new player who turns the tutorial off at the difficulty dialog: the
// choice is kept in the profile, and the evening plays to its debriefing without a note or a lock.
TEST_F(NewPlayerRun, WithTheTutorialTurnedOffTheTrialEveningPlaysWithoutItsNotes) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    SeedRandom(5);
    ASSERT_TRUE(SkipSplash());
    ASSERT_TRUE(NamePlayer("Anna"));
    ASSERT_TRUE(OpenCareer());
    ASSERT_TRUE(StartLevelFromMap("tutorial_level"));
    QCCandyWidget* difficulty = Career()->GetDifficultyDialog();
    ASSERT_NE(difficulty, nullptr);
    ASSERT_TRUE(Wait([difficulty] { return difficulty->IsVisible(); }, 100, "the difficulty dialog"));
    EXPECT_EQ(engine->GetPref().GetProfile().tutorial, 1);
    ASSERT_TRUE(Press(difficulty, "tutor_on_btn"));
    EXPECT_EQ(engine->GetPref().GetProfile().tutorial, 0);
    EXPECT_TRUE(difficulty->FindChild("tutor_off_btn", true)->IsVisible());
    EXPECT_FALSE(difficulty->FindChild("tutor_on_btn", true)->IsVisible());
    ASSERT_TRUE(Press(difficulty, "easy"));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kComix); }, 1000, "the first comic"));
    ASSERT_TRUE(PlayWhenBriefed("tutorial_level"));

    CafePlayer play(*driver);
    ASSERT_TRUE(play.Attach());
    int noteFrames = 0, pageFrames = 0;
    play.onFrame = [&] {
        for (const char* note : TutorialGuide::kNotes)
            noteFrames += play.hud->FindChild(note, false)->IsVisible();
        pageFrames += play.game->GetTutorialManager().HasActivePages();
    };
    ASSERT_TRUE(play.PlayOrders(2));
    ASSERT_TRUE(play.Wait([&] { return !play.game->IsPlaying(); }, 1500, "the first level completed"));
    EXPECT_EQ(noteFrames, 0);
    EXPECT_EQ(pageFrames, 0);
    EXPECT_EQ(play.served, 4);
    EXPECT_EQ(play.repairs, 1);
    EXPECT_EQ(play.brawls, 1);
    EXPECT_GE(play.game->GetStars(), 1);
    ASSERT_TRUE(ReadConversation(*engine, *driver));
    ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kDebriefing); }, 300, "the debriefing"));
}

}  // namespace
