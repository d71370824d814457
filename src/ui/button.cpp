/*
 * Turns mouse events into sounds, cursor changes, tooltip timing and listener calls, and draws the
 * frames of the current state with a cached label image on top. Load fills the frames, text layers
 * and sounds; Tick advances the frames and the tooltip clock; Paint writes the label again only
 * when its image is no longer valid. MouseDown and MouseUp share mPressStarted, which ties a click
 * to a press the button accepted.
 */
#include "ui/button.h"

#include <string_view>

#include "engine/sound/sound_manager.h"
#include "engine/textures/cursor_manager.h"
#include "engine/textures/font.h"
#include "platform/app_base.h"
#include "platform/widgets/widget_manager.h"
#include "ui/tooltip.h"

namespace {

// In the order of State, whose values index both this table and mFrames.
constexpr const char* kStateNames[QCButton::kStates] = {"normal", "over", "down", "disabled"};

std::string readSoundName(XmlNode node, const char* name) {
    std::string text;
    ReadAttributeText(node, name, text, kIdSize);
    return text;
}

void playSound(const std::string& name) {
    SoundManager* sounds = GetSoundManager();
    if (sounds && !name.empty()) sounds->PlaySound(name);
}

void setCursor(const char* mode) {
    if (CursorManager* cursors = GetCursorManager()) cursors->SetCursor(mode);
}

// The fixed update step, not measured time: animations and the tooltip clock move on by the same
// amount at each Tick.
float frameSeconds() {
    return float(platform::AppBase::kUpdateStepMs) / 1000.0f;
}

}  // namespace

QCButton::QCButton(QCCandyWidget* parent) : QCCandyWidget(parent) {}

QCButton::~QCButton() = default;

void QCButton::SetTextAttr(int layer, platform::Font* font, platform::Color color, platform::Color hover,
                           platform::Color disabled) {
    // The layer indexes mLayers directly below, so a number out of range must stop here.
    if (layer < 0 || layer >= kTextLayers) return;
    mLayers[layer] = {font, color, hover, disabled};
    MarkDirty();
    InvalidateLabel();
}

void QCButton::SetLabel(const std::u16string& label) {
    mLabel = label;
    InvalidateLabel();
}

void QCButton::Load(XmlNode node) {
    QCCandyWidget::Load(node);
    std::string labelId;
    // Without a "label" attribute the label is emptied, so loading again does not keep the old
    // text.
    SetLabel(ReadAttributeString(node, "label", labelId) ? LocalizedLabel(labelId) : std::u16string());
    ReadAttributeInt(node, "line_spacing", mLineSpacing);
    ReadAttributeInt(node, "justify", mJustify);
    ReadAttributeInt(node, "valign", mVerticalAlignment);
    ReadAttributeInt(node, "textXshift", mTextXShift);
    mHoverSound = readSoundName(node, "snd_hover");
    mClickSound = readSoundName(node, "snd_click");
    ReadAttributeString(node, "tooltip_id", mTooltipId);
    ReadAttributeFloat(node, "tooltip_time", mTooltipTime);

    platform::Rect logical = GetLogicalRect();
    for (int state = 0; state < kStates; ++state) {
        mFrames[state].Clear();
        mFrames[state].Load(node, kStateNames[state], logical.w, logical.h);
        // The base Load may already have put the button on screen, and a widget that is active is
        // not activated again, so frames loaded now must acquire their textures here.
        if (IsVisibleInTree()) mFrames[state].AcquireTextures();
    }

    for (XmlNode attr : node.children("textattr")) {
        TextAttr read = ReadTextAttr(attr, kLayerUpper);
        if (read.layer >= 0) SetTextAttr(read.layer, read.font, read.color, read.hover, read.disabled);
    }
}

void QCButton::Activate() {
    QCCandyWidget::Activate();
    for (FrameSequence& frames : mFrames) frames.AcquireTextures();
}

void QCButton::Deactivate() {
    QCCandyWidget::Deactivate();
    for (FrameSequence& frames : mFrames) frames.ReleaseTextures();
    mLabelImage.reset();
    mLabelValid = false;
    // A press begun before the button left the screen must not become a click once it is back.
    mPressStarted = false;
}

void QCButton::SetDisabled(bool disabled) {
    QCCandyWidget::SetDisabled(disabled);
    // The label's colour depends on the disabled state, so the image has to be written again.
    InvalidateLabel();
}

void QCButton::InvalidateLabel() {
    mLabelValid = false;
}

// The listener hears last in every event: a click may close the button's screen.
void QCButton::Tick() {
    QCCandyWidget::Tick();
    for (FrameSequence& frames : mFrames) frames.Update(frameSeconds());
    AdvanceTooltip(frameSeconds());
    if (IsPressed() && mListener) mListener->ButtonDownTick(this);
}

void QCButton::MouseEnter() {
    setCursor("active");
    playSound(mHoverSound);
    mHovered = true;
    InvalidateLabel();
    ResetTooltip();
    if (mListener) mListener->ButtonMouseEnter(this);
}

void QCButton::MouseLeave() {
    setCursor("normal");
    mHovered = false;
    InvalidateLabel();
    ResetTooltip();
    if (mListener) mListener->ButtonMouseLeave(this);
}

