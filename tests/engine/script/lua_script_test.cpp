#include "engine/script/lua_script.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <iterator>
#include <string>

#include "support/data_folder_fixture.h"

namespace {

class LuaScriptTest : public DataFolderTest {
  protected:
    void WriteScript(const std::string& name, const std::string& text) { WriteText("scr/" + name, text); }

    static double GlobalNumber(LuaScript& script, const char* name) {
        lua_getglobal(script.GetState(), name);
        double value = lua_tonumber(script.GetState(), -1);
        lua_pop(script.GetState(), 1);
        return value;
    }
};

TEST_F(LuaScriptTest, ScriptSeesTheFooTable) {
    WriteScript("read.lua", "third = foo[3]\ncount = #foo\n");
    LuaScript script;
    ASSERT_TRUE(script.Open());
    EXPECT_TRUE(script.RunFile("read.lua"));
    EXPECT_EQ(GlobalNumber(script, "third"), 6.0);
    EXPECT_EQ(GlobalNumber(script, "count"), 5.0);
    script.Close();
    EXPECT_FALSE(script.IsOpen());
}

TEST_F(LuaScriptTest, SyntaxErrorAndMissingFileAreSkipped) {
    WriteScript("broken.lua", "this is not lua (");
    WriteScript("after.lua", "ran = 1\n");
    LuaScript script;
    ASSERT_TRUE(script.Open());
    EXPECT_FALSE(script.RunFile("broken.lua"));
    EXPECT_FALSE(script.RunFile("missing.lua"));
    EXPECT_TRUE(script.RunFile("after.lua"));
    EXPECT_EQ(GlobalNumber(script, "ran"), 1.0);
    EXPECT_EQ(LogCount("Error! Can't open script file <scr\\broken.lua>"), 1);
    EXPECT_EQ(LogCount("Error! Can't open script file <scr\\missing.lua>"), 1);
    EXPECT_EQ(LogCount("Lua: "), 1);
    script.Close();
}

TEST_F(LuaScriptTest, RunWithoutStateDoesNothing) {
    WriteScript("set.lua", "x = 1\n");
    LuaScript script;
    EXPECT_FALSE(script.RunFile("set.lua"));
    EXPECT_FALSE(script.IsOpen());
}

TEST_F(LuaScriptTest, ScriptsReachNoFilesOrSystem) {
    const char* absent[] = {"dofile",     "loadfile",   "require",   "package",   "module",      "debug",
                            "newproxy",   "os.execute", "os.exit",   "os.remove", "os.rename",   "os.getenv",
                            "os.tmpname", "io.open",    "io.popen",  "io.lines",  "io.read",     "io.input",
                            "io.output",  "io.stdout",  "io.stderr", "io.close",  "string.dump", "('').dump"};
    const char* present[] = {"string.find", "table.insert", "math.floor", "pairs",
                             "loadstring",  "print",        "os.time",    "os.clock",
                             "os.date",     "os.difftime",  "io.write"};
    std::string probe = "absent, present = 0, 0\n";
    for (const char* name : absent)
        probe += std::string("if ") + name + " == nil then absent = absent + 1 end\n";
    for (const char* name : present)
        probe += std::string("if type(") + name + ") == 'function' then present = present + 1 end\n";
    WriteScript("probe.lua", probe);
    LuaScript script;
    ASSERT_TRUE(script.Open());
    ASSERT_TRUE(script.RunFile("probe.lua"));
    EXPECT_EQ(GlobalNumber(script, "absent"), static_cast<double>(std::size(absent)));
    EXPECT_EQ(GlobalNumber(script, "present"), static_cast<double>(std::size(present)));
    script.Close();
}

TEST_F(LuaScriptTest, TimeAndStandardOutputAreThere) {
    WriteScript("clock.lua",
                "local now = os.time()\n"
                "later = os.difftime(os.time({year = 2024, month = 1, day = 2, hour = 12}),\n"
                "                    os.time({year = 2024, month = 1, day = 1, hour = 12}))\n"
                "year = os.date('*t', now).year\n"
                "stamp = #os.date('%Y-%m-%d', now)\n"
                "elapsed = os.clock() >= 0 and 1 or 0\n"
                "written = io.write('score ', 12, ' ', 1.5, '\\n') and 1 or 0\n");
    LuaScript script;
    ASSERT_TRUE(script.Open());
    ::testing::internal::CaptureStdout();
    bool ran = script.RunFile("clock.lua");
    std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ran);
    EXPECT_EQ(out, "score 12 1.5\n");
    EXPECT_EQ(GlobalNumber(script, "later"), 86400.0);
    EXPECT_GE(GlobalNumber(script, "year"), 2024.0);
    EXPECT_EQ(GlobalNumber(script, "stamp"), 10.0);
    EXPECT_EQ(GlobalNumber(script, "elapsed"), 1.0);
    EXPECT_EQ(GlobalNumber(script, "written"), 1.0);
    script.Close();
}

