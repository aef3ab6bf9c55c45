// The program services on real processes: the program folder, version and
// single-instance test, and starting programs (paths with blanks, hidden runs,
// waits with a time limit).
#include <gtest/gtest.h>

#include "services/Process.h"
#include "services/Program.h"
#include "support/FormsTestUtil.h"

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <optional>
#include <string>

using namespace pnt;

TEST(AppServices, ProgramFolderVersionAndInstance)
{
    std::string path = AppPath();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.back(), '\\');
    EXPECT_NE(GetFileAttributesA((path + "\\test_program.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    {
        formstest::ScopedAppPath other("C:\\elsewhere\\");
        EXPECT_EQ(AppPath(), "C:\\elsewhere");
    }
    EXPECT_EQ(AppPath(), path);
    EXPECT_EQ(AppMajor(), PNT_VERSION_MAJOR);
    EXPECT_EQ(AppMinor(), PNT_VERSION_MINOR);
    EXPECT_FALSE(AppPrevInstance());
    EXPECT_FALSE(AppPrevInstance());  // the same process is never its own previous copy
}

TEST(AppServices, ASecondCopyOfTheProgramSeesTheFirst)
{
    // The second copy is this test program itself, asked to run only the
    // instance check and to answer it through its exit code.
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    ASSERT_FALSE(AppPrevInstance());
    SetEnvironmentVariableA("PNT_EXPECT_PREV_INSTANCE", "1");
    std::optional<DWORD> code =
        RunHiddenAndWait(std::string("\"") + exe + "\" --gtest_filter=AppServices.ReportPrevInstance");
    SetEnvironmentVariableA("PNT_EXPECT_PREV_INSTANCE", nullptr);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0u);  // that test passes only when it sees a running copy
    EXPECT_FALSE(RunHiddenAndWait("C:\\no\\such\\program.exe").has_value());
    EXPECT_EQ(StartProgram("C:\\no\\such\\program.exe"), 0u);
    EXPECT_NE(StartProgram("cmd.exe /c exit", SW_HIDE), 0u);
}

