/*
 * Builds effect functions from XML and lets them act on an item. CreateEffectFunction reads the
 * name, the registry picks the class, and its constructor reads the remaining attributes from the
 * same node; an EffectRange then owns the object and calls Apply. Scale, blend and offset
 * interpolate with the value they get. The others ignore it, so inside a range they repeat the
 * same call on every update that falls within it.
 */
#include "graphics/effect_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/effect.h"
#include "graphics/effect_item.h"
#include "graphics/effect_runner.h"

namespace {

constexpr size_t kFunctionTextSize = 127;

}  // namespace

QEffectFuncScale::QEffectFuncScale(XmlNode node) {
    ReadAttributeFloat(node, "from", from);
    ReadAttributeFloat(node, "to", to);
}

// Linear between the ends: from 1 to 3 at value 0.25 gives 1.5. The value is not clamped here.
void QEffectFuncScale::Apply(QEffectItem* target, float value) {
    target->SetScale(from + (to - from) * value);
}

QEffectFuncBlend::QEffectFuncBlend(XmlNode node) {
    ReadAttributeFloat(node, "from", from);
    ReadAttributeFloat(node, "to", to);
}

void QEffectFuncBlend::Apply(QEffectItem* target, float value) {
    target->SetAlpha(from + (to - from) * value);
}

QEffectFuncVisible::QEffectFuncVisible(XmlNode node) {
    ReadAttributeBool(node, "visible", visible);
}

void QEffectFuncVisible::Apply(QEffectItem* target, float) {
    target->SetVisible(visible);
}

QEffectFuncOffset::QEffectFuncOffset(XmlNode node) {
    ReadAttributeInt(node, "fromx", fromx);
    ReadAttributeInt(node, "fromy", fromy);
    ReadAttributeInt(node, "tox", tox);
    ReadAttributeInt(node, "toy", toy);
}

// Each axis moves on its own: from 10 to 3 at value 0.5 the step is -3.5, cut to -3, which gives
// 7.
void QEffectFuncOffset::Apply(QEffectItem* target, float value) {
    // The step truncates toward zero; offsets from data may span the whole int range.
    auto along = [value](int32_t from, int32_t to) {
        constexpr float kFar = 8589934592.0f;  // 2^33, past any sum of two int32 values
        // Widened before subtracting, since the distance between two int32 values can exceed
        // int32.
        float step = float(int64_t(to) - from) * value;
        // Must come before the cast below: clamp lets NaN through, and converting NaN to an
        // integer is undefined.
        if (std::isnan(step)) return from;
        int64_t at = from + int64_t(std::clamp(step, -kFar, kFar));
        // The sum may lie outside int32 when value is outside 0 to 1, so it is held at the limits
        // instead of wrapping.
        return int32_t(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX));
    };
    target->SetOffset({along(fromx, tox), along(fromy, toy)});
}

QEffectFuncParticles::QEffectFuncParticles(XmlNode node) {
    id = ReadEffectText(node, "id", kFunctionTextSize);
    ps_name = ReadEffectText(node, "ps_name", kFunctionTextSize);
}

// Like the three functions after it, this does nothing for an item without a runner, because the
// runner holds the particle systems. The target is passed as owner, which lets the runner drop its
// systems when the item goes.
void QEffectFuncCreatePS::Apply(QEffectItem* target, float) {
    if (EffectRunner* runner = target->GetRunner()) runner->CreateParticles(ps_name, id, target);
}

void QEffectFuncDeletePS::Apply(QEffectItem* target, float) {
    if (EffectRunner* runner = target->GetRunner()) runner->DeleteParticles(ps_name, id, target);
}

void QEffectFuncStartPS::Apply(QEffectItem* target, float) {
    if (EffectRunner* runner = target->GetRunner()) runner->StartParticles(ps_name, id, target);
}

void QEffectFuncStopPS::Apply(QEffectItem* target, float) {
    if (EffectRunner* runner = target->GetRunner()) runner->StopParticles(ps_name, id, target);
}

QEffectNotice::QEffectNotice(XmlNode node) {
    id_message = ReadEffectText(node, "id_message", kFunctionTextSize);
}

// Other runs of the children go on, and children without that action are passed over. Starting a
// command that already runs sets it back to time 0, so in a range the children would restart on
// every update; a point starts them once.
void QEffectNotice::Apply(QEffectItem* target, float) {
    for (QEffectItem* child : target->GetEffectChildren()) child->RunAction(id_message, false);
}

// Built on the first call and kept. A new function class can be used from XML only after it has an
// entry here.
const EffectFunctionRegistry& GetEffectFunctionTypes() {
    static const EffectFunctionRegistry types(
        "effect function", {
                               {"scale", MakeType<QEffectFuncBase, QEffectFuncScale, XmlNode>},
                               {"blend", MakeType<QEffectFuncBase, QEffectFuncBlend, XmlNode>},
                               {"visible", MakeType<QEffectFuncBase, QEffectFuncVisible, XmlNode>},
                               {"offset", MakeType<QEffectFuncBase, QEffectFuncOffset, XmlNode>},
                               {"create_particle", MakeType<QEffectFuncBase, QEffectFuncCreatePS, XmlNode>},
                               {"delete_particle", MakeType<QEffectFuncBase, QEffectFuncDeletePS, XmlNode>},
                               {"start_particle", MakeType<QEffectFuncBase, QEffectFuncStartPS, XmlNode>},
                               {"stop_particle", MakeType<QEffectFuncBase, QEffectFuncStopPS, XmlNode>},
                               {"notice", MakeType<QEffectFuncBase, QEffectNotice, XmlNode>},
                           });
    return types;
}

std::unique_ptr<QEffectFuncBase> CreateEffectFunction(XmlNode node) {
    std::string name = ReadEffectText(node, "name");
    if (name.empty()) return nullptr;
    return GetEffectFunctionTypes().Make(name, node);
}
