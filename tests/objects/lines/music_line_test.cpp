/*
 * Drives a production line frame by frame and checks what its machines show, hold and sound. A
 * visit to the order point hands a held product to the factory, the factory charges a tray that
 * can make it, and the tray keeps the finished product until a visit takes it; a signal sent to
 * the factory skips the order point. Build makes two trays, a factory and an order point under
 * fresh names, and Play then steps the objects given to it. A breakdown holds the charge or the
 * birth until a visit starts the repair, after which that work begins again from its start.
 */
#include <gtest/gtest.h>

#include "line_fixture.h"
#include "objects/lines/music_line.h"
#include "support/sound_recorder.h"

namespace {

// The pointers name the line built last. A further Build in the same test points them at new
// machines and leaves the earlier ones in place, so a loop must not expect an empty level.
class MusicLineTest : public LineTest {
  protected:
    void SetUp() override {
        LineTest::SetUp();
        WriteAnim("loading_circle", {"idle"}, 2, 4);
        // The stork serves as birth part and knows "teddy" but not "cup", which gives the tests
        // one birth it can show and one it cannot.
        WriteAnim("stork", {"idle", "teddy", "work", "broken", "birth"}, 2, 4);
        WriteAnim("spark", {"idle", "teddy", "work", "broken"}, 2, 4);
        // With both "idle" and "idle_base" a test can tell a part that takes its turn from one
        // that rests.
        WriteAnim("drum", {"idle", "idle_base", "work", "broken"}, 2, 4);
    }
    // The factory as the signal pickers reach it.
    static QISignalListener* Signal(QCMusicFactory* factory) { return factory; }
    // Two trays (the second only when named), both broken with the factory; names of their own per build.
    void Build(const std::string& factory, const std::string& tray2 = "", const std::string& tray1 = "") {
        // Raised before use, so the first line is number 1. The machines find each other by name,
        // and the number keeps a line built in a loop from finding the trays of the round before.
        std::string n = std::to_string(++mLines);
        // The tray's attributes land inside its opening tag and mTrayParts among its children, so
        // a test has to set mTrayParts before it calls Build.
        mTray1 = Machine<QCMusicCharger>(R"(<object class="music_charger" product_part="bear" )" + tray1 +
                                             R"(><part name="bear"/>)" + mTrayParts + "</object>",
                                         "music_charger1_" + n);
        // The second tray is made in each build, even when the factory does not get its name.
        mTray2 = Machine<QCMusicCharger>(R"(<object class="music_charger" product_part="bear" )" + tray2 +
                                             R"(><part name="bear"/>)" + mTrayParts + "</object>",
                                         "music_charger2_" + n);
        // An empty tray2 leaves additional_charger empty, while both trays are listed as broken
        // satellites either way. Any text in tray2 names the second tray to the factory, even an
        // attribute that sets no product of its own.
        mFactory = Machine<QCMusicFactory>(
            R"(<object class="music_factory" charger="music_charger1_)" + n + R"(" additional_charger=")" +
                (tray2.empty() ? "" : "music_charger2_" + n) + R"(" factory_part="works" )" + factory +
                R"(><part name="works"/><accessible production="teddy"/><accessible production="robot"/>
                <broken_satellites object="music_charger1_)" +
                n + R"("/><broken_satellites object="music_charger2_)" + n + R"("/></object>)",
            "factory" + n);
        mOrder = Machine<QCMusicOrder>(R"(<object class="music_order" factory="factory)" + n + R"("/>)",
                                       "order" + n);
    }
    // Every object of the line switched off, then on again in the order they were made.
    void Restart() {
        // All four go off before the first comes on again, so none wakes beside a partner that is
        // still in its old work.
        for (QCItem* object : std::initializer_list<QCItem*>{mTray1, mTray2, mFactory, mOrder})
            object->SetActive(false);
        for (QCItem* object : std::initializer_list<QCItem*>{mTray1, mTray2, mFactory, mOrder})
            object->SetActive(true);
    }
    // Frames until the factory is whole again, at most 10 s.
    void Repair() {
        // The limit keeps a factory that stays broken from hanging the test. The loop then ends
        // without a failure, and the caller's own checks have to show it.
        for (int frame = 0; frame < 1000 && mFactory->IsBroken(); ++frame)
            Play(0.01f, {mFactory, mTray1, mTray2});
    }
    // Parts the trays carry beside the product part "bear".
    std::string mTrayParts;
    // Counts the builds of one test; the framework makes a new fixture for each test, so it starts
    // at 0 there.
    int mLines = 0;
    QCMusicCharger *mTray1 = nullptr, *mTray2 = nullptr;
    QCMusicFactory* mFactory = nullptr;
    QCMusicOrder* mOrder = nullptr;
};

