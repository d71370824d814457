/*
 * Turns particle definitions from XML into running systems and draws them for the items that own
 * them. Loading fills a table by name; creating a system copies one definition, completes its key
 * maps and takes its particles from a fixed store. Each update ages the particles, drops the dead
 * ones and then emits new ones as a countdown timer falls to zero, while drawing only places and
 * tints what the update computed. Systems are grouped under their owner's serial, and the owner
 * carries a flag that is kept in step as systems come and go.
 */
#include "graphics/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/helpers.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/effect.h"
#include "graphics/effect_item.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/log.h"

namespace {

constexpr float kDegrees = 57.295776f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr size_t kParticleTextSize = 259;
// The largest max_number taken: the pool is never larger.
constexpr float kMaxParticles = 65535.0f;

// Cuts the text to 259 characters, so two names that differ only after that point count as the
// same name.
std::string readText(XmlNode node, const char* name) {
    std::string text;
    ReadAttributeString(node, name, text);
    if (text.size() > kParticleTextSize) text.resize(kParticleTextSize);
    return text;
}

float readFloat(XmlNode node, const char* name, float fallback = 0.0f) {
    float value = fallback;
    ReadAttributeFloat(node, name, value);
    return value;
}

// A map without keys holds the default at 0 and 1; otherwise its ends are filled from its first and
// last keys.
template <class Value>
void complete(std::map<float, Value>& keys, Value fallback) {
    // Afterwards the map holds at least the keys 0 and 1. KeyCursor::Begin and stepTo depend on
    // this, since both take the iterator after an existing key without checking for the end first.
    if (keys.empty()) {
        keys[0.0f] = fallback;
        keys[1.0f] = fallback;
        return;
    }
    if (!keys.count(0.0f)) keys[0.0f] = keys.begin()->second;
    if (!keys.count(1.0f)) keys[1.0f] = keys.rbegin()->second;
}

// Moves the cursor to the segment that contains t, stopping at the last one. It cannot go back, so
// a particle's t must not decrease between calls.
template <class Value>
void stepTo(KeyCursor<Value>& cursor, const std::map<float, Value>& keys, float t) {
    while (std::next(cursor.end) != keys.end() && t > cursor.end->first) {
        cursor.start = cursor.end;
        ++cursor.end;
    }
}

// Linear interpolation: from 0.2 at time 0 to 0.8 at time 0.5, t = 0.25 gives 0.5. A segment
// without length gives its end value instead of dividing by zero.
float along(float from, float to, float t0, float t1, float t) {
    return t1 > t0 ? from + (to - from) * (t - t0) / (t1 - t0) : to;
}

template <class Value>
float valueAt(KeyCursor<float>& cursor, const std::map<float, float>& keys, float t) {
    stepTo(cursor, keys, t);
    return along(cursor.start->second, cursor.end->second, cursor.start->first, cursor.end->first, t);
}

}  // namespace

