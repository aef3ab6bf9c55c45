#include "mainwindow/Startup.h"

#include <windows.h>

#include <cstdio>

namespace pnt {

int RunProgram()
{
    // The start-up through the splash screen comes with the main window's
    // handlers; until then the program says so and ends.
    std::fputs("Pantaro: the main window's start-up is not built yet.\n", stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace pnt
