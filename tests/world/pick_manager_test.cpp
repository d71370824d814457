/*
 * Checks how mouse events turn into hovering, clicks, drags and drops. A move just records the
 * position; Draw then finds the object under the mouse and Update carries the result into the
 * hover and runs a grab that had to wait, so Frame calls them in that order. A press acts at once
 * when the mouse already rests there, otherwise in the next Update. The classes below stand in for
 * objects, icons and the board, and record the calls they get. Objects come from the fixture as
 * plain pointers, so lists of them have to be emptied whenever ClearOwned destroys the objects.
 */
#include "world/pick_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pick_fixture.h"
#include "platform/draw/image.h"

namespace {

// A press on it picks up the objects it offers; a drop on it is taken when it says so.
class Dragger : public QCPickItem {
  public:
    bool IsDraggable() override { return draggable; }
    // The base class still counts the click, so a refused click shows in GetClickCount as well.
    bool Click() override {
        QCPickItem::Click();
        return accepts;
    }
    // The count and GetDNDItem go together: the indexes asked for run from 0 to one below the
    // count.
    int GetGrabCount() override { return int(offered.size()); }
    QCItem* GetDNDItem(int index) override { return offered[size_t(index)]; }
    void OnBeforeGrab() override { ++beforeGrab; }
    bool CanAcceptDrop(QCItem* dragged, bool) override { return takes; }
    void AcceptDrop(QCItem* dragged, bool) override { dropped.push_back(dragged); }

    std::vector<QCItem*> offered;
    bool draggable = true, accepts = true, takes = false;
    int beforeGrab = 0;
    std::vector<QCItem*> dropped;
};

// A held object that can stop wanting to be held.
class Client : public QCPickItem, public QICaptureObject {
  public:
    // Counts the questions too, so a test can tell that an object was not asked, not merely that
    // its answer had no effect.
    bool IsHolding() override {
        ++asked;
        return holding;
    }
    void OnRelease(bool flag) override { released.push_back(flag); }
    void OnGrab() override { ++grabbed; }

    bool holding = true;
    int asked = 0, grabbed = 0;
    std::vector<bool> released;
};

class Icon : public QIIcon {
  public:
    void OnDropReleased() override { calls.push_back("released"); }
    void OnDropAccepted() override { calls.push_back("accepted"); }
    void OnDropRejected() override { calls.push_back("rejected"); }
    float GetStamina() override { return 100.0f; }
    std::vector<std::string> calls;
};

class Dock : public QIPickBoard {
  public:
    // Records a null object as well, then refuses it. A drop over empty space thus shows up as an
    // entry in the list.
    bool OnDock(QCItem* object, QIIcon*) override {
        docked.push_back(object);
        return object != nullptr;
    }
    std::vector<QCItem*> docked;
};

// Lists the corners in order round the rectangle: Region(200, 0, 50, 50) gives "200 0 250 0 250 50
// 200 50".
std::string Region(int x, int y, int w, int h) {
    return "rgn=\"" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + w) + " " +
           std::to_string(y) + " " + std::to_string(x + w) + " " + std::to_string(y + h) + " " +
           std::to_string(x) + " " + std::to_string(y + h) + "\"";
}

class PickManagerTest : public PickTest {
  protected:
    // The mouse moves there and a frame passes: the pick pass, then the play step.
    void MoveTo(int x, int y) {
        mPicks.OnMouseMove(x, y);
        Frame();
    }
    void Frame() {
        // Emptied first, so that pixels read after the frame come from this frame's drawing.
        mCanvas.Clear();
        platform::Graphics g(&mCanvas);
        mPicks.Draw(g, mDrawList);
        mPicks.Update();
    }
    // A pixel-picked 16x16 tile at (x, y): transparent on its left half.
    QCPickItem* Tile(const std::string& name, int x, int y) {
        QCPickItem* tile =
            Own<QCPickItem>("<object alpha_pick=\"1\" pos_x=\"" + std::to_string(x) + "\" pos_y=\"" +
                                std::to_string(y) + "\"><part name=\"tile\"/></object>",
                            name);
        Activate(tile);
        tile->PlayAnim("on", true, false);
        // The order in this list is the drawing order: a tile made later is drawn over the earlier
        // ones and is preferred by the pixel pick.
        mDrawList.push_back(tile->GetPartAt(0));
        return tile;
    }
    // A draggable shelf over (0, 0)-(100, 100) that offers count clients.
    Dragger* Shelf(int count) {
        Dragger* shelf = Own<Dragger>("<object " + Region(0, 0, 100, 100) + "/>", "shelf");
        for (int i = 0; i < count; ++i) {
            // The fraction in 7.9 is there to show that the drag layout drops it and moves the
            // object by 7. The offset (5, 6) is the one to be restored after a drag.
            Client* client = Own<Client>(R"(<object dnd_y_offset="7.9" offs_x="5" offs_y="6"/>)",
                                         "client" + std::to_string(i));
            shelf->offered.push_back(client);
            mClients.push_back(client);
        }
        return shelf;
    }
    // A client took from the shelf: press and hold over it.
    void TakeFromShelf() {
        // The frame makes the shelf the hovered object. The press at the same point can then grab
        // at once, and the clients are held when this returns.
        MoveTo(50, 50);
        mPicks.OnMouseDown(50, 50);
    }

