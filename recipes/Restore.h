// The Restore action of the main window: brings the selected game's original
// configuration files and registry values back and removes its shortcut.
#pragma once

#include "recipes/GameView.h"
#include "recipes/Problems.h"

namespace mOptimize {

// Asks first (message 7, "Restore Original Cfg Files"). Each configuration
// file with a backup is replaced by its backup in one step (a file that is
// gone is brought back from its backup alone); every registry backup file of
// the game is imported; the shortcut is removed; the recipe's resolution goes
// back to the default; then the view shows the selected game again
// (RefreshSelectedGame). Each of these steps runs on its own (RunStep): a
// failing one is told and the later ones run. What could not be restored is
// told in one box at the end and its backup is kept: a file or registry key
// whose backup is not found, a file whose folder is gone, the recipe's files
// when the game's folder is not found. A file listed twice is restored once.
// Answered No: nothing is done, the outcome is empty.
RunOutcome RestoreOriginalFiles(GameView& view);

}  // namespace mOptimize
