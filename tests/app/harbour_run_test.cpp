// The first evening of the second world played by the real program from its start, on the demo data,
// by mouse input only: a player who has passed the first world opens the career map from the main
// menu, turns to the second page and starts the harbour café; the difficulty, the world's comic, the
// briefing, the shop, where the singer is bought, and the boss's words; then the evening, with the elf
// dragged onto the tea cart while the riders sit (the guests pay the cart's show multiple while it
// works), the singer's show given (every seated guest pays the singer's multiple), and every order
// served to the end and the debriefing. The same seed played again gives the same evening frame by
// frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/helpers.h"
#include "engine/settings/pref.h"
#include "game/config_tables.h"
#include "game/game.h"
#include "game/screens/board_buy.h"
#include "game/screens/board_career.h"
#include "game/screens/board_upgrade.h"
#include "game/screens/career_element.h"
#include "objects/client_sit.h"
#include "objects/frostel_staff.h"
#include "objects/staff.h"
#include "support/cafe_player.h"
#include "support/program_run.h"
#include "ui/button.h"
#include "ui/upgrade_ico.h"

namespace {

using Sit = QCClientSit;

// Where the player finds the harbour's own things.
const IntPoint kElf{35, 712}, kTeaCart{72, 590}, kSinger{780, 660};

class HarbourRun : public ProgramRun {
  protected:
    struct Evening {
        std::vector<CafePlayer::Frame> frames;
        int32_t money = 0;
        int32_t stars = 0;
        int32_t paidAtTheCart = 0, paidInTheShow = 0;
    };

