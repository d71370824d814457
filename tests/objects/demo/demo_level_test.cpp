// The demo café as the game loads it from data.pak: its objects, their bindings, what they start
// showing, their sounds and animations, the drawing order and what the upgrades change.
#include <set>
#include <string>
#include <vector>

#include "cafe_fixture.h"
#include "engine/files/xml.h"
#include "engine/flag_interface.h"
#include "game/boss.h"
#include "game/config_tables.h"
#include "graphics/item_part.h"
#include "graphics/z_order_manager.h"
#include "objects/clients/bike.h"
#include "objects/clients/client_sit.h"
#include "objects/clients/client_stand.h"
#include "objects/clients/client_table.h"
#include "objects/clients/dock.h"
#include "objects/clients/parking_place.h"
#include "objects/machines/item_converter_ex.h"
#include "objects/machines/self_charger.h"
#include "support/part_rect.h"
#include "world/held_thing.h"

namespace {

// Answers flag queries from a plain set of names that a test fills by hand. With the set empty,
// every upgrade reads as not bought, which is the state each test starts from.
class Upgrades : public QCFlagInterface {
  public:
    // The match is on the exact id, so a misspelt flag name simply reads as unset and nothing
    // reports it.
    bool IsFlagSet(const std::string& id) override { return set.count(id) != 0; }
    std::set<std::string> set;
};

// Adds the upgrade flags to the café fixture. Each test calls Start() first and stops if it
// returns null, since the lookups by name need the level's objects to exist.
class DemoLevel : public CafeTest<> {
  protected:
    // Gives the id of the state the part's animation is in, or an empty string when it is in none.
    // The object and the part are used unchecked, so pass only names and indices the level is
    // known to have.
    static std::string StateOf(const std::string& object, int part = 0) {
        const AnimState* state = FindItem(object)->GetPartAt(part)->GetAnimation().GetCurrentState();
        return state ? state->id : "";
    }
    Upgrades mUpgrades;
    // Must stay declared after mUpgrades: members are built in order and destroyed in reverse, so
    // the flags object exists before its address is taken here and outlives the installation.
    ServiceInstall<QCFlagInterface> mFlags{&mUpgrades};
};

TEST_F(DemoLevel, ObjectsAreMadeBoundAndDrawnInOrder) {
    ASSERT_NE(Start(), nullptr);
    // Drops what starting the café wrote, which is the loading time, so that the check for an
    // empty log at the end counts only lines from this test's own calls.
    mLog.Clear();
    std::vector<std::string> names;
    for (QCItem* object : gItemList) names.push_back(object->GetName());
    // Compares the whole list, so a missing, extra or moved object fails it. An object added to
    // the level needs its name at the right position among these 28.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "room",     "griddle",  "oven",     "dough_press",  "batter_bowl", "candy_jar",
                         "boss",     "table_1",  "brawl",    "seat_1a",      "place_1a",    "seat_1b",
                         "place_1b", "seat_1c",  "place_1c", "seat_1d",      "place_1d",    "parking_1",
                         "bike_1",   "dock_1",   "box_1a",   "box_1b",       "box_1c",      "group_1",
                         "stand_1a", "stand_1b", "stand_1c", "stand_smoke_1"}));
    // The seats know their places and table, the dock its bike and boxes, the group its members.
    auto* table = Find<QCClientTable>("table_1");
    auto* dock = Find<QCDock>("dock_1");
    auto* group = Find<QCClientStandGroup>("group_1");
    // The three pointers are read just below, so a missing object has to end the test here.
    ASSERT_TRUE(table && dock && group);
    EXPECT_EQ(table->GetSeats().size(), 4u);
    EXPECT_EQ(Find<QCClientSit>("seat_1c")->GetSitPlace(), FindItem("place_1c"));
    EXPECT_EQ(dock->GetBike(), FindItem("bike_1"));
    EXPECT_EQ(dock->GetBoxes().size(), 3u);
    EXPECT_EQ(group->GetMembers().size(), 3u);
    EXPECT_EQ(static_cast<QCItem*>(Find<QCBike>("bike_1")->GetParkingPlace()), FindItem("parking_1"));

    EXPECT_EQ(StateOf("room"), "idle");
    EXPECT_EQ(StateOf("candy_jar"), "idle");
    EXPECT_EQ(StateOf("boss"), "bidle");
    // Nobody has come yet: the seats, the group and the boxes are hidden, the bike shows nothing, the
    // jar is full.
    for (const char* hidden : {"seat_1a", "stand_1a", "box_1a"})
        EXPECT_FALSE(FindItem(hidden)->IsVisible()) << hidden;
    EXPECT_EQ(Find<QCBike>("bike_1")->GetState(), QCBike::kIdle);
    // The bike is checked by its driver part having no current frame, not by visibility as the
    // seats are: the object may count as visible and still have no picture to draw.
    EXPECT_EQ(FindItem("bike_1")->GetPartAt(0)->GetAnimation().GetCurrentFrame(), nullptr);
    EXPECT_EQ(Find<QCSelfCharger>("candy_jar")->GetPieces(), 2);

    // The click queue's markers are drawn over everything that stands on the floor, with the other
    // parts drawn over it; the floor's parts by their base lines, the character at the door in front of
    // the kitchen, the jar and the table.
    std::vector<std::string> drawn;
    // Both counters do double duty: they give the totals checked after the loop, and while they
    // are zero they tell that the walk is still among the floor's parts.
    size_t markers = 0, over = 0;
    for (QCItemPart* part : ServiceSlot<ZOrderManager>::Get()->GetDrawList(true)) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It comes before the IsZOver test so that a marker which is also drawn over the
        // rest is counted once, as a marker.
        if (part->GetName().rfind("checkmark", 0) == 0) {
            ++markers;
            continue;
        }
        if (part->IsZOver()) {
            ++over;
            continue;
        }
        // Once a marker or an over part has been passed, any floor part that follows is out of
        // order. The part is reported and still added to the list, so the comparison below shows
        // where it landed. How markers and over parts lie among themselves is not checked.
        EXPECT_EQ(markers + over, 0u) << part->GetName() << " after the parts drawn over";
        drawn.push_back(part->GetOwner()->GetOwnerName() + ":" + part->GetName());
    }
    EXPECT_EQ(markers, 32u);  // two ticks and numbers on each machine, the dock and the seats
    // With the 61 floor parts listed below and the 32 markers, the draw list holds 130 parts. A
    // part added to any object of the level changes one of these three numbers.
    EXPECT_EQ(over, 37u);
    // The list runs from the back to the front. Hidden objects are in it as well: seat_1a was
    // found hidden above and still gives two parts. The bike has three parts of one name, so
    // bike_rider stands three times, and the carried products come before the boss, which puts
    // them behind him at the start.
    EXPECT_EQ(drawn, (std::vector<std::string>{"room:floor",
                                               "griddle:griddle",
                                               "griddle:griddle_food",
                                               "griddle:griddle_bar_back",
                                               "griddle:griddle_bar",
                                               "griddle:griddle_regress",
                                               "place_1a:sit_chair",
                                               "seat_1a:sit_chair",
                                               "seat_1a:elf_sit",
                                               "place_1d:sit_chair",
                                               "seat_1d:sit_chair",
                                               "seat_1d:elf_sit",
                                               "oven:oven",
                                               "oven:oven_food",
                                               "oven:oven_portion1",
                                               "oven:oven_portion2",
                                               "oven:oven_flame",
                                               "oven:oven_smoke",
                                               "oven:oven_wrench",
                                               "oven:oven_bar_back",
                                               "oven:oven_bar",
                                               "oven:oven_regress",
                                               "table_1:client_table",
                                               "place_1b:sit_chair",
                                               "seat_1b:sit_chair",
                                               "seat_1b:elf_sit",
                                               "place_1c:sit_chair",
                                               "seat_1c:sit_chair",
                                               "seat_1c:elf_sit",
                                               "dough_press:dough_press",
                                               "dough_press:dough_press_dough",
                                               "dough_press:dough_press_bar",
                                               "dough_press:dough_press_puff",
                                               "batter_bowl:batter_bowl",
                                               "batter_bowl:batter_bowl_bar",
                                               "boss:boss_two_product",
                                               "boss:boss_left_product",
                                               "boss:boss_right_product",
                                               "boss:boss",
                                               "candy_jar:candy_jar",
                                               "candy_jar:candy_jar_candy1",
                                               "candy_jar:candy_jar_candy2",
                                               "candy_jar:candy_jar_candy3",
                                               "candy_jar:candy_jar_empty",
                                               "candy_jar:candy_jar_bee",
                                               "stand_1a:elf_worker_shadow",
                                               "stand_1a:elf_stand",
                                               "stand_1b:elf_worker_shadow",
                                               "stand_1b:elf_stand",
                                               "box_1a:order_box",
                                               "parking_1:parking_place",
                                               "parking_1:parking_dirt",
                                               "parking_1:parking_dirt2",
                                               "bike_1:bike_driver",
                                               "bike_1:bike_rider",
                                               "bike_1:bike_rider",
                                               "bike_1:bike_rider",
                                               "stand_1c:elf_worker_shadow",
                                               "stand_1c:elf_stand",
                                               "box_1b:order_box",
                                               "box_1c:order_box"}));
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
}