// The cook multiplier must leave the charge alone: at 2.0 without the upgrade it still takes 3 s,
// and at 0.5 with it 1.5 s. The two Play calls bracket the end, so a charge of 3 s has to finish
// between 2.95 s and 3.05 s.
TEST_F(MusicLineTest, AVisitWithAHeldProductChargesATrayOnThePlainClockOrTheUpgradedTime) {
    const struct {
        float cook;
        bool upgraded;
        float charge;
    } cases[] = {{1.0f, false, 3.0f}, {2.0f, false, 3.0f}, {1.0f, true, 1.5f}, {0.5f, true, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cook) + (c.upgraded ? " upgraded" : ""));
        mTimes->cookTime = c.cook;
        // The flags outlast a round of the loop, so each case starts from none, whatever order the
        // cases stand in.
        mFlags.set.clear();
        if (c.upgraded) mFlags.set.insert("faster");
        Build(R"(time="3" advanced_time="1.5" upgrade_stage_1="faster")");
        EXPECT_EQ(PartAnim(mFactory, "works"), "idle");
        // The cup comes first in the hands but is not among the accessible productions; the visit
        // has to pass it over, take the teddy and leave the cup held.
        Hold({"cup", "teddy"});
        EXPECT_TRUE(Visit(mOrder));
        EXPECT_EQ(Held(), (std::vector<std::string>{"cup"}));
        EXPECT_TRUE(mTray1->IsCharging());
        EXPECT_EQ(mTray1->GetCurrentAnim(), "work");
        EXPECT_EQ(PartAnim(mFactory, "works"), "work");
        // Its only tray busy, the factory refuses the next product.
        Hold({"robot"});
        EXPECT_FALSE(Asks(mOrder));
        Play(c.charge - 0.05f, {mFactory, mTray1});
        EXPECT_FALSE(mTray1->IsReady());
        Play(0.1f, {mFactory, mTray1});
        EXPECT_TRUE(mTray1->IsReady());
        EXPECT_EQ(PartAnim(mTray1, "bear"), "teddy");
        EXPECT_EQ(PartAnim(mFactory, "works"), "idle");
        // Its tray full, the factory stays busy until the product is taken.
        EXPECT_TRUE(mFactory->IsBusy());
        EXPECT_FALSE(Asks(mOrder));
        Hold({});
        EXPECT_TRUE(Visit(mTray1));
        EXPECT_EQ(Held(), (std::vector<std::string>{"teddy"}));
        // No frame is played since the visit: taking the product frees the factory at once.
        EXPECT_FALSE(mFactory->IsBusy());
        Hold({"robot"});
        EXPECT_TRUE(Asks(mOrder));
    }
}

// The first tray makes teddies and the second robots, so the first "robot" has to skip a tray that
// is free. The second "robot" is refused because the one free tray makes something else, and
// "teddy" then fills that tray.
TEST_F(MusicLineTest, ATrayWhoseProductIsAnotherIsPassedOverForTheSecond) {
    Build(R"(time="1")", R"(create_product="robot")", R"(create_product="teddy")");
    EXPECT_TRUE(Signal(mFactory)->OnSignal("robot"));
    EXPECT_FALSE(mTray1->IsCharging());
    EXPECT_TRUE(mTray2->IsCharging());
    EXPECT_EQ(mTray2->GetProduct(), "robot");
    // This asks for a free tray whatever its product, so a yes here does not mean that the next
    // signal will be taken.
    EXPECT_TRUE(mFactory->HasFreeCharger());
    EXPECT_FALSE(Signal(mFactory)->OnSignal("robot"));
    EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
    EXPECT_FALSE(mFactory->HasFreeCharger());
}

