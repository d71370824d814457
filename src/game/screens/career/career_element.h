// One level on the career map ("career_element" in cfg\ui.xml): its button, the blinking mark of the
// next level to play ("level_select") and the medal of its stars ("level_medal", four frames for 0 to
// 3 stars). Its button opens the map's level confirmation.
#pragma once

#include <cstdint>
#include <string>

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCEngine;

class QCCareerElement : public QCDialog {
  public:
    explicit QCCareerElement(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);

    // Fills the "career_element" row of the widget types; before any dialog loads.
    static void RegisterWidgetType();

    // The dialog's attributes, then "level_name".
    void Load(XmlNode node) override;
    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void OnButtonClick(platform::Widget* sender) override;

    // "level_select" shown and blinking, the element's other runs kept.
    void Highlight();
    void Unhighlight();
    // The button takes clicks and the medal shows.
    void Enable();
    void Disable();
    // The medal's frame of that many stars, 0 to 3; a medal without four frames is left as it is.
    void SetMedal(int32_t stars);

    const std::string& GetLevelId() const { return mLevelId; }

  private:
    QCCandyWidget* mButton = nullptr;
    QCCandyWidget* mSelect = nullptr;
    QCDialog* mMedal = nullptr;
    std::string mLevelId;
};
