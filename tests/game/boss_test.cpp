/*
 * Drives the boss character through a small level, built from the XML text below, and checks its
 * hands, its animations, the placing of carried products, trashing, the tutorial lock and idle
 * fidgets. The fixture writes animations and XML, fills the global tables, starts the level and
 * keeps pointers to the character, picker and bin. Tests then put products in the hands or queue a
 * target, step the board frame by frame and read the resulting state. The expected numbers come
 * from that XML: offsets from the correctors, frame counts from the walking speed, the trash time
 * and the idle restart time.
 */
#include "game/boss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers.h"
#include "game/config_tables.h"
#include "game/game_object_types.h"
#include "support/log_capture.h"
#include "support/terminal_text.h"
#include "support/test_tutorial.h"
#include "world/board_game.h"
#include "world/object_type_registry.h"
#include "world/pick_fixture.h"

namespace {

// A board whose level never ends, so play runs as long as the test needs.
class PlayingBoard : public QCBoard_Game {
  public:
    bool IsLevelFinished() override { return false; }
};

// A picker of one product: the character takes a copy when its hands have room.
class TestPicker : public QCPickItem, public QThingOwner {
  public:
    // Agrees to trial and real visits alike and leaves result as it was. The product on offer is
    // whatever a test last gave to SetThing.
    bool Interact(QCItem* other, bool testOnly, int& result) override { return true; }
};

// Accepts a visit without touching the visitor, so the emptied hands and the walking lock seen in
// the tests are not the work of this override.
class TestTrash : public QCPickItem {
  public:
    bool Interact(QCItem* other, bool testOnly, int& result) override { return true; }
};

// The character starts at A (0, 0) and walks at 100 pixels a second; the picker stands at B
// (100, 0), the trash bin at C (0, 100).
constexpr const char* kObjects = R"(<root><objects>
  <object name="boss" class="boss" start_point="A" trash_time="2">
    <part name="boss"/>
    <part name="boss_right_product" ignore_broadcast_state="1"/>
    <part name="boss_left_product" ignore_broadcast_state="1"/>
    <part name="boss_two_product" ignore_broadcast_state="1"/>
    <right_corrector direction="right" offs_x="12" offs_y="-30" over="1"/>
    <right_corrector direction="bottom" offs_x="-14" offs_y="-28"/>
    <right_corrector direction="sideways" offs_x="99" offs_y="99" over="1"/>
    <left_corrector direction="right" offs_x="-6" offs_y="-31"/>
    <left_corrector direction="bottom" offs_x="14" offs_y="-28" over="1"/>
    <center_corrector direction="bottom" offs_x="0" offs_y="-34" over="1"/>
    <center_corrector direction="bottom" offs_y="-36"/>
  </object>
  <object name="picker" class="signal_picker"><point owner="boss" direction="t"/></object>
  <object name="trash" class="trash_bin"><point owner="boss" direction="b"/></object>
</objects>
<graphs><graph name="boss"><points>
  <point name="A" x="0" y="0"/><point name="picker" x="100" y="0"/><point name="trash" x="0" y="100"/>
</points><edges><edge p1="A" p2="picker"/><edge p1="A" p2="trash"/></edges></graph></graphs>
<perses><pers name="boss" move_speed="100" idle_rastart_time_min="1" idle_rastart_time_max="1"
  idle_anim_count="3"/></perses>
<productions><double_slot name="tray"/><collected name="cookie" max_count="3"/></productions>
</root>)";

// The objects are named here and defined in the document that doc points to. The names must match
// those in kObjects, because SetUp looks the objects up by them.
constexpr const char* kLevel = R"(<root><level doc="obj\boss.xml"><objects>
  <object name="boss"/><object name="picker"/><object name="trash"/>
</objects></level></root>)";

