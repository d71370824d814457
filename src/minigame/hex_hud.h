// The HUD of the hexagon board ("hex_hud", the board layout's child "hexogon_hud"): the level clock
// bar, the markers of the two star thresholds on a marker that rides the bar's end, a progress
// widget per hex kind, and the skip and menu buttons. It is the pause menu's owner.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/files/xml.h"
#include "game/hud/hud_interfaces.h"
#include "ui/dialog.h"

class BBoard_Pause;
class QCBoard_Match3;
class QCMarker;
class QCProgress;

// The thresholds the board hands over when it shows.
struct HexMarkerValues {
    float normal_time = 0.0f, gold_time = 0.0f;
    float alarm_normal_time = 0.0f, alarm_gold_time = 0.0f;
    float work_time = 0.0f;
};

class QCBoard_Match3_Hud : public QCDialog, public QIPauseDialog {
  public:
    explicit QCBoard_Match3_Hud(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);

    // Fills the widget type row "hex_hud".
    static void RegisterWidgetType();

    void Load(XmlNode node) override;
    void OnChildAdded(const std::string& name, QCCandyWidget* child) override;
    void Activate() override;
    void Tick() override;
    void OnButtonClick(platform::Widget* sender) override;
    // The HUD lies over the board: the mouse on its background reaches the board, in the board's
    // coordinates.
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    void SetMarkerValues(const HexMarkerValues& values) { mValues = values; }
    void HideProgressWidgets();
    // Shows the kind's widget and sets its "progress" child (0..1); nothing for a name it lacks.
    void SetKindProgress(const std::string& name, float value);

    void Resume() override;
    void ExitToMenu() override;
    void Restart() override;

    QCProgress* GetClockBar() const { return mClockBar; }
    QCMarker* GetNormalMarker() const { return mNormalMarker; }
    QCMarker* GetGoldMarker() const { return mGoldMarker; }
    QCCandyWidget* GetMovingMarker() const { return mMovingMarker; }
    const std::map<std::string, QCCandyWidget*>& GetProgressWidgets() const { return mProgress; }

  private:
    QCBoard_Match3* board() const;
    IntPoint toBoard(int x, int y) const;
    void placeMarker(QCMarker* marker, float failBound, float normalBound);
    void setMarkerValue(QCMarker* marker, QCCandyWidget* star, float value);

    BBoard_Pause* mPause = nullptr;
    QCBoard_Match3* mBoard = nullptr;
    QCProgress* mClockBar = nullptr;
    QCMarker* mNormalMarker = nullptr;
    QCMarker* mGoldMarker = nullptr;
    QCCandyWidget* mNormalStar = nullptr;  // the moving marker's "star_2"
    QCCandyWidget* mGoldStar = nullptr;    // the moving marker's "star_3"
    QCCandyWidget* mMovingMarker = nullptr;
    int32_t mMovingMarkerOffset = 0;
    std::string mMovingMarkerName, mSmallProgressMask, mNormalMarkerName, mGoldMarkerName;
    HexMarkerValues mValues;
    std::map<std::string, QCCandyWidget*> mProgress;
    QCCandyWidget* mSkip = nullptr;
    QCCandyWidget* mMenu = nullptr;
};
