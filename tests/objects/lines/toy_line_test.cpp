/*
 * Builds toy lines from XML elements and drives them as a visiting character would: a toy order
 * asks its gizmoworks for a product, the gizmoworks charges a free tray, and the visitor takes the
 * product from that tray. Build makes one numbered line and leaves its objects in the fixture's
 * pointers, which the tests visit and check. Time moves when Play updates the objects handed to
 * it; the tests hand it gizmoworks and no tray, so a tray's charge has to advance through a
 * gizmoworks that names it. Log counts and recorded sounds cover lines that are wired wrongly.
 */
#include <gtest/gtest.h>

#include "line_fixture.h"
#include "objects/lines/toy_line.h"
#include "support/sound_recorder.h"

namespace {

class ToyLineTest : public LineTest {
  protected:
    // Each line built has names of its own: "works", "tray1", "tray2", "order" and the number.
    void Build(const std::string& time, const std::string& additional = "tray2") {
        std::string n = std::to_string(++mLines);
        std::string second = additional == "tray2" ? "tray2" + n : additional;
        // Machine puts each object in play as soon as it is made, so partners come first: the
        // trays, then the gizmoworks that names them, then the order that names the gizmoworks.
        // Turned round, a name could be looked up before its object exists.
        mTray1 =
            Machine<QCToyCharger>(R"(<object class="toy_charger"><part name="bear"/></object>)", "tray1" + n);
        mTray2 =
            Machine<QCToyCharger>(R"(<object class="toy_charger"><part name="bear"/></object>)", "tray2" + n);
        mWorks = Machine<QCGizmoworks>(
            R"(<object class="gizmoworks" charger="tray1)" + n + R"(" additional_charger=")" + second +
                R"(" factory_part="works" )" + time + R"(><part name="works"/></object>)",
            "works" + n);
        mOrder = Machine<QCToyOrder>(
            R"(<object class="toy_order" factory="works)" + n + R"(" product="teddy"/>)", "order" + n);
    }
    // Goes up with each Build in a test, while the pointers below move on to the newest line, so a
    // loop over cases never meets a tray left full by the case before.
    int mLines = 0;
    QCGizmoworks* mWorks = nullptr;
    QCToyCharger *mTray1 = nullptr, *mTray2 = nullptr;
    QCToyOrder* mOrder = nullptr;
};

// The toy line counts on the plain game clock: the cook multiplier does not speed it.
TEST_F(ToyLineTest, EachVisitChargesAFreeTrayOnThePlainClock) {
    // Rows two and three would fail if the multiplier counted: at 2.0 a time of 2 would be over
    // after 1 s, too early for the check at 1.95 s, and at 0.5 a time of 1 would need 2 s, too
    // late for the check at 1.05 s.
    const struct {
        float cook;
        const char* time;
        float charge;
    } cases[] = {{1.0f, R"(time="2")", 2.0f}, {2.0f, R"(time="2")", 2.0f}, {0.5f, R"(time="1")", 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time + std::string(" cook ") + std::to_string(c.cook));
        mTimes->cookTime = c.cook;
        Build(c.time, "");
        EXPECT_EQ(PartAnim(mWorks, "works"), "idle");
        EXPECT_TRUE(Visit(mOrder));
        EXPECT_TRUE(mTray1->IsCharging());
        EXPECT_EQ(PartAnim(mWorks, "works"), "work");
        // One tray, charging: the next visit is refused.
        EXPECT_FALSE(Asks(mOrder));
        // For a time of 2 this runs 195 frames of 10 ms and the next Play 10 more, so the product
        // has to appear between 1.95 and 2.05 s.
        Play(c.charge - 0.05f, {mWorks});
        EXPECT_FALSE(mTray1->HasProduct());
        Play(0.1f, {mWorks});
        EXPECT_TRUE(mTray1->HasProduct());
        EXPECT_TRUE(mTray1->IsVisible());
        EXPECT_EQ(PartAnim(mTray1, "bear"), "teddy");
        EXPECT_EQ(PartAnim(mWorks, "works"), "idle");
        // Its tray full, the factory stays busy until the product is taken.
        EXPECT_TRUE(mWorks->IsBusy());
        EXPECT_FALSE(Asks(mOrder));
        EXPECT_TRUE(Visit(mTray1));
        EXPECT_EQ(Held(), (std::vector<std::string>{"teddy"}));
        EXPECT_FALSE(mTray1->IsVisible());
        EXPECT_FALSE(mWorks->IsBusy());
        EXPECT_TRUE(Asks(mOrder));
        // The product taken is still in the hands, and the next case expects to hold exactly one
        // "teddy".
        Hold({});
    }
}

