#include "engine/script/lua_script.h"

#include <gtest/gtest.h>
#include <lua.hpp>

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
    script.Open();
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
    script.Open();
    EXPECT_FALSE(script.RunFile("broken.lua"));
    EXPECT_FALSE(script.RunFile("missing.lua"));
    EXPECT_TRUE(script.RunFile("after.lua"));
    EXPECT_EQ(GlobalNumber(script, "ran"), 1.0);
    script.Close();
}

TEST_F(LuaScriptTest, RunWithoutStateDoesNothing) {
    WriteScript("set.lua", "x = 1\n");
    LuaScript script;
    EXPECT_FALSE(script.RunFile("set.lua"));
    EXPECT_FALSE(script.IsOpen());
}

TEST_F(LuaScriptTest, ScriptsReachNoFilesOrSystem) {
    WriteScript("probe.lua",
                "absent = 0\n"
                "for _, name in ipairs({'io', 'os', 'dofile', 'loadfile', 'require', 'package'}) do\n"
                "  if _G[name] == nil then absent = absent + 1 end\n"
                "end\n"
                "present = (string and table and math and pairs) and 1 or 0\n");
    LuaScript script;
    script.Open();
    ASSERT_TRUE(script.RunFile("probe.lua"));
    EXPECT_EQ(GlobalNumber(script, "absent"), 6.0);
    EXPECT_EQ(GlobalNumber(script, "present"), 1.0);
    script.Close();
}

int AppendChunk(lua_State*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

TEST_F(LuaScriptTest, PrecompiledChunksAreRefused) {
    std::string bytecode;
    lua_State* compiler = luaL_newstate();
    ASSERT_EQ(luaL_loadstring(compiler, "ran = 1"), 0);
    lua_dump(compiler, AppendChunk, &bytecode);
    lua_close(compiler);
    WriteScript("binary.lua", bytecode);
    WriteScript("probe.lua",
                "local dumped = string.dump(function() return 7 end)\n"
                "refused = (loadstring(dumped) == nil and 1 or 0)\n"
                "local sent = false\n"
                "refused = refused + (load(function() if not sent then sent = true return dumped end end) "
                "== nil and 1 or 0)\n"
                "local parts, i = {'return ', '3', '2'}, 0\n"
                "text = loadstring('return 5')() + load(function() i = i + 1 return parts[i] end)()\n");
    LuaScript script;
    script.Open();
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
            script.Open();
            script.RunFile("fail.lua");
        },
        ::testing::ExitedWithCode(1), "boom at run time");
}

}  // namespace

namespace {

TEST(DemoScripts, RunFromTheDataArchive) {
    GetPakInterface()->RemoveAllPakFiles();
    ASSERT_TRUE(GetPakInterface()->AddPakFile(BUSTLEWORK_BUILD_DIR "/data.pak"));
    LuaScript script;
    script.Open();
    EXPECT_TRUE(script.RunFile("counter.lua"));
    lua_getglobal(script.GetState(), "demo_total");
    EXPECT_EQ(lua_tonumber(script.GetState(), -1), 30.0);
    script.Close();
    GetPakInterface()->RemoveAllPakFiles();
}

}  // namespace
