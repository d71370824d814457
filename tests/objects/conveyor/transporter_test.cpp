#include "objects/conveyor/transporter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/boss.h"
#include "game/game_object_types.h"
#include "objects/machine_fixture.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "support/log_capture.h"
#include "world/board_game.h"

namespace {

// A conveyor made from elements written in the test, its carriers showing "cake", "pie" and "bun".
class ConveyorTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        WriteAnim("tray", {"cake", "pie", "bun"}, 1, 16);
    }
    QCTransporter* Belt(const std::string& attributes, const std::string& generators = "",
                        const std::string& name = "belt") {
        return Machine<QCTransporter>(
            R"(<object class="product_transporter" )" + attributes + ">" + generators + "</object>", name);
    }
    // In the level and activated as play begins: free and hidden until it is loaded.
    QCTransporterItem* Carrier(const std::string& name, const std::string& controller = "belt") {
        auto* carrier = dynamic_cast<QCTransporterItem*>(Make(
            R"(<object class="transporter_item" controller=")" + controller +
                R"("><part name="tray"/><point owner="boss" offs_x="5" offs_y="30" dynamic="1"/></object>)",
            name));
        EXPECT_NE(carrier, nullptr);
        if (!carrier) return nullptr;
        carrier->SetInLevel(true);
        carrier->SetActive(true);
        return carrier;
    }
    static void Frames(int count, std::initializer_list<QCItem*> objects) {
        gFrameTime = 0.01f;
        for (int i = 0; i < count; ++i)
            for (QCItem* object : objects) object->Update();
        gFrameTime = 0.0f;
    }

    LogCapture mLog;
};

TEST_F(ConveyorTest, GeneratorsWithoutAChanceAreDroppedAndTheOthersShareTheDraw) {
    QCTransporter* belt = Belt(R"(speed="100")", R"(<generator product="cake" chance="1"/>
        <generator product="pie" chance="0"/><generator product="" chance="5"/><generator chance="5"/>
        <generator product="bun" chance="3"/><generator product="pie" chance="-2"/>)");
    EXPECT_EQ(mLog.Count("Warning! QCTransporter <belt> ignore product: pie"), 2) << mLog.Text();
    ASSERT_EQ(belt->GetGenerators().size(), 2u);
    EXPECT_FLOAT_EQ(belt->GetGenerators()[0].chance, 0.25f);
    EXPECT_FLOAT_EQ(belt->GetGenerators()[1].chance, 0.75f);
    const struct {
        float r;
        const char* product;
    } draws[] = {{0.0f, "cake"}, {0.25f, "cake"}, {0.26f, "bun"}, {1.0f, "bun"}, {1.5f, "bun"}};
    for (const auto& draw : draws) EXPECT_EQ(belt->ChooseProduct(draw.r), draw.product) << draw.r;
}

TEST_F(ConveyorTest, ThePlacementAddsGeneratorsAndReplacesTheSpeed) {
    auto* belt = dynamic_cast<QCTransporter*>(Make(
        R"(<object class="product_transporter" speed="50" end_x="100"><generator product="cake" chance="1"/></object>)",
        "belt"));
    ASSERT_NE(belt, nullptr);
    belt->BindLevel(Root(R"(<root><object speed="25"><generator product="pie" chance="1"/></object></root>)")
                        .first_child());
    Activate(belt);
    EXPECT_FLOAT_EQ(belt->GetSpeed(), 25.0f);
    ASSERT_EQ(belt->GetGenerators().size(), 2u);
    EXPECT_EQ(belt->GetGenerators()[1].product, "pie");
    QCTransporterItem* cart = Carrier("cart");
    EXPECT_FLOAT_EQ(cart->GetTravelDuration(), 4.0f);
}

