#include "engine/script/lua_script.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "engine/files/pak_interface.h"
#include "engine/helpers.h"
#include "engine/script/script_object.h"
#include "engine/script/script_pattern.h"

namespace {

// The count hook runs every this many instructions.
constexpr int kHookStep = 1000;
// Work done inside the library, in instructions: per bytes allocated or collected over, per table
// entry moved, compared or visited, and per call made from the library.
constexpr size_t kBytesPerStep = 16;
constexpr long long kEntrySteps = 2;
constexpr long long kVisitSteps = 64;  // lua_next over a large table is mostly cache misses
constexpr long long kCallSteps = 32;

LuaScript::Usage& UsageOf(lua_State* state) {
    void* usage = nullptr;
    lua_getallocf(state, &usage);
    return *static_cast<LuaScript::Usage*>(usage);
}

void CountInstructions(lua_State* state, lua_Debug*);

// The state's allocator: refuses to grow past the memory cap, which Lua reports as a memory error.
void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize) {
    auto& usage = *static_cast<LuaScript::Usage*>(ud);
    if (newSize == 0) {
        std::free(block);
        usage.bytes -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize) {
        if (newSize - oldSize > LuaScript::kMemoryCap - usage.bytes) return nullptr;
        // Building large results is work the count hook does not see; it fails the run at its next call.
        usage.instructions += static_cast<long long>((newSize - oldSize) / kBytesPerStep);
        if (usage.instructions > LuaScript::kInstructionBudget && usage.main)
            lua_sethook(usage.main, CountInstructions, LUA_MASKCOUNT, 1);
        if (usage.instructions > 2 * LuaScript::kInstructionBudget) return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (!moved) return newSize <= oldSize ? block : nullptr;  // Lua counts on shrinking never failing
    usage.bytes = usage.bytes - oldSize + newSize;
    return moved;
}

void CountInstructions(lua_State* state, lua_Debug*) {
    ChargeScriptWork(state, kHookStep);
}

// The error value on the top of the stack as text; converts nothing in the state, so it is safe
// outside protected calls.
std::string ErrorText(lua_State* state) {
    if (lua_type(state, -1) == LUA_TSTRING) return lua_tostring(state, -1);
    if (lua_type(state, -1) != LUA_TNUMBER) return "(error object is not a string)";
    char number[32];
    std::snprintf(number, sizeof number, LUA_NUMBER_FMT, lua_tonumber(state, -1));
    return number;
}

int Panic(lua_State* state) {
    std::fprintf(stderr, "Lua: %s\n", ErrorText(state).c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

void OpenLibrary(lua_State* state, lua_CFunction open, const char* name) {
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

void RemoveField(lua_State* state, int table, const char* name) {
    lua_pushnil(state);
    lua_setfield(state, table, name);
}

// Scripts are data: precompiled chunks are refused, since crafted bytecode breaks the interpreter's
// memory safety. Pushes the chunk, or an error text, and returns the load status.
int LoadTextChunk(lua_State* state, const char* text, size_t size, const char* name) {
    if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushliteral(state, "binary chunks are not loaded");
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(state, text, size, name);
}

int PushLoadResult(lua_State* state, int status) {
    if (status == 0) return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// loadstring (text [, name]) for scripts, text only.
int ScriptLoadString(lua_State* state) {
    size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    const char* name = luaL_optstring(state, 2, text);
    return PushLoadResult(state, LoadTextChunk(state, text, size, name));
}

// load (reader [, name]) for scripts: the reader's pieces are joined, then loaded as text.
int ScriptLoad(lua_State* state) {
    luaL_checktype(state, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(state, 2, "=(load)");
    lua_settop(state, 2);
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    for (;;) {
        lua_pushvalue(state, 1);
        lua_call(state, 0, 1);
        if (lua_isnil(state, -1)) break;
        if (!lua_isstring(state, -1)) return luaL_error(state, "reader function must return a string");
        if (lua_objlen(state, -1) == 0) break;  // an empty piece ends the chunk, as in the stock load
        luaL_addvalue(&buffer);
    }
    lua_pop(state, 1);
    luaL_pushresult(&buffer);
    size_t size = 0;
    const char* text = lua_tolstring(state, -1, &size);
    return PushLoadResult(state, LoadTextChunk(state, text, size, name));
}

// xpcall (f, handler) for scripts. Lua runs a message handler where the error was raised, which for
// the end of the budget is inside the count hook, where hooks are off: a handler there would run
// unbounded. Here f runs protected and the handler gets the message afterwards, under the budget.
int ScriptXPCall(lua_State* state) {
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_insert(state, 1);  // the handler under f
    int status = lua_pcall(state, 0, LUA_MULTRET, 0);
    if (status != 0 && status != LUA_ERRMEM) {
        lua_pushvalue(state, 1);
        lua_insert(state, -2);
        if (lua_pcall(state, 1, 1, 0) != 0) {
            lua_pop(state, 1);
            lua_pushliteral(state, "error in error handling");
        }
    }
    lua_pushboolean(state, status == 0);
    lua_replace(state, 1);
    return lua_gettop(state);
}

// io.write for scripts: strings and numbers to standard output.
int ScriptWrite(lua_State* state) {
    bool written = true;
    for (int arg = 1, count = lua_gettop(state); arg <= count; ++arg) {
        if (lua_type(state, arg) == LUA_TNUMBER) {
            written = std::printf(LUA_NUMBER_FMT, lua_tonumber(state, arg)) >= 0 && written;
            continue;
        }
        size_t size = 0;
        const char* text = luaL_checklstring(state, arg, &size);
        written = std::fwrite(text, 1, size, stdout) == size && written;
    }
    if (written) {
        lua_pushboolean(state, 1);
        return 1;
    }
    lua_pushnil(state);
    lua_pushliteral(state, "write failed");
    return 2;
}

// The library function wrapped by a guard, kept as the guard's upvalue.
int CallWrapped(lua_State* state) {
    return lua_tocfunction(state, lua_upvalueindex(1))(state);
}

// string.rep: refuses results past the memory cap before building them; the empty result is immediate.
int GuardedRep(lua_State* state) {
    size_t size = 0;
    luaL_checklstring(state, 1, &size);
    int count = luaL_checkint(state, 2);
    if (size == 0 || count <= 0) {
        lua_pushliteral(state, "");
        return 1;
    }
    if (size > LuaScript::kMemoryCap / static_cast<size_t>(count))
        return luaL_error(state, "resulting string too large");
    return CallWrapped(state);
}

// Table functions that walk the whole array part: each element is charged as upvalue 2 says.
int ChargedByLength(lua_State* state) {
    if (lua_istable(state, 1)) {
        long long count = static_cast<long long>(lua_objlen(state, 1)) + 1;
        ChargeScriptWork(state, count * lua_tointeger(state, lua_upvalueindex(2)));
    }
    return CallWrapped(state);
}

int ChargedSort(lua_State* state) {
    if (lua_istable(state, 1)) {
        long long count = static_cast<long long>(lua_objlen(state, 1));
        long long depth = 1;
        for (long long rest = count; rest > 1; rest /= 2) ++depth;
        ChargeScriptWork(state, kEntrySteps * count * depth);
    }
    return CallWrapped(state);
}

// table.maxn: the largest positive numeric key, each entry charged.
int ChargedMaxN(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_Number most = 0;
    lua_pushnil(state);
    while (lua_next(state, 1)) {
        ChargeScriptWork(state, kVisitSteps);
        lua_pop(state, 1);
        if (lua_type(state, -1) == LUA_TNUMBER && lua_tonumber(state, -1) > most)
            most = lua_tonumber(state, -1);
    }
    lua_pushnumber(state, most);
    return 1;
}

// table.foreach (t, f): f (key, value) for each entry until f returns something other than nil.
int ChargedForEach(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    luaL_checktype(state, 2, LUA_TFUNCTION);
    lua_pushnil(state);
    while (lua_next(state, 1)) {
        ChargeScriptWork(state, kVisitSteps + kCallSteps);
        lua_pushvalue(state, 2);
        lua_pushvalue(state, -3);
        lua_pushvalue(state, -3);
        lua_call(state, 2, 1);
        if (!lua_isnil(state, -1)) return 1;
        lua_pop(state, 2);
    }
    return 0;
}

// collectgarbage: a collection walks everything the script holds.
int ChargedCollect(lua_State* state) {
    std::string_view option = luaL_optstring(state, 1, "collect");
    if (option == "collect" || option == "step")
        ChargeScriptWork(state, static_cast<long long>(UsageOf(state).bytes / kBytesPerStep));
    return CallWrapped(state);
}

// Replaces the library function name by guard, which gets it as upvalue 1 and steps as upvalue 2.
void WrapField(lua_State* state, int table, const char* name, lua_CFunction guard, long long steps = 0) {
    lua_getfield(state, table, name);
    if (!lua_iscfunction(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    lua_pushinteger(state, static_cast<lua_Integer>(steps));
    lua_pushcclosure(state, guard, 2);
    lua_setfield(state, table, name);
}

void OpenStringLibrary(lua_State* state) {
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    lua_getglobal(state, LUA_STRLIBNAME);
    int table = lua_gettop(state);
    RemoveField(state, table, "dump");  // bytecode is refused, so a dump is of no use
    InstallPatternFunctions(state, table);
    WrapField(state, table, "rep", GuardedRep);
    lua_pop(state, 1);
}

void OpenTableLibrary(lua_State* state) {
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    lua_getglobal(state, LUA_TABLIBNAME);
    int table = lua_gettop(state);
    for (const char* name : {"insert", "remove", "concat"})
        WrapField(state, table, name, ChargedByLength, kEntrySteps);
    WrapField(state, table, "foreachi", ChargedByLength, kCallSteps);
    WrapField(state, table, "sort", ChargedSort);
    lua_pushcfunction(state, ChargedMaxN);
    lua_setfield(state, table, "maxn");
    lua_pushcfunction(state, ChargedForEach);
    lua_setfield(state, table, "foreach");
    lua_pop(state, 1);
}

// Sets the library called name to a table holding only the given functions of the table on the top
// of the stack, which is popped.
void KeepOnly(lua_State* state, const char* name, std::initializer_list<const char*> kept) {
    lua_newtable(state);
    for (const char* function : kept) {
        lua_getfield(state, -2, function);
        lua_setfield(state, -2, function);
    }
    lua_getfield(state, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(state, -2);
    lua_setfield(state, -2, name);
    lua_pop(state, 1);
    lua_setglobal(state, name);
    lua_pop(state, 1);
}

// The clock and the calendar of os, and io.write; nothing that starts programs or reaches files.
void OpenSystemLibraries(lua_State* state) {
    OpenLibrary(state, luaopen_os, LUA_OSLIBNAME);
    lua_getglobal(state, LUA_OSLIBNAME);
    KeepOnly(state, LUA_OSLIBNAME, {"time", "clock", "date", "difftime"});
    lua_newtable(state);
    lua_pushcfunction(state, ScriptWrite);
    lua_setfield(state, -2, "write");
    lua_setglobal(state, LUA_IOLIBNAME);
}

int OpenLibraries(lua_State* state) {
    OpenLibrary(state, luaopen_base, "");
    OpenStringLibrary(state);
    WrapField(state, LUA_GLOBALSINDEX, "collectgarbage", ChargedCollect);
    OpenTableLibrary(state);
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    OpenSystemLibraries(state);
    // newproxy makes userdata with a __gc; Lua runs those with the count hook off, so unbounded.
    for (const char* name : {"dofile", "loadfile", "require", "newproxy"})
        RemoveField(state, LUA_GLOBALSINDEX, name);
    lua_register(state, "loadstring", ScriptLoadString);
    lua_register(state, "load", ScriptLoad);
    lua_register(state, "xpcall", ScriptXPCall);
    InstallScriptObject(state, static_cast<QIScriptObject*>(lua_touserdata(state, 1)));
    return 0;
}

void SetFooTable(lua_State* state) {
    lua_newtable(state);
    for (int key = 1; key <= 5; ++key) {
        lua_pushnumber(state, 2.0 * key);
        lua_rawseti(state, -2, key);
    }
    lua_setglobal(state, "foo");
}

struct Chunk {
    std::string_view text;
    const char* name = nullptr;
    bool loaded = false;
};

// Run through lua_cpcall, so a memory error anywhere in it is caught as well.
int LoadAndRun(lua_State* state) {
    auto* chunk = static_cast<Chunk*>(lua_touserdata(state, 1));
    if (LoadTextChunk(state, chunk->text.data(), chunk->text.size(), chunk->name) != 0)
        return lua_error(state);
    chunk->loaded = true;
    SetFooTable(state);
    lua_call(state, 0, 0);
    return 0;
}

}  // namespace

void ChargeScriptWork(lua_State* state, long long steps) {
    LuaScript::Usage& usage = UsageOf(state);
    usage.instructions += steps;
    if (usage.instructions <= LuaScript::kInstructionBudget) return;
    // From now on every instruction fails, so a pcall in the script cannot swallow the end.
    lua_sethook(state, CountInstructions, LUA_MASKCOUNT, 1);
    luaL_error(state, "script ran too long");
}

void LuaScript::StateCloser::operator()(lua_State* state) const {
    lua_close(state);
}

bool LuaScript::Open() {
    if (mState) return true;
    mUsage = {};
    mState.reset(lua_newstate(Allocate, &mUsage));
    if (!mState) {
        LogError("Error! Can't create a Lua state");
        return false;
    }
    lua_State* state = mState.get();
    mUsage.main = state;
    lua_atpanic(state, Panic);
    lua_sethook(state, CountInstructions, LUA_MASKCOUNT, kHookStep);  // coroutines inherit it
    if (lua_cpcall(state, OpenLibraries, mObject) != 0) {
        LogError("Error! Can't open the Lua libraries: %s", ErrorText(state).c_str());
        mState.reset();
        return false;
    }
    return true;
}

ScriptRun LuaScript::RunText(std::string_view text, const std::string& name) {
    if (!mState) return ScriptRun::kNotLoaded;
    lua_State* state = mState.get();
    mUsage.instructions = 0;
    lua_sethook(state, CountInstructions, LUA_MASKCOUNT, kHookStep);
    Chunk chunk{text, name.c_str()};
    if (lua_cpcall(state, LoadAndRun, &chunk) == 0) return ScriptRun::kRan;
    std::string message = ErrorText(state);
    lua_pop(state, 1);
    if (!chunk.loaded) {
        LogMessage("Error! Can't open script file <%s>", name.c_str());
        LogMessage("Lua: %s", message.c_str());
        return ScriptRun::kNotLoaded;
    }
    // Lua 5.1 does not collect when an allocation fails: free what the failed run left behind.
    lua_gc(state, LUA_GCCOLLECT, 0);
    mRunError = std::move(message);
    return ScriptRun::kFailed;
}

ScriptRun LuaScript::TryRunFile(const std::string& name) {
    if (!mState) return ScriptRun::kNotLoaded;
    const std::string path = "scr\\" + name;
    std::vector<uint8_t> bytes;
    if (!ReadWholePakFile(path, bytes)) {
        LogMessage("Error! Can't open script file <%s>", path.c_str());
        return ScriptRun::kNotLoaded;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return RunText(text, path);
}

bool LuaScript::RunFile(const std::string& name) {
    ScriptRun result = TryRunFile(name);
    if (result == ScriptRun::kFailed) {
        std::fprintf(stderr, "Lua: %s\n", mRunError.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    return result == ScriptRun::kRan;
}

void LuaScript::Close() {
    mState.reset();
}