// The accessible list, teddy and robot, binds the visit but not the signal. A signal for "cup"
// therefore charges the tray, and it leaves the cup in the hands because nothing was handed over.
TEST_F(MusicLineTest, ASignalStartsAnyProductAndAVisitOnlyAnAccessibleOne) {
    SoundRecorder sounds({"wrong"});
    Build(R"(time="1")");
    Hold({"cup"});
    // Take returns what was heard since the last call and starts afresh, which keeps sounds of the
    // set-up out of the next comparison.
    sounds.Take();
    EXPECT_FALSE(Asks(mOrder));
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
    QISignalListener* listener = mFactory;
    EXPECT_TRUE(listener->OnSignal("cup"));
    EXPECT_EQ(mTray1->GetProduct(), "cup");
    EXPECT_EQ(Held(), (std::vector<std::string>{"cup"}));
}

// One use between breakdowns makes the very first charge break. Its moment is drawn from 1 s to 9
// s of the 10 s charge and counted from the start, so the frames around that moment have to show
// the change from whole to broken.
TEST_F(MusicLineTest, ABreakdownAtTheDrawnMomentHoldsTheTrayThatCountsItsWholeTimeAfterTheRepair) {
    Build(R"(time="10" break_use_min="1" repair_time="2")");
    EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
    float moment = mTray1->GetBreakMoment();
    EXPECT_GE(moment, 1.0f);
    EXPECT_LE(moment, 9.0f);
    Play(moment - 0.05f, {mFactory, mTray1});
    EXPECT_FALSE(mFactory->IsBroken());
    Play(0.1f, {mFactory, mTray1});
    ASSERT_TRUE(mFactory->IsBroken());
    EXPECT_EQ(mTray1->GetCurrentAnim(), "broken");
    float left = mTray1->GetChargeTimeLeft();
    // Twenty seconds are twice the whole charge: a clock that still ran during the breakdown would
    // have made the product by then.
    Play(20.0f, {mFactory, mTray1});
    EXPECT_EQ(mTray1->GetChargeTimeLeft(), left);
    EXPECT_FALSE(mTray1->IsReady());
    // The tray's visit starts the repair.
    EXPECT_TRUE(Visit(mTray1));
    EXPECT_TRUE(mFactory->IsRepairing());
    // Single frames stop the loop right where the repair ends, at most 3 s for a repair of 2 s.
    // The charge can then have counted one frame of 0.01 s at most, which is why the next check
    // allows 0.011 s.
    for (int frame = 0; frame < 300 && mFactory->IsBroken(); ++frame) Play(0.01f, {mFactory, mTray1});
    ASSERT_FALSE(mFactory->IsBroken());
    // The frame that ends the repair counts already.
    EXPECT_NEAR(mTray1->GetChargeTimeLeft(), 10.0f, 0.011f);
    EXPECT_EQ(mTray1->GetCurrentAnim(), "work");
    // A new moment is drawn; the machine, one use between breakdowns, breaks again at it.
    EXPECT_GE(mTray1->GetBreakMoment(), 1.0f);
    EXPECT_LE(mTray1->GetBreakMoment(), 9.0f);
    // 9.9 s lie past the latest moment, 9 s, and short of the full 10 s, so the factory must have
    // broken again and the tray cannot be ready.
    Play(9.9f, {mFactory, mTray1});
    EXPECT_FALSE(mTray1->IsReady());
    EXPECT_TRUE(mFactory->IsBroken());
}

// The moment keeps 1 s away from both ends of the charge, so a charge under 2 s has no room for
// one. The tray then reports 0, and although one use is allowed between breakdowns, such a charge
// ends without breaking the factory.
TEST_F(MusicLineTest, AChargeTooShortForABreakMomentNeverUsesTheMachine) {
    for (const char* time : {R"(time="1.5")", R"(time="0")", R"(time="-1")"}) {
        SCOPED_TRACE(time);
        Build(time + std::string(R"( break_use_min="1")"));
        EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
        EXPECT_EQ(mTray1->GetBreakMoment(), 0.0f);
        Play(1.6f, {mFactory, mTray1});
        EXPECT_TRUE(mTray1->IsReady());
        EXPECT_FALSE(mFactory->IsBroken());
    }
}

