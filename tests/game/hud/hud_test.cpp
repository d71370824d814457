/*
 * Drives a QCHud built from a small XML layout and checks its order icons, score bars, splashes,
 * lives, timer arrows, pause menu and sounds. The fixture installs test rules and a test tutorial
 * as services, and a board whose money and finished flag the tests set by hand. Tests change those
 * inputs, then call UpdateScore or Tick and read the widgets back by name. Orders reach the HUD
 * either directly through AddOrderIcon or from an OrderQueue that has the HUD as its icon
 * controller. Time moves only in frames of a quarter second, so icon positions can be worked out
 * exactly.
 */
#include "game/hud/hud.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "engine/files/pak_interface.h"
#include "engine/game_timer.h"
#include "engine/text/text_variables.h"
#include "engine/textures/graphics_cache.h"
#include "game/game_fixture.h"
#include "game/hud/ui_order.h"
#include "game/screens/ingame/board_pause.h"
#include "game/screens/menus/board_confirm.h"
#include "graphics/effect.h"
#include "graphics/effect_runner.h"
#include "support/log_capture.h"
#include "support/sound_recorder.h"
#include "support/temp_folder.h"
#include "support/test_screens.h"
#include "support/xml_text.h"
#include "ui/button.h"
#include "ui/rotated_arrow.h"
#include "world/board_game.h"

namespace {

// Lets a test end the level by setting a flag instead of playing it out. StartLevel only counts
// its calls, which is how the restart test sees that the level began again.
class FinishingBoard : public QCBoard_Game {
  public:
    bool IsLevelFinished() override { return finished; }
    void StartLevel() override { ++starts; }
    bool finished = false;
    int starts = 0;
};

// The rect is pasted in as raw attribute text, so it may carry further attributes, as the order
// icons do with stamina_warning. The body goes inside the element and makes nested children.
std::string Element(const char* type, const std::string& name, const char* rect,
                    const std::string& body = "") {
    return "<element type=\"" + std::string(type) + "\" name=\"" + name + "\" " + rect +
           " visible=\"true\">" + body + "</element>";
}

// A HUD of 1024 x 768 with six order icons of 100 x 100, a goal bar of 200 and an expert bar of 100.
std::string HudLayout() {
    std::string hud = R"(<root><element type="dialog" name="hud" x="0" y="0" width="1024" height="768">)";
    for (int i = 1; i <= 6; ++i)
        hud += Element("order", "order_" + std::to_string(i),
                       R"(x="0" y="0" width="100" height="100" stamina_warning="30")");
    const char* small = R"(x="10" y="10" width="20" height="20")";
    for (const char* name :
         {"fill_goal", "fill_expert", "carrer_progress_current_value", "carrer_progress_expert_current_value",
          "carrer_progress_master_current_value", "carrer_target_goal", "carrer_target_expert", "good_splash",
          "exsellent_splash", "victory_splash", "fail_splash", "endless_life_1", "endless_life_2",
          "endless_life_3", "level_label", "level_label_field"})
        hud += Element("dialog", name, small);
    // The one nested pair in the layout: hint lies under panel, which gives the tutorial dialog
    // tests a widget on the second level.
    hud += Element("dialog", "panel", small, Element("dialog", "hint", small));
    hud += Element("button", "pause_button", small) + Element("button", "endless_upgrade", small);
    hud +=
        R"(<element type="text" name="current_score_field" x="0" y="0" width="100" height="20"/></element>)";
    hud += R"(<element type="dialog" name="pause_menu" x="0" y="0" width="400" height="400">)" +
           Element("button", "continue_button", small) + Element("button", "restart_button", small) +
           "</element>";
    hud += R"(<element type="dialog" name="confirm_restart" x="0" y="0" width="400" height="200">)" +
           Element("button", "ok_buton", small) + Element("button", "cancel_buton", small) +
           "</element></root>";
    // The fill bars' real widths.
    size_t goal = hud.find("\"fill_goal\" x=\"10\" y=\"10\" width=\"20\"");
    hud.replace(goal, std::string("\"fill_goal\" x=\"10\" y=\"10\" width=\"20\"").size(),
                "\"fill_goal\" x=\"10\" y=\"10\" width=\"200\"");
    size_t expert = hud.find("\"fill_expert\" x=\"10\" y=\"10\" width=\"20\"");
    hud.replace(expert, std::string("\"fill_expert\" x=\"10\" y=\"10\" width=\"20\"").size(),
                "\"fill_expert\" x=\"10\" y=\"10\" width=\"100\"");
    return hud;
}

// Gives each test a HUD that has been shown and reset for a level, with no money earned and an
// empty icon queue. Services and the board are members declared ahead of mHud, so they exist
// before the HUD is built and outlive it.
class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QCUIOrder::RegisterWidgetType();
        // At this frame time an icon slides 12.5 px a frame, that is 50 px a second; the positions
        // expected below rest on it.
        gFrameTime = 0.25f;
        mRules.fatigue = 0.0f;
        mHud = std::make_unique<QCHud>(mXml.Root(HudLayout()));
        mHud->Show();
        mHud->ResetForLevel();
    }
    void TearDown() override {
        // The HUD goes first, while the rules, tutorial and board it works with are still there.
        // The frame time is a global and is put back for the next test.
        mHud.reset();
        gFrameTime = 0.0f;
    }
    QCCandyWidget* Child(const std::string& name) { return mHud->FindChild(name, true); }
    bool Shown(const std::string& name) { return Child(name)->IsVisible(); }
    int Width(const std::string& name) { return Child(name)->GetLogicalRect().w; }
    // The board is given the difference to its present total, so the result does not depend on
    // earlier steps: from 120, SetMoney(50) adds -70.
    void SetMoney(int32_t money) { mBoard.AddMoney(money - mBoard.GetMoney()); }
    // The queue hands due orders to the HUD; both run a frame.
    void Frames(int count, OrderQueue* queue = nullptr) {
        for (int i = 0; i < count; ++i) {
            // The queue runs before the HUD, so an icon handed out in a frame also makes its first
            // move in that frame. Swapping the two would shift the frame counts the spawn tests
            // expect.
            if (queue) queue->Update();
            mHud->Tick();
        }
    }
    // The clients are default-constructed, as only their number matters to the icon.
    static LevelOrder Order(const std::string& type, int clients) {
        LevelOrder order;
        order.bikeType = type;
        order.bikeColor = 0xFF112233u;
        order.clients.resize(size_t(clients));
        return order;
    }
    // Reads the exact position. The logical rect holds whole pixels, so 1011.5 here is 1011 there.
    double IconX(size_t index) { return mHud->GetQueue()[index].first->GetHomeX(); }

    XmlText mXml;
    TestRules mRules;
    ServiceInstall<QILevelRules> mRulesSlot{&mRules};
    TestTutorial mTutorial;
    ServiceInstall<QITutorial> mTutorialSlot{&mTutorial};
    ScopedService<TextVariables> mVariables;
    FinishingBoard mBoard;
    // Outlive the HUD, whose icons may run effects.
    EffectLibrary mEffects;
    EffectRunner mRunner;
    // Declared last and so destroyed first, even if TearDown did not reset it.
    std::unique_ptr<QCHud> mHud;
};

