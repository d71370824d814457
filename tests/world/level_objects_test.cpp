/*
 * Checks how a level's objects are made from XML, bound to their placements, sorted for drawing,
 * activated, updated and destroyed. Objects land in global lists and name registries, which the
 * tests read back after each step. Recording objects write every call they get into one shared
 * list, so the order across objects can be compared as a whole. Further cases cover the registry
 * that maps class names to makers, and the nominal flags that decide whether an object is present
 * and which skin it wears.
 */
#include "world/level_objects.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/flag_interface.h"
#include "support/object_classes.h"
#include "world/object_type_registry.h"
#include "world_fixture.h"

namespace {

// Every step the level takes on an object, in one list for all objects.
std::vector<std::string> gSteps;

// Most overrides run the base step first and then record, so a recorded step that the base step
// triggers would stand before its cause in the list. DestroyParts records first.
class RecordingItem : public QCItem {
  public:
    // The base part of the object is still alive in this destructor, so its name can still be
    // read.
    ~RecordingItem() override { gSteps.push_back("delete " + GetName()); }
    void Load(XmlNode node) override {
        QCItem::Load(node);
        gSteps.push_back("load " + GetName());
    }
    void BindLevel(XmlNode placement) override {
        QCItem::BindLevel(placement);
        gSteps.push_back("bind " + GetName());
    }
    void SetActive(bool on) override {
        QCItem::SetActive(on);
        gSteps.push_back(std::string(on ? "activate " : "deactivate ") + GetName());
    }
    void Update() override {
        QCItem::Update();
        gSteps.push_back("update " + GetName());
    }
    void UnbindLevel() override {
        QCItem::UnbindLevel();
        gSteps.push_back("unbind " + GetName());
    }
    void DestroyParts() override {
        gSteps.push_back("destroy parts " + GetName());
        QCItem::DestroyParts();
    }
    // Makes the class name alone decide mobility, so one recording type serves both the fixed
    // "informer" rows and the moving "staff" rows.
    bool IsMobile() const override { return GetClassName() == "staff"; }
};

// Called with false after the object has loaded, and with true between the destruction of its
// parts and its deletion, when the name is still readable.
void recordHook(QCItem* object, bool destroying) {
    gSteps.push_back(std::string(destroying ? "hook off " : "hook on ") + object->GetName());
}

// The rows "informer" and "staff" make recording objects while a test lives.
class LevelObjectsTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        gSteps.clear();
        // Only this row gets the hook; "staff" objects are made without one.
        GetObjectTypes().Fill("informer", MakeType<QCItem, RecordingItem>, recordHook);
        GetObjectTypes().Fill("staff", MakeType<QCItem, RecordingItem>);
    }
    void TearDown() override {
        WorldTest::TearDown();
        // The type registry is global, so the rows are emptied again; the registry test below
        // expects every class outside its built set to have no maker.
        GetObjectTypes().Fill("informer", nullptr);
        GetObjectTypes().Fill("staff", nullptr);
        gSteps.clear();
    }
    // The list keeps creation order, and objects with equal names appear once each.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (QCItem* object : gItemList) names.push_back(object->GetName());
        return names;
    }
};

// Holds one case of each kind: a child made from a template nested in a group, a child whose
// template does not exist, a class without a maker, and two objects of one name.
const char* const kDocument = R"(<root>
  <objects>
    <object name="desk" class="item"><part name="lamp"/><child name="lamp" template="desk_lamp" parent_z="floor:base"/>
      <child name="ghost" template="none"/></object>
    <object name="robot" class="robot"><part name="lamp"/></object>
    <object name="twin" class="item" pos_x="1"/>
    <object name="twin" class="item" pos_x="2"/>
  </objects>
  <templates><group>
    <template name="desk_lamp" class="item"><part name="p1"/><part name="p2"/><part name="p3"/></template>
  </group></templates>
</root>)";

