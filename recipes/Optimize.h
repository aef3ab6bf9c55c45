// The optimize engine: backs up and rewrites the selected game's
// configuration files, backs up and writes its registry values, records the
// resolution in the recipe, offers the desktop shortcut and shows the new
// status.
#pragma once

#include "recipes/GameView.h"
#include "recipes/Problems.h"
#include "services/SystemError.h"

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

// Runs one step of a run (one file, the registry, the shortcut, ...); an
// exception abandons that step only, is added to problems ("<what> was
// abandoned: ..."), and the run goes on with the next step.
template <typename Step>
void RunStep(Problems& problems, const std::string& what, Step&& step) {
    try {
        step();
    } catch (...) {
        problems.push_back(what + " was abandoned: " + pnt::CurrentExceptionText() + ".");
    }
}

// The engine. Every existing configuration file without a backup is backed
// up first (an existing backup is never replaced); a file whose backup could
// not be made, a file that could not be read and a UTF-16 file for a method
// that rewrites lines, a file larger than kMaxCfgFileBytes and files whose
// existing backup another listed file claims too are left unchanged; a later
// line naming a file an earlier line names (FirstListings) is left out and
// reported. A file that did not exist and that the method filled is recorded
// (CreatedRecordPath) for the restore. An exception ends only the step it
// happened in (one file, the registry, ...). Only a run that changed
// something records the view's selected resolution in the recipe (none
// selected: none recorded) and offers the shortcut, after the box that tells
// what went wrong (a failure of the write of the resolution among it); the
// status claims "Game has been optimized" only when something was changed.
// A problem of the shortcut step itself gets a box of its own at the end.
RunOutcome OptimizeGame(GameView& view, bool confirmed);

}  // namespace mOptimize
