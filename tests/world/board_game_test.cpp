/*
 * Runs whole levels through the board and checks which game slots it calls, in what order and with
 * which values. The fixture writes a small level and its object document into a data folder, and a
 * recording subclass of the board turns the slot calls into strings. A test loads with PlayLevel,
 * steps play with UpdatePlay, then compares and empties the record with Take, so each comparison
 * covers only what happened since the last one. Frame time is a global shared by the tests, which
 * is why it is zeroed around each of them.
 */
#include "world/board_game.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/textures/graphics_cache.h"
#include "graphics/effect.h"
#include "graphics/item_part.h"
#include "support/data_folder_fixture.h"
#include "support/log_capture.h"
#include "support/xml_text.h"
#include "world/item.h"

namespace {

// A game that writes down every game slot the board calls and answers as the test sets.
class RecordingGame : public QCBoard_Game {
  public:
    // Oldest call first. Slots that carry a value put it in the text, so one comparison checks
    // order and arguments together.
    std::vector<std::string> calls;
    // With finished false the base class decides when the level ends; true forces the end.
    // takeEvents is the answer given to the board for each offered event.
    bool finished = false, takeEvents = true;
    std::string exitedLevel;  // the level's name as play stopped

    bool IsLevelFinished() override { return finished || QCBoard_Game::IsLevelFinished(); }
    void OnLevelFinished() override { calls.push_back("finished"); }
    void StartLevel() override { calls.push_back("start"); }
    void CompleteLevel() override { calls.push_back("complete"); }
    void ExitLevel() override {
        calls.push_back("exit");
        // Read during the call itself, so a name cleared before the exit would show up here as
        // empty.
        exitedLevel = GetLevelName();
    }
    void LoadLevelUpgrades(XmlNode root, XmlNode level) override { calls.push_back("upgrades"); }
    void OnLevelLoaded(XmlNode root, XmlNode level) override {
        calls.push_back(std::string("loaded ") + level.attribute("doc").value());
    }
    void OnLevelUnload() override { calls.push_back("unload"); }
    void OnMoneyChanged(int32_t delta) override { calls.push_back("money " + std::to_string(delta)); }
    bool HandleLevelEvent(const LevelEvent& event) override {
        calls.push_back("event " + event.event);
        return takeEvents;
    }
    void OnObjectClicked(QCItem* object) override { calls.push_back("clicked " + object->GetName()); }
    void OnGamePaused() override { calls.push_back("paused"); }
    void OnGameResumed() override { calls.push_back("resumed"); }

    // Calls since the last look.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    using QCBoard_Game::SetEndless;
};

// Only the till has a region, a square from 0,0 to 100,100, so a press at 50,50 lands on it. The
// graph gives the walker "boss" its one named point.
constexpr const char* kObjects = R"(<root><objects>
  <object name="counter" class="item"/><object name="shelf" class="item"/>
  <object name="till" class="pick_item" rgn="0 0 100 0 100 100 0 100"/>
</objects>
<graphs><graph name="boss"><points><point name="door" x="10" y="20"/></points></graph></graphs>
</root>)";

// The later time is written first on purpose. "rush" has time 0 but waits behind "open", so
// nothing is offered until 0.045 s has passed.
constexpr const char* kLevel = R"(<root><level doc="obj\test.xml">
  <objects><object name="counter"/><object name="shelf"/><object name="till"/></objects>
  <events_queue><time_point time="0.045" event="open"/><time_point time="0" event="rush"/></events_queue>
</level></root>)";

class BoardGameTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        WriteText("obj/test.xml", kObjects);
        WriteText("levels/test.xml", kLevel);
        gFrameTime = 0.0f;
    }
    void TearDown() override {
        // The board goes first, while the data folder and the graphics cache still exist. Left to
        // the member destructors, it would outlive the base class's TearDown.
        mBoard.reset();
        gFrameTime = 0.0f;
        DataFolderTest::TearDown();
    }
    // Play frames of 10 ms; the number run until the game was told the level is complete.
    int RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            mBoard->UpdatePlay();
            // Only the newest call is looked at, so the count is exact when "complete" is the last
            // slot of its frame. If it never comes, the full count is returned, which a caller can
            // tell from an early end by passing a larger limit.
            if (!mBoard->calls.empty() && mBoard->calls.back() == "complete") return i + 1;
        }
        return count;
    }

    ScopedService<GraphicsCache> mGraphics;
    std::unique_ptr<RecordingGame> mBoard = std::make_unique<RecordingGame>();
};