TEST_F(HudTest, ChildrenAreBoundAndTheSixIconsPooled) {
    EXPECT_EQ(mHud->GetIconPool().size(), 6u);
    EXPECT_NE(mHud->GetPauseMenu(), nullptr);
    EXPECT_FALSE(mHud->GetPauseMenu()->IsVisible());
    EXPECT_TRUE(mHud->IsQueueEmpty());
    EXPECT_TRUE(mHud->CanAddIcon());
}

// The spawn point follows from the layout: x is the HUD's width of 1024, just past its right edge,
// and y is 768 less the icon's height of 100, so 668. With no effect bound the icon is ready at
// once.
TEST_F(HudTest, ANewIconTakesTheOrderAtTheSpawnPointAtOnceWithoutAnEffect) {
    LevelOrder order = Order("van", 2);
    mHud->AddOrderIcon(order, 1.5f);
    ASSERT_EQ(mHud->GetQueue().size(), 1u);
    QCUIOrder* icon = mHud->GetQueue()[0].first;
    EXPECT_TRUE(icon->IsVisible());
    EXPECT_FLOAT_EQ(icon->GetAlpha(), 1.0f);
    EXPECT_TRUE(icon->IsEffectReady());
    EXPECT_EQ(icon->GetLogicalRect().x, 1024);
    EXPECT_EQ(icon->GetLogicalRect().y, 668);
    EXPECT_EQ(icon->GetColor(), 0xFF112233u);
    EXPECT_EQ(icon->GetClientCount(), 2);
    EXPECT_FLOAT_EQ(icon->GetStamina(), 100.0f);
    // The whole list is compared, so this also checks that the reset in SetUp sent the tutorial
    // nothing.
    EXPECT_EQ(mTutorial.events, std::vector<int>{1});
    ASSERT_NE(mHud->GetIconOrder(icon), nullptr);
    EXPECT_EQ(mHud->GetIconOrder(icon)->bikeType, "van");
    // The sixth icon of the pool is not in use, and an unused icon has no order.
    EXPECT_EQ(mHud->GetIconOrder(mHud->GetIconPool()[5]), nullptr);
    // The order of a dragged icon, as the bikes ask for it.
    ASSERT_EQ(GetIconOrders(), mHud.get());
    EXPECT_EQ(GetIconOrders()->GetDraggedOrder(icon), mHud->GetIconOrder(icon));
    // The new icon still covers the spawn point, so there is no room although five icons are free.
    EXPECT_FALSE(mHud->CanAddIcon());
    Frames(1);
    // One step takes the icon from 1024 to 1011.5, and the rect drops the half pixel.
    EXPECT_EQ(icon->GetLogicalRect().x, 1011);
}

