// The commands, effects and particle systems of cfg\effect.xml: a command is a period, a loop flag and ranges
// or points of effect functions; an effect binds action names to commands. Read once while loading.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/services.h"
#include "graphics/particle_system.h"

class QEffectItem;
class QEffectFuncBase;

class EffectRange {
  public:
    enum Type { kRange = 0, kPoint = 1 };

    EffectRange();
    ~EffectRange();
    EffectRange(EffectRange&&) noexcept;

    void Load(XmlNode node);
    // t and d are the run's time and this update's step, both as parts of the period.
    void Apply(QEffectItem* target, float t, float d) const;
    // The whole command in one update (a period of 0 or less): a range at its end value, a point
    // fires.
    void ApplyAll(QEffectItem* target) const;

    Type type = kRange;
    float from = 0.0f;
    float to = 1.0f;
    std::vector<std::unique_ptr<QEffectFuncBase>> functions;

  private:
    void applyFunctions(QEffectItem* target, float value) const;
};

class EffectCommand {
  public:
    void Load(XmlNode node);
    void Apply(QEffectItem* target, float time, float dt) const;

    bool loop = false;
    std::vector<EffectRange> ranges;
    float period = -1.0f;
    std::string name;
    // The place of the command in cfg\effect.xml: runs of one item go in this order.
    size_t loadIndex = 0;
};

// Action name -> command; the commands belong to the library.
class EffectTable {
  public:
    const EffectCommand* Find(const std::string& action) const;
    void Add(const std::string& action, const EffectCommand* command) { mActions.emplace(action, command); }
    size_t GetCount() const { return mActions.size(); }

  private:
    std::map<std::string, const EffectCommand*> mActions;
};

// Every command and effect of cfg\effect.xml; an engine service.
class EffectLibrary {
  public:
    void LoadEffectCommands(XmlNode root);
    // After the commands: an action naming an unknown command is skipped.
    void LoadEffects(XmlNode root);
    const EffectCommand* FindEffectCommand(const std::string& name) const;
    const EffectTable* FindEffect(const std::string& name) const;
    void FreeEffectCommands() { mCommands.clear(); }
    void FreeEffects() { mEffects.clear(); }
    // The "particles" elements; a reload replaces every definition.
    void LoadParticleSystems(XmlNode root);
    const ParticleSystemDef* FindParticleDef(const std::string& psName) const;

  private:
    ParticleDefs mParticles;
    std::map<std::string, std::unique_ptr<EffectCommand>> mCommands;
    std::map<std::string, std::unique_ptr<EffectTable>> mEffects;
};

inline EffectLibrary* GetEffectLibrary() {
    return ServiceSlot<EffectLibrary>::Get();
}
// Null without a library or without that name.
const EffectCommand* FindEffectCommand(const std::string& name);
const EffectTable* FindEffect(const std::string& name);
const ParticleSystemDef* FindParticleDef(const std::string& psName);

// Names of commands, effects and actions are cut to this many characters.
constexpr size_t kEffectNameSize = 255;
// A text attribute of an effect element, cut to limit characters; empty when absent.
std::string ReadEffectText(XmlNode node, const char* name, size_t limit = kEffectNameSize);