// Gives 60 states, five orientations by twelve animations. idle01 to idle03 match
// idle_anim_count="3" in the XML. "wave" exists as an animation of the body so that a test can
// play one that the product placing does not know.
std::vector<std::string> BodyStates() {
    std::vector<std::string> states;
    for (const char* orient : {"t", "r", "b", "l", "tr"})
        for (const char* anim : {"idle", "idle_r", "idle_lr", "idle_hard", "move", "move_r", "move_lr",
                                 "move_hard", "idle01", "idle02", "idle03", "wave"})
            states.push_back(std::string(orient) + anim);
    return states;
}

// Products have no diagonal states: a body facing "tr" carries its product as "r". Stacked cookies
// need their own skins, cookie02 and cookie03, since the size of the stack is part of the name.
std::vector<std::string> ProductStates() {
    std::vector<std::string> states;
    for (const char* product : {"coffee", "cake", "tray", "cookie02", "cookie03"})
        for (const char* orient : {"t", "r", "b", "l"})
            for (const char* anim : {"idle", "move"}) states.push_back(std::string(product) + orient + anim);
    return states;
}

// Every test gets a fresh level, but the object types, product tables and parameters are global,
// so TearDown has to undo what SetUp filled in.
class BossTest : public PickTest {
  protected:
    // The order matters: animations, object types and tables have to be in place before PlayLevel
    // creates the objects that use them.
    void SetUp() override {
        PickTest::SetUp();
        WriteAnim("boss", BodyStates(), 2, 8);
        for (const char* part : {"boss_right_product", "boss_left_product", "boss_two_product"})
            WriteAnim(part, ProductStates(), 2, 8);
        FillGameObjectTypes();
        // Registered after the game's own types, so that the level creates the test classes for
        // these two names. With other classes there, the dynamic_casts below would give null.
        GetObjectTypes().Fill("signal_picker", MakeType<QCItem, TestPicker>);
        GetObjectTypes().Fill("trash_bin", MakeType<QCItem, TestTrash>);
        WriteText("obj/boss.xml", kObjects);
        WriteText("levels/boss.xml", kLevel);
        // The same text serves twice: as a file it defines the level's objects, and parsed here it
        // feeds the character parameters, idle settings and product tables.
        mConfig.load_string(kObjects);
        LoadPersParams(mConfig.child("root"));
        LoadPersIdle(mConfig.child("root"));
        LoadProductions(mConfig.child("root"));
        // Seeded before the character exists, so its random choices start from the same sequence
        // in every run.
        SeedRandom(5);
        mBoard = std::make_unique<PlayingBoard>();
        // A failed ASSERT here skips the test body, but TearDown still runs, so TearDown must not
        // rely on mBoss, mPicker or mTrash being set.
        ASSERT_TRUE(mBoard->PlayLevel("levels\\boss.xml"));
        mBoss = GetBoss();
        mPicker = dynamic_cast<TestPicker*>(FindItem("picker"));
        mTrash = dynamic_cast<TestTrash*>(FindItem("trash"));
        ASSERT_TRUE(mBoss && mPicker && mTrash);
        ASSERT_EQ(mBoss, FindItem("boss"));
        mPicker->SetThing(HeldThing("coffee"));
    }
    void TearDown() override {
        // The board goes first, while the tables and types its objects were built from are still
        // filled. The check after it makes sure that the global pointer to the character does not
        // outlive the level.
        mBoard.reset();
        EXPECT_EQ(GetBoss(), nullptr);
        ClearPersParams();
        ClearConfigTables();
        gDoubleSlotProducts.clear();
        gCollectedProducts.clear();
        for (const char* type : {"boss", "signal_picker", "trash_bin"}) GetObjectTypes().Fill(type, nullptr);
        PickTest::TearDown();
    }
    // The tests count on about 100 frames to a second of play: at 100 pixels a second the 100
    // pixels to the picker take about 100 frames, and the trash time of 2 takes about 200.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) mBoard->UpdatePlay();
    }
    // Replaces the contents of the hands directly, without a visit to the picker. Equal
    // collectable products join into one stack, so {"cookie", "cookie"} fills one hand. The body
    // animation is not refreshed here; tests that check it call OnNotify or let the character act.
    void Hold(const std::vector<std::string>& products) {
        mBoss->GetHeldThings().clear();
        for (const std::string& product : products) mBoss->GetHeldThings().Add(HeldThing(product));
    }
    QCItemPart* Part(const char* name) const { return mBoss->FindPart(name); }
    // Whether the carried part is drawn after the body in a freshly built draw list.
    bool DrawnOver(QCItemPart* carried) {
        const std::vector<QCItemPart*>& list = ServiceSlot<ZOrderManager>::Get()->GetDrawList(true);
        auto body = std::find(list.begin(), list.end(), Part("boss"));
        auto product = std::find(list.begin(), list.end(), carried);
        // If a part were missing, its iterator would be end() and the comparison below would say
        // nothing about the drawing order.
        EXPECT_TRUE(body != list.end() && product != list.end());
        return product > body;
    }

    pugi::xml_document mConfig;
    std::unique_ptr<QCBoard_Game> mBoard;
    // These three point to objects of the running level and must not be used once mBoard is reset.
    QCBoss* mBoss = nullptr;
    TestPicker* mPicker = nullptr;
    TestTrash* mTrash = nullptr;
};

