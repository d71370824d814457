/*
 * Checks that the title character, holding tea, is refused by a QCRechargable and that neither its
 * hands nor what the lamp holds change.
 */
#include "objects/props/rechargable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/machine_fixture.h"

namespace {

using RechargableTest = MachineTest;

TEST_F(RechargableTest, TheTitleCharacterCannotUseIt) {
    auto* lamp = Machine<QCRechargable>(R"(<object class="rechargable"/>)", "lamp");
    Hold({"tea"});
    EXPECT_FALSE(Asks(lamp));
    EXPECT_EQ(Held(), std::vector<std::string>{"tea"});
    EXPECT_TRUE(lamp->GetThing().IsEmpty());
}

}  // namespace
