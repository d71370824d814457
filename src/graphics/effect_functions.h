// What a range or point of an effect command does to its target: scale, blend, visible, offset,
// the particle functions and "notice"; built by name from the "function" elements of cfg\effect.xml.
#pragma once

#include <memory>
#include <string>

#include "engine/files/xml.h"
#include "engine/type_registry.h"

class QEffectItem;

class QEffectFuncBase {
  public:
    // value: the range's position from 0 to 1; at most 0 for points.
    virtual void Apply(QEffectItem* target, float value) = 0;
    virtual ~QEffectFuncBase() = default;
};

class QEffectFuncScale : public QEffectFuncBase {
  public:
    explicit QEffectFuncScale(XmlNode node);
    void Apply(QEffectItem* target, float value) override;
    float from = 1.0f, to = 1.0f;
};

class QEffectFuncBlend : public QEffectFuncBase {
  public:
    explicit QEffectFuncBlend(XmlNode node);
    void Apply(QEffectItem* target, float value) override;
    float from = 1.0f, to = 1.0f;
};

class QEffectFuncVisible : public QEffectFuncBase {
  public:
    explicit QEffectFuncVisible(XmlNode node);
    void Apply(QEffectItem* target, float value) override;
    bool visible = true;
};

class QEffectFuncOffset : public QEffectFuncBase {
  public:
    explicit QEffectFuncOffset(XmlNode node);
    void Apply(QEffectItem* target, float value) override;
    int32_t fromx = 0, fromy = 0, tox = 0, toy = 0;
};

// create_particle, delete_particle, start_particle and stop_particle: a system of the target's runner
// named by ps_name and id.
class QEffectFuncParticles : public QEffectFuncBase {
  public:
    explicit QEffectFuncParticles(XmlNode node);
    std::string id, ps_name;
};

class QEffectFuncCreatePS : public QEffectFuncParticles {
  public:
    using QEffectFuncParticles::QEffectFuncParticles;
    void Apply(QEffectItem* target, float value) override;
};

class QEffectFuncDeletePS : public QEffectFuncParticles {
  public:
    using QEffectFuncParticles::QEffectFuncParticles;
    void Apply(QEffectItem* target, float value) override;
};

class QEffectFuncStartPS : public QEffectFuncParticles {
  public:
    using QEffectFuncParticles::QEffectFuncParticles;
    void Apply(QEffectItem* target, float value) override;
};

class QEffectFuncStopPS : public QEffectFuncParticles {
  public:
    using QEffectFuncParticles::QEffectFuncParticles;
    void Apply(QEffectItem* target, float value) override;
};

class QEffectNotice : public QEffectFuncBase {
  public:
    explicit QEffectNotice(XmlNode node);
    void Apply(QEffectItem* target, float value) override;
    std::string id_message;
};

using EffectFunctionRegistry = TypeRegistry<QEffectFuncBase, XmlNode>;
// The nine function names in table order.
const EffectFunctionRegistry& GetEffectFunctionTypes();
// Null for a missing or unknown "name".
std::unique_ptr<QEffectFuncBase> CreateEffectFunction(XmlNode node);
