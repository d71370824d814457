/*
 * Runs one group of tutorial pages at a time as a small state machine over a set of flags.
 * BeginLevel copies the level's group into the active pages; a page fires when its activator flag
 * is set and, if it names a signal, when HandleEvent brings that event. Update counts the timers
 * down, and a timer that runs out sets its flag and raises the timer event. ApplyPage carries out
 * a fired page's changes, which decide what can fire next. EndLevel hides what was shown and gives
 * the unload group a single round.
 */
#include "game/tutorial_manager.h"

#include <algorithm>
#include <iterator>

#include "engine/settings/app_config.h"
#include "engine/settings/pref.h"
#include "game/hud/hud_interfaces.h"
#include "game/screens/screen_host.h"
#include "platform/app_base.h"
#include "platform/log.h"

// A page's signal is compared with these names letter for letter, so a name spelled oddly, such as
// "ssignal_picker", has to stay in step with the data. Each code appears once, so the order of the
// rows does not change a lookup.
const TutorialEvent gTutorialEvents[37] = {
    {"client_spawn", 1},
    {"take_client", 16},
    {"release_client", 17},
    {"take_bike", 3},
    {"release_bike", 4},
    {"apply_bike", 5},
    {"unload_elf", 6},
    {"sit_client", 18},
    {"take_selfcharged", 7},
    {"give_client", 8},
    {"take_prepack", 27},
    {"charge_factory", 9},
    {"factory_finished", 10},
    {"take_product", 30},
    {"charge_box", 11},
    {"trash_worked", 26},
    {"drop_to_bike", 12},
    {"bike_leave", 13},
    {"start_cleaning", 14},
    {"client_order", 19},
    {"set_order", 20},
    {"signal_picker", 21},
    {"charge_picker", 22},
    {"client_start_eat", 23},
    {"client_finish_eat", 24},
    {"boss_take_trash", 25},
    {"start_cooking", 28},
    {"end_cooking", 29},
    {"enter_shop", 31},
    {"tutorial_button", 32},
    {"timer", 33},
    {"exit_from_shop", 34},
    {"unload", 15},
    {"ssignal_picker", 35},
    {"take_mproduct", 36},
    {"bike_undocking", 37},
    {"ui_order_check", 38},
};

const char* FindTutorialEventName(int code) {
    for (const TutorialEvent& event : gTutorialEvents)
        if (event.code == code) return event.name;
    return nullptr;
}

namespace {

// Both codes must match their rows in gTutorialEvents, since HandleEvent turns a code back into
// its name before comparing it with a page's signal.
constexpr int kEventTimer = 33;
constexpr int kEventUnload = 15;

TutorialAction LoadTutorialAction(XmlNode node) {
    TutorialAction action;
    ReadAttributeString(node, "dialog_id", action.dialogId);
    // Text and position belong to the dialog, so they are read only when a dialog is named; the
    // other attributes work without one.
    if (!action.dialogId.empty()) {
        action.hasDialog = true;
        ReadAttributeString(node, "text_id", action.textId);
        ReadAttributeCoordinate(node, "pos_x", action.posX);
        ReadAttributeCoordinate(node, "pos_y", action.posY);
    }
    ReadAttributeString(node, "res_timer", action.resTimer);
    ReadAttributeString(node, "flag", action.flag);
    ReadAttributeString(node, "command", action.command);
    ReadAttributeString(node, "object", action.object);
    return action;
}

TutorialPage loadTutorialPage(XmlNode node) {
    TutorialPage page;
    ReadAttributeString(node, "actual_level", page.actualLevel);
    ReadAttributeBool(node, "disposable", page.disposable);
    ReadAttributeBool(node, "terminate", page.terminate);
    ReadAttributeFloat(node, "time", page.time);
    ReadAttributeText(node, "activator", page.activator, kIdSize);
    ReadAttributeText(node, "set_flag", page.setFlag, kIdSize);
    ReadAttributeText(node, "signal", page.signal, kIdSize);
    for (XmlNode action = node.child("enablers"); action; action = action.next_sibling("enablers"))
        page.enablers.push_back(LoadTutorialAction(action));
    for (XmlNode action = node.child("disablers"); action; action = action.next_sibling("disablers"))
        page.disablers.push_back(LoadTutorialAction(action));
    return page;
}

// The developer switch and the current profile's choice; without a profile the switch decides.
bool tutorialWanted() {
    if (!GetAppConfig()->GetTutorial()) return false;
    QIScreenHost* host = GetScreenHost();
    return !host || host->GetPref().GetProfile().tutorial != 0;
}

}  // namespace

TutorialManager::TutorialManager() {
    XmlDocument document = OpenXmlDocument("cfg\\tutorial.xml");
    if (document) load(document->child("root"));
}