// Each animation the café's classes play is in the art of the part that plays it, every product the
// level's orders ask for can be shown in a bubble, in a box and in the hands, and every sound an
// object names is configured.
TEST_F(DemoLevel, EveryAnimationProductAndSoundTheCafeUsesIsThere) {
    ASSERT_NE(Start(), nullptr);
    // One row is a part in one skin with the animations it must have there. A part with several
    // skins gets a row for each, because the art can differ: the scooter driver is checked for
    // eleven animations, the cargo driver for five.
    const struct {
        const char* object;
        const char* part;
        const char* skin;
        std::vector<std::string> anims;
    } played[] = {
        {"bike_1",
         "bike_driver",
         "scooter",
         {"move_back_start", "move_back_switch", "move_back", "break", "switch_idle", "idle01", "angry",
          "go_bike_normal", "go_bike_angry", "go_away_normal", "go_away_angry"}},
        {"bike_1", "bike_driver", "cargo", {"move_back", "break", "switch_idle", "idle01", "go_away_normal"}},
        {"bike_1", "bike_rider", "regular", {"idle", "sleep", "dock_in", "dock_out"}},
        {"bike_1", "bike_rider", "hurried", {"idle", "sleep", "dock_in", "dock_out"}},
        {"bike_1", "bike_progress", "", {"work"}},
        {"box_1a", "order_box", "", {"open", "bring_order", "final_order", "full"}},
        {"box_1a", "box_bubble", "", {"idle"}},
        {"parking_1", "parking_place", "", {"idle", "close"}},
        {"parking_1", "parking_dirt", "", {"idle", "cleaning"}},
        {"parking_1", "parking_dirt2", "", {"idle", "cleaning"}},
        {"parking_1", "parking_indicator", "", {"idle"}},
    };
    for (const auto& c : played) {
        // The lookup gives a single part, so of the bike's three riders one is checked.
        QCItemPart* part = FindItem(c.object)->FindPart(c.part);
        ASSERT_NE(part, nullptr) << c.object << " " << c.part;
        // The skin goes on before any frames are counted, since the count is asked of the part as
        // it is currently dressed.
        part->SetSkin(c.skin, true);  // as the classes set them
        for (const std::string& anim : c.anims)
            EXPECT_GT(part->GetAnimFrameCount(anim), 0) << c.part << " " << c.skin << " " << anim;
    }

    XmlDocument level = OpenXmlDocument("levels\\w01_l01.xml");
    ASSERT_NE(level, nullptr);
    std::set<std::string> wanted;
    // Reads the orders from the level file itself, so the check does not depend on which clients
    // have arrived. The set keeps each product once. A product without an order attribute would
    // add an empty name, which the comparison below would catch.
    for (XmlNode order : level->child("root").child("level").child("orders").children("order"))
        for (XmlNode client : order.children("elfs"))
            for (XmlNode product : client.children()) wanted.insert(product.attribute("order").value());
    // Pins the exact products, so a level edit that brings in a new one fails here until the list
    // is extended. The bubble and box checks then go through the same set.
    EXPECT_EQ(wanted, (std::set<std::string>{"pancake", "pie", "candy"}));
    QCItemPart* bubble = FindItem("seat_1a")->FindPart("elf_order");
    QCItemPart* box = FindItem("box_1a")->FindPart("box_order");
    QCItemPart* hand = FindItem("boss")->FindPart("boss_right_product");
    ASSERT_TRUE(bubble && box && hand);
    for (const std::string& product : wanted) {
        for (QCItemPart* part : {bubble, box}) {
            // The product's name is itself the skin of the order picture, so a product without art
            // shows up as a skin with no idle frames.
            part->SetSkin(product, false);
            EXPECT_GT(part->GetAnimFrameCount("idle"), 0) << part->GetName() << " " << product;
        }
    }
    // The hands need more pictures than the orders name: half-made and burnt food is carried too,
    // and the candy of an order is held as candy01 or candy02.
    for (const char* held :
         {"pancake", "pie", "candy01", "candy02", "batter", "dough", "burnt_pancake", "burnt_pie"}) {
        hand->SetSkin(held, false);
        EXPECT_GT(hand->GetAnimFrameCount("idle"), 0) << held;
    }

    XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
    XmlDocument objects = OpenXmlDocument("obj\\cafe.xml");
    ASSERT_TRUE(config && objects);
    std::set<std::string> sounds;
    for (XmlNode sound : config->child("root").child("sounds").children("sound"))
        sounds.insert(sound.attribute("name").value());
    int named = 0;
    for (XmlNode object : objects->child("root").child("objects").children("object")) {
        for (pugi::xml_attribute attribute : object.attributes()) {
            // Takes every attribute with "sound" anywhere in its name, so a new kind of sound
            // attribute is covered without touching this test.
            if (std::string(attribute.name()).find("sound") == std::string::npos) continue;
            ++named;
            EXPECT_TRUE(sounds.count(attribute.value()))
                << object.attribute("name").value() << " " << attribute.value();
        }
    }
    // Guards the loop above. A missing XML node gives an empty range and not an error, so a
    // renamed element would otherwise let the test pass without checking a single sound.
    EXPECT_GE(named, 4);
    // The log is not cleared after Start() in this test, so the one line written while loading is
    // still there and anything beyond it is a complaint.
    EXPECT_EQ(mLog.Size(), 1u) << mLog.Text();  // the loading time
}