void QCButton::MouseMove(int x, int y) {
    // Movement restarts the wait and hides the tooltip: only a mouse at rest brings it up.
    ResetTooltip();
    if (mListener) mListener->ButtonMouseMove(this, x, y);
}

void QCButton::MouseDrag(int x, int y) {
    ResetTooltip();
    if (mListener) mListener->ButtonMouseDrag(this, x, y);
}

void QCButton::MouseDown(int x, int y, int clickCount) {
    // Cleared ahead of the disabled test, so a press the button refuses leaves no earlier one
    // standing.
    mPressStarted = false;
    if (IsDisabled()) return;
    mPressStarted = true;
    playSound(mClickSound);
    MarkDirty();
    InvalidateLabel();
    ResetTooltip();
    if (mListener) mListener->ButtonPress(this, clickCount);
}

void QCButton::MouseUp(int x, int y, int clickCount) {
    // Taken and cleared before the returns below, so a press serves one release at most, even if
    // the button was disabled in between.
    bool pressedHere = mPressStarted;
    mPressStarted = false;
    if (IsDisabled() || !pressedHere) return;
    MarkDirty();
    InvalidateLabel();
    ResetTooltip();
    platform::WidgetManager* manager = GetManager();
    bool over = IsOver() && platform::Rect{0, 0, GetWidth(), GetHeight()}.Contains(x, y);
    // The press is already used up here: a release off the button or without focus ends it with no
    // click, and moving back over the button does not revive it.
    if (!over || !manager || !manager->HasAppFocus()) return;
    if (mListener) mListener->ButtonDepress(this);
}

// The tooltip is a sibling of the button, looked up by name among the parent's own children and no
// deeper. The lookup is made afresh each time, so no pointer to it can go stale.
QCCandyWidget* QCButton::FindTooltip() const {
    QCCandyWidget* dialog = GetParentWidget();
    if (mTooltipId.empty() || !dialog) return nullptr;
    return dialog->FindChild(mTooltipId, false);
}

void QCButton::ResetTooltip() {
    mHoverTime = 0.0f;
    if (QCCandyWidget* tooltip = FindTooltip()) tooltip->Hide();
}

// Shows the tooltip once, when the rest on the button passes the tooltip time.
void QCButton::AdvanceTooltip(float seconds) {
    // The clock stands still while the button is held down; MouseDown and MouseUp set it back to
    // zero.
    if (!mHovered || mTooltipTime <= 0.0f || IsDown()) return;
    float next = mHoverTime + seconds;
    // True for a single tick per rest. With a tooltip time of 0.5, a clock going from 0.49 to 0.51
    // passes both tests; the next tick starts at 0.51 and fails the first, until ResetTooltip
    // zeroes the clock.
    if (mHoverTime < mTooltipTime && mTooltipTime <= next)
        if (auto* tooltip = dynamic_cast<QCTooltip*>(FindTooltip())) tooltip->Show();
    mHoverTime = next;
}

// A button without "down" frames shows its "over" frames while pressed, and without those the
// normal ones. The disabled state has no such fallback.
QCButton::State QCButton::GetDrawnState() const {
    if (IsDisabled()) return kDisabled;
    bool hasOver = mFrames[kOver].GetFrameCount() > 0;
    if (IsPressed()) {
        if (mFrames[kDown].GetFrameCount() > 0) return kDown;
        return hasOver ? kOver : kNormal;
    }
    if (IsOver()) return hasOver ? kOver : kNormal;
    return kNormal;
}

void QCButton::UpdateLabelImage() {
    platform::Rect logical = GetLogicalRect();
    // The shift narrows the text area from the left: a logical width of 100 and a shift of 10
    // leave 90, which Paint draws starting at x 10.
    int width = logical.w - mTextXShift;
    // A true result means the text has to be written again, even if nothing else made the label
    // invalid.
    if (PrepareLabelImage(mLabelImage, width, logical.h)) mLabelValid = false;
    if (!mLabelImage || mLabelValid) return;
    platform::Rect rect =
        AlignedTextRect(mLayers, width, logical.h, mLabel, mLineSpacing, mVerticalAlignment);
    // Disabled outranks hover. Both inputs call InvalidateLabel when they change, otherwise the
    // old colour would stay in the image.
    LayerColor which = IsDisabled() ? LayerColor::Disabled
                       : mHovered   ? LayerColor::Hover
                                    : LayerColor::Normal;
    WriteTextLayers(*mLabelImage, mLayers, rect, mLabel, mLineSpacing, mJustify, which);
    mLabelValid = true;
}

void QCButton::Paint(platform::Graphics& g) {
    g.SetColorizeImages(true);
    // White leaves the images' own colours alone, so just the alpha, multiplied down the tree,
    // takes effect; the label below is drawn under the same setting.
    g.SetColor({255, 255, 255, AlphaByte(GetTreeAlpha())});
    mFrames[GetDrawnState()].Draw(g, {0, 0, GetWidth(), GetHeight()});
    if (mLabel.empty()) return;
    UpdateLabelImage();
    if (!mLabelImage) return;
    // The label is laid out at the logical size, and drawing it into the current size lets it
    // scale with the button without being written again.
    g.DrawImage(mLabelImage.get(), {mTextXShift, 0, GetWidth() - mTextXShift, GetHeight()},
                {0, 0, mLabelImage->GetWidth(), mLabelImage->GetHeight()});
}
