/*
 * Edits one line of text by key and mouse and draws it through a cached image. The handlers move
 * mCaret and mHighlight, and the characters between them are the selection; FocusCursor then
 * shifts mFirstShown until the caret is in view. KeyDown and KeyChar both feed ProcessKey, which
 * takes a snapshot for undo, edits, repairs the positions and reports to the dialog. MarkDirty
 * invalidates the image, and the next Paint brings it up to date in UpdateTextImage. Positions are
 * measured in the font of layer 2, so that layer decides where the caret stands and how far the
 * text scrolls.
 */
#include "ui/edit_widget.h"

#include <algorithm>
#include <string_view>

#include "engine/textures/cursor_manager.h"
#include "engine/textures/font.h"
#include "platform/widgets/clipboard.h"
#include "platform/widgets/keys.h"
#include "platform/widgets/widget_manager.h"
#include "ui/dialog.h"
#include "ui/text_layer.h"
#include "ui/widget_alpha.h"

namespace {

// Characters that the keyboard sends with Ctrl held: the letter's place in the alphabet, so C
// gives 3 and Z gives 26.
constexpr char16_t kCopy = 3;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;
constexpr char16_t kUndo = 26;
// Blank space left and right of the text; the two margins together are the 8 that FocusCursor
// takes off the width.
constexpr int kMargin = 4;

}  // namespace

QCEditWidget::QCEditWidget(QCCandyWidget* parent) : QCCandyWidget(parent) {}

QCEditWidget::~QCEditWidget() = default;

void QCEditWidget::Load(XmlNode node) {
    QCCandyWidget::Load(node);
    // Back to opaque black first, so that a second Load does not start from the colour of an
    // earlier one.
    mHighlightColor = {0, 0, 0, 255};
    ReadAttributeColor(node, "hilite_color", mHighlightColor);
    for (XmlNode attr : node.children("textattr")) LoadTextAttr(attr);
    LoadNormalAndDisabledFrames(node, mFrames, GetLogicalRect(), IsVisibleInTree());
}

void QCEditWidget::LoadTextAttr(XmlNode attr) {
    TextAttr read = ReadTextAttr(attr, -1);
    if (read.layer >= 0) SetTextAttr(read.layer, read.font, read.color, read.hover);
}

void QCEditWidget::SetTextAttr(int layer, platform::Font* font, platform::Color color,
                               platform::Color highlighted) {
    if (layer < 0 || layer >= kLayers) return;
    mLayers[layer] = {font, color, highlighted};
    mTextImageValid = false;
}

void QCEditWidget::SetFrame(Frame frame, const TextureRef& texture, const platform::Rect& source) {
    SpriteFrame& target = mFrames[frame];
    // The new texture takes over the acquired state of the old one: on screen it must be acquired
    // now, off screen it waits for Activate.
    bool acquired = target.GetTexture().IsAcquired();
    target.SetTexture(texture);
    target.SetRect(source.x, source.y, source.w, source.h);
    if (acquired) target.GetTexture().Acquire();
}

void QCEditWidget::SetTexture(const TextureRef& texture) {
    for (SpriteFrame& frame : mFrames) {
        bool acquired = frame.GetTexture().IsAcquired();
        frame.SetTexture(texture);
        if (acquired) frame.GetTexture().Acquire();
    }
}

void QCEditWidget::SetText(const std::u16string& text, bool startAtLeft) {
    mText = text;
    if (mMaxLength > 0 && int(mText.size()) > mMaxLength) mText.resize(size_t(mMaxLength));
    mCaret = int(mText.size());
    // With the caret at the end, 0 selects the whole text. For an empty text both are 0, which
    // HasSelection takes as no selection.
    mHighlight = 0;
    if (startAtLeft) {
        mFirstShown = 0;
    } else {
        FocusCursor(true);
    }
    mTextImageValid = false;
    MarkDirty();
}

bool QCEditWidget::IsCharAllowed(char16_t ch) const {
    // The Cyrillic range runs from А to я, and Ё and ё lie outside it. HiliteWord and the Ctrl
    // jumps use this test for word boundaries too, so a change here moves those as well.
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') ||
           ch == u'_' || (ch >= 0x0410 && ch <= 0x044F);
}

