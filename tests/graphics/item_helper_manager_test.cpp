/*
 * Registers fake targets with a helper manager, sends it on and off events, and checks the
 * highlight on their parts. An event goes through HandleEvent to MatchHelperEvent; a target that
 * answers it has its entry start a fade, and Update then moves the part's blend alpha between 0
 * and the blend value. The tests rely on SetUp having chosen mode 1 and enabled the manager. By
 * default a full fade lasts 0.7 s and ends at alpha 250, which is where the expected alphas come
 * from.
 */
#include "graphics/item_helper_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/item_part.h"
#include "support/log_capture.h"
#include "support/xml_text.h"

namespace {

class Owner : public QIPartOwner {
  public:
    IntPoint LocalToScreen(IntPoint local) const override { return local; }
    bool IsOwnerVisible() const override { return true; }
    bool IsOwnerHovered() const override { return false; }
    int GetOwnerTint() const override { return -1; }
    void OnAnimEnd(QCItemPart*, const std::string&) override {}
};

// Lights up for the event names it is given, queueing its follow-up on each of them.
class Target : public QIHelperTarget {
  public:
    // The alias ends up in the part's XML, so it decides whether the manager can find a highlight
    // part in this target.
    Target(XmlText& xml, const std::string& alias) : part(std::make_unique<QCItemPart>(&owner)) {
        part->Load(xml.Root("<root><part name=\"glow\" aliace=\"" + alias + "\"/></root>").child("part"));
    }
    QCItemPart* FindPartByAlias(const std::string& alias) const override {
        return alias == part->GetAlias() ? part.get() : nullptr;
    }
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override {
        // Written as name/kind/mode: switching "bike_help" on in mode 1 reads "bike_help/0/1",
        // switching it off "bike_help/1/1".
        asked.push_back(event.name + "/" + std::to_string(event.kind) + "/" + std::to_string(event.mode));
        if (!answers.count(event.name)) return false;
        // The follow-up takes the kind of the event being answered, so an on event queues another
        // on event.
        if (!followUp.empty())
            GetItemHelperManager()->QueueEvent(event, event.kind, followUp, 0, {}, "target");
        return true;
    }
    std::string GetFixedHelperSkin() const override { return fixedSkin; }

    int Alpha() const { return part->GetBlendColor().a; }

    // Stands before part, so it is destroyed after the part that was given its address.
    Owner owner;
    std::unique_ptr<QCItemPart> part;
    std::set<std::string> answers;
    std::string followUp, fixedSkin;
    std::vector<std::string> asked;
};

class ItemHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mHelper.SetMode(1);
        mHelper.Enable();
        mLamp.answers = {"bike_help"};
        mHelper.Register(&mLamp);
    }
    int State() const { return mHelper.GetEntries().front().state; }
    void On(const std::string& name = "bike_help") { mHelper.HandleEvent(HelperEvent::kOn, name, 0, {}); }
    void Off(const std::string& name = "bike_help") { mHelper.HandleEvent(HelperEvent::kOff, name, 0, {}); }

    // Has to stand above mLamp, whose initializer uses it.
    XmlText mXml;
    LogCapture mLog;
    ItemHelperManager mHelper;
    Target mLamp{mXml, "hl_aliace"};
};

// The three Register calls add one entry: plain has no part under the alias "hl_aliace", and the
// second call for fixed is a duplicate. With mLamp from SetUp that makes two.
TEST_F(ItemHelperTest, OnlyObjectsWithAHighlightPartAreRegistered) {
    Target plain(mXml, "other");
    Target fixed(mXml, "hl_aliace");
    fixed.fixedSkin = "gold";
    mHelper.Register(&plain);
    mHelper.Register(&fixed);
    mHelper.Register(&fixed);
    ASSERT_EQ(mHelper.GetEntries().size(), 2u);
    EXPECT_TRUE(fixed.part->IsHelperPart());
    EXPECT_FALSE(fixed.part->IsHighlightOn());
    EXPECT_EQ(fixed.part->GetSkin(), "gold");
    EXPECT_FALSE(plain.part->IsHelperPart());

    mHelper.UnRegister(&fixed);
    EXPECT_EQ(mHelper.GetEntries().size(), 1u);
    EXPECT_FALSE(fixed.part->IsHelperPart());
    EXPECT_EQ(GetItemHelperManager(), &mHelper);
}

TEST_F(ItemHelperTest, AHighlightFadesInOverTheSwitchTime) {
    On();
    EXPECT_EQ(State(), ItemHelperManager::kFadingIn);
    EXPECT_TRUE(mLamp.part->IsHighlightOn());
    EXPECT_EQ(mLamp.Alpha(), 0);
    // Half of the 0.7 s gives half of 250, so 125.
    mHelper.Update(0.35f);
    EXPECT_EQ(mLamp.Alpha(), 125);
    mHelper.Update(0.35f);
    EXPECT_EQ(mLamp.Alpha(), 250);
    EXPECT_EQ(State(), ItemHelperManager::kOn);

    On();  // already on: nothing
    EXPECT_EQ(State(), ItemHelperManager::kOn);
    // The answers hold whole names, so sharing the beginning "bike_help" is not enough.
    Off("bike_help_redirected");  // not this object's event
    EXPECT_EQ(State(), ItemHelperManager::kOn);
    Off();
    mHelper.Update(0.7f);
    EXPECT_EQ(mLamp.Alpha(), 0);
    EXPECT_EQ(State(), ItemHelperManager::kOff);
    EXPECT_FALSE(mLamp.part->IsHighlightOn());
    Off();  // already off: nothing
    EXPECT_EQ(State(), ItemHelperManager::kOff);
}

