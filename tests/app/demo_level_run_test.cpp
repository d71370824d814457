// The first career level played end to end by the application on the demo data, by mouse input only:
// order icons dragged from the HUD onto the dock, the title character sent to the machines, the
// group of riders dragged onto the table and served, the box orders delivered at the dock, the oven
// repaired when it breaks; then the money, the stars and the bonus star, the end test, the five
// seconds before the level completes, and the same run again with the same seed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine_bw.h"
#include "engine/helpers.h"
#include "engine/settings/pref.h"
#include "game/boss.h"
#include "game/game.h"
#include "game/hud/hud.h"
#include "game/hud/ui_order.h"
#include "game/screens/screen_host.h"
#include "objects/bike.h"
#include "objects/box.h"
#include "objects/client_sit.h"
#include "objects/client_stand.h"
#include "objects/fighting.h"
#include "objects/item_converter_ex.h"
#include "objects/parking_place.h"
#include "platform/test_driver.h"
#include "support/briefing_driver.h"
#include "support/user_folders.h"
#include "ui/text.h"
#include "world/item.h"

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

struct Frame {
    IntPoint boss;
    int32_t money;
    bool operator==(const Frame&) const = default;
};

// Where the player clicks: the middle of each object's picture.
const IntPoint kBatterBowl{670, 300}, kDoughPress{510, 300}, kOven{330, 300}, kGriddle{150, 300},
    kCandyJar{560, 560}, kDock{986, 450}, kGroup{870, 470}, kBrawl{300, 560};
const IntPoint kSeats[] = {{240, 540}, {360, 540}, {360, 640}, {240, 640}};