TutorialManager::TutorialManager(XmlNode root) {
    load(root);
}

// Each tutorial element becomes a group even when it has no pages, which is why the searches test
// for an empty group before looking at its front page.
void TutorialManager::load(XmlNode root) {
    for (XmlNode tutorial = root.child("tutorial"); tutorial; tutorial = tutorial.next_sibling("tutorial")) {
        std::vector<TutorialPage> pages;
        for (XmlNode page = tutorial.child("tutorial_page"); page; page = page.next_sibling("tutorial_page"))
            pages.push_back(loadTutorialPage(page));
        mGroups.push_back(std::move(pages));
    }
}

void TutorialManager::reset() {
    mActivePages.clear();
    mFlags.clear();
    mTimers.clear();
    mBlockedObjects.clear();
    mReportedMissing.clear();
    for (auto& group : mGroups)
        for (TutorialPage& page : group) page.done = false;
}

// The reset comes before the check of the switches, so a level played with the tutorial off keeps
// no flags, timers or blocked objects from the level before.
void TutorialManager::BeginLevel(const std::string& levelId) {
    reset();
    if (!tutorialWanted()) return;
    for (const auto& group : mGroups) {
        // Only the first page's level id chooses the group, and the first matching group wins. The
        // group is copied, so pages marked done during play leave the loaded one as it was.
        if (!group.empty() && group.front().actualLevel == levelId) {
            mActivePages = group;
            break;
        }
    }
    if (mActivePages.empty()) return;
    skipPagesWithUnknownFlags();
    // The flag lives for one CheckFlagPages call, which fires at most one page. Further opening
    // pages have to wait on a flag which that page sets.
    mFlags.insert("on_start");
    CheckFlagPages();
    mFlags.erase("on_start");
}

void TutorialManager::EndLevel() {
    mActivePages.clear();
    // This runs before the unload group, so a dialog shown by an unload page is not hidden again
    // here.
    hideShownDialogs();
    if (!tutorialWanted()) return;
    for (const auto& group : mGroups) {
        if (!group.empty() && group.front().activator == "on_unload" && group.front().signal == "unload") {
            mActivePages = group;
            break;
        }
    }
    if (mActivePages.empty()) return;
    mFlags.insert("on_unload");
    // Needs "on_unload" set first, because the chosen group's first page waits on both that flag
    // and the "unload" signal. The check after it can fire one more page, one without a signal.
    HandleEvent(kEventUnload);
    CheckFlagPages();
    mFlags.erase("on_unload");
    // One round: after it nothing of the level holds a process or refuses a click.
    mActivePages.clear();
}

// A page waiting on a flag that nothing in its group sets would never fire: said once, and skipped.
void TutorialManager::skipPagesWithUnknownFlags() {
    // The whole group is gathered before any page is judged, so a page may wait on a flag that a
    // later page sets. Flags named by disablers do not count, as those are only cleared.
    std::set<std::string> settable = {"on_start", "on_unload"};
    for (const TutorialPage& page : mActivePages) {
        if (!page.setFlag.empty()) settable.insert(page.setFlag);
        for (const TutorialAction& action : page.enablers)
            if (!action.flag.empty()) settable.insert(action.flag);
    }
    for (TutorialPage& page : mActivePages) {
        if (page.activator.empty() || settable.count(page.activator)) continue;
        platform::LogLine("Tutorial page skipped: no page sets its flag " +
                          platform::Printable(page.activator));
        page.done = true;
    }
}

// Without a helper there is nobody to ask, so nothing is reported as missing.
bool TutorialManager::dialogMissing(const TutorialAction& action) const {
    return action.hasDialog && mHelper && !mHelper->HasTutorialDialog(action.dialogId);
}

// A page naming a dialog or an object the level lacks still moves its flags and locks on, so that
// the pages after it are reached; only the missing part is left out, and said once.
void TutorialManager::reportMissingNames(const TutorialPage& page) {
    auto report = [&](const std::string& what, const std::string& name) {
        // The kind is part of the key, so a name missing both as a dialog and as an object is
        // logged once for each.
        if (mReportedMissing.insert(what + name).second)
            platform::LogLine("Tutorial page without its " + what + " " + platform::Printable(name));
    };
    for (const auto* actions : {&page.disablers, &page.enablers}) {
        for (const TutorialAction& action : *actions) {
            if (dialogMissing(action)) report("dialog", action.dialogId);
            if (!action.object.empty() && mObjectExists && !mObjectExists(action.object))
                report("object", action.object);
        }
    }
}