    QCBoard_Career* Career() const { return dynamic_cast<QCBoard_Career*>(Screen(QIScreenHost::kCareer)); }
    QCCareerElement* Element(const std::string& levelId) const {
        for (QCCareerElement* element : Career()->GetElements())
            if (element->GetLevelId() == levelId) return element;
        return nullptr;
    }
    // A player whose first world is passed: the harbour café is open on the map.
    bool MakePlayer() {
        QCCandyWidget* input = Screen(QIScreenHost::kInputName);
        if (!Wait([input] { return input->IsVisible(); }, 100, "the name input") || !driver->Step(40))
            return false;
        driver->TypeText("Anna");
        if (!driver->Step(2) || !Press(input, "btn_ok") ||
            !Wait([input] { return !input->IsVisible(); }, 100, "the name input closed"))
            return false;
        QCPref& pref = engine->GetPref();
        const struct {
            const char* id;
            int32_t state, score, stars;
        } records[] = {{"tutorial_level", 3, 30, 2},
                       {"w01_l01", 3, 151, 3},
                       {"w01_l02", 3, 170, 2},
                       {"w01_l03", 3, 250, 2},
                       {"w02_l01", 1, 0, 0}};
        for (const auto& r : records) {
            LevelRecord record;
            record.levelId = r.id;
            record.state = r.state;
            record.bestScore = r.score;
            record.bestStars = r.stars;
            if (!pref.StoreLevelRecord(r.id, &record)) return false;
        }
        return true;
    }
    // Main menu, career map, its second page, the harbour café confirmed, the difficulty chosen.
    bool StartFromTheMap() {
        if (!Press(Screen(QIScreenHost::kMainMenu), "career_button") ||
            !Wait([this] { return Shown(QIScreenHost::kCareer) && !Career()->IsScrolling(); }, 300,
                  "the career map"))
            return false;
        if (Career()->GetCurrentPage() == 0 &&
            (!Press(Career(), "levels_right_button") ||
             !Wait([this] { return Career()->GetCurrentPage() == 1 && !Career()->IsScrolling(); }, 300,
                   "the second page")))
            return false;
        QCCareerElement* harbour = Element("w02_l01");
        if (!harbour || !Press(harbour, "level_button")) return false;
        QCCandyWidget* confirm = Career()->FindChild("confirm_level", false);
        if (!Wait([confirm] { return confirm->IsVisible(); }, 100, "the level's confirmation") ||
            !Press(confirm, "start_buton"))
            return false;
        QCCandyWidget* difficulty = Career()->GetDifficultyDialog();
        if (!Wait([difficulty] { return difficulty->IsVisible(); }, 100, "the difficulty dialog"))
            return false;
        return Press(difficulty, "normal");
    }
    // The comic and the briefing, then the shop: the singer bought with the first world's savings.
    bool BuyTheSinger() {
        if (!Wait([this] { return Shown(QIScreenHost::kComix); }, 1000, "the second world's comic") ||
            !ReadComic(*engine, *driver))
            return false;
        if (!Wait([this] { return Shown(QIScreenHost::kBriefing); }, 100, "the briefing")) return false;
        if (GetGame()->GetLevelName() != "w02_l01") {
            ADD_FAILURE() << "the level is " << GetGame()->GetLevelName();
            return false;
        }
        if (!CloseBriefing(*engine, *driver)) return false;
        BBoard_Upgrade* shop = GetGame()->GetUpgradeShop();
        if (!Wait([shop] { return shop->IsVisible() && !shop->IsShowPending(); }, 200, "the shop"))
            return false;
        // The row shows tiles 1 to 3; 0 and 4 wait beside it for a slide.
        auto singerTile = [shop]() -> QCUpgradeIco* {
            const auto& tiles = shop->GetIcons();
            for (size_t i = 1; i + 1 < tiles.size(); ++i) {
                const TextureEntry* entry = tiles[i]
                                                ->GetIconButton()
                                                ->GetFrames(QCButton::kNormal)
                                                .GetFrame(0)
                                                ->GetTexture()
                                                .GetEntry();
                if (tiles[i]->IsVisible() && entry && entry->name == "upgrade_add_singer") return tiles[i];
            }
            return nullptr;
        };
        for (int page = 0; page < 12 && !singerTile(); ++page)
            if (!Press(shop, "scrol_upgrade_right") ||
                !Wait([shop] { return !shop->IsScrolling(); }, 100, "the row slid"))
                return false;
        QCUpgradeIco* tile = singerTile();
        if (!tile) {
            ADD_FAILURE() << "no singer in the shop";
            return false;
        }
        QCBoard_Buy* card = shop->GetBuyPanel();
        const platform::Widget* icon = tile->GetIconButton();
        driver->MouseMove(icon->GetAbsX() + icon->GetWidth() / 2, icon->GetAbsY() + icon->GetHeight() / 2);
        if (!driver->Step(3) || !ClickWidget(*driver, icon, 3) ||
            !Wait([card] { return card->GetOkButton()->IsVisible(); }, 100, "the singer's card") ||
            !ClickWidget(*driver, card->GetOkButton(), 3))
            return false;
        if (!GetGame()->GetUpgrades().IsFlagSet("up_w02_add_singer")) {
            ADD_FAILURE() << "the singer not bought; money " << GetGame()->GetUpgrades().GetAvailableMoney()
                          << " card " << card->GetRecord().id << " ok " << card->GetOkButton()->IsDisabled();
            return false;
        }
        return Press(shop, "upgrade_next_button") && ReadConversation(*engine, *driver) &&
               Wait([] { return GetGame()->IsPlaying(); }, 300, "the evening playing");
    }

    // The first guest waiting, watching the show, served its order: it pays the price times its
    // reaction to the show.
    int32_t ServeOneInTheShow(CafePlayer& play, const std::string& show) {
        int at = 0;
        while (at < 4 && !play.Waits(at)) ++at;
        if (at == 4) {
            ADD_FAILURE() << "nobody waits at the table";
            return 0;
        }
        Sit* seat = play.seat(at);
        std::string product = seat->FindPart("elf_order")->GetSkin();
        if (!play.Make(product)) return 0;
        EXPECT_TRUE(seat->IsShowRunning()) << show;
        EXPECT_EQ(seat->GetShowType(), show);
        float reaction = seat->GetShowReaction();
        EXPECT_GT(reaction, 1.0f) << show;
        int32_t before = play.game->GetMoney();
        if (!play.Serve(at)) return 0;
        int32_t paid = play.game->GetMoney() - before;
        EXPECT_EQ(paid, int32_t(float(GetProductPrice(product)) * reaction)) << show;
        return paid;
    }