TEST_F(BossTest, StartsIdleWithEmptyHandsFacingTheFront) {
    EXPECT_EQ(mBoss->GetState(), QCBoss::kIdle);
    EXPECT_EQ(mBoss->GetOrient(), "b");
    EXPECT_EQ(mBoss->GetCurrentAnim(), "idle");
    EXPECT_FLOAT_EQ(mBoss->GetTrashTime(), 2.0f);
    // The parts are checked after one frame, so that the character has had an update in which to
    // settle what its hands show.
    Frames(1);
    for (const char* part : {"boss_right_product", "boss_left_product", "boss_two_product"})
        EXPECT_FALSE(Part(part)->IsShown()) << part;
}

// The character agrees to visit the objects it works with, and to no other: the charging station is
// clicked, and the rechargeable object refuses every visit itself.
TEST_F(BossTest, AgreesToVisitOnlyTheObjectsItWorksWith) {
    // The two "item" rows differ in name alone: for this class the name decides, and "salad_bowl"
    // is accepted where "bowl" is not.
    const struct {
        const char* className;
        const char* name;
        bool agrees;
    } cases[] = {
        {"item_converter", "grill", true},
        {"pers_button", "button", true},
        {"dock", "dock", true},
        {"item", "salad_bowl", true},
        {"item", "bowl", false},
        {"charge_picker", "station", false},
        {"rechargable", "lamp", false},
        {"bike", "bike", false},
    };
    for (const auto& c : cases) {
        QCItem other;
        other.SetClassName(c.className);
        other.SetName(c.name);
        int result = 0;
        EXPECT_EQ(mBoss->Interact(&other, true, result), c.agrees) << c.className << " " << c.name;
        // The answer to a real visit is false even for objects that the trial call accepts, so the
        // two calls must not be treated as the same question.
        EXPECT_FALSE(mBoss->Interact(&other, false, result)) << c.className << " " << c.name;
    }
}

TEST_F(BossTest, CorrectorsReadEachDirectionAndSkipUnknownOnes) {
    // The index follows the order top, right, bottom, left. Entries 0 and 3 have no element in the
    // XML and must stay at zero; the 99 of the "sideways" element would show up there if an
    // unknown direction fell back to one of them.
    const QCBoss::Corrector& right = mBoss->GetRightCorrector();
    EXPECT_EQ(right[1].offsX, 12);
    EXPECT_EQ(right[1].offsY, -30);
    EXPECT_TRUE(right[1].over);
    EXPECT_FALSE(right[2].over);
    EXPECT_EQ(right[0].offsX, 0);
    EXPECT_EQ(right[3].offsX, 0);
    // A second element of a direction changes only what it names.
    EXPECT_EQ(mBoss->GetCenterCorrector()[2].offsX, 0);
    EXPECT_EQ(mBoss->GetCenterCorrector()[2].offsY, -36);
    EXPECT_TRUE(mBoss->GetCenterCorrector()[2].over);
}