TEST_F(HudTest, ThreeOrdersDueAtOnceWaitForEachIconToClearTheSpawnPoint) {
    OrderQueue queue;
    queue.SetIconController(mHud.get());
    queue.LoadOrders(mXml.Root(R"(<root><level><orders><order time_point="0" bike_color="red" bike_type="a"/>
        <order time_point="0" bike_color="red" bike_type="b"/><order time_point="0" bike_color="red" bike_type="c"/>
        </orders></level></root>)")
                         .child("level"));
    queue.Restart();
    // This frame both hands out the first order and moves its icon once.
    Frames(1, &queue);
    EXPECT_EQ(mHud->GetQueue().size(), 1u);
    // 12.5 px a frame: the first icon's right edge is below 1024 after 9 frames.
    Frames(8, &queue);
    // After eight moves the right edge is at 1024 - 100 + 100 = 1024, not yet below it. The ninth
    // move takes it to 1011.5, but the queue had already asked in that frame, so the second order
    // comes in the tenth.
    EXPECT_EQ(mHud->GetQueue().size(), 1u);
    // The clock still stands at the first frame's 0.25 s: it does not run while a due order waits
    // for room.
    EXPECT_FLOAT_EQ(queue.GetClock(), 0.25f);
    Frames(1, &queue);
    ASSERT_EQ(mHud->GetQueue().size(), 2u);
    Frames(8, &queue);
    EXPECT_EQ(mHud->GetQueue().size(), 2u);
    Frames(1, &queue);
    EXPECT_EQ(mHud->GetQueue().size(), 3u);
    // The third order needed the same nine moves of the second icon, and now none is left to hand
    // out.
    EXPECT_EQ(queue.GetRemaining(), 0u);
}

TEST_F(HudTest, AnIconCatchingUpStopsAtTheRightEdgeOfTheOneBefore) {
    mHud->AddOrderIcon(Order("a", 1), 1.0f);
    // AddOrderIcon does not ask CanAddIcon itself, so two icons can be placed without waiting in
    // between.
    mHud->AddOrderIcon(Order("b", 1), 1.0f);
    QCUIOrder* first = mHud->GetQueue()[0].first;
    QCUIOrder* second = mHud->GetQueue()[1].first;
    first->SetHomePosition(500.0, 668.0);
    // An icon whose effect is not ready stands still, which makes the first one an obstacle at 500
    // to 600.
    first->SetEffectReady(false);
    second->SetHomePosition(630.0, 668.0);
    Frames(2);
    // Two free steps of 12.5 from 630.
    EXPECT_DOUBLE_EQ(IconX(1), 605.0);
    Frames(2);
    // A free step would reach 592.5, but the icon stops at 600, the right edge of the one before.
    EXPECT_DOUBLE_EQ(IconX(1), 600.0);
    first->SetEffectReady(true);
    Frames(3);
    EXPECT_DOUBLE_EQ(IconX(0), 462.5);
    // The second icon keeps touching the first, 462.5 + 100, within the same frame. This holds
    // because the icon in front moves first; the other way round it would lag a step behind at
    // 575.
    EXPECT_DOUBLE_EQ(IconX(1), 562.5);
    EXPECT_EQ(second->GetLogicalRect().x, 562);
}

TEST_F(HudTest, IconsPassingTheOrderCheckTellTheTutorialOncePerFrame) {
    mHud->AddOrderIcon(Order("a", 1), 1.0f);
    mHud->AddOrderIcon(Order("b", 1), 1.0f);
    mHud->GetQueue()[0].first->SetHomePosition(300.0, 668.0);
    mHud->GetQueue()[1].first->SetHomePosition(400.0, 668.0);
    // Drops the events sent when the icons were added.
    mTutorial.events.clear();
    Frames(2);
    // Two icons over two frames give two events, not four: the tutorial is told once a frame,
    // however many icons have passed.
    EXPECT_EQ(mTutorial.Count(38), 2);
    // With tutorial pages up and the pause_order flag set the icons halt. The first one stays at
    // 275, where the two earlier frames took it from 300.
    mTutorial.pages = true;
    mTutorial.flags = {"pause_order"};
    Frames(2);
    EXPECT_DOUBLE_EQ(IconX(0), 275.0);
}

