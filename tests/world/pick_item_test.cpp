/*
 * Checks pickable objects built from XML elements: whether a point hits them, which values they
 * read and how they act on each other. MakePick loads an object, BindLevel then turns the names in
 * its picks and select_block elements into pointers, and Activate puts it in the level and shows
 * it. That order matters, since names are looked up among the objects that exist when BindLevel
 * runs, and an object out of the level is not hit. Further tests cover the polygon arithmetic by
 * itself, the marks for queued clicks and the global registry by name.
 */
#include "world/pick_item.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "pick_fixture.h"
#include "world/object_type_registry.h"

namespace {

using PickItemTest = PickTest;

// Corners as x y pairs, from (100, 100) round to (100, 200), ready to be put into an element as an
// attribute.
const char* const kSquare = R"(rgn="100 100 200 100 200 200 100 200")";

// The points lie well inside, to the right, one above the top edge and one inside the lower left
// corner, so an error of a single unit at an edge shows up.
TEST_F(PickItemTest, ThePolygonHitsInsideAndNotOutside) {
    const struct {
        IntPoint point;
        bool hit;
    } cases[] = {{{150, 150}, true}, {{250, 150}, false}, {{150, 99}, false}, {{101, 199}, true}};
    QCPickItem* object = MakePick(std::string("<object class=\"pick_item\" ") + kSquare + "/>", "table");
    ASSERT_NE(object, nullptr);
    Activate(object);
    for (const auto& c : cases) EXPECT_EQ(object->HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;

    object->SetPickable(false);
    EXPECT_FALSE(object->HitTest({150, 150}));
    object->SetPickable(true);
    // Being pickable is not enough: out of the level the object is neither hit nor allowed to be
    // picked.
    object->SetInLevel(false);
    EXPECT_FALSE(object->HitTest({150, 150}));
    EXPECT_FALSE(object->CanPick(true));
}

// Inside means x greater than y here. The points next to the diagonal differ from it by a single
// unit while the sides are nearly 2^32 long, so both a wrapped product and a rounded one could
// give the wrong side. (0, 0) lies on the diagonal itself and counts as inside.
TEST(PickPolygon, CoordinatesAtTheEndsOfTheRangeDoNotOverflow) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    // The half below the diagonal of the whole coordinate range: the crossing products pass 64 bits.
    const std::vector<IntPoint> triangle = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}};
    const struct {
        IntPoint point;
        bool inside;
    } cases[] = {
        {{kMax - 1, kMax - 2}, true},
        {{kMax - 3, kMax - 2}, false},
        {{kMin + 20, kMin + 10}, true},
        {{kMin + 10, kMin + 20}, false},
        {{0, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointInPolygon(triangle, c.point), c.inside) << c.point.x << "," << c.point.y;
}

// Loading clamps the region's corners and the offsets of approach points to plus or minus
// kCoordinateLimit. The extreme 32-bit values in the element therefore come back as the limit with
// their sign kept.
TEST_F(PickItemTest, PolygonAndApproachPointsAreHeldWithinTheCoordinateLimit) {
    QCPickItem* object =
        MakePick(R"(<object class="pick_item" rgn="-2147483648 -2147483648 2147483647 -2147483648
        2147483647 2147483647"><point owner="boss" offs_x="2147483647" offs_y="-2147483648"/></object>)",
                 "edge");
    ASSERT_NE(object, nullptr);
    const std::vector<IntPoint> held = {{-kCoordinateLimit, -kCoordinateLimit},
                                        {kCoordinateLimit, -kCoordinateLimit},
                                        {kCoordinateLimit, kCoordinateLimit}};
    EXPECT_EQ(object->GetPolygon(), held);
    PickPoint point;
    ASSERT_TRUE(object->FindPoint("boss", point));
    EXPECT_EQ(point.offset, IntPoint(kCoordinateLimit, -kCoordinateLimit));
}

TEST_F(PickItemTest, AnObjectInFrontBlocksWhileItIsVisibleAndInTheLevel) {
    // Loaded before "front" exists, so the name can be resolved in BindLevel at the earliest. The
    // unknown name "nobody" and the element without a name are dropped, which leaves one entry.
    QCPickItem* back = MakePick(std::string("<object class=\"pick_item\" ") + kSquare +
                                    "><picks pick=\"front\"/><picks pick=\"nobody\"/><picks/></object>",
                                "back");
    QCPickItem* front =
        MakePick(R"(<object class="pick_item" rgn="140 140 160 140 160 160 140 160"/>)", "front");
    back->BindLevel(Root("<root/>"));
    ASSERT_EQ(back->GetPicks(), std::vector<QCPickItem*>{front});
    Activate(back);
    Activate(front);
    // The front square covers 140 to 160 in both directions. It takes (150, 150) away from the
    // object behind but not (120, 120), and it stops blocking as soon as it is hidden or out of
    // the level.
    EXPECT_FALSE(back->HitTest({150, 150}));
    EXPECT_TRUE(back->HitTest({120, 120}));
    front->SetVisible(false);
    EXPECT_TRUE(back->HitTest({150, 150}));
    front->SetVisible(true);
    front->SetInLevel(false);
    EXPECT_TRUE(back->HitTest({150, 150}));
    back->UnbindLevel();
    EXPECT_TRUE(back->GetPicks().empty());
}

// An object in front that answers its own hit test.
class Window : public QCPickItem {
  public:
    bool HitTest(IntPoint) override { return false; }
};

// The window has the same region as the object behind it, so a plain polygon test would report it
// as blocking. Its override says no, and the object behind is hit.
TEST_F(PickItemTest, AnObjectInFrontIsAskedThroughItsOwnHitTest) {
    QCPickItem* back = MakePick(
        std::string("<object class=\"pick_item\" ") + kSquare + "><picks pick=\"window\"/></object>", "back");
    Own<Window>(std::string("<object ") + kSquare + "/>", "window");
    back->BindLevel(Root("<root/>"));
    Activate(back);
    EXPECT_TRUE(back->HitTest({150, 150}));
}

// Each object asks the other whether it is hit, which would never end without the limit. The
// bottom answer is "hit", the next one up is therefore blocked, and so on in turn. The number of
// steps is even, so the object asked first comes out as hit.
TEST_F(PickItemTest, ObjectsThatListEachOtherInFrontStopSixteenDeep) {
    const char* a = R"(<object class="pick_item" rgn="0 0 10 0 10 10 0 10"><picks pick="b"/></object>)";
    const char* b = R"(<object class="pick_item" rgn="0 0 10 0 10 10 0 10"><picks pick="a"/></object>)";
    QCPickItem* first = MakePick(a, "a");
    QCPickItem* second = MakePick(b, "b");
    for (QCPickItem* object : {first, second}) {
        object->BindLevel(Root("<root/>"));
        Activate(object);
    }
    // Sixteen deep the last one asked counts as hit, and each one above it answers the opposite.
    EXPECT_TRUE(first->HitTest({5, 5}));
    EXPECT_TRUE(second->HitTest({5, 5}));
    EXPECT_TRUE(first->HitTest({5, 5}));  // logged once per object
    EXPECT_EQ(LogCount("go deeper than 16"), 2);
}

// A region takes precedence over alpha_pick. Without a region the polygon is empty and HitTest
// says no, because such an object is found by its drawn pixels in the pick manager.
TEST_F(PickItemTest, WithoutARegionAlphaPickPicksByPixelsOnly) {
    QCPickItem* pixels =
        MakePick(R"(<object class="pick_item" alpha_pick="1"><part name="tile"/></object>)", "p");
    QCPickItem* both =
        MakePick(std::string("<object class=\"pick_item\" alpha_pick=\"1\" ") + kSquare + "/>", "q");
    Activate(pixels);
    Activate(both);
    EXPECT_TRUE(pixels->IsAlphaPick());
    EXPECT_TRUE(pixels->GetPolygon().empty());
    EXPECT_FALSE(pixels->HitTest({0, 0}));
    EXPECT_FALSE(both->IsAlphaPick());
    EXPECT_EQ(both->GetPolygon().size(), 4u);
}

TEST_F(PickItemTest, TheTemplateGivesOffsetMedianPointsAndAnUnpairedNumberIsIgnored) {
    QCPickItem* object =
        MakePick(R"(<object class="pick_item" dnd_y_offset="-12.5" median="300" rgn="1 2 3 4 5">
        <point owner="boss" direction="tl" offs_x="10" offs_y="20"/>
        <point owner="assistant" direction="br" offs_x="-5" dynamic="1"/>
        <point owner="boss" direction="r"/></object>)",
                 "shelf");
    EXPECT_FLOAT_EQ(object->GetDndYOffset(), -12.5f);
    EXPECT_EQ(object->GetMedian(), 300);
    // Five numbers make the pairs (1, 2) and (3, 4), and the fifth has no partner.
    EXPECT_EQ(object->GetPolygon(), (std::vector<IntPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(object->GetPointCount(), 3);
    EXPECT_TRUE(object->HasDynamicPoints());
    PickPoint point;
    // Two points belong to "boss", and the first one in the element is returned: direction "tl",
    // not "r".
    ASSERT_TRUE(object->FindPoint("boss", point));
    EXPECT_EQ(point.direction, "tl");
    EXPECT_EQ(point.offset, IntPoint(10, 20));
    EXPECT_FALSE(point.dynamic);
    ASSERT_TRUE(object->FindPoint("assistant", point));
    EXPECT_TRUE(point.dynamic);
    EXPECT_FALSE(object->FindPoint("cat", point));
    EXPECT_EQ(object->GetCursorName(), "active");
}

class WalkerPoints : public QIPickBoard {
  public:
    void SetWalkerPoint(const std::string& name, IntPoint point) override {
        moved.push_back(name + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    std::vector<std::string> moved;
};

TEST_F(PickItemTest, DynamicPointsMoveTheWalkersPointWithTheObject) {
    QCPickItem* object = MakePick(R"(<object class="pick_item" pos_x="100" pos_y="50">
        <point owner="boss" offs_x="1" offs_y="1"/><point owner="boss" offs_x="10" offs_y="-5" dynamic="1"/>
        </object>)",
                                  "belt_item");
    // Declared before install, so the board is destroyed after it.
    WalkerPoints board;
    ServiceInstall<QIPickBoard> install(&board);
    object->SetOffset({3, 4});
    object->UpdateDynamicPoints();
    // Position, offset and point offset add up: 100 + 3 + 10 = 113 and 50 + 4 - 5 = 49. The point
    // that is not dynamic is not reported.
    EXPECT_EQ(board.moved, std::vector<std::string>{"belt_item 113,49"});
}

// The two objects name each other and "left" names itself as well, so passing the hover on must
// not start over at each partner. The lamp is nobody's partner and stays dark.
TEST_F(PickItemTest, PartnersLightUpTogetherAndTheChangeEnds) {
    QCPickItem* left = MakePick(R"(<object class="pick_item" median="100"><select_block pair_item="right"/>
        <select_block pair_item="left"/><select_block pair_item="ghost"/></object>)",
                                "left");
    QCPickItem* right =
        MakePick(R"(<object class="pick_item"><select_block pair_item="left"/></object>)", "right");
    QCItem* lamp = Make(R"(<object class="item"/>)", "lamp");
    for (QCPickItem* object : {left, right}) {
        object->BindLevel(Root("<root/>"));
        Activate(object);
    }
    EXPECT_EQ(left->GetPartners().size(), 2u);  // right and itself; ghost is not in the level
    right->SetHover({0, 100}, true);
    EXPECT_TRUE(left->IsHovered());
    EXPECT_TRUE(right->IsHovered());
    // The median itself still belongs to the upper part: with median 100, y = 100 counts as above
    // and y = 101 does not. The partner gets the point along with the hover.
    EXPECT_TRUE(left->IsAboveMedian());
    EXPECT_FALSE(lamp->IsHovered());
    left->SetHover({0, 101}, true);
    EXPECT_FALSE(left->IsAboveMedian());
    left->SetHover({0, 0}, false);
    EXPECT_FALSE(left->IsHovered());
    EXPECT_FALSE(right->IsHovered());
}

TEST_F(PickItemTest, CheckmarksShowTheClickQueueAndItsNumbers) {
    QCPickItem* object = MakePick(R"(<object class="pick_item">
        <part name="checkmark"/><part name="checkmark"/><part name="checkmark_number"/>
        <part name="checkmark_number"/></object>)",
                                  "stove");
    ASSERT_EQ(object->GetCheckmarks().size(), 2u);
    ASSERT_EQ(object->GetCheckmarkNumbers().size(), 2u);
    Activate(object);
    // Writes each mark with its number as two letters, so "M-" would be a mark without its number
    // and "--" a free place.
    auto shown = [&] {
        std::string marks;
        for (size_t i = 0; i < 2; ++i)
            marks += std::string(object->GetCheckmarks()[i]->IsVisible() ? "M" : "-") +
                     (object->GetCheckmarkNumbers()[i]->IsVisible() ? "N" : "-");
        return marks;
    };
    EXPECT_EQ(shown(), "----");
    // There are two places for three clicks. The third click still counts, but finds no free mark
    // and logs the warning.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(object->Click());
        object->ShowNextCheckmark();
    }
    EXPECT_EQ(object->GetClickCount(), 3);
    EXPECT_EQ(shown(), "MNMN");
    EXPECT_EQ(LogCount("Warning: object <stove> is over clicked... oh... slowly, please!"), 1);
    QCItemPart* number = object->GetCheckmarkNumbers()[0];
    EXPECT_EQ(number->GetAnimation().GetFrameIndex(), 9);

    object->SetNextCheckmarkNumber(4);
    // The numbers part has 10 frames, so 40 is held at the last one, index 9. Each call goes on to
    // the next number part, which is why 4 stays on the first.
    object->SetNextCheckmarkNumber(40);
    object->SetNextCheckmarkNumber(1);  // no third number part: nothing
    EXPECT_EQ(number->GetAnimation().GetFrameIndex(), 4);
    EXPECT_EQ(number->GetAnimation().GetStatus(), FrameAnimation::kPaused);
    EXPECT_EQ(object->GetCheckmarkNumbers()[1]->GetAnimation().GetFrameIndex(), 9);

    // The first place is freed and the second keeps its mark. The next mark fills the gap, not a
    // place after the last one.
    object->HideFirstCheckmark();
    EXPECT_EQ(shown(), "--MN");
    object->ShowNextCheckmark();
    EXPECT_EQ(shown(), "MNMN");
    // Showing the object again starts a new queue, even though it was visible already: the count
    // returns to 0 and the marks are hidden.
    object->SetVisible(true);
    EXPECT_EQ(object->GetClickCount(), 0);
    EXPECT_EQ(shown(), "----");
}

// A second object with the same name does not replace the first. The registry is global, so
// entries left after the level's objects are destroyed would point at freed objects and reach the
// next test.
TEST_F(PickItemTest, TheRegistryByNameKeepsTheFirstAndForgetsDestroyedObjects) {
    QCPickItem* first = MakePick(R"(<object class="pick_item"/>)", "twin");
    MakePick(R"(<object class="pick_item"/>)", "twin");
    EXPECT_EQ(gPickItemsByName.at("twin"), first);
    mObjects.DestroyLevelObjects();
    EXPECT_TRUE(gPickItemsByName.empty());
}

}  // namespace
