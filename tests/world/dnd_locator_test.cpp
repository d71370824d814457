/*
 * Checks a region on the board that takes dropped objects and hands them on to the object named in
 * its target_dnd_object attribute. The fixture puts a recording target under the name "bench" and
 * makes locators from XML over one fixed square. Drops reach a locator in two ways: a parcel is
 * pressed, carried and released through the pick manager, or CanAcceptDrop and AcceptDrop are
 * called directly. The target's two lists then tell a drop that was only asked about from one that
 * was delivered.
 */
#include "world/dnd_locator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pick_fixture.h"
#include "world/object_type_registry.h"

namespace {

// A drop target that answers as the test says and writes down what was dropped on it.
class Target : public QCItem {
  public:
    // Written down before the answer, so a refused drop shows in asked too and the tests can tell
    // a refusal from a question that never came.
    bool CanAcceptDrop(QCItem* dragged, bool flag) override {
        asked.push_back(dragged);
        return takes;
    }
    void AcceptDrop(QCItem* dragged, bool flag) override { dropped.push_back(dragged); }

    bool takes = true;
    std::vector<QCItem*> asked, dropped;
};

// A press on it picks it up alone.
class Parcel : public QCPickItem {
  public:
    bool IsDraggable() override { return true; }
    int GetGrabCount() override { return 1; }
    // The object hands over itself, which is why the held item is compared with the parcel.
    QCItem* GetDNDItem(int index) override { return this; }
};

class DNDLocatorTest : public PickTest {
  protected:
    void SetUp() override {
        PickTest::SetUp();
        mTarget = Own<Target>("<object/>", "bench");
        // Entered by hand under the name the locators look for. The entry is a bare pointer, so
        // TearDown takes it out before the base fixture ends.
        gItemsByName["bench"] = mTarget;
    }
    void TearDown() override {
        gItemsByName.erase("bench");
        PickTest::TearDown();
    }
    // A locator over (300, 300)-(400, 400), made by the level and in play.
    QCDNDLocator* Locator(const std::string& name, const std::string& attributes) {
        // The extra attributes are spliced into the open tag. An empty string gives a locator with
        // neither a signal nor a target.
        auto* locator = dynamic_cast<QCDNDLocator*>(
            Make(R"(<object class="dnd_locator" rgn="300 300 400 300 400 400 300 400" )" + attributes + "/>",
                 name));
        Activate(locator);
        return locator;
    }
    IntPoint Centre() const { return {350, 350}; }
    // A press or release acts on what the last pick found, so the move is followed by a pick pass
    // and an update before either is sent.
    void MouseTo(IntPoint at) {
        mPicks.OnMouseDrag(at.x, at.y);
        mPicks.PickAtMouse();
        mPicks.Update();
    }
    // The parcel pressed at (50, 50), carried to the point and let go there.
    void Carry(IntPoint to) {
        // Made on the first call and kept, so a second Carry in the same test presses the same
        // object. The press point lies inside its 0 to 100 square.
        if (!mParcel) mParcel = Own<Parcel>(R"(<object rgn="0 0 100 0 100 100 0 100"/>)", "parcel");
        MouseTo({50, 50});
        mPicks.OnMouseDown(50, 50);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(mPicks.GetHeld(0), mParcel);
        MouseTo(to);
        mPicks.OnMouseUp(to.x, to.y);
        // Holds for a refused drop as well: letting go empties the hand either way.
        EXPECT_EQ(mPicks.GetHeldCount(), 0);
    }

