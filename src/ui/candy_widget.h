// The base of every widget, dialog, screen and HUD: a platform widget that effects can drive, with a
// logical rectangle scaled about a scale point and by its ancestors, an alpha that multiplies down
// the tree, named children, showing and hiding through "onshow" and "onhide", and an alpha frame
// that masks clicks.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/helpers.h"
#include "engine/textures/sprite_frame.h"
#include "graphics/effect_item.h"
#include "platform/widgets/widget.h"

// A candy widget joins a tree through AddChild (or MoveChild), which keeps the platform parent, the
// parent widget and the parent's name map the same; the tree owns it from then on. A widget taken
// out of a tree is deactivated, and one that joins a tree on screen is activated.
class QCCandyWidget : public platform::Widget, public QEffectItem {
  public:
    explicit QCCandyWidget(QCCandyWidget* parent = nullptr);
    ~QCCandyWidget() override;

    // Runs "onshow" (or "onhide"); without that action the widget is shown (hidden) at once. Ignored
    // while the same command is pending.
    void Show();
    void Hide();
    void HideChildren();
    bool IsShowPending() const { return mShowPending; }
    bool IsHidePending() const { return mHidePending; }
    bool IsVisibleInTree() const;
    void ActivateTree();
    void DeactivateTree();

    virtual void OnBeforeShow() {}
    virtual void OnBeforeHide() {}
    // On screen now: the textures it draws are acquired; Deactivate releases them.
    virtual void Activate();
    virtual void Deactivate();
    virtual void CustomRender(platform::Graphics& g) {}
    // The attributes every "element" of a dialog description has.
    virtual void Load(XmlNode node);
    // Looks in the own children by name and, when deep, in theirs: never further down.
    virtual QCCandyWidget* FindChild(const std::string& name, bool deep,
                                     std::vector<QCCandyWidget*>* found = nullptr);

    // Takes the child over under that name, in front of the others. Null (and the caller keeps the
    // child) for null, this widget or one of its ancestors.
    template <class T>
    T* AddChild(const std::string& name, std::unique_ptr<T>&& child) {
        T* added = child.get();
        if (!CanAdoptChild(added)) return nullptr;
        AdoptChild(name, std::unique_ptr<QCCandyWidget>(std::move(child)));
        return added;
    }
    // After a child joined under that name: screens bind their children here.
    virtual void OnChildAdded(const std::string& name, QCCandyWidget* child) {}
    // Moves a widget of some tree under this one: out of its parent (and its name), in here.
    QCCandyWidget* MoveChild(const std::string& name, QCCandyWidget* child);
    // Takes a child out, and its name out of the name map when the name is its own.
    std::unique_ptr<QCCandyWidget> DetachChild(QCCandyWidget* child);
    std::unique_ptr<platform::Widget> RemoveWidget(platform::Widget* child) override;
    // Every candy widget below this one, depth first, in the platform's child order.
    void CollectDescendants(std::vector<QCCandyWidget*>& list) const;

    // Per frame: the platform rectangle from the logical one, the scale, the scale point, the
    // offset and the ancestors' scales.
    virtual void Tick();
    // Draws nothing of its own.
    virtual void Paint(platform::Graphics& g) {}
    virtual void ApplyVisibility(bool visible);
    // The logical rectangle; the platform rectangle follows at the next Tick.
    virtual void SetRect(int x, int y, int width, int height);
    virtual void SetPos(int x, int y);
    bool HitTest(int x, int y) override;

    // The platform's calls, routed to the ones above.
    void Update() final { Tick(); }
    void Draw(platform::Graphics& g) final { Paint(g); }
    void SetVisible(bool visible) final { ApplyVisibility(visible); }
    void Resize(int x, int y, int width, int height) final { SetRect(x, y, width, height); }
    void Move(int x, int y) final { SetPos(x, y); }

    void SetAlpha(float alpha) override { mAlpha = alpha; }
    void SetScale(float scale) override { mScale = scale; }
    void SetScalePoint(IntPoint point) override { mScalePoint = point; }
    void SetOffset(IntPoint offset) override { mOffset = offset; }
    std::vector<QEffectItem*> GetEffectChildren() override;

    float GetAlpha() const { return mAlpha; }
    // Own alpha times every ancestor's: what the widget draws with.
    float GetTreeAlpha() const;
    float GetScale() const { return mScale; }
    IntPoint GetScalePoint() const { return mScalePoint; }
    IntPoint GetOffset() const { return mOffset; }
    platform::Rect GetLogicalRect() const { return mLogical; }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    QCCandyWidget* GetParentWidget() const { return mParentWidget; }
    bool HasAlphaFrame() const { return mHasAlphaFrame; }

  private:
    bool CanAdoptChild(const QCCandyWidget* child) const;
    void AdoptChild(const std::string& name, std::unique_ptr<QCCandyWidget> child);
    void deactivateActive();

    IntPoint mOffset;
    float mScale = 1.0f;
    IntPoint mScalePoint;
    float mAlpha = 1.0f;
    platform::Rect mLogical;
    QCCandyWidget* mParentWidget;
    std::map<std::string, QCCandyWidget*> mNamedChildren;  // the platform tree owns them
    bool mShowPending = false;
    bool mHidePending = false;
    bool mActive = false;          // activated and not deactivated since
    bool mMovingOnScreen = false;  // set by MoveChild while it takes the widget out
    std::string mName = "undefined";
    SpriteFrame mAlphaFrame;
    bool mHasAlphaFrame = false;
};

// Show or Hide as asked; nothing for a missing widget.
void ShowOrHide(QCCandyWidget* widget, bool shown);
