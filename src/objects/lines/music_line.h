// The music line: the order point "music_order" takes an accessible product from the title
// character's hands and hands it to the breakable "music_factory", which charges the first free of
// its trays "music_charger" on the plain game clock; named signals can start it as well. A tray that
// breaks with its factory waits, and after the repair counts its whole charge time again.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "objects/lines/signal_listener.h"
#include "objects/machines/breakdown_helper.h"
#include "world/pick_item.h"

class QCFlagInterface;

class QCMusicCharger : public QCPickItem, public QCBreackdownSatellite {
  public:
    QCMusicCharger() : QCBreackdownSatellite(this) {}

    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    void Update() override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    bool IsBusy() const override { return mCharging || mReady || mBirthPlaying; }
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    void OnRepaired() override;
    void OnBroken() override;
    void AfterRepair() override;

    // Counting time seconds for the product, for the factory that counts it on.
    void Charge(const std::string& product, float time, const QCItem* factory);
    // One frame of the charge; nothing while the machine is broken or the product is ready.
    void Step();
    // The factory that started the charge, so that a tray two factories name counts once a frame.
    bool IsChargedBy(const QCItem* factory) const { return mChargedBy == factory; }

    bool IsActive() const { return mActive; }
    bool IsCharging() const { return mCharging; }
    bool IsReady() const { return mReady; }
    bool IsBirthPlaying() const { return mBirthPlaying; }
    const std::string& GetProduct() const { return mProduct; }
    const std::string& GetCreateProduct() const { return mCreateProduct; }
    float GetChargeTimeLeft() const { return mChargeTimeLeft; }
    // Seconds into the charge left before it uses the machine; 0 when it will not.
    float GetBreakMoment() const { return mBreakMoment; }

  private:
    void drawBreakMoment();
    void showLoadingCircle(bool loop);
    void productReady();
    void playBirth();
    void birthEnded();

    bool mBirthPlaying = false, mReady = false;
    std::string mProduct, mCreateProduct;
    float mChargeTimeLeft = 0.0f, mBreakMoment = 0.0f, mChargeTime = 0.0f;
    bool mActive = false, mCharging = false;
    std::string mProductPartName, mHotspotPartName, mBirthPartName;
    QCItemPart *mProductPart = nullptr, *mHotspotPart = nullptr, *mBirthPart = nullptr;
    QCItemPart* mLoadingCircle = nullptr;
    bool mWorkOnProductBirth = false;
    int mIdleMinTime = 3, mIdleMaxTime = 5;
    float mHotspotTimeLeft = 0.0f;
    const QCItem* mChargedBy = nullptr;
};

// The signal side of the factory under a name of its own, since QCItem has a signal slot too.
class QCMusicSignalSide : public QISignalListener {
  public:
    bool OnSignal(const std::string& product) final { return ProduceBySignal(product); }

  protected:
    virtual bool ProduceBySignal(const std::string& product) = 0;
};

class QCMusicFactory : public QCPickItem, public QCMusicSignalSide, public QCBreakdownHelper {
  public:
    QCMusicFactory();

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    // Busy unless some active tray is free (busy without trays).
    bool IsBusy() const override;
    // A repair target only: hovered and hit only while broken.
    void SetHover(IntPoint mouse, bool on) override;
    bool HitTest(IntPoint point) override;
    void BindLevel(XmlNode placement) override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    void OnBroken() override;
    void AfterRepair() override;

    bool HasFreeCharger() const override;
    // The first free tray that may make the product starts it; accessible asks for an accessible one.
    bool Produce(const std::string& product, bool accessible);
    // Whether Produce would start a tray for the product.
    bool CanProduce(const std::string& product) const;
    bool IsAccessible(const std::string& product) const { return mAccessible.count(product) != 0; }
    float GetChargeTime() const;
    const std::vector<QCMusicCharger*>& GetChargers() const { return mChargers; }

  protected:
    bool ProduceBySignal(const std::string& product) override { return Produce(product, false); }

  private:
    bool mayCharge(const QCMusicCharger& charger, const std::string& product) const;
    void playWorkParts(bool work);
    void playFactory(const char* anim);

    std::vector<std::string> mChargerNames;
    std::string mFactoryPartName;
    QCItemPart* mFactoryPart = nullptr;
    std::vector<QCMusicCharger*> mChargers;
    std::string mUpgradeStage1, mUpgradeItemName;
    QCItem* mUpgradeItem = nullptr;
    float mTime = 0.0f, mAdvancedTime = 0.0f;
    QCFlagInterface* mFlags = nullptr;
    std::set<std::string> mAccessible;
    std::vector<std::string> mIdlePartNames;
    std::vector<bool> mIdlePartWork;
    std::vector<QCItemPart*> mIdleParts, mWorkParts;
    int mIdleMinTime = 3, mIdleMaxTime = 5;
    float mIdleTimeLeft = 0.0f;
    bool mLogged = false;
};

class QCMusicOrder : public QCPickItem {
  public:
    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    // The title character's first accessible held thing, one unit, starts the factory.
    bool Interact(QCItem* other, bool testOnly, int& result) override;

  private:
    std::string mFactoryName;
    QCMusicFactory* mFactory = nullptr;
    bool mLogged = false;
};
