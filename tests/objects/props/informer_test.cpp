/*
 * Checks how an informer board puts a localized text on one of its parts, chosen by name and by
 * its place among the parts of that name. ShowText expands the variables in the text, switches the
 * part to text mode and starts the named action on it. If the part has that action, the effect
 * decides when the text comes into view; otherwise it shows at once. A name or index that matches
 * no part must leave the whole board hidden.
 */
#include "objects/props/informer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/text/localization_table.h"
#include "engine/text/text_variables.h"
#include "graphics/effect.h"
#include "objects/machine_fixture.h"

namespace {

class InformerTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The command lasts one second and turns its target visible from the point 0.5, so a part
        // using "tip" stays hidden for the first half second.
        XmlNode effects = Root(R"(<root>
            <command name="fade_in" period="1">
              <range type="point" from="0.5"><function name="visible" visible="true"/></range>
            </command>
            <effect name="tip"><action name="pop" command="fade_in"/></effect></root>)");
        mEffects->LoadEffectCommands(effects);
        mEffects->LoadEffects(effects);
        mTexts->LoadFromRoot(Root(R"(<root><loc id="greet" text="Hello %who%!"/></root>)"));
        mVariables->SetText("who", u"Mia");
        for (const char* part : {"text", "frame"}) WriteAnim(part, {"idle"}, 1, 4);
    }
    // Two parts named "text" around a frame; the second brought into view by its effect.
    QCInformer* Board() {
        return Machine<QCInformer>(R"(<object class="informer" size_x="120" size_y="30">
            <part name="text"/><part name="frame"/><part name="text" effect="tip"/></object>)",
                                   "board");
    }
    static bool AnyPartShown(const QCInformer* board) {
        for (const auto& part : board->GetParts())
            if (part->IsShown()) return true;
        return false;
    }

    ScopedService<EffectLibrary> mEffects;
    ScopedService<LocalizationTable> mTexts;
    ScopedService<TextVariables> mVariables;
};

TEST_F(InformerTest, TheSecondPartOfANameTakesTheExpandedTextAndItsActionShowsIt) {
    QCInformer* board = Board();
    EXPECT_FALSE(AnyPartShown(board));
    // GetPartAt counts all parts, so the second "text" is at 2, behind the frame. ShowText counts
    // only the parts of the given name, where the same part has index 1.
    QCItemPart* second = board->GetPartAt(2);
    board->ShowText("greet", "text", 1, "pop");
    EXPECT_TRUE(second->GetAnimation().IsTextMode());
    EXPECT_EQ(second->GetText(), u"Hello Mia!");
    ASSERT_NE(second->GetAnimation().GetCurrentFrame(), nullptr);
    EXPECT_EQ(second->GetAnimation().GetCurrentFrame()->w, 120);
    EXPECT_EQ(second->GetAnimation().GetCurrentFrame()->h, 30);
    EXPECT_FALSE(board->GetPartAt(0)->GetAnimation().IsTextMode());
    // Hidden until the action brings it into view.
    EXPECT_FALSE(second->IsShown());
    // 0.6 s is past the point at 0.5 where the effect makes the part visible.
    mRunner->Update(0.6f);
    EXPECT_TRUE(second->IsShown());

    // A part without that action shows the text at once.
    board->ShowText("greet", "text", 0, "pop");
    EXPECT_EQ(board->GetPartAt(0)->GetText(), u"Hello Mia!");
    EXPECT_TRUE(board->GetPartAt(0)->IsShown());
}

TEST_F(InformerTest, APartThatIsNotThereChangesNothing) {
    const struct {
        // There are two parts named "text", so index 2 is the first one past the end. INT_MIN
        // tries the lowest possible index, where a range check that negates or subtracts could
        // overflow.
        const char* part;
        int index;
    } cases[] = {{"text", 2}, {"text", -1}, {"text", INT_MIN}, {"label", 0}, {"", 0}};
    QCInformer* board = Board();
    for (const auto& c : cases) {
        board->ShowText("greet", c.part, c.index, "pop");
        EXPECT_FALSE(AnyPartShown(board)) << c.part << " " << c.index;
        for (const auto& part : board->GetParts())
            EXPECT_FALSE(part->GetAnimation().IsTextMode()) << c.part << " " << c.index;
    }
}

}  // namespace
