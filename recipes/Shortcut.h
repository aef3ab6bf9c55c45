// The desktop shortcut of an optimized game ("<stem> Ambiview.lnk"), made
// with the shell's link object, and its removal.
#pragma once

#include <string>

#include "recipes/GameRecipe.h"

namespace mFunctions {

// Removes the game's old shortcuts, asks (or, when the game needs its
// shortcut arguments, tells) the user, and on Yes writes the shortcut to the
// user's desktop. A failure shows "Unable to create desktop shortcut!".
void CreateDesktopShortcut();

// Removes "<exe> Optimized", "<exe> Ambiview" (exe: GAMEEXE's file name
// without ".exe"), "<name> Optimized" and "<name> Ambiview" (.lnk) from the
// user's and the shared desktop. Shows nothing.
void RemoveDesktopShortcuts();

// The shortcut stem of a recipe: ShortcutName, else GameExe's file name (its
// folder part left out) without its last four characters; "" when neither
// gives one.
std::string ShortcutStem(const GameRecipe& game);

// True when name can be a file name on the desktop: not empty, and holding
// none of "\", "/", ":" and "..".
bool IsSafeShortcutName(const std::string& name);

}  // namespace mFunctions
