/*
 * Plays a small staff level through simulated mouse input and checks how elves are dragged to
 * workplaces, work there hidden, come back and rest. Elves and workplaces are both QCStaff
 * objects; a workplace takes an elf depending on the clients in the seats it controls. The fixture
 * writes the object and level documents and the animations to a temporary data folder, starts a
 * board on them, and advances it frame by frame. Helpers combine mouse events with frames, so the
 * time they use counts towards the work and rest timers. Tests that need a second play restart the
 * level or build a new board.
 */
#include "objects/staff/staff.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/flag_interface.h"
#include "engine/helpers.h"
#include "engine/textures/graphics_cache.h"
#include "objects/clients/client_sit.h"
#include "objects/clients/client_table.h"
#include "objects/object_types.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "support/anim_files.h"
#include "support/data_folder_fixture.h"
#include "support/sound_recorder.h"
#include "support/xml_text.h"
#include "world/board_game.h"
#include "world/dnd_locator.h"
#include "world/object_type_registry.h"

namespace {

using Sit = QCClientSit;

// The level counts as finished when a test sets the flag, so the ending can be placed in the
// middle of a drag.
class StaffBoard : public QCBoard_Game {
  public:
    bool IsLevelFinished() override { return finished; }
    bool finished = false;
};

// Stands in for the owned upgrades: an id is set exactly when the test has put it in the set.
class Flags : public QCFlagInterface {
  public:
    bool IsFlagSet(const std::string& id) override { return owned.count(id) > 0; }
    std::set<std::string> owned;
};

// tests/fixtures/objects/staff_room.xml played on a board of its own, driven by the mouse as the
// program drives it: a draw (the pick pass), then the play step, 10 ms a frame.
class StaffTest : public DataFolderTest {
  protected:
    // Where the mouse finds things.
    const IntPoint kElfA{25, 25}, kElfB{125, 25}, kBench{350, 350}, kStove{550, 350}, kCellar{750, 350},
        kKettle{350, 500}, kNowhere{900, 200};

