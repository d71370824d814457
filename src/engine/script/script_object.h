// The level object a script drives: what its state offers the script as the global table "object",
// whose functions play the object's animations, show its parts, set its skin and raise its signals.
#pragma once

#include <string_view>

struct lua_State;

class QIScriptObject {
  public:
    virtual ~QIScriptObject() = default;
    // object.name(), object.anim(): the object's name and its current animation.
    virtual std::string_view GetScriptName() const = 0;
    virtual std::string_view GetScriptAnim() const = 0;
    // object.part_anim(part): the current animation of the first part of that name; empty without it.
    virtual std::string_view GetScriptPartAnim(std::string_view part) const = 0;
    // object.play(anim [, loop]): on the object's parts; whether any part has it.
    virtual bool ScriptPlay(std::string_view anim, bool loop) = 0;
    // object.play_part(part, anim [, loop]): the part shows when it has the animation.
    virtual bool ScriptPlayPart(std::string_view part, std::string_view anim, bool loop) = 0;
    // object.show_part(part [, shown]): shown when shown is left out; whether the part is there.
    virtual bool ScriptShowPart(std::string_view part, bool shown) = 0;
    // object.set_skin(skin), object.signal(name).
    virtual void ScriptSetSkin(std::string_view skin) = 0;
    virtual void ScriptSignal(std::string_view signal) = 0;
};

// Each call of an object function costs the run this many instructions, so that a script calling
// the object in a loop ends by its budget as soon as any other loop.
inline constexpr long long kScriptObjectCallSteps = 10'000;

// Sets the global table "object", whose functions call object; nothing when object is null.
void InstallScriptObject(lua_State* state, QIScriptObject* object);
