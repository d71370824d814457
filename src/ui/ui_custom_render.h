// A placeholder in a dialog description ("render") where an ancestor draws content of its own: the
// ancestor named by "parent_name" draws through its CustomRender in this widget's place, clipped to
// it and in its turn among the siblings.
#pragma once

#include <string>

#include "platform/widgets/widget.h"
#include "ui/candy_widget.h"

class QCUICustomRender : public QCCandyWidget {
  public:
    explicit QCUICustomRender(QCCandyWidget* parent = nullptr);

    void Load(XmlNode node) override;
    // Finds the nearest ancestor of that name each time the widget comes on screen; forgets it when
    // it goes off.
    void Activate() override;
    void Deactivate() override;
    void Paint(platform::Graphics& g) override;

    // Null when no ancestor matched, or the widget is off screen.
    QCCandyWidget* GetTarget() const;
    const std::string& GetParentName() const { return mParentName; }

  private:
    void FindTarget();

    QCCandyWidget* mTarget = nullptr;
    platform::WidgetHandle mTargetAlive;  // null once the target is destroyed
    std::string mParentName;
    bool mOnScreen = false;
};
