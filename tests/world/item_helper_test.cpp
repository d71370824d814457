/*
 * Checks how one object asks others to light up and how that request ends. The asker names its
 * targets, ShowHelper turns a change of state into an event, and the helper manager passes the
 * event to the registered objects, which write down what they were offered. The manager fades the
 * entries of matching objects, and it is suspended while the pick manager holds something.
 */
#include "world/item_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pick_fixture.h"

namespace {

// A bike-like object that asks for the objects named in its list to light up.
class Asker : public QCPickItem, public QIItemHelper {
  public:
    // Both bases have a Load, so each is called by name with the same node; leaving one out would
    // lose its attributes.
    void Load(XmlNode node) override {
        QCPickItem::Load(node);
        QIItemHelper::Load(node);
    }
    std::string GetFixedHelperSkin() const override { return GetFixedSkin(); }
    std::string GetFixedHelperAnim() const override { return GetFixedAnim(); }
    // The return value says whether there is anything to light up, so an empty list answers false.
    bool GetHelperTargets(std::vector<std::string>& list) override {
        list = targets;
        return !targets.empty();
    }
    // Comes back as the last number of the opening event, "0 bike_help 4".
    int GetHelperParam() override { return 4; }
    std::vector<std::string> targets;
};

// An object that lights up for the event "bike_help" when it is named in the list.
class Server : public QCPickItem {
  public:
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override {
        // Recorded before the match is tested, so events meant for other objects show up too.
        seen.push_back(std::to_string(event.kind) + " " + event.name + " " + std::to_string(event.param));
        return event.name == "bike_help" && StringInList(GetName(), names);
    }
    std::vector<std::string> seen;
};

using ItemHelperTest = PickTest;

TEST_F(ItemHelperTest, ShowingTheHelperRaisesTheEventOncePerChange) {
    Asker* bike = Own<Asker>(R"(<object helper_flag="bike_help" fixed_helper_skin="gold"
        fixed_helper_anim="glow"/>)",
                             "bike");
    Server* stove = Own<Server>(R"(<object><part name="lamp" aliace="hl_aliace"/></object>)", "stove");
    mHelper.Register(stove);
    mHelper.SetMode(1);
    EXPECT_EQ(bike->GetHelperEvent(), "bike_help");
    EXPECT_EQ(bike->GetFixedHelperSkin(), "gold");
    EXPECT_EQ(bike->GetFixedHelperAnim(), "glow");

    bike->ShowHelper(false);  // not shown: nothing to change
    EXPECT_TRUE(stove->seen.empty());
    bike->targets = {"stove"};
    bike->ShowHelper(true);
    bike->ShowHelper(true);
    // Two calls, one entry: the second ShowHelper(true) changes nothing. Kind 0 opens the event.
    EXPECT_EQ(stove->seen, std::vector<std::string>{"0 bike_help 4"});
    EXPECT_EQ(mHelper.GetEntries()[0].state, ItemHelperManager::kFadingIn);
    EXPECT_TRUE(bike->IsHelperShown());

    // The list emptied while shown: the event still ends.
    bike->targets.clear();
    bike->ShowHelper(false);
    // Kind 1 ends the event, and its parameter is 0 instead of the asker's 4.
    EXPECT_EQ(stove->seen.back(), "1 bike_help 0");
    EXPECT_FALSE(bike->IsHelperShown());
}

TEST_F(ItemHelperTest, HoldingObjectsSuspendsTheHelperUntilTheyAreReleased) {
    Asker* bike = Own<Asker>(R"(<object helper_flag="bike_help"/>)", "bike");
    Server* stove = Own<Server>(R"(<object><part name="lamp" aliace="hl_aliace"/></object>)", "stove");
    mHelper.Register(stove);
    mHelper.SetMode(1);
    bike->targets = {"stove"};
    bike->ShowHelper(true);
    mHelper.Enable();
    // Completes the fade, so the entry is fully on before the hold begins.
    mHelper.Update(1.0f);
    ASSERT_EQ(mHelper.GetEntries()[0].state, ItemHelperManager::kOn);

    QCPickItem* crate = Own<QCPickItem>("<object/>", "crate");
    class Shelf : public QCPickItem {
      public:
        bool IsDraggable() override { return true; }
        int GetGrabCount() override { return 1; }
        // Hands over another object than the one pressed, so the shelf stays put and the crate is
        // held.
        QCItem* GetDNDItem(int) override { return crate; }
        QCItem* crate = nullptr;
    };
    Shelf* shelf = Own<Shelf>(R"(<object rgn="0 0 10 0 10 10 0 10"/>)", "shelf");
    shelf->crate = crate;
    // The press needs the shelf as the picked object, so the move, the pick pass and the update
    // come first.
    mPicks.OnMouseMove(5, 5);
    mPicks.PickAtMouse();
    mPicks.Update();
    mPicks.OnMouseDown(5, 5);
    ASSERT_EQ(mPicks.GetHeldCount(), 1);
    EXPECT_TRUE(mHelper.IsSuspended());
    size_t asked = stove->seen.size();
    bike->ShowHelper(false);  // ignored while the player holds something
    EXPECT_EQ(stove->seen.size(), asked);
    EXPECT_EQ(mHelper.GetEntries()[0].state, ItemHelperManager::kOn);
    // The ShowHelper(false) during the hold was dropped, so the closing event seen below comes
    // from the release.
    mPicks.OnMouseUp(5, 5);
    EXPECT_FALSE(mHelper.IsSuspended());
    // The last event is ended for everyone.
    EXPECT_EQ(stove->seen.back(), "1 bike_help 0");
}

}  // namespace