// Zero, a negative time and a missing attribute are treated alike: the charge ends on the first
// frame, not inside the signal's own call.
TEST_F(MusicLineTest, AChargeOfNoTimeIsReadyOnTheNextStep) {
    for (const char* time : {R"(time="0")", R"(time="-2")", ""}) {
        SCOPED_TRACE(time);
        Build(time);
        EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
        // The tray is not stepped here, yet it gets ready: the factory's step is what counts down
        // the charge of its trays.
        Play(0.01f, {mFactory});
        EXPECT_TRUE(mTray1->IsReady());
    }
}

// The name is searched for a piece of text, so "left_toy_charger" counts as a toy tray and "tray"
// falls to the animal sound. The last two names hold two such pieces and fix the order: music goes
// before toy, and toy before dolls.
TEST_F(MusicLineTest, TheReadySoundGoesByTheTraysName) {
    const struct {
        const char* tray;
        const char* sound;
    } cases[] = {{"music_charger1", "music_ready"},
                 {"left_toy_charger", "toy_ready"},
                 {"dolls_charger_2", "doll_ready"},
                 {"tray", "animal_ready"},
                 {"toy_charger_music_charger", "music_ready"},
                 {"dolls_charger_toy_charger", "toy_ready"}};
    SoundRecorder sounds({"music_ready", "toy_ready", "doll_ready", "animal_ready"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tray);
        Machine<QCMusicCharger>(R"(<object class="music_charger"/>)", c.tray);
        auto* factory = Machine<QCMusicFactory>(
            R"(<object class="music_factory" time="0" charger=")" + std::string(c.tray) + R"("/>)",
            "factory_" + std::string(c.tray));
        sounds.Take();
        EXPECT_TRUE(Signal(factory)->OnSignal("teddy"));
        Play(0.01f, {factory});
        EXPECT_EQ(sounds.Take(), (std::vector<std::string>{c.sound}));
    }
}

// The order point "lost" names nobody, while "odd" and "lone" name the cat, which is there but of
// another class. Both kinds of mistake count as a missing partner, are logged, and refuse the
// visit with the wrong sound.
TEST_F(MusicLineTest, PartnersThatAreMissingOrOfAnotherClassAreToldOnceAndTheVisitIsRefused) {
    SoundRecorder sounds({"wrong"});
    auto* lost = Machine<QCMusicOrder>(R"(<object class="music_order" factory="nobody"/>)", "lost");
    auto* odd = Machine<QCMusicOrder>(R"(<object class="music_order" factory="cat"/>)", "odd");
    auto* lone = Machine<QCMusicFactory>(
        R"(<object class="music_factory" charger="cat"><accessible production="teddy"/></object>)", "lone");
    auto* toLone = Machine<QCMusicOrder>(R"(<object class="music_order" factory="lone"/>)", "to_lone");
    // Activating two of them again must add nothing to the log: the count of 3 is one message each
    // for lost, odd and lone. The order point toLone does find its factory and logs none.
    Activate(lost);
    Activate(lone);
    EXPECT_EQ(mLog.Count("names no object"), 3) << mLog.Text();
    // The factory "lone" does accept a teddy, so its refusal can come from the missing tray alone
    // and not from the product.
    Hold({"teddy"});
    sounds.Take();
    for (QCMusicOrder* order : {lost, odd, toLone}) {
        SCOPED_TRACE(order->GetName());
        EXPECT_FALSE(Asks(order));
        EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
    }
    // Without any tray the factory counts as busy, not as free.
    EXPECT_TRUE(lone->IsBusy());
    EXPECT_FALSE(Signal(lone)->OnSignal("teddy"));
}

