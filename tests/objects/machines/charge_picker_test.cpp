/*
 * Tests a station that fills with time and, when clicked while full, empties itself and sends
 * "turbo" to the objects it lists. Station builds one from XML with good and bad entries mixed,
 * Press clicks it through the picking code, and Click skips the mouse. Listening targets write
 * what they hear into one shared list, which shows both who was told and in what order. The last
 * test puts a real converter in a target's place and follows the turbo through a batch.
 */
#include "objects/machines/charge_picker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/machine_fixture.h"
#include "objects/machines/item_converter.h"

namespace {

// Every message heard, as "target:message", in the order they came.
std::vector<std::string> gHeard;

// The list is global, so messages to different targets fall into one sequence. SetUp and TearDown
// clear it to keep tests apart.
class Target : public QCItem {
  public:
    void OnMessage(const std::string& message) override { gHeard.push_back(GetName() + ":" + message); }
};

// A station at 0..100 on the screen, with an 11-frame and a one-frame progress part, targeting the
// objects named "beta", "nobody" and "alpha", in that order.
class ChargePickerTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        gHeard.clear();
        // Made as alpha, then beta, while the station lists beta first, so an answer in list order
        // cannot be mistaken for the order of making or of the alphabet.
        for (const char* name : {"alpha", "beta"}) gItemsByName[name] = Own<Target>("<object/>", name);
        WriteAnim("gauge", {"idle"}, 11, 4);
        WriteAnim("lamp", {"idle"}, 1, 4);
    }
    void TearDown() override {
        gHeard.clear();
        MachineTest::TearDown();
    }
    // Its parts play "idle" before play begins, as the level's events would have them.
    QCChargePicker* Station(const std::string& chargeTime = R"(charge_time="10")") {
        auto* station = dynamic_cast<QCChargePicker*>(Make(R"(<object class="charge_picker"
            rgn="0 0 100 0 100 100 0 100" )" + chargeTime + R"(>
            <part name="button"/><part name="gauge" custom_controller="true"/>
            <part name="lamp" custom_controller="true"/>
            <progress_part part="gauge"/><progress_part part=""/><progress_part part="missing"/>
            <progress_part part="lamp"/><progress_part part="button"/>
            <target_objects object="beta"/><target_objects object=""/><target_objects object="nobody"/>
            <target_objects object="alpha"/></object>)",
                                                           "station" + std::to_string(++mCount)));
        EXPECT_NE(station, nullptr);
        // EXPECT_NE does not stop the function, and ASSERT_NE cannot be used in one that returns a
        // value, so the null is handed back by hand.
        if (!station) return nullptr;
        station->PlayAnim("idle", true, false);
        Activate(station);
        return station;
    }
    // A press on the station, as the board passes it.
    void Press() {
        // The point lies inside the station's region. The mouse is moved and the pick brought up
        // to date before the button goes down, so that the press meets the station as the picked
        // object.
        mPicks.OnMouseDrag(50, 50);
        mPicks.PickAtMouse();
        mPicks.Update();
        mPicks.OnMouseDown(50, 50);
        mPicks.Update();
    }
    int mCount = 0;
};

TEST_F(ChargePickerTest, AFullClickSendsTurboToEveryTargetInListOrder) {
    QCChargePicker* station = Station();
    EXPECT_EQ(LogCount("\"nobody\""), 1);
    // A station starts full, so tests that need it empty have to click it first.
    EXPECT_TRUE(station->IsFull());
    EXPECT_EQ(station->GetCursorName(), "active");
    Press();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"beta:turbo", "alpha:turbo"}));
    EXPECT_EQ(mPicks.GetClicked(), nullptr);  // the title character is not sent
    EXPECT_EQ(station->GetCharge(), 0.0f);
    EXPECT_EQ(station->GetCursorName(), "normal");
    EXPECT_EQ(LogCount("\"nobody\""), 1);
}

// The shop's previews switch an upgrade's objects off and on again: a wrong name is told once.
TEST_F(ChargePickerTest, ATargetNamingNoObjectIsLoggedOnceHoweverOftenItIsSwitchedOn) {
    QCChargePicker* station = Station();
    for (int i = 0; i < 3; ++i) {
        station->SetActive(false);
        Activate(station);
    }
    EXPECT_EQ(LogCount("\"nobody\""), 1);
    Press();
    // One message each after four activations: switching on again must not add the targets a
    // second time.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"beta:turbo", "alpha:turbo"}));
}

TEST_F(ChargePickerTest, AClickBeforeItIsFullDoesNothingAndIsNotQueued) {
    QCChargePicker* station = Station();
    // The result is false even though this click empties the station, so it does not tell whether
    // the click worked; the charge does.
    EXPECT_FALSE(station->Click());  // full: emptied
    gHeard.clear();
    Play(4.0f, {station});
    float charge = station->GetCharge();
    // 400 frames of 10 ms are 4 s of a 10 s charge.
    EXPECT_NEAR(charge, 0.4f, 0.001f);
    Press();
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(mPicks.GetClicked(), nullptr);
    EXPECT_EQ(station->GetClickCount(), 0);
    // An exact comparison is sound here: Play leaves the frame time at zero, so nothing is added
    // to the charge during the press.
    EXPECT_EQ(station->GetCharge(), charge);
}

