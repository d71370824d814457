// The one-line text box ("edit" in cfg\ui.xml), used for the player's name: caret, selection, word
// jumps, one step of undo, copy and cut to the clipboard, the characters of a name only and an
// optional maximum length. Every key it takes is reported to its dialog.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/textures/sprite_frame.h"
#include "platform/draw/font.h"
#include "platform/draw/image.h"
#include "ui/candy_widget.h"

class QCEditWidget : public QCCandyWidget {
  public:
    enum Frame { kNormalFrame = 0, kDisabledFrame = 1 };
    static constexpr int kLayers = 3;  // shadow, stroke, normal
    struct Layer {
        platform::Font* font = nullptr;  // none: the layer measures and writes nothing
        platform::Color color{0, 0, 0, 255};
        platform::Color highlighted{0, 0, 0, 255};
    };

    explicit QCEditWidget(QCCandyWidget* parent = nullptr);
    ~QCEditWidget() override;

    // A Windows virtual-key code or a typed character (one of them 0).
    virtual void ProcessKey(int keyCode, char16_t ch);
    // Selects the word around the caret.
    virtual void HiliteWord();
    virtual void SetFrame(Frame frame, const TextureRef& texture, const platform::Rect& source);
    virtual void SetTexture(const TextureRef& texture);
    // Layers above 2 are ignored.
    virtual void SetTextAttr(int layer, platform::Font* font, platform::Color color,
                             platform::Color highlighted);
    // Caret at the end with the whole text selected, so that the next key replaces it.
    virtual void SetText(const std::u16string& text, bool startAtLeft);
    // Letters, digits, the underscore and the basic Cyrillic letters.
    virtual bool IsCharAllowed(char16_t ch) const;
    // The caret position nearest to x.
    virtual int GetCharAt(int x, int y) const;
    // Scrolls so that the caret shows, by steps of 10 characters when big.
    virtual void FocusCursor(bool big);

    // Characters typed past this many are ignored; 0 for no limit.
    void SetMaxLength(int length) { mMaxLength = length; }
    int GetMaxLength() const { return mMaxLength; }
    const std::u16string& GetText() const { return mText; }
    int GetCaret() const { return mCaret; }
    // -1 without a selection; the selection runs between it and the caret.
    int GetHighlight() const { return mHighlight; }
    int GetFirstShown() const { return mFirstShown; }
    bool IsCaretShown() const { return mCaretShown; }
    const Layer& GetLayer(int layer) const { return mLayers[layer]; }
    // The text as last drawn; null until drawn and while off screen.
    const platform::Image* GetTextImage() const { return mTextImage.get(); }

    void Load(XmlNode node) override;
    void Tick() override;
    void Paint(platform::Graphics& g) override;
    void MarkDirty() override;
    void SetRect(int x, int y, int width, int height) override;
    bool WantsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(char16_t ch) override;
    void KeyDown(int keyCode) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void Activate() override;
    void Deactivate() override;

  private:
    struct Snapshot {
        std::u16string text;
        int caret = 0;
        int highlight = -1;
    };
    bool HasSelection() const { return mHighlight >= 0 && mHighlight != mCaret; }
    void RemoveSelection();
    int TextWidth(int length) const;
    bool TypeCharacter(char16_t ch, bool& undoStep);
    void LoadTextAttr(XmlNode attr);
    void UpdateTextImage();
    void WriteLayers(platform::Graphics& g, bool highlighted) const;
    bool KeyHeld(int keyCode) const;
    void NotifyDialog();

    std::u16string mText;
    std::array<Layer, kLayers> mLayers;
    platform::Color mHighlightColor{0, 0, 0, 255};
    SpriteFrame mFrames[2];
    std::unique_ptr<platform::Image> mTextImage;
    bool mTextImageValid = false;
    bool mWordSelection = false;
    int mCaret = 0;
    int mHighlight = -1;
    int mBlinkPeriod = 40;
    int mBlinkCounter = 0;
    bool mCaretShown = false;
    int mFirstShown = 0;
    Snapshot mUndo;
    int mLastModification = 0;
    int mMaxLength = 0;
};
