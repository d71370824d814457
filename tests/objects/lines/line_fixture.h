// The production lines' tests: machines with the animations their parts play, the log and the sounds.
#pragma once

#include <string>

#include "objects/machine_fixture.h"
#include "support/log_capture.h"

// A cook multiplier of the difficulty and the seconds a work of time 2 then takes.
struct CookCase {
    float cook;
    float work;
};
inline constexpr CookCase kCookCases[] = {{1.0f, 2.0f}, {2.0f, 1.0f}, {0.5f, 4.0f}};

class LineTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        WriteAnim("works", {"idle", "work", "ready", "backtoidle"}, 2, 4);
        WriteAnim("bear", {"idle", "teddy", "robot", "work", "broken", "birth"}, 1, 4);
        WriteAnim("robot", {"idle", "teddy", "robot", "work", "broken", "birth"}, 1, 4);
    }
    // The current animation of the object's part of that name, "-" without the part.
    static std::string PartAnim(const QCItem* object, const std::string& part) {
        const QCItemPart* found = object ? object->FindPart(part) : nullptr;
        return found ? found->GetCurrentAnim() : "-";
    }

    LogCapture mLog;
};