// The width of the first length characters in the normal layer's font.
int QCEditWidget::TextWidth(int length) const {
    platform::Font* font = mLayers[2].font;
    if (!font || length <= 0) return 0;
    length = std::min(length, int(mText.size()));
    return int(font->StringWidth(std::u16string_view(mText).substr(0, size_t(length))));
}

int QCEditWidget::GetCharAt(int x, int y) const {
    int result = 0;
    int shown = TextWidth(mFirstShown);
    for (int i = mFirstShown; i < int(mText.size()); ++i) {
        int before = TextWidth(i) - shown;
        int after = TextWidth(i + 1) - shown;
        // The last character whose middle, plus 5, is not right of x wins. With characters 10 wide
        // and nothing scrolled, x = 9 gives 0, x = 10 gives 1 and x = 20 gives 2.
        if (x >= (before + after) / 2 + 5) result = i + 1;
    }
    return result;
}

void QCEditWidget::HiliteWord() {
    int length = int(mText.size());
    // With the caret behind the last character there is no character to start from, so nothing is
    // selected.
    if (mCaret < 0 || mCaret >= length) return;
    mHighlight = mCaret;
    while (mHighlight > 0 && IsCharAllowed(mText[size_t(mHighlight - 1)])) --mHighlight;
    while (mCaret < length && IsCharAllowed(mText[size_t(mCaret)])) ++mCaret;
    // Takes one character after the word as well: in "Ann Bob" with the caret at 1, the selection
    // runs from 0 to 4 and includes the space.
    if (mCaret < length) ++mCaret;
}

// Scrolling right stops once the first shown character reaches the caret, so that a box in which
// no character fits does not loop.
void QCEditWidget::FocusCursor(bool big) {
    int step = big ? 10 : 1;
    while (mCaret < mFirstShown) mFirstShown = std::max(0, mFirstShown - step);
    int width = GetWidth();
    // Scrolling left needs no measuring and is already done; scrolling right needs a font and at
    // least one pixel between the margins.
    if (!mLayers[2].font || width < 9) return;
    int last = std::max(0, int(mText.size()) - 1);
    // In a box 100 wide with 12 characters of 10 each and the caret at 12, the text before the
    // caret takes 120, not less than 92. A big step moves the first shown character to 10, which
    // leaves 20, and the loop ends.
    while (mFirstShown < mCaret && TextWidth(mCaret) - TextWidth(mFirstShown) >= width - 8) {
        int next = std::min({mFirstShown + step, mCaret, last});
        // Reached when the last character is already the first shown and the caret behind it still
        // does not fit.
        if (next <= mFirstShown) break;
        mFirstShown = next;
    }
}

void QCEditWidget::RemoveSelection() {
    // Call only with a selection: a highlight of -1 would become a huge start position and erase
    // would throw.
    int start = std::min(mCaret, mHighlight);
    int end = std::max(mCaret, mHighlight);
    mText.erase(size_t(start), size_t(end - start));
    mCaret = start;
    mHighlight = -1;
}

bool QCEditWidget::KeyHeld(int keyCode) const {
    platform::WidgetManager* manager = GetManager();
    return manager && manager->IsKeyDown(keyCode);
}

// False when the character is rejected or ignored.
bool QCEditWidget::TypeCharacter(char16_t ch, bool& undoStep) {
    if (ch < 32) return false;
    platform::Font* font = mLayers[2].font;
    if (font && font->CharWidth(ch) < 1) return false;
    // Counts what is left once the selection is replaced: a full box of 10 characters with 3
    // selected keeps 7 and still accepts a key.
    int kept = int(mText.size()) - (HasSelection() ? std::abs(mCaret - mHighlight) : 0);
    if (mMaxLength > 0 && kept >= mMaxLength) return false;
    if (HasSelection()) {
        RemoveSelection();
        undoStep = true;
    }
    // A caret that is not where the last edit left it starts a new undo step. Characters typed in
    // a row therefore share one step and are undone together.
    if (mCaret != mLastModification) undoStep = true;
    mText.insert(mText.begin() + mCaret, ch);
    ++mCaret;
    mLastModification = mCaret;
    mHighlight = -1;
    FocusCursor(false);
    return true;
}

