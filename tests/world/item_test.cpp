/*
 * Checks the basic board object: what it reads from its XML template, how signals play animations
 * and sounds and raise further signals, and how weighted choices, timers, visibility and skins
 * behave. Most tests build an object from a short template, send it a signal or call it directly,
 * and read the state of its parts. Small subclasses record the virtual calls, so nested signals
 * and timer codes can be counted. Random choices are seeded to make the runs repeatable.
 */
#include "world/item.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/sound/sound_manager.h"
#include "platform/audio/audio_device.h"
#include "support/sound_fixture.h"
#include "world/object_type_registry.h"
#include "world_fixture.h"

namespace {

using ItemTest = WorldTest;

// The template is full of repeats and gaps on purpose; the checks show which entry wins and which
// are dropped.
TEST_F(ItemTest, TheTemplateGivesLookPlaceFlagsPartsAndSignals) {
    QCItem* object = Make(R"(<object class="item" orient="mbl" skin="red" helper_flag="bike_help" pos_x="10"
        pos_y="20" offs_x="1" offs_y="2">
      <nominal_start flag="b"/><nominal_start flag="a"/><nominal_start flag="b"/><nominal_start/>
      <nominal_skin flag="a" new_skin="x"/><nominal_skin flag="a" new_skin="y"/><nominal_skin flag="c"/>
      <part name="lamp" aliace="glow"/><part name="lamp" aliace="glow"/><part name="shade"/>
      <event signal="on" part="lamp" anim="on" sound="click" loop="1"/>
      <event signal="on" part="lamp" generate_event="more"/>
      <event signal="" part="lamp" anim="on"/>
      <event part="lamp" anim="on"/>
    </object>)");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetOrient(), "mbl");
    EXPECT_EQ(object->GetSkin(), "red");
    EXPECT_EQ(object->GetBaseSkin(), "red");
    EXPECT_EQ(object->GetHelperFlag(), "bike_help");
    // The repeated "b" is stored once, and the entry without a flag adds nothing.
    EXPECT_EQ(object->GetNominalStartFlags(), (std::set<std::string>{"a", "b"}));
    // The first skin for "a" stays and the later "y" is ignored; "c" has no new skin and is left
    // out.
    EXPECT_EQ(object->GetNominalSkins(), (std::map<std::string, std::string>{{"a", "x"}}));
    // Position and offset both add to the local point: 100+10+1 is 111 and 100+20+2 is 122.
    EXPECT_EQ(object->LocalToScreen({100, 100}), IntPoint(111, 122));
    ASSERT_EQ(object->GetParts().size(), 3u);
    // Both lamps claim the alias "glow". The first keeps it and the second is reported in the log.
    EXPECT_EQ(object->FindPartByAlias("glow"), object->GetPartAt(0));
    EXPECT_TRUE(mLog.Contains("Error aliace item part: name:lamp, aliace:glow")) << mLog.Text();
    // The second argument counts parts of the same name from 0, so 1 is the second lamp and 2
    // finds none.
    EXPECT_EQ(object->FindPart("lamp", 1), object->GetPartAt(1));
    EXPECT_EQ(object->FindPart("lamp", 2), nullptr);
    EXPECT_EQ(object->GetPartAt(3), nullptr);

    std::vector<std::string> events;
    for (const auto& [signal, event] : object->GetSignals())
        events.push_back(signal + "|" + event.part + "|" + event.anim + "|" + event.sound + "|" +
                         event.generate_event + "|" + (event.loop ? "loop" : ""));
    // Four events leave three entries. The two for "on" keep their file order, and the two without
    // a signal name leave a single blank one.
    EXPECT_EQ(events, (std::vector<std::string>{"|||||", "on|lamp|on|click||loop", "on||||more|"}));
}

// With a single animation the signal also decides visibility: the part is shown if the animation
// exists and hidden if it does not.
TEST_F(ItemTest, ASignalWithOneAnimShowsOrHidesThePart) {
    QCItem* object = Make(R"(<object class="item"><part name="lamp"/><part name="shade"/>
      <event signal="light" part="lamp" anim="on" loop="1"/>
      <event signal="dark" part="lamp" anim="missing"/>
      <event signal="shade" part="shade" anim="on"/></object>)");
    QCItemPart* lamp = object->GetPartAt(0);
    object->SetVisible(true);
    object->OnSignal("dark");
    EXPECT_FALSE(lamp->IsVisible());
    object->OnSignal("light");
    EXPECT_TRUE(lamp->IsVisible());
    EXPECT_EQ(lamp->GetCurrentAnim(), "on");
    EXPECT_TRUE(lamp->GetAnimation().IsLooping());
    object->OnSignal("dark");
    EXPECT_FALSE(lamp->IsVisible());
    // A missing animation hides the part but does not replace the one it had.
    EXPECT_EQ(lamp->GetCurrentAnim(), "on");
    object->OnSignal("shade");  // "shade" animations do not exist
    EXPECT_FALSE(object->GetPartAt(1)->IsVisible());
}

// Unlike a single animation, a comma list leaves visibility alone: the lamp is hidden beforehand
// and must still be hidden after 300 signals.
TEST_F(ItemTest, ACommaListPlaysEachEntryIncludingTheFirstAndKeepsVisibility) {
    QCItem* object = Make(R"(<object class="item"><part name="lamp"/>
      <event signal="fidget" part="lamp" anim="on,off,blink"/></object>)");
    object->SetVisible(true);
    QCItemPart* lamp = object->GetPartAt(0);
    lamp->SetVisible(false);
    std::map<std::string, int> played;
    SeedRandom(7);
    for (int i = 0; i < 300; ++i) {
        // Clears the last choice, so the name read after the signal belongs to this draw.
        lamp->StopAnim();
        object->OnSignal("fidget");
        ++played[lamp->GetCurrentAnim()];
    }
    // Exactly three names also means that no draw ended without an animation, which would have
    // added an empty one.
    EXPECT_EQ(played.size(), 3u);
    // An even choice gives about 100 of the 300 draws to each, so 60 leaves room for chance but
    // fails if an entry is favoured or skipped.
    for (const char* anim : {"on", "off", "blink"}) EXPECT_GT(played[anim], 60) << anim;
    EXPECT_FALSE(lamp->IsVisible());
}

// Raised signals go through the virtual OnSignal too, so the list holds nested signals as well as
// the one sent from outside.
class Chained : public QCItem {
  public:
    void OnSignal(const std::string& signal) override {
        raised.push_back(signal);
        QCItem::OnSignal(signal);
    }
    std::vector<std::string> raised;
};

TEST_F(ItemTest, ASignalThatRaisesItselfStopsSixteenDeep) {
    Chained object;
    object.SetName("loop");
    object.Load(Root(R"(<root><part name="lamp"/><event signal="a" generate_event="b"/>
      <event signal="b" part="lamp" anim="on" generate_event="a"/></root>)"));
    object.OnSignal("a");
    // The outer "a" plus sixteen raised signals, b, a, b and so on, make 17.
    EXPECT_EQ(object.raised.size(), 17u);
    // The cut is logged once, with the object's name.
    EXPECT_EQ(mLog.Count("\"loop\""), 1) << mLog.Text();
    EXPECT_EQ(object.GetPartAt(0)->GetCurrentAnim(), "on");
    object.raised.clear();
    object.OnSignal("b");  // the depth is back at 0
    EXPECT_EQ(object.raised.size(), 17u);
}

// Each "a" raises three more, so a depth limit of sixteen alone would still allow tens of millions
// of signals. A second limit, on the number raised by one outermost signal, ends it: 1024 raised
// plus the first make 1025.
TEST_F(ItemTest, ASignalThatFansOutRaisesAThousandAndTwentyFourAtMost) {
    Chained object;
    object.SetName("fan");
    object.Load(Root(R"(<root><part name="lamp"/><event signal="a" generate_event="a"/>
      <event signal="a" generate_event="a"/><event signal="a" part="lamp" anim="on" generate_event="a"/></root>)"));
    object.OnSignal("a");
    EXPECT_EQ(object.raised.size(), 1025u);
    // One line for the depth limit and one for the total, however many signals were cut. The
    // second run adds two more, hence 4 below.
    EXPECT_EQ(mLog.Size(), 2u) << mLog.Text();
    EXPECT_EQ(mLog.Count("16 signals deep"), 1) << mLog.Text();
    EXPECT_EQ(mLog.Count("\"fan\": one signal raised 1024 signals"), 1) << mLog.Text();
    object.raised.clear();
    object.OnSignal("a");  // a new outermost signal has the whole budget again
    EXPECT_EQ(object.raised.size(), 1025u);
    EXPECT_EQ(mLog.Size(), 4u) << mLog.Text();
}

// Each entry gets a range as wide as its share of the total, starting where the last one ended.
// Chances 1 and 3 give 0 to 0.25 and 0.25 to 1, while all zeros share evenly. In the third row the
// entry without an animation and the one without a chance are dropped, so "a" and "d" split 2 of 4
// each.
TEST_F(ItemTest, WeightedAnimsShareZeroChancesAndLayRangesEndToEnd) {
    const struct {
        const char* children;
        std::vector<float> bounds;
    } cases[] = {
        {R"(<s animation="a" chance="0"/><s animation="b" chance="0"/>)", {0, 0.5f, 0.5f, 1}},
        {R"(<s animation="a" chance="1"/><s animation="b" chance="3"/>)", {0, 0.25f, 0.25f, 1}},
        {R"(<s animation="a" chance="2"/><s chance="3"/><s animation="c"/><s animation="d" chance="2"/>)",
         {0, 0.5f, 0.5f, 1}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<WeightedAnim> anims =
            LoadWeightedAnims(Root(std::string("<root>") + c.children + "</root>"), "s");
        std::vector<float> bounds;
        for (const WeightedAnim& anim : anims) bounds.insert(bounds.end(), {anim.lower, anim.upper});
        // The expected bounds are exact in binary, so comparing floats for equality works here.
        EXPECT_EQ(bounds, c.bounds) << c.children;
    }
}

TEST_F(ItemTest, AWeightedChoiceCanDrawEveryEntry) {
    QCItem* object = Make(R"(<object class="item"><part name="lamp"/></object>)");
    std::vector<WeightedAnim> anims = LoadWeightedAnims(
        Root(R"(<root><s animation="on" chance="1"/><s animation="off" chance="1"/></root>)"), "s");
    std::map<std::string, int> played;
    SeedRandom(3);
    for (int i = 0; i < 100; ++i) {
        object->PlayWeightedAnim(anims);
        ++played[object->GetCurrentAnim()];
    }
    // About 50 of the 100 draws are expected for each, so 20 is a loose lower bound.
    EXPECT_GT(played["on"], 20);
    EXPECT_GT(played["off"], 20);
    EXPECT_FALSE(object->GetPartAt(0)->GetAnimation().IsLooping());
}

class Timed : public QCItem {
  public:
    void OnNotify(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// The first two updates do nothing, one outside the level and one while hidden, so the timer still
// stands at 0.25. The third takes off 0.15 and leaves 0.10. The fourth passes zero and sends code
// 4.
TEST_F(ItemTest, UpdateRunsPartsAndTheTimerOnlyInTheLevelAndVisible) {
    Timed object;
    object.Load(Root(R"(<root><part name="lamp"/></root>)"));
    object.PlayAnim("on", true, false);
    object.StartTimer(0.25f, 4);
    gFrameTime = 0.15f;
    object.Update();
    object.SetInLevel(true);
    object.Update();
    EXPECT_FLOAT_EQ(object.GetTimer(), 0.25f);
    object.SetVisible(true);
    object.Update();
    EXPECT_TRUE(object.IsTimerRunning());
    EXPECT_EQ(object.GetPartFrame(""), 1);
    object.Update();
    EXPECT_FALSE(object.IsTimerRunning());
    EXPECT_EQ(object.codes, std::vector<int>{4});
    object.Update();
    // A finished timer stays finished: the fifth update sends no second code.
    EXPECT_EQ(object.codes, std::vector<int>{4});
    EXPECT_EQ(object.GetPartFrame("lamp"), 0);
}

// The second lamp ignores broadcasts, so PlayAnim and StopAnim pass it by, while PlayAnimAllParts
// and PauseParts reach it as well.
TEST_F(ItemTest, AnimationCallsReachTheParts) {
    QCItem* object = Make(R"(<object class="item" skin="red"><part name="lamp"/>
      <part name="lamp" ignore_broadcast_state="1"/></object>)");
    QCItemPart* plain = object->GetPartAt(0);
    QCItemPart* own = object->GetPartAt(1);
    EXPECT_TRUE(object->PlayAnim("on", false, false));  // the parts have no skin yet
    EXPECT_EQ(plain->GetAnimation().GetCurrentState()->id, "on");
    EXPECT_EQ(own->GetAnimation().GetCurrentState(), nullptr);
    EXPECT_TRUE(object->PlayAnimAllParts("on", true));
    // The object's skin goes in front of the animation name, so "on" with skin "red" plays the
    // state "redon".
    EXPECT_EQ(plain->GetAnimation().GetCurrentState()->id, "redon");
    EXPECT_EQ(own->GetAnimation().GetCurrentState()->id, "redon");
    // Without a skin the names are used bare again, so "blink" is found as it stands.
    object->SetSkin("", true);
    EXPECT_TRUE(object->PlayAnim("blink", false, false));
    EXPECT_EQ(plain->GetCurrentAnim(), "blink");
    EXPECT_EQ(own->GetCurrentAnim(), "on");
    EXPECT_EQ(object->GetCurrentAnim(), "blink");
    object->StopAnim();
    EXPECT_EQ(plain->GetCurrentAnim(), "");
    EXPECT_EQ(own->GetCurrentAnim(), "on");
    object->PauseParts(true);
    EXPECT_EQ(own->GetAnimation().GetStatus(), FrameAnimation::kPaused);
    object->PauseParts(false);
    EXPECT_EQ(own->GetAnimation().GetStatus(), FrameAnimation::kPlaying);

    SeedRandom(11);
    std::string chosen = object->PlayRandomAnim({"on", "off"}, true);
    // Compared with the returned name instead of a fixed one, so the check does not depend on what
    // the seed draws.
    EXPECT_EQ(plain->GetCurrentAnim(), chosen);
    EXPECT_EQ(object->PlayRandomAnim({}, true), "");
}

TEST_F(ItemTest, ShowAndVisibility) {
    QCItem* object = Make(R"(<object class="item"><part name="lamp"/></object>)");
    object->SetHover({}, true);
    EXPECT_TRUE(object->IsOwnerHovered());
    object->Show(true);  // no "onshow" action: visible at once
    EXPECT_TRUE(object->IsVisible());
    // The hover set before Show is gone once the object is shown.
    EXPECT_FALSE(object->IsHovered());
    object->SetTint(true, 128);
    EXPECT_EQ(object->GetOwnerTint(), 128);
    object->SetTint(false, 128);
    // Switching the tint off gives -1, whatever value is passed with it.
    EXPECT_EQ(object->GetOwnerTint(), -1);
    object->Show(false);
    EXPECT_FALSE(object->GetPartAt(0)->IsVisible());
    EXPECT_EQ(object->GetEffectChildren().size(), 1u);
}

// Advancing past the last name gives an empty string and does not wrap to the first; an unknown
// name gives an empty string with or without advancing.
TEST(ItemHelpers, NextAnimsAndNameLists) {
    const std::vector<std::string> sequence = {"sit", "eat", "pay"};
    const struct {
        const char* current;
        bool advance;
        const char* next;
    } cases[] = {{"sit", false, "sit"},
                 {"sit", true, "eat"},
                 {"pay", true, ""},
                 {"run", false, ""},
                 {"run", true, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(QCItem::GetNextAnim(sequence, c.current, c.advance), c.next) << c.current << c.advance;
    EXPECT_TRUE(StringInList("eat", sequence));
    EXPECT_FALSE(StringInList("Eat", sequence));
    QCItem object;
    object.SetName("bike_2");
    EXPECT_TRUE(object.NameStartsWith("bike"));
    // The prefix is longer than the name "bike_2", which must simply answer false.
    EXPECT_FALSE(object.NameStartsWith("bike_22"));
    EXPECT_EQ(object.GetCursorName(), "normal");
}

// A signal's sound plays after everything the signal it raises does.
class SignalSoundTest : public LoopbackTest {
  protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        // The file is written before the sound list that names its path is loaded.
        WriteToneFile(File("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 2000, 16384);
        mSounds->Load(mXml.Root("<root><sounds><sound name='ding' group='game' path='" + File("tone.wav") +
                                "'/></sounds></root>"));
    }
    XmlText mXml;
    ScopedService<SoundManager> mSounds;
};

class Listening : public QCItem {
  public:
    void OnSignal(const std::string& signal) override {
        // Counts the playing channels on entry, before the signal's own events are handled.
        heard.push_back(signal + ":" + std::to_string(GetAudioDevice()->LiveChannels()));
        QCItem::OnSignal(signal);
    }
    std::vector<std::string> heard;
};

// Had "ding" started before "cheer" was raised, the second entry would read "cheer:1". Afterwards
// one channel is live, from "ding" alone, since no sound named "nothing" was loaded.
TEST_F(SignalSoundTest, TheRaisedSignalRunsBeforeTheSound) {
    Listening object;
    object.Load(mXml.Root(R"(<root><event signal="serve" generate_event="cheer" sound="ding"/>
      <event signal="cheer" sound="nothing"/></root>)"));
    object.OnSignal("serve");
    EXPECT_EQ(object.heard, (std::vector<std::string>{"serve:0", "cheer:0"}));
    EXPECT_EQ(GetAudioDevice()->LiveChannels(), 1);
}

}  // namespace
