// The optimize engine: backs up and rewrites the selected game's
// configuration files, backs up and writes its registry values, records the
// resolution in the recipe, offers the desktop shortcut and shows the new
// status.
#pragma once

#include "recipes/GameView.h"
#include "recipes/Problems.h"

#include <cstdint>
#include <string>

namespace mOptimize {

// The largest configuration file the engine works on. The engine holds a
// file's lines and their positions while it changes them (up to about ten
// times the file's size for a file of empty lines), which a 32-bit process
// can always afford for 64 MB; a larger file is left unchanged and reported,
// before any backup is made.
constexpr std::uint64_t kMaxCfgFileBytes = std::uint64_t(64) << 20;

// confirmed is the Confirm dialog's answer, true for Yes: without it the
// engine changes nothing, not even the status. The engine shows the game on
// view.

// Runs OptimizeGame, then disables the Restore and Optimize buttons (whatever
// the run did), and answers the run's outcome. The caller refreshes the
// status and buttons afterwards.
RunOutcome StartOptimization(GameView& view, bool confirmed);

// What the exception being handled says in the end-of-run report ("there was
// not enough memory", "it failed: <what>"). Only inside a catch block.
std::string CurrentExceptionText();

// Runs one step of a run (one file, the registry, the shortcut, ...); an
// exception abandons that step only, is added to problems ("<what> was
// abandoned: ..."), and the run goes on with the next step.
template <typename Step>
void RunStep(Problems& problems, const std::string& what, Step&& step) {
    try {
        step();
    } catch (...) {
        problems.push_back(what + " was abandoned: " + CurrentExceptionText() + ".");
    }
}

// The engine. Every existing configuration file without a backup is backed
// up first (an existing backup is never replaced); a file whose backup could
// not be made, a file that could not be read and a UTF-16 file for a method
// that rewrites lines, a file larger than kMaxCfgFileBytes and files whose
// existing backup another listed file claims too are left unchanged. A file
// that did not exist and that the method filled is recorded
// (CreatedRecordPath) for the restore. An exception ends only the step it
// happened in (one file, the registry, ...). What went wrong is told in one box
// at the end (and answered); the status claims "Game has been optimized"
// only when something was changed. The resolution recorded is the view's
// selected one (none selected: none recorded).
RunOutcome OptimizeGame(GameView& view, bool confirmed);

}  // namespace mOptimize