void QCEditWidget::ProcessKey(int keyCode, char16_t ch) {
    // Done before the early returns below, so a rejected key also has the text drawn anew.
    mTextImage.reset();
    mTextImageValid = false;
    if (ch == 0 && (keyCode == platform::kVkShift || keyCode == platform::kVkControl)) return;
    bool shift = KeyHeld(platform::kVkShift);
    bool control = KeyHeld(platform::kVkControl);
    // Shift fixes the selection's start before the caret moves. If the caret then stays put, the
    // two are equal and the highlight is dropped at the end.
    if (shift && mHighlight < 0) mHighlight = mCaret;
    // Taken before any change, but it reaches mUndo only if this key opens an undo step.
    Snapshot before{mText, mCaret, mHighlight};
    bool undoStep = false;
    bool keepHighlight = false;
    int length = int(mText.size());

    // Without a selection these two fall through to the character branch, where IsCharAllowed
    // turns them away.
    if ((ch == kCopy || ch == kCut) && HasSelection()) {
        int start = std::min(mCaret, mHighlight);
        platform::SetClipboardText(
            std::u16string_view(mText).substr(size_t(start), size_t(std::abs(mCaret - mHighlight))));
        if (ch == kCut) {
            RemoveSelection();
            undoStep = true;
        } else {
            keepHighlight = true;
        }
    } else if (ch == kUndo) {
        // Swapping instead of copying leaves the undone state in mUndo, so a second undo brings it
        // back.
        std::swap(mText, mUndo.text);
        std::swap(mCaret, mUndo.caret);
        std::swap(mHighlight, mUndo.highlight);
        // No caret position equals -1, so the next edit opens a step of its own.
        mLastModification = -1;
        keepHighlight = true;
    } else if (ch == kPaste) {
        return;
    } else if (ch != 0) {
        if (!IsCharAllowed(ch)) return;
        // A character that TypeCharacter refuses, for instance in a full box, must not cost the
        // user the selection.
        keepHighlight = !TypeCharacter(ch, undoStep);
    } else if (keyCode == platform::kVkBack && length > 0) {
        if (HasSelection()) {
            RemoveSelection();
            undoStep = true;
        } else if (mCaret > 0) {
            if (mCaret != mLastModification) undoStep = true;
            // Set to where the caret will stand, so a run of Backspaces counts as one undo step.
            // Delete leaves the caret in place and records that position for the same reason.
            mLastModification = mCaret - 1;
            mText.erase(size_t(mCaret - 1), 1);
            --mCaret;
        }
    } else if (keyCode == platform::kVkDelete && length > 0) {
        if (HasSelection()) {
            RemoveSelection();
            undoStep = true;
        } else if (mCaret < length) {
            if (mCaret != mLastModification) undoStep = true;
            mLastModification = mCaret;
            mText.erase(size_t(mCaret), 1);
        }
    } else if (keyCode == platform::kVkEnd) {
        mCaret = length;
    } else if (keyCode == platform::kVkHome) {
        mCaret = 0;
    } else if (keyCode == platform::kVkLeft) {
        // Skips separators first, then the word: in "Ann Bob" Ctrl+Left goes from 7 to 4, then to
        // 0. Ctrl+Right skips in the opposite order and goes from 0 to 4.
        if (control) {
            while (mCaret > 0 && mCaret <= length && !IsCharAllowed(mText[size_t(mCaret - 1)])) --mCaret;
            while (mCaret > 0 && mCaret <= length && IsCharAllowed(mText[size_t(mCaret - 1)])) --mCaret;
        } else if (shift || !HasSelection()) {
            --mCaret;
        } else {
            // Without Shift an arrow closes the selection at its own side: with the ends at 2 and
            // 5, Left goes to 2 and Right to 5.
            mCaret = std::min(mCaret, mHighlight);
        }
    } else if (keyCode == platform::kVkRight) {
        if (control) {
            while (mCaret >= 0 && mCaret < length && IsCharAllowed(mText[size_t(mCaret)])) ++mCaret;
            while (mCaret >= 0 && mCaret < length && !IsCharAllowed(mText[size_t(mCaret)])) ++mCaret;
        } else if (shift || !HasSelection()) {
            ++mCaret;
        } else {
            mCaret = std::max(mCaret, mHighlight);
        }
    }

    // The arrow branches move without checking the ends, so Left at 0 arrives here as -1.
    mCaret = std::clamp(mCaret, 0, int(mText.size()));
    if (mHighlight > int(mText.size())) mHighlight = int(mText.size());
    // A caret that has moved is shown at once and for a full blink period.
    if (mCaret != before.caret) {
        mBlinkCounter = 0;
        mCaretShown = true;
    }
    FocusCursor(true);
    if ((!shift && !keepHighlight) || mHighlight == mCaret) mHighlight = -1;
    if (undoStep) mUndo = before;
    // Comes after the positions are repaired, so a dialog that reads the text and caret now gets
    // valid values.
    NotifyDialog();
    MarkDirty();
}

