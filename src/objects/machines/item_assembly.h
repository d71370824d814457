// The assembly table, "item_assembly": the title character puts products into its receive slots one
// at a time; when they form one of its recipes it works for the recipe's time and offers the recipe's
// product. Its push button clears a combination that makes nothing.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "objects/machines/breakdown_helper.h"
#include "world/held_thing.h"
#include "world/pick_item.h"

class QCFlagInterface;
class QCPersButton;

struct ReceiveSlot {
    std::string alias;
    QCItemPart* part = nullptr;
    std::string product;  // empty: free
};

struct Recipe {
    std::string product;
    float work_time = 0.0f, advanced_work_time = 0.0f;
    std::set<std::string> in_products;
};

class QCItemAssembly : public QCPickItem, public QThingOwner, public QCBreakdownHelper {
  public:
    enum State { kCreated = 0, kWaiting = 1, kClearing = 2, kWorking = 3, kDone = 4 };

    QCItemAssembly();

    void SetActive(bool on) override;
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void BindLevel(XmlNode placement) override;
    void Load(XmlNode node) override;
    void Update() override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;
    void OnMessage(const std::string& message) override;

    int GetState() const { return mState; }
    const std::vector<ReceiveSlot>& GetSlots() const { return mSlots; }
    const std::vector<Recipe>& GetRecipes() const { return mRecipes; }
    // The finished product waiting to be taken; empty when none.
    const std::string& GetProduct() const { return mProduct; }
    float GetWorkTimer() const { return mWorkTimer; }
    float GetWorkDuration() const { return mWorkDuration; }
    bool IsWorkStarted() const { return mWorkStarted; }
    bool IsFinished() const { return mFinished; }
    QCItemPart* GetGeneratePart() const { return mGeneratePart; }

  private:
    // The part of that alias; a warning naming what it would show when there is none.
    QCItemPart* findPart(const std::string& alias, const char* shown) const;
    void loadRecipe(XmlNode node);
    void setState(int state);
    void clearEnded();
    void workBegins();
    void workIdleEnded();
    static void showProduct(QCItemPart* part, const std::string& product);
    void clearSlots();
    void putIn(const std::string& product);
    void checkRecipes();
    // The push button button_id names; with warnMissing a name that names none is logged.
    QCPersButton* findButton(bool warnMissing) const;

    std::vector<ReceiveSlot> mSlots;
    std::vector<Recipe> mRecipes;
    int mState = kCreated;
    std::string mButtonId;
    std::string mGenerateAliace;
    QCItemPart* mGeneratePart = nullptr;
    float mWorkTimer = 0.0f, mWorkDuration = 0.0f;
    std::string mProduct;
    bool mActive = false, mWorkStarted = false, mFinished = false;
    std::string mUpgradeStage1;
    QCFlagInterface* mFlags = nullptr;
    // A button_id of no push button is told on the first activation only.
    bool mLoggedButton = false;
};