// One event fires at most one page, the first in group order that is not done and matches both
// flag and signal. Returning at once also ends the use of mActivePages, which ApplyPage may have
// cleared. A code without a row is ignored.
void TutorialManager::HandleEvent(int code) {
    const char* name = FindTutorialEventName(code);
    if (!name) return;
    for (size_t i = 0; i < mActivePages.size(); ++i) {
        TutorialPage& page = mActivePages[i];
        if (page.done || !mFlags.count(page.activator) || page.signal != name) continue;
        reportMissingNames(page);
        ApplyPage(i);
        return;
    }
}

// Fires the first page that waits on its flag alone. Pages with a signal are left to HandleEvent,
// and later matches wait for the next call, normally the next update.
void TutorialManager::CheckFlagPages() {
    for (size_t i = 0; i < mActivePages.size(); ++i) {
        TutorialPage& page = mActivePages[i];
        if (page.done || !mFlags.count(page.activator) || !page.signal.empty()) continue;
        reportMissingNames(page);
        ApplyPage(i);
        return;
    }
}

void TutorialManager::Update() {
    Advance(float(platform::AppBase::kUpdateStepMs) / 1000.0f);
}

// A page fired by a timer may start or cancel timers: each scan goes on with the first timer not yet
// counted in this update, and a timer started now waits for the next one.
void TutorialManager::Advance(float seconds) {
    // A timer stores the round it was started or last counted in. One started between updates
    // carries the previous number and is counted at the next update.
    ++mRound;
    for (size_t i = 0; i < mTimers.size();) {
        TutorialTimer& timer = mTimers[i];
        if (timer.round == mRound) {
            ++i;
            continue;
        }
        timer.round = mRound;
        timer.timeLeft -= seconds;
        // A timer of 1.0 advanced by 0.4 goes to 0.6, then 0.2, and fires on the third update at
        // about -0.2.
        if (timer.timeLeft > 0.0f) {
            ++i;
            continue;
        }
        // The flag is copied and the timer erased before the event, because the fired page can
        // change mTimers and leave the reference dangling. Scanning again from the start counts no
        // timer twice, as the round check passes over those already done.
        std::string flag = timer.flag;
        mTimers.erase(mTimers.begin() + std::ptrdiff_t(i));
        mFlags.insert(flag);
        HandleEvent(kEventTimer);
        i = 0;
    }
    CheckFlagPages();
}

void TutorialManager::ApplyPage(size_t index) {
    // The actions may end the group; work on a copy of the page.
    TutorialPage page = mActivePages[index];
    // The timer needs both a time and a flag; a page with a flag but no time starts nothing.
    if (page.time != 0.0f && !page.setFlag.empty()) mTimers.push_back({page.time, page.setFlag, mRound});
    // Disablers go first, so a flag named on both sides ends up set, an object allowed and a
    // dialog shown.
    for (const TutorialAction& action : page.disablers) ApplyAction(action, false);
    for (const TutorialAction& action : page.enablers) ApplyAction(action, true);
    // A page that is not disposable stays armed and fires again whenever its flag and signal
    // match.
    if (page.disposable && index < mActivePages.size()) mActivePages[index].done = true;
    if (page.terminate) mActivePages.clear();
}

// The widgets a level's pages showed and did not hide go with the level.
void TutorialManager::hideShownDialogs() {
    // The set is taken over before the helper is called, so the loop walks its own copy whatever
    // the calls do to mShownDialogs.
    std::set<std::string> shown = std::move(mShownDialogs);
    mShownDialogs.clear();
    if (mHelper)
        for (const std::string& name : shown) mHelper->ShowTutorialDialog(name, false);
}

void TutorialManager::ApplyAction(const TutorialAction& action, bool enable) {
    if (action.hasDialog && mHelper && !dialogMissing(action)) {
        mHelper->ShowTutorialDialog(action.dialogId, enable);
        if (enable)
            mShownDialogs.insert(action.dialogId);
        else
            mShownDialogs.erase(action.dialogId);
    }
    if (!action.flag.empty()) {
        if (enable)
            mFlags.insert(action.flag);
        else
            mFlags.erase(action.flag);
    }
    // Only a disabler cancels a timer. The flag is cleared even when the timer has already run
    // out, so pages waiting on it stop matching.
    if (!enable && !action.resTimer.empty()) {
        auto timer = std::find_if(mTimers.begin(), mTimers.end(),
                                  [&](const TutorialTimer& t) { return t.flag == action.resTimer; });
        if (timer != mTimers.end()) mTimers.erase(timer);
        mFlags.erase(action.resTimer);
    }
    if (!action.object.empty()) {
        if (enable)
            mBlockedObjects.erase(action.object);
        else
            mBlockedObjects.insert(action.object);
    }
}

// Blocks count only while pages are active, so a page that terminates the group frees the objects
// at once although their names stay in the set.
bool TutorialManager::IsObjectAllowed(const std::string& objectName) const {
    return mActivePages.empty() || !mBlockedObjects.count(objectName);
}