TEST_F(DemoLevel, UpgradesSpeedUpTheMachinesAndGiveTheOvenTwoPortions) {
    ASSERT_NE(Start(), nullptr);
    auto* oven = Find<QCItemConverterEx>("oven");
    QCBoss* boss = GetBoss();
    ASSERT_TRUE(oven && boss);
    // Dough into the oven, before and after the upgrades.
    auto bake = [&] {
        // Empties the hands first, so each call begins with exactly one dough whatever an earlier
        // call left there.
        boss->GetHeldThings().clear();
        boss->GetHeldThings().Add(HeldThing("dough"));
        int result = 0;
        return oven->Interact(boss, true, result) && !oven->Interact(boss, false, result) + 1;
    };
    ASSERT_TRUE(bake());
    EXPECT_FLOAT_EQ(oven->GetCookTime(), 8.0f);
    EXPECT_EQ(oven->GetPortionsPerBatch(), 1);
    // Replaces the whole set at once. The oven is not called between this line and the next reads,
    // yet its cook time falls from 8 to 5 and its batch grows from one portion to two, so neither
    // value may be kept from before the purchase.
    mUpgrades.set = {"fast_oven", "big_oven"};
    EXPECT_FLOAT_EQ(oven->GetCookTime(), 5.0f);
    EXPECT_EQ(oven->GetPortionsPerBatch(), 2);
}