TEST_F(HudTest, ExpiredIconsLeaveTheQueueAndAFullPoolTakesNoMore) {
    for (int i = 0; i < 6; ++i) mHud->AddOrderIcon(Order("a", 1), 1.0f);
    // Moving the icons away clears the spawn point, so the refusal that follows can only come from
    // the used-up pool.
    for (auto& [icon, order] : mHud->GetQueue()) icon->SetHomePosition(0.0, 668.0);
    EXPECT_FALSE(mHud->CanAddIcon());
    // With no free icon the order is dropped and the queue stays as it was.
    mHud->AddOrderIcon(Order("b", 1), 1.0f);
    EXPECT_EQ(mHud->GetQueue().size(), 6u);
    // Hiding an icon marks it as expired, but it goes back to the pool only when the HUD next
    // ticks. Until then there is still no room.
    mHud->GetQueue()[2].first->ApplyVisibility(false);
    EXPECT_FALSE(mHud->CanAddIcon());
    Frames(1);
    EXPECT_EQ(mHud->GetQueue().size(), 5u);
    EXPECT_TRUE(mHud->CanAddIcon());
}

// An endless level has no goal: both bars stay empty whatever its goals read.
TEST_F(HudTest, TheBarsFollowTheMoneyAndTheExpertBarGrowsPastItsWidth) {
    // The goal bar fills as 200 * money / goal, so 50 of 100 gives 100. The expert bar starts at
    // the goal and fills as 100 * (money - goal) / (expert - goal): 150 gives 50 and 300 gives
    // 200, past its own width. A goal of 0 counts as reached, and where expert is not above goal
    // the expert bar is either empty or 100 wide, depending on whether money has reached expert.
    const struct {
        bool endless;
        int32_t goal, expert, money;
        int goalWidth, expertWidth;
    } cases[] = {
        {false, 100, 200, 0, 0, 0},      {false, 100, 200, 50, 100, 0},
        {false, 100, 200, 150, 200, 50}, {false, 100, 200, 300, 200, 200},
        {false, 0, 200, 0, 200, 0},      {false, 0, 0, 0, 200, 100},
        {false, 100, 100, 50, 100, 0},   {false, 100, 100, 100, 200, 100},
        {false, 100, 80, 90, 180, 100},  {true, 0, 0, 0, 0, 0},
        {true, 0, 0, 500, 0, 0},         {true, 100, 200, 150, 0, 0},
    };
    for (const auto& c : cases) {
        mRules.endless = c.endless;
        mRules.goal = c.goal;
        mRules.expert = c.expert;
        SetMoney(c.money);
        // The bars change only in an update, so it must follow the new rules and money.
        mHud->UpdateScore();
        EXPECT_EQ(Width("fill_goal"), c.goalWidth)
            << c.endless << " " << c.goal << " " << c.expert << " " << c.money;
        EXPECT_EQ(Width("fill_expert"), c.expertWidth)
            << c.endless << " " << c.goal << " " << c.expert << " " << c.money;
    }
}

TEST_F(HudTest, TheBarsHoldAtTheEndsOfTheScoreRange) {
    // Differences between these limits do not fit in 32 bits. From kMin to kMax is 2^32 - 1, so
    // with expert 0 the bar is 100 * (2^32 - 1) / 2^31, just under 200 and cut to 199. With expert
    // at kMin + 1 the span is 1 and the width is held at kMax.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t goal, expert, money;
        int goalWidth, expertWidth;
    } cases[] = {
        {kMin, kMax, kMax, 200, 100}, {kMin, 0, kMax, 200, 199},    {kMin, kMin + 1, kMax, 200, kMax},
        {0, kMax, kMax, 200, 100},    {kMax, kMax, kMax, 200, 100}, {kMax - 1, kMax, 5, 0, 0},
    };
    for (const auto& c : cases) {
        mRules.goal = c.goal;
        mRules.expert = c.expert;
        SetMoney(c.money);
        mHud->UpdateScore();
        EXPECT_EQ(Width("fill_goal"), c.goalWidth) << c.goal << " " << c.expert << " " << c.money;
        EXPECT_EQ(Width("fill_expert"), c.expertWidth) << c.goal << " " << c.expert << " " << c.money;
    }
}

// The target display follows the money both ways, while the goal splash comes once in a level. The
// goal is 100 and the expert score 200, as the target_score texts show.
TEST_F(HudTest, TheGoalLostAndRegainedShowsItsTargetAgainWithoutASecondSplash) {
    EXPECT_TRUE(Shown("carrer_target_goal"));
    SetMoney(120);
    mHud->UpdateScore();
    EXPECT_TRUE(mHud->IsGoalReached());
    EXPECT_TRUE(Shown("good_splash"));
    EXPECT_TRUE(Shown("carrer_target_expert"));
    EXPECT_EQ(mVariables->GetText("target_score"), u"200");
    // Hidden by hand, so that a second splash would show up in the check below.
    Child("good_splash")->Hide();
    SetMoney(50);
    mHud->UpdateScore();
    EXPECT_TRUE(Shown("carrer_target_goal"));
    EXPECT_FALSE(Shown("carrer_target_expert"));
    EXPECT_EQ(mVariables->GetText("target_score"), u"100");
    SetMoney(130);
    mHud->UpdateScore();
    // The second update checks that a frame with unchanged money does not bring the splash back
    // either.
    mHud->UpdateScore();
    EXPECT_FALSE(Shown("good_splash"));
    EXPECT_TRUE(mHud->IsGoalReached());
}