// The order point takes a held thing only when a tray will make it: never for nothing.
TEST_F(MusicLineTest, AVisitThatNoTrayCanTakeIsRefusedAndKeepsTheHeldThing) {
    const struct {
        const char* what;
        const char* tray2;
        const char* tray1;
        bool broken;
    } cases[] = {{"broken, its second tray free", "", "", true},
                 {"its only tray makes another product", "", R"(create_product="robot")", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundRecorder sounds({"wrong"});
        // For the broken case the attribute just has to be some text, so that Build names the
        // second tray to the factory.
        Build(R"(time="10")", c.broken ? R"(name="x")" : c.tray2, c.tray1);
        if (c.broken) {
            // The robot takes the first tray and leaves the second free, so the refusal below
            // comes from the breakdown and not from a lack of trays.
            EXPECT_TRUE(Signal(mFactory)->OnSignal("robot"));
            mFactory->Break();
        }
        Hold({"teddy"});
        sounds.Take();
        EXPECT_FALSE(Asks(mOrder));
        EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
        // The act is carried out here in spite of the refusal, to prove that it checks for itself
        // and does not take the teddy for nothing.
        int result = 0;
        mOrder->Interact(mBoss, false, result);
        EXPECT_EQ(Held(), (std::vector<std::string>{"teddy"}));
    }
}

// A birth the birth part cannot show, or one a breakdown cut short, still ends with the product.
TEST_F(MusicLineTest, ABirthThatCannotEndOnItsOwnStillMakesTheProduct) {
    // Has to stand before Build, which copies the parts into the trays. With time 0 the charge
    // ends on the first frame, so the birth is reached at once.
    mTrayParts = R"(<part name="stork"/><part name="loading_circle"/>)";
    Build(R"(time="0" repair_time="0.5")", "", R"(product_birth_part="stork")");
    // No "cup" animation on the birth part.
    EXPECT_TRUE(Signal(mFactory)->OnSignal("cup"));
    Play(0.01f, {mFactory, mTray1});
    // A birth that cannot be shown is skipped in the same frame: the product is ready and the
    // birth part stays hidden.
    EXPECT_TRUE(mTray1->IsReady());
    EXPECT_FALSE(mTray1->IsBirthPlaying());
    EXPECT_FALSE(mTray1->FindPart("stork")->IsVisible());
    // The cup has to be taken first, as a full tray would refuse the teddy.
    Hold({});
    EXPECT_TRUE(Visit(mTray1));
    // A breakdown plays "broken" over the birth; after the repair the birth plays again.
    EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
    Play(0.01f, {mFactory, mTray1});
    ASSERT_TRUE(mTray1->IsBirthPlaying());
    mFactory->Break();
    EXPECT_EQ(PartAnim(mTray1, "stork"), "broken");
    // A whole second passes while broken, longer than the 0.3 s that are enough for the birth
    // further down. The birth must still start over after the repair.
    Play(1.0f, {mFactory, mTray1});
    EXPECT_TRUE(Visit(mTray1));
    Repair();
    EXPECT_EQ(PartAnim(mTray1, "stork"), "teddy");
    Play(0.3f, {mFactory, mTray1});
    EXPECT_TRUE(mTray1->IsReady());
    EXPECT_EQ(mTray1->GetCurrentAnim(), "idle");
}

TEST_F(MusicLineTest, AReadyProductShowsAgainAfterARepair) {
    mTrayParts = R"(<part name="spark"/>)";
    Build(R"(time="0" repair_time="0.5")", "", R"(product_hotspot_part="spark")");
    EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
    Play(0.01f, {mFactory, mTray1});
    ASSERT_TRUE(mTray1->IsReady());
    mFactory->Break();
    EXPECT_EQ(PartAnim(mTray1, "bear"), "broken");
    // On a broken tray the visit starts the repair instead of handing over the product; otherwise
    // the bear part would be hidden in the checks below.
    EXPECT_TRUE(Visit(mTray1));
    Repair();
    EXPECT_EQ(PartAnim(mTray1, "bear"), "teddy");
    EXPECT_TRUE(mTray1->FindPart("bear")->IsVisible());
    EXPECT_TRUE(mTray1->FindPart("spark")->IsVisible());
}

// Switched off and on at any moment of its work, the line starts empty and whole, and works again.
TEST_F(MusicLineTest, ALineSwitchedOffAndOnMidWorkStartsEmptyAndWorksAgain) {
    const char* moments[] = {"charging", "broken", "repairing", "birth", "ready"};
    for (const std::string moment : moments) {
        SCOPED_TRACE(moment);
        mTrayParts = R"(<part name="stork"/><part name="spark"/><part name="loading_circle"/>)";
        // Three of the moments need a charge still running after one frame, hence 10 s. The other
        // two need it over by then, hence 0 s.
        bool charge = moment == "charging" || moment == "broken" || moment == "repairing";
        Build(std::string(charge ? R"(time="10")" : R"(time="0")") + R"( repair_time="5")", "",
              R"(product_birth_part="stork" product_hotspot_part="spark")");
        EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
        // With time 0 this frame ends the charge and starts the birth; with 10 s it merely begins
        // to count.
        Play(0.01f, {mFactory, mTray1});
        if (moment == "broken" || moment == "repairing") mFactory->Break();
        if (moment == "repairing") {
            EXPECT_TRUE(Visit(mTray1));
        }
        // This lets the birth run out, so that the product is ready.
        if (moment == "ready") Play(0.3f, {mFactory, mTray1});
        EXPECT_EQ(mTray1->IsReady(), moment == "ready");
        EXPECT_EQ(mTray1->IsBirthPlaying(), moment == "birth");
        Restart();
        EXPECT_FALSE(mFactory->IsBroken());
        EXPECT_FALSE(mTray1->IsBusy());
        EXPECT_FALSE(mFactory->IsBusy());
        EXPECT_EQ(PartAnim(mFactory, "works"), "idle");
        EXPECT_EQ(mTray1->GetCurrentAnim(), "idle");
        for (const char* part : {"bear", "stork", "spark", "loading_circle"})
            EXPECT_FALSE(mTray1->FindPart(part)->IsVisible()) << part;
        // Gives a birth left over from before the switch time to come back, which it must not.
        Play(1.0f, {mFactory, mTray1});
        EXPECT_FALSE(mTray1->FindPart("stork")->IsVisible());
        Hold({"robot"});
        EXPECT_TRUE(Visit(mOrder));
        EXPECT_TRUE(mTray1->IsCharging());
        EXPECT_EQ(PartAnim(mFactory, "works"), "work");
        Hold({});
    }
}

// A tray named twice in one factory, or by two factories, counts its charge once a frame and goes
// back to idle with the factory that charged it.
TEST_F(MusicLineTest, ATrayNamedTwiceCountsItsChargeOnce) {
    for (bool twoFactories : {false, true}) {
        SCOPED_TRACE(twoFactories ? "two factories" : "named twice");
        Build(R"(time="1")");
        // In the first round the tray stands in both places of the second factory, which alone
        // charges it. In the other round both factories name the first tray, and the one that did
        // not start the charge must leave its clock alone.
        QCMusicCharger* tray = twoFactories ? mTray1 : mTray2;
        std::string second = twoFactories ? "" : tray->GetName();
        auto* other = Machine<QCMusicFactory>(
            R"(<object class="music_factory" charger=")" + tray->GetName() + R"(" additional_charger=")" +
                second + R"(" factory_part="works" time="1"><part name="works"/></object>)",
            "other" + std::to_string(mLines));
        QCMusicFactory* starter = twoFactories ? mFactory : other;
        EXPECT_TRUE(Signal(starter)->OnSignal("teddy"));
        EXPECT_TRUE(tray->IsCharging());
        Play(0.6f, {other, mFactory, tray});
        EXPECT_TRUE(tray->IsCharging());
        // 0.6 s of 1 s leave 0.4 s. Counted twice a frame, the charge would have stood at 1.2 s
        // and the tray would be ready already.
        EXPECT_NEAR(tray->GetChargeTimeLeft(), 0.4f, 0.001f);
        Play(0.5f, {other, mFactory, tray});
        EXPECT_TRUE(tray->IsReady());
        EXPECT_EQ(PartAnim(mFactory, "works"), "idle");
        EXPECT_EQ(PartAnim(other, "works"), "idle");
    }
}

