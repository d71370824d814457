#include "game/game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/settings/pref.h"
#include "engine/text/text_variables.h"
#include "engine/textures/graphics_cache.h"
#include "game/bike_list.h"
#include "game/boss.h"
#include "game/game_object_types.h"
#include "game/hud/hud_interfaces.h"
#include "game/screens/ingame/ingame_dialog.h"
#include "game/screens/screen_host.h"
#include "support/data_folder_fixture.h"
#include "support/test_screens.h"
#include "support/test_tutorial.h"
#include "support/user_folders.h"
#include "support/xml_text.h"
#include "ui/dialog.h"
#include "world/object_type_registry.h"
#include "world/pick_item.h"

namespace {

// Takes every order as an icon; the test says whether icons are still queued.
class TestHud : public QCCandyWidget, public QIHudIconController {
  public:
    TestHud() : QCCandyWidget(nullptr) {}
    bool queueEmpty = true;
    std::vector<std::string> icons;
    bool CanAddIcon() override { return true; }
    void AddOrderIcon(const LevelOrder& order, float staminaMultiplier) override {
        icons.push_back(order.bikeType);
    }
    bool IsQueueEmpty() override { return queueEmpty; }
};

class TestClient : public QCItem, public QIClient {
  public:
    bool active = false;
    bool IsActive() const override { return active; }
};

class TestBike : public QCItem, public QIBike {
  public:
    int state = kIdle;
    bool takes = true;
    int GetBikeState() const override { return state; }
    bool AcceptOrder(QIIcon* icon) override { return takes; }
    void ReleaseOffer() override { state = kIdle; }
};

class TestDock : public QCItem, public QIDock {
  public:
    QIBike* bike = nullptr;
    QIBike* GetDockedBike() const override { return bike; }
};

// The screens around play, each writing down what the game asked of it.
class TestComix : public QCDialog, public QIComix {
  public:
    std::vector<int> comics;
    void StartComic(int comic) override { comics.push_back(comic); }
};

class TestConversation : public QCDialog, public QIConversationDialog {
  public:
    std::vector<std::pair<size_t, bool>> started;  // faces, opening
    // Records the call and leaves it there: nothing reports the conversation's end, so a test that
    // wants play to go on has to call AfterConversation itself.
    void StartConversation(const Conversation& faces, bool opening) override {
        started.emplace_back(faces.size(), opening);
    }
    void AbandonConversation() override {}
};

// The game with the endless flag of its level set by the test.
class TestGame : public QCGame_FrostelCasual {
  public:
    bool endless = false;
    std::thread::id loadedOn;
    // The flag goes in before the base handler runs, so that handler already sees an endless
    // level. It is only ever raised here: clearing the member does not turn the same board back
    // into a career board.
    void OnLevelLoaded(XmlNode root, XmlNode level) override {
        if (endless) SetEndless(true);
        loadedOn = std::this_thread::get_id();
        QCGame_FrostelCasual::OnLevelLoaded(root, level);
    }
};

// The empty finish object is there to be skipped, and the two property elements to be merged: the
// goals test expects only till, with 2.5 and 7 from the first element and 3 from the second.
constexpr const char* kObjects = R"(<root><objects>
  <object name="boss" class="boss" start_point="A"/>
  <object name="till" class="pick_item" rgn="0 0 100 0 100 100 0 100"><point owner="boss" direction="t"/></object>
  <object name="bonus_gear_1" class="pick_item" rgn="0 0 10 0 10 10 0 10"><point owner="boss"/></object>
</objects>
<graphs><graph name="boss"><points><point name="A" x="0" y="0"/><point name="till" x="100" y="0"/>
  <point name="bonus_gear_1" x="0" y="100"/></points>
  <edges><edge p1="A" p2="till"/><edge p1="A" p2="bonus_gear_1"/></edges></graph></graphs>
<finish_objects object="till"/><finish_objects object=""/>
<property delivery_time="2.5" delivery_value="7"/><property desert_value="3"/>
</root>)";

// The level names its object file with a backslash while the fixture writes it with a slash, so
// loading depends on the two being treated alike. The attributes land inside the level tag, the
// children after the object list.
std::string Level(const std::string& attributes, const std::string& children = "") {
    return "<root><level doc=\"obj\\test.xml\" " + attributes +
           "><objects><object name=\"boss\"/><object name=\"till\"/><object "
           "name=\"bonus_gear_1\"/></objects>" +
           children + "</level></root>";
}

// Two orders due at once and one far away.
constexpr const char* kDueOrders = R"(<orders>
  <order time_point="0.02" bike_color="red" bike_type="cargo"><elfs client_type="regular"/></order>
  <order time_point="0" bike_color="red" bike_type="scooter"><elfs client_type="regular"/></order></orders>)";