    platform::Image mCanvas{1024, 768};
    std::vector<QCItemPart*> mDrawList;
    std::vector<Client*> mClients;
};

// The lower tile covers x 100 to 115 and is opaque from 108, the upper one covers 104 to 119 and
// is opaque from 112. At 110 the upper tile is therefore transparent and the lower one opaque,
// while at 104 neither is.
TEST_F(PickManagerTest, APolygonBeatsPixelsAndAmongPixelsTheLastDrawnWins) {
    QCPickItem* below = Tile("below", 100, 100);
    QCPickItem* above = Tile("above", 104, 100);
    const struct {
        IntPoint mouse;
        QCItem* picked;
    } cases[] = {
        {{114, 105}, above},    // opaque in both: the one drawn last
        {{110, 105}, below},    // the upper one is transparent there
        {{104, 105}, nullptr},  // transparent in both
        {{130, 105}, nullptr},  // outside both
    };
    for (const auto& c : cases) {
        MoveTo(c.mouse.x, c.mouse.y);
        EXPECT_EQ(mPicks.GetPicked(), c.picked) << c.mouse.x;
        EXPECT_TRUE(mPicks.GetDrawnImages().empty());
    }

    // Its region covers both tiles and it has no image. It still wins where both tiles are opaque,
    // and the tiles are picked again once it is hidden.
    QCPickItem* table = Own<QCPickItem>("<object " + Region(90, 90, 40, 40) + "/>", "table");
    MoveTo(114, 105);
    EXPECT_EQ(mPicks.GetPicked(), table);
    table->SetVisible(false);
    MoveTo(114, 105);
    EXPECT_EQ(mPicks.GetPicked(), above);
}

// Screen x 1010 shows column 13 of the unmirrored image, which is opaque, and 1020 shows column 3,
// which is transparent. Reading the image without the mirroring would swap the two answers.
TEST_F(PickManagerTest, APixelPickedTileReadsItsMirroredImageAsDrawn) {
    QCPickItem* tile = Tile("tile", 0, 0);
    tile->SetOrient("mbl", true);
    tile->PlayAnim("on", true, false);
    // Mirrored about the 1024-wide screen: drawn at x 1008..1023, opaque on its left half.
    MoveTo(1010, 5);
    EXPECT_EQ(mPicks.GetPicked(), tile);
    MoveTo(1020, 5);
    EXPECT_EQ(mPicks.GetPicked(), nullptr);
}

TEST_F(PickManagerTest, TheHoverAndTheCursorFollowThePickedObject) {
    QCPickItem* table = Own<QCPickItem>("<object " + Region(0, 0, 10, 10) + "/>", "table");
    MoveTo(5, 5);
    EXPECT_EQ(mPicks.GetHovered(), table);
    EXPECT_TRUE(table->IsHovered());
    EXPECT_EQ(mPicks.GetCursorMode(), "active");
    MoveTo(50, 5);
    EXPECT_EQ(mPicks.GetHovered(), nullptr);
    EXPECT_FALSE(table->IsHovered());
    EXPECT_EQ(mPicks.GetCursorMode(), "normal");
}