TEST_F(HudTest, StarDisplaysDropBackOnlyAtTheHardDifficulty) {
    // Money rises to 250, past the expert score of 200, and falls to 150. At difficulty 3 the
    // expert display returns in place of the master one; at difficulty 1 the master display stays.
    const struct {
        int32_t difficulty;
        bool expert, master;
    } cases[] = {{3, true, false}, {1, false, true}};
    for (const auto& c : cases) {
        mRules.difficulty = c.difficulty;
        // The money is cleared before the reset, so the level starts below the goal instead of
        // keeping the total of the previous case.
        SetMoney(0);
        mHud->ResetForLevel();
        SetMoney(250);
        mHud->UpdateScore();
        EXPECT_FALSE(Shown("carrer_progress_expert_current_value"));
        EXPECT_TRUE(Shown("carrer_progress_master_current_value"));
        SetMoney(150);
        mHud->UpdateScore();
        mHud->UpdateScore();
        EXPECT_EQ(Shown("carrer_progress_expert_current_value"), c.expert) << c.difficulty;
        EXPECT_EQ(Shown("carrer_progress_master_current_value"), c.master) << c.difficulty;
    }
}

TEST_F(HudTest, EndlessLivesShowWhatIsLeft) {
    mRules.endless = true;
    const struct {
        int32_t lives;
        bool first, second, third;
    } cases[] = {
        {3, true, true, true}, {2, true, true, false}, {1, true, false, false}, {0, false, false, false}};
    for (const auto& c : cases) {
        // Each case starts with three lives and then loses some, so the update has to hide the
        // icons; resetting with the final number would not test that.
        mRules.lives = 3;
        mHud->ResetForLevel();
        EXPECT_FALSE(Shown("level_label"));
        EXPECT_TRUE(Shown("endless_upgrade"));
        EXPECT_TRUE(Child("endless_upgrade")->IsDisabled());
        mRules.lives = c.lives;
        mHud->UpdateScore();
        EXPECT_EQ(Shown("endless_life_1"), c.first) << c.lives;
        EXPECT_EQ(Shown("endless_life_2"), c.second) << c.lives;
        EXPECT_EQ(Shown("endless_life_3"), c.third) << c.lives;
    }
    // An ordinary level must undo the endless display: the lives go and the level label returns.
    mRules.endless = false;
    mHud->ResetForLevel();
    EXPECT_FALSE(Shown("endless_life_1"));
    EXPECT_TRUE(Shown("level_label"));
}

// With the goal at 100, money of 150 ends in victory and 20 in failure. The finish is noticed by
// the first UpdateScore after the board reports it.
TEST_F(HudTest, TheFinishSplashComesOnceAtTheFirstFinishedFrame) {
    const struct {
        int32_t money;
        const char* shown;
        const char* other;
    } cases[] = {{150, "victory_splash", "fail_splash"}, {20, "fail_splash", "victory_splash"}};
    for (const auto& c : cases) {
        mBoard.finished = false;
        SetMoney(0);
        mHud->ResetForLevel();
        SetMoney(c.money);
        mHud->UpdateScore();
        mBoard.finished = true;
        mHud->UpdateScore();
        EXPECT_TRUE(mHud->IsFinishShown());
        EXPECT_TRUE(Shown(c.shown));
        EXPECT_FALSE(Shown(c.other));
        // The splash is taken down so that the two further updates would reveal it if they showed
        // it again.
        Child(c.shown)->Hide();
        mHud->UpdateScore();
        mHud->UpdateScore();
        EXPECT_FALSE(Shown(c.shown)) << c.shown;
    }
}

TEST_F(HudTest, TutorialDialogsAreFoundTwoLevelsDeep) {
    mHud->ShowTutorialDialog("hint", false);
    EXPECT_FALSE(Shown("hint"));
    mHud->ShowTutorialDialog("panel", false);
    EXPECT_FALSE(Shown("panel"));
    mHud->ShowTutorialDialog("hint", true);
    EXPECT_TRUE(Child("panel")->FindChild("hint", false)->IsVisible());
    // A name no widget has must pass without effect.
    mHud->ShowTutorialDialog("nothing", true);
}

// Several widgets of one name, on the HUD and under its children, are shown and hidden together.
TEST_F(HudTest, EveryTutorialWidgetOfANameIsShown) {
    // AddChild takes ownership, so these pointers stay good as long as the HUD does. Two widgets
    // sit on the HUD itself and one under panel, covering both levels of the search.
    std::vector<QCCandyWidget*> widgets;
    widgets.push_back(mHud->AddChild("tut", std::make_unique<QCDialog>()));
    widgets.push_back(mHud->AddChild("tut", std::make_unique<QCDialog>()));
    widgets.push_back(Child("panel")->AddChild("tut", std::make_unique<QCDialog>()));
    // Each starts out hidden, so that being visible later can only come from ShowTutorialDialog.
    for (QCCandyWidget* widget : widgets) widget->ApplyVisibility(false);
    EXPECT_TRUE(mHud->HasTutorialDialog("tut"));
    EXPECT_TRUE(mHud->HasTutorialDialog("hint"));
    EXPECT_FALSE(mHud->HasTutorialDialog("nothing"));
    mHud->ShowTutorialDialog("tut", true);
    for (size_t i = 0; i < widgets.size(); ++i) EXPECT_TRUE(widgets[i]->IsVisible()) << i;
    mHud->ShowTutorialDialog("tut", false);
    for (size_t i = 0; i < widgets.size(); ++i) EXPECT_FALSE(widgets[i]->IsVisible()) << i;
}

