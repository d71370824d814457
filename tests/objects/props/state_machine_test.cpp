/*
 * Builds state machine objects from XML, lets their Lua script run on activation, and reads the
 * effect from the parts' animations, the skin and the log. Post writes the script to disk first
 * and then builds the sign post, because the object comes back from Machine with its script
 * already run. A test that needs a step between building and activation uses Make and Activate
 * instead. The tests cover what a script can change, how it fails, when it runs again, which file
 * is chosen and which paths are refused.
 */
#include "objects/props/state_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/pak_format.h"
#include "objects/machine_fixture.h"

namespace {

// A lamp and a sign; the signal "lit" makes the sign blink.
const char* const kSignPost = R"(<object class="state_machine" script_file="post.lua">
    <part name="lamp"/><part name="sign"/>
    <event signal="lit" part="sign" anim="blink" loop="true"/></object>)";

class StateMachineTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The sign gets no "on" animation, which lets a case show that object.play reaches only
        // the parts that have the name.
        WriteAnim("sign", {"dark", "lit", "blink"}, 1, 4);
    }
    void WriteScript(const std::string& name, const std::string& text) { WriteText("scr/" + name, text); }
    // Each call overwrites post.lua before building the object, so a loop of cases runs its own
    // script and not the one of the case before.
    QCStateMachine* Post(const std::string& script, const std::string& name = "sign_post") {
        WriteScript("post.lua", script);
        return Machine<QCStateMachine>(kSignPost, name);
    }
    // Answers "-" for a missing part, so that it cannot be mistaken for "", a part that has played
    // nothing yet.
    static std::string PartAnim(const QCItem* object, const char* part) {
        const QCItemPart* found = object->FindPart(part);
        return found ? found->GetCurrentAnim() : "-";
    }
};

// What a script does to the object, seen on its parts and skin once play begins.
TEST_F(StateMachineTest, TheScriptDrivesTheObjectsPartsWhenPlayBegins) {
    const struct {
        const char* script;
        const char* lamp;
        const char* sign;
        bool lampShown;
        const char* skin;
    } cases[] = {
        {"object.play_part('lamp', 'blink', true)", "blink", "", true, ""},
        // On every part that has it: the sign has no "on".
        {"object.play('on', true)", "on", "", true, ""},
        {"object.signal('lit')", "", "blink", true, ""},
        {"object.show_part('lamp', false)", "", "", false, ""},
        {"object.show_part('lamp', false) object.show_part('lamp')", "", "", true, ""},
        {"object.set_skin('night')", "", "", true, "night"},
        {"if object.name() == 'sign_post' and object.part_anim('ghost') == '' then\n"
         "  object.play_part('lamp', 'redon') end",
         "redon", "", true, ""},
        {"object.play('on') if object.anim() == 'on' and object.part_anim('lamp') == 'on' then\n"
         "  object.play_part('sign', 'lit') end",
         "on", "lit", true, ""},
        // What is not there answers false and changes nothing.
        {"if not object.play_part('lamp', 'nothing') and not object.play_part('ghost', 'on')\n"
         "  and not object.show_part('ghost') and not object.play('nothing') then\n"
         "  object.play_part('sign', 'dark') end",
         "", "dark", true, ""},
        // The host's sandbox, as for every script: nothing that reaches files or the system.
        {"if io.open == nil and io.popen == nil and os.execute == nil and os.exit == nil and\n"
         "  require == nil and dofile == nil and package == nil and debug == nil and foo[3] == 6 then\n"
         "  object.play_part('lamp', 'off') end",
         "off", "", true, ""},
    };
    for (const auto& c : cases) {
        QCStateMachine* post = Post(c.script);
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(PartAnim(post, "lamp"), c.lamp) << c.script;
        EXPECT_EQ(PartAnim(post, "sign"), c.sign) << c.script;
        EXPECT_EQ(post->FindPart("lamp")->IsShown(), c.lampShown) << c.script;
        EXPECT_EQ(post->GetSkin(), c.skin) << c.script;
        // A script that reaches its end leaves its state open, while one that is stopped closes
        // it, as the next test shows.
        EXPECT_TRUE(post->IsScriptOpen()) << c.script;
        EXPECT_FALSE(Visit(post)) << c.script;
    }
    // The log is not cleared between cases, so one count covers the whole table.
    EXPECT_EQ(mLog.Count("stopped"), 0);
}