TEST(AppServices, BringingAProgramForwardRaisesTheDialogItHasOpen)
{
    // A main window disabled under its open dialog, behind another window:
    // what a second start finds.
    HWND main = CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    HWND dialog = CreateWindowExA(0, "STATIC", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 200, 100, main,
                                  nullptr, nullptr, nullptr);
    HWND other = CreateWindowExA(0, "STATIC", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(main && dialog && other);
    SetForegroundWindow(dialog);
    EnableWindow(main, FALSE);
    SetForegroundWindow(other);
    ASSERT_EQ(GetForegroundWindow(), other);

    BringWindowToFront(main);
    EXPECT_EQ(GetForegroundWindow(), dialog);

    // Without a dialog the window itself comes forward.
    DestroyWindow(dialog);
    EnableWindow(main, TRUE);
    SetForegroundWindow(other);
    BringWindowToFront(main);
    EXPECT_EQ(GetForegroundWindow(), main);
    DestroyWindow(other);
    DestroyWindow(main);
}

TEST(AppServices, BringingAProgramForwardRaisesTheWindowOfAnotherOwnerThatTakesInput)
{
    // The main window disabled while the program's boxes, owned by a hidden
    // window rather than by the main window, hold the input.
    HWND main = CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    HWND hiddenOwner =
        CreateWindowExA(0, "STATIC", "Owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HWND box = CreateWindowExA(0, "STATIC", "Box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 200, 100,
                               hiddenOwner, nullptr, nullptr, nullptr);
    HWND other = CreateWindowExA(0, "STATIC", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(main && hiddenOwner && box && other);
    SetForegroundWindow(box);
    EnableWindow(main, FALSE);
    SetForegroundWindow(other);
    ASSERT_EQ(GetForegroundWindow(), other);

    BringWindowToFront(main);
    EXPECT_EQ(GetForegroundWindow(), box);

    // The box disabled in turn under a dialog of its own: the dialog.
    HWND dialog = CreateWindowExA(0, "STATIC", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 200, 100, box,
                                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(dialog);
    SetForegroundWindow(dialog);
    EnableWindow(box, FALSE);
    SetForegroundWindow(other);
    BringWindowToFront(main);
    EXPECT_EQ(GetForegroundWindow(), dialog);

    DestroyWindow(other);
    DestroyWindow(dialog);
    DestroyWindow(box);
    DestroyWindow(hiddenOwner);
    DestroyWindow(main);
}

namespace {

// A copy of this test program, started by a test below, reports which file it
// was started from and whether a quoted argument with a blank reached it
// whole, in the file that PNT_REPORT_STARTED names.
std::string ReadReport(const std::string& path, DWORD waitMs)
{
    for (DWORD waited = 0;; waited += 50) {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            char buf[1024];
            DWORD n = 0;
            ReadFile(h, buf, sizeof(buf), &n, nullptr);
            CloseHandle(h);
            if (n > 0) return std::string(buf, n);
        }
        if (waited >= waitMs) return {};
        Sleep(50);
    }
}

}  // namespace

TEST(AppServices, AProgramPathWithBlanksRunsThatProgram)
{
    formstest::ScopedTempDir dir;
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    ASSERT_TRUE(CreateDirectoryA((dir.Path() + "\\dir with blank").c_str(), nullptr));
    const std::string program = dir.Path() + "\\dir with blank\\copy of program.exe";
    ASSERT_TRUE(CopyFileA(self, program.c_str(), FALSE));
    // The shorter reading of the unquoted path, with ".exe" added, is a
    // program too: it must never be the one that runs.
    const std::string decoy = dir.Path() + "\\dir.exe";
    ASSERT_TRUE(CopyFileA(self, decoy.c_str(), FALSE));
    const std::string report = dir.Path() + "\\started.txt";
    const std::string args = "--gtest_filter=AppServices.ReportStartedProgram \"a b\"";
    SetEnvironmentVariableA("PNT_REPORT_STARTED", report.c_str());
    struct Case {
        const char* how;
        std::function<bool()> start;  // false when the start itself failed
    } cases[] = {
        {"unquoted command line, hidden", [&] { return RunHiddenAndWait(program + " " + args) == DWORD{0}; }},
        {"quoted command line, hidden", [&] { return RunHiddenAndWait("\"" + program + "\" " + args) == DWORD{0}; }},
        {"program and arguments apart, hidden", [&] { return RunHiddenAndWait(program, args) == DWORD{0}; }},
        {"unquoted command line, started", [&] { return StartProgram(program + " " + args, SW_HIDE) != 0; }},
        {"program and arguments apart, started", [&] { return StartProgram(program, args, SW_HIDE) != 0; }},
    };
    for (const Case& c : cases) {
        DeleteFileA(report.c_str());
        ASSERT_TRUE(c.start()) << c.how;
        EXPECT_EQ(ReadReport(report, 20000), program + "\n1") << c.how;
    }
    // A program that is not there does not start, not even the shorter reading.
    DeleteFileA(report.c_str());
    const std::string missing = dir.Path() + "\\dir with blank\\missing.exe";
    EXPECT_FALSE(RunHiddenAndWait(missing + " " + args).has_value());
    EXPECT_EQ(StartProgram(missing + " " + args, SW_HIDE), 0u);
    EXPECT_EQ(ReadReport(report, 0), "");
    SetEnvironmentVariableA("PNT_REPORT_STARTED", nullptr);
}

TEST(AppServices, ReportStartedProgram)
{
    char report[MAX_PATH];
    if (!GetEnvironmentVariableA("PNT_REPORT_STARTED", report, MAX_PATH))
        GTEST_SKIP() << "runs only as the copy started by AProgramPathWithBlanksRunsThatProgram";
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool whole = argv && argc > 0 && std::wstring(argv[argc - 1]) == L"a b";
    LocalFree(argv);
    std::string text = std::string(self) + "\n" + (whole ? "1" : "0");
    // Written under another name first, so the waiting test never reads half of it.
    std::string temp = std::string(report) + ".part";
    HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(h);
    EXPECT_TRUE(MoveFileExA(temp.c_str(), report, MOVEFILE_REPLACE_EXISTING));
}

TEST(AppServices, ReportPrevInstance)
{
    // Run by the test above in a second process, which marks it so.
    if (!GetEnvironmentVariableA("PNT_EXPECT_PREV_INSTANCE", nullptr, 0))
        GTEST_SKIP() << "runs only as the second copy started by ASecondCopyOfTheProgramSeesTheFirst";
    EXPECT_TRUE(AppPrevInstance());
}

namespace {

std::string SelfPath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return self;
}

// A copy of this test program that runs until the test releases it (or a
// minute passes), for the waits with a time limit.
class HeldChild {
public:
    HeldChild()
    {
        name_ = "PntTestRelease-" + std::to_string(GetCurrentProcessId());
        event_ = CreateEventA(nullptr, TRUE, FALSE, name_.c_str());
        SetEnvironmentVariableA("PNT_RELEASE_EVENT", name_.c_str());
    }
    ~HeldChild()
    {
        Release();
        SetEnvironmentVariableA("PNT_RELEASE_EVENT", nullptr);
        CloseHandle(event_);
    }
    void Release() { SetEvent(event_); }
    static std::string Arguments() { return "--gtest_filter=ProcessHelper.WaitForRelease"; }

private:
    std::string name_;
    HANDLE event_ = nullptr;
};

}  // namespace

TEST(ProcessHelper, WaitForRelease)
{
    char name[128];
    if (!GetEnvironmentVariableA("PNT_RELEASE_EVENT", name, sizeof(name)))
        GTEST_SKIP() << "runs only as the copy started by the RunProcess tests";
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, name);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(WaitForSingleObject(release, 60000), WAIT_OBJECT_0);
    CloseHandle(release);
}

