// Particle systems: the sparkles, smoke, steam and bursts that effects put on their items, defined by
// the "particles" elements of cfg\effect.xml and kept by each effect runner for its items.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/xml.h"

namespace platform {
class Graphics;
class Image;
}  // namespace platform

class QEffectItem;

struct FloatRange {
    float low = 0.0f, high = 0.0f;
};

struct ParticleSystemDef {
    enum Emitter { kDot = 0, kRect = 1, kCircle = 2, kBitmap = 3 };

    void Load(XmlNode node);

    bool global = false;
    bool additive = true;
    float direction = 0.0f;  // radians
    float startVelocity = 0.0f;
    float angle = 0.0f;  // radians
    float emission = 0.0f;
    float lifeTime = 0.0f;
    float maxNumber = 0.0f;
    float gravityX = 0.0f, gravityY = 0.0f;
    float spin = 0.0f, motionRand = 0.0f;
    int emitter = kDot;
    float offsetX = 0.0f, offsetY = 0.0f;
    float rectX = 0.0f, rectY = 0.0f;
    int32_t radius = 0;
    std::string texture, bitMask;
    FloatRange directionVar, angleVar, emissionVar, lifeVar, velocityVar;
    std::map<float, FloatRange> size;  // low: horizontal scale, high: vertical
    std::map<float, float> red, green, blue, alpha, rotate;
};

// The "particles" of the root, by ps_name; a repeated name keeps the first.
using ParticleDefs = std::map<std::string, ParticleSystemDef>;
void LoadParticleSystems(XmlNode root, ParticleDefs& defs);

// Walks a key map forward as a particle ages: each lookup is one step on from the last.
template <class Value>
struct KeyCursor {
    using Keys = std::map<float, Value>;
    typename Keys::const_iterator start, end;
    void Begin(const Keys& keys) {
        start = keys.begin();
        end = std::next(start);
    }
};

struct Particle {
    bool alive = true, placed = false;
    float age = 0.0f, life = 0.0f;
    float direction = 0.0f, speed = 0.0f;
    float x = 0.0f, y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float emitterX = 0.0f, emitterY = 0.0f;
    float gravityX = 0.0f, gravityY = 0.0f;
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    KeyCursor<FloatRange> sizeKey;
    KeyCursor<float> redKey, greenKey, blueKey, alphaKey, rotateKey;
};

// Blocks for the particles of one system: one contiguous store sized for the most it can hold, so
// steady emission allocates nothing; past that, blocks of their own.
class ParticlePool {
  public:
    explicit ParticlePool(size_t capacity);
    Particle* Acquire();
    void Release(Particle* particle);
    size_t GetExtraCount() const { return mExtra; }
    size_t GetCapacity() const { return mStore.size(); }

  private:
    std::vector<Particle> mStore;
    std::vector<Particle*> mFree;
    size_t mExtra = 0;
};

class ParticleSystem {
  public:
    explicit ParticleSystem(const ParticleSystemDef& def);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void Start();
    void Stop() { mActive = false; }
    void Update(float dt);
    void Draw(platform::Graphics& g, int x, int y);

    bool IsActive() const { return mActive; }
    // The image each particle is drawn with, in place of the definition's.
    void SetTexture(platform::Image* texture) { mTexture = texture; }
    size_t GetParticleCount() const { return mParticles.size(); }
    const std::vector<Particle*>& GetParticles() const { return mParticles; }
    const ParticlePool& GetPool() const { return mPool; }

  private:
    float emissionInterval() const;
    bool isFull() const;
    void spawn();
    void updateParticle(Particle& particle, float dt);
    void emitterOffset(float& x, float& y);

    ParticleSystemDef mDef;
    std::vector<Particle*> mParticles;
    ParticlePool mPool;
    bool mActive = false;
    float mTimer = 0.0f;
    platform::Image* mTexture = nullptr;
    platform::Image* mMask = nullptr;
    std::vector<std::pair<int, int>> mMaskPoints;  // the opaque pixels of the mask, found once
    bool mMaskScanned = false;
};

// The systems of one runner's items, by owner in insertion order.
class ParticleSystemSet {
  public:
    ParticleSystemSet();
    ~ParticleSystemSet();

    bool Create(const std::string& psName, const std::string& id, QEffectItem* owner);
    bool Delete(const std::string& psName, const std::string& id, QEffectItem* owner);
    void SetRunning(const std::string& psName, const std::string& id, QEffectItem* owner, bool running);
    void Update(float dt);
    void Draw(platform::Graphics& g, QEffectItem* owner, int x, int y);
    void RemoveOwner(QEffectItem* owner);
    size_t GetCount() const { return mEntries.size(); }
    ParticleSystem* Find(const std::string& psName, const std::string& id, QEffectItem* owner);

  private:
    struct Entry {
        QEffectItem* owner;
        std::string psName, id;
        std::unique_ptr<ParticleSystem> system;
    };
    // Keyed by the owner's creation serial, so that systems update in the same order every run.
    using Entries = std::multimap<uint64_t, Entry>;
    Entries::iterator findEntry(const std::string& psName, const std::string& id, QEffectItem* owner);
    void updateFlag(QEffectItem* owner);

    Entries mEntries;
};
