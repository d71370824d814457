/*
 * Plays commands over time. Start makes or restarts an instance, Update advances the active ones,
 * and an instance found inactive in a later pass is reported through QEffectItem::FinishInstance
 * and erased unless the report restarted it. Reports and effect functions can call back into the
 * runner, so no lock is held and no map iterator is reused across such calls.
 */
#include "graphics/effect_runner.h"

#include <vector>

#include "graphics/effect.h"
#include "graphics/effect_item.h"
#include "graphics/particle_system.h"

void EffectInstance::Update(float dt) {
    if (!mActive) return;
    // Written as a negation so that a NaN period also ends at once. The loop flag has no say here.
    if (!(mCommand->period > 0.0f)) {
        // Nothing to spread over time: the whole command happens in this one update.
        for (const EffectRange& range : mCommand->ranges) range.ApplyAll(mTarget);
        mActive = false;
        mTime = -1.0f;
        return;
    }
    // Uses the time before the step. With period 1 and dt 0.4 the command sees 0, 0.4 and 0.8, and
    // the run ends as the time reaches 1.2.
    mCommand->Apply(mTarget, mTime, dt);
    mTime += dt;
    if (mCommand->period <= mTime) {
        if (mCommand->loop) {
            // The excess over the period is dropped: a loop that reaches 1.05 of 1 starts again at
            // 0, not 0.05.
            mTime = 0.0f;
        } else {
            mActive = false;
            mTime = -1.0f;
        }
    }
}

// Reads loadIndex through the key, so a command must live as long as its instances. The pointer
// comparison keeps two commands with equal indexes apart.
bool EffectRunner::KeyLess::operator()(const Key& a, const Key& b) const {
    if (a.first != b.first) return a.first < b.first;
    if (a.second->loadIndex != b.second->loadIndex) return a.second->loadIndex < b.second->loadIndex;
    return std::less<const EffectCommand*>()(a.second, b.second);
}

EffectRunner::EffectRunner() : mParticles(std::make_unique<ParticleSystemSet>()) {}

// Destroyed items have already left both collections, so the pointers met here are live. Clearing
// mRunner makes their later destructors skip the runner.
EffectRunner::~EffectRunner() {
    // Items that outlive the runner must not reach back into it.
    for (auto& [key, instance] : mInstances) instance->mTarget->mRunning.erase(instance.get());
    std::set<QEffectItem*> bound;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        bound.swap(mBound);
    }
    for (QEffectItem* item : bound) {
        item->mRunning.clear();
        item->mEffect = nullptr;
        item->mRunner = nullptr;
    }
}

void EffectRunner::AddBound(QEffectItem* item) {
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mBound.insert(item);
}

void EffectRunner::RemoveBound(QEffectItem* item) {
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mBound.erase(item);
}

// A restart keeps the same instance and address; only its time and active flag are reset.
EffectInstance* EffectRunner::Start(QEffectItem* target, const EffectCommand* command) {
    std::unique_ptr<EffectInstance>& slot = mInstances[{target->GetEffectSerial(), command}];
    if (!slot) slot = std::make_unique<EffectInstance>(target, command);
    slot->mActive = true;
    slot->mTime = 0.0f;
    return slot.get();
}

// The target must still exist, since its serial is part of the key. Its own mRunning is not
// touched: the callers in QEffectItem clear it.
void EffectRunner::Remove(EffectInstance* instance) {
    if (!instance) return;
    mInstances.erase({instance->mTarget->GetEffectSerial(), instance->mCommand});
}

void EffectRunner::Update(float dt) {
    mParticles->Update(dt);
    // A report may start, stop or delete other runs, so the pass goes over the keys as they were
    // and looks each up again; the list's storage is kept, so a steady frame allocates nothing.
    std::vector<Key> keys;
    // The list is held locally during the pass, so an Update called from a report cannot overwrite
    // it.
    keys.swap(mKeys);
    keys.clear();
    for (const auto& entry : mInstances) keys.push_back(entry.first);
    for (const Key& key : keys) {
        auto it = mInstances.find(key);
        if (it == mInstances.end()) continue;
        EffectInstance* instance = it->second.get();
        if (instance->mActive) {
            instance->Update(dt);
            continue;
        }
        instance->mTarget->FinishInstance(instance);
        // Looked up anew, because the report may have erased the instance or deleted its item.
        it = mInstances.find(key);
        if (it == mInstances.end()) continue;
        // A report that started the command again gets this pass's update at once.
        if (it->second->mActive) {
            it->second->Update(dt);
            continue;
        }
        // FinishInstance has already removed it from the item's set, so no pointer to it stays
        // there.
        mInstances.erase(it);
    }
    mKeys.swap(keys);
}

void EffectRunner::QueueAction(QEffectItem* target, const std::string& action) {
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mQueued.emplace_back(target, action);
}

// The batch is swapped out so that the lock is free while actions run: they may queue or bind,
// which takes the same non-recursive mutex. Actions queued meanwhile wait for the next call.
void EffectRunner::RunQueuedActions() {
    std::vector<std::pair<QEffectItem*, std::string>> queued;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        queued.swap(mQueued);
    }
    // An action may destroy another queued item, which then drops its entries from this list too.
    mRunning = &queued;
    for (size_t i = 0; i < queued.size(); ++i)
        if (QEffectItem* target = queued[i].first) target->RunAction(queued[i].second, false);
    mRunning = nullptr;
}

// Dropped entries still count, as they stay in the list with a null target.
size_t EffectRunner::GetQueuedCount() const {
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return mQueued.size();
}

// Entries are blanked, not erased, so the index loop of RunQueuedActions stays valid when an
// action destroys an item.
void EffectRunner::DropQueuedActions(QEffectItem* target) {
    std::lock_guard<std::mutex> lock(mQueueMutex);
    for (auto& entry : mQueued)
        if (entry.first == target) entry.first = nullptr;
    if (mRunning)
        for (auto& entry : *mRunning)
            if (entry.first == target) entry.first = nullptr;
}

bool EffectRunner::CreateParticles(const std::string& psName, const std::string& id, QEffectItem* owner) {
    return mParticles->Create(psName, id, owner);
}

bool EffectRunner::DeleteParticles(const std::string& psName, const std::string& id, QEffectItem* owner) {
    return mParticles->Delete(psName, id, owner);
}

void EffectRunner::StartParticles(const std::string& psName, const std::string& id, QEffectItem* owner) {
    mParticles->SetRunning(psName, id, owner, true);
}

void EffectRunner::StopParticles(const std::string& psName, const std::string& id, QEffectItem* owner) {
    mParticles->SetRunning(psName, id, owner, false);
}

void EffectRunner::DrawParticles(platform::Graphics& g, QEffectItem* owner, int x, int y) {
    mParticles->Draw(g, owner, x, y);
}

void EffectRunner::RemoveParticlesOf(QEffectItem* owner) {
    mParticles->RemoveOwner(owner);
}
