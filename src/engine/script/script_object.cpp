/*
 * Gives a script its level object as the global table "object", built from C functions that all
 * share one pointer. InstallScriptObject stores that pointer as upvalue 1 of each function. A call
 * then goes through CalledObject, which charges the run and fetches the pointer, reads its
 * arguments, and passes them to the QIScriptObject. The state does not own the object, so it must
 * stay alive for as long as scripts can call the table.
 */
#include "engine/script/script_object.h"

#include <lua.hpp>

#include "engine/script/lua_script.h"

// A Lua error leaves these functions by a long jump: each takes and checks its arguments, and pushes
// its results, while it holds nothing that needs destroying (the object's answers are views of its
// own text).
namespace {

// The object of the call, charged to the running script first.
QIScriptObject& CalledObject(lua_State* state) {
    // At 10,000 steps a call, the budget of 50,000,000 ends a run after about 5,000 calls, before
    // the object is touched again.
    ChargeScriptWork(state, kScriptObjectCallSteps);
    return *static_cast<QIScriptObject*>(lua_touserdata(state, lua_upvalueindex(1)));
}

// The view points into Lua's own string, zero bytes included, and holds while the argument stays
// on the stack. A number is converted to text in place.
std::string_view CheckText(lua_State* state, int arg) {
    size_t size = 0;
    const char* text = luaL_checklstring(state, arg, &size);
    return {text, size};
}

int PushText(lua_State* state, std::string_view text) {
    lua_pushlstring(state, text.data(), text.size());
    return 1;
}

int ObjectName(lua_State* state) {
    return PushText(state, CalledObject(state).GetScriptName());
}

int ObjectAnim(lua_State* state) {
    return PushText(state, CalledObject(state).GetScriptAnim());
}

int ObjectPartAnim(lua_State* state) {
    QIScriptObject& object = CalledObject(state);
    std::string_view part = CheckText(state, 1);
    return PushText(state, object.GetScriptPartAnim(part));
}

int ObjectPlay(lua_State* state) {
    QIScriptObject& object = CalledObject(state);
    std::string_view anim = CheckText(state, 1);
    bool loop = lua_toboolean(state, 2);
    lua_pushboolean(state, object.ScriptPlay(anim, loop));
    return 1;
}

int ObjectPlayPart(lua_State* state) {
    QIScriptObject& object = CalledObject(state);
    std::string_view part = CheckText(state, 1);
    std::string_view anim = CheckText(state, 2);
    bool loop = lua_toboolean(state, 3);
    lua_pushboolean(state, object.ScriptPlayPart(part, anim, loop));
    return 1;
}

int ObjectShowPart(lua_State* state) {
    QIScriptObject& object = CalledObject(state);
    std::string_view part = CheckText(state, 1);
    // Only a missing argument means shown: show_part("x") shows the part, while show_part("x",
    // nil) hides it.
    bool shown = lua_isnone(state, 2) || lua_toboolean(state, 2);
    lua_pushboolean(state, object.ScriptShowPart(part, shown));
    return 1;
}

int ObjectSetSkin(lua_State* state) {
    QIScriptObject& object = CalledObject(state);
    object.ScriptSetSkin(CheckText(state, 1));
    return 0;
}

int ObjectSignal(lua_State* state) {
    QIScriptObject& object = CalledObject(state);
    object.ScriptSignal(CheckText(state, 1));
    return 0;
}

const luaL_Reg kObjectFunctions[] = {
    {"name", ObjectName},        {"anim", ObjectAnim},          {"part_anim", ObjectPartAnim},
    {"play", ObjectPlay},        {"play_part", ObjectPlayPart}, {"show_part", ObjectShowPart},
    {"set_skin", ObjectSetSkin}, {"signal", ObjectSignal},
};

}  // namespace

void InstallScriptObject(lua_State* state, QIScriptObject* object) {
    if (!object) return;
    lua_newtable(state);
    for (const luaL_Reg& function : kObjectFunctions) {
        // Light userdata is a bare pointer, so Lua neither frees the object nor runs a finalizer
        // for it.
        lua_pushlightuserdata(state, object);
        lua_pushcclosure(state, function.func, 1);
        lua_setfield(state, -2, function.name);
    }
    lua_setglobal(state, "object");
}
