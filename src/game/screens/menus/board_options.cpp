/*
 * Ties the option buttons and sliders to the fields of QCPref and applies changes through its
 * Apply methods. OnBeforeShow takes the snapshot that the back button writes back. Each two-state
 * option has a pair of buttons, of which the visible one stands for the present state, so a click
 * on it asks for the opposite. Volumes change through slider events or through Tick, which
 * compares the sliders with the settings.
 */
#include "game/screens/menus/board_options.h"

#include <algorithm>

#include "engine/settings/pref.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/localization_table.h"
#include "game/screens/screen_host.h"
#include "platform/log.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"

namespace {

// One button of a pair shows: the one for the state the option is in.
void showPair(QCCandyWidget* whenSet, QCCandyWidget* whenClear, bool set) {
    QCCandyWidget* shown = set ? whenSet : whenClear;
    QCCandyWidget* hidden = set ? whenClear : whenSet;
    if (hidden) hidden->Hide();
    if (shown) shown->Show();
}

int sliderVolume(const QCScrollBar* slider) {
    // A position of 130 reads as 100 and one of -5 as 0. Tick compares this clamped value too, so
    // a slider past its end does not look like a new change on every step.
    return std::clamp(slider->GetPosition(), 0, QCBoard_Options::kVolumeRange);
}

}  // namespace

QCBoard_Options::QCBoard_Options(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "options", {"options_back_button"});
    const struct {
        const char* name;
        QCCandyWidget** slot;
    } buttons[] = {
        {"sound_on_btn", &mSoundOn},         {"sound_off_btn", &mSoundOff},
        {"fullscreen_btn", &mFullScreen},    {"windowed_btn", &mWindowed},
        {"syscursor_on_btn", &mSysCursorOn}, {"syscursor_off_btn", &mSysCursorOff},
        {"options_apply_button", &mApply},   {"options_back_button", &mBack},
    };
    for (const auto& button : buttons) *button.slot = FindChild(button.name, true);
    mMusicSlider = dynamic_cast<QCScrollBar*>(FindChild("music_slider", true));
    mEffectSlider = dynamic_cast<QCScrollBar*>(FindChild("effect_slider", true));
    for (QCScrollBar* slider : {mMusicSlider, mEffectSlider})
        if (slider) slider->SetRange(kVolumeRange);
}

void QCBoard_Options::OnBeforeShow() {
    QIScreenHost* host = GetScreenHost();
    if (!host) return;
    QCPref& pref = host->GetPref();
    // The flag is first brought in line with the mode really on screen, so that the snapshot holds
    // a state the back button can return to.
    pref.Windowed = pref.IsWindowedNow();
    mSnapshot = {pref.Windowed, pref.SoundEnable != 0, pref.SoundVolume, pref.MusicVolume, pref.SysCursor};
    showButtons(pref);
    if (mMusicSlider) mMusicSlider->SetPosition(pref.MusicVolume);
    if (mEffectSlider) mEffectSlider->SetPosition(pref.SoundVolume);
}

void QCBoard_Options::showButtons(const QCPref& pref) {
    showPair(mWindowed, mFullScreen, pref.IsWindowedNow());
    showPair(mSoundOn, mSoundOff, pref.SoundEnable != 0);
    showPair(mSysCursorOn, mSysCursorOff, pref.SysCursor);
}

void QCBoard_Options::OnButtonClick(platform::Widget* sender) {
    QIScreenHost* host = GetScreenHost();
    if (!sender || !host) return QCDialog::OnButtonClick(sender);
    QCPref& pref = host->GetPref();
    if (sender == mSoundOn || sender == mSoundOff) {
        // "sound_off_btn" is visible while the sound is off, so clicking it stores 1; clicking
        // "sound_on_btn" stores 0.
        pref.SoundEnable = sender == mSoundOff ? 1 : 0;
        showPair(mSoundOn, mSoundOff, pref.SoundEnable != 0);
        pref.ApplySoundVolume();
        pref.ApplyMusicVolume();
        pref.SaveOptions();
    } else if (sender == mFullScreen) {
        // The button named for full screen shows while the game is full screen, so a click on it
        // leaves that mode.
        leaveFullScreen(pref);
    } else if (sender == mWindowed) {
        enterFullScreen(pref);
    } else if (sender == mSysCursorOn || sender == mSysCursorOff) {
        pref.SysCursor = sender == mSysCursorOff;
        showPair(mSysCursorOn, mSysCursorOff, pref.SysCursor);
    } else if (sender == mMusicSlider) {
        musicMoved(pref);
    } else if (sender == mEffectSlider) {
        effectMoved(pref);
    } else if (sender == mApply) {
        pref.ApplySysCursor();
        pref.SaveOptions();
        Hide();
    } else if (sender == mBack) {
        restoreSnapshot(pref);
        // The system message needs no answer: its event falls through here and is not passed to
        // the base class.
        Hide();
    } else if (sender != host->GetScreen(QIScreenHost::kConfirmSysMessage)) {
        QCDialog::OnButtonClick(sender);
    }
}