TEST_F(PickManagerTest, APressWhereTheMouseRestsClicksAtOnceElsewhereInTheNextFrame) {
    QCPickItem* table = Own<QCPickItem>("<object " + Region(0, 0, 10, 10) + "/>", "table");
    MoveTo(5, 5);
    mPicks.OnMouseDown(5, 5);
    EXPECT_EQ(table->GetClickCount(), 1);
    EXPECT_EQ(mPicks.GetClicked(), table);
    // Cleared so that the clicked object seen after the second press must come from that press.
    mPicks.ClearClicked();
    mPicks.OnMouseUp(5, 5);

    mPicks.OnMouseDown(6, 6);
    EXPECT_EQ(table->GetClickCount(), 1);
    EXPECT_TRUE(mPicks.IsGrabPending());
    // The object under the old hover is already noted as clicked while the grab waits, but its own
    // Click has not run yet: the count is still 1.
    EXPECT_EQ(mPicks.GetClicked(), table);
    Frame();
    EXPECT_EQ(table->GetClickCount(), 2);
    EXPECT_FALSE(mPicks.IsGrabPending());
}

// The refusal drops the hover at once. The mouse has not moved, so the next frame's pick finds the
// sign again.
TEST_F(PickManagerTest, ARefusedClickLosesTheHoverUntilTheNextPick) {
    Dragger* sign = Own<Dragger>("<object " + Region(0, 0, 10, 10) + "/>", "sign");
    sign->draggable = false;
    sign->accepts = false;
    MoveTo(5, 5);
    mPicks.OnMouseDown(5, 5);
    EXPECT_EQ(mPicks.GetHovered(), nullptr);
    EXPECT_EQ(mPicks.GetClicked(), nullptr);
    EXPECT_FALSE(sign->IsHovered());
    Frame();
    EXPECT_EQ(mPicks.GetHovered(), sign);
}

// A press on an object that is not draggable clicks it by one rule, whether the grab runs at once or
// in the next frame, and whether the button is let go before that frame: the object's Click is asked
// once, and only an object that takes the click stays clicked.
TEST_F(PickManagerTest, APressClicksByOneRuleWhereverTheMouseRestedAndAReleaseCancelsOnlyTheDrag) {
    const struct {
        const char* name;
        bool atRest, releasedFirst, accepts;
    } cases[] = {
        {"at rest, taken", true, false, true},
        {"at rest, refused", true, false, false},
        {"elsewhere, taken", false, false, true},
        {"elsewhere, refused", false, false, false},
        {"elsewhere, let go in the same frame, taken", false, true, true},
        {"elsewhere, let go in the same frame, refused", false, true, false},
    };
    for (const auto& c : cases) {
        Dragger* sign = Own<Dragger>("<object " + Region(0, 0, 10, 10) + "/>", "sign");
        sign->draggable = false;
        sign->accepts = c.accepts;
        MoveTo(5, 5);
        // (6, 6) is still inside the sign, but is not where the mouse rested, so the grab has to
        // wait.
        int pressAt = c.atRest ? 5 : 6;
        mPicks.OnMouseDown(pressAt, pressAt);
        if (c.releasedFirst) mPicks.OnMouseUp(pressAt, pressAt);
        // Update alone, without Draw: a new pick pass would set the hover again and hide that a
        // refused click removed it.
        if (!c.atRest) mPicks.Update();  // the grab that waited
        EXPECT_EQ(sign->GetClickCount(), 1) << c.name;
        EXPECT_EQ(mPicks.GetClicked(), c.accepts ? sign : nullptr) << c.name;
        EXPECT_EQ(mPicks.GetHovered(), c.accepts ? sign : nullptr) << c.name;
        // Also resets the manager, so that the next row starts without a hovered, clicked or held
        // object.
        ClearOwned();
    }
}

// The hover follows the pick pass of the last draw, a frame behind the mouse. A press that comes
// with a move, or after the move's draw but before the next play step, is taken on what lies under
// the mouse, never on the object hovered before; a press dragged away before any draw grabs what
// lies under it by its outline.
TEST_F(PickManagerTest, APressRightAfterAMoveActsOnWhatIsUnderTheMouse) {
    const struct {
        const char* name;
        bool drawn, stepped, dragAway;
    } cases[] = {
        {"with the move", false, false, false},
        {"after the move's draw", true, false, false},
        {"after the move's draw and step", true, true, false},
        {"with the move, dragged away before a draw", false, false, true},
    };
    for (const auto& c : cases) {
        QCPickItem* seat = Own<QCPickItem>("<object " + Region(200, 0, 50, 50) + "/>", "seat");
        Dragger* shelf = Shelf(1);
        MoveTo(220, 20);
        ASSERT_EQ(mPicks.GetHovered(), seat) << c.name;
        mPicks.OnMouseMove(50, 50);
        if (c.drawn) {
            platform::Graphics g(&mCanvas);
            mPicks.Draw(g, mDrawList);
        }
        if (c.stepped) mPicks.Update();
        mPicks.OnMouseDown(50, 50);
        // The mouse has left the shelf before anything was drawn. The grab still goes to the place
        // of the press, (50, 50), not to (400, 400).
        if (c.dragAway) mPicks.OnMouseDrag(400, 400);
        Frame();
        EXPECT_EQ(seat->GetClickCount(), 0) << c.name;
        EXPECT_EQ(shelf->GetClickCount(), 1) << c.name;
        EXPECT_EQ(mPicks.GetClicked(), shelf) << c.name;
        EXPECT_EQ(mPicks.GetHeldCount(), 1) << c.name;
        mPicks.OnMouseUp(50, 50);
        ClearOwned();
        // The clients were destroyed with ClearOwned, and Shelf adds new ones to the same list in
        // the next row.
        mClients.clear();
        mDrawList.clear();
    }
}