    // The object types and the files have to be in place before Start, because the level is loaded
    // there. A failed ASSERT leaves this method early, with mBoard still null or its level not
    // playing.
    void SetUp() override {
        DataFolderTest::SetUp();
        FillObjectTypes();
        WriteText("obj/staff_room.xml", Fixture("staff_room.xml"));
        WriteText("levels/staff_room.xml", Fixture("staff_room_level.xml"));
        const struct {
            const char* name;
            std::vector<std::string> states;
        } anims[] = {
            {"elf_body", {"idle", "yawn", "drag"}},
            {"bench", {"drop", "work", "work_fast"}},
            {"bench_tool_a", {"drop", "work", "work_fast"}},
            {"bench_tool_b", {"drop", "work", "work_fast"}},
            {"elf", {"idle", "sit_direct", "sit_eat", "sit_singer", "sit_group"}},
            {"elf_bubble", {"idle"}},
        };
        for (const auto& anim : anims)
            ASSERT_TRUE(WriteTestAnim(mFolder.Path(), anim.name, anim.states, 3, 4));
        // A fixed seed makes the random animation draws repeatable, so the measured shares do not
        // vary from run to run.
        SeedRandom(5);
        ASSERT_TRUE(Start());
    }
    // The board goes first, while the data folder and the services of the base fixture are still
    // there. gFrameTime is global and would otherwise carry its last value into the next test.
    void TearDown() override {
        mBoard.reset();
        gFrameTime = 0.0f;
        DataFolderTest::TearDown();
    }
    // Reads in binary mode so that the bytes are passed on unchanged. A file that cannot be opened
    // is not reported here: the result is then just an empty string.
    static std::string Fixture(const std::string& name) {
        std::ifstream in(std::string(BUSTLEWORK_FIXTURES) + "/objects/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Start() {
        mBoard.reset();  // the board's services go before the next board installs its own
        mBoard = std::make_unique<StaffBoard>();
        return mBoard->PlayLevel("levels\\staff_room.xml");
    }

    // The order matters: painting finds what lies under the mouse, and the play step then works
    // with that result.
    void Frame() {
        platform::Graphics g(&mCanvas);
        mBoard->Paint(g);
        mBoard->UpdatePlay();
    }
    // Adding 0.5 rounds to the nearest frame, since a float product such as 4.1 * 100 may land
    // just below the whole number and lose a frame when truncated. Play(4.1f) runs 410 frames and
    // Play(0.0f) runs none.
    void Play(float seconds) {
        for (int i = 0, n = int(seconds * 100.0f + 0.5f); i < n; ++i) Frame();
    }
    // The frame between moving and pressing lets the pick pass find the object at the new
    // position; without it the press would act on whatever was found before. No frame follows the
    // press, so a test sees its direct effect.
    void Press(IntPoint at) {
        mBoard->MouseMove(at.x, at.y);
        Frame();
        mBoard->MouseDown(at.x, at.y, 1);
    }
    // The frame afterwards brings the hovered object up to date, which a test or the following
    // button release depends on.
    void DragTo(IntPoint at) {
        mBoard->MouseDrag(at.x, at.y);
        Frame();
    }
    // Drags to the point first so that the drop target there is already found when the button goes
    // up. No frame runs after the release, so checks that follow see what the release itself did.
    void Release(IntPoint at) {
        DragTo(at);
        mBoard->MouseUp(at.x, at.y, 1);
    }
    // The elf pressed where it stands, carried there and let go.
    void Carry(IntPoint from, IntPoint to) {
        Press(from);
        Release(to);
        // One frame beyond the release, so the work timer is already about 10 ms along when Carry
        // returns. A whole Carry costs three frames: one in Press, one in DragTo and this one.
        Frame();
    }

    // Gives null when the object found is not a QCStaff, so a misspelt or retyped fixture object
    // shows up as a null pointer at the caller.
    static QCStaff* Staff(const std::string& name) { return dynamic_cast<QCStaff*>(FindItem(name)); }
    static QCDNDLocator* Locator(const std::string& name) {
        return dynamic_cast<QCDNDLocator*>(FindItem(name));
    }
    static Sit* Seat(int i) { return dynamic_cast<Sit*>(FindItem("s" + std::to_string(i))); }
    // The object is dereferenced without a check, so its name must exist in the loaded level.
    static QCItemPart* Part(const std::string& object, const std::string& part) {
        return FindItem(object)->FindPart(part);
    }
    // A client sits there, in that state.
    static void SeatClient(int i, int32_t state) {
        Seat(i)->SetVisible(true);
        Seat(i)->SetState(state);
    }
    // Which of the drop areas can be picked now: bench_spot, stove_spot, cellar.
    static std::vector<bool> PickableLocators() {
        return {Locator("bench_spot")->IsPickable(), Locator("stove_spot")->IsPickable(),
                Locator("cellar")->IsPickable()};
    }
    // Slot 0 of the pick manager is where the dragged elf is found; null means that nothing is
    // being dragged.
    QCItem* Held() { return mBoard->GetPickManager().GetHeld(0); }

    // Declared ahead of the board, so it is constructed before it and destroyed after it.
    ScopedService<GraphicsCache> mGraphics;
    std::unique_ptr<StaffBoard> mBoard;
    platform::Image mCanvas{1024, 768};
};

// Both lists follow the order of PickableLocators. Dragging an elf turns on the bench and stove
// spots, while the cellar stays off.
const std::vector<bool> kAllOff = {false, false, false};
const std::vector<bool> kElvesOn = {true, true, false};

// What the object document gives the elves and the workplaces.

TEST_F(StaffTest, ReadsItsRoleTimesPartsAndAnimationLists) {
    QCStaff* bench = Staff("bench");
    QCStaff* elf = Staff("elf_a");
    ASSERT_TRUE(bench && elf);
    EXPECT_TRUE(bench->IsWorkplace());
    EXPECT_FALSE(elf->IsWorkplace());
    EXPECT_EQ(elf->GetActivationSignal(), "elves");
    EXPECT_EQ(elf->GetWorkTime(), 5.0f);

    // Assigned names without a part found are left out.
    std::map<std::string, std::vector<QCItemPart*>> assigned = {{"elf_a", {Part("bench", "bench_tool_a")}},
                                                                {"elf_b", {Part("bench", "bench_tool_b")}}};
    // The parts are compared as pointers, so they have to be the very parts of this bench and not
    // others with the same names.
    EXPECT_EQ(bench->GetAssignedParts(), assigned);
    // A vector comparison includes the order: the two seats come first, then the table.
    EXPECT_EQ(bench->GetControlled(), (std::vector<QCItem*>{Seat(0), Seat(1), FindItem("table")}));

    // The bounds divide 0 to 1 among the animations of a state. Each range starts where the one
    // before it ends and is as wide as the chance divided by the sum: chances 1 and 3 give 1/4, so
    // the ranges are 0 to 0.25 and 0.25 to 1.
    const struct {
        QCStaff* staff;
        const char* state;
        std::vector<std::pair<float, float>> bounds;
    } lists[] = {
        {bench, "work", {{0.0f, 0.25f}, {0.25f, 1.0f}}},  // chances 1 and 3
        {bench, "drop", {{0.0f, 1.0f}}},
        {elf, "idle", {{0.0f, 0.5f}, {0.5f, 1.0f}}},  // no chances: one share each
        {elf, "drag", {{0.0f, 1.0f}}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.state);
        const std::vector<WeightedAnim>& anims = list.staff->GetAnimStates().at(list.state);
        // Has to stop the test on a mismatch, because the loop below indexes the expected bounds
        // by the actual count.
        ASSERT_EQ(anims.size(), list.bounds.size());
        for (size_t i = 0; i < anims.size(); ++i) {
            EXPECT_FLOAT_EQ(anims[i].lower, list.bounds[i].first);
            EXPECT_FLOAT_EQ(anims[i].upper, list.bounds[i].second);
        }
    }
    // A staff object offers just itself for dragging, at index 0. Any other index tried here gives
    // null and leaves one line in the log.
    EXPECT_EQ(elf->GetDNDItem(0), elf);
    EXPECT_EQ(elf->GetDNDItem(1), nullptr);
    EXPECT_EQ(LogCount("QCStaff::GetDNDItem - invalid parameter value"), 1);
}

TEST_F(StaffTest, ANegativeChanceIsLoggedAndCountsAsNone) {
    // The chances text goes to the first and the last animation, while the middle one stays at -1.
    // With 1, -1, 1 the middle counts as 0 of a sum of 2 and gets an empty range at 0.5. With
    // three negatives the sum is 0, and the shares fall back to a third each.
    const struct {
        const char* chances;
        std::vector<std::pair<float, float>> bounds;
    } cases[] = {
        {R"(chance="1")", {{0.0f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1.0f}}},  // 1, -1, 1: the last one plays too
        {R"(chance="-1")", {{0.0f, 1.0f / 3}, {1.0f / 3, 2.0f / 3}, {2.0f / 3, 1.0f}}},  // all none
    };
    XmlText xml;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chances);
        // Made from the type registry and loaded from inline XML, so the object is not part of the
        // level the board is playing.
        std::unique_ptr<QCItem> made = GetObjectTypes().Make("staff");
        made->SetName("elf_c");
        made->Load(xml.Root(std::string(R"(<root><object><list_anims state_name="idle">
            <anims anim="idle" )") +
                            c.chances + R"(/><anims anim="yawn" chance="-1"/>
            <anims anim="wave" )" +
                            c.chances + "/></list_anims></object></root>")
                       .first_child());
        const std::vector<WeightedAnim>& anims =
            dynamic_cast<QCStaff*>(made.get())->GetAnimStates().at("idle");
        ASSERT_EQ(anims.size(), c.bounds.size());
        for (size_t i = 0; i < anims.size(); ++i) {
            EXPECT_FLOAT_EQ(anims[i].lower, c.bounds[i].first) << i;
            EXPECT_FLOAT_EQ(anims[i].upper, c.bounds[i].second) << i;
        }
        made->DestroyParts();  // out of the registries by name
    }
    // The middle animation is negative in both cases and so is logged twice; the last one is
    // negative only in the second case.
    EXPECT_EQ(LogCount("QCStaff elf_c - the anim yawn of idle has a negative chance"), 2);
    EXPECT_EQ(LogCount("the anim wave of idle has a negative chance"), 1);
}

