// The state machine, "state_machine": an object that runs its Lua script from "scr\" once when play
// begins, in the scripts' sandbox. The script drives the object through the table "object" (its
// animations, parts, skin and signals). A script that fails or runs past its budget ends there with
// a log line; the object stays, and a visit does nothing.
#pragma once

#include <string>
#include <string_view>

#include "engine/script/lua_script.h"
#include "engine/script/script_object.h"
#include "world/held_thing.h"
#include "world/pick_item.h"

class QCStateMachine : public QCPickItem, public QThingOwner, public QIScriptObject {
  public:
    // script_file is a field of this many bytes.
    static constexpr size_t kScriptFileSize = 128;

    QCStateMachine();

    // On: a state unless one is open, and the script run; off: the state closed.
    void SetActive(bool on) override;
    // script_file of the template, then of the placement, which wins when it is not empty.
    void Load(XmlNode node) override;
    void BindLevel(XmlNode placement) override;
    bool Interact(QCItem* other, bool testOnly, int& result) override { return false; }

    const std::string& GetScriptFile() const { return mScriptFile; }
    bool IsScriptOpen() const { return mScript.IsOpen(); }

    // QIScriptObject
    std::string_view GetScriptName() const override { return GetName(); }
    std::string_view GetScriptAnim() const override { return GetCurrentAnim(); }
    std::string_view GetScriptPartAnim(std::string_view part) const override;
    bool ScriptPlay(std::string_view anim, bool loop) override;
    bool ScriptPlayPart(std::string_view part, std::string_view anim, bool loop) override;
    bool ScriptShowPart(std::string_view part, bool shown) override;
    void ScriptSetSkin(std::string_view skin) override;
    void ScriptSignal(std::string_view signal) override;

  private:
    void readScriptFile(XmlNode node);
    void runScript();

    LuaScript mScript;
    std::string mScriptFile;
};