// Clicks are passed straight to OnButtonClick of whichever dialog owns the button: the HUD opens
// the menu, the menu opens the question, and the question answers back.
TEST_F(HudTest, ThePauseMenuContinuesUndoingBothPausesAndANoToRestartKeepsItOpen) {
    mHud->OnButtonClick(Child("pause_button"));
    EXPECT_TRUE(mHud->GetPauseMenu()->IsVisible());
    EXPECT_TRUE(mBoard.IsPaused());
    BBoard_Pause* pause = mHud->GetPauseMenu();
    EXPECT_EQ(pause->GetOwner(), mHud.get());

    pause->OnButtonClick(pause->FindChild("restart_button", false));
    BBoard_Confirm* confirm = pause->GetRestartConfirm();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->IsVisible());
    // A no closes the question alone; menu and pause remain.
    confirm->OnButtonClick(confirm->FindChild("cancel_buton", false));
    EXPECT_FALSE(confirm->IsVisible());
    EXPECT_TRUE(pause->IsVisible());
    EXPECT_TRUE(mBoard.IsPaused());

    pause->OnButtonClick(pause->FindChild("continue_button", false));
    EXPECT_FALSE(pause->IsVisible());
    // One click on continue is enough to leave the board running, so no pause may be left over.
    EXPECT_FALSE(mBoard.IsPaused());
}

// The HUD over a board playing a level of one object, read from a data folder.
class HudLevelTest : public HudTest {
  protected:
    // The files are written with forward slashes but named with backslashes by the level and by
    // PlayLevel, as in the game's data. They must be in place before PlayLevel, which comes last.
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        GetPakInterface()->SetDiskRoot(mFolder.Path().string());
        Write("obj/test.xml", R"(<root><objects><object name="counter" class="item"/></objects></root>)");
        Write(
            "levels/test.xml",
            R"(<root><level doc="obj\test.xml"><objects><object name="counter"/></objects></level></root>)");
        HudTest::SetUp();
        ASSERT_TRUE(mBoard.PlayLevel("levels\\test.xml"));
    }
    void TearDown() override {
        // The level is unloaded while the HUD and its services still exist; the base TearDown then
        // destroys the HUD.
        mBoard.UnloadLevel();
        HudTest::TearDown();
        GetPakInterface()->SetDiskRoot("");
    }
    // The pause button, the menu's restart and a yes to its question; the menu is returned.
    BBoard_Pause* RestartFromThePauseMenu() {
        mHud->OnButtonClick(Child("pause_button"));
        BBoard_Pause* pause = mHud->GetPauseMenu();
        pause->OnButtonClick(pause->FindChild("restart_button", false));
        BBoard_Confirm* confirm = pause->GetRestartConfirm();
        confirm->OnButtonClick(confirm->FindChild("ok_buton", false));
        return pause;
    }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::path path = mFolder.Path() / name;
        // The folder must exist first, as ofstream creates a file but not its parent folders.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    TempFolder mFolder;
    // Members of this class are destroyed before those of HudTest, so the cache goes before the
    // board. TearDown has unloaded the level and destroyed the HUD by then.
    ScopedService<GraphicsCache> mGraphics;
};

TEST_F(HudLevelTest, AYesToRestartRestartsTheLevelAndClosesThePauseMenu) {
    LogCapture log;
    // Money and a frame of play give the restart something to clear; without them the zero checks
    // below would prove nothing.
    mBoard.AddMoney(40);
    mBoard.UpdatePlay();
    ASSERT_EQ(mBoard.starts, 1);
    BBoard_Pause* pause = RestartFromThePauseMenu();
    EXPECT_FALSE(pause->IsVisible());
    EXPECT_FALSE(pause->GetRestartConfirm()->IsVisible());
    // The level is played again from its start.
    EXPECT_EQ(mBoard.starts, 2);
    EXPECT_EQ(mBoard.GetLevelName(), "levels\\test.xml");
    EXPECT_EQ(mBoard.GetMoney(), 0);
    EXPECT_EQ(mBoard.GetTotalTime(), 0.0f);
    ASSERT_NE(FindItem("counter"), nullptr);
    EXPECT_TRUE(FindItem("counter")->IsBound());
    // The restarted level is still paused, and a single Resume sets it going.
    EXPECT_TRUE(mBoard.IsPaused());
    mBoard.Resume();
    EXPECT_FALSE(mBoard.IsPaused());
}

