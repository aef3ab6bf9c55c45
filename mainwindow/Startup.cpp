#include "mainwindow/Startup.h"

#include "forms/Forms.h"
#include "mainwindow/SplashScreen.h"
#include "services/StartupTrace.h"

namespace pnt {

int RunProgram()
{
    // The splash is the first form: its load brings up the main window. The
    // program's explicit ends (second copy, no skin, the main window's
    // unload) exit from inside the loop with their own code.
    pnt::TraceStartup("program entered");
    SplashScreenForm().Load();
    forms::RunMessageLoop();
    return 0;
}

} // namespace pnt