TEST_F(ChargePickerTest, ItRefillsOnTheGameClockScaledByTheCookMultiplier) {
    // A multiplier of 2 halves the 10 s. After 4.95 s the charge is 0.99, and 0.1 s more would
    // make it 1.01, which has to be cut to exactly 1.
    const struct { float multiplier, seconds; } cases[] = {{1.0f, 10.0f}, {2.0f, 5.0f}};
    for (const auto& c : cases) {
        mTimes->cookTime = c.multiplier;
        QCChargePicker* station = Station();
        EXPECT_FALSE(station->Click());
        gFrameTime = 0.0f;  // paused
        for (int i = 0; i < 100; ++i) station->Update();
        EXPECT_EQ(station->GetCharge(), 0.0f);
        Play(c.seconds - 0.05f, {station});
        EXPECT_FALSE(station->IsFull()) << c.multiplier;
        Play(0.1f, {station});
        EXPECT_TRUE(station->IsFull()) << c.multiplier;
        EXPECT_EQ(station->GetCharge(), 1.0f);
    }
}

TEST_F(ChargePickerTest, ProgressPartsShowTheTruncatedShareOfTheirLastFrame) {
    QCChargePicker* station = Station();
    // The empty name and "missing" are skipped and the rest keep their order, so the gauge is at 0
    // and the lamp at 1.
    ASSERT_EQ(station->GetProgressParts().size(), 3u);  // gauge, lamp and the button without frames
    QCItemPart* gauge = station->GetProgressParts()[0];
    QCItemPart* lamp = station->GetProgressParts()[1];
    EXPECT_EQ(gauge->GetAnimation().GetFrameIndex(), 10);
    station->Click();
    const struct {
        float seconds;
        int frame;
    } steps[] = {{0.01f, 0}, {4.64f, 4}, {0.4f, 5}, {4.5f, 9}, {0.5f, 10}};
    // The seconds add up from step to step. The gauge's last frame is 10, so at 4.65 s the share
    // is 0.465 and 4.65 is cut to 4, where rounding would give 5; at 9.55 s it is still 9, and
    // frame 10 waits for a full charge. The lamp's one frame is also its last, so it stays at 0.
    for (const auto& s : steps) {
        Play(s.seconds, {station});
        EXPECT_EQ(gauge->GetAnimation().GetFrameIndex(), s.frame) << station->GetCharge();
        EXPECT_EQ(lamp->GetAnimation().GetFrameIndex(), 0) << station->GetCharge();
    }
}

TEST_F(ChargePickerTest, WithoutAPositiveChargeTimeItIsFullOnTheNextPlayedFrame) {
    for (const char* chargeTime : {R"(charge_time="0")", R"(charge_time="-5")", ""}) {
        QCChargePicker* station = Station(chargeTime);
        // Emptied first, as a station that is still full would pass the checks below without
        // having filled.
        EXPECT_FALSE(station->Click());
        gFrameTime = 0.0f;  // paused
        station->Update();
        EXPECT_EQ(station->GetCharge(), 0.0f) << chargeTime;
        Play(0.01f, {station});
        EXPECT_EQ(station->GetCharge(), 1.0f) << chargeTime;
        EXPECT_EQ(station->GetProgressParts()[0]->GetAnimation().GetFrameIndex(), 10) << chargeTime;
    }
}

TEST_F(ChargePickerTest, TheConvertersTargetedTakeTurbo) {
    // Set before the converter is made, since its element names this flag for its second upgrade
    // stage.
    mFlags.set = {"more"};
    auto* stove = Machine<QCItemConverter>(R"(<object class="item_converter" upgrade_stage_2="more">
        <convert_pair from="beans" to="soup" time="10" advanced_time="10" turbo_time="4" hold_time="0"/>
        </object>)",
                                           "alpha");
    // Takes the place of the listening target of that name, and has to do so before the station is
    // made and looks its targets up.
    gItemsByName["alpha"] = stove;
    QCChargePicker* station = Station();
    Press();
    EXPECT_TRUE(stove->IsTurbo());
    // Switched on while idle, turbo cooks the next batch.
    Hold({"beans"});
    ASSERT_TRUE(Visit(stove));
    // The batch has to follow turbo_time, 4 s, and not the 10 s of the other two times: still
    // cooking at 3.95 s, ready at 4.05 s. The turbo is used up by that one batch.
    Play(3.95f, {stove});
    EXPECT_EQ(stove->GetState(), QCConverterBase::kCooking);
    Play(0.1f, {stove});
    EXPECT_EQ(stove->GetState(), QCConverterBase::kReady);
    EXPECT_FALSE(stove->IsTurbo());
    // The station got no updates while the stove cooked, so it is still as empty as the press left
    // it.
    EXPECT_EQ(station->GetCharge(), 0.0f);
}

}  // namespace
