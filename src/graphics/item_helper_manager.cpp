/*
 * Runs the fades of highlight parts as a small state machine. Register ties an object to its part
 * in an entry; HandleEvent asks the entries' objects whether they answer an event, and switchEntry
 * starts a fade or turns a running one round. Update moves fades on through advanceEntry, which
 * sets the part's blend alpha and settles the state at the end. mRegistered keeps mEntries free of
 * duplicates, so the two must change together.
 */
#include "graphics/item_helper_manager.h"

#include <algorithm>

#include "graphics/item_part.h"
#include "platform/log.h"

namespace {

const char* const kHighlightAlias = "hl_aliace";
// Follow-up events raise further events; a chain that comes back to itself stops here.
constexpr int kMaxEventDepth = 16;

}  // namespace

ItemHelperManager::ItemHelperManager() = default;

// The objects unregister before they go; their parts may be gone by now.
ItemHelperManager::~ItemHelperManager() = default;

void ItemHelperManager::Load(XmlNode root) {
    for (XmlNode helper : root.children("helper")) {
        ReadAttributeFloat(helper, "switch_time", mSwitchTime);
        ReadAttributeInt(helper, "blend_value", mBlendValue);
    }
}

void ItemHelperManager::Register(QIHelperTarget* object) {
    if (!object || mRegistered.count(object)) return;
    QCItemPart* part = object->FindPartByAlias(kHighlightAlias);
    // An object without the part is not remembered, so it may be registered again later.
    if (!part) return;
    part->SetHelperPart(true);
    part->SetHighlight(false);
    std::string skin = object->GetFixedHelperSkin(), anim = object->GetFixedHelperAnim();
    // The skin goes first because PlayAnim looks its state up under a key that contains it; force
    // gets past the part's ignoreskin.
    if (!skin.empty()) part->SetSkin(skin, true);
    if (!anim.empty()) part->PlayAnim(anim, true, false);
    mRegistered.insert(object);
    mEntries.push_back({kOff, 0.0f, object, part});
}

void ItemHelperManager::UnRegister(QIHelperTarget* object) {
    if (!mRegistered.erase(object)) return;
    std::erase_if(mEntries, [object](const HelperEntry& entry) {
        if (entry.object != object) return false;
        // Touches the part, so an object has to unregister while its part still exists.
        entry.part->SetHelperPart(false);
        return true;
    });
}

void ItemHelperManager::Update(float dt) {
    // Only the passing of time stops here: HandleEvent still switches entries while disabled.
    if (!mEnabled) return;
    for (HelperEntry& entry : mEntries)
        if (entry.state == kFadingIn || entry.state == kFadingOut) advanceEntry(entry, dt);
}

void ItemHelperManager::HandleEvent(int kind, const std::string& name, int param,
                                    const std::vector<std::string>& params) {
    // Nesting is counted per thread: the outer call runs at depth 0, and a seventeenth level is
    // dropped.
    static thread_local int depth = 0;
    if (mSuspended) return;
    if (depth >= kMaxEventDepth) {
        platform::LogLine("helper event \"" + name + "\" follows too deep a chain; it is dropped");
        return;
    }
    HelperEvent event{kind, mMode, name, param, {}};
    mLastEvent = name;
    if (mMode == 1 || mMode == 2) {
        for (size_t i = 0; i < mEntries.size(); ++i) {
            if (!mEntries[i].object->MatchHelperEvent(event, params)) continue;
            // Taken only after the object has answered, so no reference into mEntries is held
            // across that call.
            HelperEntry& entry = mEntries[i];
            if (kind == HelperEvent::kOn && entry.state != kFadingIn && entry.state != kOn)
                switchEntry(entry, true);
            if (kind == HelperEvent::kOff && entry.state != kFadingOut && entry.state != kOff)
                switchEntry(entry, false);
        }
    }
    ++depth;
    // Follow-ups wait until every entry has been asked, so until then an object can still withdraw
    // one with RemoveQueuedEvent.
    for (const QueuedHelperEvent& next : event.followUps)
        HandleEvent(next.kind, next.name, next.param, next.params);
    --depth;
}

void ItemHelperManager::QueueEvent(HelperEvent& event, int kind, const std::string& name, int param,
                                   const std::vector<std::string>& params, const std::string& source) {
    event.followUps.push_back({kind, name, param, params, source});
}

void ItemHelperManager::RemoveQueuedEvent(HelperEvent& event, int kind, const std::string& name,
                                          const std::string& source) {
    std::erase_if(event.followUps, [&](const QueuedHelperEvent& queued) {
        return queued.kind == kind && queued.name == name && queued.source == source;
    });
}

void ItemHelperManager::Resume() {
    // Has to come first, since HandleEvent returns at once while suspended.
    mSuspended = false;
    HandleEvent(HelperEvent::kOff, mLastEvent, 0, {});
}

void ItemHelperManager::switchEntry(HelperEntry& entry, bool on) {
    if ((entry.state == kFadingIn && !on) || (entry.state == kFadingOut && on)) {
        // Turning round keeps the alpha continuous: 0.2 s into a 0.7 s fade-in is 0.29 lit, and
        // 0.5 s into the fade-out is 1 - 0.5 / 0.7, again 0.29.
        entry.time = std::max(0.0f, mSwitchTime - entry.time);
        entry.state = on ? kFadingIn : kFadingOut;
        return;
    }
    if (entry.state == kOff && on) {
        entry.state = kFadingIn;
        entry.part->SetHighlight(true);
    } else if (entry.state == kOn && !on) {
        entry.state = kFadingOut;
    } else {
        return;
    }
    entry.time = 0.0f;
    // A zero step sets the starting alpha now, and completes the switch at once when fades are
    // instant.
    advanceEntry(entry, 0.0f);
}

void ItemHelperManager::advanceEntry(HelperEntry& entry, float dt) {
    if (entry.state != kFadingIn && entry.state != kFadingOut) return;
    entry.time += dt;
    // A switch time of 0 (or less) makes the fades instant.
    float b = mSwitchTime > 0.0f ? std::min(entry.time / mSwitchTime, 1.0f) : 1.0f;
    bool in = entry.state == kFadingIn;
    entry.part->SetBlendAlpha(int(float(mBlendValue) * (in ? b : 1.0f - b)));
    if (entry.time < mSwitchTime) return;
    entry.state = in ? kOn : kOff;
    if (!in) entry.part->SetHighlight(false);
}