// The level's object document is gone when it is played again: the restart leaves the board hidden
// without a level and goes back to the menu.
TEST_F(HudLevelTest, ARestartWhoseLevelDoesNotLoadGoesBackToTheMenu) {
    TestScreens screens;
    ServiceInstall<QIScreenHost> host{&screens};
    // Stand for the two screens the HUD should bring up through the screen host.
    QCDialog background, menu;
    screens.screens[QIScreenHost::kMenuBackground] = &background;
    screens.screens[QIScreenHost::kMainMenu] = &menu;
    ASSERT_TRUE(mBoard.IsVisible());
    // Only the object document is removed. The level file can still be read, so the load fails
    // partway, after the old level is already being replaced.
    std::filesystem::remove(mFolder.Path() / "obj/test.xml");
    LogCapture log;
    BBoard_Pause* pause = RestartFromThePauseMenu();
    EXPECT_FALSE(pause->IsVisible());
    EXPECT_FALSE(mBoard.IsVisible());
    EXPECT_TRUE(mBoard.GetLevelName().empty());
    EXPECT_EQ(FindItem("counter"), nullptr);
    EXPECT_TRUE(background.IsVisible());
    EXPECT_TRUE(menu.IsVisible());
}

TEST_F(HudTest, AHudNeverShownFindsItsChildrenAtTheReset) {
    // Show is not called here, so ResetForLevel has to look up the children itself.
    QCHud hud(mXml.Root(HudLayout()));
    mRules.endless = true;
    hud.ResetForLevel();
    hud.AddOrderIcon(Order("a", 1), 1.0f);
    // In an endless level the spawn point lies 130 px further left than the usual 1024.
    EXPECT_EQ(hud.GetQueue()[0].first->GetLogicalRect().x, 1024 - 130);
    mRules.endless = false;
    hud.ResetForLevel();
    EXPECT_TRUE(hud.FindChild("carrer_target_goal", false)->IsVisible());
    EXPECT_TRUE(hud.FindChild("current_score_field", false)->IsVisible());
}

TEST_F(HudTest, ProgressFollowsTheOrdersHandedOutAndIsFullWithoutOrders) {
    OrderQueue queue;
    queue.SetIconController(mHud.get());
    // The HUD reads the queue through the rules to work out its progress.
    mRules.queue = &queue;
    queue.LoadOrders(mXml.Root("<root><level/></root>").child("level"));
    Frames(1);
    // A level without orders counts as finished, which also avoids dividing by zero orders.
    EXPECT_FLOAT_EQ(mHud->GetProgress(), 1.0f);
    queue.LoadOrders(mXml.Root(R"(<root><level><orders><order time_point="0" bike_color="red" bike_type="a"/>
        <order time_point="90" bike_color="red" bike_type="b"/></orders></level></root>)")
                         .child("level"));
    queue.Restart();
    Frames(1, &queue);
    // One of two orders is out; the other is due only at 90 s.
    EXPECT_FLOAT_EQ(mHud->GetProgress(), 0.5f);
}

// The timer arrows turn from 180 degrees at the level's start to 0 when every order is out.
TEST_F(HudTest, TimerArrowsTurnWithTheProgress) {
    auto* arrow =
        dynamic_cast<QCRotatedArrow*>(mHud->AddChild("timer_arrow", std::make_unique<QCRotatedArrow>()));
    auto* progress =
        dynamic_cast<QCRotatedArrow*>(mHud->AddChild("timer_progress", std::make_unique<QCRotatedArrow>()));
    OrderQueue queue;
    queue.SetIconController(mHud.get());
    mRules.queue = &queue;
    queue.LoadOrders(mXml.Root(R"(<root><level><orders><order time_point="0" bike_color="red" bike_type="a"/>
        <order time_point="0" bike_color="red" bike_type="b"/><order time_point="90" bike_color="red" bike_type="c"/>
        <order time_point="90" bike_color="red" bike_type="d"/></orders></level></root>)")
                         .child("level"));
    Frames(1);
    EXPECT_DOUBLE_EQ(arrow->GetAngle(), M_PI);
    queue.Restart();
    Frames(1, &queue);
    EXPECT_DOUBLE_EQ(progress->GetAngle(), M_PI * 0.75);
    // Twenty frames let the second order due at 0 follow once the first icon has cleared the spawn
    // point. The clock is far from 90 s, so the last two stay in the queue.
    Frames(20, &queue);
    EXPECT_DOUBLE_EQ(arrow->GetAngle(), M_PI * 0.5);
    EXPECT_DOUBLE_EQ(progress->GetAngle(), M_PI * 0.5);
    // An endless level leaves them as they are.
    mRules.endless = true;
    // With no queue to read, the arrows must keep the angle they had.
    mRules.queue = nullptr;
    Frames(1);
    EXPECT_DOUBLE_EQ(arrow->GetAngle(), M_PI * 0.5);
}