TEST_F(StaffTest, EachPartDrawsItsOwnAnimationByTheChances) {
    // The expected shares are the widths of the ranges: 1 of 4 for work, 3 of 4 for work_fast, and
    // half for yawn, which has no chance given.
    const struct {
        const char* object;
        const char* part;
        const char* state;
        const char* counted;
        double share;
    } cases[] = {
        {"bench", "bench", "work", "work", 0.25},
        {"bench", "bench_tool_a", "work", "work_fast", 0.75},
        {"elf_a", "elf_body", "idle", "yawn", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        QCItemPart* part = Part(c.object, c.part);
        int counted = 0;
        // With 4000 draws the standard deviation of a share of 0.5 is about 0.008, so the
        // tolerance of 0.03 is nearly four deviations wide, yet far too narrow to confuse 0.25
        // with 0.5.
        for (int i = 0; i < 4000; ++i) {
            Staff(c.object)->SeparatedAnim(part, c.state);
            if (part->GetCurrentAnim() == c.counted) ++counted;
        }
        EXPECT_NEAR(counted / 4000.0, c.share, 0.03);
    }
    // A state the lists do not name leaves the animation and the state as they are.
    QCStaff* elf = Staff("elf_a");
    std::string before = Part("elf_a", "elf_body")->GetCurrentAnim();
    elf->SetAnimState("dance");
    EXPECT_EQ(elf->GetAnimState(), "idle");
    EXPECT_EQ(Part("elf_a", "elf_body")->GetCurrentAnim(), before);
}

// Dragging an elf.

TEST_F(StaffTest, TheDropAreasCanBePickedOnlyWhileAnElfIsDragged) {
    QCStaff* elf = Staff("elf_a");
    EXPECT_EQ(PickableLocators(), kAllOff);
    // The bench itself cannot be picked; an elf reaches it through the separate drop area
    // bench_spot.
    EXPECT_FALSE(Staff("bench")->IsPickable());
    EXPECT_EQ(elf->GetAnimState(), "idle");

    Press(kElfA);
    EXPECT_EQ(Held(), elf);
    EXPECT_EQ(elf->GetAnimState(), "drag");
    EXPECT_EQ(Part("elf_a", "elf_body")->GetCurrentAnim(), "drag");
    // The areas are on as soon as the button is down, before the elf has moved.
    EXPECT_EQ(PickableLocators(), kElvesOn);
    DragTo(kBench);
    EXPECT_EQ(mBoard->GetPickManager().GetHovered(), Locator("bench_spot"));

    // Let go where nothing takes it.
    Release(kNowhere);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(PickableLocators(), kAllOff);
    EXPECT_EQ(elf->GetAnimState(), "idle");
    EXPECT_TRUE(elf->IsVisible());
    // A zero offset means the elf is back at its own place and not left where the mouse let go.
    EXPECT_EQ(elf->GetOffset(), IntPoint(0, 0));
    EXPECT_FALSE(Staff("bench")->IsWorking());
}

// A drag can be cut off without a button release, either by the level ending or by a restart. Both
// ways must leave the same clean state as a drag that was let go: nothing held, drop areas off,
// the elf idle at its place.
TEST_F(StaffTest, TheLevelEndingOrRestartingDuringADragSwitchesTheDropAreasOff) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        // A new board for each case, because the first case leaves its board with the level over.
        ASSERT_TRUE(Start());
        // With a client waiting, the bench would take an elf dropped on it. The later check that
        // it is not working therefore shows that the cut-off drag was not treated as a drop.
        SeatClient(0, Sit::tceSitIdle);
        Press(kElfA);
        DragTo(kBench);
        ASSERT_EQ(Held(), Staff("elf_a"));
        ASSERT_EQ(PickableLocators(), kElvesOn);
        if (restart) {
            ASSERT_TRUE(mBoard->RestartLevel());
        } else {
            mBoard->finished = true;
            // 510 frames, a tenth of a second past the five seconds.
            Play(5.1f);  // the level ends five seconds after it is found finished
            ASSERT_FALSE(mBoard->IsPlaying());
        }
        EXPECT_EQ(Held(), nullptr);
        EXPECT_EQ(PickableLocators(), kAllOff);
        QCStaff* elf = Staff("elf_a");
        EXPECT_FALSE(elf->IsDragged());
        EXPECT_EQ(elf->GetAnimState(), "idle");
        EXPECT_NE(Part("elf_a", "elf_body")->GetCurrentAnim(), "drag");
        EXPECT_EQ(elf->GetOffset(), IntPoint(0, 0));
        EXPECT_FALSE(Staff("bench")->IsWorking());
        if (!restart) continue;
        // The new play drags as the first did.
        mBoard->MouseUp(kBench.x, kBench.y, 1);
        Press(kElfA);
        EXPECT_EQ(Held(), Staff("elf_a"));
        EXPECT_EQ(PickableLocators(), kElvesOn);
        Release(kNowhere);
        EXPECT_EQ(PickableLocators(), kAllOff);
    }
}

