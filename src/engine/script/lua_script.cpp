#include "engine/script/lua_script.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <lua.hpp>

#include "engine/files/pak_interface.h"
#include "engine/helpers.h"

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
    RemoveGlobal(mState, "dofile");
    RemoveGlobal(mState, "loadfile");
    RemoveGlobal(mState, "require");
    lua_register(mState, "loadstring", ScriptLoadString);
    lua_register(mState, "load", ScriptLoad);
}

bool LuaScript::RunFile(const std::string& name) {
    if (!mState) return false;
    const std::string path = "scr\\" + name;
    std::vector<uint8_t> bytes;
    // Room for the chunk and the table beside the results earlier runs left on the stack.
    bool ready = ReadWholePakFile(path, bytes) && lua_checkstack(mState, 3);
    if (!ready ||
        LoadTextChunk(mState, reinterpret_cast<const char*>(bytes.data()), bytes.size(), path.c_str()) != 0) {
        LogMessage("Error! Can't open script file <%s>", path.c_str());
        if (ready) {
            LogMessage("Lua: %s", ErrorText(mState));
            lua_pop(mState, 1);
        }
        return false;
    }

    lua_newtable(mState);
    for (int key = 1; key <= 5; ++key) {
        lua_pushnumber(mState, 2.0 * key);
        lua_rawseti(mState, -2, key);
    }
    lua_setglobal(mState, "foo");

    if (lua_pcall(mState, 0, LUA_MULTRET, 0) != 0) {
        std::fprintf(stderr, "Lua: %s\n", ErrorText(mState));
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
