#include "mainwindow/Startup.h"

#include "forms/Forms.h"
#include "mainwindow/SplashScreen.h"
#include "services/StartupTrace.h"
#include "skins/ResolutionList.h"

namespace pnt {

int RunProgram()
{
    // The splash is the first form: its load brings up the main window. The
    // program's explicit ends (second copy, no skin, the main window's
    // unload) exit from inside the loop with their own code.
    pnt::TraceStartup("program entered");
    // The video card's query is slow and needs no window: it runs while the
    // windows are made, and the resolution list takes its answer.
    mResolutionList::StartVideoCardQuery();
    SplashScreenForm().Load();
    forms::RunMessageLoop();
    return 0;
}

} // namespace pnt