// Whatever the title character carries, and however many of a stacking product, the hand that holds it
// has its picture in each facing, standing and walking: the right and left hands for one-hand
// products, the two-hand part for a product that takes both.
TEST_F(DemoLevel, EveryProductOfTheTablesHasItsPictureInTheHands) {
    ASSERT_NE(Start(), nullptr);
    QCBoss* boss = GetBoss();
    ASSERT_NE(boss, nullptr);
    QCItemPart* right = boss->FindPart("boss_right_product");
    QCItemPart* left = boss->FindPart("boss_left_product");
    QCItemPart* both = boss->FindPart("boss_two_product");
    ASSERT_TRUE(right && left && both);
    // Keeps the loops below from passing on tables that were never filled.
    ASSERT_GE(gProductPrices.size(), 10u);
    ASSERT_FALSE(gCollectedProducts.empty());
    for (const auto& [product, prices] : gProductPrices) {
        HeldThing thing(product);
        // Counts run from one up to and including the maximum. The count is set before the
        // picture's name is asked for, because the name may depend on how many are held.
        for (int32_t count = 1; count <= GetCollectedMaxCount(thing); ++count) {
            thing.SetCount(count);
            std::vector<QCItemPart*> hands = {right, left};
            // A one-hand product is checked in both hands, as either may carry it: two hands, four
            // facings and two animations make 16 checks for each count. A two-hand product has one
            // part and so 8.
            if (IsDoubleSlotProduct(thing)) hands = {both};
            for (QCItemPart* hand : hands) {
                hand->SetSkin(thing.GetAnimName(), true);
                for (const char* facing : {"t", "r", "b", "l"}) {
                    hand->SetOrient(facing, false);
                    for (const char* anim : {"idle", "move"})
                        EXPECT_GT(hand->GetAnimFrameCount(anim), 0)
                            << hand->GetName() << " " << thing.GetAnimName() << " " << facing << anim;
                }
            }
        }
    }
}

