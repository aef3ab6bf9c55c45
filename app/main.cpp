// Entry point of Pantaro. All the work happens in the forms of the main
// window subsystem; this file only hands control to their start-up.
#include <windows.h>

#include "mainwindow/Startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return pnt::RunProgram();
}
