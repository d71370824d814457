// The salad line: activators "salad_activator", one per product, queue orders at their table
// "salad_table", which works on them one after another at the cook multiplier and puts each finished
// product on the first free of its signal pickers; with every picker full, the products move one
// picker down and the last one's is lost.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "world/pick_item.h"

class QCFlagInterface;
class QCSignalPicker;
class SoundChannel;

class QCSaladTable : public QCItem {
  public:
    QCSaladTable();
    ~QCSaladTable() override;

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void BindLevel(XmlNode placement) override;
    void Load(XmlNode node) override;
    void Update() override;

    // Queues the product while a progress part is free to show it; else the order is dropped.
    void AddOrder(const std::string& product);
    float GetWorkTime() const;

    bool IsWorking() const { return mWorking; }
    float GetTimeLeft() const { return mTimeLeft; }
    const std::deque<std::string>& GetQueue() const { return mQueue; }
    const std::vector<QCItemPart*>& GetProgressParts() const { return mProgressParts; }
    bool HasWorkChannel() const { return mWorkChannel != nullptr; }

  private:
    // One finished product off the front of the queue, delivered once.
    void finish();
    void deliver(const std::string& product);
    void collectPickers();
    void showQueue();
    void releaseWorkChannel();

    bool mWorking = false;
    float mTimeLeft = 0.0f;
    float mWorkTime = 1.0f, mAdvancedWorkTime = 1.0f;
    std::string mUpgradeStage1;
    QCFlagInterface* mFlags = nullptr;
    std::vector<std::string> mListenerNames;
    std::vector<QCItemPart*> mProgressParts;
    std::deque<std::string> mQueue;
    std::vector<QCSignalPicker*> mPickers;
    std::string mSoundComplete;
    std::vector<std::string> mWorkAnims, mWorkSounds;
    std::unique_ptr<SoundChannel> mWorkChannel;
};

class QCSaladActivator : public QCPickItem {
  public:
    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    // Any visitor; the act orders the product at the table.
    bool Interact(QCItem* other, bool testOnly, int& result) override;

    bool HasTable() const { return mTable != nullptr; }

  private:
    std::string mTableName, mProduct;
    QCSaladTable* mTable = nullptr;
    bool mLogged = false;
};
