// The base of every object a level places: a named bundle of item parts with a skin, an
// orientation, a position, reactions to signals and a countdown timer; and the world's registries
// of the loaded level's objects.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/helpers.h"
#include "engine/services.h"
#include "graphics/effect_item.h"
#include "graphics/item_helper_manager.h"
#include "graphics/item_part.h"

class QCItem;

// One "event" child of a template: what a signal plays and sounds.
struct SignalEvent {
    std::string signal, part, sound, anim, generate_event;
    bool loop = false;
};

// [lower, upper) of 0..1 chooses anim.
struct WeightedAnim {
    float lower = 0.0f, upper = 0.0f;
    std::string anim;
};

// What level objects ask of the board that plays them; the game board implements it.
class QIItemBoard {
  public:
    virtual ~QIItemBoard() = default;
    virtual float GetUpgradeModifier(const std::string& id) { return 0.0f; }
};
inline QIItemBoard* GetItemBoard() {
    return ServiceSlot<QIItemBoard>::Get();
}

// Every object of the loaded level in creation order (the order of update, activation, binding and
// destruction), and by name (the first of a name). Filled and emptied by the level's LevelObjects.
extern std::vector<QCItem*> gItemList;
extern std::map<std::string, QCItem*> gItemsByName;

// The object of that name, or null.
QCItem* FindItem(const std::string& name);

// The "animation"/"chance" elements the path selects, laid end to end over 0..1 by their chances.
std::vector<WeightedAnim> LoadWeightedAnims(XmlNode node, const char* path);
bool StringInList(const std::string& text, const std::vector<std::string>& names);

class QCItem : public QEffectItem, public QIPartOwner, public QIHelperTarget {
  public:
    QCItem();
    ~QCItem() override;

    // QEffectItem: alpha and scale do nothing on an object.
    void SetVisible(bool visible) override;
    void SetOffset(IntPoint offset) override { mOffset = offset; }
    std::vector<QEffectItem*> GetEffectChildren() override;

    // Presence and skin by upgrade flags; the summed modifiers of the flags that are set.
    virtual float ApplyNominalFlags(bool activate);
    virtual void SetActive(bool on);
    virtual bool IsMobile() const { return false; }
    virtual void OnNotify(int code) {}
    void OnAnimEnd(QCItemPart* part, const std::string& anim) override {}
    virtual bool IsWalking() const { return false; }
    virtual bool IsBusy() const { return false; }
    virtual void SetHover(IntPoint mouse, bool on) { mHover = on; }
    virtual bool IsHovered() const { return mHover; }
    virtual bool CanAcceptDrop(QCItem* dragged, bool flag) { return false; }
    virtual void AcceptDrop(QCItem* dragged, bool flag) {}
    virtual void BindLevel(XmlNode placement);
    virtual void UnbindLevel();
    // The template; every class calls the base first.
    virtual void Load(XmlNode node);
    virtual void SetName(const std::string& name) { mName = name; }
    virtual void DestroyParts();
    virtual void Update();
    virtual bool Interact(QCItem* other, bool testOnly, int& result) { return false; }
    virtual std::string GetCursorName() const { return "normal"; }
    virtual void OnSignal(const std::string& signal);
    virtual void OnMessage(const std::string& message) {}
    virtual void OnGrab() {}
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override {
        return false;
    }

    // QIPartOwner
    IntPoint LocalToScreen(IntPoint local) const override { return local + mPosition + mOffset; }
    bool IsOwnerVisible() const override { return mVisible; }
    bool IsOwnerHovered() const override { return IsHovered(); }
    int GetOwnerTint() const override { return mTinted ? mTint : -1; }
    std::string GetOwnerName() const override { return mName; }

