// A client table groups the seats a dropped group sits down at together, from the hovered seat
// round the table; it passes shows, the stinker rule and the end of brawls to its seats. A client
// place is a seat's placement with layout data and the highlight answer for it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "world/pick_item.h"

class QCClientSit;

class QCClientTable : public QCPickItem {
  public:
    QCClientTable();
    ~QCClientTable() override;

    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    void DestroyParts() override;

    // Pairs the held objects (or a mere count of them, when held is null) with the free seats taken
    // from start round the table. Without commit it previews; with commit and apply it seats them;
    // with commit alone it asks that every seat still previews its client. False when not all fit.
    bool SeatGroup(int count, const std::vector<QCItem*>* held, QCClientSit* start, bool commit, bool apply);
    void CancelTries();
    // No seat eats or watches a show.
    bool IsQuiet() const;
    void StartShow(const std::string& showType);
    // A stinker sits at one of the seats.
    bool HasStinker() const;
    // The order bubbles of the seats where clients sit.
    void RefreshOrderBubbles(bool flag);
    void StopFights();

    const std::vector<QCClientSit*>& GetSeats() const { return mSeats; }
    // The table of that name while it is loaded, or null.
    static QCClientTable* Find(const std::string& name);

  private:
    std::vector<QCClientSit*> mSeats;
    std::vector<std::string> mSeatNames;
};

// The live tables in creation order; emptied when a table goes (they go together).
extern std::vector<QCClientTable*> gClientTables;

class QCClientPlace : public QCPickItem {
  public:
    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    void BindLevel(XmlNode placement) override;
    bool CanAcceptDrop(QCItem* dragged, bool flag) override { return false; }
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override;

    void SetSeatedClient(QCClientSit* seat) { mSeated = seat; }
    QCClientSit* GetSeatedClient() const { return mSeated; }
    const std::string& GetTargetClient() const { return mTargetClient; }
    const std::set<std::string>& GetNeighbours() const { return mNeighbours; }
    const std::vector<QCItemPart*>& GetRollbackParts() const { return mRollbackParts; }
    int32_t GetRollbackValue() const { return mRollbackValue; }
    const std::string& GetStartColor() const { return mStartColor; }
    uint32_t GetStartColorValue() const { return mStartColorValue; }

  private:
    std::string mTargetClient;
    std::set<std::string> mNeighbours;
    std::set<std::string> mRollbackPartNames;
    std::vector<QCItemPart*> mRollbackParts;
    int32_t mRollbackValue = 0;
    int32_t mGroupNumber = 0;
    std::string mStartColor;
    uint32_t mStartColorValue = 0;
    QCClientSit* mSeated = nullptr;
};

// The live client places; the row hook of "client_place" keeps it.
extern std::vector<QCClientPlace*> gClientPlaces;
void RegisterClientPlace(QCItem* object, bool destroying);