void ParticleSystemDef::Load(XmlNode node) {
    int32_t globalValue = 0;
    // Needs the attribute to be present and non-zero.
    global = ReadAttributeInt(node, "global", globalValue) && globalValue != 0;
    ReadAttributeBool(node, "additive", additive);
    // Angles are degrees in the file and radians from here on: 90 / 57.295776 is about 1.5708.
    direction = readFloat(node, "direction_angle") / kDegrees;
    startVelocity = readFloat(node, "start_velocity");
    angle = readFloat(node, "angle") / kDegrees;
    emission = readFloat(node, "emission");
    lifeTime = readFloat(node, "life_time");
    maxNumber = readFloat(node, "max_number");
    if (maxNumber > kMaxParticles) {
        char text[64];
        std::snprintf(text, sizeof(text), "%g is above %g", double(maxNumber), double(kMaxParticles));
        platform::LogLine("particle system \"" + readText(node, "ps_name") + "\": max_number " + text +
                          ", the most it holds is taken");
        maxNumber = kMaxParticles;
    }
    // Both numbers must parse, as in "0,98". With only one of them the pair is reset, so a
    // half-read value cannot leave a sideways pull.
    std::string gravity = readText(node, "g_force");
    if (!gravity.empty() && std::sscanf(gravity.c_str(), "%f,%f", &gravityX, &gravityY) != 2)
        gravityX = gravityY = 0;
    if (!std::isfinite(gravityX) || !std::isfinite(gravityY)) {
        LogMessage("particles %s: g_force \"%s\" is not a number; no gravity",
                   readText(node, "ps_name").c_str(), gravity.c_str());
        gravityX = gravityY = 0;
    }
    spin = readFloat(node, "spin");
    motionRand = readFloat(node, "motion_rand");
    std::string type = readText(node, "emitter_type");
    // An unknown or absent type falls back to the dot, which emits from the offset itself.
    emitter = type == "rect" ? kRect : type == "circle" ? kCircle : type == "bitmap" ? kBitmap : kDot;
    offsetX = readFloat(node, "offset_x");
    offsetY = readFloat(node, "offset_y");
    if (emitter == kRect) {
        rectX = readFloat(node, "rect_x");
        rectY = readFloat(node, "rect_y");
    }
    if (emitter == kCircle) ReadAttributeInt(node, "radius_circle", radius);
    texture = readText(node, "texture");
    if (emitter == kBitmap) bitMask = readText(node, "bit_mask");

    // The element name is matched letter for letter with this spelling, so it has to agree with
    // the data.
    for (XmlNode variation : node.children("variatinos")) {
        std::string param = readText(variation, "param");
        FloatRange range{readFloat(variation, "l_param"), readFloat(variation, "h_param")};
        // Ends given in the wrong order are exchanged, so the ranges stored here run from low to
        // high. The conversion to radians comes afterwards and keeps that order.
        if (range.high < range.low) std::swap(range.low, range.high);
        if (param == "direction_angle" || param == "angle") {
            range.low *= kRadiansPerDegree;
            range.high *= kRadiansPerDegree;
        }
        if (param == "life_time")
            lifeVar = range;
        else if (param == "direction_angle")
            directionVar = range;
        else if (param == "velocity")
            velocityVar = range;
        else if (param == "emission")
            emissionVar = range;
        else if (param == "angle")
            angleVar = range;
    }
    for (XmlNode overLife : node.children("over_life")) {
        for (XmlNode key : overLife.children()) {
            float time = 0.0f;
            // A key without a time has no place on the curve and is skipped. For two keys of one
            // kind at the same time, emplace keeps the first.
            if (!ReadAttributeFloat(key, "time", time)) continue;
            std::string kind = key.name();
            if (kind == "size") {
                size.emplace(time, FloatRange{readFloat(key, "l_param"), readFloat(key, "h_param")});
                continue;
            }
            std::map<float, float>* keys = kind == "r_color"   ? &red
                                           : kind == "g_color" ? &green
                                           : kind == "b_color" ? &blue
                                           : kind == "a_color" ? &alpha
                                           : kind == "rotate"  ? &rotate
                                                               : nullptr;
            if (keys) keys->emplace(time, readFloat(key, "param"));
        }
    }
    // Converted once, after every over_life block has been read; doing it inside the loop over the
    // blocks would convert earlier keys again.
    for (auto& [time, value] : rotate) value *= kRadiansPerDegree;
}

void LoadParticleSystems(XmlNode root, ParticleDefs& defs) {
    defs.clear();
    for (XmlNode node : root.children("particles")) {
        std::string name = readText(node, "ps_name");
        // Nameless definitions are dropped, since systems are looked up by name.
        if (name.empty() || defs.count(name)) continue;
        defs[name].Load(node);
    }
}

// The free list is filled backwards because blocks are taken from its end, so the first one handed
// out is mStore[0]. The store must not be resized later: the free list and the live particles
// point into it.
ParticlePool::ParticlePool(size_t capacity) : mStore(capacity) {
    mFree.reserve(capacity);
    for (size_t i = capacity; i-- > 0;) mFree.push_back(&mStore[i]);
}

// Takes a block from the store, reset to default values so nothing remains of its last use. With
// the store used up it allocates a separate block and counts it.
Particle* ParticlePool::Acquire() {
    if (mFree.empty()) {
        ++mExtra;
        return new Particle();
    }
    Particle* particle = mFree.back();
    mFree.pop_back();
    *particle = Particle();
    return particle;
}

void ParticlePool::Release(Particle* particle) {
    // The address decides where the block goes: inside the store it returns to the free list,
    // outside it is deleted. Each block must be released once only, or two particles would share
    // it.
    if (!mStore.empty() && particle >= &mStore.front() && particle <= &mStore.back()) {
        mFree.push_back(particle);
        return;
    }
    --mExtra;
    delete particle;
}

