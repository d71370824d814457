/*
 * Owns a Lua state with a small set of libraries and runs script files in it. Open must succeed
 * before RunFile does anything, and Close allows a later Open to start afresh. Load errors are
 * reported to the caller, while an error during execution ends the process.
 */
#include "engine/lua_script.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <lua.hpp>

#include "engine/helpers.h"
#include "engine/pak_interface.h"

namespace {

void OpenLibrary(lua_State* state, lua_CFunction open, const char* name) {
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

void RemoveGlobal(lua_State* state, const char* name) {
    lua_pushnil(state);
    lua_setglobal(state, name);
}

const char* ErrorText(lua_State* state) {
    const char* text = lua_tostring(state, -1);
    return text ? text : "(error object is not a string)";
}

}  // namespace

void LuaScript::Open() {
    if (mState) return;
    mState = luaL_newstate();
    if (!mState) {
        LogMessage("Error! Can't create a Lua state");
        return;
    }
    OpenLibrary(mState, luaopen_base, "");
    OpenLibrary(mState, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(mState, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(mState, luaopen_math, LUA_MATHLIBNAME);
    // The base library has just defined dofile and loadfile, so this must follow its opening.
    RemoveGlobal(mState, "dofile");
    RemoveGlobal(mState, "loadfile");
    RemoveGlobal(mState, "require");
}

bool LuaScript::RunFile(const std::string& name) {
    if (!mState) return false;
    const std::string path = "scr\\" + name;
    std::vector<uint8_t> bytes;
    bool read = ReadWholePakFile(path, bytes);
    if (!read || luaL_loadbuffer(mState, reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                                 path.c_str()) != 0) {
        LogMessage("Error! Can't open script file <%s>", path.c_str());
        // Only a failed load leaves a message on the Lua stack; after a failed read there is
        // nothing to pop.
        if (read) {
            LogMessage("Lua: %s", ErrorText(mState));
            lua_pop(mState, 1);
        }
        return false;
    }

    // Builds the global foo = {2, 4, 6, 8, 10}. Setting the global pops the table, which puts the
    // loaded chunk back on top for the call below.
    lua_newtable(mState);
    for (int key = 1; key <= 5; ++key) {
        lua_pushnumber(mState, 2.0 * key);
        lua_rawseti(mState, -2, key);
    }
    lua_setglobal(mState, "foo");

    if (lua_pcall(mState, 0, LUA_MULTRET, 0) != 0) {
        std::fprintf(stderr, "Lua: %s\n", ErrorText(mState));
        // _Exit runs no destructors or exit handlers, so the message is flushed by hand.
        std::fflush(stderr);
        std::_Exit(1);
    }
    return true;
}

void LuaScript::Close() {
    if (!mState) return;
    lua_close(mState);
    mState = nullptr;
}
