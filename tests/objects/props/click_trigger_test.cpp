#include "objects/props/click_trigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/machine_fixture.h"

namespace {

// Every message heard, as "listener:message", in the order they came.
std::vector<std::string> gHeard;

class Listener : public QCItem {
  public:
    void OnMessage(const std::string& message) override { gHeard.push_back(GetName() + ":" + message); }
};

class ClickTriggerTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        gHeard.clear();
        for (const char* name : {"zeta", "alpha"}) {
            Listener* listener = Own<Listener>("<object/>", name);
            gItemsByName[name] = listener;
        }
    }
    void TearDown() override {
        gHeard.clear();
        MachineTest::TearDown();
    }
    // Listens by the document's order: zeta, alpha, alpha again, an empty name, and a missing one.
    QCClickTrigger* Trigger() {
        return Machine<QCClickTrigger>(R"(<object class="click_trigger" message="ring">
            <listeners listener="zeta"/><listeners listener="alpha"/><listeners listener="alpha"/>
            <listeners listener=""/><listeners/><listeners listener="ghost"/></object>)",
                                       "bell");
    }
};

TEST_F(ClickTriggerTest, EachClickTellsEveryListenerFoundOnceInNameOrder) {
    QCClickTrigger* bell = Trigger();
    EXPECT_EQ(LogCount("\"ghost\""), 1);
    EXPECT_EQ(bell->GetListeners().size(), 3u);  // alpha, ghost, zeta
    EXPECT_TRUE(bell->Click());
    EXPECT_EQ(gHeard, (std::vector<std::string>{"alpha:ring", "zeta:ring"}));
    EXPECT_TRUE(bell->Click());
    EXPECT_EQ(gHeard, (std::vector<std::string>{"alpha:ring", "zeta:ring", "alpha:ring", "zeta:ring"}));
    EXPECT_EQ(bell->GetClickCount(), 0);
    EXPECT_EQ(LogCount("\"ghost\""), 1);
}

// The shop's previews switch an upgrade's objects off and on again: a wrong name is told once.
TEST_F(ClickTriggerTest, AListenerNamingNoObjectIsLoggedOnceHoweverOftenItIsSwitchedOn) {
    QCClickTrigger* bell = Trigger();
    for (int i = 0; i < 3; ++i) {
        bell->SetActive(false);
        Activate(bell);
    }
    EXPECT_EQ(LogCount("\"ghost\""), 1);
    EXPECT_TRUE(bell->Click());
    EXPECT_EQ(gHeard, (std::vector<std::string>{"alpha:ring", "zeta:ring"}));
}

TEST_F(ClickTriggerTest, OutOfTheLevelAClickIsTakenAndSendsNothing) {
    QCClickTrigger* bell = Trigger();
    bell->SetInLevel(false);
    EXPECT_TRUE(bell->Click());
    EXPECT_TRUE(gHeard.empty());
    // Play stopped: the listeners are forgotten.
    bell->SetInLevel(true);
    bell->SetActive(false);
    EXPECT_TRUE(bell->Click());
    EXPECT_TRUE(gHeard.empty());
}

}  // namespace
