// The pattern functions of the scripts' string library (find, match, gmatch, gsub), as in Lua 5.1,
// but with every step of matching charged to the running script's budget and the nesting bounded, so
// that no pattern overflows the stack or freezes the game.
#pragma once

struct lua_State;

// Sets find, match, gmatch, gsub and gfind in the table at index table.
void InstallPatternFunctions(lua_State* state, int table);