constexpr const char* kLateOrder = R"(<orders>
  <order time_point="1000" bike_color="red" bike_type="scooter"><elfs client_type="regular"/></order></orders>)";

// The opening has two faces, the second empty, and the closing has one. So a recorded start of {2,
// true} or {1, false} tells which of them ran. The empty text and the empty face are kept as
// entries, not dropped.
constexpr const char* kConversations = R"(
  <startDialog><face img="face_boss" name="boss"><text id="a"/><text/></face><face/></startDialog>
  <endDialog><face name="host"><text id="bye"/></face></endDialog>)";

class GameTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        FillGameObjectTypes();
        WriteText("obj/test.xml", kObjects);
        WriteLevel("levels/test.xml", Level(R"(normal="100" expert="200")"));
        gFrameTime = 0.0f;
    }
    // The board goes first, while the graphics service and the data folder are still there. The
    // bike list, the app config and the frame time are globals, and a test may leave its own bikes
    // or a changed comics setting in them.
    void TearDown() override {
        mGame.reset();
        gBikeList.clear();
        GetAppConfig()->SetDefaults();
        gFrameTime = 0.0f;
        DataFolderTest::TearDown();
    }
    void WriteLevel(const std::string& path, const std::string& xml) { WriteText(path, xml); }
    void Play(const std::string& level = "levels\\test.xml") { ASSERT_TRUE(mGame->PlayLevel(level)); }
    // The game takes ownership; the returned pointer is valid only while the game keeps that HUD.
    TestHud* AddHud() {
        auto hud = std::make_unique<TestHud>();
        TestHud* look = hud.get();
        mGame->SetHud(std::move(hud));
        return look;
    }
    // Play frames of 10 ms until the level is completed, at most count.
    void RunFrames(int count) {
        // A paused game still uses up its frames here, which lets a test prove that paused time
        // stands still. A completed level stops the loop, so a large count is just an upper limit.
        for (int i = 0; i < count && (mGame->IsPlaying() || mGame->IsPaused()); ++i) mGame->UpdatePlay();
    }

    ScopedService<GraphicsCache> mGraphics;
    // Assigning a new board over a live one would construct the second before destroying the
    // first, so tests that change boards call reset beforehand.
    std::unique_ptr<TestGame> mGame = std::make_unique<TestGame>();
};

TEST_F(GameTest, IsTheOneGameWhileItLives) {
    EXPECT_EQ(GetGame(), mGame.get());
    EXPECT_EQ(GetGameBoard(), mGame.get());
    mGame.reset();
    EXPECT_EQ(GetGame(), nullptr);
}

// The goal is 100, the expert score 200. A money change adds at most one star: 250 at once gives
// one, and the next change, even of 0, gives the second. Completion then adds a bonus star if
// there is at least one already and no client was lost. The cases share one board, so Play must
// also reset money and stars.
TEST_F(GameTest, StarsRiseByOneAMoneyChangeAndTheBonusStarFollowsItsRules) {
    const struct {
        const char* name;
        std::vector<int32_t> deltas;
        bool clientLost;
        int32_t stars, completed;
    } cases[] = {
        {"below the goal", {60, 30}, false, 0, 0},
        {"past both scores at once", {250}, false, 1, 2},
        {"past both, then one more change", {250, 0}, false, 2, 3},
        {"a client lost", {250, 0}, true, 2, 2},
        {"the goal alone", {120}, false, 1, 2},
        {"money lost again keeps the stars", {250, 0, -250}, false, 2, 3},
    };
    for (const auto& c : cases) {
        Play();
        for (int32_t delta : c.deltas) mGame->AddMoney(delta);
        EXPECT_EQ(mGame->GetStars(), c.stars) << c.name;
        mGame->SetClientLost(c.clientLost);
        mGame->CompleteLevel();
        EXPECT_EQ(mGame->GetStars(), c.completed) << c.name;
        // Where the test reported no lost client, a true flag here means that completion set it
        // along with the bonus star, which keeps a second completion from granting another.
        EXPECT_TRUE(mGame->IsClientLost() || c.completed == 0) << c.name;
    }
}

TEST_F(GameTest, ThreeStarsGetNoFurtherBonus) {
    Play();
    mGame->AddMoney(250);
    mGame->AddMoney(0);
    mGame->CompleteLevel();
    ASSERT_EQ(mGame->GetStars(), 3);
    // Clearing the flag makes the bonus possible again, so this second completion tests the limit
    // of three stars and not the flag.
    mGame->SetClientLost(false);
    mGame->CompleteLevel();
    EXPECT_EQ(mGame->GetStars(), 3);
}