    bool PlayAnim(const std::string& anim, bool loop, bool applyOrient);
    bool PlayAnimAllParts(const std::string& anim, bool loop);
    bool PlayAnimRange(const std::string& anim, int32_t first, int32_t last, float fps, bool applyOrient);
    void StopAnim();
    void PauseParts(bool pause);
    void StopAtAnimEnd(const std::string& anim);
    std::string PlayRandomAnim(const std::vector<std::string>& names, bool loop);
    void PlayWeightedAnim(const std::vector<WeightedAnim>& anims);
    static std::string GetNextAnim(const std::vector<std::string>& sequence, const std::string& current,
                                   bool advance);

    void SetSkin(const std::string& skin, bool apply);
    void SetOrient(const std::string& orient, bool apply);
    // The parts' show or hide, then the object's own "onshow"/"onhide", or SetVisible at once.
    void Show(bool show);
    void RunActionAll(const std::string& action);

    QCItemPart* FindPart(const std::string& name, int index = 0) const;
    QCItemPart* FindPartByAlias(const std::string& alias) const override;
    QCItemPart* GetPartAt(int index) const;
    int32_t GetPartFrame(const std::string& partName) const;
    void SetKeyColor(platform::Color color);

    void StartTimer(float seconds, int code) {
        mTimer = seconds;
        mTimerCode = code;
    }
    bool IsTimerRunning() const { return mTimer != 0.0f; }
    bool NameStartsWith(const std::string& prefix) const { return mName.rfind(prefix, 0) == 0; }

    const std::string& GetName() const { return mName; }
    const std::string& GetClassName() const { return mClassName; }
    void SetClassName(const std::string& name) { mClassName = name; }
    IntPoint GetPosition() const { return mPosition; }
    void SetPosition(IntPoint position) { mPosition = position; }
    IntPoint GetOffset() const { return mOffset; }
    bool IsVisible() const { return mVisible; }
    bool IsInLevel() const { return mInLevel; }
    void SetInLevel(bool on) { mInLevel = on; }
    bool IsBound() const { return mBound; }
    const std::vector<std::unique_ptr<QCItemPart>>& GetParts() const { return mParts; }
    const std::string& GetSkin() const { return mSkin; }
    const std::string& GetBaseSkin() const { return mBaseSkin; }
    const std::string& GetOrient() const { return mOrient; }
    const std::string& GetCurrentAnim() const { return mCurrentAnim; }
    const std::string& GetHelperFlag() const { return mHelperFlag; }
    const std::string& GetParentName() const { return mParentName; }
    void SetParentName(const std::string& name) { mParentName = name; }
    const std::vector<std::string>& GetChildNames() const { return mChildNames; }
    void AddChildName(const std::string& name) { mChildNames.push_back(name); }
    const std::multimap<std::string, SignalEvent>& GetSignals() const { return mSignals; }
    const std::set<std::string>& GetNominalStartFlags() const { return mNominalStart; }
    const std::map<std::string, std::string>& GetNominalSkins() const { return mNominalSkins; }
    void SetTint(bool on, int value) {
        mTinted = on;
        mTint = value;
    }
    float GetTimer() const { return mTimer; }

  private:
    void loadParts(XmlNode node);
    void loadSignals(XmlNode node);
    // A generate_event, within what one outermost signal may raise.
    void raiseSignal(const std::string& signal);

    std::string mName, mClassName;
    bool mVisible = false, mInLevel = false, mHover = false;
    std::string mSkin, mBaseSkin, mOrient, mCurrentAnim;
    std::string mParentName;
    std::vector<std::string> mChildNames;
    std::vector<std::unique_ptr<QCItemPart>> mParts;
    std::map<std::string, QCItemPart*> mAliases;
    std::string mHelperFlag;
    std::multimap<std::string, SignalEvent> mSignals;
    std::set<std::string> mNominalStart;
    std::map<std::string, std::string> mNominalSkins;
    IntPoint mPosition, mOffset;
    bool mBound = false;
    bool mTinted = false;
    int mTint = 255;
    float mTimer = 0.0f;
    int mTimerCode = 0;
};
