#include "game/tutorial_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/settings/app_config.h"
#include "game/hud/hud_interfaces.h"
#include "support/log_capture.h"
#include "support/test_screens.h"
#include "support/xml_text.h"

namespace {

// Records what the tutorial showed and hid; knows only the widgets it is given.
struct RecordingHelper : QCTutorialHelper {
    void ShowTutorialDialog(const std::string& name, bool show) override {
        shown[name] = show;
        calls.push_back((show ? "+" : "-") + name);
    }
    bool HasTutorialDialog(const std::string& name) const override { return widgets.count(name) > 0; }
    std::set<std::string> widgets = {"tut_dock", "tut_seat", "tut_timer"};
    std::map<std::string, bool> shown;
    std::vector<std::string> calls;
};

// A café tutorial: a start page that locks the queue and the character and shows the dock help, a
// button page that lets the dock be used, a signal page on dropping an order, a timer page and a
// terminating page; then another level's group and the unload group.
constexpr const char* kTutorial = R"(<root>
  <tutorial>
    <tutorial_page actual_level="cafe" activator="on_start" disposable="true">
      <enablers dialog_id="tut_dock" text_id="t1" pos_x="10" pos_y="20"/>
      <enablers flag="lock_spawn"/><enablers flag="boss_lock_movement"/><enablers flag="wait_button"/>
      <disablers object="dock"/><disablers object="till"/>
    </tutorial_page>
    <tutorial_page activator="wait_button" signal="tutorial_button" disposable="true">
      <disablers dialog_id="tut_dock"/><disablers flag="wait_button"/>
      <enablers object="dock"/><enablers flag="wait_drop"/>
    </tutorial_page>
    <tutorial_page activator="wait_drop" signal="apply_bike" disposable="true" time="3" set_flag="seat_due">
      <disablers flag="wait_drop"/><disablers flag="lock_spawn"/><enablers dialog_id="tut_seat"/>
    </tutorial_page>
    <tutorial_page activator="seat_due" signal="timer" disposable="true">
      <disablers dialog_id="tut_seat"/><enablers dialog_id="tut_timer"/><enablers flag="wait_end"/>
    </tutorial_page>
    <tutorial_page activator="wait_end" signal="tutorial_button" terminate="true">
      <disablers dialog_id="tut_timer"/><disablers flag="boss_lock_movement"/>
    </tutorial_page>
  </tutorial>
  <tutorial><tutorial_page actual_level="other" activator="on_start"><enablers flag="other"/></tutorial_page></tutorial>
  <tutorial><tutorial_page activator="on_unload" signal="unload"><enablers flag="unloaded"/></tutorial_page></tutorial>
</root>)";

class TutorialManagerTest : public ::testing::Test {
  protected:
    TutorialManagerTest() : manager(xml.Root(kTutorial)) { manager.SetHelper(&helper); }
    ~TutorialManagerTest() override { GetAppConfig()->SetTutorial(true); }

    XmlText xml;
    RecordingHelper helper;
    TutorialManager manager;
};

TEST_F(TutorialManagerTest, ReadsEveryGroupAndPageInDocumentOrder) {
    const auto& groups = manager.GetGroups();
    ASSERT_EQ(groups.size(), 3u);
    ASSERT_EQ(groups[0].size(), 5u);
    const TutorialPage& first = groups[0][0];
    EXPECT_EQ(first.actualLevel, "cafe");
    EXPECT_TRUE(first.disposable);
    ASSERT_EQ(first.enablers.size(), 4u);
    EXPECT_TRUE(first.enablers[0].hasDialog);
    EXPECT_EQ(first.enablers[0].textId, "t1");
    EXPECT_EQ(first.enablers[0].posX, 10);
    EXPECT_EQ(first.enablers[0].posY, 20);
    EXPECT_FALSE(first.enablers[1].hasDialog);
    EXPECT_EQ(first.disablers[1].object, "till");
    EXPECT_FLOAT_EQ(groups[0][2].time, 3.0f);
    EXPECT_EQ(groups[0][2].setFlag, "seat_due");
    EXPECT_TRUE(groups[0][4].terminate);
}