int AppendChunk(lua_State*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// The chunk of `text` compiled to bytecode, written as a Lua string literal.
std::string BytecodeLiteral(const char* text) {
    std::string bytecode;
    lua_State* compiler = luaL_newstate();
    if (luaL_loadstring(compiler, text) == 0) lua_dump(compiler, AppendChunk, &bytecode);
    lua_close(compiler);
    std::string literal = "'";
    for (unsigned char byte : bytecode) literal += "\\" + std::to_string(byte);
    return literal + "'";
}

TEST_F(LuaScriptTest, PrecompiledChunksAreRefused) {
    std::string bytecode;
    lua_State* compiler = luaL_newstate();
    ASSERT_EQ(luaL_loadstring(compiler, "ran = 1"), 0);
    lua_dump(compiler, AppendChunk, &bytecode);
    lua_close(compiler);
    WriteScript("binary.lua", bytecode);
    WriteScript(
        "probe.lua",
        "local dumped = " + BytecodeLiteral("return 7") +
            "\n"
            "refused = (loadstring(dumped) == nil and 1 or 0)\n"
            "local sent = false\n"
            "refused = refused + (load(function() if not sent then sent = true return dumped end end) "
            "== nil and 1 or 0)\n"
            "local parts, i = {'return ', '3', '2'}, 0\n"
            "text = loadstring('return 5')() + load(function() i = i + 1 return parts[i] end)()\n");
    LuaScript script;
    ASSERT_TRUE(script.Open());
    EXPECT_FALSE(script.RunFile("binary.lua"));
    EXPECT_EQ(GlobalNumber(script, "ran"), 0.0);
    ASSERT_TRUE(script.RunFile("probe.lua"));
    EXPECT_EQ(GlobalNumber(script, "refused"), 2.0);
    EXPECT_EQ(GlobalNumber(script, "text"), 37.0);
    script.Close();
}

TEST_F(LuaScriptTest, RunErrorEndsTheProgramWithCodeOne) {
    WriteScript("fail.lua", "error('boom at run time')\n");
    EXPECT_EXIT(
        {
            LuaScript script;
            if (script.Open()) (void)script.RunFile("fail.lua");
        },
        ::testing::ExitedWithCode(1), "boom at run time");
}

// Scripts that would crash or freeze the game, and the message each ends with instead.
const struct RunawayCase {
    const char* name;
    const char* text;
    const char* message;
} kRunaways[] = {
    {"deep_pattern.lua",
     "local s = string.rep('a', 400000)\nlocal p = string.rep('a?', 400000)\nprint(string.find(s, p))\n",
     "pattern too complex"},
    {"deep_method.lua",
     "local p = ('a*'):rep(400000)\nlocal n = 0\nfor w in ('aaa'):gmatch(p) do n = n + 1 end\n",
     "pattern too complex"},
    {"deep_gsub.lua", "print((string.rep('b', 9000)):gsub(string.rep('b-', 400000), ''))\n",
     "pattern too complex"},
    {"deep_match.lua", "print(string.match('x', string.rep('x*', 400000)))\n", "pattern too complex"},
    {"endless.lua", "while true do end\n", "ran too long"},
    {"hidden_loop.lua", "while true do pcall(function() while true do end end) end\n", "ran too long"},
    {"coroutines.lua",
     "while true do coroutine.resume(coroutine.create(function() while true do end end)) end\n",
     "ran too long"},
    {"greedy.lua", "local t = {}\nwhile true do t[#t + 1] = string.rep('x', 4096) .. #t end\n",
     "not enough memory"},
    {"huge_string.lua", "local s = string.rep('ab', 2 ^ 30)\n", "too large"},
    {"finaliser.lua",
     "local p = newproxy(true)\ngetmetatable(p).__gc = function() while true do end end\nkeep = p\n",
     "newproxy"},
};

TEST_F(LuaScriptTest, RunawayScriptsEndAsARunError) {
    for (const auto& c : kRunaways) {
        WriteScript(c.name, c.text);
        EXPECT_EXIT(
            {
                LuaScript script;
                if (script.Open()) (void)script.RunFile(c.name);
                script.Close();
            },
            ::testing::ExitedWithCode(1), c.message)
            << c.name;
    }
}

// Run from text, a failure is returned instead of ending the program, and the state stays usable.
TEST_F(LuaScriptTest, RunTextReturnsFailures) {
    LuaScript script;
    ASSERT_TRUE(script.Open());
    for (const auto& c : kRunaways) {
        EXPECT_EQ(script.RunText(c.text, c.name), ScriptRun::kFailed) << c.name;
        EXPECT_NE(script.GetRunError().find(c.message), std::string::npos)
            << c.name << ": " << script.GetRunError();
        EXPECT_EQ(script.RunText("after = (after or 0) + 1", "after"), ScriptRun::kRan) << c.name;
    }
    EXPECT_EQ(GlobalNumber(script, "after"), static_cast<double>(std::size(kRunaways)));
    EXPECT_EQ(script.RunText("this is not lua (", "broken"), ScriptRun::kNotLoaded);
}

TEST_F(LuaScriptTest, OrdinaryPatternsStillWork) {
    WriteScript("patterns.lua",
                "local words = {}\n"
                "for w in ('one two  three'):gmatch('%a+') do words[#words + 1] = w end\n"
                "count = #words\n"
                "local trimmed = string.gsub('  padded  ', '^%s*(.-)%s*$', '%1')\n"
                "trim = #trimmed\n"
                "local key, value = string.match('speed = 12', '^(%w+)%s*=%s*(%d+)$')\n"
                "parsed = (key == 'speed') and tonumber(value) or 0\n"
                "plain = string.find(string.rep('?*', 5000) .. 'end', 'end', 1, true)\n"
                "local _, dashes = string.gsub('a-b-c', '%-', '+')\n"
                "escaped = dashes\n");
    LuaScript script;
    ASSERT_TRUE(script.Open());
    ASSERT_TRUE(script.RunFile("patterns.lua"));
    EXPECT_EQ(GlobalNumber(script, "count"), 3.0);
    EXPECT_EQ(GlobalNumber(script, "trim"), 6.0);
    EXPECT_EQ(GlobalNumber(script, "parsed"), 12.0);
    EXPECT_EQ(GlobalNumber(script, "plain"), 10001.0);
    EXPECT_EQ(GlobalNumber(script, "escaped"), 2.0);
    script.Close();
}

// Repeating the empty string costs nothing, however large the count.
TEST_F(LuaScriptTest, EmptyRepeatIsCheap) {
    WriteScript("rep.lua", "for i = 1, 100000 do empty = string.rep('', 2 ^ 31 - 1) end\nlength = #empty\n");
    LuaScript script;
    ASSERT_TRUE(script.Open());
    ASSERT_TRUE(script.RunFile("rep.lua"));
    EXPECT_EQ(GlobalNumber(script, "length"), 0.0);
    script.Close();
}

// A script may use most of its budget in every run: the budget is per run.
TEST_F(LuaScriptTest, EachRunHasItsOwnBudget) {
    WriteScript("busy.lua", "local x = 0\nfor i = 1, 15000000 do x = x + 1 end\nruns = (runs or 0) + 1\n");
    LuaScript script;
    ASSERT_TRUE(script.Open());
    ASSERT_TRUE(script.RunFile("busy.lua"));
    ASSERT_TRUE(script.RunFile("busy.lua"));
    EXPECT_EQ(GlobalNumber(script, "runs"), 2.0);
    script.Close();
}

int CountFinalised(lua_State* state) {
    ++*static_cast<int*>(lua_touserdata(state, lua_upvalueindex(1)));
    return 0;
}

TEST_F(LuaScriptTest, DestructorClosesAnOpenState) {
    int finalised = 0;
    {
        LuaScript script;
        ASSERT_TRUE(script.Open());
        lua_State* state = script.GetState();
        lua_newuserdata(state, 1);
        lua_newtable(state);
        lua_pushlightuserdata(state, &finalised);
        lua_pushcclosure(state, CountFinalised, 1);
        lua_setfield(state, -2, "__gc");
        lua_setmetatable(state, -2);
        lua_setglobal(state, "kept");
    }
    EXPECT_EQ(finalised, 1);
}

}  // namespace

namespace {

TEST(DemoScripts, RunFromTheDataArchive) {
    GetPakInterface()->RemoveAllPakFiles();
    ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
    LuaScript script;
    ASSERT_TRUE(script.Open());
    EXPECT_TRUE(script.RunFile("counter.lua"));
    lua_getglobal(script.GetState(), "demo_total");
    EXPECT_EQ(lua_tonumber(script.GetState(), -1), 30.0);
    script.Close();
    GetPakInterface()->RemoveAllPakFiles();
}

}  // namespace