TEST_F(ToyLineTest, TwoTraysTakeTheVisitsInTurnAndAFullOneIsPassedOver) {
    Build(R"(time="1")");
    EXPECT_TRUE(Visit(mOrder));
    Play(1.1f, {mWorks});
    EXPECT_TRUE(mTray1->HasProduct());
    EXPECT_TRUE(Visit(mOrder));
    EXPECT_TRUE(mTray2->IsCharging());
    EXPECT_TRUE(mWorks->IsBusy());
    EXPECT_FALSE(Asks(mOrder));
    Play(1.1f, {mWorks});
    EXPECT_TRUE(mTray2->HasProduct());
    EXPECT_TRUE(Visit(mTray2));
    // The first tray has kept its product since the first visit, so the second, just emptied, is
    // the one free tray and has to be charged again.
    EXPECT_TRUE(Visit(mOrder));
    EXPECT_TRUE(mTray2->IsCharging());
    EXPECT_TRUE(mTray1->HasProduct());
}

TEST_F(ToyLineTest, AWorkOfNoTimeIsReadyOnTheNextStep) {
    // A zero, a negative and an absent time must act alike. Play(0.01f) runs a single frame, and
    // that has to be enough.
    for (const char* time : {R"(time="0")", R"(time="-3")", ""}) {
        SCOPED_TRACE(time);
        Build(time, "");
        EXPECT_TRUE(Visit(mOrder));
        Play(0.01f, {mWorks});
        EXPECT_TRUE(mTray1->HasProduct());
    }
}

TEST_F(ToyLineTest, PartnersThatAreMissingOrOfAnotherClassAreToldOnceAndTheVisitIsRefused) {
    SoundRecorder sounds({"wrong"});
    Build(R"(time="1")", "cat");
    auto* lost =
        Machine<QCToyOrder>(R"(<object class="toy_order" factory="nobody" product="teddy"/>)", "lost");
    // "tray11" does exist, but it is a charger and no gizmoworks, so the log treats it like a name
    // that nobody has.
    auto* odd = Machine<QCToyOrder>(R"(<object class="toy_order" factory="tray11" product="teddy"/>)", "odd");
    Activate(lost);
    Activate(odd);
    // The three are the "cat" of the gizmoworks, the "nobody" of lost and the "tray11" of odd.
    // Machine had already activated each object once, so the two calls above were repeats and
    // added nothing.
    EXPECT_EQ(mLog.Count("names no object"), 3) << mLog.Text();
    EXPECT_EQ(mLog.Count("\"works1\": charger \"cat\""), 1) << mLog.Text();
    // Switched on again (the shop), they say nothing more.
    Activate(lost);
    Activate(mWorks);
    EXPECT_EQ(mLog.Count("names no object"), 3) << mLog.Text();
    // Drops what was recorded so far, so that each order below answers for its own single "wrong".
    sounds.Take();
    for (QCToyOrder* order : {lost, odd}) {
        EXPECT_FALSE(Asks(order));
        EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
    }
    // The bad second name is left out of the list rather than kept as an empty place, and the line
    // goes on working with its first tray.
    EXPECT_EQ(mWorks->GetChargers().size(), 1u);
    EXPECT_TRUE(Visit(mOrder));
}

// A tray named twice in one gizmoworks, or by two, counts its charge once a frame and goes back to
// idle with the gizmoworks that charged it.
TEST_F(ToyLineTest, ATrayNamedTwiceCountsItsChargeOnce) {
    for (bool twoFactories : {false, true}) {
        SCOPED_TRACE(twoFactories ? "two factories" : "named twice");
        Build(R"(time="1")", "");
        // With two factories, both name the first tray. Otherwise the second tray, which Build
        // left out of mWorks here, is named in both attributes of the other gizmoworks.
        QCToyCharger* tray = twoFactories ? mTray1 : mTray2;
        std::string second = twoFactories ? "" : tray->GetName();
        auto* other = Machine<QCGizmoworks>(
            R"(<object class="gizmoworks" charger=")" + tray->GetName() + R"(" additional_charger=")" +
                second + R"(" factory_part="works" time="1"><part name="works"/></object>)",
            "other" + std::to_string(mLines));
        QCGizmoworks* starter = twoFactories ? mWorks : other;
        // Called directly, without a visit, because the other gizmoworks has no order that points
        // to it.
        EXPECT_TRUE(starter->Produce("teddy"));
        Play(0.6f, {other, mWorks});
        EXPECT_TRUE(tray->IsCharging());
        // A charge counted twice a frame would have used 1.2 s of its 1 s by now; counted once,
        // 0.4 s are left.
        EXPECT_NEAR(tray->GetChargeTimeLeft(), 0.4f, 0.001f);
        Play(0.5f, {other, mWorks});
        EXPECT_TRUE(tray->HasProduct());
        EXPECT_EQ(PartAnim(mWorks, "works"), "idle");
        EXPECT_EQ(PartAnim(other, "works"), "idle");
    }
}

