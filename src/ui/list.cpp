/*
 * Shows lines of text with one of them selected, painting them into an off-screen image that is
 * kept until mTextImageValid is cleared. LoadList sets up the scroll bar, the fonts and the
 * frames, then calls SetRect, which works out how many lines fit. UpdateRange turns the number of
 * lines into the bar's range, Tick copies the bar's position into mFirstShown, and UpdateTextImage
 * draws from that line down when Paint asks for it.
 */
#include "ui/list.h"

#include <algorithm>
#include <string_view>

#include "engine/textures/font.h"
#include "engine/textures/texture_manager.h"
#include "ui/button.h"
#include "ui/scroll_bar.h"
#include "ui/widget_alpha.h"

QCList::QCList(QCCandyWidget* parent) : QCCandyWidget(parent) {}

QCList::~QCList() = default;

// A spacing set in the layout wins; otherwise the highest layer that has a font decides, and
// without fonts it is 1. The result is never below 1, as SetRect and MouseDown divide by it.
int QCList::GetLineSpacing() const {
    if (mLineSpacing > 0) return mLineSpacing;
    for (int layer = kLayers - 1; layer >= 0; --layer)
        if (mLayers[layer].font) return std::max(1, mLayers[layer].font->GetHeight());
    return 1;
}

void QCList::LoadList(XmlNode node, QCEngine* app) {
    ReadAttributeInt(node, "line_spacing", mLineSpacing);
    ReadAttributeInt(node, "left", mLeft);
    mSelectionColor = {0, 0, 0, 0};
    ReadAttributeColor(node, "sel_color", mSelectionColor);
    QCCandyWidget::Load(node);
    platform::Rect logical = GetLogicalRect();
    mTextWidth = logical.w - mLeft;
    LoadScrollBar(node);

    for (XmlNode attr : node.children("textattr")) {
        TextAttr read = ReadTextAttr(attr, -1);
        if (read.layer >= 0) SetTextAttr(read.layer, read.font, read.color, read.disabled);
    }
    if (XmlNode texture = node.find_child_by_attribute("texture", "id", "normal"))
        mNormalFrame.Load(texture, logical.w, logical.h);
    if (XmlNode texture = node.find_child_by_attribute("texture", "id", "disabled"))
        mDisabledFrame.Load(texture, logical.w, logical.h);
    if (XmlNode texture = node.find_child_by_attribute("texture", "id", "check")) LoadCheckFrame(texture);
    if (IsVisibleInTree()) Activate();
    // Comes last because the line spacing may depend on the fonts just read, and the bar must
    // exist to get its range and start position.
    SetRect(logical.x, logical.y, logical.w, logical.h);
}

void QCList::LoadScrollBar(XmlNode node) {
    XmlNode element = node.find_child_by_attribute("element", "name", "scroll");
    if (!element) return;
    auto bar = std::make_unique<QCScrollBar>(this);
    bar->Load(element);
    mScrollBar = AddChild("scroll", std::move(bar));
    platform::Rect logical = GetLogicalRect();
    int barWidth = mScrollBar->GetLogicalRect().w;
    mScrollBar->SetRect(logical.w - barWidth, 0, barWidth, logical.h);
    mTextWidth = logical.w - barWidth - mLeft;
    QCButton* up = mScrollBar->GetUpButton();
    QCButton* down = mScrollBar->GetDownButton();
    QCButton* thumb = mScrollBar->GetThumb();
    int upHeight = up ? up->GetLogicalRect().h : 0;
    int downHeight = down ? down->GetLogicalRect().h : 0;
    int thumbHeight = thumb ? thumb->GetLogicalRect().h : 0;
    if (up) up->SetPos(0, 0);
    if (down) down->SetPos(0, logical.h - downHeight);
    // Both x ends are 0, so the thumb moves only down the bar, between the two buttons. With a
    // height of 200, buttons of 16 and a thumb of 20, its top runs from 16 to 164.
    mScrollBar->SetTrack(0, 0, upHeight, logical.h - downHeight - thumbHeight);
}

// Its size is read from the image, which is held only while it is read.
void QCList::LoadCheckFrame(XmlNode texture) {
    std::string name;
    ReadAttributeString(texture, "texture", name);
    TextureManager* manager = GetTextureManager();
    TextureRef ref = manager ? manager->GetTexture(name) : TextureRef();
    ref.Acquire();
    std::shared_ptr<platform::Image> image = ref.GetImage();
    int32_t u = 0, v = 0;
    ReadAttributeInt(texture, "u", u);
    ReadAttributeInt(texture, "v", v);
    // Unless the layout gives a size, the frame takes what is left of the image right of u and
    // below v: a width of 64 with u 16 gives 48.
    int32_t width = image ? image->GetWidth() - u : 0;
    int32_t height = image ? image->GetHeight() - v : 0;
    ReadAttributeInt(texture, "width", width);
    ReadAttributeInt(texture, "height", height);
    ref.Release();
    mCheckFrame.SetTexture(ref);
    mCheckFrame.SetRect(u, v, width, height);
}