// A script that fails or loops ends there with one log line; what it did before stays, the object
// stays in play, and the next activation runs it again.
TEST_F(StateMachineTest, AScriptThatFailsOrLoopsEndsWithALogLine) {
    const struct {
        const char* script;
        const char* message;
        const char* lamp;
    } cases[] = {
        {"object.play_part('lamp', 'blink', true)\nerror('bulb gone')", "bulb gone", "blink"},
        {"object.play_part()", "bad argument #1 to 'play_part'", ""},
        {"object.play_part('lamp', {})", "bad argument #2 to 'play_part'", ""},
        {"local missing = nil\nmissing.light = 1", "attempt to index", ""},
        {"object.play_part('lamp', 'on')\nwhile true do end", "ran too long", "on"},
        // Calls to the object are charged: this ends as soon as any loop.
        {"while true do object.play_part('lamp', 'redon') end", "ran too long", "redon"},
        {"local t = {}\nwhile true do t[#t + 1] = string.rep('x', 4096) .. #t end", "not enough memory", ""},
    };
    for (const auto& c : cases) {
        // Cleared for each case because exactly one "stopped" line is expected; the line of the
        // case before would make it two.
        mLog.Clear();
        QCStateMachine* post = Post(c.script);
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(mLog.Count("object \"sign_post\": script \"scr\\post.lua\" stopped: "), 1) << c.script;
        EXPECT_EQ(mLog.Count(c.message), 1) << c.script;
        EXPECT_EQ(PartAnim(post, "lamp"), c.lamp) << c.script;
        EXPECT_FALSE(post->IsScriptOpen()) << c.script;
        EXPECT_TRUE(post->IsInLevel()) << c.script;
        Play(0.1f, {post});

        // Mended, it runs at the next activation.
        WriteScript("post.lua", "object.play_part('lamp', 'off')");
        // The script is read from disk again on activation, so the object goes out of play and
        // back to pick up the new text.
        post->SetActive(false);
        Activate(post);
        EXPECT_EQ(PartAnim(post, "lamp"), "off") << c.script;
        EXPECT_TRUE(post->IsScriptOpen()) << c.script;
    }
}

// Each activation runs the script once in a state of its own; deactivation closes it.
TEST_F(StateMachineTest, EachActivationRunsTheScriptInAFreshState) {
    // The global runs lives in one Lua state. A fresh state sees nil and counts 0 + 1 = 1, which
    // plays "on"; a state kept from the first activation would reach 2 and play "off".
    QCStateMachine* post = Post(
        "runs = (runs or 0) + 1\n"
        "object.play_part('lamp', runs == 1 and 'on' or 'off')");
    EXPECT_EQ(PartAnim(post, "lamp"), "on");
    post->SetActive(false);
    EXPECT_FALSE(post->IsScriptOpen());
    // Moves the lamp off "on", so that the last check sees the second run and not what the first
    // one left.
    post->FindPart("lamp")->PlayAnim("blink", true, false);
    Activate(post);
    EXPECT_EQ(PartAnim(post, "lamp"), "on");
}

