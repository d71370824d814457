// A checked flag toggled by a click ("checkbox" in cfg\ui.xml), drawn with a checked and a plain set
// of normal, over and disabled frames. Screens read IsChecked.
#pragma once

#include "engine/textures/sprite_frame.h"
#include "ui/candy_widget.h"

class QCCheckBox : public QCCandyWidget {
  public:
    enum Look { kNormal = 0, kOver = 1, kDisabled = 2, kLooks = 3 };

    explicit QCCheckBox(QCCandyWidget* parent = nullptr);

    virtual void SetChecked(bool checked) { mChecked = checked; }
    virtual bool IsChecked() const { return mChecked; }

    void Load(XmlNode node) override;
    void Paint(platform::Graphics& g) override;
    void MouseEnter() override { MarkDirty(); }
    void MouseLeave() override { MarkDirty(); }
    // A disabled box takes no press and no release; a release over the box toggles it.
    void MouseDown(int x, int y, int clickCount) override {}
    void MouseUp(int x, int y, int clickCount) override;
    void Activate() override;
    void Deactivate() override;

    // The frame drawn now.
    const SpriteFrame& GetShownFrame() const;
    SpriteFrame& GetFrame(bool checked, Look look) { return (checked ? mCheck : mPlain)[look]; }

  private:
    bool mChecked = false;
    SpriteFrame mCheck[kLooks];
    SpriteFrame mPlain[kLooks];
};