// The first case meets every condition and each later one breaks just one: no orders at all, an
// order pending, icons queued, an active client, a bike not idle, no HUD. A level without orders
// therefore does not end by itself.
TEST_F(GameTest, CareerLevelEndsOnlyWhenEveryOrderIsOutAndNothingIsLeftToServe) {
    WriteLevel("levels/due.xml", Level("", kDueOrders));
    WriteLevel("levels/late.xml", Level("", kLateOrder));
    const struct {
        const char* name;
        const char* level;
        bool hud, queueEmpty, clientActive;
        int bikeState;
        bool finished;
    } cases[] = {
        {"everything served", "levels\\due.xml", true, true, false, QIBike::kIdle, true},
        {"a level without orders", "levels\\test.xml", true, true, false, QIBike::kIdle, false},
        {"an order still to come", "levels\\late.xml", true, true, false, QIBike::kIdle, false},
        {"an icon still queued", "levels\\due.xml", true, false, false, QIBike::kIdle, false},
        {"a client still active", "levels\\due.xml", true, true, true, QIBike::kIdle, false},
        {"a bike still busy", "levels\\due.xml", true, true, false, 6, false},
        {"no HUD", "levels\\due.xml", false, true, false, QIBike::kIdle, false},
    };
    for (const auto& c : cases) {
        mGame.reset();  // the board's services go before the next board installs its own
        mGame = std::make_unique<TestGame>();
        TestHud* hud = c.hud ? AddHud() : nullptr;
        Play(c.level);
        TestClient client;
        client.SetName("guest");
        client.active = c.clientActive;
        // False adds the object and true takes it out. Both objects are locals of the loop body,
        // so they must be out of the game's lists before the pass ends.
        RegisterClient(&client, false);
        TestBike bike;
        bike.state = c.bikeState;
        RegisterBike(&bike, false);
        if (hud) hud->queueEmpty = c.queueEmpty;
        for (int i = 0; i < 5; ++i) mGame->UpdatePlay();
        // The compare goes through std::string because c.level is a plain char pointer. Cargo
        // stands first in the file but is due later, at 0.02 against 0, so scooter's icon comes
        // first.
        if (hud && std::string(c.level) == "levels\\due.xml") {
            EXPECT_EQ(hud->icons, (std::vector<std::string>{"scooter", "cargo"})) << c.name;
        }
        EXPECT_EQ(mGame->IsLevelFinished(), c.finished) << c.name;
        RegisterClient(&client, true);
        RegisterBike(&bike, true);
    }
    EXPECT_TRUE(gBikeList.empty());
}

TEST_F(GameTest, CareerLevelPlaysToItsEndAndShowsTheClosingConversation) {
    WriteLevel("levels/talk.xml",
               Level(R"(normal="10" expert="20")", std::string(kDueOrders) + kConversations));
    TestHud* hud = AddHud();
    // A queue that claims to hold icons keeps the level open, so the first frames show that both
    // orders go out without the ending starting.
    hud->queueEmpty = false;
    Play("levels\\talk.xml");
    ASSERT_TRUE(mGame->IsPlaying());  // no conversation dialog: straight into play
    EXPECT_TRUE(mGame->GetOrders().IsRunning());
    mGame->AddMoney(15);
    RunFrames(10);
    EXPECT_EQ(hud->icons.size(), 2u);
    EXPECT_FALSE(mGame->IsLevelEnding());

    hud->queueEmpty = true;
    // The screens are installed only now: the opening found no dialog, so the closing conversation
    // is the only start recorded.
    TestScreens screens;
    ServiceInstall<QIScreenHost> host{&screens};
    TestConversation dialog;
    screens.screens[QIScreenHost::kIngameDialog] = &dialog;
    RunFrames(1000);
    EXPECT_FALSE(mGame->IsPlaying());
    EXPECT_FALSE(mGame->GetOrders().IsRunning());
    EXPECT_EQ(mGame->GetStars(), 2);  // the goal and the bonus
    EXPECT_EQ(dialog.started, (std::vector<std::pair<size_t, bool>>{{1, false}}));
}