class DemoLevelRun : public ::testing::Test {
  protected:
    // The program on the demo data, the first level started with the seed.
    void Start(uint32_t seed) {
        driver.reset();
        engine.reset();
        folders.reset();
        folders.emplace();
        engine = std::make_unique<RunEngine>();
        driver = std::make_unique<platform::TestDriver>(*engine);
        frames.clear();
        ASSERT_TRUE(driver->Init());
        ASSERT_TRUE(driver->WaitForLoading());
        ASSERT_TRUE(driver->Step(2));
        game = GetGame();
        ASSERT_NE(game, nullptr);
        hud = dynamic_cast<QCHud*>(game->GetHud());
        ASSERT_NE(hud, nullptr);
        engine->GetScreen(QCEngine_BW::kMenuBackground)->ApplyVisibility(false);
        ASSERT_TRUE(GetScreenHost()->GetPref().CreateProfile(u"Anna"));
        SeedRandom(seed);
        engine->StartLevel("w01_l01");
        ASSERT_TRUE(CloseBriefing(*engine, *driver));
        ASSERT_TRUE(game->IsPlaying());
        boss = GetBoss();
        bike = dynamic_cast<QCBike*>(FindItem("bike_1"));
        oven = dynamic_cast<QCItemConverterEx*>(FindItem("oven"));
        ASSERT_TRUE(boss && bike && oven);
    }
    // One frame of 10 ms, noted.
    bool Step() {
        if (!driver->Step(1)) return false;
        if (bike->GetState() != QCBike::kIdle) minPatience = std::min(minPatience, bike->GetPatience());
        if (!hud->IsQueueEmpty()) minStamina = std::min(minStamina, hud->GetQueue()[0].first->GetStamina());
        frames.push_back({boss->GetPosition(), game->GetMoney()});
        return true;
    }
    // Frames until the state is reached; past the limit the run fails with what it waited for.
    bool Wait(const std::function<bool()>& reached, int limit, const std::string& what) {
        for (int i = 0; i < limit; ++i) {
            if (reached()) return true;
            if (!Step()) return false;
        }
        ADD_FAILURE() << "not reached within " << limit << " frames: " << what;
        return false;
    }
    // The mouse over a point: the frame's pick pass finds what is under it, the next frame hovers it.
    bool MoveTo(IntPoint at) {
        driver->MouseMove(at.x, at.y);
        return Step() && Step();
    }
    bool Click(IntPoint at) {
        if (!MoveTo(at)) return false;
        driver->Click(at.x, at.y);
        return Step();
    }
    bool Drag(IntPoint from, IntPoint to) {
        if (!MoveTo(from)) return false;
        driver->MouseDown(from.x, from.y);
        if (!Step() || !MoveTo(to)) return false;
        driver->MouseUp(to.x, to.y);
        return Step();
    }
    // The title character walks to the clicked object and does its work there.
    bool Visit(IntPoint at, const std::string& what) {
        if (!Click(at) || !Step()) return false;
        return Wait([this] { return boss->GetTargets().empty() && boss->GetState() == QCBoss::kIdle; }, 1500,
                    "the title character back from " + what);
    }
    bool Holds(const std::string& product) const {
        return boss->GetHeldThings().Find(product) != boss->GetHeldThings().end();
    }
    // The next order's icon, once it has slid in, onto the dock; the bike brings its riders.
    bool SendNextOrder() {
        auto onScreen = [this] {
            if (hud->IsQueueEmpty()) return false;
            QCUIOrder* icon = hud->GetQueue()[0].first;
            return icon->IsEffectReady() && icon->GetAbsX() + icon->GetWidth() <= 1010;
        };
        if (!Wait(onScreen, 4000, "the next order icon on the screen")) return false;
        QCUIOrder* icon = hud->GetQueue()[0].first;
        IntPoint at{icon->GetAbsX() + icon->GetWidth() / 2, icon->GetAbsY() + icon->GetHeight() / 2};
        if (!Drag(at, kDock)) return false;
        auto* group = dynamic_cast<QCClientStandGroup*>(FindItem("group_1"));
        if (!Wait([this] { return bike->GetState() == QCBike::kWaiting; }, 1000,
                  "the bike waiting at the dock"))
            return false;
        return Wait([group] { return group->GetMembers()[0]->GetState() == QCClientStand::kAtDock; }, 300,
                    "the riders standing at the dock");
    }
    // A product made at the machines, in the title character's hands.
    bool Make(const std::string& product) {
        if (Holds(product)) return true;
        if (product == "candy") return Visit(kCandyJar, "the candy jar") && Holds("candy");
        bool pie = product == "pie";
        IntPoint source = pie ? kDoughPress : kBatterBowl, machine = pie ? kOven : kGriddle;
        if (pie && oven->IsBroken() && !Repair()) return false;
        if (!Visit(source, "the raw product") || !Visit(machine, "the machine")) return false;
        auto* converter = dynamic_cast<QCConverterBase*>(FindItem(pie ? "oven" : "griddle"));
        auto done = [this, converter] {
            return converter->GetState() == QCConverterBase::kReady || oven->IsBroken();
        };
        if (!Wait(done, 1200, product + " cooked")) return false;
        // A machine that breaks as it finishes holds its result until it is mended.
        if (pie && oven->IsBroken() && !Repair()) return false;
        return Visit(machine, "the ready " + product) && Holds(product);
    }
    // The riders of the docked bike onto the table, then each served what its bubble shows, the
    // products made first; the box orders delivered at the dock.
    bool SeatAndServe() {
        if (!Drag(kGroup, kSeats[0])) return false;
        if (!Wait([this] { return seat(0)->GetState() == QCClientSit::tceSitIdle; }, 300,
                  "the riders seated"))
            return false;
        std::vector<std::pair<int, std::string>> wanted;
        for (int i = 0; i < 4; ++i)
            if (seat(i)->GetState() == QCClientSit::tceSitIdle)
                wanted.push_back({i, seat(i)->FindPart("elf_order")->GetSkin()});
        for (const auto& [at, product] : wanted)
            if (!Make(product) || !Serve(at)) return false;
        for (const char* name : {"box_1a", "box_1b", "box_1c"}) {
            auto* box = dynamic_cast<QCBox*>(FindItem(name));
            if (!box->IsVisible() || box->GetWantedProduct().empty()) continue;
            std::string product = box->GetWantedProduct();
            if (!Make(product) || !Visit(kDock, "the dock with " + product)) return false;
            ++boxes;
        }
        bool gone = Wait([this] { return bike->GetState() == QCBike::kIdle; }, 1000, "the bike gone");
        return gone;
    }
    // The seat, its bubble up, served what it shows; a brawl that broke out on the way is stopped and
    // the seat tried again.
    bool Serve(int at) {
        QCItemPart* bubble = seat(at)->FindPart("elf_order");
        int32_t before = game->GetMoney();
        for (int tries = 0; tries < 3 && game->GetMoney() == before; ++tries) {
            if (!StopBrawl() ||
                !Wait([bubble] { return bubble->IsVisible(); }, 600,
                      "the order bubble of seat " + std::to_string(at)) ||
                !Visit(kSeats[at], "seat " + std::to_string(at)))
                return false;
        }
        if (game->GetMoney() == before) {
            ADD_FAILURE() << "seat " << at << " not served " << bubble->GetSkin();
            return false;
        }
        ++served;
        return true;
    }
    // A brawl at the table hides the seats: the title character stops it.
    bool StopBrawl() {
        auto* brawl = dynamic_cast<QCFighting*>(FindItem("brawl"));
        if (!brawl->IsRunning()) return true;
        ++brawls;
        return Visit(kBrawl, "the brawl") && !brawl->IsRunning();
    }
    QCClientSit* seat(int i) const {
        return dynamic_cast<QCClientSit*>(FindItem(std::string("seat_1") + char('a' + i)));
    }
    bool CleanParking() {
        auto* parking = dynamic_cast<QCParkingPlace*>(FindItem("parking_1"));
        if (!parking->IsDirty()) return true;
        if (!Click(kDock)) return false;
        return Wait([parking] { return !parking->IsDirty(); }, 500, "the parking place swept");
    }
    bool Repair() {
        ++repairs;
        if (!Visit(kOven, "the broken oven")) return false;
        return Wait([this] { return !oven->IsBroken(); }, 800, "the oven repaired");
    }