TEST_F(TutorialManagerTest, EventsLeadThroughThePagesSettingFlagsAndLocks) {
    manager.BeginLevel("cafe");
    const struct {
        const char* step;
        int event;  // 0: a second of play
        std::set<std::string> flags;
        std::set<std::string> blocked;
        std::map<std::string, bool> shown;
        bool active;
    } steps[] = {
        {"start",
         -1,
         {"lock_spawn", "boss_lock_movement", "wait_button"},
         {"dock", "till"},
         {{"tut_dock", true}},
         true},
        {"a drop before the button",
         5,
         {"lock_spawn", "boss_lock_movement", "wait_button"},
         {"dock", "till"},
         {{"tut_dock", true}},
         true},
        {"an unknown code",
         2,
         {"lock_spawn", "boss_lock_movement", "wait_button"},
         {"dock", "till"},
         {{"tut_dock", true}},
         true},
        {"button",
         32,
         {"lock_spawn", "boss_lock_movement", "wait_drop"},
         {"till"},
         {{"tut_dock", false}},
         true},
        {"drop", 5, {"boss_lock_movement"}, {"till"}, {{"tut_dock", false}, {"tut_seat", true}}, true},
        {"second 1", 0, {"boss_lock_movement"}, {"till"}, {{"tut_dock", false}, {"tut_seat", true}}, true},
        {"second 2", 0, {"boss_lock_movement"}, {"till"}, {{"tut_dock", false}, {"tut_seat", true}}, true},
        {"second 3",
         0,
         {"boss_lock_movement", "seat_due", "wait_end"},
         {"till"},
         {{"tut_dock", false}, {"tut_seat", false}, {"tut_timer", true}},
         true},
        {"button ends it",
         32,
         {"seat_due", "wait_end"},
         {"till"},
         {{"tut_dock", false}, {"tut_seat", false}, {"tut_timer", false}},
         false},
        {"nothing fires after the end",
         32,
         {"seat_due", "wait_end"},
         {"till"},
         {{"tut_dock", false}, {"tut_seat", false}, {"tut_timer", false}},
         false},
    };
    for (const auto& s : steps) {
        if (s.event == 0)
            manager.Advance(1.0f);
        else if (s.event > 0)
            manager.HandleEvent(s.event);
        EXPECT_EQ(manager.GetFlags(), s.flags) << s.step;
        EXPECT_EQ(manager.GetBlockedObjects(), s.blocked) << s.step;
        EXPECT_EQ(helper.shown, s.shown) << s.step;
        EXPECT_EQ(manager.HasActivePages(), s.active) << s.step;
        EXPECT_EQ(manager.IsObjectAllowed("till"), !s.active) << s.step;
    }
}

TEST_F(TutorialManagerTest, TheSwitchOrTheProfileChoiceLeavesEveryAnswerNeutral) {
    TestScreens screens;
    ServiceInstall<QIScreenHost> host{&screens};
    const struct {
        bool tutorialSwitch;
        int32_t profileChoice;
        bool active;
    } cases[] = {{true, 1, true}, {false, 1, false}, {true, 0, false}, {false, 0, false}};
    for (const auto& c : cases) {
        GetAppConfig()->SetTutorial(c.tutorialSwitch);
        screens.pref.GetProfile().tutorial = c.profileChoice;
        manager.BeginLevel("cafe");
        EXPECT_EQ(manager.HasActivePages(), c.active) << c.tutorialSwitch << c.profileChoice;
        EXPECT_EQ(manager.IsFlagSet("lock_spawn"), c.active) << c.tutorialSwitch << c.profileChoice;
        EXPECT_EQ(manager.IsObjectAllowed("dock"), !c.active) << c.tutorialSwitch << c.profileChoice;
        manager.EndLevel();
        EXPECT_EQ(manager.IsFlagSet("unloaded"), c.active) << c.tutorialSwitch << c.profileChoice;
    }
}