// The level goes on at 3, 2 and 1 lives and is finished at 0; a negative count is stored as 0.
// Lost lives do not cost the bonus: 150 passes the goal of 100 for one star, and completion makes
// it two.
TEST_F(GameTest, EndlessLevelEndsWhenTheThirdLifeIsLost) {
    mGame->endless = true;
    AddHud();
    Play();
    EXPECT_TRUE(mGame->GetOrders().IsEndless());
    EXPECT_FLOAT_EQ(mGame->GetClientHate(), 0.0f);  // no stage
    EXPECT_FALSE(mGame->GetItemHelperManager()->IsEnabled());
    EXPECT_EQ(mGame->GetLives(), 3);
    for (int lost = 1; lost <= 3; ++lost) {
        EXPECT_FALSE(mGame->IsLevelFinished()) << lost;
        mGame->SetLives(mGame->GetLives() - 1);
    }
    EXPECT_TRUE(mGame->IsLevelFinished());
    mGame->SetLives(-2);
    EXPECT_EQ(mGame->GetLives(), 0);
    mGame->AddMoney(150);
    mGame->CompleteLevel();
    EXPECT_EQ(mGame->GetStars(), 2);
}

// An endless café may start with fewer lives than the HUD's three hearts; each level starts with its
// own, and a count outside 1 to 3 is held to that range with a log line.
TEST_F(GameTest, AnEndlessLevelStartsWithTheLivesItNames) {
    // The order of the cases matters: the level without the attribute follows one that started
    // with 1 life and ended at 0, so its 3 proves a fresh start. The career level ignores the
    // attribute.
    const struct {
        const char* name;
        bool endless;
        const char* attributes;
        int32_t lives;
        int logged;
    } cases[] = {
        {"none named", true, "", 3, 0},
        {"two", true, R"(lives="2")", 2, 0},
        {"one", true, R"(lives="1")", 1, 0},
        {"the level after one names none", true, "", 3, 0},
        {"none at all", true, R"(lives="0")", 1, 1},
        {"more than the hearts", true, R"(lives="7")", 3, 1},
        {"a career level", false, R"(lives="1")", 3, 0},
    };
    for (const auto& c : cases) {
        if (!c.endless) {
            mGame.reset();  // a board keeps the endless flag of its level before
            mGame = std::make_unique<TestGame>();
        }
        mGame->endless = c.endless;
        AddHud();
        WriteLevel("levels/lives.xml", Level(c.attributes));
        // The log grows over all cases, so only the lines added by this Play are compared.
        int before = LogCount("lives are held");
        Play("levels\\lives.xml");
        EXPECT_EQ(mGame->GetLives(), c.lives) << c.name;
        EXPECT_EQ(LogCount("lives are held") - before, c.logged) << c.name;
        if (!c.endless) continue;
        for (int32_t lost = 1; lost <= c.lives; ++lost) {
            EXPECT_FALSE(mGame->IsLevelFinished()) << c.name << " " << lost;
            mGame->SetLives(mGame->GetLives() - 1);
        }
        EXPECT_TRUE(mGame->IsLevelFinished()) << c.name;
    }
}

// In an endless level the shop opens from the HUD over the evening in play, paused once: its close
// only lets the evening go on, without the opening conversation or the tutorial's start again.
TEST_F(GameTest, ClosingTheShopOfAnEndlessLevelOnlyResumesPlay) {
    mGame->endless = true;
    WriteLevel("levels/endless.xml", Level("", kConversations));
    TestScreens screens;
    ServiceInstall<QIScreenHost> host{&screens};
    TestConversation dialog;
    screens.screens[QIScreenHost::kIngameDialog] = &dialog;
    TestTutorial tutorial;
    ServiceInstall<QITutorial> slot{&tutorial};
    AddHud();
    Play("levels\\endless.xml");
    ASSERT_EQ(dialog.started, (std::vector<std::pair<size_t, bool>>{{2, true}}));
    // Stands for the dialog reporting its end. Until then the opening conversation holds play
    // back, and the tutorial begins only with play.
    mGame->AfterConversation(true);
    ASSERT_TRUE(mGame->IsPlaying());
    ASSERT_EQ(tutorial.begun.size(), 1u);
    mGame->AddMoney(70);
    RunFrames(20);
    float played = mGame->GetTotalTime();

    mGame->Pause();  // the HUD's button opens the shop
    RunFrames(20);
    EXPECT_FLOAT_EQ(mGame->GetTotalTime(), played);
    mGame->OnUpgradeShopClosed();
    EXPECT_TRUE(mGame->IsPlaying());
    EXPECT_EQ(dialog.started.size(), 1u);
    EXPECT_EQ(tutorial.begun.size(), 1u);
    EXPECT_EQ(mGame->GetMoney(), 70);
    RunFrames(20);
    EXPECT_GT(mGame->GetTotalTime(), played);

    // Over a pause of its own (the game's window, say) the close lifts only the shop's.
    mGame->Pause();
    // Pauses are counted, so two calls need two releases. Closing the shop gives back one, and the
    // game stays paused until Resume gives back the other.
    mGame->Pause();
    mGame->OnUpgradeShopClosed();
    EXPECT_TRUE(mGame->IsPaused());
    mGame->Resume();
    EXPECT_TRUE(mGame->IsPlaying());
}