TEST_F(BossTest, IdleAndWalkAnimationsFollowWhatTheHandsHold) {
    const struct {
        std::vector<std::string> hands;
        const char* suffix;
    } cases[] = {{{}, ""},
                 {{"coffee"}, "_r"},
                 {{"coffee", "cake"}, "_lr"},
                 {{"tray"}, "_hard"},
                 {{"cookie", "cookie"}, "_r"}};
    // Two frames move the character a pixel or two, so even after all five rows it is far from the
    // bin and still walking when checked. Clearing the targets and switching it off and on brings
    // it back to idle for the next row.
    for (const auto& c : cases) {
        Hold(c.hands);
        mBoss->OnNotify(1);
        EXPECT_EQ(mBoss->GetCurrentAnim(), std::string("idle") + c.suffix) << c.hands.size();
        mBoss->QueueTarget(mTrash, false);
        Frames(2);
        EXPECT_EQ(mBoss->GetState(), QCBoss::kWalking);
        EXPECT_EQ(mBoss->GetCurrentAnim(), std::string("move") + c.suffix);
        mBoss->ClearTargets();
        mBoss->SetActive(false);
        mBoss->SetActive(true);
    }
}

TEST_F(BossTest, ArrivalAtAPickerTakesItsProductAndShowsItInTheRightHand) {
    mBoss->QueueTarget(mPicker, true);
    // After 40 frames the character is less than halfway and faces its direction of travel. The
    // next 70 bring the total to 110, past the 100 or so that the walk needs.
    Frames(40);
    EXPECT_EQ(mBoss->GetFacing(), "r");
    Frames(70);
    EXPECT_FALSE(mBoss->IsWalking());
    EXPECT_EQ(mBoss->GetPosition(), IntPoint(100, 0));
    ASSERT_EQ(mBoss->GetHeldThings().size(), 1u);
    EXPECT_EQ(mBoss->GetHeldThings().GetAt(0).GetName(), "coffee");
    // Idle again, facing the front, with the product on the right corrector's bottom entry.
    EXPECT_EQ(mBoss->GetState(), QCBoss::kIdle);
    EXPECT_EQ(mBoss->GetOrient(), "b");
    EXPECT_EQ(mBoss->GetCurrentAnim(), "idle_r");
    Frames(1);
    QCItemPart* product = Part("boss_right_product");
    EXPECT_TRUE(product->IsShown());
    EXPECT_EQ(product->GetSkin(), "coffee");
    EXPECT_EQ(product->GetOrient(), "b");
    // The product plays plain "idle" while the body plays "idle_r": the suffix for the hands
    // belongs to the body alone.
    EXPECT_EQ(product->GetCurrentAnim(), "idle");
    EXPECT_EQ(product->GetPartOffset(), IntPoint(-14, -28));
    EXPECT_FALSE(Part("boss_left_product")->IsShown());
}

TEST_F(BossTest, FullHandsTakeOnlyWhatStacksOntoThem) {
    Hold({"cake", "tea"});
    mBoss->QueueTarget(mPicker, false);
    Frames(110);
    ASSERT_EQ(mBoss->GetPosition(), IntPoint(100, 0));
    EXPECT_EQ(mBoss->GetHeldThings().size(), 2u);
    EXPECT_EQ(mBoss->GetHeldThings().Find("coffee"), mBoss->GetHeldThings().end());
    // The character already stands at the picker, so two frames are enough for this visit. The
    // cookie joins the one in hand: still two entries, but the first now counts 2, within the
    // max_count of 3.
    Hold({"cookie", "cake"});
    mPicker->SetThing(HeldThing("cookie"));
    mBoss->QueueTarget(mPicker, false);
    Frames(2);
    EXPECT_EQ(mBoss->GetHeldThings().size(), 2u);
    EXPECT_EQ(mBoss->GetHeldThings().GetAt(0).GetCount(), 2);
    EXPECT_EQ(mBoss->GetCurrentAnim(), "idle_lr");
}

