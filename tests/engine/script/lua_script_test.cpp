/*
 * Checks the Lua host that runs game scripts: which library functions a script can reach, how load
 * and run errors come back, and how runaway scripts are cut off. The usual path is to open a
 * LuaScript, run a script file or text, and read back globals the script set. Open must come
 * before a run. RunFile ends the program on a run error, while RunText and TryRunFile return a
 * ScriptRun value and keep the message for GetRunError. Scripts can also call an object set on the
 * host, played here by a class that records the calls.
 */
#include "engine/script/lua_script.h"
#include "engine/script/script_object.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <iterator>
#include <string>
#include <string_view>

#include "support/data_folder_fixture.h"

namespace {

class LuaScriptTest : public DataFolderTest {
  protected:
    void WriteScript(const std::string& name, const std::string& text) { WriteText("scr/" + name, text); }

    // lua_tonumber gives 0 for nil, so a global that was never set reads as 0, which is how a test
    // can see that a script did not run. The pop keeps the Lua stack level across calls.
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
    // Two failures give only one "Lua: " line: the broken file has a compiler message, while the
    // missing one has nothing to compile.
    EXPECT_EQ(LogCount("Lua: "), 1);
    script.Close();
}

TEST_F(LuaScriptTest, RunWithoutStateDoesNothing) {
    WriteScript("set.lua", "x = 1\n");
    LuaScript script;
    // The file exists, so the false comes from the state that was never opened; the call must not
    // open one either.
    EXPECT_FALSE(script.RunFile("set.lua"));
    EXPECT_FALSE(script.IsOpen());
}

TEST_F(LuaScriptTest, ScriptsReachNoFilesOrSystem) {
    // An entry such as os.execute indexes its table, so os and io themselves must still be there
    // or the probe would stop with an error. ('').dump asks through the string metatable, a second
    // way to reach the same function.
    const char* absent[] = {"dofile",     "loadfile",   "require",   "package",   "module",      "debug",
                            "newproxy",   "os.execute", "os.exit",   "os.remove", "os.rename",   "os.getenv",
                            "os.tmpname", "io.open",    "io.popen",  "io.lines",  "io.read",     "io.input",
                            "io.output",  "io.stdout",  "io.stderr", "io.close",  "string.dump", "('').dump"};
    const char* present[] = {"string.find", "table.insert", "math.floor", "pairs",
                             "loadstring",  "print",        "os.time",    "os.clock",
                             "os.date",     "os.difftime",  "io.write"};
    // The probe adds one for each name that is as expected, so the totals must equal the array
    // lengths, 24 and 11. A new name only has to be added to its array.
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
    // One day apart gives 24 * 3600 = 86400 seconds, and a date such as 2024-01-02 has 10
    // characters.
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
    // The result is kept and asserted only after the capture has ended, since a failed ASSERT
    // returns at once and would leave standard output captured.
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

// Writer for lua_dump, which hands over the bytecode in pieces; out is the string they are added
// to. The size is passed on because bytecode can hold zero bytes, and returning 0 tells Lua to go
// on.
int AppendChunk(lua_State*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// The chunk of `text` compiled to bytecode, written as a Lua string literal.
std::string BytecodeLiteral(const char* text) {
    std::string bytecode;
    lua_State* compiler = luaL_newstate();
    // lua_dump takes the function that loading left on the stack. If the text does not compile,
    // nothing is dumped and the result is an empty literal.
    if (luaL_loadstring(compiler, text) == 0) lua_dump(compiler, AppendChunk, &bytecode);
    lua_close(compiler);
    std::string literal = "'";
    // Each byte becomes a decimal escape, so "ab" gives '\97\98'. What follows an escape is a
    // backslash or the closing quote, never a digit it could take in, so no padding to three
    // digits is needed. The unsigned type keeps bytes above 127 from turning negative.
    for (unsigned char byte : bytecode) {
        literal += '\\';
        literal += std::to_string(byte);
    }
    literal += '\'';
    return literal;
}

// Tries compiled code by three ways in: a script file, loadstring, and load with a reader
// function. Plain text must still pass through the last two, giving 5 + 32 = 37, where load joins
// the pieces 'return ', '3' and '2' until the reader returns nil.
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
    // EXPECT_EXIT runs the block in a child process and matches the text against its standard
    // error. Should Open fail, the block would reach its end without exiting, and that fails the
    // test too.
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
    // Part of the error text. One test takes it as a regular expression and the other as plain
    // text, so it must hold no special characters.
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
    {"backtracking.lua", "print(('a'):rep(3000):find('.-.-.-.-b'))\n", "ran too long"},
    {"plain_search.lua", "local s = ('a'):rep(4000000)\nprint(s:find(('a'):rep(2000000) .. 'b', 1, true))\n",
     "ran too long"},
    {"endless.lua", "while true do end\n", "ran too long"},
    {"hidden_loop.lua", "while true do pcall(function() while true do end end) end\n", "ran too long"},
    // A message handler runs under the budget too, whatever raised the error.
    {"handler_loop.lua", "xpcall(function() while true do end end, function() while true do end end)\n",
     "ran too long"},
    {"handler_of_error.lua", "xpcall(error, function() while true do end end)\n", "ran too long"},
    {"coroutines.lua",
     "while true do coroutine.resume(coroutine.create(function() while true do end end)) end\n",
     "ran too long"},
    {"shifting.lua",
     "local t = {}\nfor i = 1, 200000 do t[i] = i end\n"
     "while true do table.insert(t, 1, 0) table.remove(t, 1) end\n",
     "ran too long"},
    {"sorting.lua", "local t = {}\nfor i = 1, 100000 do t[i] = i end\nwhile true do table.sort(t) end\n",
     "ran too long"},
    {"scanning.lua",
     "local t = {}\nfor i = 1, 100000 do t['k' .. i] = i end\n"
     "while true do table.maxn(t) end\n",
     "ran too long"},
    {"collecting.lua",
     "local t = {}\nfor i = 1, 100000 do t[i] = {} end\nwhile true do collectgarbage() end\n",
     "ran too long"},
    {"copying.lua", "local s = ('x'):rep(2000000)\nwhile true do local u = s:upper() end\n", "ran too long"},
    {"greedy.lua", "local t = {}\nwhile true do t[#t + 1] = string.rep('x', 4096) .. #t end\n",
     "not enough memory"},
    {"huge_string.lua", "local s = string.rep('ab', 2 ^ 30)\n", "too large"},
    {"finaliser.lua",
     "local p = newproxy(true)\ngetmetatable(p).__gc = function() while true do end end\nkeep = p\n",
     "newproxy"},
};

// Each script gets its own child process, as its failure ends the process. Close is inside the
// block because finalisers run when the state closes, which would be another place to hang.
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
    // All scripts share one state. After each failure a small chunk adds 1 to a global, so the
    // final count shows that the state took every later run and kept its globals.
    for (const auto& c : kRunaways) {
        EXPECT_EQ(script.RunText(c.text, c.name), ScriptRun::kFailed) << c.name;
        EXPECT_NE(script.GetRunError().find(c.message), std::string::npos)
            << c.name << ": " << script.GetRunError();
        EXPECT_EQ(script.RunText("after = (after or 0) + 1", "after"), ScriptRun::kRan) << c.name;
    }
    EXPECT_EQ(GlobalNumber(script, "after"), static_cast<double>(std::size(kRunaways)));
    EXPECT_EQ(script.RunText("this is not lua (", "broken"), ScriptRun::kNotLoaded);
    // An error value need not be a string; the number 42 comes back as its text. Level 0 keeps Lua
    // from adding a position.
    EXPECT_EQ(script.RunText("error(42, 0)", "number"), ScriptRun::kFailed);
    EXPECT_EQ(script.GetRunError(), "42");
}

TEST_F(LuaScriptTest, OrdinaryPatternsStillWork) {
    // Expected results: three words; 6 letters in 'padded'; 12 from the number after the equals
    // sign; 5000 * 2 + 1 = 10001 for the plain search, where ? and * are ordinary characters; and
    // two dashes replaced.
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

// Each expression gives the same results, or the same error, as in a stock Lua state.
TEST_F(LuaScriptTest, PatternFunctionsAgreeWithStockLua) {
    // Malformed patterns such as '[a' belong here as well: pcall turns their error into a result,
    // so the message text is compared too.
    const char* expressions[] = {
        "string.find('hello world', 'o w')",
        "string.find('hello world', 'l+')",
        "string.find('hello', 'l', 1, true)",
        "string.find('a.b', '.', 1, true)",
        "string.find('a+b', '+', 1, true)",
        "string.find('hello', '', 10)",
        "string.find('hello', 'lo', -2)",
        "string.find('hello', 'l', -100)",
        "string.find('hello', '(l)(l)')",
        "string.find('hello', '()ll()')",
        "string.find('a\\0b', '\\0b')",
        "string.find('hello', 'xyz')",
        "('x = 1'):find('=')",
        "string.match('key = value', '(%w+)%s*=%s*(%w+)')",
        "string.match('  trim  ', '^%s*(.-)%s*$')",
        "string.match('[[x]]', '%[(%b[])%]')",
        "string.match('f(a(b)c)d', '%b()')",
        "string.match('THE (quick) fox', '%f[%a]%a+', 5)",
        "string.match('abcabc', '(abc)%1')",
        "string.match('2024-01-02', '(%d+)-(%d+)-(%d+)')",
        "string.match('x]', '[]x]+')",
        "string.match('a-b', '[a%-]+')",
        "string.match('hello', '[^aeiou]+')",
        "string.match('hello', 'h.-o$')",
        "string.match('a$b', 'a$b')",
        "string.match('\\0ab', '%z(a)')",
        "string.match('abc', '^(b)')",
        "string.match('hello', '^h?e')",
        "string.match('AbC12_', '%u%l%U%d+%W')",
        "string.match('  x', '%S')",
        "string.match('0x1F', '0x(%x+)')",
        "string.match('a.b', '%.')",
        "string.match('aaa', 'a-$')",
        "string.match('aaab', 'a*ab')",
        "string.match('ab', '(a)(b)()')",
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('hello world', '(%w+)', '<%1>')",
        "string.gsub('hello world', '%w+', '%0 %0', 1)",
        "string.gsub('abc', '', '-')",
        "string.gsub('hello', 'l', {l = 'L'})",
        "string.gsub('hello', '(h)(e)', function(a, b) return b .. a end)",
        "string.gsub('abc', '%w', function(c) if c == 'b' then return false end return c:upper() end)",
        "string.gsub('abc', '^a', 'x')",
        "string.gsub('a b c', ' ', '%%')",
        "string.gsub('abc', 'b', '%')",
        "string.gsub('abc', 'b', 7)",
        "string.gsub(12345, 3, '-')",
        "collect(('a=1, b=2'):gmatch('(%w+)=(%w+)'))",
        "collect(('abc'):gmatch('x*'))",
        "collect(('one two'):gmatch('()%a+()'))",
        "collect(('^a^b'):gmatch('^%a'))",
        "collect(string.gfind('a1b2', '%d'))",
        "string.find('a', '[a')",
        "string.match('a', '%')",
        "string.gsub('a', '(', '')",
        "string.match('a', ')')",
        "string.match('a', '%1')",
        "string.gsub('abc', 'b', '%2')",
        "string.gsub('x', 'x', true)",
        "string.gsub('x', 'x', {x = {}})",
        "string.match('a', '%f')",
        "string.match('a', '%b')",
        "string.match('a', '(()')",
        "string.find('a', ('(a)'):rep(40))",
        "string.find('abc', 'b', 10)",
        "string.find('abc', '', 4)",
        "string.gsub('abc', '.', '%0%0', -1)",
        "string.gsub('abc', '%w', '%1')",
        "string.gsub('hello world', '%s*', '_')",
        "string.match('abc', '.-b')",
        "string.match('key=', '(%w+)=(%w*)')",
        "string.match('[x-z]', '[%[-%]]+')",
        "string.match('a-z', '[a-]+')",
        "string.match('^x', '^^x')",
        "string.match('$', '$')",
        "string.match('x$y', '%$y')",
        "string.match('caf\233', '[\200-\255]')",
    };
    // show joins results with commas and counts them by select('#'), so a nil is not lost:
    // string.find('hello world', 'l+') becomes true,3,4 with pcall's status in front. collect
    // drains an iterator and joins its turns with semicolons, so the pairs in 'a=1, b=2' become
    // a,1;b,2.
    const std::string prelude =
        "local function show(...)\n"
        "  local out = {}\n"
        "  for i = 1, select('#', ...) do out[i] = tostring((select(i, ...))) end\n"
        "  return table.concat(out, ',')\n"
        "end\n"
        "local function collect(f, s, v)\n"
        "  local out = {}\n"
        "  for a, b in f, s, v do out[#out + 1] = show(a, b) end\n"
        "  return table.concat(out, ';')\n"
        "end\n";
    LuaScript script;
    ASSERT_TRUE(script.Open());
    for (const char* expression : expressions) {
        const std::string text = prelude + "out = show(pcall(function() return " + expression + " end))\n";
        // A fresh stock state with the full library is the reference. Both sides load the same
        // text under the same chunk name, since an error message can carry the chunk name and
        // line.
        lua_State* stock = luaL_newstate();
        luaL_openlibs(stock);
        ASSERT_EQ(luaL_loadbuffer(stock, text.data(), text.size(), "=case") || lua_pcall(stock, 0, 0, 0), 0)
            << expression;
        lua_getglobal(stock, "out");
        // Copied into a std::string, as closing the state frees the text Lua points to.
        const std::string expected = lua_tostring(stock, -1);
        lua_close(stock);
        ASSERT_EQ(script.RunText(text, "=case"), ScriptRun::kRan) << expression;
        lua_getglobal(script.GetState(), "out");
        EXPECT_EQ(lua_tostring(script.GetState(), -1), expected) << expression;
        lua_pop(script.GetState(), 1);
    }
}

// Repeating the empty string costs nothing, however large the count.
// xpcall hands the error to its handler and returns what the handler returns.
TEST_F(LuaScriptTest, MessageHandlersTurnErrorsIntoTheirResults) {
    LuaScript script;
    ASSERT_TRUE(script.Open());
    // The first call hands 'x' to its handler and returns 'handled x'. The second raises nothing,
    // so its handler is unused and 7 comes back. In the third the handler itself fails, and the
    // message is Lua's own fixed text.
    ASSERT_EQ(
        script.RunText("ok, message = xpcall(function() error('x', 0) end,\n"
                       "                    function(m) return 'handled ' .. m end)\n"
                       "fine, result = xpcall(function() return 7 end, error)\n"
                       "failed, broken = xpcall(error, function() error('again') end)\n"
                       "handled = (not ok and message == 'handled x' and fine and result == 7\n"
                       "           and not failed and broken == 'error in error handling') and 1 or 0\n",
                       "handlers"),
        ScriptRun::kRan);
    EXPECT_EQ(GlobalNumber(script, "handled"), 1.0);
    script.Close();
}

TEST_F(LuaScriptTest, EmptyRepeatIsCheap) {
    // A cost taken from the count instead of the length of the result would add up to 100000 *
    // (2^31 - 1), about 2 * 10^14.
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

// Finaliser as a C closure: its first upvalue is a light userdata holding the address of the
// counter to raise.
int CountFinalised(lua_State* state) {
    ++*static_cast<int*>(lua_touserdata(state, lua_upvalueindex(1)));
    return 0;
}

// The global kept holds the userdata, so it can't be collected before the state closes; a count of
// 1 means the destructor closed the state, once. The counter is declared outside the block because
// the finaliser writes to it during destruction.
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

// Records each call a script makes to its object.
class RecordingObject : public QIScriptObject {
  public:
    // Note always returns true, so a getter can log the call and give its answer in one
    // expression; the empty string is never returned here.
    std::string_view GetScriptName() const override { return Note("name") ? "lamp_post" : ""; }
    std::string_view GetScriptAnim() const override { return Note("anim") ? "on" : ""; }
    // Only the part bulb has an animation; another name gives an empty view. The views point to
    // string literals, so they stay valid after the call.
    std::string_view GetScriptPartAnim(std::string_view part) const override {
        Note("part_anim " + std::string(part));
        return part == "bulb" ? "blink" : "";
    }
    bool ScriptPlay(std::string_view anim, bool loop) override {
        return Note("play " + std::string(anim) + (loop ? " loop" : ""));
    }
    bool ScriptPlayPart(std::string_view part, std::string_view anim, bool loop) override {
        return Note("play_part " + std::string(part) + " " + std::string(anim) + (loop ? " loop" : ""));
    }
    bool ScriptShowPart(std::string_view part, bool shown) override {
        return Note("show_part " + std::string(part) + (shown ? " shown" : " hidden"));
    }
    void ScriptSetSkin(std::string_view skin) override { Note("set_skin " + std::string(skin)); }
    void ScriptSignal(std::string_view signal) override { Note("signal " + std::string(signal)); }

    // Calls are joined with "; " in the order made, with nothing in front of the first. It is
    // const because the getters use it, hence the mutable members.
    bool Note(const std::string& call) const {
        calls += (calls.empty() ? "" : "; ") + call;
        ++count;
        return true;
    }
    mutable std::string calls;
    mutable long long count = 0;
};

TEST_F(LuaScriptTest, ScriptsCallTheObjectTheirStateOffers) {
    // Leaving out the second argument of show_part means shown, but an explicit nil means hidden,
    // so the two must be told apart. A loop argument goes by Lua truth, where 1 counts as true,
    // and the number 7 is accepted as a name.
    const struct {
        const char* script;
        // A std::string with a given length, so the last case can hold a zero byte: "signal a",
        // the zero and "b" make 10 bytes.
        std::string calls;
    } cases[] = {
        {"object.play('on')", "play on"},
        {"object.play('on', true)", "play on loop"},
        {"object.play_part('bulb', 'blink', 1)", "play_part bulb blink loop"},
        {"object.play_part('bulb', 7)", "play_part bulb 7"},
        {"object.show_part('bulb')", "show_part bulb shown"},
        {"object.show_part('bulb', false)", "show_part bulb hidden"},
        {"object.show_part('bulb', nil)", "show_part bulb hidden"},
        {"object.set_skin('night') object.signal('lit')", "set_skin night; signal lit"},
        {"if object.name() == 'lamp_post' and object.anim() == 'on' and object.part_anim('bulb') == 'blink'\n"
         "then object.signal('read') end",
         "name; anim; part_anim bulb; signal read"},
        {"object.signal('a\\0b')", std::string("signal a\0b", 10)},
    };
    for (const auto& c : cases) {
        RecordingObject lamp;
        LuaScript script;
        // Set before Open. The lamp is declared before the script, so it outlives the state that
        // refers to it.
        script.SetObject(&lamp);
        ASSERT_TRUE(script.Open());
        EXPECT_EQ(script.RunText(c.script, "=case"), ScriptRun::kRan)
            << c.script << ": " << script.GetRunError();
        EXPECT_EQ(lamp.calls, c.calls) << c.script;
    }
}

TEST_F(LuaScriptTest, WithoutAnObjectScriptsHaveNone) {
    LuaScript script;
    ASSERT_TRUE(script.Open());
    EXPECT_EQ(script.RunText("if object ~= nil then error('an object') end", "=case"), ScriptRun::kRan)
        << script.GetRunError();
}

// However cheap the object's answer, calling it in a loop ends by the budget after a bounded count.
TEST_F(LuaScriptTest, CallsToTheObjectAreChargedToTheBudget) {
    RecordingObject lamp;
    LuaScript script;
    script.SetObject(&lamp);
    ASSERT_TRUE(script.Open());
    EXPECT_EQ(script.RunText("while true do object.name() end", "=loop"), ScriptRun::kFailed);
    EXPECT_NE(script.GetRunError().find("ran too long"), std::string::npos) << script.GetRunError();
    // Each call is charged kScriptObjectCallSteps, so the budget divided by it bounds the count,
    // with one more allowed at the edge. With a budget of 1000 and 100 steps a call, that would be
    // at most 11.
    EXPECT_LE(lamp.count, LuaScript::kInstructionBudget / kScriptObjectCallSteps + 1);
}

// Run from a file, a run error is returned and the program goes on.
TEST_F(LuaScriptTest, TryRunFileReturnsRunErrors) {
    WriteScript("fail.lua", "error('boom at run time')\n");
    WriteScript("after.lua", "ran = 1\n");
    LuaScript script;
    EXPECT_EQ(script.TryRunFile("after.lua"), ScriptRun::kNotLoaded);
    ASSERT_TRUE(script.Open());
    EXPECT_EQ(script.TryRunFile("fail.lua"), ScriptRun::kFailed);
    EXPECT_NE(script.GetRunError().find("boom at run time"), std::string::npos);
    EXPECT_EQ(script.TryRunFile("missing.lua"), ScriptRun::kNotLoaded);
    EXPECT_EQ(script.TryRunFile("after.lua"), ScriptRun::kRan);
    EXPECT_EQ(GlobalNumber(script, "ran"), 1.0);
}

}  // namespace

namespace {

TEST(DemoScripts, RunFromTheDataArchive) {
    // The archives are held by one shared interface, so others are dropped first, to make sure
    // counter.lua comes from data.pak, and all are dropped again at the end for the tests that
    // follow.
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
