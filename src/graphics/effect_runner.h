// Runs effect commands on effect items: one instance per (item, command), advanced every update and
// reported to its item one update after it ends. The application has one for widgets, the game
// board one for level objects, each hexagon board its own. Main thread only, but for QueueAction.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/services.h"

class EffectCommand;
class ParticleSystemSet;
class QEffectItem;

namespace platform {
class Graphics;
}

class EffectInstance {
  public:
    EffectInstance(QEffectItem* target, const EffectCommand* command) : mTarget(target), mCommand(command) {}

    void Update(float dt);
    bool IsActive() const { return mActive; }
    float GetTime() const { return mTime; }
    const EffectCommand* GetCommand() const { return mCommand; }
    QEffectItem* GetTarget() const { return mTarget; }

  private:
    friend class EffectRunner;

    float mTime = 0.0f;
    bool mActive = false;
    QEffectItem* mTarget;
    const EffectCommand* mCommand;
};

class EffectRunner {
  public:
    EffectRunner();
    ~EffectRunner();
    EffectRunner(const EffectRunner&) = delete;
    EffectRunner& operator=(const EffectRunner&) = delete;

    // The instance of the pair, made when missing; active from time 0 either way.
    EffectInstance* Start(QEffectItem* target, const EffectCommand* command);
    // Erases and deletes it; nothing is reported.
    void Remove(EffectInstance* instance);
    void Update(float dt);

    size_t GetInstanceCount() const { return mInstances.size(); }

    // The particle systems of the runner's items.
    bool CreateParticles(const std::string& psName, const std::string& id, QEffectItem* owner);
    bool DeleteParticles(const std::string& psName, const std::string& id, QEffectItem* owner);
    void StartParticles(const std::string& psName, const std::string& id, QEffectItem* owner);
    void StopParticles(const std::string& psName, const std::string& id, QEffectItem* owner);
    void DrawParticles(platform::Graphics& g, QEffectItem* owner, int x, int y);
    void RemoveParticlesOf(QEffectItem* owner);
    ParticleSystemSet& GetParticles() { return *mParticles; }

    // For items built on a loading thread: the action runs on the main thread at the next
    // RunQueuedActions, unless the item is gone by then.
    void QueueAction(QEffectItem* target, const std::string& action);
    void RunQueuedActions();
    void DropQueuedActions(QEffectItem* target);
    size_t GetQueuedCount() const;

  private:
    friend class QEffectItem;

    // The items bound to this runner, unbound when it goes (items are bound on loading threads too).
    void AddBound(QEffectItem* item);
    void RemoveBound(QEffectItem* item);

    // Items by creation, commands by load order: the same order on every run.
    using Key = std::pair<uint64_t, const EffectCommand*>;
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const;
    };
    std::map<Key, std::unique_ptr<EffectInstance>, KeyLess> mInstances;
    std::vector<Key> mKeys;  // the last update's key list, kept for its storage
    std::unique_ptr<ParticleSystemSet> mParticles;
    mutable std::mutex mQueueMutex;  // also for mBound
    std::set<QEffectItem*> mBound;
    std::vector<std::pair<QEffectItem*, std::string>> mQueued;
    std::vector<std::pair<QEffectItem*, std::string>>* mRunning = nullptr;  // the batch being run
};

// The application's runner for widgets, advanced once per frame; an engine service.
class WidgetEffectRunner : public EffectRunner {};

inline WidgetEffectRunner* GetWidgetEffectRunner() {
    return ServiceSlot<WidgetEffectRunner>::Get();
}
