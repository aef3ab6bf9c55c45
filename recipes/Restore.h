// The Restore action of the main window: brings the selected game's original
// configuration files and registry values back and removes its shortcut.
#pragma once

#include <functional>

namespace mOptimize {

// Asks first (message 7, "Restore Original Cfg Files"). Each configuration
// file with a backup is replaced by its backup in one step (a file that is
// gone is brought back from its backup alone); every registry backup file of
// the game is imported; the shortcut is removed; the recipe's resolution goes
// back to the default; then the game list click refreshes the window. What
// could not be restored is told in one box at the end and its backup is kept.
void RestoreOriginalFiles();

// The main window's game-list click, which a restore runs last to refresh
// the window. Without one, the restore reads the selected game's recipe
// again and updates its status itself.
void SetGameListClickHandler(std::function<void()> handler);

}  // namespace mOptimize