TEST_F(LevelObjectsTest, ObjectsAndTemplateChildrenAreMadeFromTheDocument) {
    mObjects.LoadLevelObjects(Root(kDocument));
    // A child is named after its parent, "desk" and "lamp" giving "desk_lamp", and stands right
    // after it. "robot" and "ghost" leave no object behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{"desk", "desk_lamp", "twin", "twin"}));
    EXPECT_TRUE(mLog.Contains("\"robot\"")) << mLog.Text();
    EXPECT_EQ(FindItem("robot"), nullptr);
    EXPECT_EQ(FindItem("desk_ghost"), nullptr);
    EXPECT_EQ(FindItem("twin")->GetPosition().x, 1);  // the first of a name

    QCItem* lamp = FindItem("desk_lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetClassName(), "item");
    EXPECT_EQ(lamp->GetParentName(), "desk");
    EXPECT_EQ(FindItem("desk")->GetChildNames(), (std::vector<std::string>{"desk_lamp"}));
    std::vector<std::string> zParents;
    for (const auto& part : lamp->GetParts()) zParents.push_back(part->GetZParentText());
    // The first part takes the parent_z of the child node, and each later part hangs on the part
    // before it. No object "floor" exists here, yet its text is kept.
    EXPECT_EQ(zParents, (std::vector<std::string>{"floor:base", "desk_lamp:p1", "desk_lamp:p2"}));
    // The parts find each other by "object:part".
    EXPECT_EQ(FindItemPart("desk_lamp:p2"), lamp->GetPartAt(1));
    EXPECT_EQ(lamp->GetParts()[2]->GetZParent(), lamp->GetPartAt(1));
}

TEST_F(LevelObjectsTest, LongNamesAndClassesAreReadWhole) {
    std::string name(300, 'n');
    std::string longClass = "item" + std::string(200, 'x');
    mObjects.LoadLevelObjects(Root("<root><objects><object name=\"" + name +
                                   "\" class=\"item\"/><object name=\"b\" class=\"" + longClass +
                                   "\"/></objects></root>"));
    // The long class begins with "item" but is a different name, so object "b" is not made.
    EXPECT_EQ(Names(), std::vector<std::string>{name});
    EXPECT_NE(FindItem(name), nullptr);
    // A name cut to 127 characters must find nothing, which shows that the registry holds all 300.
    EXPECT_EQ(FindItem(name.substr(0, 127)), nullptr);
}

TEST_F(LevelObjectsTest, PlacementsBindObjectsByName) {
    mObjects.LoadLevelObjects(Root(R"(<root><objects>
        <object name="shown" class="item" skin="red"><part name="lamp"/></object>
        <object name="stopped" class="item"/>
        <object name="unplaced" class="item"/>
        <object name="reskinned" class="item" skin="red"><part name="lamp"/></object>
        </objects></root>)"));
    // "shown" is placed twice to prove that the first placement counts: its anim stays "on" and
    // the later "off" has no effect. The placements sit inside a group, so nested ones must be
    // found too.
    mObjects.BindLevelObjects(Root(R"(<root><objects><group>
        <object name="shown" anim="on"/>
        <object name="stopped" stop="1"/>
        <object name="reskinned" skin="" anim="on"/>
        <object name="shown" anim="off"/>
        </group></objects></root>)"));
    QCItem* shown = FindItem("shown");
    EXPECT_TRUE(shown->IsBound());
    EXPECT_TRUE(shown->IsInLevel());
    EXPECT_FALSE(shown->IsVisible());  // until play begins
    EXPECT_EQ(shown->GetCurrentAnim(), "on");
    // The state id is the skin followed by the anim: "red" and "on" give "redon".
    EXPECT_EQ(shown->GetParts()[0]->GetAnimation().GetCurrentState()->id, "redon");
    EXPECT_TRUE(shown->GetParts()[0]->GetAnimation().IsLooping());
    // An empty skin in the placement is a real value that replaces "red", so the state below is
    // plain "on".
    EXPECT_EQ(FindItem("reskinned")->GetBaseSkin(), "");
    EXPECT_EQ(FindItem("reskinned")->GetParts()[0]->GetAnimation().GetCurrentState()->id, "on");
    for (const char* out : {"stopped", "unplaced"}) {
        EXPECT_FALSE(FindItem(out)->IsInLevel()) << out;
        EXPECT_FALSE(FindItem(out)->IsVisible()) << out;
    }
    // An object without a placement stays unbound, while "stopped" has one and is merely kept out
    // of the level.
    EXPECT_FALSE(FindItem("unplaced")->IsBound());

    mObjects.ActivateLevelObjects();
    EXPECT_TRUE(shown->IsVisible());
    // Activation skips objects that are out of the level.
    EXPECT_FALSE(FindItem("stopped")->IsVisible());
}

TEST_F(LevelObjectsTest, LevelStepsReachInLevelObjectsInCreationOrderAndUnbindingEveryBoundOne) {
    mObjects.LoadLevelObjects(Root(R"(<root><objects>
        <object name="b" class="informer"/><object name="a" class="informer"/><object name="out" class="informer"/>
        </objects></root>)"));
    // The placements name "a" before "b", the reverse of creation, so the expected list shows
    // which order is followed.
    XmlNode level = Root(
        R"(<root><objects><object name="a"/><object name="b"/><object name="out" stop="1"/></objects></root>)");
    mObjects.BindLevelObjects(level);
    mObjects.SortLevelObjects("levels\\test.xml");
    mObjects.ActivateLevelObjects();
    mObjects.UpdateLevelObjects();
    mObjects.DeactivateLevelObjects();
    mObjects.UnbindLevelObjects();
    mObjects.DestroyLevelObjects();
    // "out" is bound but stopped, so it gets no activate, update or deactivate, yet it must still
    // be unbound. Destruction finishes one object, from its parts through the hook to deletion,
    // before it starts the next.
    EXPECT_EQ(gSteps,
              (std::vector<std::string>{
                  "load b",       "hook on b",       "load a",     "hook on a",       "load out",
                  "hook on out",  "bind b",          "bind a",     "bind out",        "activate b",
                  "activate a",   "update b",        "update a",   "deactivate b",    "deactivate a",
                  "unbind b",     "unbind a",        "unbind out", "destroy parts b", "hook off b",
                  "delete b",     "destroy parts a", "hook off a", "delete a",        "destroy parts out",
                  "hook off out", "delete out",
              }));
    EXPECT_TRUE(gItemList.empty());
    EXPECT_TRUE(gItemsByName.empty());
}

TEST_F(LevelObjectsTest, SortingRegistersThePartsForDrawing) {
    mObjects.LoadLevelObjects(Root(R"(<root><objects>
        <object name="floor" class="item">
          <part name="base" order0_x="0" order0_y="300" order1_x="1000" order1_y="300"/>
          <part name="sign" zover="1"/>
          <part name="held_items" order0_x="0" order0_y="400" order1_x="1000" order1_y="400"/>
          <child name="lamp" template="lamp" parent_z="floor:base"/>
        </object>
        <object name="walker" class="staff"><part name="body" order0_x="10" order0_y="500" order1_x="30" order1_y="500"/></object>
        <object name="counter" class="item"><part name="top" order0_x="0" order0_y="450" order1_x="1000" order1_y="450"/></object>
        </objects>
        <templates><template name="lamp" class="item"><part name="shade" order0_x="5" order0_y="5" order1_x="6" order1_y="6"/>
          <part name="bulb" order0_x="5" order0_y="5" order1_x="6" order1_y="6"/></template></templates></root>)"));
    mObjects.SortLevelObjects("levels\\test.xml");
    std::vector<std::string> drawn;
    for (QCItemPart* part : mOrder->GetDrawList(true)) drawn.push_back(part->GetName());
    // Lines lower on the screen draw later: base at 300, top at 450, body at 500, although
    // "walker" is written before "counter". The lamp's parts follow "base" through their z parents
    // and ignore their own points at 5. "sign" comes last through zover, and "held_items" is not
    // listed despite its points at 400.
    EXPECT_EQ(drawn, (std::vector<std::string>{"base", "shade", "bulb", "top", "body", "sign"}));
}

TEST_F(LevelObjectsTest, DestroyingTheLevelEmptiesTheRegistriesAndTheHelper) {
    mObjects.LoadLevelObjects(Root(
        R"(<root><objects><object name="lit" class="item"><part name="lamp" aliace="hl_aliace"/></object></objects></root>)"));
    // The part's aliace attribute is what puts an entry into the helper.
    EXPECT_EQ(mHelper.GetEntries().size(), 1u);
    mObjects.DestroyLevelObjects();
    EXPECT_TRUE(mHelper.GetEntries().empty());
    EXPECT_EQ(FindItem("lit"), nullptr);
    EXPECT_EQ(FindItemPart("lit:lamp"), nullptr);
}

TEST(ObjectTypeRegistry, HasTheGamesRowsWithOnlyTheBuiltClassesFilled) {
    const std::set<std::string> built = {"item", "pick_item", "dnd_locator"};
    std::vector<std::string> names;
    for (const auto& entry : GetObjectTypes().Entries()) {
        names.push_back(entry.name);
        // Holds only while no other test leaves a maker behind in the shared registry, which is
        // why the fixtures empty the rows they fill.
        EXPECT_EQ(entry.make != nullptr, built.count(entry.name) == 1) << entry.name;
    }
    EXPECT_EQ(names, kObjectClassNames);
    EXPECT_EQ(names.size(), 49u);

    LogCapture log;
    // Covers a row without a maker, a name in the wrong case, an empty name and an unknown one;
    // each must give null and exactly one log entry.
    for (const char* type : {"boss", "Item", "", "nothing"}) {
        log.Clear();
        EXPECT_EQ(GetObjectTypes().Make(type), nullptr) << type;
        EXPECT_EQ(log.Size(), 1u) << type;
    }
    EXPECT_NE(GetObjectTypes().Make("item"), nullptr);
    // Fill only sets rows that already exist, so tests have to borrow a known class name for their
    // own types.
    EXPECT_FALSE(GetObjectTypes().Fill("nothing", MakeType<QCItem, QCItem>));
}

// Flags "lamp", "gold" and "silver" are set; every flag's modifier is its length.
class Flags : public QCFlagInterface, public QIItemBoard {
  public:
    bool IsFlagSet(const std::string& id) override { return set.count(id) != 0; }
    // Using the length makes a returned sum show which flags were counted: "gold" adds 4, "silver"
    // 6 and "radio" 5.
    float GetUpgradeModifier(const std::string& id) override { return float(id.size()); }
    std::set<std::string> set = {"lamp", "gold", "silver"};
};

class NominalFlagsTest : public LevelObjectsTest {
  protected:
    // Builds a fresh level with the single object "o" on each call. The previous level is
    // destroyed first, so a pointer from an earlier call must not be used afterwards.
    QCItem* Bound(const std::string& flags, const std::string& placement = "") {
        mObjects.DestroyLevelObjects();
        mObjects.LoadLevelObjects(
            Root("<root><objects><object name=\"o\" class=\"informer\" skin=\"base\"><part name=\"lamp\"/>" +
                 flags + "</object></objects></root>"));
        mObjects.BindLevelObjects(
            Root("<root><objects><object name=\"o\" " + placement + "/></objects></root>"));
        return FindItem("o");
    }
    Flags mFlags;
    // Both installs stand after mFlags, so they are destroyed before the object they point to.
    ServiceInstall<QCFlagInterface> mFlagService{&mFlags};
    ServiceInstall<QIItemBoard> mBoard{&mFlags};
};

TEST_F(NominalFlagsTest, StartFlagsDecidePresence) {
    const struct {
        const char* flags;
        bool inLevel;
    } cases[] = {
        {"<nominal_start flag=\"lamp\"/>", true},
        {"<nominal_start flag=\"radio\"/><nominal_start flag=\"lamp\"/>", true},
        {"<nominal_start flag=\"radio\"/>", false},
        {"<nominal_start flag=\"\"/>", true},  // an empty flag is no flag
    };
    for (const auto& c : cases) {
        QCItem* object = Bound(c.flags, "stop=\"0\"");
        EXPECT_EQ(object->IsInLevel(), c.inLevel) << c.flags;
        // An object with a set start flag is visible as soon as it is bound. In the last case the
        // empty flag is dropped, the list is empty, and the object is in the level but waits for
        // activation.
        EXPECT_EQ(object->IsVisible(), c.inLevel && object->GetNominalStartFlags().size()) << c.flags;
    }
    // "stop" does not count for an object with start flags.
    EXPECT_TRUE(Bound("<nominal_start flag=\"lamp\"/>", "stop=\"1\"")->IsInLevel());

    QCItem* radio = Bound("<nominal_start flag=\"radio\"/>");
    mFlags.set.insert("radio");
    gSteps.clear();
    // The result is the modifier of the newly set flag, 5 for "radio", and the object enters the
    // level without being bound again.
    EXPECT_FLOAT_EQ(radio->ApplyNominalFlags(true), 5.0f);
    EXPECT_TRUE(radio->IsInLevel());
    EXPECT_EQ(gSteps, std::vector<std::string>{"activate o"});
}

TEST_F(NominalFlagsTest, TheLastSetSkinFlagInTextOrderWinsAndTheBaseSkinComesBack) {
    const char* skins =
        "<nominal_skin flag=\"silver\" new_skin=\"two\"/><nominal_skin flag=\"gold\" new_skin=\"one\"/>"
        "<nominal_skin flag=\"gold\" new_skin=\"three\"/>";
    QCItem* object = Bound(skins);
    EXPECT_EQ(object->GetSkin(), "base");  // nominal skins wait for the game to apply them
    // Gold 4 and silver 6 make 10; "gold" is named by two entries but counted once, or the sum
    // would be 14.
    EXPECT_FLOAT_EQ(object->ApplyNominalFlags(false), 10.0f);
    // Text order is the alphabetical order of the flags, not their order in the document: "silver"
    // sorts after "gold" and wins although it is written first.
    EXPECT_EQ(object->GetSkin(), "two");
    EXPECT_EQ(object->GetParts()[0]->GetSkin(), "two");
    mFlags.set = {};
    EXPECT_FLOAT_EQ(object->ApplyNominalFlags(false), 0.0f);
    EXPECT_EQ(object->GetSkin(), "base");
    // Without start flags the loss of all flags changes only the skin, not the presence.
    EXPECT_TRUE(object->IsInLevel());
}

TEST_F(NominalFlagsTest, WithoutAFlagInterfaceNothingChanges) {
    // Replaces the fixture's interface with null for this test. "lamp" is set in mFlags, but with
    // nobody to ask, the start flag counts as not set.
    ServiceInstall<QCFlagInterface> none(nullptr);
    QCItem* object = Bound("<nominal_start flag=\"lamp\"/>");
    EXPECT_FLOAT_EQ(object->ApplyNominalFlags(true), 0.0f);
    EXPECT_FALSE(object->IsInLevel());
}

}  // namespace