TEST(RunProcess, HandsBackTheExitCodeOrWhyItDidNotStart)
{
    const std::string cmd = ResolveProgram("cmd.exe");
    ASSERT_FALSE(cmd.empty());
    ProcessOutcome ran = RunProcess(cmd, "/c exit 7", ProcessWindow::Hidden, INFINITE);
    EXPECT_TRUE(ran.started);
    EXPECT_TRUE(ran.ended);
    EXPECT_EQ(ran.exitCode, 7u);

    ProcessOutcome missing = RunProcess("C:\\no\\such\\program.exe", "", ProcessWindow::Hidden, INFINITE);
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error, 0u);
    EXPECT_FALSE(missing.ended);

    ProcessOutcome unresolved = RunProcess("", "/c exit 0", ProcessWindow::Shown, INFINITE);
    EXPECT_FALSE(unresolved.started);
    EXPECT_EQ(unresolved.error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(RunProcess, AWaitEndsAtItsLimitAndTheCallerPumpsMeanwhile)
{
    HeldChild child;
    const std::string self = SelfPath();

    ProcessOutcome noWait = RunProcess(self, HeldChild::Arguments(), ProcessWindow::Hidden, 0);
    EXPECT_TRUE(noWait.started);
    EXPECT_FALSE(noWait.ended);

    const DWORD before = GetTickCount();
    ProcessOutcome timedOut = RunProcess(self, HeldChild::Arguments(), ProcessWindow::Hidden, 300);
    EXPECT_TRUE(timedOut.started);
    EXPECT_FALSE(timedOut.ended);
    EXPECT_GE(GetTickCount() - before, 250u);
    EXPECT_FALSE(RunHiddenAndWait("\"" + self + "\" " + HeldChild::Arguments(), 300).has_value());

    // The caller's pump runs during the wait; releasing the child there ends it.
    int calls = 0;
    ProcessOutcome pumped = RunProcess(self, HeldChild::Arguments(), ProcessWindow::Hidden, 60000, "", [&] {
        if (++calls == 3) child.Release();
    });
    EXPECT_TRUE(pumped.started);
    EXPECT_TRUE(pumped.ended);
    EXPECT_EQ(pumped.exitCode, 0u);
    EXPECT_GE(calls, 3);
}

TEST(RunProcess, StartsInTheFolderItIsGiven)
{
    formstest::ScopedTempDir dir;
    ProcessOutcome ran = RunProcess(ResolveProgram("cmd.exe"), "/c cd > where.txt", ProcessWindow::Hidden, INFINITE,
                                    dir.Path());
    ASSERT_TRUE(ran.ended);
    HANDLE h = CreateFileA((dir.Path() + "\\where.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[1024];
    DWORD n = 0;
    ReadFile(h, buf, sizeof(buf), &n, nullptr);
    CloseHandle(h);
    std::string text(buf, n);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    EXPECT_EQ(lstrcmpiA(text.c_str(), dir.Path().c_str()), 0) << text;
}
