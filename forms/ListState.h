// Snapshot of a list view's items and view position, and the list rebuilt
// from it. The main window keeps the game list this way while its window is
// dragged.
#pragma once

#include "forms/ListView.h"

#include <cstdint>

namespace mFunctions {

// Mode 0 saves the list into the program's one snapshot (overwriting the
// last), 1 rebuilds the list from it, any other value does nothing.
// The snapshot holds each item's text, colour and bold type, the selected
// item and the first visible item; check marks, sub-items and other item
// properties are not kept, so restored items come back unchecked. Restoring
// before anything was saved leaves the list as it is.
void SaveRestoreListState(forms::ListView& list, int32_t& mode);

}  // namespace mFunctions