// The offset and the over flag come from the corrector of the hand used, at the entry for the
// product's direction. The tray row shows two center elements merged: the first gives over="1",
// the second changes the vertical offset to -36.
TEST_F(BossTest, ProductsArePlacedByDirectionAndDrawnOverOrUnderTheBody) {
    const struct {
        const char* orient;
        std::vector<std::string> hands;
        const char* part;
        IntPoint offset;
        const char* letter;
        const char* skin;
        bool over;
    } cases[] = {
        {"tr", {"coffee"}, "boss_right_product", {12, -30}, "r", "coffee", true},
        {"b", {"coffee"}, "boss_right_product", {-14, -28}, "b", "coffee", false},
        {"r", {"coffee", "cake"}, "boss_left_product", {-6, -31}, "r", "cake", false},
        {"b", {"coffee", "cake"}, "boss_left_product", {14, -28}, "b", "cake", true},
        {"b", {"tray"}, "boss_two_product", {0, -36}, "b", "tray", true},
        {"b", {"cookie", "cookie"}, "boss_right_product", {-14, -28}, "b", "cookie02", false},
    };
    for (const auto& c : cases) {
        Hold(c.hands);
        mBoss->SetOrient(c.orient, true);
        mBoss->PlayAnim("idle", true, true);
        // Called directly instead of through a frame, so that nothing else can change the
        // orientation or animation just set.
        mBoss->UpdateHands();
        QCItemPart* product = Part(c.part);
        EXPECT_TRUE(product->IsShown()) << c.part;
        EXPECT_EQ(product->GetPartOffset(), c.offset) << c.orient << " " << c.part;
        EXPECT_EQ(product->GetOrient(), c.letter);
        EXPECT_EQ(product->GetSkin(), c.skin);
        EXPECT_EQ(product->GetCurrentAnim(), "idle");
        EXPECT_EQ(DrawnOver(product), c.over) << c.orient << " " << c.part;
    }
}

TEST_F(BossTest, UnknownBodyAnimationIsLoggedAndTheProductStillPlaced) {
    LogCapture log;
    Hold({"coffee"});
    mBoss->PlayAnim("wave", true, true);
    // Four updates with the same unknown animation must leave one report, or a long animation
    // would flood the log. The product falls in place by the body's direction, here the bottom
    // entry of the right corrector.
    for (int frame = 0; frame < 4; ++frame) mBoss->UpdateHands();
    EXPECT_EQ(log.Count("Error: undefined anim (QCBoss::UpdateHeldItems)"), 1);
    EXPECT_EQ(log.Count("plays \"wave\""), 1) << log.Text();
    EXPECT_TRUE(Part("boss_right_product")->IsShown());
    EXPECT_EQ(Part("boss_right_product")->GetPartOffset(), IntPoint(-14, -28));
    mBoss->PlayAnim("idle02", true, true);
    EXPECT_EQ(TerminalText([&] { mBoss->UpdateHands(); }), "") << "a diagnostic, off the terminal by default";
}

TEST_F(BossTest, TrashEmptiesTheHandsAndLocksWalkingForTheTrashTime) {
    Hold({"cookie", "cake"});
    // Stacks onto the first cookie, so the hands hold two cookies and a cake. The bin has to clear
    // whole stacks from both hands, not one unit.
    mBoss->GetHeldThings().Add(HeldThing("cookie"));
    mBoss->QueueTarget(mTrash, false);
    Frames(101);
    EXPECT_TRUE(mBoss->GetHeldThings().empty());
    EXPECT_EQ(mBoss->GetState(), QCBoss::kTrashing);
    EXPECT_EQ(mBoss->GetCurrentAnim(), "idle");
    // A target queued during the lock is kept, not dropped. After 190 frames the lock of about 200
    // still holds; 12 more pass its end, and the walk starts without a new request.
    mBoss->QueueTarget(mPicker, false);
    Frames(190);
    EXPECT_EQ(mBoss->GetPosition(), IntPoint(0, 100));
    EXPECT_FALSE(mBoss->IsWalking());
    Frames(12);
    EXPECT_EQ(mBoss->GetState(), QCBoss::kWalking);
    EXPECT_TRUE(mBoss->IsWalking());
}