ParticleSystem::ParticleSystem(const ParticleSystemDef& def)
    : mDef(def), mPool(size_t(std::clamp(def.maxNumber, 0.0f, 65535.0f)) + 1) {
    // Works on the system's own copy, so the shared definition keeps just the keys it was loaded
    // with.
    complete(mDef.size, FloatRange{1.0f, 1.0f});
    complete(mDef.red, 1.0f);
    complete(mDef.green, 1.0f);
    complete(mDef.blue, 1.0f);
    complete(mDef.alpha, 1.0f);
    complete(mDef.rotate, 0.0f);
    mParticles.reserve(size_t(std::clamp(def.maxNumber, 0.0f, 65535.0f)) + 1);
    if (GraphicsCache* cache = GetGraphicsCache()) {
        if (!mDef.texture.empty()) mTexture = cache->GetImage("gfx\\ps\\" + mDef.texture);
        if (!mDef.bitMask.empty()) mMask = cache->GetImage("gfx\\ps\\" + mDef.bitMask);
    }
}

ParticleSystem::~ParticleSystem() {
    // Blocks allocated outside the store are freed only through Release; the pool has no list of
    // them.
    for (Particle* particle : mParticles) mPool.Release(particle);
}

float ParticleSystem::emissionInterval() const {
    // The rate becomes a time between particles: an emission of 20 plus a drawn 5 gives 1 / 25 =
    // 0.04. The draw is repeated for each particle, so the spacing varies. A sum of zero gives an
    // infinite interval, and nothing is emitted.
    return 1.0f / (mDef.emission + RandomFloat(mDef.emissionVar.low, mDef.emissionVar.high));
}

// One above the maximum, and never more than the pool holds.
bool ParticleSystem::isFull() const {
    // With max_number 10 the first test holds from 11 particles, which is also the pool's 10 + 1
    // blocks. A negative max_number counts as full even when empty, so such a system emits
    // nothing.
    return float(mParticles.size()) > mDef.maxNumber || mParticles.size() >= mPool.GetCapacity();
}

// The first particle comes one interval after the start, not at once. Starting a running system
// again resets the countdown but keeps its particles.
void ParticleSystem::Start() {
    mActive = true;
    mTimer = emissionInterval();
}

void ParticleSystem::Update(float dt) {
    // Survivors are moved to the front in place and keep their order; kept never passes the
    // element being read. Dead particles go back to the pool before emission, so their blocks can
    // serve this same step.
    size_t kept = 0;
    for (Particle* particle : mParticles) {
        updateParticle(*particle, dt);
        if (particle->alive) {
            mParticles[kept++] = particle;
        } else {
            mPool.Release(particle);
        }
    }
    mParticles.resize(kept);
    // A stopped system still ages the particles it has, so they fade out naturally. While the
    // system is full the timer stands still and no further time is owed.
    if (!mActive || isFull()) return;
    // One step may owe several particles. With an interval of 0.25, a timer of 0.125 and dt 0.5,
    // the timer falls to -0.375: one particle is born 0.375 old, the next 0.125 old, and the timer
    // ends at 0.125.
    mTimer -= dt;
    // An interval that is not a positive number would never move the timer on.
    while (mTimer <= 0.0f && !isFull()) {
        float before = mTimer;
        spawn();
        if (!(mTimer > before)) break;
    }
}

void ParticleSystem::emitterOffset(float& x, float& y) {
    x = y = 0.0f;
    switch (mDef.emitter) {
        case ParticleSystemDef::kRect: {
            // The horizontal spread comes from rect_y and the vertical one from rect_x.
            int32_t across = SaturateToInt32(mDef.rectY), down = SaturateToInt32(mDef.rectX);
            // Whole steps starting from 1: with rect_y 40 a remainder of 0 gives 1 and 39 gives
            // 40. The test keeps the remainder from dividing by zero.
            if (across >= 1) x = float(1 + NextRandom() % across);
            if (down >= 1) y = float(1 + NextRandom() % down);
            break;
        }
        case ParticleSystemDef::kCircle: {
            float a = float(1 + NextRandom() % 360) * kRadiansPerDegree;
            // Distance is drawn evenly along the radius, not over the area, so particles gather
            // towards the centre.
            float d = mDef.radius >= 1 ? float(1 + NextRandom() % mDef.radius) : 0.0f;
            x = std::cos(a) * d;
            y = std::sin(a) * d;
            break;
        }
        case ParticleSystemDef::kBitmap: {
            if (!mMask) break;
            // The mask is walked once and its points kept, because reading each pixel for every
            // particle would be costly. Any non-zero top byte counts, so faint pixels emit too.
            if (!mMaskScanned) {
                mMaskScanned = true;
                for (int py = 0; py < mMask->GetHeight(); ++py)
                    for (int px = 0; px < mMask->GetWidth(); ++px)
                        if (mMask->GetPixel(px, py) >> 24) mMaskPoints.emplace_back(px, py);
            }
            // A mask without an opaque pixel emits from the offset itself.
            if (mMaskPoints.empty()) break;
            const auto& [px, py] = mMaskPoints[size_t(RandomInt(0, int32_t(mMaskPoints.size()) - 1))];
            x = float(px);
            y = float(py);
            break;
        }
        default:
            break;
    }
}