// Seats are drop targets as well, so the elf does hover over one here, but the seat must refuse
// it: no sound, no client, and the elf stays visible.
TEST_F(StaffTest, AnElfLetGoOverAnEmptySeatSeatsNobody) {
    SoundRecorder sounds;
    Press(kElfA);
    DragTo({125, 625});
    ASSERT_EQ(mBoard->GetPickManager().GetHovered(), Seat(0));
    EXPECT_FALSE(Seat(0)->CanAcceptDrop(Staff("elf_a"), true));
    Release({125, 625});
    EXPECT_EQ(sounds.Take(), std::vector<std::string>{});
    EXPECT_EQ(Seat(0)->GetState(), Sit::tceNone);
    EXPECT_TRUE(Staff("elf_a")->IsVisible());
    EXPECT_EQ(PickableLocators(), kAllOff);
}

// The deciding seat is seat 0. Its state and its visibility both count, which the last case shows:
// the client's state is still the waiting one, but the seat is hidden and the elf is refused.
TEST_F(StaffTest, AWorkplaceTakesAnElfOnlyBesideAClientWhoWaitsOrEats) {
    const struct {
        const char* seat;
        int32_t state;
        bool shown;
        bool taken;
    } cases[] = {
        {"empty", Sit::tceNone, false, false},
        {"waiting", Sit::tceSitIdle, true, true},
        {"eating", Sit::tceEat, true, true},
        {"watching a show", Sit::tceStaffWork, true, false},
        {"away brawling", Sit::tceSitIdle, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seat);
        ASSERT_TRUE(mBoard->RestartLevel());
        // The watching state is reached by way of a real show: the client is first seated as
        // waiting, and StartShow then moves it to tceStaffWork.
        if (c.state != Sit::tceNone) SeatClient(0, c.state == Sit::tceStaffWork ? Sit::tceSitIdle : c.state);
        if (c.state == Sit::tceStaffWork)
            dynamic_cast<QCClientTable*>(FindItem("table"))->StartShow("singer");
        if (!c.shown) Seat(0)->SetVisible(false);
        // Checks the preparation itself, so that a refusal below cannot come from a seat that
        // failed to reach the intended state.
        ASSERT_EQ(Seat(0)->GetState(), c.state);

        Carry(kElfA, kBench);
        EXPECT_EQ(Staff("bench")->IsWorking(), c.taken);
        EXPECT_EQ(Staff("elf_a")->IsVisible(), !c.taken);
        // Holds for taken and refused elves alike: the drag state ends with the drop in both
        // cases.
        EXPECT_EQ(Staff("elf_a")->GetAnimState(), "idle");
        EXPECT_EQ(PickableLocators(), kAllOff);
        EXPECT_EQ(Held(), nullptr);
    }
    // A workplace whose only controlled object is no seat refuses every elf.
    SeatClient(1, Sit::tceSitIdle);
    Carry(kElfB, kStove);
    EXPECT_FALSE(Staff("stove")->IsWorking());
    EXPECT_TRUE(Staff("elf_b")->IsVisible());
}