// A line that cannot deliver says so at the visit: without a tray, or without a product.
TEST_F(ToyLineTest, ALineWithoutATrayOrAProductRefusesTheVisitWithWrong) {
    SoundRecorder sounds({"wrong"});
    auto* bare = Machine<QCGizmoworks>(R"(<object class="gizmoworks" charger="cat" time="1"/>)", "bare");
    auto* none = Machine<QCGizmoworks>(R"(<object class="gizmoworks" time="1"/>)", "none");
    Build(R"(time="1")", "");
    auto* empty = Machine<QCToyOrder>(R"(<object class="toy_order" factory="works1" product=""/>)", "empty");
    auto* toBare =
        Machine<QCToyOrder>(R"(<object class="toy_order" factory="bare" product="teddy"/>)", "to_bare");
    auto* toNone =
        Machine<QCToyOrder>(R"(<object class="toy_order" factory="none" product="teddy"/>)", "to_none");
    // The quotes are part of the text searched for, so a message about "to_bare" is not counted
    // for "bare".
    for (const char* name : {"\"bare\"", "\"none\"", "\"empty\""})
        EXPECT_EQ(mLog.Count(name), 1) << name << mLog.Text();
    sounds.Take();
    for (QCToyOrder* order : {empty, toBare, toNone}) {
        SCOPED_TRACE(order->GetName());
        EXPECT_FALSE(Asks(order));
        EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
    }
    // The order with the empty product has a sound factory and a free tray, so this shows that its
    // refusal came before any charge began.
    EXPECT_FALSE(mTray1->IsBusy());
    (void)bare;
    (void)none;
}

// Switched off and on while charging or full, the line starts empty and works again.
TEST_F(ToyLineTest, ALineSwitchedOffAndOnMidWorkStartsEmptyAndWorksAgain) {
    // With a time of 1, half a second stops the line while it charges, and one and a half seconds
    // stop it with a full tray.
    for (float played : {0.5f, 1.5f}) {
        SCOPED_TRACE(played);
        Build(R"(time="1")", "");
        EXPECT_TRUE(Visit(mOrder));
        Play(played, {mWorks});
        EXPECT_EQ(mTray1->HasProduct(), played > 1.0f);
        // The list's type is spelled out because the pointers are of different classes, from which
        // a plain braced list could not deduce one.
        for (QCItem* object : std::initializer_list<QCItem*>{mTray1, mTray2, mWorks, mOrder})
            object->SetActive(false);
        for (QCItem* object : std::initializer_list<QCItem*>{mTray1, mTray2, mWorks, mOrder})
            object->SetActive(true);
        EXPECT_FALSE(mTray1->IsBusy());
        EXPECT_FALSE(mTray1->IsVisible());
        EXPECT_EQ(PartAnim(mWorks, "works"), "idle");
        // Longer than a whole charge, so a charge that had survived the switch would end here and
        // show itself as a product.
        Play(1.5f, {mWorks});
        EXPECT_FALSE(mTray1->HasProduct());
        EXPECT_TRUE(Visit(mOrder));
        Play(1.05f, {mWorks});
        EXPECT_TRUE(mTray1->HasProduct());
    }
}

// Without the factory part and the trays' parts, the line works without their animations.
TEST_F(ToyLineTest, ALineWithoutItsPartsWorksWithoutTheirAnimations) {
    Machine<QCToyCharger>(R"(<object class="toy_charger"/>)", "plain_tray");
    auto* works = Machine<QCGizmoworks>(
        R"(<object class="gizmoworks" charger="plain_tray" factory_part="works" time="1"/>)", "plain");
    auto* order =
        Machine<QCToyOrder>(R"(<object class="toy_order" factory="plain" product="teddy"/>)", "plain_order");
    EXPECT_TRUE(Visit(order));
    Play(1.05f, {works});
    // Found by name, since the pointer was not kept when the tray was made.
    EXPECT_TRUE(Visit(FindItem("plain_tray")));
    EXPECT_EQ(Held(), (std::vector<std::string>{"teddy"}));
}

}  // namespace
