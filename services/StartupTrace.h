// Phase times of the program's start, for measuring it: with the environment
// variable PNT_STARTUP_TRACE=1 each call writes one line
//     startup   123.4 ms  <phase>
// (milliseconds since the process was created) to stderr and to
// OutputDebugString; without it a call costs one cached test and writes
// nothing.
#pragma once

namespace pnt {

void TraceStartup(const char* phase);

}  // namespace pnt
