/*
 * Runs one Lua script per activation and passes the script's requests on to the object. The script
 * name is settled by loading and level binding; activation then opens a state and runs the file,
 * and deactivation closes it. While it runs, the script calls back into the object to change its
 * animations, parts, skin and signals.
 */
#include "objects/props/state_machine.h"

#include "platform/log.h"

QCStateMachine::QCStateMachine() {
    // Bound before the state opens, so the state never exists without the object its script
    // drives.
    mScript.SetObject(this);
    (void)mScript.Open();  // logged when it fails; activation tries again
}

void QCStateMachine::Load(XmlNode node) {
    QCPickItem::Load(node);
    readScriptFile(node);
}

void QCStateMachine::BindLevel(XmlNode placement) {
    QCPickItem::BindLevel(placement);
    readScriptFile(placement);
}

void QCStateMachine::readScriptFile(XmlNode node) {
    std::string file;
    ReadAttributeText(node, "script_file", file, kScriptFileSize);
    // An empty value leaves the earlier name standing: a template with "a.lua" and a placement
    // that names no script still run "a.lua".
    if (!file.empty()) mScriptFile = file;
}

void QCStateMachine::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (!on) {
        mScript.Close();
        return;
    }
    if (mScript.Open()) runScript();
}

void QCStateMachine::runScript() {
    if (mScriptFile.empty()) {
        platform::LogLine(platform::Printable("object \"" + GetName() + "\": no script_file; nothing runs"));
        return;
    }
    if (mScript.TryRunFile(mScriptFile) != ScriptRun::kFailed) return;
    // The game goes on; only this script ends.
    platform::LogLine(platform::Printable("object \"" + GetName() + "\": script \"scr\\" + mScriptFile +
                                          "\" stopped: " + mScript.GetRunError()));
    mScript.Close();
}

std::string_view QCStateMachine::GetScriptPartAnim(std::string_view part) const {
    const QCItemPart* found = FindPart(std::string(part));
    if (!found) return {};
    return found->GetCurrentAnim();
}

bool QCStateMachine::ScriptPlay(std::string_view anim, bool loop) {
    return PlayAnim(std::string(anim), loop, true);
}

bool QCStateMachine::ScriptPlayPart(std::string_view part, std::string_view anim, bool loop) {
    QCItemPart* found = FindPart(std::string(part));
    // The part is shown only once the animation has started; a failed start leaves its visibility
    // as it was.
    if (!found || !found->PlayAnim(std::string(anim), loop, false)) return false;
    found->SetVisible(true);
    return true;
}

bool QCStateMachine::ScriptShowPart(std::string_view part, bool shown) {
    QCItemPart* found = FindPart(std::string(part));
    if (!found) return false;
    found->SetVisible(shown);
    return true;
}

void QCStateMachine::ScriptSetSkin(std::string_view skin) {
    SetSkin(std::string(skin), true);
}

void QCStateMachine::ScriptSignal(std::string_view signal) {
    OnSignal(std::string(signal));
}