TEST_F(BoardGameTest, LevelLoadsPlaysAndEndsWithTheGameSlotsInOrder) {
    ASSERT_TRUE(mBoard->PlayLevel("levels\\test.xml"));
    // Loading reports the money even though it is zero, and the start comes only after the level
    // is loaded.
    EXPECT_EQ(mBoard->Take(),
              (std::vector<std::string>{"upgrades", "loaded obj\\test.xml", "money 0", "start"}));
    EXPECT_EQ(mBoard->GetLevelName(), "levels\\test.xml");
    EXPECT_TRUE(mBoard->IsPlaying());
    ASSERT_NE(FindItem("counter"), nullptr);
    EXPECT_TRUE(FindItem("counter")->IsInLevel());
    IntPoint door;
    EXPECT_TRUE(mBoard->GetWalker("boss")->GetPointPosition("door", door));
    EXPECT_EQ(door, IntPoint(10, 20));

    // Four frames of 10 ms reach 0.04 s, just short of the first event at 0.045 s; the fifth
    // reaches 0.05 s.
    RunFrames(4);
    EXPECT_TRUE(mBoard->Take().empty());
    RunFrames(1);
    // Both events were due at once, one is offered a frame; the base end test follows the queue.
    EXPECT_EQ(mBoard->Take(), (std::vector<std::string>{"event open"}));
    RunFrames(1);
    EXPECT_EQ(mBoard->Take(), (std::vector<std::string>{"event rush", "finished"}));
    EXPECT_TRUE(mBoard->IsLevelEnding());
    // Five seconds are 500 frames. The limit of 600 leaves room to see a late end, and a missing
    // one would return 600 and fail the check below.
    int frames = RunFrames(600);
    EXPECT_EQ(mBoard->Take(), (std::vector<std::string>{"exit", "complete"}));
    EXPECT_NEAR(frames, 500, 1);
    EXPECT_FALSE(mBoard->IsPlaying());
    // Completing the level stops play but keeps it loaded; the objects and way points go only with
    // UnloadLevel.
    EXPECT_EQ(mBoard->GetLevelName(), "levels\\test.xml");

    mBoard->UnloadLevel();
    EXPECT_EQ(mBoard->Take(), (std::vector<std::string>{"unload"}));
    EXPECT_EQ(FindItem("counter"), nullptr);
    EXPECT_FALSE(mBoard->GetWalker("boss")->GetPointPosition("door", door));
}

TEST_F(BoardGameTest, PausingDuringTheLastFiveSecondsDelaysTheEnd) {
    // Ends the level without waiting for the event queue, so the five seconds start running at
    // once.
    mBoard->finished = true;
    ASSERT_TRUE(mBoard->PlayLevel("levels\\test.xml"));
    RunFrames(100);
    mBoard->Pause();
    // 100 of the 500 closing frames are used before the pause. These 1000 must not count, which
    // leaves about 400 after the resume.
    for (int i = 0; i < 1000; ++i) mBoard->UpdatePlay();
    EXPECT_EQ(gFrameTime, 0.0f);
    mBoard->Resume();
    mBoard->Take();
    EXPECT_NEAR(RunFrames(1000), 400, 1);
}

TEST_F(BoardGameTest, PausesNestAndResumeWithoutPauseIsIgnored) {
    // A resume without a pause must not be counted. If it took a counter to -1, two pauses and one
    // resume would give 0 and the board would not be paused below.
    mBoard->Resume();
    mBoard->Pause();
    mBoard->Pause();
    mBoard->Resume();
    EXPECT_TRUE(mBoard->IsPaused());
    mBoard->Resume();
    mBoard->Resume();
    EXPECT_FALSE(mBoard->IsPaused());
    EXPECT_EQ(mBoard->Take(), (std::vector<std::string>{"paused", "resumed"}));
}

TEST_F(BoardGameTest, MoneyNeverGoesBelowZeroAndOnlyGainsCountAsEarned) {
    ASSERT_TRUE(mBoard->PlayLevel("levels\\test.xml"));
    const struct {
        int32_t delta, money, earned;
    } steps[] = {{30, 30, 30}, {-50, 0, 30}, {0, 0, 30}, {12, 12, 42}};
    // The steps build on each other. Taking 50 from 30 leaves 0 and not -20, so the later gain of
    // 12 gives 12, while the earned total goes from 30 to 42.
    for (const auto& step : steps) {
        EXPECT_EQ(mBoard->AddMoney(step.delta), step.money) << step.delta;
        EXPECT_EQ(mBoard->GetResults()[0], step.earned) << step.delta;
    }
}