TEST_F(BossTest, TrashLockEndsInIdleFacingTheFront) {
    Hold({"coffee"});
    mBoss->QueueTarget(mTrash, false);
    Frames(101);
    ASSERT_EQ(mBoss->GetState(), QCBoss::kTrashing);
    // Turned away on purpose during the lock, so that the final "b" has to come from the end of
    // the lock and not from the pose on arrival.
    mBoss->SetOrient("l", true);
    Frames(210);
    EXPECT_EQ(mBoss->GetState(), QCBoss::kIdle);
    EXPECT_EQ(mBoss->GetOrient(), "b");
    EXPECT_FALSE(mBoss->IsTimerRunning());
}

TEST_F(BossTest, TutorialLockQueuesTargetsButHoldsTheWalk) {
    TestTutorial tutorial;
    // Declared after the tutorial, so it is destroyed first and the tutorial outlives its
    // installation.
    ServiceInstall<QITutorial> installed(&tutorial);
    tutorial.pages = true;
    tutorial.flags = {"boss_lock_movement"};
    mBoss->QueueTarget(mPicker, true);
    EXPECT_EQ(mBoss->GetTargets().size(), 1u);
    Frames(20);
    EXPECT_FALSE(mBoss->IsWalking());
    EXPECT_EQ(mBoss->GetPosition(), IntPoint(0, 0));
    // Without active pages the flag holds nothing.
    tutorial.pages = false;
    // Twenty frames cover about 20 of the 100 pixels, so the character is still on its way when
    // checked.
    mBoss->QueueTarget(mPicker, true);
    Frames(20);
    EXPECT_TRUE(mBoss->IsWalking());
}

TEST_F(BossTest, FidgetsOnlyWithEmptyHandsAfterTheCountdown) {
    EXPECT_FLOAT_EQ(mBoss->GetIdleCountdown(), 1.0f);
    // The restart time has equal minimum and maximum, so the countdown is exactly 1 second: 99
    // frames stay just short of it and 101 just pass it.
    Frames(99);
    EXPECT_EQ(mBoss->GetCurrentAnim(), "idle");
    Frames(2);
    const std::string fidget = mBoss->GetCurrentAnim();
    EXPECT_TRUE(fidget == "idle01" || fidget == "idle02" || fidget == "idle03") << fidget;

    mBoss->SetActive(false);
    mBoss->SetActive(true);
    Hold({"coffee"});
    mBoss->OnNotify(1);
    // About three countdowns long, so a fidget would have had time to start if a full hand did not
    // prevent it.
    Frames(300);
    EXPECT_EQ(mBoss->GetCurrentAnim(), "idle_r");
}

TEST_F(BossTest, SameSeedPicksTheSameFidgets) {
    auto fidgets = [&](uint32_t seed) {
        SeedRandom(seed);
        std::vector<std::string> seen;
        for (int round = 0; round < 6; ++round) {
            // Switching off and on restarts the idle countdown, so each round runs 101 frames from
            // a fresh start and records the fidget just begun.
            mBoss->SetActive(false);
            mBoss->SetActive(true);
            Frames(101);
            seen.push_back(mBoss->GetCurrentAnim());
        }
        return seen;
    };
    std::vector<std::string> first = fidgets(11);
    EXPECT_EQ(fidgets(11), first);
    // Guards against a picker that gives the same fidget every time, which would pass the
    // comparison above without using the seed.
    EXPECT_GT(std::count_if(first.begin(), first.end(), [&](const std::string& a) { return a != first[0]; }),
              0);
}

}  // namespace