TEST_F(ItemHelperTest, SwitchingMidFadeReversesFromWhereItStands) {
    On();
    mHelper.Update(0.2f);
    // 0.2 / 0.7 * 250 = 71.4, cut to 71.
    EXPECT_EQ(mLamp.Alpha(), 71);
    Off();
    EXPECT_EQ(State(), ItemHelperManager::kFadingOut);
    EXPECT_EQ(mLamp.Alpha(), 71);  // the reversal itself changes nothing
    // Reversing turns the elapsed time into its complement, 0.7 - 0.2 = 0.5, which gives the same
    // alpha read from the other end. Another 0.1 s leaves 0.1 / 0.7 * 250 = 35.7, cut to 35.
    EXPECT_NEAR(mHelper.GetEntries().front().time, 0.5f, 1e-6f);
    mHelper.Update(0.1f);
    EXPECT_EQ(mLamp.Alpha(), 35);
    On();
    EXPECT_EQ(State(), ItemHelperManager::kFadingIn);
    mHelper.Update(0.1f);
    EXPECT_EQ(mLamp.Alpha(), 71);
}

TEST_F(ItemHelperTest, DisabledFadesStandStillAndModeZeroLightsNothing) {
    On();
    mHelper.Update(0.2f);
    mHelper.Disable();
    // One second would finish the 0.5 s left of the fade if time counted while disabled.
    mHelper.Update(1.0f);
    EXPECT_EQ(mLamp.Alpha(), 71);
    EXPECT_EQ(State(), ItemHelperManager::kFadingIn);
    mHelper.Enable();

    mHelper.SetMode(0);
    Off();
    EXPECT_EQ(State(), ItemHelperManager::kFadingIn);
    EXPECT_TRUE(mLamp.asked.back() != "bike_help/1/0");  // objects are not even asked
}

TEST_F(ItemHelperTest, SuspendedEventsAreIgnoredAndResumeFadesOutTheLastEvent) {
    On();
    mHelper.Update(0.7f);
    mHelper.Suspend();
    Off();
    EXPECT_EQ(State(), ItemHelperManager::kOn);
    // Resume sends the off event for "bike_help" itself, which shows as the lamp's last question.
    mHelper.Resume();
    EXPECT_EQ(State(), ItemHelperManager::kFadingOut);
    EXPECT_EQ(mLamp.asked.back(), "bike_help/1/1");
}

TEST_F(ItemHelperTest, ASwitchTimeOfZeroMakesFadesInstant) {
    XmlText xml;
    mHelper.Load(xml.Root("<root><helper switch_time=\"0\" blend_value=\"200\"/></root>"));
    // No Update runs in this test: with a zero switch time the end state is reached inside
    // HandleEvent.
    On();
    EXPECT_EQ(State(), ItemHelperManager::kOn);
    EXPECT_EQ(mLamp.Alpha(), 200);
    Off();
    EXPECT_EQ(State(), ItemHelperManager::kOff);
    EXPECT_EQ(mLamp.Alpha(), 0);
    EXPECT_FALSE(mLamp.part->IsHighlightOn());
}

TEST_F(ItemHelperTest, ConfigurationKeepsWhatIsAbsentAndTheLastValueWins) {
    XmlText xml;
    mHelper.Load(xml.Root("<root><helper blend_value=\"100\"/><helper blend_value=\"180\"/></root>"));
    EXPECT_FLOAT_EQ(mHelper.GetSwitchTime(), 0.7f);
    EXPECT_EQ(mHelper.GetBlendValue(), 180);
    mHelper.Load(xml.Root("<root><helper switch_time=\"1.5\"/></root>"));
    EXPECT_FLOAT_EQ(mHelper.GetSwitchTime(), 1.5f);
    EXPECT_EQ(mHelper.GetBlendValue(), 180);
}

TEST_F(ItemHelperTest, FollowUpEventsAreHandledAfterTheirEventAndLoopsEnd) {
    Target dock(mXml, "hl_aliace");
    dock.answers = {"group_focus"};
    mHelper.Register(&dock);
    mLamp.followUp = "group_focus";
    On();
    EXPECT_EQ(mHelper.GetEntries()[1].state, ItemHelperManager::kFadingIn);
    // The lamp queues "group_focus" while answering "bike_help", yet the dock, registered after
    // it, still hears "bike_help" first.
    EXPECT_EQ(dock.asked, (std::vector<std::string>{"bike_help/0/1", "group_focus/0/1"}));

    HelperEvent event;
    mHelper.QueueEvent(event, 0, "a", 1, {}, "x");
    mHelper.QueueEvent(event, 0, "a", 1, {}, "y");
    // Removal compares the source too: the two entries differ only there, so "x" goes and "y"
    // stays.
    mHelper.RemoveQueuedEvent(event, 0, "a", "x");
    ASSERT_EQ(event.followUps.size(), 1u);
    EXPECT_EQ(event.followUps[0].source, "y");

    // Every event queues itself again: the chain stops with a log line.
    mLamp.followUp = "bike_help";
    // The lamp is already fading in, but it is still asked, so it can still queue the next event.
    On();
    EXPECT_EQ(mLog.Count("too deep"), 1) << mLog.Text();
}

}  // namespace
