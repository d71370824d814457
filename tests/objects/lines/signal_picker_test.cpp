/*
 * Checks the two kinds of picker at the ends of a line. One holds a single finished product, put
 * there by Charge, until the title character takes it; the other is a button that sends a fixed
 * signal to a factory and so starts a tray. The factory for the button tests is a music factory
 * with two trays, which shows what a button does when the trays are busy, broken or under repair.
 */
#include <gtest/gtest.h>

#include "line_fixture.h"
#include "objects/lines/music_line.h"
#include "objects/lines/signal_picker.h"
#include "support/sound_recorder.h"

namespace {

// mTray and mTray2 stay null until Factory is called, and each call points them at new trays.
class SignalPickerTest : public LineTest {
  protected:
    void SetUp() override {
        LineTest::SetUp();
        WriteAnim("bowl", {"idle", "greek", "caesar"}, 1, 4);
    }
    QCSignalPicker* Picker(const std::string& name = "picker") {
        return Machine<QCSignalPicker>(
            R"(<object class="signal_picker" product_part="bowl"><part name="bowl"/></object>)", name);
    }
    // A music factory "factory" with two trays that break with it, and the satellites given.
    QCMusicFactory* Factory(const std::string& satellites = "") {
        // The trays come first, so they exist when the factory that names them is made.
        mTray = Machine<QCMusicCharger>(R"(<object class="music_charger"/>)", "tray");
        mTray2 = Machine<QCMusicCharger>(R"(<object class="music_charger"/>)", "tray2");
        return Machine<QCMusicFactory>(
            R"(<object class="music_factory" time="1" charger="tray" additional_charger="tray2" repair_time="1">
                <broken_satellites object="tray"/><broken_satellites object="tray2"/>)" +
                satellites + "</object>",
            "factory");
    }
    QCSimpleSignalPicker* Button(const std::string& name, const std::string& signal,
                                 const std::string& factory) {
        return Machine<QCSimpleSignalPicker>(R"(<object class="simple_signal_picker" factory=")" + factory +
                                                 R"(" signal=")" + signal + R"("/>)",
                                             name);
    }

    QCMusicCharger *mTray = nullptr, *mTray2 = nullptr;
};

TEST_F(SignalPickerTest, AChargedPickerIsEmptiedByTheTitleCharacterOnly) {
    QCSignalPicker* picker = Picker();
    EXPECT_FALSE(picker->FindPart("bowl")->IsVisible());
    EXPECT_EQ(picker->GetCursorName(), "normal");
    // Empty: the visit does nothing.
    EXPECT_FALSE(Visit(picker));
    // Charging shows the product, turns the cursor active and tells the tutorial event 22; the
    // visit that empties the picker tells 21.
    picker->Charge("greek");
    EXPECT_TRUE(picker->IsCharged());
    EXPECT_EQ(PartAnim(picker, "bowl"), "greek");
    EXPECT_TRUE(picker->FindPart("bowl")->IsVisible());
    EXPECT_EQ(picker->GetCursorName(), "active");
    EXPECT_EQ(mTutorial.events, (std::vector<int>{22}));
    // Another visitor is refused and leaves it charged.
    EXPECT_FALSE(Visit(picker, mOther));
    EXPECT_TRUE(picker->IsCharged());
    EXPECT_TRUE(Visit(picker));
    EXPECT_FALSE(picker->IsCharged());
    EXPECT_FALSE(picker->FindPart("bowl")->IsVisible());
    EXPECT_EQ(picker->GetCursorName(), "normal");
    EXPECT_EQ(mTutorial.events, (std::vector<int>{22, 21}));
    // The title character's own act copies the product after the picker's act.
    EXPECT_EQ(picker->GetThing().GetName(), "greek");
    // The picker still names greek as its thing but refuses, so IsCharged and not GetThing tells
    // whether it is full.
    EXPECT_FALSE(Visit(picker));
}

