// The upgrade shop of the real program on the demo data, by mouse input: the second career evening
// opens it after its briefing for a player whose first evening is in the profile; the pointer shows
// an upgrade's card at its place with its price, a click asks, OK buys it with the savings; the
// bought griddle cooks faster in the evening, and the passed evening keeps it in the profile. The
// endless café's HUD button opens the shop over the paused evening, and closing it goes on with the
// same evening.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/engine_bw.h"
#include "engine/helpers.h"
#include "engine/settings/pref.h"
#include "game/game.h"
#include "game/screens/ingame/board_buy.h"
#include "game/screens/ingame/board_upgrade.h"
#include "game/screens/screen_host.h"
#include "objects/machines/converter_base.h"
#include "platform/draw/image.h"
#include "platform/draw/image_loader.h"
#include "platform/test_driver.h"
#include "platform/utf.h"
#include "support/briefing_driver.h"
#include "support/cafe_player.h"
#include "support/temp_folder.h"
#include "support/user_folders.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/upgrade_ico.h"

namespace {

// The application without its splash pages and without the career map: the level is started
// directly.
class ShopRunEngine : public QCEngine_BW {
  protected:
    void BuildScreens(XmlNode uiRoot) override {
        QCEngine_BW::BuildScreens(uiRoot);
        InstallScreen(kSplash, nullptr);
        InstallScreen(kCareer, nullptr);
    }
};

class DemoShopRun : public ::testing::Test {
  protected:
    // The program on the demo data with a new player, the level started behind its briefing, which is
    // closed. The first evening's record, as the scripted player leaves it, goes in first when asked.
    void Start(const std::string& levelId, bool firstEveningPassed) {
        engine = std::make_unique<ShopRunEngine>();
        driver = std::make_unique<platform::TestDriver>(*engine);
        ASSERT_TRUE(driver->Init());
        ASSERT_TRUE(driver->WaitForLoading());
        ASSERT_TRUE(driver->Step(2));
        engine->GetScreen(QCEngine_BW::kMenuBackground)->ApplyVisibility(false);
        QCPref& pref = GetScreenHost()->GetPref();
        ASSERT_TRUE(pref.CreateProfile(u"Anna"));
        if (firstEveningPassed) {
            LevelRecord record;
            record.levelId = "w01_l01";
            record.state = 3;
            record.bestScore = 151;
            record.bestStars = 3;
            ASSERT_TRUE(pref.StoreLevelRecord("w01_l01", &record));
        }
        SeedRandom(5);
        engine->StartLevel(levelId);
        ASSERT_TRUE(CloseBriefing(*engine, *driver));
        play.emplace(*driver);
        ASSERT_TRUE(play->Attach());
        game = play->game;
        shop = game->GetUpgradeShop();
        ASSERT_NE(shop, nullptr);
    }
    bool Shown(const QCCandyWidget* widget) const {
        return widget->IsVisible() && !widget->IsShowPending() && !widget->IsHidePending();
    }
    // The shop on screen, faded in.
    bool WaitForShop() {
        return play->Wait([this] { return Shown(shop); }, 100, "the shop on screen");
    }
    QCUpgradeIco* Tile(int i) const { return shop->GetIcons()[size_t(i)]; }
    QCCandyWidget* Child(const char* name) const { return shop->FindChild(name, false); }
    static std::string Label(const QCCandyWidget* text) {
        return platform::Utf16ToUtf8(dynamic_cast<const QCText*>(text)->GetLabel());
    }
    // The upgrade each tile shows, by the texture of its icon; "-" for a hidden tile.
    std::vector<std::string> Row() const {
        std::vector<std::string> row;
        for (QCUpgradeIco* tile : shop->GetIcons()) {
            const TextureEntry* entry =
                tile->GetIconButton()->GetFrames(QCButton::kNormal).GetFrame(0)->GetTexture().GetEntry();
            row.push_back(tile->IsVisible() && entry ? entry->name : "-");
        }
        return row;
    }
    // The mouse onto the middle of the widget, the frames after.
    bool Point(const platform::Widget* widget) {
        return play->MoveTo(
            {widget->GetAbsX() + widget->GetWidth() / 2, widget->GetAbsY() + widget->GetHeight() / 2});
    }
    bool Press(const platform::Widget* widget) { return ClickWidget(*driver, widget, 3); }
    std::unique_ptr<platform::Image> Frame(const std::string& name) {
        std::string path = (mFrames.Path() / name).string();
        EXPECT_TRUE(engine->SaveFramePng(path));
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return platform::DecodeImage(bytes.data(), bytes.size(), path);
    }
    static std::array<int, 3> Channels(const platform::Image& frame, int x, int y) {
        uint32_t c = frame.GetPixel(x, y);
        return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
    }
    static int Brightness(const platform::Image& frame, int x, int y) {
        auto c = Channels(frame, x, y);
        return c[0] + c[1] + c[2];
    }