    // The whole evening from the program's start, with the seed.
    void PlayEvening(uint32_t seed, Evening& evening) {
        driver.reset();
        engine.reset();
        runFolders.reset();
        runFolders.emplace();
        Launch();
        ASSERT_FALSE(HasFatalFailure());
        SeedRandom(seed);
        ASSERT_TRUE(SkipSplash());
        ASSERT_TRUE(MakePlayer());
        ASSERT_TRUE(StartFromTheMap());
        ASSERT_TRUE(BuyTheSinger());

        CafePlayer play(*driver);
        ASSERT_TRUE(play.Attach());
        QCGame_FrostelCasual* game = play.game;
        auto* cart = dynamic_cast<QCStaff*>(FindItem("tea_cart_1"));
        auto* elf = dynamic_cast<QCStaff*>(FindItem("elf_worker_a"));
        auto* singer = dynamic_cast<QCFrostelStaff*>(FindItem("staff_singer"));
        ASSERT_TRUE(cart && elf && singer);
        EXPECT_EQ(singer->GetSkin(), "bought");
        EXPECT_FALSE(FindItem("elf_worker_b")->IsInLevel()) << "one elf on the first evening";

        // The first riders seated; the elf carried onto the cart, where it works hidden, and the
        // guests watch it and pay the cart's multiple.
        ASSERT_TRUE(play.CleanParking() && play.SendNextOrder() && play.SeatRiders());
        ASSERT_TRUE(play.Drag(kElf, kTeaCart));
        ASSERT_TRUE(cart->IsWorking());
        EXPECT_EQ(cart->GetHeldElf(), elf);
        EXPECT_FALSE(elf->IsVisible());
        EXPECT_EQ(play.seat(0)->GetShowType(), "group");
        evening.paidAtTheCart = ServeOneInTheShow(play, "group");
        ASSERT_TRUE(play.ServeTable());
        ASSERT_TRUE(play.FillBoxes());
        ASSERT_TRUE(play.Wait([cart] { return !cart->IsWorking(); }, 1500, "the work at the cart done"));
        EXPECT_TRUE(elf->IsVisible());

        // The next riders watch the singer's show: the music, the show multiple, then the rest.
        ASSERT_TRUE(play.CleanParking() && play.SendNextOrder() && play.SeatRiders());
        ASSERT_TRUE(singer->IsReady());
        ASSERT_TRUE(play.Click(kSinger));
        ASSERT_TRUE(play.Wait([singer] { return singer->GetState() == QCFrostelStaff::kPerforming; }, 300,
                              "the singer on stage"));
        EXPECT_EQ(play.seat(0)->GetShowType(), "singer");
        EXPECT_EQ(play.seat(0)->GetState(), Sit::tceStaffWork);
        evening.paidInTheShow = ServeOneInTheShow(play, "singer");
        EXPECT_EQ(singer->GetState(), QCFrostelStaff::kPerforming) << "served within the show";
        ASSERT_TRUE(play.FillBoxes());

        // The other riders, to the end of the evening.
        ASSERT_TRUE(play.PlayOrders(2));
        ASSERT_TRUE(play.Wait([game] { return !game->IsPlaying(); }, 2000, "the evening completed"));
        evening.money = game->GetMoney();
        evening.stars = game->GetStars();
        evening.frames = play.frames;
        ASSERT_TRUE(ReadConversation(*engine, *driver));
        ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kDebriefing); }, 300, "the debriefing"));
        LevelRecord record;
        ASSERT_TRUE(engine->GetPref().GetLevelRecord("w02_l01", &record));
        EXPECT_GE(record.state, 2);
        EXPECT_EQ(record.bestScore, evening.money);
    }

    // The program closes and saves before its settings folder goes.
    void TearDown() override {
        driver.reset();
        engine.reset();
    }
    // Each evening on a settings folder of its own.
    std::optional<ScopedUserFolders> runFolders;
};

TEST_F(HarbourRun, TheHarbourCafeIsPlayedToItsEndWithTheElfAtTheCartAndTheSingersShow) {
    Evening first, again;
    PlayEvening(7, first);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(first.paidAtTheCart, 0);
    EXPECT_GT(first.paidInTheShow, 0);
    EXPECT_GE(first.money, 150) << "the goal reached";
    EXPECT_GE(first.stars, 1);

    PlayEvening(7, again);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(again.money, first.money);
    ASSERT_EQ(again.frames.size(), first.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i)
        ASSERT_EQ(again.frames[i], first.frames[i]) << "frame " << i;
}

}  // namespace
