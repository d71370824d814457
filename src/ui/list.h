// A scrollable list of text lines ("list" in cfg\ui.xml) with a selection bar, a check sign on one
// line and its own scroll bar, drawn in up to three text layers into an off-screen image.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/textures/sprite_frame.h"
#include "platform/draw/image.h"
#include "ui/candy_widget.h"
#include "ui/text_layer.h"

class QCEngine;
class QCScrollBar;

class QCList : public QCCandyWidget {
  public:
    static constexpr int kLayers = 3;  // shadow, stroke, normal

    explicit QCList(QCCandyWidget* parent = nullptr);
    ~QCList() override;

    // The list's own reading: its attributes, the common ones, the scroll bar, layers and frames.
    virtual void LoadList(XmlNode node, QCEngine* app);
    // Layers above 2 are ignored.
    virtual void SetTextAttr(int layer, platform::Font* font, platform::Color color,
                             platform::Color disabled);
    // Both background frames take the texture.
    virtual void SetTexture(const TextureRef& texture);
    virtual void AddItem(const std::u16string& line);
    virtual void ClearItems();
    // -1 for none; shows at the next rebuild of the text.
    virtual void SetTickedLine(int line) { mTickedLine = line; }
    virtual int GetSelected() const { return mSelected; }
    virtual void SetSelected(int line) { mSelected = line; }

    // A spacing of 0 or below gives lines of the normal layer's font height.
    int GetLineSpacing() const;
    int GetShownLineCount() const { return mShownLineCount; }
    int GetFirstShown() const { return mFirstShown; }
    int GetTickedLine() const { return mTickedLine; }
    const std::vector<std::u16string>& GetLines() const { return mLines; }
    QCScrollBar* GetScrollBar() const { return mScrollBar; }
    // The text as last drawn; null until drawn and while off screen.
    const platform::Image* GetTextImage() const { return mTextImage.get(); }

    void SetRect(int x, int y, int width, int height) override;
    void Tick() override;
    void Paint(platform::Graphics& g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void Activate() override;
    void Deactivate() override;

  private:
    void LoadScrollBar(XmlNode node);
    void LoadCheckFrame(XmlNode texture);
    void UpdateRange();
    void UpdateTextImage();

    QCScrollBar* mScrollBar = nullptr;  // a child, owned by the tree
    platform::Color mSelectionColor{0, 0, 0, 0};
    int mLineSpacing = -1;
    int mFirstShown = 0;
    int mShownLineCount = 0;
    int mSelected = 0;
    bool mTextImageValid = false;
    std::array<TextLayer, kLayers> mLayers;
    SpriteFrame mNormalFrame;
    SpriteFrame mDisabledFrame;
    SpriteFrame mCheckFrame;
    int mTickedLine = -1;
    std::unique_ptr<platform::Image> mTextImage;
    std::vector<std::u16string> mLines;
    int mTextWidth = 0;
    int mLeft = 0;
};
