// The shell-link removal call of the setup kit the program was first shipped
// with. The program only ever removes a named link from a folder given
// relative to the user's Start Menu Programs folder.
#pragma once

#include <string>

// Deletes "<Programs folder>\<folder>\<linkName>.lnk". folder may end with a
// NUL (the old calling convention appended one); a link name holding "\",
// "/", ":" or ".." is refused. Answers true when a link file was deleted.
bool fRemoveShellLink(const std::string& folder, const std::string& linkName);
