/*
 * Loads one layout and, before each show, plays the menu track if a music manager exists.
 */
#include "game/screens/menus/board_menu.h"

#include "engine/sound/music_manager.h"

QCBoard_Menu::QCBoard_Menu(XmlNode uiRoot, QCCandyWidget* parent) : QCDialog(parent) {
    LoadByName(uiRoot, "menu_bkg");
}

void QCBoard_Menu::OnBeforeShow() {
    if (MusicManager* music = GetMusicManager()) music->PlayMusic("main_menu");
}