    // A fresh program and player for each run; the driver goes first.
    std::optional<ScopedUserFolders> folders;
    std::unique_ptr<RunEngine> engine;
    std::unique_ptr<platform::TestDriver> driver;
    QCGame_FrostelCasual* game = nullptr;
    QCHud* hud = nullptr;
    QCBoss* boss = nullptr;
    QCBike* bike = nullptr;
    QCItemConverterEx* oven = nullptr;
    std::vector<Frame> frames;
    int repairs = 0, served = 0, boxes = 0, brawls = 0;
    // The lowest patience of the bike away from idle and stamina of the first queued order icon.
    float minPatience = 100, minStamina = 100;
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
        ASSERT_TRUE(CleanParking()) << "order " << order;
        ASSERT_TRUE(SendNextOrder()) << "order " << order;
        ASSERT_TRUE(SeatAndServe()) << "order " << order;
        EXPECT_FALSE(game->IsClientLost()) << "order " << order;
        if (order < 2) {
            EXPECT_FALSE(game->IsLevelFinished()) << "order " << order;
        }
    }
    for (int pie = 0; pie < 3 && repairs == 0; ++pie) ASSERT_TRUE(Make("pie"));
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(served, 6);
    EXPECT_EQ(boxes, 6);
    EXPECT_EQ(game->GetMoney(), 151);
    EXPECT_EQ(game->GetStars(), 2);
    // A first level leaves a newcomer time: played as fast as this, no bike waits below half its
    // patience and no order icon loses a tenth of its stamina before it is dropped.
    EXPECT_GT(minPatience, 50.0f);
    EXPECT_GT(minStamina, 90.0f);
    EXPECT_TRUE(hud->IsQueueEmpty());
    EXPECT_TRUE(game->AllOrdersHandedOut());

    // Everybody gone: the level ends, and completes five seconds later with the bonus star.
    ASSERT_TRUE(Wait([this] { return game->IsLevelEnding(); }, 100, "the level end"));
    EXPECT_TRUE(game->IsLevelFinished());
    size_t ending = frames.size();
    ASSERT_TRUE(Wait([this] { return !game->IsPlaying(); }, 700, "the level completed"));
    EXPECT_EQ(frames.size() - ending, 501u);  // 5 s of 10 ms frames, and the frame that completes it
    EXPECT_EQ(game->GetStars(), 3);
    EXPECT_EQ(game->GetMoney(), 151);

    // The debriefing shows the three stars and the till; its "next level" opens the second evening
    // behind its briefing, and the profile on disk keeps the first evening's result.
    QCCandyWidget* debriefing = engine->GetScreen(QCEngine_BW::kDebriefing);
    ASSERT_TRUE(Wait([&] { return debriefing->IsVisible(); }, 300, "the debriefing"));
    EXPECT_TRUE(debriefing->FindChild("three_star_pic", false)->IsVisible());
    auto* till = dynamic_cast<QCText*>(debriefing->FindChild("debrief_current_score_value_label", false));
    ASSERT_NE(till, nullptr);
    EXPECT_EQ(till->GetLabel(), u"151");
    ASSERT_TRUE(driver->Step(30));
    ASSERT_TRUE(ClickWidget(*driver, debriefing->FindChild("next_level", false)));
    QCCandyWidget* briefing = engine->GetScreen(QCEngine_BW::kBriefing);
    ASSERT_TRUE(Wait([&] { return briefing->IsVisible() && game->GetLevelName() == "w01_l02"; }, 300,
                     "the second evening's briefing"));
    QCPref onDisk;
    ASSERT_TRUE(onDisk.Load());
    LevelRecord record;
    ASSERT_TRUE(onDisk.GetLevelRecord("w01_l01", &record));
    EXPECT_EQ(record.bestScore, 151);
    EXPECT_EQ(record.bestStars, 3);
    EXPECT_TRUE(onDisk.GetLevelRecord("w01_l02", &record)) << "the next evening is open";
}

