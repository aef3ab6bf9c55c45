// The blank recipe: an empty recipe that shows a recipe author the format,
// written to MODS\_BLANK.txt (the reader and the game list skip it).
#pragma once

#include <string>

#include "recipes/GameView.h"

namespace mFunctions {

// Writes the blank recipe to path (created or replaced) and makes it
// read-only. False when the file cannot be written (an existing read-only
// file, a missing folder): the caller decides what to do.
bool WriteBlankRecipe(const std::string& path);

// Writes <program folder>\MODS\_BLANK.txt, opens it in its editor, refills
// the view's game list, selects and re-reads the first game and shows its
// location in the path label. Nothing in the program calls it.
void CreateBlankRecipe(mOptimize::GameView& view);

} // namespace mFunctions