// Nothing is made of a product without a name.
TEST_F(MusicLineTest, ASignalWithoutAProductNameStartsNothing) {
    Build(R"(time="0")");
    EXPECT_FALSE(Signal(mFactory)->OnSignal(""));
    EXPECT_FALSE(mTray1->IsBusy());
}

// A product passes through charge, birth and ready in that order, and the tray is busy but not
// ready during the birth. The hotspot part shows itself from the ready state on, until the product
// is taken.
TEST_F(MusicLineTest, TheBirthPlaysBeforeTheProductIsReadyAndTheHotspotTwinklesOnIt) {
    mTrayParts = R"(<part name="stork" ignore_broadcast_state="1"/><part name="spark"/>)";
    Build(R"(time="0")", "", R"(product_birth_part="stork" product_hotspot_part="spark")");
    EXPECT_FALSE(mTray1->FindPart("spark")->IsVisible());
    EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
    Play(0.01f, {mFactory, mTray1});
    EXPECT_TRUE(mTray1->IsBirthPlaying());
    EXPECT_TRUE(mTray1->IsBusy());
    EXPECT_FALSE(mTray1->IsReady());
    EXPECT_EQ(PartAnim(mTray1, "stork"), "teddy");
    EXPECT_TRUE(mTray1->FindPart("stork")->IsVisible());
    Play(0.3f, {mFactory, mTray1});
    EXPECT_TRUE(mTray1->IsReady());
    EXPECT_FALSE(mTray1->FindPart("stork")->IsVisible());
    EXPECT_TRUE(mTray1->FindPart("spark")->IsVisible());
    EXPECT_EQ(mTray1->GetCurrentAnim(), "idle");
    // Every 3 to 5 s the hotspot plays the product once.
    EXPECT_NE(PartAnim(mTray1, "spark"), "teddy");
    Play(5.0f, {mFactory, mTray1});
    EXPECT_EQ(PartAnim(mTray1, "spark"), "teddy");
    Hold({});
    EXPECT_TRUE(Visit(mTray1));
    // Taking the product hides the hotspot part along with the product part.
    EXPECT_FALSE(mTray1->FindPart("spark")->IsVisible());
    EXPECT_FALSE(mTray1->FindPart("bear")->IsVisible());
}

