// What the performers ask of the game around them: the music of a show, and the level's own music
// back when the show's piece has played.
#pragma once

#include <string>

#include "engine/services.h"

class QIShowGame {
  public:
    virtual ~QIShowGame() = default;
    // A stream of the music table.
    virtual void PlayMusic(const std::string& stream) = 0;
    virtual void PlayLevelMusic() = 0;
};

// An installed one (tests, tools) first; else the music manager and the level game.
QIShowGame* GetShowGame();