// Over many loads of one seed, the products come about as often as their chances say.
TEST_F(ConveyorTest, TheWeightedChoiceFollowsTheChancesWithASeededGenerator) {
    QCTransporter* belt =
        Belt(R"(speed="100" end_x="300" generation_time="0")",
             R"(<generator product="cake" chance="1"/><generator product="bun" chance="3"/>)");
    QCTransporterItem* cart = Carrier("cart");
    std::map<std::string, int> counts;
    SeedRandom(11);
    for (int i = 0; i < 400; ++i) {
        Frames(1, {belt, cart});
        ASSERT_TRUE(cart->IsCarrying());
        cart->Click();
        ASSERT_TRUE(Visit(cart));
        ++counts[Held().at(0)];
        Hold({});
    }
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_NEAR(counts["cake"], 100, 30);
    EXPECT_NEAR(counts["bun"], 300, 30);
}

// With an interval of 1 s and two carriers on a 3 s track, the third load waits for a free carrier.
TEST_F(ConveyorTest, ACarrierIsLoadedAtEachIntervalOnlyWhenOneIsFree) {
    QCTransporter* belt = Belt(R"(speed="100" start_x="0" end_x="300" generation_time="1")",
                               R"(<generator product="pie" chance="1"/>)");
    QCTransporterItem* first = Carrier("first");
    QCTransporterItem* second = Carrier("second");
    EXPECT_FALSE(first->IsVisible());
    std::vector<std::pair<int, std::string>> loads;
    std::map<QCTransporterItem*, bool> carrying;
    for (int frame = 1; frame <= 520; ++frame) {
        Frames(1, {belt, first, second});
        for (QCTransporterItem* cart : {first, second}) {
            if (cart->IsCarrying() && !carrying[cart]) loads.push_back({frame, cart->GetName()});
            carrying[cart] = cart->IsCarrying();
        }
    }
    // Loaded before its own step, a carrier is seen at the end on its 300th step, the load's frame
    // among them, and gone on the next; the belt loads it again on the frame after.
    EXPECT_EQ(loads, (std::vector<std::pair<int, std::string>>{
                         {100, "first"}, {200, "second"}, {401, "first"}, {501, "second"}}));
}

