// The optimize engine: backs up and rewrites the selected game's
// configuration files, backs up and writes its registry values, records the
// resolution in the recipe, offers the desktop shortcut and shows the new
// status.
#pragma once

namespace mOptimize {

// The Confirm dialog's answer: True for Yes. The engine works only when it is
// True and sets it back to False first.
extern bool ConfirmResult;

// Runs OptimizeGame, then disables the Restore and Optimize buttons (whatever
// the run did). The caller refreshes the status and buttons afterwards.
void StartOptimization();

// The engine. Every existing configuration file without a backup is backed
// up first (an existing backup is never replaced); a file whose backup could
// not be made, a file that could not be read and a UTF-16 file for a method
// that rewrites lines are left unchanged. What went wrong is told in one box at the end; the status claims
// "Game has been optimized" only when something was changed.
void OptimizeGame();

}  // namespace mOptimize
