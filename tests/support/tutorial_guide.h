// Follows the trial evening's tutorial as a new player would, by mouse input only: at each page it
// waits for the page's note alone on the HUD, tries something the page does not allow yet and sees it
// refused, then does what the note asks; after the last note the rest of the evening is served.
// Each step fails the test with what it waited for.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/hud/hud.h"
#include "objects/clients/fighting.h"
#include "platform/test_driver.h"
#include "support/briefing_driver.h"
#include "support/cafe_player.h"

class TutorialGuide {
  public:
    // The HUD notes of the trial evening, in the order its pages show them.
    static inline const char* const kNotes[] = {"tip_welcome", "tip_order", "tip_seat",   "tip_batter",
                                                "tip_pancake", "tip_dough", "tip_repair", "tip_boxes",
                                                "tip_brawl",   "tip_done"};

    TutorialGuide(CafePlayer& play, platform::TestDriver& driver) : mPlay(play), mDriver(driver) {}

    QCCandyWidget* Note(const std::string& name) const { return mPlay.hud->FindChild(name, false); }
    // The note on screen and faded in, every other note off it.
    bool WaitNote(const std::string& name) {
        QCCandyWidget* note = Note(name);
        if (!note) {
            ADD_FAILURE() << "no note " << name;
            return false;
        }
        if (!mPlay.Wait([note] { return note->IsVisible() && !note->IsShowPending(); }, 3000,
                        "the note " + name))
            return false;
        for (const char* other : kNotes) {
            QCCandyWidget* widget = Note(other);
            if (other != name && widget->IsVisible() && !widget->IsHidePending())
                ADD_FAILURE() << other << " still shown with " << name;
        }
        ++pagesSeen;
        return true;
    }
    // A click the page does not allow: the title character is sent nowhere.
    bool Refused(IntPoint at, const std::string& what) {
        IntPoint before = mPlay.boss->GetPosition();
        if (!mPlay.Click(at)) return false;
        for (int i = 0; i < 30; ++i)
            if (!mPlay.Step()) return false;
        bool refused = mPlay.boss->GetTargets().empty() && mPlay.boss->GetPosition() == before;
        EXPECT_TRUE(refused) << "a click on " << what << " was not refused";
        return refused;
    }
    bool PressButton(const std::string& name) {
        QCCandyWidget* button = Note(name)->FindChild("tutorial_button", false);
        if (!button || !ClickWidget(mDriver, button)) return false;
        return mPlay.Wait([this, name] { return !Note(name)->IsVisible(); }, 100, name + " closed");
    }
    bool Brawling() const { return dynamic_cast<QCFighting*>(FindItem("brawl"))->IsRunning(); }

    // The whole evening, page by page, to the moment its last bike has gone.
    bool PlayTrialEvening() {
        CafePlayer& play = mPlay;
        // Nothing moves until the greeting's button: no order comes, no machine takes a click.
        if (!WaitNote("tip_welcome") || !Refused(CafePlayer::kGriddle, "the griddle")) return false;
        for (int i = 0; i < 300; ++i)
            if (!play.Step()) return false;
        EXPECT_TRUE(play.hud->IsQueueEmpty()) << "an order came before the greeting was closed";
        if (!PressButton("tip_welcome")) return false;

        // The order icon stops before the dock until it is dragged there.
        if (!WaitNote("tip_order") || !Refused(CafePlayer::kBatterBowl, "the batter bowl")) return false;
        QCUIOrder* icon = play.hud->GetQueue()[0].first;
        if (!play.Wait([icon] { return icon->GetAbsX() < QCHud::kOrderCheckX; }, 1500,
                       "the icon near the dock"))
            return false;
        int stoppedAt = icon->GetAbsX();
        for (int i = 0; i < 100; ++i)
            if (!play.Step()) return false;
        EXPECT_EQ(icon->GetAbsX(), stoppedAt) << "the icon slid on";
        if (!play.SendNextOrder()) return false;

        // The riders onto the table; the title character stays put meanwhile.
        if (!WaitNote("tip_seat") || !Refused(CafePlayer::kBatterBowl, "the batter bowl")) return false;
        if (!play.SeatRiders()) return false;

        // A pancake from the griddle, the other machines closed meanwhile.
        int pancakeSeat = play.SeatWanting("pancake"), pieSeat = play.SeatWanting("pie");
        EXPECT_GE(pancakeSeat, 0);
        EXPECT_GE(pieSeat, 0);
        if (!WaitNote("tip_batter") || !Refused(CafePlayer::kDoughPress, "the dough press")) return false;
        if (!play.Visit(CafePlayer::kBatterBowl, "the batter bowl") ||
            !play.Visit(CafePlayer::kGriddle, "the griddle"))
            return false;
        if (!WaitNote("tip_pancake") || !Refused(CafePlayer::kCandyJar, "the candy jar")) return false;
        auto* griddle = dynamic_cast<QCConverterBase*>(FindItem("griddle"));
        if (!play.Wait([griddle] { return griddle->GetState() == QCConverterBase::kReady; }, 1500,
                       "the pancake"))
            return false;
        if (!play.Visit(CafePlayer::kGriddle, "the ready pancake") || !play.Serve(pancakeSeat)) return false;

        // The pie: the oven breaks as it finishes, is mended and hands it over.
        if (!WaitNote("tip_dough") || !Refused(CafePlayer::kGriddle, "the griddle")) return false;
        if (!play.Visit(CafePlayer::kDoughPress, "the dough press") ||
            !play.Visit(CafePlayer::kOven, "the oven"))
            return false;
        if (!WaitNote("tip_repair")) return false;
        EXPECT_TRUE(play.oven->IsBroken());
        if (!Refused(CafePlayer::kBatterBowl, "the batter bowl") || !play.Repair()) return false;
        if (!play.Visit(CafePlayer::kOven, "the mended oven") || !play.Holds("pie") || !play.Serve(pieSeat))
            return false;

        // The boxes at the door want candy; filled, the first riders go home and the next order comes.
        if (!WaitNote("tip_boxes") || !Refused(CafePlayer::kOven, "the oven") || !play.FillBoxes())
            return false;

        // The second riders brawl soon after they sit down; the brawl stopped, they are served.
        if (!play.SendNextOrder() || !play.SeatRiders()) return false;
        if (!WaitNote("tip_brawl")) return false;
        EXPECT_TRUE(Brawling());
        if (!Refused(CafePlayer::kGriddle, "the griddle") || !play.StopBrawl()) return false;
        int first = play.SeatWanting("candy");
        if (first < 0 || !play.Make("candy") || !play.Serve(first)) return false;

        // The last note's button ends the tutorial; the rest of the evening is the player's.
        if (!WaitNote("tip_done") || !PressButton("tip_done")) return false;
        EXPECT_FALSE(play.game->GetTutorialManager().HasActivePages());
        return play.ServeTable() && play.FillBoxes();
    }

    int pagesSeen = 0;

  private:
    CafePlayer& mPlay;
    platform::TestDriver& mDriver;
};