// The work and the rest.

TEST_F(StaffTest, TheElfWorksHiddenForItsWorkTimeThenRestsForItsRelaxTime) {
    for (bool upgraded : {false, true}) {
        SCOPED_TRACE(upgraded);
        // Declared before the installation that points to it, so it is destroyed after it. The
        // restart comes later still, so the level begins with the upgrade already in place.
        Flags flags;
        if (upgraded) flags.owned.insert("up_elf_rest");
        ServiceInstall<QCFlagInterface> install{&flags};
        ASSERT_TRUE(mBoard->RestartLevel());
        SeatClient(0, Sit::tceSitIdle);
        QCStaff* bench = Staff("bench");
        QCStaff* elf = Staff("elf_a");
        Carry(kElfA, kBench);
        ASSERT_TRUE(bench->IsWorking());
        EXPECT_EQ(bench->GetHeldElf(), elf);
        // The steps below lie 0.05 s either side of each change. Work ends at 5 s; rest ends at 8
        // s, or at 6 s with the upgrade. The margin also absorbs the one frame that Carry has
        // already run.
        float rest = upgraded ? 1.0f : 3.0f;

        // Seconds since the drop, and what the player sees then.
        const struct {
            float at;
            bool elfShown, working, resting, draggable;
            const char* benchState;
        } steps[] = {
            {0.0f, false, true, false, true, "drop"},
            {1.0f, false, true, false, true, "work"},
            {4.95f, false, true, false, true, "work"},
            {5.05f, true, false, true, false, "work"},
            {4.95f + rest, true, false, true, false, "work"},
            {5.05f + rest, true, false, false, true, "work"},
        };
        float played = 0.0f;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.at);
            // Plays just the difference to the previous step, so the times in the table stay
            // counted from the drop.
            Play(step.at - played);
            played = step.at;
            EXPECT_EQ(elf->IsVisible(), step.elfShown);
            EXPECT_EQ(bench->IsWorking(), step.working);
            EXPECT_EQ(elf->IsResting(), step.resting);
            // A working elf still counts as draggable, although it is hidden; it is the rest that
            // switches this off.
            EXPECT_EQ(elf->IsDraggable(), step.draggable);
            EXPECT_EQ(bench->GetAnimState(), step.benchState);
            // The workplace shows the tools of this elf while it works, and none after.
            EXPECT_EQ(Part("bench", "bench_tool_a")->IsShown(), step.working);
            EXPECT_FALSE(Part("bench", "bench_tool_b")->IsShown());
        }
        // Rested: it can be taken again.
        Press(kElfA);
        EXPECT_EQ(Held(), elf);
        // Ends this drag before the next pass restarts the level.
        Release(kNowhere);
    }
}

