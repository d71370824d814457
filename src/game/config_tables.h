// The game's rule tables from cfg\cfg.xml: the persons' idle timing, the product tables and the
// client types.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/xml.h"
#include "world/held_thing.h"
#include "world/item.h"

// One perses/pers element: how long a person waits between idle fidgets and how many it has.
struct PersIdle {
    float restartTimeMin = 0.0f;
    float restartTimeMax = 0.0f;
    int32_t idleAnimCount = 0;
};

extern std::map<std::string, PersIdle> gPersIdle;

// name -> (price, endless_cost).
extern std::map<std::string, std::pair<int32_t, int32_t>> gProductPrices;
extern std::vector<std::string> gFoodProducts;
extern std::vector<std::string> gToyProducts;
extern std::map<std::string, float> gEatAccelerators;
extern std::set<std::string> gTrayProducts;
extern std::set<std::string> gTrashmakerProducts;

// Empties the idle table and reads every named perses/pers element; the first of a name wins.
void LoadPersIdle(XmlNode root);
const PersIdle* FindPersIdle(const std::string& person);

// Reads the eight productions tables into what they already hold.
void LoadProductions(XmlNode root);
// The price, or the endless_cost in an endless level; 0 for an unknown product.
int32_t GetProductPrice(const std::string& product, bool endless);
// Asks the game board whether the level is endless.
int32_t GetProductPrice(const std::string& product);
// A random entry; the empty text and a log line when the list is empty.
std::string GetRandomFood();
std::string GetRandomToy();

// Empties the tables the game drops at shut-down.
void ClearConfigTables();

// One elfs/elf element: a client type.
struct ElfParam {
    std::string name;
    std::string skin;
    float fatigue = 0.0f;
    float red = 0.0f;
    float singerFatigue = 0.0f;
    float stripFatigue = 0.0f;
    float groupFatigue = 0.0f;
    float actionMinTime = 0.0f;
    float actionMaxTime = 0.0f;
    float regressColorBonusMultiplier = 0.0f;
    float progressColorBonusMultiplier = 0.0f;
    float fightTimeMin = 0.0f;
    float fightTimeMax = 0.0f;
    float fightPenaltyTime = 0.0f;
    float fightCooldownTime = 0.0f;
    float fightTime = 0.0f;
    float eatTime = 0.0f;
    int32_t sleepPenalty = 0;
    std::vector<WeightedAnim> standIdleSamples;
    std::map<std::string, float> reactionFatigue;
    std::vector<std::string> sitActionSeq;
    std::vector<std::string> dockActionSeq;
};

class QCItem;

// What every client object answers the game: whether it is still doing something.
class QIClient {
  public:
    virtual ~QIClient() = default;
    virtual bool IsActive() const = 0;
};

// The client types of the run and the live clients of the level; the game class owns the one
// registry.
class ClientRegistry {
  public:
    ClientRegistry();
    ~ClientRegistry();
    ClientRegistry(const ClientRegistry&) = delete;
    ClientRegistry& operator=(const ClientRegistry&) = delete;

    // Reads the elf children of the first elfs element; the first of a name wins.
    void LoadClientTypes(XmlNode root);
    // A copy; the default record for an unknown type or without a registry.
    static ElfParam GetElfParam(const std::string& clientType);
    // The live clients that are active, in name order.
    std::vector<QIClient*> GetActiveClients() const;

  private:
    friend void RegisterClient(QCItem* object, bool destroying);

    std::map<std::string, ElfParam> mClientTypes;
    std::map<std::string, QIClient*> mClients;
};

// The registry while one exists, or null.
ClientRegistry* GetClientRegistry();

// The object type hook of the client rows: enters a made client under its object name (the first
// of a name stays) and removes it when that same object is destroyed.
void RegisterClient(QCItem* object, bool destroying);