// The seats' and the boxes' order bubbles leave what they would hide in view: the lower seats' bubbles
// the clients of the seats behind them, the boxes' bubbles the bike's patience bar and the parking
// place's lamp.
TEST_F(DemoLevel, OrderBubblesHideNoClientBarOrLamp) {
    ASSERT_NE(Start(), nullptr);
    // Forces a part into view in the given skin and animation and measures where it is drawn, with
    // no time passing in between. The object and the part are both made visible, since either may
    // start hidden.
    auto shown = [](const char* object, const char* partName, const char* skin, const char* anim) {
        QCItemPart* part = FindItem(object)->FindPart(partName);
        EXPECT_NE(part, nullptr) << object << " " << partName;
        // A fatal assertion cannot be used in a lambda that returns a value, so a missing part is
        // recorded as a failure and an empty rectangle is handed back.
        if (!part) return platform::Rect{};
        FindItem(object)->SetVisible(true);
        part->SetVisible(true);
        part->SetSkin(skin, true);
        EXPECT_TRUE(part->PlayAnim(anim, true, false)) << object << " " << partName;
        return DrawnRect(*part);
    };
    std::vector<platform::Rect> upperClients = {shown("seat_1a", "elf_sit", "regular", "idle"),
                                                shown("seat_1b", "elf_sit", "regular", "idle")};
    for (const char* lower : {"seat_1c", "seat_1d"}) {
        platform::Rect bubble = shown(lower, "elf_bubble", "", "idle");
        // An empty rectangle would say nothing about overlap, so the bubble must have a width
        // before the comparisons count.
        EXPECT_GT(bubble.w, 0) << lower;
        // Each lower bubble is held against both upper clients, four pairs in all.
        for (const platform::Rect& client : upperClients) EXPECT_FALSE(Overlap(bubble, client)) << lower;
    }
    // Measures the bar by its backing part, not by the part that shows the progress.
    platform::Rect bar = shown("bike_1", "bike_progress_back", "", "work");
    platform::Rect lamp = shown("parking_1", "parking_indicator", "", "idle");
    EXPECT_GT(bar.w, 0);
    EXPECT_GT(lamp.w, 0);
    // All three boxes are tried against the same bar and lamp, because each box has its own place
    // and moving one could cover either of them.
    for (const char* box : {"box_1a", "box_1b", "box_1c"}) {
        platform::Rect bubble = shown(box, "box_bubble", "", "idle");
        EXPECT_GT(bubble.w, 0) << box;
        EXPECT_FALSE(Overlap(bubble, bar)) << box;
        EXPECT_FALSE(Overlap(bubble, lamp)) << box;
    }
}

}  // namespace
