// Machines made from elements written in the test, visited by a small title character with hands,
// with the tutorial, the upgrade flags and the difficulty's multipliers under the test's control.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/flag_interface.h"
#include "engine/helpers.h"
#include "objects/machines/machine_rules.h"
#include "objects/object_types.h"
#include "support/test_tutorial.h"
#include "world/held_thing.h"
#include "world/move_item.h"
#include "world/object_type_registry.h"
#include "world/pick_fixture.h"

// The title character as the machines see it: a walker of class "boss" with two hands.
class TestBoss : public QCMoveItem, public QBossThingOwner {
  public:
    HeldThingList& Hands() { return mHeldThings; }
};

class TestFlags : public QCFlagInterface {
  public:
    bool IsFlagSet(const std::string& id) override { return set.count(id) != 0; }
    std::set<std::string> set;
};

class MachineTest : public PickTest {
  protected:
    void SetUp() override {
        PickTest::SetUp();
        FillObjectTypes();
        GetObjectTypes().Fill("boss", MakeType<QCItem, TestBoss>);
        SeedRandom(7);
        mBoss = dynamic_cast<TestBoss*>(Make(R"(<object class="boss"/>)", "boss"));
        ASSERT_NE(mBoss, nullptr);
        mOther = Make(R"(<object class="item"/>)", "cat");
    }
    void TearDown() override {
        GetObjectTypes().Fill("boss", nullptr);
        PickTest::TearDown();
    }
    // Made by the level from one element, in play.
    template <class T>
    T* Machine(const std::string& element, const std::string& name = "machine") {
        T* made = dynamic_cast<T*>(Make(element, name));
        EXPECT_NE(made, nullptr) << element;
        if (made) Activate(made);
        return made;
    }
    // Frames of 10 ms on the machines given.
    void Play(float seconds, std::initializer_list<QCItem*> objects) {
        gFrameTime = 0.01f;
        for (int i = 0, n = int(seconds * 100.0f + 0.5f); i < n; ++i)
            for (QCItem* object : objects) object->Update();
        gFrameTime = 0.0f;
    }
    // The walker's two calls: the test, then the act when it said yes.
    bool Visit(QCItem* machine, QCItem* visitor = nullptr) {
        int result = 0;
        QCItem* who = visitor ? visitor : mBoss;
        if (!machine->Interact(who, true, result)) return false;
        machine->Interact(who, false, result);
        return true;
    }
    bool Asks(QCItem* machine, QCItem* visitor = nullptr) {
        int result = 0;
        return machine->Interact(visitor ? visitor : mBoss, true, result);
    }
    void Hold(std::initializer_list<const char*> names) {
        mBoss->Hands().clear();
        for (const char* name : names) mBoss->Hands().Add(HeldThing(name));
    }
    std::vector<std::string> Held() const {
        std::vector<std::string> names;
        for (const HeldThing& thing : mBoss->GetHeldThings())
            names.push_back(thing.GetName() +
                            (thing.GetCount() > 1 ? "x" + std::to_string(thing.GetCount()) : ""));
        return names;
    }

    TestFlags mFlags;
    ServiceInstall<QCFlagInterface> mFlagInstall{&mFlags};
    TestTutorial mTutorial;
    ServiceInstall<QITutorial> mTutorialInstall{&mTutorial};
    ScopedService<MachineTimes> mTimes;
    TestBoss* mBoss = nullptr;
    QCItem* mOther = nullptr;
};