// A carrier glides the track in its length over its speed; on the step that reaches or passes the
// end it is seen there, on the next one it is gone and free. A track of no length is its own end.
TEST_F(ConveyorTest, ACarrierGlidesTheTrackIsSeenAtItsEndAndIsGoneOnTheNextStep) {
    const struct {
        const char* track;
        int halfway;
        IntPoint middle;
        int end;
        IntPoint last;
    } cases[] = {
        {R"(speed="100" end_x="200")", 100, {100, 0}, 200, {200, 0}},
        {R"(speed="25" start_x="10" start_y="20" end_x="40" end_y="60")", 100, {25, 40}, 200, {40, 60}},
        {R"(speed="100" start_x="300" start_y="50" end_y="50")", 150, {150, 50}, 300, {0, 50}},
        // 2.005 s: the step at 2.01 s passes the end (601.5) and shows the carrier there.
        {R"(speed="300" end_x="601.5")", 100, {300, 0}, 201, {601, 0}},
        {R"(speed="100" start_x="50" start_y="60" end_x="50" end_y="60")", 0, {50, 60}, 0, {50, 60}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        std::string belt = "belt" + std::to_string(++n);
        Belt(c.track, "", belt);
        QCTransporterItem* cart = Carrier("cart" + std::to_string(n), belt);
        cart->LoadProduct("cake");
        EXPECT_TRUE(cart->IsVisible());
        EXPECT_EQ(cart->GetCurrentAnim(), "cake");
        Frames(c.halfway, {cart});
        EXPECT_EQ(cart->GetOffset(), c.middle);
        if (c.end > 0) {
            Frames(c.end - c.halfway - 1, {cart});
            EXPECT_TRUE(cart->IsVisible());
            EXPECT_NE(cart->GetOffset(), c.last);
            Frames(1, {cart});
        }
        EXPECT_TRUE(cart->IsVisible());
        EXPECT_TRUE(cart->IsCarrying());
        EXPECT_EQ(cart->GetOffset(), c.last);
        Frames(1, {cart});
        EXPECT_FALSE(cart->IsVisible());
        EXPECT_FALSE(cart->IsCarrying());
    }
}

// Without speed a carrier stays where it was loaded; without a controller it never carries.
TEST_F(ConveyorTest, ACarrierWithoutSpeedOrControllerIsToldAndStaysPut) {
    QCTransporter* belt = Belt(R"(speed="0" start_x="20" end_x="200" generation_time="0")",
                               R"(<generator product="bun" chance="1"/>)");
    EXPECT_EQ(mLog.Count("speed is not above 0"), 1) << mLog.Text();
    QCTransporterItem* cart = Carrier("cart");
    QCTransporterItem* lost = Carrier("lost", "nowhere");
    EXPECT_EQ(mLog.Count("Warning! QCTransporterItem <lost> controller <nowhere> not found"), 1)
        << mLog.Text();
    Frames(500, {belt, cart, lost});
    EXPECT_TRUE(cart->IsCarrying());
    EXPECT_EQ(cart->GetOffset(), IntPoint(20, 0));
    EXPECT_FALSE(lost->IsCarrying());
    EXPECT_EQ(lost->GetController(), nullptr);
}

TEST_F(ConveyorTest, RegisteringTwiceOrUnregisteringAStrangerIsToldAndChangesNothing) {
    QCTransporter* belt = Belt(R"(speed="100" end_x="100")");
    QCTransporterItem* cart = Carrier("cart");
    QCTransporterItem* other = Carrier("other", "nowhere");
    belt->Register(cart);
    EXPECT_EQ(mLog.Count("Warning! QCTransporter::Register <belt> try miltiregister <cart>"), 1)
        << mLog.Text();
    belt->UnRegister(other);
    EXPECT_EQ(mLog.Count("Warning! QCTransporter::UnRegister <belt> can't unregister <other>"), 1)
        << mLog.Text();
    EXPECT_EQ(belt->GetCarriers(), (std::vector<QCTransporterItem*>{cart}));
    cart->SetActive(false);
    EXPECT_TRUE(belt->GetCarriers().empty());
    EXPECT_EQ(mLog.Count("can't unregister"), 1);
}

// The level's objects go in the order they were made: a carrier made before its belt, or after it,
// leaves the other with nothing of it.
TEST_F(ConveyorTest, CarriersAndTheirBeltGoWithTheLevelInEitherOrder) {
    for (bool carriersFirst : {true, false}) {
        SCOPED_TRACE(carriersFirst ? "carriers first" : "belt first");
        mObjects.DestroyLevelObjects();
        std::vector<QCTransporterItem*> carts;
        QCTransporter* belt = nullptr;
        auto makeBelt = [&] {
            belt = Belt(R"(speed="100" end_x="100" generation_time="0")",
                        R"(<generator product="pie" chance="1"/>)");
        };
        if (!carriersFirst) makeBelt();
        for (const char* name : {"cart", "wagon"})
            carts.push_back(dynamic_cast<QCTransporterItem*>(Make(
                R"(<object class="transporter_item" controller="belt"><part name="tray"/></object>)", name)));
        if (carriersFirst) makeBelt();
        for (QCTransporterItem* cart : carts) Activate(cart);
        EXPECT_EQ(belt->GetCarriers(), carts);
        Frames(50, {belt, carts[0], carts[1]});
        EXPECT_TRUE(carts[0]->IsCarrying() && carts[1]->IsCarrying());
        mObjects.DestroyLevelObjects();
    }
}

// The title character takes from a carrier only when the carrier was clicked, carries, and a hand
// has room; otherwise the carrier keeps gliding.
TEST_F(ConveyorTest, OnlyTheTitleCharacterTakesFromAClickedCarrierWithRoomInItsHands) {
    const struct {
        const char* what;
        bool clicked;
        std::vector<const char*> hands;
        bool boss;
        bool takes;
    } cases[] = {
        {"clicked, hands free", true, {}, true, true}, {"clicked, one hand free", true, {"cup"}, true, true},
        {"not clicked", false, {}, true, false},       {"hands full", true, {"cup", "tea"}, true, false},
        {"another visitor", true, {}, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "belt" + std::to_string(++n);
        QCTransporter* belt = Belt(R"(speed="100" end_x="200")", "", name);
        QCTransporterItem* cart = Carrier("cart" + std::to_string(n), name);
        cart->LoadProduct("pie");
        Frames(50, {belt, cart});
        if (c.clicked) {
            EXPECT_TRUE(cart->Click());
        }
        mBoss->Hands().clear();
        for (const char* held : c.hands) mBoss->Hands().Add(HeldThing(held));
        EXPECT_EQ(Visit(cart, c.boss ? mBoss : mOther), c.takes);
        EXPECT_EQ(cart->IsCarrying(), !c.takes);
        EXPECT_EQ(cart->IsVisible(), !c.takes);
        if (c.takes) {
            EXPECT_EQ(Held().back(), "pie");
        }
        Frames(1, {belt, cart});
        EXPECT_EQ(cart->GetOffset(), c.takes ? IntPoint(50, 0) : IntPoint(51, 0));
        Hold({});
    }
}

// Clicked and never reached, the carrier leaves at the end; the late visit does nothing, and the
// belt loads the carrier again.
TEST_F(ConveyorTest, AClickedCarrierThatIsNotReachedLeavesAtTheEndAndIsFreeAgain) {
    QCTransporter* belt =
        Belt(R"(speed="100" end_x="100" generation_time="0.5")", R"(<generator product="cake" chance="1"/>)");
    QCTransporterItem* cart = Carrier("cart");
    Frames(50, {belt, cart});
    ASSERT_TRUE(cart->IsCarrying());
    cart->Click();
    Frames(100, {belt, cart});
    EXPECT_FALSE(cart->IsCarrying());
    EXPECT_FALSE(cart->IsClicked());
    EXPECT_FALSE(cart->IsVisible());
    EXPECT_FALSE(Asks(cart));
    EXPECT_TRUE(Held().empty());
    Frames(1, {belt, cart});
    EXPECT_TRUE(cart->IsCarrying());
    EXPECT_FALSE(cart->IsClicked());
    EXPECT_EQ(cart->GetOffset(), IntPoint(1, 0));
}

// A level of the belt and one carrier, played on a board of its own by the mouse with the real title
// character: the carrier is clicked while it glides, and the character follows its approach point.
class ConveyorBoard : public QCBoard_Game {
  public:
    bool IsLevelFinished() override { return false; }
    // As the level game does with a click.
    void OnObjectClicked(QCItem* object) override {
        auto* pick = dynamic_cast<QCPickItem*>(object);
        if (pick && GetBoss()) GetBoss()->QueueTarget(pick, true);
    }
};

// The belt runs from (0, 100) to (400, 100) at 100 pixels a second and loads its one carrier after
// 10 s, and again 10 s after that; the character starts at A
// (300, 300) and walks at 200; the carrier's approach point is 8 right of it and 40 below.
constexpr const char* kConveyorObjects = R"(<root><objects>
  <object name="belt" class="product_transporter" start_x="0" start_y="100" end_x="400" end_y="100"
    speed="100" generation_time="10"><generator product="cake" chance="1"/></object>
  <object name="cart" class="transporter_item" controller="belt"><part name="tray"/>
    <point owner="boss" offs_x="8" offs_y="40" dynamic="1" direction="t"/></object>
  <object name="boss" class="boss" start_point="A"/>
</objects>
<graphs><graph name="boss"><points><point name="A" x="300" y="300"/></points>
  <edges><edge p1="A" p2="cart"/></edges></graph></graphs>
<perses><pers name="boss" move_speed="200"/></perses>
</root>)";

constexpr const char* kConveyorLevel = R"(<root><level doc="obj\belt.xml"><objects>
  <object name="belt"/><object name="cart"/><object name="boss"/>
</objects></level></root>)";