void QCEditWidget::NotifyDialog() {
    if (auto* dialog = dynamic_cast<QCDialog*>(GetParentWidget())) dialog->OnButtonClick(this);
}

// Only the editing keys: a typed key comes again as its character, which must still find the
// selection that it replaces.
void QCEditWidget::KeyDown(int keyCode) {
    switch (keyCode) {
        case platform::kVkBack:
        case platform::kVkEnd:
        case platform::kVkHome:
        case platform::kVkLeft:
        case platform::kVkRight:
        case platform::kVkDelete:
            ProcessKey(keyCode, 0);
            break;
        default:
            break;
    }
    QCCandyWidget::KeyDown(keyCode);
}

void QCEditWidget::KeyChar(char16_t ch) {
    ProcessKey(0, ch);
}

void QCEditWidget::GotFocus() {
    mCaretShown = true;
    mBlinkCounter = 0;
    MarkDirty();
}

void QCEditWidget::LostFocus() {
    mCaretShown = false;
    MarkDirty();
}

void QCEditWidget::Tick() {
    QCCandyWidget::Tick();
    if (!HasFocus()) return;
    // Lets 40 ticks pass at the default period and flips the caret on the 41st.
    if (++mBlinkCounter <= mBlinkPeriod) return;
    mBlinkCounter = 0;
    mCaretShown = !mCaretShown;
    MarkDirty();
}

void QCEditWidget::MarkDirty() {
    QCCandyWidget::MarkDirty();
    // A repaint for any reason also redraws the text, since caret, selection and focus are part of
    // the image.
    mTextImageValid = false;
}

void QCEditWidget::SetRect(int x, int y, int width, int height) {
    QCCandyWidget::SetRect(x, y, width, height);
    mTextImage.reset();
    FocusCursor(false);
}

void QCEditWidget::MouseEnter() {
    if (CursorManager* cursors = GetCursorManager()) cursors->SetCursor("text");
}

void QCEditWidget::MouseLeave() {
    if (CursorManager* cursors = GetCursorManager()) cursors->SetCursor("normal");
}

void QCEditWidget::MouseDown(int x, int y, int clickCount) {
    // No selection yet: the caret set here becomes its fixed end if MouseDrag follows.
    mHighlight = -1;
    mCaret = GetCharAt(x, y);
    mWordSelection = false;
    if (clickCount >= 2) {
        HiliteWord();
        mWordSelection = true;
    }
    MarkDirty();
    FocusCursor(false);
}

void QCEditWidget::MouseUp(int x, int y, int clickCount) {
    if (mHighlight == mCaret) mHighlight = -1;
    // After a double click the word is chosen again at the point of release, which replaces
    // whatever a drag selected in between.
    if (!mWordSelection) return;
    mWordSelection = false;
    mHighlight = -1;
    mCaret = GetCharAt(x, y);
    HiliteWord();
    MarkDirty();
}