// The second case charges the same product twice, where adding instead of replacing would show as
// a count of 2.
TEST_F(SignalPickerTest, AChargeOfAFullPickerReplacesItsProductAndNeverHoldsTwo) {
    const struct {
        const char* first;
        const char* second;
    } cases[] = {{"greek", "caesar"}, {"greek", "greek"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        QCSignalPicker* picker = Picker(std::string("picker_") + c.first + c.second);
        picker->Charge(c.first);
        picker->Charge(c.second);
        EXPECT_TRUE(picker->IsCharged());
        EXPECT_EQ(picker->GetThing().GetName(), c.second);
        EXPECT_EQ(picker->GetThing().GetCount(), 1);
        EXPECT_EQ(PartAnim(picker, "bowl"), c.second);
        // One visit empties it.
        EXPECT_TRUE(Visit(picker));
        EXPECT_FALSE(Visit(picker));
    }
}

// The cursor goes by the product part, so without one it stays normal even when charged. The
// charge itself holds, and the visit still empties the picker.
TEST_F(SignalPickerTest, APickerWithoutItsProductPartShowsTheNormalCursor) {
    auto* picker = Machine<QCSignalPicker>(R"(<object class="signal_picker" product_part="none"/>)", "bare");
    picker->Charge("greek");
    EXPECT_EQ(picker->GetCursorName(), "normal");
    EXPECT_TRUE(Visit(picker));
}

// Agreeing and starting a tray are separate answers. With a broken factory the button agrees to
// the visit, yet it plays the wrong sound and no tray charges; with both trays busy it refuses
// outright.
TEST_F(SignalPickerTest, ASimplePickerSendsItsSignalOrRefusesWithWrong) {
    SoundRecorder sounds({"wrong", "fixed"});
    const struct {
        const char* name;
        const char* factory;     // the button's factory attribute
        const char* satellites;  // the factory's broken_satellites
        const char* setup;       // what happens before the visit
        bool visitor;            // the title character visits
        bool agrees;             // the test answers yes
        bool charging;           // the first tray charges "greek" afterwards
        std::vector<std::string> heard;
        std::vector<int> events;
    } cases[] = {
        {"free", "factory", "", "", true, true, true, {}, {35}},
        {"not the title character", "factory", "", "", false, false, false, {"wrong"}, {}},
        {"no factory", "", "", "", true, false, false, {"wrong"}, {}},
        {"not a factory", "tray", "", "", true, false, false, {"wrong"}, {}},
        {"both trays busy", "factory", "", "busy", true, false, false, {"wrong"}, {}},
        // The factory's free trays are idle but broken with it: a tray counts free, none starts.
        {"broken, not its satellite", "factory", "", "broken", true, true, false, {"wrong"}, {}},
        {"broken satellite",
         "factory",
         R"(<broken_satellites object="button"/>)",
         "broken",
         true,
         true,
         false,
         {"wrong"},
         {}},
        {"repairing satellite",
         "factory",
         R"(<broken_satellites object="button"/>)",
         "repairing",
         true,
         false,
         false,
         {"wrong"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This also destroys the title character and the cat the fixture made, so both are made
        // anew before they visit anything.
        mObjects.DestroyLevelObjects();
        mBoss = dynamic_cast<TestBoss*>(Make(R"(<object class="boss"/>)", "boss"));
        mOther = Make(R"(<object class="item"/>)", "cat");
        // The button names the factory and the factory may name the button as its satellite, so
        // one of them has to be made before its partner exists. The factory comes first and is
        // activated again below.
        QCMusicFactory* factory = Factory(c.satellites);
        QCSimpleSignalPicker* button = Button("button", "greek", c.factory);
        factory->SetActive(true);  // links its satellites, now made
        std::string setup = c.setup;
        if (setup == "busy") {
            // Two products fill both trays. They are "caesar", so a tray at work here cannot be
            // mistaken for one the button started with "greek".
            ASSERT_TRUE(factory->Produce("caesar", false));
            ASSERT_TRUE(factory->Produce("caesar", false));
        }
        if (setup == "broken" || setup == "repairing") factory->Break();
        if (setup == "repairing") factory->StartRepair();
        // Leaves out the events and sounds of the set-up, so that the checks see those of the
        // visit alone.
        mTutorial.events.clear();
        sounds.Take();
        QCItem* visitor = c.visitor ? static_cast<QCItem*>(mBoss) : mOther;
        EXPECT_EQ(Visit(button, visitor), c.agrees);
        EXPECT_EQ(sounds.Take(), c.heard);
        EXPECT_EQ(mTutorial.events, c.events);
        EXPECT_EQ(mTray->IsCharging() && mTray->GetProduct() == "greek", c.charging);
        // Only a visit of its broken satellite starts the repair.
        EXPECT_EQ(factory->IsRepairing(), std::string(c.name) == "broken satellite" || setup == "repairing");
    }
}

// The first button gets the first tray and the second button the other, each with its own product.
// With both trays busy a third visit is refused.
TEST_F(SignalPickerTest, TwoSimplePickersOnOneFactoryEachStartATrayWithTheirOwnProduct) {
    QCMusicFactory* factory = Factory();
    QCSimpleSignalPicker* greek = Button("greek_button", "greek", "factory");
    QCSimpleSignalPicker* caesar = Button("caesar_button", "caesar", "factory");
    EXPECT_TRUE(Visit(greek));
    EXPECT_TRUE(Visit(caesar));
    EXPECT_EQ(mTray->GetProduct(), "greek");
    EXPECT_EQ(mTray2->GetProduct(), "caesar");
    EXPECT_FALSE(factory->HasFreeCharger());
    EXPECT_FALSE(Visit(greek));
}

// The names of the pickers' data are fields of 128 bytes: a longer one is cut to 127.
TEST_F(SignalPickerTest, ThePickersNamesAreCutToTheirFields) {
    // The factory's name has 127 letters and the button asks for 200. They meet only if the longer
    // name is cut to exactly 127, which leaves the last of the 128 bytes for the closing zero.
    const std::string kept(127, 'f'), longer(200, 'f');
    const std::string signal(127, 's');
    Machine<QCMusicCharger>(R"(<object class="music_charger"/>)", "tray");
    Machine<QCMusicFactory>(R"(<object class="music_factory" time="1" charger="tray"/>)", kept);
    QCSimpleSignalPicker* button = Button("button", signal + "tail", longer);
    EXPECT_TRUE(button->HasListener());
    EXPECT_EQ(button->GetSignal(), signal);
    auto* picker =
        Machine<QCSignalPicker>(R"(<object class="signal_picker" product_part=")" + std::string(127, 'b') +
                                    R"(bowl"><part name=")" + std::string(127, 'b') + R"("/></object>)",
                                "picker");
    // The product part's name is 127 letters plus "bowl", and the part itself has just the 127.
    // The active cursor proves that it was found, since a picker without its part shows the normal
    // one.
    picker->Charge("greek");
    EXPECT_EQ(picker->GetCursorName(), "active");
}

}  // namespace
