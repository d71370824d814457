#include <gtest/gtest.h>

#include "line_fixture.h"
#include "objects/lines/music_line.h"
#include "support/sound_recorder.h"

namespace {

class MusicLineTest : public LineTest {
  protected:
    // The factory as the signal pickers reach it.
    static QISignalListener* Signal(QCMusicFactory* factory) { return factory; }
    // Two trays (the second only when named), both broken with the factory; names of their own per build.
    void Build(const std::string& factory, const std::string& tray2 = "", const std::string& tray1 = "") {
        std::string n = std::to_string(++mLines);
        mTray1 = Machine<QCMusicCharger>(R"(<object class="music_charger" product_part="bear" )" + tray1 +
                                             R"(><part name="bear"/></object>)",
                                         "music_charger1_" + n);
        mTray2 = Machine<QCMusicCharger>(R"(<object class="music_charger" product_part="bear" )" + tray2 +
                                             R"(><part name="bear"/></object>)",
                                         "music_charger2_" + n);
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
    int mLines = 0;
    QCMusicCharger *mTray1 = nullptr, *mTray2 = nullptr;
    QCMusicFactory* mFactory = nullptr;
    QCMusicOrder* mOrder = nullptr;
};

TEST_F(MusicLineTest, AVisitWithAHeldProductChargesATrayOnThePlainClockOrTheUpgradedTime) {
    const struct {
        float cook;
        bool upgraded;
        float charge;
    } cases[] = {{1.0f, false, 3.0f}, {2.0f, false, 3.0f}, {1.0f, true, 1.5f}, {0.5f, true, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cook) + (c.upgraded ? " upgraded" : ""));
        mTimes->cookTime = c.cook;
        mFlags.set.clear();
        if (c.upgraded) mFlags.set.insert("faster");
        Build(R"(time="3" advanced_time="1.5" upgrade_stage_1="faster")");
        EXPECT_EQ(PartAnim(mFactory, "works"), "idle");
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
        EXPECT_FALSE(mFactory->IsBusy());
        Hold({"robot"});
        EXPECT_TRUE(Asks(mOrder));
    }
}

TEST_F(MusicLineTest, ATrayWhoseProductIsAnotherIsPassedOverForTheSecond) {
    Build(R"(time="1")", R"(create_product="robot")", R"(create_product="teddy")");
    EXPECT_TRUE(Signal(mFactory)->OnSignal("robot"));
    EXPECT_FALSE(mTray1->IsCharging());
    EXPECT_TRUE(mTray2->IsCharging());
    EXPECT_EQ(mTray2->GetProduct(), "robot");
    EXPECT_TRUE(mFactory->HasFreeCharger());
    EXPECT_FALSE(Signal(mFactory)->OnSignal("robot"));
    EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
    EXPECT_FALSE(mFactory->HasFreeCharger());
}

TEST_F(MusicLineTest, ASignalStartsAnyProductAndAVisitOnlyAnAccessibleOne) {
    SoundRecorder sounds({"wrong"});
    Build(R"(time="1")");
    Hold({"cup"});
    sounds.Take();
    EXPECT_FALSE(Asks(mOrder));
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
    QISignalListener* listener = mFactory;
    EXPECT_TRUE(listener->OnSignal("cup"));
    EXPECT_EQ(mTray1->GetProduct(), "cup");
    EXPECT_EQ(Held(), (std::vector<std::string>{"cup"}));
}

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
    Play(20.0f, {mFactory, mTray1});
    EXPECT_EQ(mTray1->GetChargeTimeLeft(), left);
    EXPECT_FALSE(mTray1->IsReady());
    // The tray's visit starts the repair.
    EXPECT_TRUE(Visit(mTray1));
    EXPECT_TRUE(mFactory->IsRepairing());
    for (int frame = 0; frame < 300 && mFactory->IsBroken(); ++frame) Play(0.01f, {mFactory, mTray1});
    ASSERT_FALSE(mFactory->IsBroken());
    // The frame that ends the repair counts already.
    EXPECT_NEAR(mTray1->GetChargeTimeLeft(), 10.0f, 0.011f);
    EXPECT_EQ(mTray1->GetCurrentAnim(), "work");
    // A new moment is drawn; the machine, one use between breakdowns, breaks again at it.
    EXPECT_GE(mTray1->GetBreakMoment(), 1.0f);
    EXPECT_LE(mTray1->GetBreakMoment(), 9.0f);
    Play(9.9f, {mFactory, mTray1});
    EXPECT_FALSE(mTray1->IsReady());
    EXPECT_TRUE(mFactory->IsBroken());
}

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

TEST_F(MusicLineTest, AChargeOfNoTimeIsReadyOnTheNextStep) {
    for (const char* time : {R"(time="0")", R"(time="-2")", ""}) {
        SCOPED_TRACE(time);
        Build(time);
        EXPECT_TRUE(Signal(mFactory)->OnSignal("teddy"));
        Play(0.01f, {mFactory});
        EXPECT_TRUE(mTray1->IsReady());
    }
}

TEST_F(MusicLineTest, TheReadySoundGoesByTheTraysName) {
    SoundRecorder sounds({"music_ready"});
    Build(R"(time="0")");
    sounds.Take();
    Signal(mFactory)->OnSignal("teddy");
    Play(0.01f, {mFactory});
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"music_ready"}));
}

TEST_F(MusicLineTest, PartnersThatAreMissingOrOfAnotherClassAreToldOnceAndTheVisitIsRefused) {
    SoundRecorder sounds({"wrong"});
    auto* lost = Machine<QCMusicOrder>(R"(<object class="music_order" factory="nobody"/>)", "lost");
    auto* odd = Machine<QCMusicOrder>(R"(<object class="music_order" factory="cat"/>)", "odd");
    auto* lone = Machine<QCMusicFactory>(R"(<object class="music_factory" charger="cat"/>)", "lone");
    Activate(lost);
    Activate(lone);
    EXPECT_EQ(mLog.Count("names no object"), 3) << mLog.Text();
    Hold({"teddy"});
    sounds.Take();
    for (QCMusicOrder* order : {lost, odd}) {
        EXPECT_FALSE(Asks(order));
        EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
    }
    EXPECT_TRUE(lone->IsBusy());
    EXPECT_FALSE(Signal(lone)->OnSignal("teddy"));
}

}  // namespace