// A name in the placement replaces the one from the template; an empty or absent attribute leaves
// the template's name standing.
TEST_F(StateMachineTest, ThePlacementsScriptFileWinsWhenItIsGiven) {
    WriteScript("template.lua", "object.play_part('lamp', 'on')");
    WriteScript("placed.lua", "object.play_part('lamp', 'blink')");
    // Longer than the script file field, which keeps 127 characters of the 200.
    const std::string longName(200, 'a');
    const struct {
        std::string placement;
        std::string file;
        const char* lamp;
    } cases[] = {
        {"<object script_file=\"placed.lua\"/>", "placed.lua", "blink"},
        {"<object script_file=\"\"/>", "template.lua", "on"},
        {"<object/>", "template.lua", "on"},
        // Cut to its field; no such file.
        {"<object script_file=\"" + longName + "\"/>", longName.substr(0, 127), ""},
    };
    for (const auto& c : cases) {
        // Make is used here so that BindLevel can read the placement before Activate runs the
        // script.
        auto* post = dynamic_cast<QCStateMachine*>(
            Make(R"(<object class="state_machine" script_file="template.lua"><part name="lamp"/></object>)",
                 "post"));
        ASSERT_NE(post, nullptr);
        post->BindLevel(Root("<root>" + c.placement + "</root>").first_child());
        EXPECT_EQ(post->GetScriptFile(), c.file) << c.placement;
        Activate(post);
        EXPECT_EQ(PartAnim(post, "lamp"), c.lamp) << c.placement;
    }
}

TEST_F(StateMachineTest, WithoutAScriptFileNothingRuns) {
    QCStateMachine* post =
        Machine<QCStateMachine>(R"(<object class="state_machine"><part name="lamp"/></object>)");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(mLog.Count("object \"machine\": no script_file"), 1);
    EXPECT_EQ(PartAnim(post, "lamp"), "");
}

// Script files are data files under "scr\": found in the archives or the data folder, never outside.
TEST_F(StateMachineTest, ScriptFilesAreFoundInsideTheDataOnly) {
    // The skin serves as the mark because these objects have no parts to look at.
    const std::string ran = "object.set_skin('ran')";
    const std::string data = (mFolder.Path() / "data").string();
    WriteText("data/scr/light.lua", ran);
    WriteText("data/cfg/light.lua", ran);
    // Both outside.lua files really exist, so a case that stays without the skin was refused for
    // its path and not for want of a file.
    WriteText("outside.lua", ran);
    WriteText("scr/outside.lua", ran);
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(BuildPakArchive({{"scr\\packed.lua", std::vector<uint8_t>(ran.begin(), ran.end()), 0}},
                                archive, error))
        << error;
    std::ofstream((mFolder.Path() / "scripts.pak"), std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    // From here on names are resolved against data, which puts the two outside.lua files beyond
    // the root.
    GetPakInterface()->SetDiskRoot(data);
    ASSERT_TRUE(GetPakInterface()->AddPakFile((mFolder.Path() / "scripts.pak").string()));

    // Names are taken relative to scr: "../cfg/light.lua" climbs one step and lands in data's cfg,
    // still inside, while "../../outside.lua" climbs two and leaves the data folder.
    const struct {
        std::string file;
        bool runs;
    } cases[] = {
        {"light.lua", true},
        {"LIGHT.LUA", true},
        {"packed.lua", true},
        {"..\\scr\\light.lua", true},
        {"../cfg/light.lua", true},
        {"../../outside.lua", false},
        {"..\\..\\outside.lua", false},
        {"..\\..\\scr\\outside.lua", false},
        {(mFolder.Path() / "outside.lua").string(), false},
        {data + "/scr/light.lua", false},
        {"missing.lua", false},
    };
    for (const auto& c : cases) {
        QCStateMachine* post = Machine<QCStateMachine>(
            "<object class=\"state_machine\" script_file=\"" + c.file + "\"/>", "post");
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(post->GetSkin() == "ran", c.runs) << c.file;
    }
    // The three cases with two steps up are reported; the absolute paths and the missing file fail
    // without this message.
    EXPECT_EQ(mLog.Count("climbs above the data folder"), 3);
}

}  // namespace
