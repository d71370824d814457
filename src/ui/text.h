// The text element ("text" in cfg\ui.xml): a localised label whose %name% references show the
// values of text variables, kept up to date while it is on screen, drawn in layers over an optional
// background frame; each change of the shown text runs its "onchange" action.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/textures/sprite_frame.h"
#include "platform/draw/image.h"
#include "ui/candy_widget.h"
#include "ui/text_layer.h"

class QCEngine;

class QCText : public QCCandyWidget {
  public:
    enum Frame { kNormalFrame = 0, kDisabledFrame = 1 };

    explicit QCText(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);
    ~QCText() override;

    // The source text with its %name% references; expanded at the next frame on screen.
    virtual void SetLabel(const std::u16string& label);
    // Layers above 3 are ignored.
    virtual void SetTextAttr(int layer, platform::Font* font, platform::Color color,
                             platform::Color disabled);
    // The texture of both background frames.
    virtual void SetTexture(const TextureRef& texture);
    virtual void SetFrame(Frame frame, const TextureRef& texture, const platform::Rect& source);
    // The distance between lines in pixels; -1 is the font's own.
    void SetLineSpacing(int32_t spacing);

    void Load(XmlNode node) override;
    void Activate() override;
    void Deactivate() override;
    // While on screen: the shown text is expanded anew when a variable it shows has changed, and
    // "onchange" runs.
    void Tick() override;
    void Paint(platform::Graphics& g) override;
    void SetDisabled(bool disabled) override;

    QCEngine* GetApp() const { return mApp; }
    const std::u16string& GetLabel() const { return mLabel; }
    const std::u16string& GetShownText() const { return mShownText; }
    int32_t GetLineSpacing() const { return mLineSpacing; }
    const TextLayer& GetTextLayer(int layer) const { return mLayers[layer]; }
    SpriteFrame& GetFrame(Frame frame) { return mFrames[frame]; }
    // The text as last drawn; null while the widget is off screen.
    const platform::Image* GetTextImage() const { return mTextImage.get(); }

  private:
    bool VariablesChanged() const;
    void ExpandLabel();
    void UpdateTextImage();
    void LoadTextAttr(XmlNode attr);

    QCEngine* mApp;
    std::u16string mLabel;
    std::map<std::string, std::u16string> mVariables;  // the values the shown text was made with
    bool mShownTextValid = false;
    int32_t mJustify = -1;
    int32_t mVerticalAlignment = -1;
    int32_t mLineSpacing = -1;
    std::u16string mShownText;
    TextLayers mLayers;
    SpriteFrame mFrames[2];
    std::unique_ptr<platform::Image> mTextImage;
    bool mTextImageValid = false;
};
