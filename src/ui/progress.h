// A frame revealed in proportion to a fill value ("progress" in cfg\ui.xml): across its width, its
// height or both, growing from the middle, the start or the far end.
#pragma once

#include "engine/textures/frame_sequence.h"
#include "ui/candy_widget.h"

class QCProgress : public QCCandyWidget {
  public:
    explicit QCProgress(QCCandyWidget* parent = nullptr);

    // Only 0..1 is taken; other values leave the fill as it is.
    void SetValue(float fill);
    float GetValue() const { return mFill; }
    // The far edge of the filled part: x in width mode, y in height mode, -1 in neither.
    int GetFillEnd() const;

    void Load(XmlNode node) override;
    void Tick() override;
    void Paint(platform::Graphics& g) override;
    void Activate() override;
    void Deactivate() override;

    FrameSequence& GetFrames() { return mFrames; }

  private:
    void ApplyFill(int& position, int& size, int direction) const;
    platform::Rect FilledRect() const;

    float mFill = 1.0f;
    FrameSequence mFrames;
    bool mHeightMode = false;
    bool mWidthMode = false;
    int32_t mHeightDirection = 0;
    int32_t mWidthDirection = 0;
    int32_t mStartOffset = 0;
    int32_t mEndOffset = 0;
};
