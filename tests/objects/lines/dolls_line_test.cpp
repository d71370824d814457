/*
 * Runs the picker line through its work on a level fixture. A visit to the picker starts a timed
 * work, shown by animating a part of a separate plain object, and at the end the picker fills its
 * charger tray, from which a visit takes the product. The picker keeps the time itself, so the
 * tests step it alone and read the result from the tray and the animated part.
 */
#include <gtest/gtest.h>

#include "line_fixture.h"
#include "objects/lines/dolls_line.h"
#include "support/sound_recorder.h"

namespace {

class DollsLineTest : public LineTest {
  protected:
    // The picker names both other objects, so they are made first. The time argument is the whole
    // attribute text, or empty to leave it out; the first call makes works1, tray1 and picker1.
    void Build(const std::string& time) {
        std::string n = std::to_string(++mLines);
        mWorks = Make(R"(<object class="item"><part name="works"/></object>)", "works" + n);
        Activate(mWorks);
        mTray = Machine<QCDollsCharger>(R"(<object class="dolls_charger"><part name="bear"/></object>)",
                                        "tray" + n);
        mPicker = Machine<QCDollsPicker>(R"(<object class="dolls_picker" factory="works)" + n +
                                             R"(" factory_part="works" product="teddy" charger="tray)" + n +
                                             R"(" )" + time + "/>",
                                         "picker" + n);
    }
    int mLines = 0;
    QCItem* mWorks = nullptr;
    QCDollsCharger* mTray = nullptr;
    QCDollsPicker* mPicker = nullptr;
};

TEST_F(DollsLineTest, AVisitWorksItsTimeAtTheCookMultiplierAndFillsTheTray) {
    for (const CookCase& c : kCookCases) {
        SCOPED_TRACE(c.cook);
        mTimes->cookTime = c.cook;
        Build(R"(time="2")");
        EXPECT_EQ(PartAnim(mWorks, "works"), "idle");
        EXPECT_TRUE(Visit(mPicker));
        EXPECT_TRUE(mPicker->IsWorking());
        EXPECT_EQ(PartAnim(mWorks, "works"), "work");
        EXPECT_FALSE(Asks(mPicker));
        // Checks 0.05 s before and 0.05 s after the expected end, so a wrongly applied multiplier
        // fails on one side.
        Play(c.work - 0.05f, {mPicker});
        EXPECT_FALSE(mTray->HasProduct());
        Play(0.1f, {mPicker});
        EXPECT_TRUE(mTray->HasProduct());
        EXPECT_TRUE(mTray->IsVisible());
        EXPECT_EQ(PartAnim(mWorks, "works"), "idle");
        // Its tray full, the picker refuses until the product is taken.
        EXPECT_FALSE(Asks(mPicker));
        EXPECT_TRUE(Visit(mTray));
        EXPECT_EQ(Held(), (std::vector<std::string>{"teddy"}));
        EXPECT_TRUE(Asks(mPicker));
        Hold({});
    }
}

// The work lasts 1 s, yet after 2 s the picker still counts as working because the tray is
// occupied. It keeps its product until the tray is emptied, and the next step delivers it.
TEST_F(DollsLineTest, ATrayFilledMeanwhileKeepsTheWorkWaitingUntilItIsTaken) {
    Build(R"(time="1")");
    EXPECT_TRUE(Visit(mPicker));
    mTray->Fill("robot");
    Play(2.0f, {mPicker});
    EXPECT_TRUE(mPicker->IsWorking());
    EXPECT_EQ(mTray->GetProduct(), "robot");
    EXPECT_TRUE(Visit(mTray));
    Play(0.01f, {mPicker});
    EXPECT_FALSE(mPicker->IsWorking());
    EXPECT_EQ(mTray->GetProduct(), "teddy");
}

// Zero, negative and absent times all finish within 0.01 s of an accepted visit.
TEST_F(DollsLineTest, AWorkOfNoTimeIsReadyOnTheNextStep) {
    for (const char* time : {R"(time="0")", R"(time="-1")", ""}) {
        SCOPED_TRACE(time);
        Build(time);
        EXPECT_TRUE(Visit(mPicker));
        Play(0.01f, {mPicker});
        EXPECT_TRUE(mTray->HasProduct());
    }
}

TEST_F(DollsLineTest, PartnersThatAreMissingOrOfAnotherClassAreToldOnceAndTheVisitIsRefused) {
    SoundRecorder sounds({"wrong"});
    auto* lost =
        Machine<QCDollsPicker>(R"(<object class="dolls_picker" factory="nobody" charger="cat"/>)", "lost");
    Activate(lost);
    // Both bad names belong to the one picker, a message for each; the second activation repeats
    // neither.
    EXPECT_EQ(mLog.Count("names no object"), 2) << mLog.Text();
    sounds.Take();
    EXPECT_FALSE(Asks(lost));
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"wrong"}));
}

// Without a product the picker still works its time and leaves the tray empty; without the object
// it animates it still fills its tray.
TEST_F(DollsLineTest, APickerWithoutAProductOrItsFactoryObjectStillWorksItsTime) {
    // Must come first in the test: the pickers below name works1 and tray1, which are the names of
    // the first line built.
    Build(R"(time="1")");
    auto* empty = Machine<QCDollsPicker>(
        R"(<object class="dolls_picker" factory="works1" factory_part="works" charger="tray1" time="1"/>)",
        "empty");
    auto* blind = Machine<QCDollsPicker>(
        R"(<object class="dolls_picker" factory="nobody" product="robot" charger="tray1" time="2"/>)",
        "blind");
    EXPECT_EQ(mLog.Count("\"blind\""), 1) << mLog.Text();
    EXPECT_TRUE(Visit(empty));
    Play(1.05f, {empty});
    EXPECT_FALSE(empty->IsWorking());
    // The tray must stay empty here also for the next picker, which shares it and would be refused
    // by a full one.
    EXPECT_FALSE(mTray->HasProduct());
    EXPECT_EQ(PartAnim(mWorks, "works"), "idle");
    EXPECT_TRUE(Visit(blind));
    Play(2.05f, {blind});
    EXPECT_EQ(mTray->GetProduct(), "robot");
}

// The work takes 1 s, so 0.5 s stops the line in mid work with an empty tray and 1.5 s stops it
// with the product delivered. Both must come back empty.
TEST_F(DollsLineTest, ALineSwitchedOffAndOnMidWorkStartsEmptyAndWorksAgain) {
    for (float played : {0.5f, 1.5f}) {
        SCOPED_TRACE(played);
        Build(R"(time="1")");
        EXPECT_TRUE(Visit(mPicker));
        Play(played, {mPicker});
        EXPECT_EQ(mTray->HasProduct(), played > 1.0f);
        for (QCItem* object : std::initializer_list<QCItem*>{mWorks, mTray, mPicker})
            object->SetActive(false);
        for (QCItem* object : std::initializer_list<QCItem*>{mWorks, mTray, mPicker}) object->SetActive(true);
        EXPECT_FALSE(mPicker->IsWorking());
        EXPECT_FALSE(mTray->HasProduct());
        EXPECT_EQ(PartAnim(mWorks, "works"), "idle");
        // Longer than a whole work, so a product left from before the switch would show on the
        // tray.
        Play(1.5f, {mPicker});
        EXPECT_FALSE(mTray->HasProduct());
        EXPECT_TRUE(Visit(mPicker));
        Play(1.05f, {mPicker});
        EXPECT_TRUE(mTray->HasProduct());
    }
}

}  // namespace