TEST_F(HudTest, AnIconSlidesOnlyOnceItsAppearingEffectEndedAndWarnsOnce) {
    XmlNode root = mXml.Root(R"(<root><command name="grow" period="0.5">
        <range type="range" from="0" to="1"><function name="blend" from="0" to="1"/></range></command>
        <effect name="icon"><action name="generate_order" command="grow"/><action name="warning_order" command="grow"/>
        </effect></root>)");
    // The actions of the effect refer to the command grow by name, so commands are loaded ahead of
    // effects.
    mEffects.LoadEffectCommands(root);
    mEffects.LoadEffects(root);
    // Bound before the order is added, because AddOrderIcon is what starts the generate_order
    // action.
    for (QCUIOrder* icon : mHud->GetIconPool()) icon->BindEffect(mEffects.FindEffect("icon"), &mRunner);
    mHud->AddOrderIcon(Order("a", 1), 1.0f);
    QCUIOrder* icon = mHud->GetQueue()[0].first;
    EXPECT_FALSE(icon->IsEffectReady());
    // Ticking the HUD does not advance the effect, which runs on mRunner, so the icon waits at the
    // spawn point.
    Frames(2);
    EXPECT_DOUBLE_EQ(IconX(0), 1024.0);
    // A step of 0.6 s passes the period of 0.5 s, and a further update with no time lets the icon
    // become ready.
    mRunner.Update(0.6f);
    mRunner.Update(0.0f);
    EXPECT_TRUE(icon->IsEffectReady());
    Frames(1);
    EXPECT_DOUBLE_EQ(IconX(0), 1011.5);
    // Just below the layout's stamina_warning of 30, so the warning effect starts.
    icon->SetStamina(29.0f);
    EXPECT_EQ(icon->GetRunningCount(), 1u);
    mRunner.Update(0.6f);
    mRunner.Update(0.0f);
    // Stamina falls further, but the icon has already warned and starts nothing.
    icon->SetStamina(10.0f);
    EXPECT_EQ(icon->GetRunningCount(), 0u);
}

TEST_F(HudTest, ATutorialButtonTellsTheTutorial) {
    // The button is no child of the HUD: the click is recognised by the button's name.
    QCButton button;
    button.SetName("tutorial_button");
    mHud->OnButtonClick(&button);
    EXPECT_EQ(mTutorial.events, std::vector<int>{32});
}

// Adds a sound recorder to the fixture, to check which sounds the score and the finish set off.
class HudSoundTest : public HudTest {
  protected:
    // A new level, money given, the score updated for two frames, then the level finished.
    void PlayLevel(int32_t money) {
        mBoard.finished = false;
        SetMoney(0);
        mHud->ResetForLevel();
        SetMoney(money);
        mHud->UpdateScore();
        mHud->UpdateScore();
        mBoard.finished = true;
        mHud->UpdateScore();
    }

    SoundRecorder mSounds;
};

TEST_F(HudSoundTest, TheScoreAndTheFinishSoundOncePerLevel) {
    // The steps share one HUD and board and build on each other: the expert step relies on the
    // goal having been reached before it. Each list names the sounds expected from its own step,
    // and an empty one means silence.
    ExpectSoundSteps(
        mSounds,
        {
            {"money short of the goal",
             [&] {
                 SetMoney(50);
                 mHud->UpdateScore();
             },
             {}},
            {"the goal reached",
             [&] {
                 SetMoney(120);
                 mHud->UpdateScore();
             },
             {"done_goal"}},
            {"the goal lost and reached again",
             [&] {
                 SetMoney(50);
                 mHud->UpdateScore();
                 // Regaining the goal in the same level stays silent, like the splash.
                 SetMoney(130);
                 mHud->UpdateScore();
                 mHud->UpdateScore();
             },
             {}},
            {"the expert score reached",
             [&] {
                 SetMoney(250);
                 mHud->UpdateScore();
             },
             {"done_expert"}},
            {"more money",
             [&] {
                 SetMoney(300);
                 mHud->UpdateScore();
             },
             {}},
            {"the level finished past the expert score",
             [&] {
                 // The money is still 300, past the expert score, which adds the applause; the
                 // later level ending with 150 gets the victory sound without it.
                 mBoard.finished = true;
                 mHud->UpdateScore();
             },
             {"applause", "victory"}},
            {"the frames after the finish",
             [&] {
                 mHud->Tick();
                 mHud->Tick();
             },
             {}},
            {"a level finished past the goal only", [&] { PlayLevel(150); }, {"done_goal", "victory"}},
            {"a level finished short of the goal", [&] { PlayLevel(20); }, {"fail"}},
            {"the pause button", [&] { mHud->OnButtonClick(Child("pause_button")); }, {}},
        });
}

}  // namespace