TEST_F(BoardGameTest, MoneyAndTheEarnedTotalHoldAtTheTopInsteadOfWrapping) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    ASSERT_TRUE(mBoard->PlayLevel("levels\\test.xml"));
    const struct {
        int32_t delta, money, earned;
    } steps[] = {{kMax, kMax, kMax}, {10, kMax, kMax}, {kMax, kMax, kMax}, {-20, kMax - 20, kMax},
                 {kMin, 0, kMax},    {kMin, 0, kMax},  {5, 5, kMax}};
    // Each step starts from the last result. Adding 10 at the top stays at the top, and taking 20
    // lowers the money but not the earned total. The lowest value then drives the money to 0, both
    // from near the top and from 0 itself.
    for (const auto& step : steps) {
        EXPECT_EQ(mBoard->AddMoney(step.delta), step.money) << step.delta;
        EXPECT_EQ(mBoard->GetResults()[0], step.earned) << step.delta;
    }
}

TEST_F(BoardGameTest, LevelWithoutItsObjectDocumentFailsAndKeepsNothing) {
    // A good level is played first so that the failed load has a name, a playing state and objects
    // to clear away.
    ASSERT_TRUE(mBoard->PlayLevel("levels\\test.xml"));
    WriteText("levels/broken.xml", R"(<root><level doc="obj\missing.xml"/></root>)");
    LogCapture log;
    EXPECT_FALSE(mBoard->PlayLevel("levels\\broken.xml"));
    EXPECT_EQ(log.Count("obj\\missing.xml"), 1) << log.Lines().size();
    EXPECT_EQ(mBoard->GetLevelName(), "");
    EXPECT_FALSE(mBoard->IsPlaying());
    EXPECT_EQ(FindItem("counter"), nullptr);
    EXPECT_FALSE(mBoard->PlayLevel("levels\\absent.xml"));
}

TEST_F(BoardGameTest, ObjectDocumentWithoutObjectsIsRefusedWithALogLine) {
    // Three ways to have no objects: no list at all, an empty list beside templates, and an object
    // lying outside the list, which must not be picked up as "stray".
    for (const char* document :
         {"<root/>", "<root><objects/><templates><template name=\"t\"/></templates></root>",
          "<root><object name=\"stray\" class=\"item\"/></root>"}) {
        SCOPED_TRACE(document);
        ASSERT_TRUE(mBoard->PlayLevel("levels\\test.xml"));
        WriteText("obj/empty.xml", document);
        WriteText("levels/empty.xml", R"(<root><level doc="obj\empty.xml"><objects/></level></root>)");
        LogCapture log;
        EXPECT_FALSE(mBoard->PlayLevel("levels\\empty.xml"));
        EXPECT_EQ(log.Count("obj\\empty.xml"), 1) << log.Text();
        EXPECT_EQ(mBoard->GetLevelName(), "");
        EXPECT_FALSE(mBoard->IsPlaying());
        EXPECT_EQ(FindItem("counter"), nullptr);
        EXPECT_EQ(FindItem("stray"), nullptr);
    }
}

TEST_F(BoardGameTest, WithoutAnEngineTheLevelLoadsAsEndlessAsTheGameSays) {
    WriteText("levels/stages.xml", R"(<root><level doc="obj\test.xml"><objects/>
      <stages><stage minElf="1" maxElf="2" clientTimeMin="3" clientTimeMax="4" clientHate="0.5"/><stage/></stages>
    </level></root>)");
    ASSERT_TRUE(mBoard->PlayLevel("levels\\stages.xml"));
    EXPECT_FALSE(mBoard->IsEndless());
    // Stages in the file are passed over unless the game is endless. SetEndless comes before the
    // second load because the stages are read while loading.
    EXPECT_TRUE(mBoard->GetStages().empty());
    mBoard->SetEndless(true);
    ASSERT_TRUE(mBoard->PlayLevel("levels\\stages.xml"));
    EXPECT_TRUE(mBoard->IsEndless());
    // A stage without attributes still counts, hence two.
    ASSERT_EQ(mBoard->GetStages().size(), 2u);
    EXPECT_EQ(mBoard->GetStages()[0].maxElf, 2);
    EXPECT_EQ(mBoard->GetEventQueue().GetMode(), LevelEventQueue::kRandom);
}