    // Both start as null in each test, since gtest builds a new fixture object per test.
    Target* mTarget = nullptr;
    Parcel* mParcel = nullptr;
};

// Without an autostart attribute a locator starts switched on; with "0" it starts off and neither
// picks nor hits.
TEST_F(DNDLocatorTest, StartsAsAutostartSaysAndAnswersOnlyItsOwnSignal) {
    QCDNDLocator* plain = Locator("plain", R"(signal="elves" target_dnd_object="bench")");
    QCDNDLocator* off = Locator("off", R"(signal="elves" target_dnd_object="bench" autostart="0")");
    QCDNDLocator* other = Locator("other", R"(signal="elvesx" autostart="0")");
    EXPECT_TRUE(plain->IsPickable());
    EXPECT_FALSE(off->IsPickable());
    EXPECT_FALSE(off->HitTest(Centre()));

    const struct {
        const char* signal;
        bool on;
        bool plain, off, other;
    } steps[] = {
        {"elve", true, true, false, false},    // another signal, however alike
        {"elves", true, true, true, false},    // its own
        {"elvesx", true, true, true, true},    // the other's
        {"elves", false, false, false, true},  // off again, the autostarted one too
    };
    // The rows build on each other: the static call reaches all three locators, and each row
    // expects the state left by the rows before it. After the last row "plain" and "off" are both
    // off while "other" stays on.
    for (const auto& step : steps) {
        QCDNDLocator::EnableBySignal(step.signal, step.on);
        EXPECT_EQ(plain->IsPickable(), step.plain) << step.signal << step.on;
        EXPECT_EQ(off->IsPickable(), step.off) << step.signal << step.on;
        EXPECT_EQ(other->IsPickable(), step.other) << step.signal << step.on;
    }
    EXPECT_FALSE(off->HitTest(Centre()));
    QCDNDLocator::EnableBySignal("elves", true);
    EXPECT_TRUE(off->HitTest(Centre()));

    // A new start of play goes back to autostart.
    off->SetActive(true);
    // It was on through its signal a moment ago, so this shows that activation overwrites the
    // switched state.
    EXPECT_FALSE(off->IsPickable());
}

// One entry in asked per Carry means the target is asked once for the whole drop, not again while
// the parcel hovers over the locator.
TEST_F(DNDLocatorTest, ADropIsPassedToTheTargetOnlyWhenTheTargetTakesIt) {
    Locator("spot", R"(target_dnd_object="bench")");
    Carry(Centre());
    EXPECT_EQ(mTarget->asked, (std::vector<QCItem*>{mParcel}));
    EXPECT_EQ(mTarget->dropped, (std::vector<QCItem*>{mParcel}));

    mTarget->takes = false;
    mTarget->asked.clear();
    mTarget->dropped.clear();
    Carry(Centre());
    EXPECT_EQ(mTarget->asked, (std::vector<QCItem*>{mParcel}));
    EXPECT_TRUE(mTarget->dropped.empty());
}

TEST_F(DNDLocatorTest, WithoutATargetEveryDropIsRefused) {
    const char* const attributes[] = {"", R"(target_dnd_object="nobody")"};
    // Covers a missing target name and a name no object has; both give a null target. The bench
    // stands in here as the dragged object, and its empty lists show that nothing was passed to
    // it.
    for (const char* attribute : attributes) {
        SCOPED_TRACE(attribute);
        QCDNDLocator* locator = Locator("spot", attribute);
        EXPECT_EQ(locator->GetTarget(), nullptr);
        EXPECT_FALSE(locator->CanAcceptDrop(mTarget, true));
        locator->AcceptDrop(mTarget, true);
        EXPECT_TRUE(mTarget->asked.empty());
        EXPECT_TRUE(mTarget->dropped.empty());
        // Both rounds use the name "spot", so the first locator goes before the second is made.
        mObjects.DestroyLevelObjects();
    }
}

TEST_F(DNDLocatorTest, LocatorsThatNameEachOtherRefuseTheDrop) {
    QCDNDLocator* self = Locator("self", R"(target_dnd_object="self")");
    EXPECT_FALSE(self->CanAcceptDrop(mTarget, true));
    self->AcceptDrop(mTarget, true);
    QCDNDLocator* a = Locator("a", R"(target_dnd_object="b")");
    QCDNDLocator* b = Locator("b", R"(target_dnd_object="a")");
    // "a" was first activated when "b" did not exist yet. Activating it again lets it find its
    // target, which the next line checks.
    a->SetActive(true);
    EXPECT_EQ(a->GetTarget(), b);
    EXPECT_FALSE(a->CanAcceptDrop(mTarget, true));
    a->AcceptDrop(mTarget, true);
    // Four calls run into a ring, two on "self" and two on "a", but only two messages are
    // expected.
    EXPECT_EQ(LogCount("reaches itself through its targets"), 2);
}

// "zeta" comes before "alpha", so the row is not sorted by name, and the plain pick item made
// between them is not in it. Destroying the level's objects takes the locators out of the row
// again.
TEST_F(DNDLocatorTest, TheRowListsLiveLocatorsInCreationOrder) {
    EXPECT_TRUE(gDNDLocators.empty());
    QCDNDLocator* first = Locator("zeta", "");
    Make(R"(<object class="pick_item"/>)", "plain");
    QCDNDLocator* second = Locator("alpha", "");
    EXPECT_EQ(gDNDLocators, (std::vector<QCDNDLocator*>{first, second}));
    mObjects.DestroyLevelObjects();
    EXPECT_TRUE(gDNDLocators.empty());
}

}  // namespace
