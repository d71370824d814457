// A row of filled and empty segments ("bar" in cfg\ui.xml), the bar of a slider: of count steps,
// value are filled.
#pragma once

#include "engine/textures/sprite_frame.h"
#include "ui/candy_widget.h"

class QCEngine;

class QCBar : public QCCandyWidget {
  public:
    explicit QCBar(QCCandyWidget* parent = nullptr);

    virtual void SetCount(int count) { mCount = count; }
    virtual void SetValue(int value) { mValue = value; }
    // The common attributes, "seg_width" and the "fill" and "empty" frames.
    virtual void LoadBar(XmlNode node, QCEngine* app);
    // Both frames take the texture.
    virtual void SetTexture(const TextureRef& texture);

    void Paint(platform::Graphics& g) override;
    void Activate() override;
    void Deactivate() override;

    int GetCount() const { return mCount; }
    int GetValue() const { return mValue; }
    SpriteFrame& GetFillFrame() { return mFill; }
    SpriteFrame& GetEmptyFrame() { return mEmpty; }

  private:
    void LoadFrame(XmlNode node, const char* id, int32_t segWidth, SpriteFrame& frame);

    int32_t mSegWidth = 0;
    int mCount = 0;
    int mValue = 0;
    SpriteFrame mFill;
    SpriteFrame mEmpty;
};