// Offsets are measured from the middle of the 1024x768 screen. With the mouse at x 600 one object
// gets 88, two get 38 and 138, and three get 28, 88 and 148. A fourth object that is offered is
// not held.
TEST_F(PickManagerTest, DragsOneToThreeObjectsLaidOutAtTheMouse) {
    const struct {
        int offered, held;
        std::vector<int> xs;
    } cases[] = {
        {1, 1, {600 - 512}},
        {2, 2, {600 - 512 - 50, 600 - 512 + 50}},
        {3, 3, {600 - 512 - 60, 600 - 512, 600 - 512 + 60}},
        {4, 3, {600 - 512 - 60, 600 - 512, 600 - 512 + 60}},
    };
    for (const auto& c : cases) {
        Dragger* shelf = Shelf(c.offered);
        TakeFromShelf();
        EXPECT_EQ(shelf->beforeGrab, 1);
        EXPECT_EQ(shelf->GetClickCount(), 1);
        ASSERT_EQ(mPicks.GetHeldCount(), c.held) << c.offered;
        EXPECT_EQ(mPicks.GetCursorMode(), "grab");
        EXPECT_TRUE(mHelper.IsSuspended());
        // Runs over the offered objects, not the held ones: the fourth is told about the grab too,
        // although it is not held.
        for (int i = 0; i < c.offered; ++i) EXPECT_EQ(mClients[size_t(i)]->grabbed, 1);

        mPicks.OnMouseDrag(600, 400);
        mPicks.AttachHeldToMouse();
        for (int k = 0; k < c.held; ++k)
            EXPECT_EQ(mPicks.GetHeld(k)->GetOffset(), IntPoint(c.xs[size_t(k)], 400 + 7 - 384)) << k;
        // The place at the mouse is temporary: it is set for drawing and taken back afterwards, so
        // the object's own offset is (5, 6) again during the drag.
        mPicks.RestoreHeldOffsets();
        for (int k = 0; k < c.held; ++k) EXPECT_EQ(mPicks.GetHeld(k)->GetOffset(), IntPoint(5, 6));

        mPicks.OnMouseUp(600, 400);
        EXPECT_EQ(mPicks.GetHeldCount(), 0);
        EXPECT_FALSE(mHelper.IsSuspended());
        ClearOwned();
        mClients.clear();
    }
}

// With the mouse at (600, 300) the offset is (88, -84), which draws the tile at (588, 296). Column
// 12 lies under the mouse, in the opaque half, so the tile would pick itself if held objects were
// not left out.
TEST_F(PickManagerTest, TheHeldObjectsAreDrawnAtTheMouseAndPickNothing) {
    // Drawn at the mouse the tile lies 12 to the left and 4 above it: opaque under the mouse.
    QCPickItem* tile = Tile("tile", 500, 380);
    Dragger* shelf = Own<Dragger>("<object " + Region(300, 300, 100, 100) + "/>", "shelf");
    shelf->offered.push_back(tile);
    MoveTo(350, 350);
    mPicks.OnMouseDown(350, 350);
    ASSERT_EQ(mPicks.GetHeldCount(), 1);
    MoveTo(600, 300);
    EXPECT_EQ(tile->GetOffset(), IntPoint(0, 0));
    EXPECT_EQ(mCanvas.GetPixel(600, 300), 0xFF204060u);
    // The same pixel of the tile at its own place: it stays empty, so the tile is drawn once, at
    // the mouse.
    EXPECT_EQ(mCanvas.GetPixel(500 + 12, 380 + 4), 0u);
    EXPECT_EQ(mPicks.GetPicked(), nullptr);
}