// The gear is dropped before the tutorial is asked, which is why asked lists only till and boss.
// The boss gets past the tutorial but is no pick item, so the target list still holds just till.
TEST_F(GameTest, ClickedPickItemsQueueForTheTitleCharacterAndBonusGearsAreIgnored) {
    TestTutorial tutorial;
    ServiceInstall<QITutorial> slot{&tutorial};
    Play();
    ASSERT_NE(GetBoss(), nullptr);
    mGame->OnObjectClicked(FindItem("bonus_gear_1"));
    EXPECT_TRUE(GetBoss()->GetTargets().empty());
    mGame->OnObjectClicked(FindItem("till"));
    mGame->OnObjectClicked(FindItem("boss"));
    EXPECT_EQ(tutorial.asked, (std::vector<std::string>{"till", "boss"}));
    ASSERT_EQ(GetBoss()->GetTargets().size(), 1u);
    EXPECT_EQ(GetBoss()->GetTargets()[0], gPickItemsByName["till"]);
    EXPECT_EQ(tutorial.begun, (std::vector<std::string>{"levels\\test.xml"}));
}

// The start tries a comic, then the briefing, then the opening conversation, and play begins at
// once when none of them is there to wait for. A comic needs the setting on, its screen present
// and a level that has one: w02_l01 shows comic 8, while w01_l01 goes on to the briefing under the
// same settings.
TEST_F(GameTest, LevelStartShowsTheComicOrTheBriefingAndPlayBeginsWhenTheFlowEnds) {
    for (const char* id : {"w02_l01", "w01_l01"}) WriteLevel(id, Level("", kConversations));
    const struct {
        const char* level;
        bool comics, comixScreen, briefing, dialog;
        std::vector<int> comicsShown;
        bool briefingShown, playing;
    } cases[] = {
        {"w02_l01", false, true, true, true, {}, true, false},
        {"w02_l01", true, true, true, true, {8}, false, false},
        {"w02_l01", true, false, true, true, {}, true, false},
        {"w01_l01", true, true, true, true, {}, true, false},
        {"w01_l01", true, true, false, true, {}, false, false},  // the opening conversation runs
        {"w01_l01", true, true, false, false, {}, false, true},
    };
    for (const auto& c : cases) {
        mGame.reset();  // the board's services go before the next board installs its own
        mGame = std::make_unique<TestGame>();
        GetAppConfig()->SetComics(c.comics);
        TestScreens screens;
        ServiceInstall<QIScreenHost> host{&screens};
        TestComix comix;
        QCDialog briefing;
        TestConversation dialog;
        if (c.comixScreen) screens.screens[QIScreenHost::kComix] = &comix;
        if (c.briefing) screens.screens[QIScreenHost::kBriefing] = &briefing;
        if (c.dialog) screens.screens[QIScreenHost::kIngameDialog] = &dialog;
        // Hidden beforehand, so that being visible after Play proves the game showed it.
        briefing.ApplyVisibility(false);
        Play(c.level);
        std::string name = std::string(c.level) + (c.comics ? " comics" : "");
        EXPECT_EQ(comix.comics, c.comicsShown) << name;
        EXPECT_EQ(briefing.IsVisible(), c.briefingShown) << name;
        EXPECT_EQ(mGame->IsPlaying(), c.playing) << name;
        if (!c.briefingShown && c.comicsShown.empty() && c.dialog) {
            EXPECT_EQ(dialog.started, (std::vector<std::pair<size_t, bool>>{{2, true}})) << name;
        }
        if (c.briefingShown) {
            mGame->OnBriefingClosed();
            if (dialog.started.size() == 1) mGame->AfterConversation(true);
            EXPECT_TRUE(mGame->IsPlaying()) << name;
        }
        // The board would otherwise outlive the screens, the dialogs and the installed host, which
        // are locals of this pass.
        mGame.reset();
    }
}

