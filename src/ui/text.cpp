/*
 * Turns a label with %name% references into shown text and paints it over a background frame.
 * Changes to the label or the text style lower one of two flags: mShownTextValid for the expanded
 * string, mTextImageValid for the picture made from it. Tick repairs the first, expanding the
 * label while the widget is visible, and lowers the second; Paint repairs the second by rewriting
 * the image. So a new label appears after a Tick, whereas a new colour or spacing needs just a
 * Paint.
 */
#include "ui/text.h"

#include <string_view>

#include "engine/text/text_variables.h"
#include "engine/textures/font.h"

namespace {

const std::u16string& variableValue(const std::string& name) {
    static const std::u16string empty;
    TextVariables* variables = GetTextVariables();
    return variables ? variables->GetText(name) : empty;
}

// The name between two signs, a byte per character as the variables' names are.
std::string variableName(std::u16string_view text) {
    std::string name;
    // Just the low byte survives, so U+0141 would become 0x41, the letter A; names must keep to
    // one-byte characters to be found.
    for (char16_t ch : text) name += char(ch & 0xFF);
    return name;
}

// A text has no upper layer of its own: "upper" is the normal one.

}  // namespace

QCText::QCText(QCCandyWidget* parent, QCEngine* app) : QCCandyWidget(parent), mApp(app) {}

QCText::~QCText() = default;

void QCText::SetLabel(const std::u16string& label) {
    MarkDirty();
    mLabel = label;
    // Tick returns early for an empty label, so clearing the shown text here is what makes Paint
    // stop drawing the old words.
    mShownText.clear();
    mVariables.clear();
    mShownTextValid = false;
}

void QCText::SetTextAttr(int layer, platform::Font* font, platform::Color color, platform::Color disabled) {
    if (layer < 0 || layer >= kTextLayers) return;
    mLayers[layer] = {font, color, color, disabled};
    MarkDirty();
    mTextImageValid = false;
}

void QCText::SetLineSpacing(int32_t spacing) {
    if (spacing == mLineSpacing) return;
    mLineSpacing = spacing;
    MarkDirty();
    mTextImageValid = false;
}

void QCText::SetTexture(const TextureRef& texture) {
    for (SpriteFrame& frame : mFrames) frame.SetTexture(texture);
}

void QCText::SetFrame(Frame frame, const TextureRef& texture, const platform::Rect& source) {
    if (frame != kNormalFrame && frame != kDisabledFrame) return;
    mFrames[frame].SetTexture(texture);
    mFrames[frame].SetRect(source.x, source.y, source.w, source.h);
}

void QCText::Load(XmlNode node) {
    QCCandyWidget::Load(node);
    std::string labelId;
    SetLabel(ReadAttributeString(node, "label", labelId) ? LocalizedLabel(labelId) : std::u16string());
    // These three are written straight into the members; the image still follows them because
    // SetLabel has already made the next expansion due.
    ReadAttributeInt(node, "line_spacing", mLineSpacing);
    ReadAttributeInt(node, "justify", mJustify);
    ReadAttributeInt(node, "valign", mVerticalAlignment);
    for (XmlNode attr : node.children("textattr")) LoadTextAttr(attr);

    LoadNormalAndDisabledFrames(node, mFrames, GetLogicalRect(), IsVisibleInTree());
}

// "upper" and "normal" both give layer 2: the later element replaces the earlier one.
void QCText::LoadTextAttr(XmlNode attr) {
    TextAttr read = ReadTextAttr(attr, kLayerNormal);
    if (read.layer >= 0) SetTextAttr(read.layer, read.font, read.color, read.disabled);
}

void QCText::Activate() {
    QCCandyWidget::Activate();
    for (SpriteFrame& frame : mFrames) frame.GetTexture().Acquire();
}

void QCText::Deactivate() {
    QCCandyWidget::Deactivate();
    // mShownTextValid stays as it is: on return with unchanged variables, Paint rebuilds the image
    // and "onchange" does not run again.
    mTextImage.reset();
    mTextImageValid = false;
    for (SpriteFrame& frame : mFrames) frame.GetTexture().Release();
}

void QCText::SetDisabled(bool disabled) {
    QCCandyWidget::SetDisabled(disabled);
    mTextImageValid = false;
}

bool QCText::VariablesChanged() const {
    for (const auto& [name, value] : mVariables)
        if (variableValue(name) != value) return true;
    return false;
}

// Each %name% becomes the variable's value, recorded; an opening sign without a closing one drops
// the rest.
void QCText::ExpandLabel() {
    mVariables.clear();
    mShownText.clear();
    std::u16string_view rest = mLabel;
    while (!rest.empty()) {
        size_t open = rest.find(u'%');
        // With no sign left, open is npos and substr takes the whole rest. For "Cost %money%!"
        // with money at 50, the passes add "Cost ", then "50", then "!"; "5% off" ends as "5".
        mShownText += rest.substr(0, open);
        if (open == std::u16string_view::npos) break;
        size_t close = rest.find(u'%', open + 1);
        if (close == std::u16string_view::npos) break;
        std::string name = variableName(rest.substr(open + 1, close - open - 1));
        const std::u16string& value = variableValue(name);
        mShownText += value;
        mVariables[name] = value;
        rest = rest.substr(close + 1);
    }
}

void QCText::Tick() {
    QCCandyWidget::Tick();
    if (!IsVisibleInTree() || mLabel.empty()) return;
    if (VariablesChanged()) mShownTextValid = false;
    if (mShownTextValid) return;
    // Raised before the action runs, so a SetLabel made by "onchange" can lower it again and be
    // expanded on the next Tick.
    mShownTextValid = true;
    mTextImageValid = false;
    ExpandLabel();
    RunAction("onchange", false);
}

void QCText::UpdateTextImage() {
    platform::Rect logical = GetLogicalRect();
    if (!BeginLabelImage(mTextImage, mTextImageValid, logical.w, logical.h)) return;
    // Alignments other than -1, 0 and 1 have no rectangle to write in.
    if (mVerticalAlignment < -1 || mVerticalAlignment > 1) return;
    platform::Rect rect =
        mVerticalAlignment == -1
            ? platform::Rect{0, 0, logical.w, logical.h}
            : AlignedTextRect(mLayers, logical.w, logical.h, mShownText, mLineSpacing, mVerticalAlignment);
    LayerColor which = IsDisabled() ? LayerColor::Disabled : LayerColor::Normal;
    WriteTextLayers(*mTextImage, mLayers, rect, mShownText, mLineSpacing, mJustify, which);
}

void QCText::Paint(platform::Graphics& g) {
    g.SetColorizeImages(true);
    g.SetColor({255, 255, 255, AlphaByte(GetTreeAlpha())});
    const SpriteFrame& disabledFrame = mFrames[kDisabledFrame];
    bool useDisabled = IsDisabled() && !disabledFrame.GetTexture().IsEmpty();
    (useDisabled ? disabledFrame : mFrames[kNormalFrame]).Draw(g, {0, 0, GetWidth(), GetHeight()});
    if (mShownText.empty()) return;
    UpdateTextImage();
    if (!mTextImage) return;
    // The image has the logical size and is stretched to the current one: text laid out at 200 by
    // 40 in a widget now 100 by 20 is drawn at half size, with the same line breaks.
    g.DrawImage(mTextImage.get(), {0, 0, GetWidth(), GetHeight()},
                {0, 0, mTextImage->GetWidth(), mTextImage->GetHeight()});
}