TEST_F(PickManagerTest, ADropGoesToTheObjectUnderTheMouseWhenItTakesIt) {
    Dragger* shelf = Shelf(2);
    Dragger* table = Own<Dragger>("<object " + Region(200, 0, 100, 100) + "/>", "table");
    table->takes = true;
    TakeFromShelf();
    // The frame picks the table, and the release then offers the drop to it. The shelf the objects
    // came from gets nothing.
    MoveTo(250, 50);
    mPicks.OnMouseUp(250, 50);
    // Two objects are held, but the first one alone is handed over. Both get their release call,
    // with false.
    EXPECT_EQ(table->dropped, std::vector<QCItem*>{mClients[0]});
    EXPECT_TRUE(shelf->dropped.empty());
    for (Client* client : mClients) EXPECT_EQ(client->released, std::vector<bool>{false});
    EXPECT_EQ(mPicks.GetHovered(), table);
    EXPECT_EQ(mPicks.GetCursorMode(), "active");
}

TEST_F(PickManagerTest, ARefusedDropPutsEveryObjectBackWhereItWasTaken) {
    Shelf(2);
    Dragger* table = Own<Dragger>("<object " + Region(200, 0, 100, 100) + "/>", "table");
    TakeFromShelf();
    // Moved during the drag, to show that the refusal brings back the offset from the time of the
    // grab and not the latest one.
    mClients[1]->SetOffset({40, 40});
    MoveTo(250, 50);
    mPicks.OnMouseUp(250, 50);
    EXPECT_TRUE(table->dropped.empty());
    for (Client* client : mClients) {
        EXPECT_EQ(client->GetOffset(), IntPoint(5, 6));
        EXPECT_EQ(client->released, std::vector<bool>{false});
    }
    EXPECT_EQ(mPicks.GetHeldCount(), 0);
}

// Update asks the held objects in turn whether they still want to be held. One refusal lets go of
// all three, including those that would have gone on.
TEST_F(PickManagerTest, AClientThatStopsHoldingEndsTheWholeDragInTheNextFrame) {
    Shelf(3);
    TakeFromShelf();
    mClients[0]->holding = false;
    Frame();
    EXPECT_EQ(mPicks.GetHeldCount(), 0);
    EXPECT_EQ(mClients[1]->asked, 0);  // after the first refusal nobody else is asked
    for (Client* client : mClients) EXPECT_EQ(client->released, std::vector<bool>{false});
    EXPECT_EQ(mPicks.GetCursorMode(), "active");
}

// A release lost outside the window leaves the objects held; a second press on where they came
// from, at once or in the next frame, does not hold any of them twice.
TEST_F(PickManagerTest, APressWhileObjectsAreStillHeldHoldsNoneOfThemTwice) {
    // At 50 the press runs at once, at 51 it waits for the frame. Both ways have to notice that
    // the shelf's objects are held already.
    for (bool atRest : {true, false}) {
        Shelf(2);
        TakeFromShelf();
        ASSERT_EQ(mPicks.GetHeldCount(), 2);
        int pressAt = atRest ? 50 : 51;
        mPicks.OnMouseDown(pressAt, pressAt);
        if (!atRest) Frame();
        EXPECT_EQ(mPicks.GetHeldCount(), 2) << atRest;
        for (Client* client : mClients) EXPECT_EQ(client->grabbed, 1) << atRest;
        mPicks.OnMouseUp(pressAt, pressAt);
        // One entry per client: an object held twice would be released twice.
        for (Client* client : mClients) EXPECT_EQ(client->released, std::vector<bool>{false}) << atRest;
        ClearOwned();
        mClients.clear();
    }
}

TEST_F(PickManagerTest, AReleaseBeforeADeferredGrabPicksNothingUp) {
    Shelf(1);
    MoveTo(50, 50);
    mPicks.OnMouseDown(51, 51);
    // The release comes before the frame that would have run the grab, so no object is told of a
    // grab and the helper is not suspended.
    mPicks.OnMouseUp(51, 51);
    Frame();
    EXPECT_EQ(mPicks.GetHeldCount(), 0);
    EXPECT_EQ(mClients[0]->grabbed, 0);
    EXPECT_FALSE(mHelper.IsSuspended());
    EXPECT_EQ(mPicks.GetCursorMode(), "active");
}

