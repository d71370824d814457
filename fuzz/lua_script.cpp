// A level script from any bytes, run in the state the game gives its scripts.
#include <cstddef>
#include <cstdint>

#include <lua.hpp>

#include "engine/script/lua_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch();
    LuaScript script;
    script.Open();
    lua_State* state = script.GetState();
    if (!state) return 0;
    // The game refuses precompiled chunks before they reach the interpreter.
    const char* text = reinterpret_cast<const char*>(data);
    if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
        script.Close();
        return 0;
    }
    if (luaL_loadbuffer(state, text, size, "=input") == 0) lua_pcall(state, 0, 0, 0);
    script.Close();
    return 0;
}
