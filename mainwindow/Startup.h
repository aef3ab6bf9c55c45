#pragma once

namespace pnt {

// Runs the program from its first form to its end; answers the exit code.
int RunProgram();

} // namespace pnt
