/*
 * Builds item parts from small XML texts, registers them with a ZOrderManager and checks the
 * drawing order it derives from their base lines. Sort orders the static parts, and the draw list
 * then places moving parts, attachments and over parts among them. Names such as "o:desk" and the
 * indices in hint files are answered by the installed Directory, which the fixture fills as it
 * creates parts. Expected orders are written as part names with spaces between them, the part
 * drawn first on the left.
 */
#include "graphics/z_order_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/item_part.h"
#include "support/data_folder_fixture.h"
#include "support/terminal_text.h"

namespace {

// An owner that leaves everything to the part itself: local and screen coordinates are the same,
// so the numbers in a test's base lines can be compared directly with the cells queried.
class Owner : public QIPartOwner {
  public:
    explicit Owner(std::string name) : name(std::move(name)) {}
    IntPoint LocalToScreen(IntPoint local) const override { return local; }
    bool IsOwnerVisible() const override { return true; }
    bool IsOwnerHovered() const override { return false; }
    int GetOwnerTint() const override { return -1; }
    void OnAnimEnd(QCItemPart*, const std::string&) override {}
    std::string GetOwnerName() const override { return name; }
    std::string name;
};

// Parts by object name, as the world answers "object:part".
class Directory : public QIPartDirectory {
  public:
    // Indexing the map adds an empty list for an object nobody has entered, so an unknown name
    // ends in nullptr. If two parts of an object share a name, the one entered first is returned.
    QCItemPart* FindPart(const std::string& object, const std::string& part) override {
        for (QCItemPart* candidate : objects[object])
            if (candidate->GetName() == part) return candidate;
        return nullptr;
    }
    QCItemPart* GetPartAt(const std::string& object, int index) override {
        auto it = objects.find(object);
        // The order of the tests matters: the iterator is checked before it is used, and a
        // negative index is refused before the cast to size_t would turn it into a huge number.
        if (it == objects.end() || index < 0 || size_t(index) >= it->second.size()) return nullptr;
        return it->second[size_t(index)];
    }
    IntPoint GetMousePosition() const override { return {}; }
    void AddDrawnImage(QCItemPart*, platform::Image*, const platform::Rect&, const platform::Rect&,
                       bool) override {}
    // The lists keep the order of creation, and the position in a list is the index that hint
    // files use. The pointers are borrowed from mParts.
    std::map<std::string, std::vector<QCItemPart*>> objects;
};

class ZOrderTest : public DataFolderTest {
  protected:
    // A part of object "o" (or the object given) with the base line a-b.
    QCItemPart* Part(const std::string& name, IntPoint a, IntPoint b, const std::string& extra = "",
                     const std::string& object = "o") {
        // One owner serves all parts of an object. It is held by a unique_ptr, so its address
        // stays the same while the map grows and the parts can keep pointing to it.
        auto& owner = mOwners[object];
        if (!owner) owner = std::make_unique<Owner>(object);
        std::string xml = "<root><part name=\"" + name + "\" order0_x=\"" + std::to_string(a.x) +
                          "\" order0_y=\"" + std::to_string(a.y) + "\" order1_x=\"" + std::to_string(b.x) +
                          "\" order1_y=\"" + std::to_string(b.y) + "\" " + extra + "/></root>";
        mParts.push_back(std::make_unique<QCItemPart>(owner.get()));
        mParts.back()->Load(Root(xml).child("part"));
        // Nothing is taken out again during a test. The table of root cases makes a new "A" for
        // each row, and FindPart would answer the oldest one, which does no harm there because
        // those parts have no parent_z.
        mDirectory.objects[object].push_back(mParts.back().get());
        return mParts.back().get();
    }
    // A flat base line over x 100 to 400. Lines made here share their columns, so only y and the
    // z-parents can tell them apart.
    QCItemPart* Line(const std::string& name, int y, const std::string& extra = "",
                     const std::string& object = "o") {
        return Part(name, {100, y}, {400, y}, extra, object);
    }
    static std::string Names(const std::vector<QCItemPart*>& parts) {
        std::string names;
        for (const QCItemPart* part : parts) names += (names.empty() ? "" : " ") + part->GetName();
        return names;
    }
    // The document name matters only for finding a hint file; without one the z-parents of the
    // parts decide.
    std::string Sorted(const std::string& document = "levels\\park.xml") {
        mOrder->Sort(document);
        return Names(mOrder->GetStaticOrder());
    }
    std::string Drawn() { return Names(mOrder->GetDrawList(true)); }

