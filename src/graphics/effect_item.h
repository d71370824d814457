// Anything the effects of cfg\effect.xml can drive (widgets, level objects, item parts, hexagon
// nodes): alpha, scale, visibility, scale point, offset, the end of a run, and the children that a
// "notice" passes an action on to.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/helpers.h"

class EffectInstance;
class EffectRunner;
class EffectTable;

namespace platform {
class Graphics;
}

class QEffectItem {
  public:
    QEffectItem();
    // Takes its running instances and its particle systems out of the runner, without reports.
    virtual ~QEffectItem();
    QEffectItem(const QEffectItem&) = delete;
    QEffectItem& operator=(const QEffectItem&) = delete;

    virtual void SetAlpha(float alpha) {}
    virtual void SetScale(float scale) {}
    virtual void SetVisible(bool visible) {}
    virtual void SetScalePoint(IntPoint point) {}
    virtual void SetOffset(IntPoint offset) {}
    // A run of the command named commandName on item has ended (or was stopped).
    virtual void OnEffectFinished(const std::string& commandName, QEffectItem* item) {}
    virtual std::vector<QEffectItem*> GetEffectChildren() = 0;

    // "overparticled" and "effect" of the node; the runner is bound only when the effect exists.
    void LoadEffect(XmlNode node, EffectRunner* runner);
    // Binds a table and a runner directly; null for either unbinds both. Leaving a runner ends the
    // runs and the particle systems this item had there, without reports.
    void BindEffect(const EffectTable* table, EffectRunner* runner);
    // Starts the command bound to action; null when there is none, and the caller then does the
    // plain thing at once. With stopOthers, every run of this item ends first, each reported.
    EffectInstance* RunAction(const std::string& action, bool stopOthers);
    // Ends every run of this item, each reported.
    void StopActions();
    // RunAction later, on the main thread (RunQueuedActions of the bound runner); for items built on
    // a loading thread. Nothing happens without a runner.
    void QueueAction(const std::string& action);
    // Called by the runner when a run has ended: forgets it and reports it.
    void FinishInstance(EffectInstance* instance);

    // The particle systems this item owns in its runner, drawn at the point.
    void DrawParticles(platform::Graphics& g, int x, int y);
    bool IsOverParticled() const { return mOverParticled; }
    bool HasParticles() const { return mHasParticles; }
    void SetHasParticles(bool on) { mHasParticles = on; }
    bool HasEffect() const { return mEffect && mRunner; }
    EffectRunner* GetRunner() const { return mRunner; }
    // Orders the runner's work by creation, so that runs are replayed in the same order every time.
    uint64_t GetEffectSerial() const { return mSerial; }
    size_t GetRunningCount() const { return mRunning.size(); }

  private:
    friend class EffectRunner;

    const EffectTable* mEffect = nullptr;
    EffectRunner* mRunner = nullptr;
    std::set<EffectInstance*> mRunning;
    bool mHasParticles = false;
    bool mOverParticled = true;
    uint64_t mSerial;
};