// Input as a script tool sends it, each press right behind the move that brought the mouse there:
// the rider dragged from the dock onto a seat, then the batter bowl clicked. The drop sends nobody
// anywhere, and the click goes to the bowl, not to the seat still hovered from the drop.
TEST_F(DemoLevelRun, APressRightAfterAMoveActsOnWhatIsUnderTheMouse) {
    Start(5);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SendNextOrder());
    driver->MouseMove(800, 459);
    driver->MouseDown(800, 459);
    ASSERT_TRUE(Step());
    driver->MouseMove(240, 527);
    ASSERT_TRUE(Step() && Step());
    driver->MouseUp(240, 527);
    ASSERT_TRUE(Step() && Step());
    EXPECT_EQ(seat(0)->GetState(), QCClientSit::tceSitIdle);
    EXPECT_TRUE(boss->GetTargets().empty());

    driver->MouseMove(kBatterBowl.x, kBatterBowl.y);
    driver->Click(kBatterBowl.x, kBatterBowl.y);
    ASSERT_TRUE(Step() && Step() && Step());
    ASSERT_EQ(boss->GetTargets().size(), 1u);
    EXPECT_EQ(boss->GetTargets()[0]->GetName(), "batter_bowl");
    for (QCItemPart* tick : seat(0)->GetCheckmarks()) EXPECT_FALSE(tick->IsVisible());
}

// The first order played twice with one seed: the same money and the same place of the title
// character at every frame.
TEST_F(DemoLevelRun, TheSameSeedAndInputPlayTheSameFrames) {
    std::vector<std::vector<Frame>> runs;
    for (int run = 0; run < 2; ++run) {
        Start(9);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SendNextOrder());
        ASSERT_TRUE(SeatAndServe());
        runs.push_back(frames);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    EXPECT_GT(runs[0].back().money, 0);
    for (size_t i = 0; i < runs[0].size(); ++i) {
        ASSERT_EQ(runs[0][i].boss, runs[1][i].boss) << "frame " << i;
        ASSERT_EQ(runs[0][i].money, runs[1][i].money) << "frame " << i;
    }
}

}  // namespace
