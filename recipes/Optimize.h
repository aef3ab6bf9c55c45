// The optimize engine: backs up and rewrites the selected game's
// configuration files, backs up and writes its registry values, records the
// resolution in the recipe, offers the desktop shortcut and shows the new
// status.
#pragma once

#include "recipes/GameView.h"
#include "recipes/Problems.h"

namespace mOptimize {

// confirmed is the Confirm dialog's answer, true for Yes: without it the
// engine changes nothing, not even the status. The engine shows the game on
// view.

// Runs OptimizeGame, then disables the Restore and Optimize buttons (whatever
// the run did), and answers the run's outcome. The caller refreshes the
// status and buttons afterwards.
RunOutcome StartOptimization(GameView& view, bool confirmed);

// The engine. Every existing configuration file without a backup is backed
// up first (an existing backup is never replaced); a file whose backup could
// not be made, a file that could not be read and a UTF-16 file for a method
// that rewrites lines are left unchanged. What went wrong is told in one box
// at the end (and answered); the status claims "Game has been optimized"
// only when something was changed. The resolution recorded is the view's
// selected one (none selected: none recorded).
RunOutcome OptimizeGame(GameView& view, bool confirmed);

}  // namespace mOptimize
