// The one main() of every test program.
#include <gtest/gtest.h>

#include <windows.h>

#include "forms/Dialogs.h"
#include "forms/Forms.h"
#include "services/Notify.h"
#include "services/Program.h"
#include "support/FormsTestUtil.h"

int main(int argc, char** argv)
{
    // A crash must fail the test at once, never wait on an error dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // The title the program gives the toolkit at its start.
    forms::SetDefaultTitle(pnt::kProgramTitle);
    // The services' own messages go through the toolkit's boxes.
    pnt::SetMessageSink([](const std::string& text) { forms::MsgBox(text, forms::vbOKOnly); });
    // Nothing a test runs may wait for a person or end the test process.
    formstest::InstallUnansweredHooks();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