    Directory mDirectory;
    ServiceInstall<QIPartDirectory> mInstalled{&mDirectory};
    // Members are destroyed from the last to the first: the order manager goes before the parts it
    // points to, the parts before their owners, and the directory stays until its installation has
    // ended.
    std::map<std::string, std::unique_ptr<Owner>> mOwners;
    std::vector<std::unique_ptr<QCItemPart>> mParts;
    std::unique_ptr<ZOrderManager> mOrder = std::make_unique<ZOrderManager>();
};

TEST_F(ZOrderTest, ALowerBaseLineCoversTheCellsBelowItAndIsDrawnLater) {
    // Q is registered first although it is drawn last, so the expected order cannot come from
    // registration. Both lines cover column 200: from row 300 the cells belong to P, and from row
    // 500 the nearer line Q takes them over.
    QCItemPart* q = Line("Q", 500);
    QCItemPart* p = Line("P", 300);
    mOrder->RegisterPart(q, false);
    mOrder->RegisterPart(p, false);
    EXPECT_EQ(mOrder->GetCellOwner(200, 299), nullptr);
    EXPECT_EQ(mOrder->GetCellOwner(200, 300), p);
    EXPECT_EQ(mOrder->GetCellOwner(200, 499), p);
    EXPECT_EQ(mOrder->GetCellOwner(200, 500), q);
    EXPECT_EQ(mOrder->GetCellOwner(200, 767), q);
    // The depth counts the row of the base line itself as 1: 767 - 500 + 1 = 268.
    EXPECT_EQ(mOrder->GetCellDepth(200, 767), 268);
    EXPECT_EQ(mOrder->GetCellOwner(400, 600), nullptr);  // the right end column is not covered
    EXPECT_EQ(Sorted(), "P Q");
    EXPECT_EQ(Drawn(), "P Q");
}

TEST_F(ZOrderTest, RootsAndRelationsGiveTheStaticOrder) {
    // A part is drawn after the parts whose cells its line lies in. In the crossing rows the lines
    // meet at (200, 300): left of it A is the upper one, right of it B, so each waits for the
    // other and neither enters the order. In the row given right to left, y still decides,
    // whichever end comes first.
    const struct {
        const char* what;
        std::vector<std::pair<IntPoint, IntPoint>> lines;  // parts A, B, C... in registration order
        const char* order;
        const char* logged;
    } cases[] = {
        {"a slanted line above a flat one", {{{100, 400}, {400, 300}}, {{0, 500}, {1000, 500}}}, "A B", ""},
        {"lines given right to left", {{{400, 300}, {100, 300}}, {{400, 200}, {100, 200}}}, "B A", ""},
        {"a chain of three",
         {{{0, 600}, {500, 600}}, {{0, 400}, {500, 400}}, {{0, 200}, {500, 200}}},
         "C B A",
         ""},
        // A and B cross: each covers the other somewhere; neither can follow C.
        {"crossing base lines",
         {{{100, 300}, {300, 300}}, {{150, 350}, {250, 250}}, {{0, 100}, {1000, 100}}},
         "C",
         ""},
        {"only crossing lines: no root",
         {{{100, 300}, {300, 300}}, {{150, 350}, {250, 250}}},
         "",
         "Can't find root object"},
        {"a vertical line covers nothing and stands alone",
         {{{0, 300}, {600, 300}}, {{200, 100}, {200, 700}}},
         "A B",
         "root-object must be once"},
        {"a point at (0, 0) is a second root",
         {{{0, 300}, {600, 300}}, {{0, 0}, {0, 0}}},
         "A B",
         "root-object must be once"},
    };
    for (const auto& c : cases) {
        // The manager and the log are both emptied, so a row sees neither the parts nor the
        // messages of the row before. The old parts themselves stay alive in mParts.
        mOrder->Clear();
        mLog.Clear();
        std::vector<QCItemPart*> parts;
        std::string name = "A";
        for (const auto& [a, b] : c.lines) {
            parts.push_back(Part(name, a, b));
            ++name[0];
        }
        for (QCItemPart* part : parts) mOrder->RegisterPart(part, false);
        EXPECT_EQ(Sorted(), c.order) << c.what;
        // An empty text means that the log is not checked for this row, not that it has to be
        // silent.
        if (*c.logged) {
            EXPECT_TRUE(mLog.Contains(c.logged)) << c.what << "\n" << mLog.Text();
        }
    }
}

TEST_F(ZOrderTest, ZChildrenFollowTheirChainsRoot) {
    QCItemPart* floor = Line("floor", 300);
    QCItemPart* desk = Line("desk", 500);
    QCItemPart* lamp = Line("lamp", 500, "parent_z=\"o:desk\"");
    QCItemPart* shade = Line("shade", 500, "parent_z=\"o:lamp\"");
    // This line begins at x = -5, left of column 0, and the part is missing from the expected
    // order.
    QCItemPart* outside = Part("outside", {-5, 10}, {20, 10});
    // The children are registered before their parents, shade even before lamp, so the chain desk,
    // lamp, shade has to come from the parent links and not from the order of these calls.
    for (QCItemPart* part : {shade, lamp, floor, desk, outside}) mOrder->RegisterPart(part, false);
    EXPECT_EQ(Sorted(), "floor desk lamp shade");
    EXPECT_EQ(mOrder->GetCellOwner(200, 600), desk);  // children are not rasterised
}

TEST_F(ZOrderTest, ASecondRootDropsEveryRootsChildrenAndIsolatedPartsAreLogged) {
    QCItemPart* floor = Line("floor", 300);
    QCItemPart* rug = Line("rug", 300, "parent_z=\"o:floor\"");
    QCItemPart* dot = Part("dot", {0, 0}, {0, 0});
    // left and right name each other as parent, a ring that never arrives at a root. Both are
    // therefore reported as isolated, which makes the two log lines counted below.
    QCItemPart* left = Line("left", 300, "parent_z=\"o:right\"");
    QCItemPart* right = Line("right", 300, "parent_z=\"o:left\"");
    for (QCItemPart* part : {floor, rug, left, right}) mOrder->RegisterPart(part, false);
    EXPECT_EQ(Sorted(), "floor rug");
    EXPECT_EQ(mLog.Count("   --- part: <o:"), 2) << mLog.Text();
    EXPECT_TRUE(mLog.Contains("Isolated parts"));

    mOrder->Clear();
    // The point at (0, 0) covers nothing and counts as a second root beside floor. With two roots
    // the rug is no longer placed, although its parent floor is.
    for (QCItemPart* part : {floor, rug, dot}) mOrder->RegisterPart(part, false);
    EXPECT_EQ(Sorted(), "floor dot");
}

// Second roots and isolated parts are the drawing order's diagnostics: off the terminal by default.
TEST_F(ZOrderTest, RootAndIsolatedPartDiagnosticsStayOffTheTerminal) {
    QCItemPart* floor = Line("floor", 300);
    QCItemPart* dot = Part("dot", {0, 0}, {0, 0});
    QCItemPart* left = Line("left", 300, "parent_z=\"o:right\"");
    QCItemPart* right = Line("right", 300, "parent_z=\"o:left\"");
    // The parts are made before the capture begins, so the text caught belongs to registering and
    // sorting. The scene has a second root (dot) and a ring of two, which raises both kinds of
    // diagnostic at once.
    std::string shown = TerminalText([&] {
        for (QCItemPart* part : {floor, dot, left, right}) mOrder->RegisterPart(part, false);
        EXPECT_EQ(Sorted(), "floor dot");
    });
    EXPECT_EQ(shown, "");
}

TEST_F(ZOrderTest, AValidHintFileReplacesTheZParents) {
    // The backslash and the dot drop out of the document's name, and the rest becomes a file name
    // in the folder z.
    EXPECT_EQ(ZOrderManager::HintFilePath("levels\\park.xml"), "z\\levelsparkxml.xml");
    QCItemPart* floor = Line("floor", 300, "", "room");
    // Creation order gives the indices used in the files below: room 0 is floor, deco 0 is rug and
    // deco 1 is vase.
    QCItemPart* rug = Line("rug", 300, "parent_z=\"room:floor\"", "deco");
    QCItemPart* vase = Line("vase", 300, "parent_z=\"room:floor\"", "deco");
    // A file counts as a whole or not at all. In the row with the unknown object "attic" the first
    // parent is fine and would give "floor vase", yet the expected order is that of the z-parents.
    const struct {
        const char* what;
        const char* file;
        const char* order;
    } cases[] = {
        {"no hint file", nullptr, "floor rug vase"},
        {"hints chain vase then rug after floor",
         "<root><parent item=\"room\" part=\"0\"><chain item=\"deco\" part=\"1\"/><chain item=\"deco\" "
         "part=\"0\"/></parent></root>",
         "floor vase rug"},
        {"a valid file without parents drops the z-parents", "<root/>", "floor"},
        {"an unknown object spoils the file",
         "<root><parent item=\"room\" part=\"0\"><chain item=\"deco\" "
         "part=\"1\"/></parent><parent item=\"attic\" part=\"0\"/></root>",
         "floor rug vase"},
        {"a missing part index spoils the file",
         "<root><parent item=\"room\" part=\"0\"><chain item=\"deco\"/></parent></root>", "floor rug vase"},
        {"a file without root is not used", "<hints/>", "floor rug vase"},
    };
    for (const auto& c : cases) {
        // The file of the row before has to go, or the first row and any row without a file of its
        // own would depend on what is lying in the folder.
        std::filesystem::remove_all(mFolder.Path() / "z");
        if (c.file) WriteText("z/levelsparkxml.xml", c.file);
        mOrder->Clear();
        mOrder->RegisterPart(floor, false);
        mOrder->RegisterPart(rug, false);
        mOrder->RegisterPart(vase, false);
        EXPECT_EQ(Sorted(), c.order) << c.what;
    }
}

TEST_F(ZOrderTest, AHintFileChainsEachPartOnce) {
    QCItemPart* floor = Line("floor", 300, "", "room");
    QCItemPart* rug = Line("rug", 300, "parent_z=\"room:floor\"", "deco");
    QCItemPart* vase = Line("vase", 300, "parent_z=\"room:floor\"", "deco");
    // The text holds 4000 chain entries that alternate between vase and rug, and it is used under
    // two parents, the second being vase itself. Parts that were chained again would fill the list
    // thousands of times over or close a ring.
    std::string chains;
    for (int i = 0; i < 2000; ++i)
        chains += "<chain item=\"deco\" part=\"1\"/><chain item=\"deco\" part=\"0\"/>";
    WriteText("z/levelsparkxml.xml", "<root><parent item=\"room\" part=\"0\">" + chains +
                                         "</parent><parent item=\"deco\" part=\"1\">" + chains +
                                         "</parent></root>");
    for (QCItemPart* part : {floor, rug, vase}) mOrder->RegisterPart(part, false);
    EXPECT_EQ(Sorted(), "floor vase rug");
    EXPECT_EQ(Drawn(), "floor vase rug");
    // Of 2 x 4000 = 8000 entries the first vase and the first rug are used; the other 7998 are
    // reported in a single line.
    EXPECT_EQ(LogCount("repeat 7998 chain entries"), 1) << mLog.Text();
}

TEST_F(ZOrderTest, MovingPartsSlotInByTheirBaseLine) {
    QCItemPart* table = Line("table", 300);
    QCItemPart* cloth = Line("cloth", 300, "parent_z=\"o:table\"");
    QCItemPart* counter = Line("counter", 500);
    QCItemPart* sign = Part("sign", {0, 0}, {10, 0}, "zover=\"1\"");
    QCItemPart* below = Part("below", {150, 400}, {170, 400});
    QCItemPart* lower = Part("lower", {200, 450}, {220, 450});
    QCItemPart* front = Part("front", {150, 600}, {170, 600});
    QCItemPart* top = Part("top", {150, 100}, {170, 100});
    QCItemPart* upright = Part("upright", {300, 100}, {300, 420});  // vertical: the cell of point 1
    for (QCItemPart* part : {table, cloth, counter}) mOrder->RegisterPart(part, false);
    // below (400) and lower (450) lie in table's cells, so they come after table and its child
    // cloth but before counter. upright is judged at (300, 420), also table's. front at 600 lies
    // in counter's cells, while top at 100 is above both lines and follows all of these. sign ends
    // the list because it is an over part, whatever its line.
    for (QCItemPart* part : {below, top, lower, front, upright}) mOrder->RegisterPart(part, true);
    mOrder->RegisterOverPart(sign);
    mOrder->Sort("levels\\park.xml");
    EXPECT_EQ(Drawn(), "table cloth upright below lower counter front top sign");
}

TEST_F(ZOrderTest, AttachmentsTravelWithTheirAnchorForOneBuild) {
    Line("floor", 300);
    QCItemPart* boss = Part("boss", {150, 400}, {170, 400});
    QCItemPart* tray = Part("tray", {150, 400}, {170, 400});
    QCItemPart* cup = Part("cup", {150, 400}, {170, 400});
    QCItemPart* ghost = Part("ghost", {150, 100}, {170, 100});
    QCItemPart* hat = Part("hat", {0, 0}, {0, 0});
    QCItemPart* shoes = Part("shoes", {0, 0}, {0, 0});
    // The floor was created first, so it is entry 0 of object "o".
    mOrder->RegisterPart(mDirectory.objects["o"][0], false);
    for (QCItemPart* part : {boss, tray, cup, ghost}) mOrder->RegisterPart(part, true);
    mOrder->Sort("levels\\park.xml");
    // tray and cup are registered as moving parts too, yet appear once, beside their anchor: what
    // is attached under is drawn just before it, what is attached over just after it. hat and
    // shoes are never registered and show up only through the ghost.
    mOrder->AttachOver(boss, tray);
    mOrder->AttachOver(boss, tray);  // once
    mOrder->AttachUnder(boss, cup);
    mOrder->AttachOver(ghost, hat);
    mOrder->AttachUnder(ghost, shoes);
    // The ghost stands above every base line: it goes last, and what it carries with it.
    EXPECT_EQ(Drawn(), "floor cup boss tray shoes ghost hat");
    // Passing false gives the same list again, attachments included. The next call with true no
    // longer has them, so hat and shoes vanish.
    EXPECT_EQ(Names(mOrder->GetDrawList(false)), "floor cup boss tray shoes ghost hat");
    // Alone again, each slots in by its own line: equal lines, the later registered first.
    EXPECT_EQ(Drawn(), "floor cup tray boss ghost");
}

TEST_F(ZOrderTest, ClearForgetsEveryPart) {
    QCItemPart* p = Line("P", 300);
    mOrder->RegisterPart(p, false);
    mOrder->Sort("levels\\park.xml");
    mOrder->Clear();
    // P's line at 300 had covered this cell, so the cell map has to be emptied along with the
    // static order and the draw list.
    EXPECT_EQ(mOrder->GetCellOwner(200, 400), nullptr);
    EXPECT_EQ(Sorted(), "");
    EXPECT_EQ(Drawn(), "");
}

}  // namespace