TEST_F(BoardGameTest, RestartReloadsTheLevelWithMoneyBackToZero) {
    ASSERT_TRUE(mBoard->PlayLevel("levels\\test.xml"));
    mBoard->AddMoney(40);
    // Ten frames move the clock off zero and pass both events, so the restart happens while the
    // level is already ending. The expected calls hold an exit but no "complete".
    RunFrames(10);
    mBoard->Take();
    ASSERT_TRUE(mBoard->RestartLevel());
    EXPECT_EQ(mBoard->Take(), (std::vector<std::string>{"exit", "unload", "upgrades", "loaded obj\\test.xml",
                                                        "money 0", "start"}));
    // The objects stop while the level still knows its name (and its music).
    EXPECT_EQ(mBoard->exitedLevel, "levels\\test.xml");
    EXPECT_EQ(mBoard->GetMoney(), 0);
    EXPECT_EQ(mBoard->GetTotalTime(), 0.0f);
    ASSERT_NE(FindItem("counter"), nullptr);
    EXPECT_TRUE(FindItem("counter")->IsBound());
}

TEST_F(BoardGameTest, PressReachesTheGameOnceInTheNextPlayFrameAndOnlyWhilePlaying) {
    ASSERT_TRUE(mBoard->PlayLevel("levels\\test.xml"));
    mBoard->Take();
    mBoard->MouseMove(50, 50);
    // The object under the mouse is picked before the button goes down, with a frame in between.
    mBoard->GetPickManager().PickAtMouse();
    RunFrames(1);
    mBoard->MouseDown(50, 50, 1);
    // Two frames run but one click is expected, so the press is used up by the first. The test
    // plays four frames in all, 0.04 s, which keeps the level's own events out of the record.
    RunFrames(2);
    EXPECT_EQ(mBoard->Take(), (std::vector<std::string>{"clicked till"}));
    mBoard->MouseUp(50, 50, 1);
    mBoard->Pause();
    // A press made during the pause is dropped, not kept for the frame after the resume. The press
    // with -1 as its last argument brings no click either.
    mBoard->MouseDown(50, 50, 1);
    mBoard->Resume();
    mBoard->MouseDown(50, 50, -1);
    RunFrames(1);
    EXPECT_EQ(mBoard->Take(), (std::vector<std::string>{"paused", "resumed"}));
}

TEST_F(BoardGameTest, APartsOncreateRunsInTheFirstPlayFrameAndLeavesNothingQueued) {
    XmlText xml;
    ScopedService<EffectLibrary> library;
    XmlNode effects = xml.Root(R"(<root>
      <command name="vanish" period="1"><range type="point" from="0"><function name="visible" visible="false"/></range></command>
      <effect name="shy"><action name="oncreate" command="vanish"/></effect>
    </root>)");
    library->LoadEffectCommands(effects);
    library->LoadEffects(effects);
    WriteText("obj/shy.xml",
              R"(<root><objects><object name="lamp" class="item"><part name="bulb" effect="shy"/>
      </object></objects></root>)");
    WriteText("levels/shy.xml", R"(<root><level doc="obj\shy.xml"><objects><object name="lamp"/></objects>
      </level></root>)");
    // Loading three times would show effects left over from an earlier load, as the queue must be
    // empty after each first frame. The bulb is still shown right after loading, so it is the play
    // frame that hides it.
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(mBoard->PlayLevel("levels\\shy.xml"));
        QCItem* lamp = FindItem("lamp");
        ASSERT_NE(lamp, nullptr);
        ASSERT_EQ(lamp->GetParts().size(), 1u);
        EXPECT_TRUE(lamp->GetParts()[0]->IsShown());
        RunFrames(1);
        EXPECT_FALSE(lamp->GetParts()[0]->IsShown()) << load;
        EXPECT_EQ(GetItemEffectRunner()->GetQueuedCount(), 0u) << load;
    }
    // The items must go while the effect library and its XML, both local to this test, still
    // exist; TearDown would drop the board too late.
    mBoard->UnloadLevel();
}

}  // namespace