void QCList::SetTextAttr(int layer, platform::Font* font, platform::Color color, platform::Color disabled) {
    if (layer < 0 || layer >= kLayers) return;
    mLayers[layer] = {font, color, color, disabled};
    mTextImageValid = false;
}

void QCList::SetTexture(const TextureRef& texture) {
    for (SpriteFrame* frame : {&mNormalFrame, &mDisabledFrame}) {
        // Read before SetTexture replaces the reference, so that a frame in use goes on with an
        // acquired texture.
        bool acquired = frame->GetTexture().IsAcquired();
        frame->SetTexture(texture);
        if (acquired) frame->GetTexture().Acquire();
    }
}

// The range follows the lines, so that a list filled after its load scrolls over all of them.
void QCList::AddItem(const std::u16string& line) {
    mLines.push_back(line);
    UpdateRange();
    mTextImageValid = false;
}

// The selected and ticked indexes stay as they are and apply to the lines added next.
void QCList::ClearItems() {
    mLines.clear();
    UpdateRange();
    mTextImageValid = false;
}

void QCList::UpdateRange() {
    if (!mScrollBar) return;
    int spacing = GetLineSpacing();
    int height = GetLogicalRect().h;
    int lines = int(mLines.size());
    int range = height < mShownLineCount * spacing ? lines - mShownLineCount + 1 : lines - mShownLineCount;
    mScrollBar->SetRange(std::max(0, range));
}

void QCList::SetRect(int x, int y, int width, int height) {
    mShownLineCount = height / GetLineSpacing() + 1;
    QCCandyWidget::SetRect(x, y, width, height);
    mTextImage.reset();
    if (!mScrollBar) return;
    UpdateRange();
    mScrollBar->SetPosition(0);
}

void QCList::Tick() {
    if (mScrollBar && mScrollBar->GetPosition() != mFirstShown) {
        mFirstShown = mScrollBar->GetPosition();
        mTextImageValid = false;
    }
    QCCandyWidget::Tick();
}

void QCList::MouseDown(int x, int y, int clickCount) {
    int spacing = GetLineSpacing();
    int row = y / spacing;
    if (row >= 0 && row + mFirstShown < int(mLines.size())) mSelected = row + mFirstShown;
    // When the selected line ends below the bottom edge, the list scrolls on by one line. With
    // height 90 and spacing 20, a click at y 85 selects row 4, which would end at 100.
    if (GetLogicalRect().h < (mSelected - mFirstShown + 1) * spacing) {
        ++mFirstShown;
        // Without this the next Tick would put mFirstShown back to the bar's old position.
        if (mScrollBar) mScrollBar->SetPosition(mFirstShown);
    }
    mTextImageValid = false;
}

void QCList::UpdateTextImage() {
    platform::Rect logical = GetLogicalRect();
    if (!BeginLabelImage(mTextImage, mTextImageValid, logical.w, logical.h)) return;
    platform::Graphics g(mTextImage.get());
    int spacing = GetLineSpacing();
    int checkHeight = mCheckFrame.GetHeight();
    for (int line = std::max(0, mFirstShown), y = 0; y < logical.h && line < int(mLines.size());
         ++line, y += spacing) {
        if (line == mSelected) {
            g.SetColor(mSelectionColor);
            g.FillRect(0, y, mLeft + mTextWidth, spacing);
        }
        if (line == mTickedLine) {
            g.SetColorizeImages(false);
            mCheckFrame.DrawAt(g, 0.0f, float(y + (spacing - checkHeight) / 2));
        }
        for (const TextLayer& layer : mLayers) {
            if (!layer.font) continue;
            g.SetColor(IsDisabled() ? layer.disabled : layer.color);
            // Centres each font in the line: spacing 20, height 14 and ascent 11 put the baseline
            // 3 + 11 = 14 below y.
            int baseline = y + (spacing - layer.font->GetHeight()) / 2 + layer.font->GetAscent();
            layer.font->DrawString(g, mLeft, baseline, mLines[size_t(line)]);
        }
    }
}

void QCList::Paint(platform::Graphics& g) {
    SetTreeAlphaColor(g, *this);
    platform::Rect area{0, 0, GetWidth(), GetHeight()};
    bool useDisabled = IsDisabled() && !mDisabledFrame.GetTexture().IsEmpty();
    (useDisabled ? mDisabledFrame : mNormalFrame).Draw(g, area);
    UpdateTextImage();
    if (!mTextImage) return;
    platform::Rect logical = GetLogicalRect();
    // The text image has the logical size and is stretched to the widget's current size.
    g.DrawImage(mTextImage.get(), area, {0, 0, logical.w, logical.h});
}

void QCList::Activate() {
    QCCandyWidget::Activate();
    mNormalFrame.GetTexture().Acquire();
    mDisabledFrame.GetTexture().Acquire();
    mCheckFrame.GetTexture().Acquire();
}

// Gives back what Activate acquired; the text image is built again at a later Paint.
void QCList::Deactivate() {
    QCCandyWidget::Deactivate();
    mNormalFrame.GetTexture().Release();
    mDisabledFrame.GetTexture().Release();
    mCheckFrame.GetTexture().Release();
    mTextImage.reset();
    mTextImageValid = false;
}