// A level left while its opening or closing conversation shows (its pause menu, say): the dialog
// goes with the level, and nothing follows from the conversation, neither play nor the result.
TEST_F(GameTest, ALevelLeftMidConversationTakesItsConversationWithIt) {
    WriteLevel("levels/talk.xml", Level("", kConversations));
    XmlText xml;
    XmlNode layout = xml.Root(
        R"(<root><element type="dialog" name="dialogs" x="0" y="0" width="100" height="100"/></root>)");
    for (bool opening : {true, false}) {
        mGame.reset();
        mGame = std::make_unique<TestGame>();
        TestScreens screens;
        ServiceInstall<QIScreenHost> host{&screens};
        TestTutorial tutorial;
        ServiceInstall<QITutorial> slot{&tutorial};
        QCIngameDialog dialog(layout);
        QCDialog debriefing;
        screens.screens[QIScreenHost::kIngameDialog] = &dialog;
        screens.screens[QIScreenHost::kDebriefing] = &debriefing;
        dialog.ApplyVisibility(false);
        debriefing.ApplyVisibility(false);
        Play("levels\\talk.xml");
        if (!opening) {
            dialog.Hide();  // the opening conversation ends and play begins
            ASSERT_EQ(tutorial.begun.size(), 1u);
            tutorial.begun.clear();
            mGame->CompleteLevel();
        }
        ASSERT_TRUE(dialog.IsVisible()) << opening;
        ASSERT_EQ(dialog.IsOpening(), opening);
        mGame->UnloadLevel();
        EXPECT_FALSE(dialog.IsVisible()) << opening;
        // Shown again and clicked after the unload: a conversation still held by the dialog could
        // now go on and start the tutorial or open the debriefing.
        dialog.ApplyVisibility(true);
        dialog.MouseDown(1, 1, 1);
        dialog.ApplyVisibility(false);
        EXPECT_TRUE(tutorial.begun.empty()) << opening;
        EXPECT_FALSE(debriefing.IsVisible()) << opening;
        EXPECT_EQ(mGame->IsPaused(), opening);  // play never began after the opening
        mGame.reset();
    }
}

TEST_F(GameTest, DifficultyOfTheProfileSetsTheMultipliers) {
    TestScreens screens;
    ServiceInstall<QIScreenHost> host{&screens};
    screens.difficulty[3] = {0.85f, 1.2f, 1.3f, 0.8f};
    const struct {
        int32_t difficulty;
        float cook, order, stamina, repair;
    } cases[] = {{3, 0.85f, 1.2f, 1.3f, 0.8f}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 1}};
    // Only difficulty 3 was given an entry, so 1 and 0 get every multiplier as 1. They are played
    // after 3 on the same board, which shows that Play sets the values anew.
    for (const auto& c : cases) {
        screens.pref.GetProfile().difficult = c.difficulty;
        Play();
        EXPECT_EQ(mGame->GetDifficulty(), c.difficulty);
        const auto& m = mGame->GetMultipliers();
        EXPECT_FLOAT_EQ(m.cookTime, c.cook) << c.difficulty;
        EXPECT_FLOAT_EQ(m.orderTime, c.order) << c.difficulty;
        EXPECT_FLOAT_EQ(m.staminaTime, c.stamina) << c.difficulty;
        EXPECT_FLOAT_EQ(m.repairTime, c.repair) << c.difficulty;
    }
}

// OnDock returns true when the object is a dock, holds a bike and that bike accepts the order.
// Whatever the answer, an offered bike goes back to idle, while the one in another state is left
// alone.
TEST_F(GameTest, DockDropWithoutAWaitingBikeIsRefusedAndStillReleasesOfferedBikes) {
    TestBike offered, busy, docked;
    offered.state = QIBike::kOffered;
    busy.state = 6;
    for (TestBike* bike : {&offered, &busy, &docked}) RegisterBike(bike, false);
    TestDock empty, full;
    full.bike = &docked;
    const struct {
        QCItem* object;
        bool taken;
    } cases[] = {{&empty, false}, {nullptr, false}, {&offered, false}, {&full, true}};
    for (const auto& c : cases) {
        offered.state = QIBike::kOffered;
        EXPECT_EQ(mGame->OnDock(c.object, nullptr), c.taken);
        EXPECT_EQ(offered.state, QIBike::kIdle);
        EXPECT_EQ(busy.state, 6);
    }
    docked.takes = false;
    EXPECT_FALSE(mGame->OnDock(&full, nullptr));
}

