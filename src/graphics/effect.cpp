/*
 * Loads commands, effects and particle definitions from XML nodes into EffectLibrary and finds
 * them again by name. A command owns its ranges and a range owns its functions, while an effect's
 * table holds bare pointers into mCommands, so commands must outlive the tables and be loaded
 * first. At run time control goes from EffectCommand::Apply through its ranges to their functions.
 * The free Find functions at the end ask the library service and give null when there is none.
 */
#include "graphics/effect.h"

#include "engine/helpers.h"
#include "graphics/effect_functions.h"
#include "graphics/effect_item.h"

// Names are cut alike where they are defined and where XML refers to them, so an overlong name
// still matches itself.
std::string ReadEffectText(XmlNode node, const char* name, size_t limit) {
    std::string text;
    ReadAttributeString(node, name, text);
    if (text.size() > limit) text.resize(limit);
    return text;
}

// These members are defined here because the header only declares QEffectFuncBase, and destroying
// a unique_ptr needs the complete type.
EffectRange::EffectRange() = default;
EffectRange::~EffectRange() = default;
EffectRange::EffectRange(EffectRange&&) noexcept = default;

// Without "type" the range keeps its defaults and gets no functions. An unknown type stays a range
// from 0 to 1 and still loads them.
void EffectRange::Load(XmlNode node) {
    if (!node.attribute("type")) return;
    std::string kind = ReadEffectText(node, "type");
    if (kind == "range") {
        ReadAttributeFloat(node, "from", from);
        ReadAttributeFloat(node, "to", to);
    } else if (kind == "point") {
        type = kPoint;
        ReadAttributeFloat(node, "from", from);
    }
    for (XmlNode child : node.children("function"))
        if (std::unique_ptr<QEffectFuncBase> function = CreateEffectFunction(child))
            functions.push_back(std::move(function));
}

void EffectRange::applyFunctions(QEffectItem* target, float value) const {
    for (const auto& function : functions) function->Apply(target, value);
}

// A range from 0.2 to 0.6 at t 0.3 passes 0.25 to its functions. A point fires in the one step
// that contains it: from 0.5 with t 0.45 and d 0.1 fires, and the next step, starting at 0.55,
// does not.
void EffectRange::Apply(QEffectItem* target, float t, float d) const {
    // A range of no width is at its end as soon as it is reached.
    float width = to - from;
    if (type == kRange) {
        if (from <= t && t <= to) applyFunctions(target, width != 0.0f ? (t - from) / width : 1.0f);
        return;
    }
    if (t <= from && from < t + d) applyFunctions(target, width != 0.0f ? (t - from) / width : 1.0f);
}

void EffectRange::ApplyAll(QEffectItem* target) const {
    applyFunctions(target, type == kRange ? 1.0f : 0.0f);
}

// Without "period" nothing is read: the period stays -1 and there are no ranges, so a run ends in
// its first update.
void EffectCommand::Load(XmlNode node) {
    if (!node.attribute("period")) return;
    ReadAttributeFloat(node, "period", period);
    ReadAttributeBool(node, "loop", loop);
    for (XmlNode child : node.children("range")) {
        ranges.emplace_back();
        ranges.back().Load(child);
    }
    name = ReadEffectText(node, "name");
}

// Needs a period above 0, which EffectInstance::Update checks first. With period 2, time 0.5 and
// dt 0.1 the ranges get 0.25 and 0.05.
void EffectCommand::Apply(QEffectItem* target, float time, float dt) const {
    for (const EffectRange& range : ranges) range.Apply(target, time / period, dt / period);
}

const EffectCommand* EffectTable::Find(const std::string& action) const {
    auto it = mActions.find(action);
    return it == mActions.end() ? nullptr : it->second;
}

void EffectLibrary::LoadEffectCommands(XmlNode root) {
    for (XmlNode node : root.children("command")) {
        std::string commandName = ReadEffectText(node, "name");
        if (commandName.empty() || mCommands.count(commandName)) continue;
        auto command = std::make_unique<EffectCommand>();
        command->Load(node);
        // Taken before the insertion and after the duplicate check, so stored commands count 0, 1,
        // 2 without gaps.
        command->loadIndex = mCommands.size();
        mCommands.emplace(commandName, std::move(command));
    }
}

void EffectLibrary::LoadEffects(XmlNode root) {
    for (XmlNode node : root.children("effect")) {
        std::string effectName = ReadEffectText(node, "name");
        if (effectName.empty()) continue;
        auto table = std::make_unique<EffectTable>();
        for (XmlNode action : node.children("action")) {
            std::string actionName = ReadEffectText(action, "name");
            std::string commandName = ReadEffectText(action, "command");
            if (actionName.empty() || commandName.empty()) continue;
            // Inside the class this name means the member, so the search stays in this library and
            // not in the service's.
            if (const EffectCommand* command = FindEffectCommand(commandName))
                table->Add(actionName, command);
        }
        // The first effect of a name wins; the table just built is dropped.
        if (mEffects.count(effectName)) {
            LogMessage("Effect with name <%s> alredy exist", effectName.c_str());
            continue;
        }
        mEffects.emplace(effectName, std::move(table));
    }
}

const EffectCommand* EffectLibrary::FindEffectCommand(const std::string& name) const {
    auto it = mCommands.find(name);
    return it == mCommands.end() ? nullptr : it->second.get();
}

const EffectTable* EffectLibrary::FindEffect(const std::string& name) const {
    auto it = mEffects.find(name);
    return it == mEffects.end() ? nullptr : it->second.get();
}

const EffectCommand* FindEffectCommand(const std::string& name) {
    EffectLibrary* library = GetEffectLibrary();
    return library ? library->FindEffectCommand(name) : nullptr;
}

const EffectTable* FindEffect(const std::string& name) {
    EffectLibrary* library = GetEffectLibrary();
    return library ? library->FindEffect(name) : nullptr;
}

// The leading :: is needed to reach the free function, as the member hides it.
void EffectLibrary::LoadParticleSystems(XmlNode root) {
    ::LoadParticleSystems(root, mParticles);
}

const ParticleSystemDef* EffectLibrary::FindParticleDef(const std::string& psName) const {
    auto it = mParticles.find(psName);
    return it == mParticles.end() ? nullptr : &it->second;
}

const ParticleSystemDef* FindParticleDef(const std::string& psName) {
    EffectLibrary* library = GetEffectLibrary();
    return library ? library->FindParticleDef(psName) : nullptr;
}