void ParticleSystem::spawn() {
    Particle* particle = mPool.Acquire();
    particle->life = mDef.lifeTime + RandomFloat(mDef.lifeVar.low, mDef.lifeVar.high);
    particle->direction = mDef.direction + RandomFloat(mDef.directionVar.low, mDef.directionVar.high);
    particle->speed = mDef.startVelocity + RandomFloat(mDef.velocityVar.low, mDef.velocityVar.high);
    particle->rotation = mDef.angle;
    emitterOffset(particle->emitterX, particle->emitterY);
    particle->x = mDef.offsetX + particle->emitterX;
    particle->y = mDef.offsetY + particle->emitterY;
    // The cursors must be set before updateParticle runs, which dereferences them. They point into
    // mDef's maps, so those maps must not lose keys while particles live.
    particle->sizeKey.Begin(mDef.size);
    particle->redKey.Begin(mDef.red);
    particle->greenKey.Begin(mDef.green);
    particle->blueKey.Begin(mDef.blue);
    particle->alphaKey.Begin(mDef.alpha);
    particle->rotateKey.Begin(mDef.rotate);
    // The timer's overshoot is the age the particle should already have. This must come before the
    // next interval is added. One that has outlived its life here is still stored, marked dead,
    // and the next Update removes it.
    if (mTimer < 0.0f) updateParticle(*particle, -mTimer);
    mParticles.push_back(particle);
    mTimer += emissionInterval();
}

void ParticleSystem::updateParticle(Particle& particle, float dt) {
    particle.age += dt;
    if (particle.age >= particle.life) {
        particle.alive = false;
        return;
    }
    // Since age is below life here, life is above zero when ages are not negative, and t stays in
    // 0..1: age 0.5 of life 2 gives 0.25.
    float t = std::min(particle.age / particle.life, 1.0f);
    stepTo(particle.sizeKey, mDef.size, t);
    const auto& [t0, s0] = *particle.sizeKey.start;
    const auto& [t1, s1] = *particle.sizeKey.end;
    particle.scaleX = along(s0.low, s1.low, t0, t1, t);
    particle.scaleY = along(s0.high, s1.high, t0, t1, t);
    particle.red = valueAt<float>(particle.redKey, mDef.red, t);
    particle.green = valueAt<float>(particle.greenKey, mDef.green, t);
    particle.blue = valueAt<float>(particle.blueKey, mDef.blue, t);
    particle.alpha = valueAt<float>(particle.alphaKey, mDef.alpha, t);
    particle.rotation = valueAt<float>(particle.rotateKey, mDef.rotate, t);
    particle.x += dt * particle.speed * std::cos(particle.direction);
    // Negated because y grows downwards on the screen, so a direction of 90 degrees moves up.
    particle.y += dt * (-particle.speed * std::sin(particle.direction));
    if (mDef.gravityX != 0.0f || mDef.gravityY != 0.0f) {
        // The fall is computed from the whole age, not added up step by step, so it does not
        // depend on the step size: g_force 100 at age 2 gives 200. It stays apart from x and y,
        // and Draw adds it.
        particle.gravityX = mDef.gravityX * particle.age * particle.age / 2.0f;
        particle.gravityY = mDef.gravityY * particle.age * particle.age / 2.0f;
    }
}