void QCEditWidget::MouseDrag(int x, int y) {
    // Only the first move of a drag sets the fixed end; later ones move the caret alone.
    if (mHighlight < 0) mHighlight = mCaret;
    mCaret = GetCharAt(x, y);
    MarkDirty();
    FocusCursor(false);
}

void QCEditWidget::Activate() {
    QCCandyWidget::Activate();
    for (SpriteFrame& frame : mFrames) frame.GetTexture().Acquire();
}

void QCEditWidget::Deactivate() {
    QCCandyWidget::Deactivate();
    mTextImage.reset();
    mTextImageValid = false;
    for (SpriteFrame& frame : mFrames) frame.GetTexture().Release();
}

void QCEditWidget::WriteLayers(platform::Graphics& g, bool highlighted) const {
    // The text may have become shorter than the scroll position, and substr throws for a start
    // beyond the end.
    std::u16string_view shown =
        std::u16string_view(mText).substr(size_t(std::min<int>(mFirstShown, int(mText.size()))));
    int height = GetLogicalRect().h;
    for (const Layer& layer : mLayers) {
        if (!layer.font) continue;
        g.SetColor(highlighted ? layer.highlighted : layer.color);
        // Centres the line by its baseline: height 30, font height 20 and ascent 15 give 5 + 15 =
        // 20.
        layer.font->DrawString(g, kMargin, (height - layer.font->GetHeight()) / 2 + layer.font->GetAscent(),
                               shown);
    }
}

// Two passes: the text in its colours, then the caret stripe or the selection filled with the
// highlight colour and the text over it in the highlighted colours.
void QCEditWidget::UpdateTextImage() {
    platform::Rect logical = GetLogicalRect();
    if (!BeginLabelImage(mTextImage, mTextImageValid, logical.w, logical.h)) return;
    platform::Graphics base(mTextImage.get());
    platform::Graphics plain = base;
    // Each pass clips its own copy of base, so this area does not limit the marked pass.
    plain.ClipRect(kMargin, 0, logical.w - 2 * kMargin, logical.h);
    WriteLayers(plain, false);

    platform::Font* font = mLayers[2].font;
    if (!font) return;
    int shown = TextWidth(mFirstShown);
    int cursorX = TextWidth(mCaret) - shown;
    // Without a selection the marked area is a caret stripe 2 wide. For a hidden caret the next
    // line moves cursorX by the same 2, so both edges meet and the width is 0.
    int highlightX = mHighlight >= 0 ? TextWidth(mHighlight) - shown : cursorX + 2;
    if (!mCaretShown) cursorX += 2;
    int limit = std::max(0, logical.w - 2 * kMargin);
    cursorX = std::clamp(cursorX, 0, limit);
    // A selection end that is scrolled out of view is cut to the visible area: an offset of -40
    // becomes 0.
    highlightX = std::clamp(highlightX, 0, limit);
    platform::Graphics marked = base;
    marked.ClipRect(kMargin + std::min(cursorX, highlightX), (logical.h - font->GetHeight()) / 2,
                    std::abs(highlightX - cursorX), font->GetHeight());
    // Without focus the highlight is not filled in, and the second pass repeats the text in its
    // plain colours.
    bool focused = HasFocus();
    if (focused) {
        marked.SetColor(mHighlightColor);
        marked.FillRect(0, 0, logical.w, logical.h);
    }
    WriteLayers(marked, focused);
}

void QCEditWidget::Paint(platform::Graphics& g) {
    SetTreeAlphaColor(g, *this);
    platform::Rect area{0, 0, GetWidth(), GetHeight()};
    const SpriteFrame& disabled = mFrames[kDisabledFrame];
    // A layout without a disabled texture keeps the normal frame for a disabled box.
    bool useDisabled = IsDisabled() && !disabled.GetTexture().IsEmpty();
    mFrames[useDisabled ? kDisabledFrame : kNormalFrame].Draw(g, area);
    UpdateTextImage();
    if (!mTextImage) return;
    platform::Rect logical = GetLogicalRect();
    // The image has the logical size and is scaled here to the widget's actual size.
    g.DrawImage(mTextImage.get(), area, {0, 0, logical.w, logical.h});
}
