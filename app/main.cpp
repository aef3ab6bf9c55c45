// Entry point of Pantaro. All the work happens in the forms of the main
// window subsystem; this file only hands control to their start-up.
#include <windows.h>

#include "forms/Dialogs.h"
#include "forms/Forms.h"
#include "mainwindow/Startup.h"
#include "services/Notify.h"
#include "services/Program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // The toolkit knows nothing of the program: its title comes from here.
    forms::SetDefaultTitle(pnt::kProgramTitle);
    // The services' own messages go through the toolkit's boxes.
    pnt::SetMessageSink([](const std::string& text) { forms::MsgBox(text, forms::vbOKOnly); });
    return pnt::RunProgram();
}
