// One Lua 5.1 state that runs a level object's script from the folder "scr\".
#pragma once

#include <string>

struct lua_State;

class LuaScript {
  public:
    LuaScript() = default;
    // The owner closes the state; the destructor leaves it alone, as callers expect.
    ~LuaScript() = default;
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Creates the state with the base library (without dofile, loadfile and require; load and
    // loadstring take text only), string, table and math; scripts get nothing that reaches files or
    // the system.
    void Open();
    // Loads "scr\" + name through the data files and runs it once. A script that does not load is
    // logged and skipped; one that fails while running ends the program with exit code 1.
    bool RunFile(const std::string& name);
    void Close();
    bool IsOpen() const { return mState != nullptr; }
    lua_State* GetState() { return mState; }

  private:
    lua_State* mState = nullptr;
};
