// Fills the main window's game list from the recipes of the MODS folder.
#pragma once

#include "recipes/GameView.h"

namespace mOptimize {

// Rebuilds the view's game list: every recipe when ShowAllGames is True, else only the
// modifiable games; each item gets its state through UpdateGameStatus. No
// item is selected; CurrentGame is left holding the last file read, so
// callers read the selected game's recipe again.
void FillGameList(GameView& view);

} // namespace mOptimize
