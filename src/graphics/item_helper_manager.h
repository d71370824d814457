// The highlight helper: when something happens that level objects can help with, the objects that
// answer the event light up with their "hl_aliace" part, which fades in, and fades out when the
// event ends. The board owns one; GetItemHelperManager reaches it while it lives.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/services.h"

class QCItemPart;

struct QueuedHelperEvent {
    int kind = 0;
    std::string name;
    int param = 0;
    std::vector<std::string> params;
    std::string source;
};

// What objects are asked with; they may queue follow-up events on it.
struct HelperEvent {
    enum Kind { kOn = 0, kOff = 1 };
    int kind = kOn;
    int mode = 0;
    std::string name;
    int param = 0;
    std::vector<QueuedHelperEvent> followUps;
    // Names of the event's list that objects asked earlier took for themselves; the objects asked
    // after them see the list without those.
    std::vector<std::string> taken{};
};

// A level object as the helper sees it.
class QIHelperTarget {
  public:
    virtual ~QIHelperTarget() = default;
    virtual QCItemPart* FindPartByAlias(const std::string& alias) const = 0;
    virtual bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) = 0;
    // "fixed_helper_skin" and "fixed_helper_anim" of an object that raises helper events.
    virtual std::string GetFixedHelperSkin() const { return {}; }
    virtual std::string GetFixedHelperAnim() const { return {}; }
};

class ItemHelperManager {
  public:
    enum State { kOff = 0, kFadingIn = 1, kOn = 2, kFadingOut = 3 };
    struct HelperEntry {
        int state = kOff;
        float time = 0.0f;  // seconds into the current fade
        QIHelperTarget* object = nullptr;
        QCItemPart* part = nullptr;
    };

    ItemHelperManager();
    ~ItemHelperManager();
    ItemHelperManager(const ItemHelperManager&) = delete;
    ItemHelperManager& operator=(const ItemHelperManager&) = delete;

    // switch_time and blend_value of every "helper" child of cfg\cfg.xml's root; the last one wins.
    void Load(XmlNode root);
    // Level objects as they are made (on the level-load worker) and before they go.
    void Register(QIHelperTarget* object);
    void UnRegister(QIHelperTarget* object);
    void Update(float dt);
    void HandleEvent(int kind, const std::string& name, int param, const std::vector<std::string>& params);
    void QueueEvent(HelperEvent& event, int kind, const std::string& name, int param,
                    const std::vector<std::string>& params, const std::string& source);
    void RemoveQueuedEvent(HelperEvent& event, int kind, const std::string& name, const std::string& source);
    void Enable() { mEnabled = true; }
    void Disable() { mEnabled = false; }
    // While the player holds objects, events are ignored; Resume fades out what the last event lit.
    void Suspend() { mSuspended = true; }
    void Resume();

    // 0: nothing lights up; 1 and 2: events light objects.
    void SetMode(int mode) { mMode = mode; }
    int GetMode() const { return mMode; }
    bool IsEnabled() const { return mEnabled; }
    bool IsSuspended() const { return mSuspended; }
    float GetSwitchTime() const { return mSwitchTime; }
    int GetBlendValue() const { return mBlendValue; }
    const std::vector<HelperEntry>& GetEntries() const { return mEntries; }

  private:
    void switchEntry(HelperEntry& entry, bool on);
    void advanceEntry(HelperEntry& entry, float dt);

    std::vector<HelperEntry> mEntries;
    std::set<QIHelperTarget*> mRegistered;
    int mMode = 0;
    bool mEnabled = false;
    float mSwitchTime = 0.7f;
    int mBlendValue = 250;
    bool mSuspended = false;
    std::string mLastEvent;
    ServiceInstall<ItemHelperManager> mInstall{this};
};

inline ItemHelperManager* GetItemHelperManager() {
    return ServiceSlot<ItemHelperManager>::Get();
}