// Values follow different rules when the next level loads. Numbers such as normal and
// assist_charge survive a level that does not name them; an attribute that is present but empty,
// like assist_flag, does overwrite; the debriefing texts, finish objects and conversations are
// taken afresh.
TEST_F(GameTest, GoalsKeepWhatANewLevelDoesNotCarryAndConversationsAreEmptied) {
    WriteLevel("levels/first.xml", Level(R"(normal="100" expert="200" assist_charge="4" assist_flag="help"
                        debriefing_complete_text="won" debriefing_fail_text="lost")",
                                         kConversations));
    WriteLevel("levels/second.xml", Level(R"(expert="300" assist_flag="")"));
    WriteText("obj/bare.xml", "<root/>");
    Play("levels\\first.xml");
    // A reference to the game's own goals, so the checks after the second Play read the updated
    // values through it.
    const LevelGoals& goals = mGame->GetGoals();
    EXPECT_EQ(goals.finishObjects, (std::vector<std::string>{"till"}));
    EXPECT_FLOAT_EQ(goals.delivery_time, 2.5f);
    EXPECT_EQ(goals.delivery_value, 7);
    EXPECT_EQ(goals.desert_value, 3);
    EXPECT_EQ(goals.assist_flag, "help");
    ASSERT_EQ(mGame->GetOpeningConversation().size(), 2u);
    const ConversationFace& face = mGame->GetOpeningConversation()[0];
    EXPECT_EQ(face.img, "face_boss");
    EXPECT_EQ(face.name, "boss");
    EXPECT_EQ(face.texts, (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(mGame->GetOpeningConversation()[1].texts.empty());
    ASSERT_EQ(mGame->GetClosingConversation().size(), 1u);

    // Both levels name the same object file, so replacing it here changes what the second one
    // loads: no finish objects and no delivery values. The 2.5 from the first load is still
    // expected.
    WriteText("obj/test.xml", R"(<root><objects><object name="till" class="item"/></objects></root>)");
    Play("levels\\second.xml");
    EXPECT_EQ(goals.normal, 100);
    EXPECT_EQ(goals.expert, 300);
    EXPECT_EQ(goals.assist_charge, 4);
    EXPECT_EQ(goals.assist_flag, "");
    // The debriefing texts are the level's own or none, so that the status text stands in.
    EXPECT_EQ(goals.debriefingCompleteText, "");
    EXPECT_EQ(goals.debriefingFailText, "");
    EXPECT_TRUE(goals.finishObjects.empty());
    EXPECT_FLOAT_EQ(goals.delivery_time, 2.5f);
    EXPECT_TRUE(mGame->GetOpeningConversation().empty());
    EXPECT_TRUE(mGame->GetClosingConversation().empty());
}

TEST_F(GameTest, LevelTextsAreSetOnTheMainThreadAndLevelIsZeroAfterUnload) {
    ScopedService<TextVariables> variables;
    Play();
    EXPECT_EQ(mGame->loadedOn, std::this_thread::get_id());
    EXPECT_EQ(variables->GetText("normal"), u"100");
    EXPECT_EQ(variables->GetText("expert"), u"200");
    mGame->UnloadLevel();
    EXPECT_EQ(variables->GetText("level"), u"0");
}

TEST_F(GameTest, OrderFocusLightsTheHelperOnlyWhileACareerLevelPlays) {
    Play();
    EXPECT_TRUE(mGame->GetItemHelperManager()->IsEnabled());
    EXPECT_EQ(mGame->GetItemHelperManager()->GetMode(), 1);
    mGame->StopPlay();
    EXPECT_FALSE(mGame->GetItemHelperManager()->IsEnabled());
}

// A profile of its own for the game's results, with the upgrade ids of the game's catalogue.
class GameResultsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string path;
        ASSERT_TRUE(BuildSettingsPath(path));
        PrefHooks hooks;
        // The lambda reads mGame when it is called, so it reaches the board of that moment and
        // needs one to be alive.
        hooks.writeUpgradeNames = [this](ProfileImage& profile) {
            mGame->GetUpgrades().WriteUpgradeNames(profile);
        };
        mScreens.pref.SetHooks(hooks);
        mScreens.pref.Load();
        // The level id in the table is the path itself, backslash included, so the result is
        // stored and read back under the name given to Play. Passing that level opens l2.
        XmlNode root = mXml.Root(R"(<root>
          <levels level_id="levels\due.xml" type="standart" level_source="levels\due.xml" next_level="l2">
            <CompleteUnlock level_id="l2"/></levels>
          <levels level_id="l2" type="standart" level_source="levels\l2.xml"/>
          <upgrade_flags upgrade_id="calm" ui_element="u" ui_element_over="o" dialog_ui_element="d"
            disabled_ui_element="x" desc_loc_id="t" cost="5" endless_cost="4" stamina_modifier="0.25"/></root>)");
        ReadLevelTable(root, mLevels);
        mGame->GetUpgrades().SetLevelTable(&mLevels);
        mGame->LoadConfig(root);
        ASSERT_TRUE(mScreens.pref.CreateProfile(u"Anna"));
        WriteLevel("levels/due.xml", Level(R"(normal="10" expert="20")",
                                           std::string(kDueOrders) + R"(<upgrades upgrade_id="calm"/>)"));
        AddHud();
    }
    LevelRecord RecordOf(const std::string& levelId) {
        LevelRecord record;
        mScreens.pref.GetLevelRecord(levelId, &record);
        return record;
    }

    ScopedUserFolders mFolders;
    TestScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    XmlText mXml;
    // Handed to the board's upgrades by address. It outlives the board, since GameTest::TearDown
    // resets mGame before the fixture's members are destroyed.
    LevelTable mLevels;
};