class ConveyorWalkTest : public PickTest {
  protected:
    void SetUp() override {
        PickTest::SetUp();
        WriteAnim("tray", {"cake"}, 1, 16);
        FillObjectTypes();
        FillGameObjectTypes();
        WriteText("obj/belt.xml", kConveyorObjects);
        WriteText("levels/belt.xml", kConveyorLevel);
        mConfig.load_string(kConveyorObjects);
        LoadPersParams(mConfig.child("root"));
        SeedRandom(3);
        mBoard = std::make_unique<ConveyorBoard>();
        ASSERT_TRUE(mBoard->PlayLevel("levels\\belt.xml"));
        mCart = dynamic_cast<QCTransporterItem*>(FindItem("cart"));
        mBoss = GetBoss();
        ASSERT_TRUE(mCart && mBoss);
    }
    void TearDown() override {
        mBoard.reset();
        ClearPersParams();
        GetObjectTypes().Fill("boss", nullptr);
        PickTest::TearDown();
    }
    // A draw (the pick pass), then the play step, as the program runs a frame.
    void Frame() {
        platform::Graphics g(&mCanvas);
        mBoard->Paint(g);
        mBoard->UpdatePlay();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Press(IntPoint at) {
        mBoard->MouseMove(at.x, at.y);
        Frame();
        mBoard->MouseDown(at.x, at.y, 1);
        mBoard->MouseUp(at.x, at.y, 1);
    }
    void WaitForLoad() {
        for (int i = 0; i < 1100 && !mCart->IsCarrying(); ++i) Frame();
        ASSERT_TRUE(mCart->IsCarrying());
    }
    IntPoint ApproachPoint() const { return mCart->LocalToScreen({8, 40}); }

    pugi::xml_document mConfig;
    std::unique_ptr<ConveyorBoard> mBoard;
    QCTransporterItem* mCart = nullptr;
    QCBoss* mBoss = nullptr;
    platform::Image mCanvas{1024, 768};
};

TEST_F(ConveyorWalkTest, TheTitleCharacterFollowsAClickedCarrierToItsMovedPointAndTakesItsProduct) {
    EXPECT_TRUE(mCart->IsAlphaPick());
    EXPECT_FALSE(mCart->IsVisible());
    WaitForLoad();
    EXPECT_EQ(mCart->GetOffset(), IntPoint(1, 100));
    Frames(50);
    EXPECT_EQ(mCart->GetOffset(), IntPoint(51, 100));
    Press(mCart->LocalToScreen({8, 8}));
    Frame();
    ASSERT_TRUE(mCart->IsClicked());
    ASSERT_EQ(mBoss->GetTargets().size(), 1u);
    IntPoint clickedAt = ApproachPoint();
    for (int frame = 0; frame < 300 && mBoss->GetHeldThings().empty(); ++frame) {
        EXPECT_TRUE(mCart->IsCarrying());
        Frame();
    }
    ASSERT_EQ(mBoss->GetHeldThings().size(), 1u);
    EXPECT_EQ(mBoss->GetHeldThings().GetAt(0).GetName(), "cake");
    EXPECT_FALSE(mCart->IsCarrying());
    EXPECT_FALSE(mCart->IsVisible());
    // It reached the point where the carrier had glided to, well past where it was clicked.
    EXPECT_EQ(mBoss->GetPosition(), ApproachPoint());
    EXPECT_GT(mBoss->GetPosition().x, clickedAt.x + 50);
    EXPECT_EQ(mBoss->GetPosition().y, 140);
    EXPECT_TRUE(mBoss->GetTargets().empty());
}

// The character sent after a carrier that leaves before it gets there arrives at the end of the
// track with empty hands.
TEST_F(ConveyorWalkTest, ACarrierThatLeavesBeforeTheCharacterArrivesGivesNothing) {
    WaitForLoad();
    Frames(370);
    Press(mCart->LocalToScreen({8, 8}));
    Frame();
    ASSERT_TRUE(mCart->IsClicked());
    ASSERT_EQ(mBoss->GetTargets().size(), 1u);
    Frames(200);
    EXPECT_FALSE(mCart->IsCarrying());
    EXPECT_TRUE(mBoss->GetTargets().empty());
    EXPECT_TRUE(mBoss->GetHeldThings().empty());
    EXPECT_EQ(mBoss->GetPosition(), IntPoint(408, 140));
}

}  // namespace