// The lists of idle and upgrade parts hold names that lead nowhere. "nobody" stands before
// "upgrade" on purpose: a missing name must not end the list, so the upgrade item still has to
// work with the factory.
TEST_F(MusicLineTest, IdlePartsPlayWhileTheFactoryWaitsAndWorkPartsAndTheUpgradeItemWorkWithIt) {
    WriteAnim("bell", {"idle", "idle_base", "work", "broken"}, 2, 4);
    auto* tray = Machine<QCMusicCharger>(R"(<object class="music_charger"/>)", "band_tray");
    auto* upgrade = Machine<QCItem>(R"(<object class="item"><part name="drum"/></object>)", "upgrade");
    auto* band = Machine<QCMusicFactory>(
        R"(<object class="music_factory" charger="band_tray" factory_part="works" time="3" repair_time="0"
             idleMinTime="1" idleMaxTime="1"><part name="works"/><part name="drum"/><part name="bell"/>
           <idle_parts part="drum" work="1"/><idle_parts part="bell"/><idle_parts part="nothing" work="1"/>
           <upgrade_parts part="nobody"/><upgrade_parts part="upgrade"/>
           <broken_satellites object="band_tray"/></object>)",
        "band");
    EXPECT_EQ(PartAnim(band, "drum"), "idle_base");
    EXPECT_EQ(PartAnim(band, "bell"), "idle_base");
    EXPECT_EQ(upgrade->GetCurrentAnim(), "idle");
    // Waiting, one idle part a second plays "idle" once; a work part goes back to "idle_base".
    bool drum = false, drumBack = false, bell = false;
    // Ten seconds at one turn a second give both idle parts several chances to be picked.
    for (int frame = 0; frame < 1000; ++frame) {
        Play(0.01f, {band, tray});
        std::string now = PartAnim(band, "drum");
        // Looks at the flag of the earlier frames before the next line renews it, so the
        // "idle_base" of the start does not count as a return.
        drumBack |= drum && now == "idle_base";
        drum |= now == "idle";
        bell |= PartAnim(band, "bell") == "idle";
    }
    EXPECT_TRUE(drum);
    EXPECT_TRUE(drumBack);
    EXPECT_TRUE(bell);
    EXPECT_TRUE(Signal(band)->OnSignal("teddy"));
    EXPECT_EQ(PartAnim(band, "works"), "work");
    // During the work the drum plays "idle" and not its own "work" animation; the breakdown sends
    // it back to "idle_base" and the repair to "idle" again.
    EXPECT_EQ(PartAnim(band, "drum"), "idle");
    EXPECT_EQ(upgrade->GetCurrentAnim(), "work");
    band->Break();
    EXPECT_EQ(PartAnim(band, "drum"), "idle_base");
    // With repair_time 0 the visit needs just one more frame to make the factory whole.
    EXPECT_TRUE(Visit(band));
    Play(0.01f, {band, tray});
    ASSERT_FALSE(band->IsBroken());
    EXPECT_EQ(PartAnim(band, "works"), "work");
    EXPECT_EQ(PartAnim(band, "drum"), "idle");
    EXPECT_EQ(upgrade->GetCurrentAnim(), "work");
    // The charge counts its full 3 s again after the repair; the 0.05 s on top absorb the rounding
    // of the frames.
    Play(3.05f, {band, tray});
    EXPECT_TRUE(tray->IsReady());
    EXPECT_EQ(PartAnim(band, "works"), "idle");
    EXPECT_EQ(PartAnim(band, "drum"), "idle_base");
    EXPECT_EQ(upgrade->GetCurrentAnim(), "idle");
}

