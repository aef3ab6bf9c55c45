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

// What the exception being handled says in a report ("there was not enough
// memory", "it failed: <what>"), in the same form. Only inside a catch block.
std::string CurrentExceptionText();

}  // namespace pnt