TEST_F(StaffTest, AnElfStillRestingCannotBeTaken) {
    SeatClient(0, Sit::tceSitIdle);
    Carry(kElfB, kBench);
    // The work of elf_b is already over by now, unlike that of elf_a, which takes 5 s; the elf is
    // visible again but still resting.
    Play(2.1f);
    ASSERT_TRUE(Staff("elf_b")->IsResting());
    Press(kElfB);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(PickableLocators(), kAllOff);
    // Matches the press, although that press took hold of nothing.
    mBoard->MouseUp(kElfB.x, kElfB.y, 1);
}

TEST_F(StaffTest, AWorkplaceHoldsOneElfAtATime) {
    SeatClient(0, Sit::tceSitIdle);
    QCStaff* bench = Staff("bench");
    Carry(kElfA, kBench);
    ASSERT_EQ(bench->GetHeldElf(), Staff("elf_a"));
    Play(1.0f);

    // The second elf is refused and stays where it was; the first comes back at its time.
    Carry(kElfB, kBench);
    EXPECT_EQ(bench->GetHeldElf(), Staff("elf_a"));
    EXPECT_TRUE(Staff("elf_b")->IsVisible());
    EXPECT_EQ(Staff("elf_b")->GetAnimState(), "idle");
    EXPECT_TRUE(Part("bench", "bench_tool_a")->IsShown());
    EXPECT_FALSE(Part("bench", "bench_tool_b")->IsShown());
    EXPECT_EQ(PickableLocators(), kAllOff);
    // Called directly, past the mouse and the pick manager, to show that the bench itself refuses
    // a second elf even when a drop reaches it.
    bench->AcceptDrop(Staff("elf_b"), true);
    EXPECT_EQ(bench->GetHeldElf(), Staff("elf_a"));
    EXPECT_TRUE(Staff("elf_b")->IsVisible());
    // Since the first drop there has been 1 frame in Carry, 100 in Play, 3 in the second Carry and
    // now 400: 504 frames, or 5.04 s, just past the 5 s of work.
    Play(4.0f);
    EXPECT_FALSE(bench->IsWorking());
    EXPECT_TRUE(Staff("elf_a")->IsVisible());
    EXPECT_TRUE(Staff("elf_a")->IsResting());

    // Free again, it takes the second.
    Carry(kElfB, kBench);
    EXPECT_EQ(bench->GetHeldElf(), Staff("elf_b"));
    EXPECT_TRUE(Part("bench", "bench_tool_b")->IsShown());
    EXPECT_FALSE(Staff("elf_b")->IsVisible());
}

