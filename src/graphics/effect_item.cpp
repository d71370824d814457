/*
 * Ties an item to an effect table and to the runner that plays its commands. The table and the
 * runner are set together or both null. mRunning lists the item's instances, which the runner
 * owns, so both sides must be updated whenever a run starts or ends.
 */
#include "graphics/effect_item.h"

#include <atomic>
#include <vector>

#include "graphics/effect.h"
#include "graphics/effect_runner.h"

namespace {

// Items are made on the loading threads too.
std::atomic<uint64_t> gNextSerial{1};

}  // namespace

// Relaxed order is enough: only the uniqueness of the number matters, and no other data is
// published through it.
QEffectItem::QEffectItem() : mSerial(gNextSerial.fetch_add(1, std::memory_order_relaxed)) {}

// The runner keeps bare pointers to the item in its bound set, queue, particle systems and
// instances, so all four are cleared here.
QEffectItem::~QEffectItem() {
    if (!mRunner) return;
    mRunner->RemoveBound(this);
    mRunner->DropQueuedActions(this);
    mRunner->RemoveParticlesOf(this);
    std::set<EffectInstance*> running;
    running.swap(mRunning);
    for (EffectInstance* instance : running) mRunner->Remove(instance);
}

// An unknown effect name leaves an earlier binding as it was.
void QEffectItem::LoadEffect(XmlNode node, EffectRunner* runner) {
    ReadAttributeBool(node, "overparticled", mOverParticled);
    std::string name = ReadEffectText(node, "effect");
    if (name.empty()) return;
    const EffectTable* table = FindEffect(name);
    if (table) BindEffect(table, runner);
}

// With the same runner only the table changes: current runs go on, since an instance holds its own
// command.
void QEffectItem::BindEffect(const EffectTable* table, EffectRunner* runner) {
    EffectRunner* next = table && runner ? runner : nullptr;
    if (mRunner && next != mRunner) {
        for (EffectInstance* instance : mRunning) mRunner->Remove(instance);
        mRunning.clear();
        mRunner->DropQueuedActions(this);
        mRunner->RemoveParticlesOf(this);  // no other runner could draw them
        mRunner->RemoveBound(this);
    }
    if (next && next != mRunner) next->AddBound(this);
    mEffect = next ? table : nullptr;
    mRunner = next;
}

EffectInstance* QEffectItem::RunAction(const std::string& action, bool stopOthers) {
    if (!mEffect || !mRunner) return nullptr;
    if (stopOthers) {
        StopActions();
        // Checked again because a report from StopActions may have unbound the item.
        if (!mEffect || !mRunner) return nullptr;
    }
    const EffectCommand* command = mEffect->Find(action);
    if (!command) return nullptr;
    EffectInstance* instance = mRunner->Start(this, command);
    // Start returns the existing instance when this command already runs, so the insertion may
    // change nothing.
    mRunning.insert(instance);
    return instance;
}

void QEffectItem::StopActions() {
    if (!mRunner || mRunning.empty()) return;
    // Every run is taken out first and reported after, so a report that runs actions again never
    // meets an instance that is half gone.
    std::vector<std::string> stopped;
    std::set<EffectInstance*> running;
    running.swap(mRunning);
    for (EffectInstance* instance : running) {
        // The name is copied first, as Remove deletes the instance.
        stopped.push_back(instance->GetCommand()->name);
        mRunner->Remove(instance);
    }
    for (const std::string& name : stopped) OnEffectFinished(name, this);
}

void QEffectItem::DrawParticles(platform::Graphics& g, int x, int y) {
    if (mRunner) mRunner->DrawParticles(g, this, x, y);
}

void QEffectItem::QueueAction(const std::string& action) {
    if (mRunner) mRunner->QueueAction(this, action);
}

void QEffectItem::FinishInstance(EffectInstance* instance) {
    auto it = mRunning.find(instance);
    if (it == mRunning.end()) return;
    // Taken out before the report, so a report that starts the same command again can put the
    // instance back.
    mRunning.erase(it);
    OnEffectFinished(instance->GetCommand()->name, this);
}
