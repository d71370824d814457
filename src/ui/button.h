// The clickable element of every screen ("button" in cfg\ui.xml): a frame sequence per state, a label
// in up to four text layers, hover and click sounds, the "active" cursor while the mouse is over it,
// a tooltip once the mouse rests on it, and the calls of its listener (its dialog).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/textures/frame_sequence.h"
#include "platform/draw/image.h"
#include "platform/widgets/button_listener.h"
#include "ui/candy_widget.h"
#include "ui/text_layer.h"

class QCButton : public QCCandyWidget {
  public:
    enum State { kNormal = 0, kOver = 1, kDown = 2, kDisabled = 3, kStates = 4 };

    explicit QCButton(QCCandyWidget* parent = nullptr);
    ~QCButton() override;

    // Layers above 3 are ignored.
    virtual void SetTextAttr(int layer, platform::Font* font, platform::Color color, platform::Color hover,
                             platform::Color disabled);
    virtual void SetLabel(const std::u16string& label);
    // The listener hears the button itself as the sender; not owned.
    void SetListener(platform::ButtonListener* listener) { mListener = listener; }
    platform::ButtonListener* GetListener() const { return mListener; }

    void Load(XmlNode node) override;
    void Activate() override;
    void Deactivate() override;
    void Tick() override;
    void Paint(platform::Graphics& g) override;
    void SetDisabled(bool disabled) override;

    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    // A disabled button takes no press and no release; a release clicks only after a press on
    // this button, over it, while the window has the input focus.
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    const std::u16string& GetLabel() const { return mLabel; }
    FrameSequence& GetFrames(State state) { return mFrames[state]; }
    const TextLayer& GetTextLayer(int layer) const { return mLayers[layer]; }
    bool IsHovered() const { return mHovered; }
    // Held down with the mouse over it.
    bool IsPressed() const { return IsDown() && IsOver() && !IsDisabled(); }
    // The state whose frames are drawn now.
    State GetDrawnState() const;
    // The label as last drawn; null while the button is off screen.
    const platform::Image* GetLabelImage() const { return mLabelImage.get(); }

  private:
    void InvalidateLabel();
    void ResetTooltip();
    void AdvanceTooltip(float seconds);
    QCCandyWidget* FindTooltip() const;
    void UpdateLabelImage();

    std::u16string mLabel;
    int32_t mLineSpacing = -1;
    int32_t mJustify = 0;
    int32_t mVerticalAlignment = 0;
    int32_t mTextXShift = 0;
    bool mLabelValid = false;
    bool mHovered = false;
    bool mPressStarted = false;  // the held press began on this button
    std::string mHoverSound;
    std::string mClickSound;
    std::array<FrameSequence, kStates> mFrames;
    TextLayers mLayers;
    platform::ButtonListener* mListener = nullptr;
    std::unique_ptr<platform::Image> mLabelImage;
    std::string mTooltipId;
    float mTooltipTime = 0.0f;
    float mHoverTime = 0.0f;
};
