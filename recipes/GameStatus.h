// A game's verdict for the list of modifiable games and its state in the
// main window: item colour, check mark, boldness, status line and buttons.
#pragma once

#include <cstdint>
#include <string>

#include "recipes/GameView.h"

namespace mOptimize {

// Status texts of the five states.
inline constexpr const char* StatusTextOptimized = "Game has been optimized";
inline constexpr const char* StatusTextCfgNotFound = "Game CFG file not found";
inline constexpr const char* StatusTextNotOptimized = "Game not optimized yet";
inline constexpr const char* StatusTextNotDetected = "Game not detected";
inline constexpr const char* StatusTextNativeSupport = "Game has native support";

// Verdict on CurrentGame: "GREY" (not found), "RED", "BLUE" (native support,
// file present without backup), "BLACK", "GREEN" (every examined file backed
// up), or "" when no configuration file was examined. GREY and BLUE hide a
// game from the list of modifiable games.
std::string GetGameDetectionColour();

// Puts the view's game list item itemIndex (1-based), path label, status
// line, resolution list and buttons into the state of CurrentGame, which must
// hold that game.
void UpdateGameStatus(GameView& view, std::int16_t itemIndex);

} // namespace mOptimize
