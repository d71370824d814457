// The options screen: sound on or off, full screen or a window, the system pointer, and the music
// and effect volumes. The sound, the screen mode and the volumes take effect and are saved at once;
// the pointer waits for the apply button; the back button puts back what the screen opened with.
#pragma once

#include "engine/files/xml.h"
#include "ui/dialog.h"

class QCPref;
class QCScrollBar;

class QCBoard_Options : public QCDialog {
  public:
    static constexpr int kVolumeRange = 100;

    // The five options as the screen found them when it opened.
    struct Snapshot {
        bool windowed = false;
        bool soundEnable = true;
        int soundVolume = 100;
        int musicVolume = 100;
        bool sysCursor = false;
    };

    explicit QCBoard_Options(XmlNode uiRoot, QCCandyWidget* parent = nullptr);

    void OnBeforeShow() override;
    void OnButtonClick(platform::Widget* sender) override;
    // A slider's up and down buttons move it without telling the screen; the volume follows here.
    void Tick() override;

    const Snapshot& GetSnapshot() const { return mSnapshot; }
    QCScrollBar* GetMusicSlider() const { return mMusicSlider; }
    QCScrollBar* GetEffectSlider() const { return mEffectSlider; }

  private:
    void showButtons(const QCPref& pref);
    void leaveFullScreen(QCPref& pref);
    void enterFullScreen(QCPref& pref);
    // After a switch: when the program did not get the mode, the option and the buttons go back to
    // the mode it shows, and the system message says so.
    void checkScreenMode(QCPref& pref, bool wanted);
    // The application's system message under this screen, saying the text of that id.
    void showSystemMessage(const char* textId);
    void musicMoved(QCPref& pref);
    void effectMoved(QCPref& pref);
    void restoreSnapshot(QCPref& pref);

    QCCandyWidget* mSoundOn = nullptr;
    QCCandyWidget* mSoundOff = nullptr;
    QCCandyWidget* mFullScreen = nullptr;
    QCCandyWidget* mWindowed = nullptr;
    QCCandyWidget* mSysCursorOn = nullptr;
    QCCandyWidget* mSysCursorOff = nullptr;
    QCCandyWidget* mApply = nullptr;
    QCCandyWidget* mBack = nullptr;
    QCScrollBar* mMusicSlider = nullptr;
    QCScrollBar* mEffectSlider = nullptr;
    Snapshot mSnapshot;
};