// The modifier is known before anything is played or bought, and an unknown id gives 0. In the
// endless level the price is endless_cost 4, not cost 5: with 3 the purchase is refused and the
// money kept, 3 more make 6, and buying leaves 2.
TEST_F(GameResultsTest, UpgradeQuestionsAreAnsweredFromTheCatalogue) {
    EXPECT_FLOAT_EQ(mGame->GetUpgradeModifier("calm"), 0.25f);
    EXPECT_FLOAT_EQ(mGame->GetUpgradeModifier("other"), 0.0f);
    Play("levels\\due.xml");
    EXPECT_TRUE(mGame->HasUpgradesToBuy());
    EXPECT_EQ(mGame->CountOwnedUpgrades(), 0);
    EXPECT_EQ(GetEngine(), nullptr);  // the flag interface the objects ask is the manager's
    mGame->endless = true;
    WriteLevel("levels/endless.xml", Level(R"(endless="1")", R"(<upgrades upgrade_id="calm"/>)"));
    Play("levels\\endless.xml");
    mGame->AddMoney(3);
    EXPECT_EQ(mGame->BuyUpgrade("calm"), BuyResult::kNotEnoughMoney);
    mGame->AddMoney(3);
    EXPECT_EQ(mGame->BuyUpgrade("calm"), BuyResult::kBought);
    EXPECT_EQ(mGame->GetMoney(), 2);
    EXPECT_EQ(mGame->CountOwnedUpgrades(), 1);
    EXPECT_FALSE(mGame->HasUpgradesToBuy());
}

// The debriefing's questions after a pass and after a failure of the same level.
TEST_F(GameResultsTest, APassedLevelStoresItsResultAndOpensTheNextAFailedOneWaitsForTheDebriefing) {
    // The cases build on each other through the stored record. 15 passes the goal of 10 for one
    // star, and the bonus makes two; 5 fails and leaves 15 and 2 in place; 25 also passes 20, so
    // the second money change counts and the bonus makes three.
    const struct {
        const char* name;
        int32_t money;
        QCGame_FrostelCasual::LevelOutcome outcome;
        bool recordBefore;
        int32_t storedScore, storedStars;  // right after completion
    } cases[] = {
        {"victory", 15, QCGame_FrostelCasual::LevelOutcome::kVictory, false, 15, 2},
        {"failure", 5, QCGame_FrostelCasual::LevelOutcome::kFailure, true, 15, 2},
        {"expert victory", 25, QCGame_FrostelCasual::LevelOutcome::kExpertVictory, true, 25, 3},
    };
    for (const auto& c : cases) {
        Play("levels\\due.xml");
        LevelRecord before;
        // False only in the first pass, when the profile holds no earlier result; the failed run
        // finds that of the victory.
        EXPECT_EQ(mGame->GetLevelRecordBefore(before), c.recordBefore) << c.name;
        mGame->AddMoney(c.money);
        mGame->AddMoney(0);
        RunFrames(1000);
        ASSERT_FALSE(mGame->IsPlaying()) << c.name;
        EXPECT_EQ(mGame->GetLevelOutcome(), c.outcome) << c.name;
        EXPECT_EQ(mGame->GetLevelScore(), c.money) << c.name;
        LevelRecord stored = RecordOf("levels\\due.xml");
        EXPECT_EQ(stored.bestScore, c.storedScore) << c.name;
        EXPECT_EQ(stored.bestStars, c.storedStars) << c.name;
        EXPECT_EQ(stored.state, 3) << c.name;
        EXPECT_EQ(mGame->GetLevelRecordAfter(), stored) << c.name;  // storing again changes nothing
        EXPECT_EQ(RecordOf("l2").state, 1) << c.name;
        EXPECT_EQ(mGame->GetNextLevelId(), "l2") << c.name;
        // The result was already stored at completion, so storing it once more succeeds and must
        // leave the record equal, also after the failure, whose 5 is below the best score of 15.
        ASSERT_TRUE(mGame->StoreCareerResult()) << c.name;
        EXPECT_EQ(RecordOf("levels\\due.xml"), stored) << c.name;
    }
}

}  // namespace