// The bench controls the same seats and table that the show uses, so the end of its work could
// clear the show by mistake. The show starts 1 s into the work and must still be running once the
// work is over.
TEST_F(StaffTest, AWorkEndingDuringAShowLeavesTheShowToItsPerformer) {
    SeatClient(0, Sit::tceSitIdle);
    SeatClient(1, Sit::tceSitIdle);
    Carry(kElfA, kBench);
    ASSERT_TRUE(Staff("bench")->IsWorking());
    EXPECT_FALSE(Seat(0)->IsShowRunning());  // the work itself is no show
    Play(1.0f);
    dynamic_cast<QCClientTable*>(FindItem("table"))->StartShow("singer");
    Play(4.1f);
    ASSERT_FALSE(Staff("bench")->IsWorking());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Seat(i)->IsShowRunning());
        EXPECT_EQ(Seat(i)->GetState(), Sit::tceStaffWork);
    }
}

// The kettle, unlike the bench, starts a show of its own on its seats. Seat 1 is marked as having
// the show while its state stays at eating.
TEST_F(StaffTest, AWorkplaceWithAWorkerSignalGivesItsSeatsThatShowWhileTheElfWorks) {
    SeatClient(0, Sit::tceSitIdle);
    SeatClient(1, Sit::tceEat);
    Carry(kElfA, kKettle);
    ASSERT_TRUE(Staff("kettle")->IsWorking());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Seat(i)->IsShowRunning());
        EXPECT_EQ(Seat(i)->GetShowType(), "group");
    }
    EXPECT_EQ(Seat(0)->GetState(), Sit::tceStaffWork);
    EXPECT_EQ(Seat(1)->GetState(), Sit::tceEat);  // eating first, watching after
    Play(5.1f);
    ASSERT_FALSE(Staff("kettle")->IsWorking());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Seat(i)->IsShowRunning());
    }
    // With the show over, the client who was watching goes back to waiting.
    EXPECT_EQ(Seat(0)->GetState(), Sit::tceSitIdle);
}

TEST_F(StaffTest, WorkAndRestRunOnTheGameClock) {
    SeatClient(0, Sit::tceSitIdle);
    Carry(kElfA, kBench);
    Play(1.0f);
    // About 1 s of the work is used up at this point. The paused 20 s would be four times the
    // whole work time, so a timer that kept running could not be missed.
    float left = Staff("bench")->GetTimer();
    mBoard->Pause();
    Play(20.0f);
    EXPECT_EQ(Staff("bench")->GetTimer(), left);
    EXPECT_TRUE(Staff("bench")->IsWorking());
    mBoard->Resume();
    // Together with the time before the pause this makes 5.11 s of play, enough to finish the
    // work.
    Play(4.1f);
    EXPECT_FALSE(Staff("bench")->IsWorking());
    EXPECT_TRUE(Staff("elf_a")->IsVisible());
}

// The work timer must not depend on the workplace being shown; otherwise the hidden elf would not
// come back.
TEST_F(StaffTest, AHiddenWorkplaceStillEndsItsWork) {
    SeatClient(0, Sit::tceSitIdle);
    Carry(kElfA, kBench);
    Play(1.0f);
    Staff("bench")->SetVisible(false);
    Play(4.1f);
    EXPECT_FALSE(Staff("bench")->IsWorking());
    EXPECT_TRUE(Staff("elf_a")->IsVisible());
    EXPECT_TRUE(Staff("elf_a")->IsResting());
}

}  // namespace
