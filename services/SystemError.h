// The one text the program gives for a system error code, so that every
// report names a failure the same way.
#pragma once

#include <windows.h>

#include <string>

namespace pnt {

// "system error <code>", followed by ": " and the system's own description
// when it has one ("system error 5: Access is denied"), on one line and
// without a closing full stop, so callers can put it in parentheses or at the
// end of a sentence.
std::string SystemErrorText(DWORD code);

// The system's own description of the code alone, on one line without a
// closing full stop; "" when the system has none.
std::string SystemErrorDescription(DWORD code);

}  // namespace pnt