void QCBoard_Options::Tick() {
    QCDialog::Tick();
    QIScreenHost* host = GetScreenHost();
    if (!host || !IsVisible()) return;
    QCPref& pref = host->GetPref();
    // musicMoved stores the slider's value, so the next step finds both equal and the settings are
    // saved once for each change, not on every step.
    if (mMusicSlider && sliderVolume(mMusicSlider) != pref.MusicVolume) musicMoved(pref);
    if (mEffectSlider && sliderVolume(mEffectSlider) != pref.SoundVolume) effectMoved(pref);
}

// A window needs room on the desktop for itself and its frame; without it the game stays full screen.
void QCBoard_Options::leaveFullScreen(QCPref& pref) {
    QIScreenHost* host = GetScreenHost();
    // The host is used unchecked because OnButtonClick, the one caller, has already tested it.
    if (!host->CanShowWindowed()) {
        showSystemMessage("confirm_window");
        return;
    }
    showPair(mWindowed, mFullScreen, true);
    pref.Windowed = true;
    pref.ApplyWindowed();
    // The buttons and the flag were switched ahead of the result. This check puts them back if the
    // mode did not change, and it must precede SaveOptions so that the mode really reached is
    // saved.
    checkScreenMode(pref, true);
    pref.SaveOptions();
}

void QCBoard_Options::enterFullScreen(QCPref& pref) {
    showPair(mWindowed, mFullScreen, false);
    pref.Windowed = false;
    pref.ApplyWindowed();
    checkScreenMode(pref, false);
    pref.SaveOptions();
}

void QCBoard_Options::checkScreenMode(QCPref& pref, bool wanted) {
    // If a window was wanted but the game is still full screen, shown is false: the flag goes back
    // to false and the full screen button reappears.
    bool shown = pref.IsWindowedNow();
    if (shown == wanted) return;
    platform::LogLine(std::string("Options: the game could not go ") + (wanted ? "windowed" : "full screen") +
                      "; it stays as it was");
    pref.Windowed = shown;
    showPair(mWindowed, mFullScreen, shown);
    showSystemMessage("confirm_mode_failed");
}

void QCBoard_Options::showSystemMessage(const char* textId) {
    QIScreenHost* host = GetScreenHost();
    QCCandyWidget* message = host ? host->GetScreen(QIScreenHost::kConfirmSysMessage) : nullptr;
    if (!message) return;
    std::u16string text = GetLocalText(textId);
    auto* question = dynamic_cast<QCText*>(message->FindChild("question", true));
    // An empty text keeps the label's previous wording, and the message still opens.
    if (question && !text.empty()) question->SetLabel(text);
    host->MoveScreenUnder(this, "confirm_sysmessage", QIScreenHost::kConfirmSysMessage);
}

void QCBoard_Options::musicMoved(QCPref& pref) {
    pref.MusicVolume = sliderVolume(mMusicSlider);
    pref.ApplyMusicVolume();
    pref.SaveOptions();
}

// The cash sound lets the player hear the new volume.
void QCBoard_Options::effectMoved(QCPref& pref) {
    // The volume is stored and applied before the sound plays, otherwise the player would hear the
    // old level.
    pref.SoundVolume = sliderVolume(mEffectSlider);
    pref.ApplySoundVolume();
    PlayGameSound("cash");
    pref.SaveOptions();
}

void QCBoard_Options::restoreSnapshot(QCPref& pref) {
    if (pref.Windowed != mSnapshot.windowed) {
        pref.Windowed = mSnapshot.windowed;
        pref.ApplyWindowed();
        // The switch back can fail as well, so the flag is read again from the actual mode before
        // it is saved.
        pref.Windowed = pref.IsWindowedNow();
    }
    pref.SoundEnable = mSnapshot.soundEnable ? 1 : 0;
    pref.MusicVolume = mSnapshot.musicVolume;
    pref.SoundVolume = mSnapshot.soundVolume;
    // Clicks on the pointer buttons change only this field and ApplySysCursor runs only for the
    // apply button, so restoring the field is enough.
    pref.SysCursor = mSnapshot.sysCursor;
    pref.ApplySoundVolume();
    pref.ApplyMusicVolume();
    // The sliders go back too, because Tick would take a position that differs from the restored
    // volume for a new move while the screen is visible.
    if (mMusicSlider) mMusicSlider->SetPosition(pref.MusicVolume);
    if (mEffectSlider) mEffectSlider->SetPosition(pref.SoundVolume);
    pref.Save();
}
