#include "ui/candy_widget.h"

#include <string_view>

#include "engine/helpers.h"
#include "graphics/effect_runner.h"

QCCandyWidget::QCCandyWidget(QCCandyWidget* parent) : mParentWidget(parent) {
    platform::Widget::SetVisible(false);
}

QCCandyWidget::~QCCandyWidget() = default;

void QCCandyWidget::Show() {
    if (mShowPending) return;
    OnBeforeShow();
    if (!RunAction("onshow", false)) {
        ApplyVisibility(true);
        return;
    }
    mHidePending = false;
    mShowPending = true;
}

void QCCandyWidget::Hide() {
    if (mHidePending) return;
    OnBeforeHide();
    if (!RunAction("onhide", false)) {
        ApplyVisibility(false);
        return;
    }
    mShowPending = false;
    mHidePending = true;
}

void QCCandyWidget::HideChildren() {
    for (const auto& [name, child] : mNamedChildren) child->Hide();
}

void QCCandyWidget::ApplyVisibility(bool visible) {
    if (visible == IsVisible()) return;
    mShowPending = false;
    mHidePending = false;
    if (visible) {
        platform::Widget::SetVisible(true);
        ActivateTree();
        return;
    }
    DeactivateTree();
    platform::Widget::SetVisible(false);
}

bool QCCandyWidget::IsVisibleInTree() const {
    for (const QCCandyWidget* w = this; w; w = w->mParentWidget)
        if (!w->IsVisible()) return false;
    return true;
}

// Every visible child of the tree, so that a child drawn under a name already taken has its
// textures too. A widget on screen already is not activated again.
void QCCandyWidget::ActivateTree() {
    if (!IsVisibleInTree()) return;
    if (!mActive) {
        mActive = true;
        Activate();
    }
    for (const auto& child : GetChildren()) {
        auto* candy = dynamic_cast<QCCandyWidget*>(child.get());
        if (candy && candy->IsVisible()) candy->ActivateTree();
    }
}

void QCCandyWidget::DeactivateTree() {
    if (IsVisibleInTree()) deactivateActive();
}

// Every widget of the subtree that is on screen goes off it, whatever its ancestors show now.
void QCCandyWidget::deactivateActive() {
    if (mActive) {
        mActive = false;
        Deactivate();
    }
    for (const auto& child : GetChildren())
        if (auto* candy = dynamic_cast<QCCandyWidget*>(child.get())) candy->deactivateActive();
}

void QCCandyWidget::Activate() {
    if (mHasAlphaFrame) mAlphaFrame.GetTexture().Acquire();
}

void QCCandyWidget::Deactivate() {
    if (mHasAlphaFrame) mAlphaFrame.GetTexture().Release();
}

void QCCandyWidget::Load(XmlNode node) {
    int32_t x = 0, y = 0, width = 0, height = 0;
    ReadAttributeCoordinate(node, "x", x);
    ReadAttributeCoordinate(node, "y", y);
    ReadAttributeCoordinate(node, "width", width);
    ReadAttributeCoordinate(node, "height", height);
    ReadAttributeString(node, "name", mName);
    bool flag = false;
    if (ReadAttributeBool(node, "visible", flag)) ApplyVisibility(flag);
    if (ReadAttributeBool(node, "disabled", flag)) SetDisabled(flag);
    SetRect(x, y, width, height);
    SetHasTransparencies(true);
    bool mouseVisible = true;
    ReadAttributeBool(node, "mousevisible", mouseVisible);
    SetMouseVisible(mouseVisible);
    ReadAttributeCoordinate(node, "scalepointx", mScalePoint.x);
    ReadAttributeCoordinate(node, "scalepointy", mScalePoint.y);

    // The first "alpha" frame only; it never advances and is never drawn.
    mAlphaFrame.GetTexture().Release();
    int alphaFrames = 0;
    for (XmlNode texture : node.children("texture")) {
        if (std::string_view(texture.attribute("id").value()) != "alpha") continue;
        if (++alphaFrames == 1) mAlphaFrame.Load(texture, width, height);
    }
    if (alphaFrames > 1)
        LogMessage("Error: QCCandyWidget::Load must contain only 1 alpha-frame. other frames are ignored!");
    mHasAlphaFrame = alphaFrames > 0;
    if (mHasAlphaFrame && IsVisibleInTree()) mAlphaFrame.GetTexture().Acquire();

    LoadEffect(node, GetWidgetEffectRunner());
}

QCCandyWidget* QCCandyWidget::FindChild(const std::string& name, bool deep,
                                        std::vector<QCCandyWidget*>* found) {
    auto it = mNamedChildren.find(name);
    if (it != mNamedChildren.end()) {
        if (found) found->push_back(it->second);
        return it->second;
    }
    if (!deep) return nullptr;
    for (const auto& [childName, child] : mNamedChildren)
        if (QCCandyWidget* hit = child->FindChild(name, false, found)) return hit;
    return nullptr;
}

bool QCCandyWidget::CanAdoptChild(const QCCandyWidget* child) const {
    if (!child || child == this) return false;
    for (const QCCandyWidget* w = mParentWidget; w; w = w->mParentWidget)
        if (w == child) return false;
    return !child->IsAncestorOf(this);
}