void ParticleSystem::Draw(platform::Graphics& g, int x, int y) {
    if (!mTexture || mTexture->IsEmpty()) return;
    platform::Color savedColor = g.GetColor();
    bool savedColorize = g.GetColorizeImages();
    g.SetDrawMode(mDef.additive ? platform::DrawMode::Additive : platform::DrawMode::Normal);
    g.SetColorizeImages(true);
    // Values outside 0..1 are clamped before the cast, which would otherwise overflow a byte; 0.5
    // becomes 127.
    auto channel = [](float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
    int w = mTexture->GetWidth(), h = mTexture->GetHeight();
    platform::Rect source{0, 0, w, h};
    for (Particle* particle : mParticles) {
        // A global particle takes the owner's position at its first drawing and then stays there
        // while the owner moves on. The others are drawn relative to the current position every
        // time.
        if (mDef.global && !particle->placed) {
            particle->x += float(x);
            particle->y += float(y);
            particle->placed = true;
        }
        float px = (mDef.global ? particle->x : float(x) + particle->x) + particle->gravityX;
        float py = (mDef.global ? particle->y : float(y) + particle->y) + particle->gravityY;
        g.SetColor({channel(particle->red), channel(particle->green), channel(particle->blue),
                    channel(particle->alpha)});
        float dw = float(w) * particle->scaleX, dh = float(h) * particle->scaleY;
        // The particle's position is its centre: an image 32 wide at scale 0.5 is 16 wide and
        // starts 8 to the left. Rotation gets the same half sizes as its pivot.
        platform::Rect dest{SaturateToInt32(px - dw / 2.0f), SaturateToInt32(py - dh / 2.0f),
                            SaturateToInt32(dw), SaturateToInt32(dh)};
        g.DrawImageRotated(mTexture, dest, source, particle->rotation, dw / 2.0f, dh / 2.0f);
    }
    // Colour and colourising return to their saved values, but the draw mode is always set back to
    // Normal, whatever it was before.
    g.SetDrawMode(platform::DrawMode::Normal);
    g.SetColorizeImages(savedColorize);
    g.SetColor(savedColor);
}

ParticleSystemSet::ParticleSystemSet() = default;
ParticleSystemSet::~ParticleSystemSet() = default;

// The serial narrows the search to one owner's systems; name and id then pick one. The owner must
// not be null, so callers that accept null test for it first.
ParticleSystemSet::Entries::iterator ParticleSystemSet::findEntry(const std::string& psName,
                                                                  const std::string& id, QEffectItem* owner) {
    auto [first, last] = mEntries.equal_range(owner->GetEffectSerial());
    for (auto it = first; it != last; ++it)
        if (it->second.owner == owner && it->second.psName == psName && it->second.id == id) return it;
    return mEntries.end();
}

ParticleSystem* ParticleSystemSet::Find(const std::string& psName, const std::string& id,
                                        QEffectItem* owner) {
    auto it = findEntry(psName, id, owner);
    return it == mEntries.end() ? nullptr : it->second.system.get();
}

void ParticleSystemSet::updateFlag(QEffectItem* owner) {
    owner->SetHasParticles(mEntries.count(owner->GetEffectSerial()) > 0);
}

bool ParticleSystemSet::Create(const std::string& psName, const std::string& id, QEffectItem* owner) {
    const ParticleSystemDef* def = FindParticleDef(psName);
    if (!def || !owner) return false;
    // An owner has at most one system per name and id. Creating it again discards the old one with
    // its particles, and the new one goes behind the owner's other systems.
    auto old = findEntry(psName, id, owner);
    if (old != mEntries.end()) {
        mEntries.erase(old);
        LogMessage("Doble particle system catched!");
    }
    auto system = std::make_unique<ParticleSystem>(*def);
    system->Start();
    mEntries.emplace(owner->GetEffectSerial(), Entry{owner, psName, id, std::move(system)});
    owner->SetHasParticles(true);
    return true;
}

// Removes the system and its live particles at once, unlike SetRunning with false, which lets them
// live out. The owner's flag stays set while it has other systems.
bool ParticleSystemSet::Delete(const std::string& psName, const std::string& id, QEffectItem* owner) {
    if (!owner) return false;
    auto it = findEntry(psName, id, owner);
    if (it == mEntries.end()) return false;
    it->second.system->Stop();
    mEntries.erase(it);
    updateFlag(owner);
    return true;
}

void ParticleSystemSet::SetRunning(const std::string& psName, const std::string& id, QEffectItem* owner,
                                   bool running) {
    if (!owner) return;
    auto it = findEntry(psName, id, owner);
    if (it == mEntries.end()) return;
    if (running)
        it->second.system->Start();
    else
        it->second.system->Stop();
}

void ParticleSystemSet::Update(float dt) {
    for (auto& [serial, entry] : mEntries) entry.system->Update(dt);
}

void ParticleSystemSet::Draw(platform::Graphics& g, QEffectItem* owner, int x, int y) {
    auto [first, last] = mEntries.equal_range(owner->GetEffectSerial());
    for (auto it = first; it != last; ++it)
        if (it->second.owner == owner) it->second.system->Draw(g, x, y);
}

// Entries hold plain owner pointers, so this has to run while the owner still exists. It erases
// everything under the owner's serial.
void ParticleSystemSet::RemoveOwner(QEffectItem* owner) {
    auto [first, last] = mEntries.equal_range(owner->GetEffectSerial());
    mEntries.erase(first, last);
    owner->SetHasParticles(false);
}
