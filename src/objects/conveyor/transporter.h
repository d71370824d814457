// The conveyor: "product_transporter" owns a straight track, a speed, a generation interval and a
// weighted list of products; at every interval it loads a product drawn from that list onto a free
// "transporter_item". A loaded carrier glides from the start to the end of the track, its approach
// points moving with it; clicked, it gives its product to the title character that reaches it, and
// unclaimed it disappears at the end and is free again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/held_thing.h"
#include "world/pick_item.h"

class QCTransporterItem;

class QCTransporter : public QCItem {
  public:
    // One weighted product.
    struct Generator {
        std::string product;
        float chance = 0.0f;
    };

    ~QCTransporter() override;

    // On: generators without a chance above 0 are dropped, the others share 1; the interval starts.
    void SetActive(bool on) override;
    void BindLevel(XmlNode placement) override;
    void Load(XmlNode node) override;
    void Update() override;

    // Adds the carrier and places it on the track; a carrier registered already is told and kept.
    void Register(QCTransporterItem* carrier);
    void UnRegister(QCTransporterItem* carrier);

    // The product of the first generator whose running sum of chances reaches r (0..1); the last
    // one when rounding leaves the sum below r; empty without generators.
    std::string ChooseProduct(float r) const;

    const std::vector<Generator>& GetGenerators() const { return mGenerators; }
    const std::vector<QCTransporterItem*>& GetCarriers() const { return mCarriers; }
    float GetSpeed() const { return mSpeed; }
    float GetGenerationTime() const { return mGenerationTime; }
    bool IsActive() const { return mActive; }

  private:
    friend class QCTransporterItem;
    void forget(QCTransporterItem* carrier);
    void readGenerators(XmlNode node);

    std::vector<Generator> mGenerators;
    float mSpeed = 0.0f, mStartX = 0.0f, mStartY = 0.0f, mEndX = 0.0f, mEndY = 0.0f;
    float mGenerationTime = 0.0f;
    bool mActive = false;
    // Whole microseconds since the last load, as the carriers count their glide.
    int64_t mGenerationMicros = 0;
    // In the order they registered (the level's creation order), so a seed replays the same loads.
    std::vector<QCTransporterItem*> mCarriers;
    bool mLoggedSpeed = false;
};

class QCTransporterItem : public QCPickItem, public QThingOwner {
  public:
    QCTransporterItem();
    ~QCTransporterItem() override;

    // On: free and hidden, registered with its controller. Off: unregistered.
    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    bool Click() override;

    // Shows the product at the start of the track and starts the glide.
    void LoadProduct(const std::string& product);
    // The track from start to end at speed (pixels a second); the glide starts again from 0.
    void PlaceOnTrack(float startX, float startY, float endX, float endY, float speed);

    bool IsCarrying() const { return mCarrying; }
    bool IsClicked() const { return mClicked; }
    QCTransporter* GetController() const { return mController; }
    // Seconds of the glide so far, and its length; a track of no speed never ends.
    float GetTravelTime() const { return float(mTravelMicros) * 1e-6f; }
    float GetTravelDuration() const { return float(mDurationMicros) * 1e-6f; }
    int32_t GetConnectionPointOffsetX() const { return mConnectionX; }
    int32_t GetConnectionPointOffsetY() const { return mConnectionY; }

  private:
    friend class QCTransporter;
    void step(float dt);
    void setFree();

    std::string mControllerName;
    QCTransporter* mController = nullptr;
    bool mCarrying = false, mClicked = false;
    float mStartX = 0.0f, mStartY = 0.0f, mEndX = 0.0f, mEndY = 0.0f, mSpeed = 0.0f;
    // The glide counted in whole microseconds, so steps of the frame clock add up exactly and the
    // end is met on the step that reaches it.
    int64_t mTravelMicros = 0, mDurationMicros = 0;
    bool mAtEnd = false;
    int32_t mConnectionX = 0, mConnectionY = 0;
};