TEST_F(MusicLineTest, ThePlacementOverridesTheUsesBetweenBreakdowns) {
    Build(R"(time="10" break_use_min="5")");
    // The class says 5 uses and the placement 1. The line is restarted after the binding, and the
    // count must then be the placement's.
    mFactory->BindLevel(Root(R"(<root><object break_use_min="1"/></root>)").first_child());
    Restart();
    EXPECT_EQ(mFactory->GetUsesLeft(), 1);
}

// The level goes while one tray holds its product, the other charges and the factory is broken.
TEST_F(MusicLineTest, ALevelUnloadedMidWorkLetsGoOfItsObjects) {
    for (bool deactivated : {true, false}) {
        SCOPED_TRACE(deactivated ? "deactivated first" : "destroyed at once");
        mTrayParts = R"(<part name="stork"/><part name="loading_circle"/>)";
        // The empty create_product sets no limit on the second tray; it is there so that Build
        // names that tray to the factory.
        Build(R"(time="5" repair_time="5")", R"(create_product="")", R"(product_birth_part="stork")");
        EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
        // Five seconds of charge and half a second for the birth that follows it.
        Play(5.5f, {mFactory, mTray1, mTray2});
        EXPECT_TRUE(mTray1->IsReady());
        EXPECT_TRUE(Signal(mFactory)->OnSignal("robot"));
        mFactory->Break();
        // Starts a repair of 5 s of which half a second is played, so the level goes in the middle
        // of it.
        EXPECT_TRUE(Visit(mTray2));
        Play(0.5f, {mFactory, mTray1, mTray2});
        // Copied now, because the factory is gone once the level objects are destroyed and its
        // pointer must not be used again.
        std::string factory = mFactory->GetName();
        if (deactivated) mObjects.DeactivateLevelObjects();
        mObjects.DestroyLevelObjects();
        EXPECT_TRUE(gItemList.empty());
        EXPECT_EQ(FindItem(factory), nullptr);
    }
}

// The break moment falls within the charge, its first and last second left out, however long it is.
TEST_F(MusicLineTest, TheBreakMomentFallsWithinTheChargeHoweverLong) {
    // A charge of 2 s leaves exactly one moment, 1 s. The largest one becomes 2147483648 as a
    // float, which no longer fits a 32-bit int, so a moment drawn in whole numbers could overflow.
    for (const char* time : {"2", "2.5", "10", "2147483647"}) {
        SCOPED_TRACE(time);
        Build(std::string(R"(break_use_min="1" time=")") + time + "\"");
        float charge = mFactory->GetChargeTime();
        // The moment is random, so one draw proves little. Charge is called on the tray directly,
        // and each call draws a new moment without the last charge having to end.
        for (int i = 0; i < 20; ++i) {
            mTray1->Charge("teddy", charge, mFactory);
            EXPECT_GE(mTray1->GetBreakMoment(), 1.0f);
            EXPECT_LE(mTray1->GetBreakMoment(), charge - 1.0f);
        }
    }
}

}  // namespace