    ScopedUserFolders folders;
    TempFolder mFrames;
    std::unique_ptr<ShopRunEngine> engine;
    std::unique_ptr<platform::TestDriver> driver;
    std::optional<CafePlayer> play;
    QCGame_FrostelCasual* game = nullptr;
    BBoard_Upgrade* shop = nullptr;
};

TEST_F(DemoShopRun, TheSecondEveningsShopSellsTheFasterGriddleWhichCooksFasterAndIsKept) {
    Start("w01_l02", true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForShop());
    EXPECT_FALSE(game->IsPlaying());

    // The evening's upgrades with a dependence met, in id order, three at a time; the savings of
    // the first evening to spend.
    EXPECT_EQ(shop->GetShopList(),
              (std::vector<std::string>{"fast_boots", "fast_bowl", "fast_griddle", "fast_jar"}));
    EXPECT_EQ(Row(), (std::vector<std::string>{"-", "upgrade_fast_boots", "upgrade_fast_bowl",
                                               "upgrade_fast_griddle", "upgrade_fast_jar"}));
    EXPECT_EQ(Label(Child("current_money_procces")), "151");
    EXPECT_TRUE(Child("scrol_upgrade_left")->IsDisabled());
    ASSERT_FALSE(Child("scrol_upgrade_right")->IsDisabled());

    // The row slides on by one; the griddle is then in the middle.
    ASSERT_TRUE(Press(Child("scrol_upgrade_right")));
    ASSERT_TRUE(play->Wait([this] { return !shop->IsScrolling(); }, 100, "the row slid"));
    EXPECT_EQ(shop->GetFirst(), 1);
    EXPECT_EQ(Row(), (std::vector<std::string>{"upgrade_fast_boots", "upgrade_fast_bowl",
                                               "upgrade_fast_griddle", "upgrade_fast_jar", "-"}));
    EXPECT_TRUE(Child("scrol_upgrade_right")->IsDisabled());
    EXPECT_FALSE(Child("scrol_upgrade_left")->IsDisabled());
    EXPECT_EQ(Tile(2)->GetOffset(), (IntPoint{0, 0}));

    // The pointer on the griddle: its card beside the griddle with its price, the griddle lit.
    QCBoard_Buy* card = shop->GetBuyPanel();
    ASSERT_TRUE(Point(Tile(2)->GetIconButton()));
    ASSERT_TRUE(card->IsVisible());
    EXPECT_EQ(card->GetRecord().id, "fast_griddle");
    EXPECT_EQ(card->GetAbsX(), 40);
    EXPECT_EQ(card->GetAbsY(), 436);
    EXPECT_EQ(Label(card->FindChild("upgrade_cost_money_label", false)), "40");
    EXPECT_FALSE(card->GetOkButton()->IsVisible());
    std::unique_ptr<platform::Image> frame = Frame("pointed.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(Brightness(*frame, 150, 330), Brightness(*frame, 330, 330) + 60)
        << "the griddle lit, the oven dimmed";
    auto paper = Channels(*frame, card->GetAbsX() + 300, card->GetAbsY() + 110);
    EXPECT_GT(paper[0], 220);
    EXPECT_GT(paper[0], paper[2] + 20);

    // A click asks; OK buys it with the savings.
    ASSERT_TRUE(Press(Tile(2)->GetIconButton()));
    EXPECT_TRUE(shop->IsBuying());
    ASSERT_TRUE(card->GetOkButton()->IsVisible());
    EXPECT_FALSE(card->GetOkButton()->IsDisabled());
    frame = Frame("question.png");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Press(card->GetOkButton()));
    EXPECT_FALSE(card->IsVisible());
    EXPECT_EQ(game->GetUpgrades().GetBought(), (std::set<std::string>{"fast_griddle"}));
    EXPECT_EQ(game->GetUpgrades().GetAvailableMoney(), 111);
    EXPECT_EQ(Label(Child("current_money_procces")), "111");
    EXPECT_EQ(shop->GetShopList(), (std::vector<std::string>{"fast_boots", "fast_bowl", "fast_jar"}));

    // Off to work: the host's word, the evening plays, and the griddle cooks in its upgraded time (3 s, not 5
    // s).
    ASSERT_TRUE(Press(Child("upgrade_next_button")));
    ASSERT_TRUE(ReadConversation(*engine, *driver));
    ASSERT_TRUE(play->Wait([this] { return game->IsPlaying(); }, 100, "the evening playing"));
    EXPECT_FALSE(shop->IsVisible());
    auto* griddle = dynamic_cast<QCConverterBase*>(FindItem("griddle"));
    ASSERT_NE(griddle, nullptr);
    ASSERT_TRUE(play->Visit(CafePlayer::kBatterBowl, "the batter bowl"));
    ASSERT_TRUE(play->Visit(CafePlayer::kGriddle, "the griddle"));
    size_t cooking = play->frames.size();
    ASSERT_TRUE(play->Wait([griddle] { return griddle->GetState() == QCConverterBase::kReady; }, 600,
                           "the pancake cooked"));
    size_t cooked = play->frames.size() - cooking;
    EXPECT_LE(cooked, 310u);
    EXPECT_GT(cooked, 200u);
    ASSERT_TRUE(play->Visit(CafePlayer::kGriddle, "the ready pancake"));

    // The evening played to its end keeps the griddle in the profile, on disk too.
    ASSERT_TRUE(play->PlayOrders(3));
    ASSERT_TRUE(play->Wait([this] { return !game->IsPlaying(); }, 1500, "the evening completed"));
    QCPref onDisk;
    ASSERT_TRUE(onDisk.Load());
    LevelRecord record;
    ASSERT_TRUE(onDisk.GetLevelRecord("w01_l02", &record));
    EXPECT_GE(record.state, 2);
    int index = FindUpgradeIndex(onDisk.GetProfile(), "fast_griddle");
    ASSERT_GE(index, 0);
    EXPECT_EQ(record.upgrades[size_t(index)], 1);
    for (const char* other : {"fast_boots", "fast_bowl", "fast_jar"})
        EXPECT_EQ(record.upgrades[size_t(FindUpgradeIndex(onDisk.GetProfile(), other))], 0) << other;
}

// The endless café's own money buys: the HUD's button, enabled once an upgrade is affordable, opens
// the shop over the paused evening; closing it goes on with the same evening, its clock and money.
TEST_F(DemoShopRun, TheEndlessCafesHudButtonOpensTheShopAndClosingItResumesTheEvening) {
    Start("w01", false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(play->Wait([this] { return game->IsPlaying(); }, 100, "the endless evening playing"));
    EXPECT_FALSE(shop->IsVisible());
    QCCandyWidget* button = play->hud->FindChild("endless_upgrade", false);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(driver->Step(30));
    EXPECT_TRUE(Shown(button));
    EXPECT_TRUE(button->IsDisabled());

    // No order has been served yet: the till is filled by the test.
    game->AddMoney(100);
    ASSERT_TRUE(driver->Step(2));
    EXPECT_FALSE(button->IsDisabled());
    ASSERT_TRUE(Press(button));
    ASSERT_TRUE(WaitForShop());
    EXPECT_TRUE(game->IsPaused());
    float clock = game->GetTotalTime();
    EXPECT_EQ(Label(Child("current_money_procces")), "100");
    EXPECT_EQ(shop->GetShopList(), (std::vector<std::string>{"fast_boots", "fast_bowl", "fast_griddle",
                                                             "fast_jar", "fast_press"}));
    ASSERT_TRUE(driver->Step(100));
    EXPECT_FLOAT_EQ(game->GetTotalTime(), clock) << "the evening waits while the shop is open";
    std::unique_ptr<platform::Image> frame = Frame("endless_shop.png");
    ASSERT_NE(frame, nullptr);

    // The bowl for its endless price, from the till.
    QCBoard_Buy* card = shop->GetBuyPanel();
    ASSERT_TRUE(Point(Tile(2)->GetIconButton()));
    ASSERT_EQ(card->GetRecord().id, "fast_bowl");
    EXPECT_EQ(Label(card->FindChild("upgrade_cost_money_label", false)), "45");
    ASSERT_TRUE(Press(Tile(2)->GetIconButton()));
    ASSERT_TRUE(Press(card->GetOkButton()));
    EXPECT_EQ(game->GetMoney(), 55);
    EXPECT_EQ(Label(Child("current_money_procces")), "55");

    ASSERT_TRUE(Press(Child("upgrade_next_button")));
    ASSERT_TRUE(
        play->Wait([this] { return !shop->IsVisible() && game->IsPlaying(); }, 100, "the evening going on"));
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(game->GetLevelName(), "w01");
    EXPECT_EQ(game->GetMoney(), 55);
    EXPECT_NEAR(game->GetTotalTime(), clock, 0.05f);
    ASSERT_TRUE(driver->Step(50));
    EXPECT_GT(game->GetTotalTime(), clock + 0.4f);
    EXPECT_TRUE(game->GetUpgrades().IsFlagSet("fast_bowl"));
}

}  // namespace
