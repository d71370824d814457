/*
 * Follows a push button from a visit through its push to the message it sends and back to idle. A
 * listener linked by hand stands where a machine would be and records each message. With auto
 * return the button pops up by itself and can be used again; without it, the button stays down
 * until it is taken out of play and activated anew.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/machine_fixture.h"
#include "objects/machines/pers_button.h"

namespace {

// Hears what the button tells it.
class Listener : public QCItem {
  public:
    // Messages are kept whole and in order, so the tests can check both their text and their
    // count.
    void OnMessage(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

class PersButtonTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        WriteAnim("button", {"idle", "push", "pushed", "pop"}, 2, 4);
        mListener = Own<Listener>("<object/>", "listener");
    }
    QCPersButton* Button(const std::string& attributes = "") {
        QCPersButton* button = Machine<QCPersButton>(
            R"(<object class="pers_button" )" + attributes + R"(><part name="button"/></object>)", "button");
        // The link is made here because no machine looks for the button in these tests. The check
        // keeps a failed build from being dereferenced.
        if (button) button->SetLinkedObject(mListener);
        return button;
    }
    Listener* mListener = nullptr;
};

TEST_F(PersButtonTest, APushTellsTheLinkedObjectOnceAndTheButtonSpringsBack) {
    QCPersButton* button = Button();
    EXPECT_TRUE(button->IsAutoReturn());
    EXPECT_EQ(button->GetCurrentAnim(), "idle");
    EXPECT_FALSE(Asks(button, mOther));  // only the walker named "boss"
    EXPECT_TRUE(Visit(button));
    EXPECT_EQ(button->GetState(), QCPersButton::kPush);
    EXPECT_EQ(button->GetCurrentAnim(), "push");
    EXPECT_FALSE(Asks(button));
    EXPECT_TRUE(mListener->messages.empty());
    // The push ends at about 0.2 s. The message goes out there, not at the visit, and "pop" then
    // runs until about 0.4.
    Play(0.25f, {button});
    EXPECT_EQ(mListener->messages, (std::vector<std::string>{"pers_button_pushed"}));
    EXPECT_EQ(button->GetState(), QCPersButton::kPop);
    EXPECT_FALSE(Asks(button));
    Play(0.2f, {button});
    EXPECT_EQ(button->GetState(), QCPersButton::kIdle);
    EXPECT_EQ(button->GetCurrentAnim(), "idle");
    EXPECT_TRUE(Visit(button));
    Play(0.45f, {button});
    EXPECT_EQ(mListener->messages.size(), 2u);
}

TEST_F(PersButtonTest, WithoutAutoReturnItStaysPushedUntilPlayBeginsAgain) {
    QCPersButton* button = Button(R"(auto_return="false")");
    EXPECT_TRUE(Visit(button));
    Play(0.25f, {button});
    EXPECT_EQ(button->GetState(), QCPersButton::kPushed);
    EXPECT_EQ(button->GetCurrentAnim(), "pushed");
    Play(5.0f, {button});
    EXPECT_EQ(button->GetState(), QCPersButton::kPushed);
    EXPECT_FALSE(Asks(button));
    EXPECT_EQ(mListener->messages.size(), 1u);

    // Leaving play and entering it again resets the button but keeps its link, as the second
    // message shows.
    button->SetActive(false);
    Activate(button);
    EXPECT_EQ(button->GetState(), QCPersButton::kIdle);
    EXPECT_TRUE(Visit(button));
    Play(0.25f, {button});
    EXPECT_EQ(mListener->messages.size(), 2u);
}

}  // namespace