// A child that comes from the screen (a visible root, or a widget made under a parent on screen)
// goes off it when this tree is not on screen; one that joins a tree on screen comes on it.
void QCCandyWidget::AdoptChild(const std::string& name, std::unique_ptr<QCCandyWidget> child) {
    QCCandyWidget* added = child.get();
    bool onScreen = added->IsVisible() && IsVisibleInTree();
    if (!onScreen) added->deactivateActive();
    added->mName = name;
    added->mParentWidget = this;
    AddWidget(std::move(child));
    if (!mNamedChildren.emplace(name, added).second)
        LogMessage("Предупреждение! Окно с именем <%s> уже присутствует", name.c_str());
    if (onScreen) added->ActivateTree();
    OnChildAdded(name, added);
}

QCCandyWidget* QCCandyWidget::MoveChild(const std::string& name, QCCandyWidget* child) {
    if (!CanAdoptChild(child) || !child->GetParent()) return nullptr;
    // From one tree on screen to another: its textures and its modal stay.
    child->mMovingOnScreen = child->IsVisible() && IsVisibleInTree();
    std::unique_ptr<platform::Widget> taken = child->GetParent()->RemoveWidget(child);
    child->mMovingOnScreen = false;
    if (!taken) return nullptr;
    taken.release();  // the same object as child, owned again below
    return AddChild(name, std::unique_ptr<QCCandyWidget>(child));
}

std::unique_ptr<QCCandyWidget> QCCandyWidget::DetachChild(QCCandyWidget* child) {
    std::unique_ptr<platform::Widget> removed = RemoveWidget(child);
    if (!removed) return nullptr;
    removed.release();
    return std::unique_ptr<QCCandyWidget>(child);
}

// A widget out of its tree is off screen until it joins one that is on screen.
std::unique_ptr<platform::Widget> QCCandyWidget::RemoveWidget(platform::Widget* child) {
    if (child && child->GetParent() == this)
        if (auto* leaving = dynamic_cast<QCCandyWidget*>(child); leaving && !leaving->mMovingOnScreen)
            leaving->deactivateActive();
    std::unique_ptr<platform::Widget> removed = platform::Widget::RemoveWidget(child);
    auto* candy = dynamic_cast<QCCandyWidget*>(removed.get());
    if (!candy) return removed;
    auto it = mNamedChildren.find(candy->mName);
    if (it != mNamedChildren.end() && it->second == candy) mNamedChildren.erase(it);
    candy->mParentWidget = nullptr;
    return removed;
}

void QCCandyWidget::CollectDescendants(std::vector<QCCandyWidget*>& list) const {
    for (const auto& child : GetChildren()) {
        auto* candy = dynamic_cast<QCCandyWidget*>(child.get());
        if (!candy) continue;
        list.push_back(candy);
        candy->CollectDescendants(list);
    }
}

void QCCandyWidget::Tick() {
    float p = 1.0f;
    for (const QCCandyWidget* w = mParentWidget; w; w = w->mParentWidget) p *= w->mScale;
    float s = mScale;
    int x = SaturateToInt32(
        (s * float(int64_t(mOffset.x) + mLogical.x - mScalePoint.x) + float(mScalePoint.x)) * p);
    int y = SaturateToInt32(
        (s * float(int64_t(mOffset.y) + mLogical.y - mScalePoint.y) + float(mScalePoint.y)) * p);
    int width = SaturateToInt32(float(mLogical.w) * s * p);
    int height = SaturateToInt32(float(mLogical.h) * s * p);
    platform::Widget::Resize(x, y, width, height);
    platform::Widget::Update();
    // The framework's redraw request only: a widget that keeps an image of its own (the edit box's
    // text) is told of its own changes, so an unchanged image keeps its content and the frame is not
    // drawn again.
    platform::Widget::MarkDirty();
}

void QCCandyWidget::SetRect(int x, int y, int width, int height) {
    mLogical = {x, y, width, height};
    platform::Widget::Resize(x, y, width, height);
}

void QCCandyWidget::SetPos(int x, int y) {
    mLogical.x = x;
    mLogical.y = y;
    platform::Widget::Resize(x, y, mLogical.w, mLogical.h);
}

bool QCCandyWidget::HitTest(int x, int y) {
    return !mHasAlphaFrame || mAlphaFrame.HitTest(x, y);
}

std::vector<QEffectItem*> QCCandyWidget::GetEffectChildren() {
    std::vector<QEffectItem*> items;
    for (const auto& child : GetChildren())
        if (auto* item = dynamic_cast<QEffectItem*>(child.get())) items.push_back(item);
    return items;
}

float QCCandyWidget::GetTreeAlpha() const {
    float alpha = 1.0f;
    for (const QCCandyWidget* w = this; w; w = w->mParentWidget) alpha *= w->mAlpha;
    return alpha;
}

void ShowOrHide(QCCandyWidget* widget, bool shown) {
    if (!widget) return;
    if (shown)
        widget->Show();
    else
        widget->Hide();
}