TEST_F(TutorialManagerTest, ALevelWithoutAGroupAndTheUnloadGroup) {
    manager.BeginLevel("nowhere");
    EXPECT_FALSE(manager.HasActivePages());
    EXPECT_TRUE(manager.GetFlags().empty());
    manager.BeginLevel("other");
    EXPECT_EQ(manager.GetFlags(), std::set<std::string>{"other"});
    manager.EndLevel();
    EXPECT_EQ(manager.GetFlags(), (std::set<std::string>{"other", "unloaded"}));
    manager.BeginLevel("cafe");
    EXPECT_FALSE(manager.IsFlagSet("unloaded"));
}

// Both pages answer the same flag and event: the first fires every time, one page per event; two
// flag pages fire one a frame.
TEST(TutorialManager, OnePageFiresAtATimeTheFirstInDocumentOrder) {
    XmlText xml;
    TutorialManager manager(xml.Root(R"(<root><tutorial>
      <tutorial_page actual_level="l" activator="on_start"><enablers flag="go"/></tutorial_page>
      <tutorial_page activator="go" signal="take_bike"><enablers flag="first"/></tutorial_page>
      <tutorial_page activator="go" signal="take_bike"><enablers flag="second"/></tutorial_page>
      <tutorial_page activator="go" disposable="true"><enablers flag="flag_a"/></tutorial_page>
      <tutorial_page activator="go" disposable="true"><enablers flag="flag_b"/></tutorial_page>
      <tutorial_page signal="take_bike"><enablers flag="never"/></tutorial_page>
    </tutorial></root>)"));
    manager.BeginLevel("l");
    EXPECT_FALSE(manager.IsFlagSet("flag_a"));  // "go" was set by the start page, after the check
    manager.Advance(0.01f);
    EXPECT_TRUE(manager.IsFlagSet("flag_a"));
    EXPECT_FALSE(manager.IsFlagSet("flag_b"));
    manager.Advance(0.01f);
    EXPECT_TRUE(manager.IsFlagSet("flag_b"));
    for (int i = 0; i < 2; ++i) manager.HandleEvent(3);
    EXPECT_TRUE(manager.IsFlagSet("first"));
    EXPECT_FALSE(manager.IsFlagSet("second"));
    EXPECT_FALSE(manager.IsFlagSet("never"));
}

TEST(TutorialManager, ACancelledTimerNeverRunsOut) {
    XmlText xml;
    TutorialManager manager(xml.Root(R"(<root><tutorial>
      <tutorial_page actual_level="l" activator="on_start" time="3" set_flag="x"><enablers flag="go"/></tutorial_page>
      <tutorial_page activator="go" signal="take_bike" disposable="true"><disablers res_timer="x"/></tutorial_page>
      <tutorial_page activator="x" signal="timer"><enablers flag="ran_out"/></tutorial_page>
      <tutorial_page activator="go" signal="bike_leave"><disablers res_timer="nothing_running"/></tutorial_page>
    </tutorial></root>)"));
    manager.BeginLevel("l");
    ASSERT_EQ(manager.GetTimers().size(), 1u);
    manager.HandleEvent(3);
    manager.HandleEvent(13);
    EXPECT_TRUE(manager.GetTimers().empty());
    for (int i = 0; i < 400; ++i) manager.Advance(0.01f);
    EXPECT_FALSE(manager.IsFlagSet("x"));
    EXPECT_FALSE(manager.IsFlagSet("ran_out"));
}

// A level left halfway through its tutorial (the pause menu's exit or restart) takes the widgets its
// pages showed with it, so that none shows over the next level.
TEST_F(TutorialManagerTest, LeavingALevelHidesTheTutorialWidgetsItsPagesLeftShown) {
    manager.BeginLevel("cafe");
    manager.HandleEvent(32);
    manager.HandleEvent(5);
    ASSERT_EQ(helper.shown, (std::map<std::string, bool>{{"tut_dock", false}, {"tut_seat", true}}));
    helper.calls.clear();
    manager.EndLevel();
    EXPECT_EQ(helper.calls, std::vector<std::string>{"-tut_seat"});
    // Nothing is left for a second exit.
    manager.EndLevel();
    EXPECT_EQ(helper.calls, std::vector<std::string>{"-tut_seat"});
}

// A page fired by its own timer that starts that timer again, shorter than a frame: the new timer
// waits for the next frame, so one frame fires the page once instead of for ever.
TEST(TutorialManager, ATimerStartedByATimerPageRunsFromTheNextFrame) {
    XmlText xml;
    TutorialManager manager(xml.Root(R"(<root><tutorial>
      <tutorial_page actual_level="l" activator="on_start" disposable="true" time="0.001" set_flag="tick"/>
      <tutorial_page activator="tick" signal="timer" time="0.001" set_flag="tick"><enablers flag="ticked"/></tutorial_page>
      <tutorial_page activator="tick" signal="bike_leave" time="-1" set_flag="tick"/>
    </tutorial></root>)"));
    manager.BeginLevel("l");
    ASSERT_EQ(manager.GetTimers().size(), 1u);
    for (int frame = 1; frame <= 3; ++frame) {
        manager.Advance(0.01f);
        ASSERT_EQ(manager.GetTimers().size(), 1u) << frame;
        EXPECT_FLOAT_EQ(manager.GetTimers()[0].timeLeft, 0.001f) << frame;
    }
    // A negative time runs out in the next frame too.
    manager.HandleEvent(13);
    ASSERT_EQ(manager.GetTimers().size(), 2u);
    manager.Advance(0.01f);
    EXPECT_EQ(manager.GetTimers().size(), 2u);
}

// Leaving a level runs the unload group once; afterwards nothing of the level holds or refuses, up
// to the next level's play (its briefing and shop included).
TEST_F(TutorialManagerTest, TheUnloadGroupRunsOnceAndLeavesNothingActive) {
    manager.BeginLevel("cafe");
    ASSERT_TRUE(manager.IsFlagSet("lock_spawn"));
    manager.EndLevel();
    EXPECT_TRUE(manager.IsFlagSet("unloaded"));
    EXPECT_FALSE(manager.HasActivePages());
    EXPECT_TRUE(manager.IsObjectAllowed("till"));
    // Leaving a level that never began plays the unload group the same way.
    manager.BeginLevel("nowhere");
    manager.EndLevel();
    manager.EndLevel();
    EXPECT_TRUE(manager.IsFlagSet("unloaded"));
    EXPECT_FALSE(manager.HasActivePages());
}

// A page naming a dialog or an object the level lacks, or waiting on a flag nothing sets: one log
// line each. The page still moves its flags and locks on, so the lesson after it is reached and
// nothing it locked stays locked.
TEST(TutorialManager, APageNamingSomethingMissingIsSaidOnceAndTheTutorialMovesOn) {
    XmlText xml;
    TutorialManager manager(xml.Root(R"(<root><tutorial>
      <tutorial_page actual_level="l" activator="on_start"><enablers flag="go"/></tutorial_page>
      <tutorial_page activator="go" signal="take_bike"><enablers dialog_id="tut_gone"/><enablers flag="lock_spawn"/>
        <enablers flag="dock_step"/><disablers flag="go"/></tutorial_page>
      <tutorial_page activator="dock_step" signal="bike_leave"><disablers object="ghost"/><disablers flag="lock_spawn"/>
        <enablers flag="done"/></tutorial_page>
      <tutorial_page activator="typo" signal="bike_leave"><enablers flag="never"/></tutorial_page>
    </tutorial></root>)"));
    RecordingHelper helper;
    manager.SetHelper(&helper);
    manager.SetObjectLookup([](const std::string& name) { return name == "dock"; });
    LogCapture log;
    manager.BeginLevel("l");
    EXPECT_EQ(log.Count("typo"), 1);
    manager.HandleEvent(3);
    EXPECT_TRUE(manager.IsFlagSet("lock_spawn"));
    for (int i = 0; i < 3; ++i) {
        manager.HandleEvent(13);
        manager.Advance(0.01f);
    }
    EXPECT_EQ(log.Count("tut_gone"), 1);
    EXPECT_EQ(log.Count("ghost"), 1) << "the page fires on each bike leaving, said once";
    EXPECT_EQ(log.Size(), 3u) << log.Text();
    EXPECT_TRUE(helper.calls.empty()) << "a missing dialog is not asked for";
    EXPECT_FALSE(manager.IsFlagSet("lock_spawn"));
    EXPECT_TRUE(manager.IsFlagSet("done"));
    EXPECT_FALSE(manager.IsFlagSet("never"));
}

// Outside data: empty groups, pages without attributes, garbage numbers and switches and very long
// names load with their defaults and never fire a page out of turn.
TEST(TutorialManager, GarbageAttributesTakeTheirDefaults) {
    const std::string huge(5000, 'x');
    const std::string unknown(5000, 'y');
    XmlText xml;
    TutorialManager manager(xml.Root(R"(<root>
      <tutorial/>
      <tutorial><tutorial_page/><tutorial_page activator="" signal=""/></tutorial>
      <tutorial>
        <tutorial_page actual_level="l" activator="on_start" disposable="maybe" terminate="-" time="abc">
          <enablers/><disablers/><enablers flag="go" dialog_id="" text_id="t" pos_x="zz"/>
        </tutorial_page>
        <tutorial_page activator="go" signal="no_such_event"><enablers flag="never"/></tutorial_page>
        <tutorial_page activator="go" signal=")" +
                                     huge + R"("><enablers flag="never"/></tutorial_page>
        <tutorial_page activator="go" signal="take_bike" time="100000" set_flag=")" +
                                     huge + R"("/>
        <tutorial_page activator=")" +
                                     unknown +
                                     R"(" signal="take_bike"><enablers flag="never"/></tutorial_page>
      </tutorial>
    </root>)"));
    ASSERT_EQ(manager.GetGroups().size(), 3u);
    EXPECT_TRUE(manager.GetGroups()[0].empty());
    const TutorialPage& first = manager.GetGroups()[2][0];
    EXPECT_FALSE(first.disposable);
    EXPECT_FALSE(first.terminate);
    EXPECT_FLOAT_EQ(first.time, 0.0f);
    ASSERT_EQ(first.enablers.size(), 2u);
    EXPECT_FALSE(first.enablers[1].hasDialog);
    EXPECT_EQ(first.enablers[1].textId, "");  // read only with a dialog
    EXPECT_EQ(manager.GetGroups()[2][2].signal.size(), kIdSize - 1);

    LogCapture log;
    manager.BeginLevel("l");
    ASSERT_TRUE(manager.HasActivePages());
    EXPECT_TRUE(manager.IsFlagSet("go"));
    for (int code = -1; code <= 40; ++code) manager.HandleEvent(code);
    manager.Advance(1.0f);
    EXPECT_FALSE(manager.IsFlagSet("never"));
    EXPECT_EQ(manager.GetTimers().size(), 1u);
    EXPECT_EQ(log.Size(), 1u) << log.Text();  // the page waiting on the long flag nothing sets
}

TEST(TutorialManager, AMissingFileLeavesNoGroupsAndEveryObjectAllowed) {
    TutorialManager manager;
    EXPECT_TRUE(manager.GetGroups().empty());
    manager.BeginLevel("tutorial_level");
    manager.HandleEvent(32);
    manager.Advance(1.0f);
    EXPECT_FALSE(manager.HasActivePages());
    EXPECT_TRUE(manager.IsObjectAllowed("anything"));
}

TEST(TutorialManager, EveryCodeOfTheTableHasItsName) {
    std::set<int> codes;
    for (const TutorialEvent& event : gTutorialEvents) codes.insert(event.code);
    EXPECT_EQ(codes.size(), 37u);
    EXPECT_EQ(FindTutorialEventName(2), nullptr);
    EXPECT_STREQ(FindTutorialEventName(38), "ui_order_check");
    EXPECT_STREQ(FindTutorialEventName(15), "unload");
}

}  // namespace
