/*
 * Keeps pointers to two named children, picked up as they are added, and forwards what happens on
 * the tile to the parent widget. The setters work through those pointers, so they have an effect
 * once the matching child has been added.
 */
#include "ui/upgrade_ico.h"

#include <vector>

#include "ui/button.h"
#include "ui/text.h"

QCUpgradeIco::QCUpgradeIco(QCCandyWidget* parent, QCEngine* app) : QCDialog(parent, app) {}

bool QCUpgradeIco::IsIconButton(const platform::Widget* widget) const {
    // The null test matters before the icon exists: a null widget would otherwise equal the null
    // mIcon.
    return widget && widget == mIcon;
}

void QCUpgradeIco::SetCost(const std::u16string& cost) {
    if (mCost) mCost->SetLabel(cost);
}

void QCUpgradeIco::SetIconTextures(const std::string& normal, const std::string& over) {
    if (normal.empty() || over.empty() || !mIcon) return;
    for (int state = 0; state < QCButton::kStates; ++state) {
        FrameSequence& frames = mIcon->GetFrames(QCButton::State(state));
        const std::string& texture = state == QCButton::kOver ? over : normal;
        std::vector<platform::Rect> sizes;
        for (size_t i = 0; i < frames.GetFrameCount(); ++i)
            sizes.push_back({0, 0, frames.GetFrameWidth(i), frames.GetFrameHeight(i)});
        // Sizes are noted before the old textures are detached, then used to give the new ones the
        // same frame rectangles.
        frames.DetachTextures();
        for (size_t i = 0; i < sizes.size(); ++i)
            frames.SetFrameTexture(i, texture, 0, 0, sizes[i].w, sizes[i].h, "");
        // The button takes its textures when it comes on screen.
        if (!mIcon->IsVisibleInTree()) frames.ReleaseTextures();
    }
}

void QCUpgradeIco::OnChildAdded(const std::string& name, QCCandyWidget* child) {
    // A child with this name but another class is passed over, leaving the pointer as it was.
    if (name == "ico_product")
        if (auto* button = dynamic_cast<QCButton*>(child)) mIcon = button;
    if (name == "current_cost")
        if (auto* text = dynamic_cast<QCText*>(child)) mCost = text;
}

void QCUpgradeIco::OnEffectFinished(const std::string& commandName, QEffectItem* item) {
    if (auto* parent = dynamic_cast<QCCandyWidget*>(GetParent())) parent->OnEffectFinished(commandName, item);
}

void QCUpgradeIco::ButtonMouseEnter(platform::Widget* sender) {
    if (auto* parent = dynamic_cast<QCDialog*>(GetParent())) parent->ButtonMouseEnter(sender);
}

void QCUpgradeIco::ButtonMouseLeave(platform::Widget* sender) {
    if (auto* parent = dynamic_cast<QCDialog*>(GetParent())) parent->ButtonMouseLeave(sender);
}