TEST_F(PickManagerTest, ResetLetsGoOfEverythingWithoutReleaseCalls) {
    Shelf(2);
    Icon icon;
    ASSERT_TRUE(mPicks.TakeIcon(&icon));
    TakeFromShelf();
    // Reset has to put the offset back itself, since it lets go of the objects without going
    // through a release.
    mClients[0]->SetOffset({70, 70});
    mPicks.Reset();
    EXPECT_EQ(mPicks.GetHeldCount(), 0);
    EXPECT_EQ(mPicks.GetPicked(), nullptr);
    EXPECT_EQ(mPicks.GetHovered(), nullptr);
    EXPECT_EQ(mPicks.GetClicked(), nullptr);
    EXPECT_EQ(mPicks.GetPendingIcon(), nullptr);
    // The waiting icon is told that it is let go, but gets neither "accepted" nor "rejected",
    // because no drop took place.
    EXPECT_EQ(icon.calls, std::vector<std::string>{"released"});
    EXPECT_FALSE(mHelper.IsSuspended());
    EXPECT_EQ(mPicks.GetCursorMode(), "normal");
    for (Client* client : mClients) {
        EXPECT_EQ(client->GetOffset(), IntPoint(5, 6));
        EXPECT_TRUE(client->released.empty());
    }
}

// The crate and the table belong to the level, the shelf to the test. Before the unloading the
// manager points at the crate as held and at the table as hovered, picked and clicked, and each of
// these pointers has to go with its object.
TEST_F(PickManagerTest, UnloadingTheLevelDuringADragForgetsItsObjects) {
    QCPickItem* crate = MakePick(R"(<object class="pick_item" offs_x="2"/>)", "crate");
    QCPickItem* table = MakePick("<object class=\"pick_item\" " + Region(0, 0, 10, 10) + "/>", "table");
    Activate(crate);
    Activate(table);
    Dragger* shelf = Own<Dragger>("<object " + Region(200, 0, 100, 100) + "/>", "shelf");
    shelf->offered.push_back(crate);
    MoveTo(250, 50);
    mPicks.OnMouseDown(250, 50);
    MoveTo(5, 5);
    ASSERT_EQ(mPicks.GetHeldCount(), 1);
    ASSERT_EQ(mPicks.GetHovered(), table);
    mPicks.OnMouseDown(6, 6);  // a grab waiting for the next frame
    mObjects.DestroyLevelObjects();
    EXPECT_EQ(mPicks.GetHeldCount(), 0);
    EXPECT_EQ(mPicks.GetHovered(), nullptr);
    EXPECT_EQ(mPicks.GetPicked(), nullptr);
    EXPECT_EQ(mPicks.GetClicked(), nullptr);
    EXPECT_FALSE(mPicks.IsGrabPending());
    Frame();  // nothing left that points at the objects
    // The button is still down from the waiting press. Its release must find neither a held object
    // nor a pending grab.
    mPicks.OnMouseUp(6, 6);
    EXPECT_EQ(mPicks.GetHovered(), nullptr);
}

// A drop frees the place for the next icon whatever the answer. The icon hears "released" first
// and then the board's verdict: accepted over the table, rejected over empty space, where the
// board is asked with a null object.
TEST_F(PickManagerTest, OneIconAtATimeIsDockedOnThePickedObject) {
    Dock dock;
    ServiceInstall<QIPickBoard> install(&dock);
    QCPickItem* table = Own<QCPickItem>("<object " + Region(0, 0, 10, 10) + "/>", "table");
    Icon first, second;
    EXPECT_TRUE(mPicks.CanTakeIcon());
    EXPECT_TRUE(mPicks.TakeIcon(&first));
    EXPECT_FALSE(mPicks.CanTakeIcon());
    EXPECT_FALSE(mPicks.TakeIcon(&second));
    MoveTo(5, 5);
    mPicks.DropIcon();
    EXPECT_EQ(first.calls, (std::vector<std::string>{"released", "accepted"}));
    EXPECT_TRUE(mPicks.TakeIcon(&second));
    MoveTo(50, 50);
    mPicks.DropIcon();
    EXPECT_EQ(second.calls, (std::vector<std::string>{"released", "rejected"}));
    EXPECT_EQ(dock.docked, (std::vector<QCItem*>{table, nullptr}));
    // No icon is waiting any more, so this drop reaches nobody and the second icon keeps its two
    // calls.
    mPicks.DropIcon();
    EXPECT_EQ(second.calls.size(), 2u);
}

}  // namespace
