// Starting programs: the one way this program starts another one (shown or
// hidden, with or without waiting, with a time limit).
//
// Programs are started by their full path, given to the system apart from
// the arguments (lpApplicationName), so that a path with blanks is never
// misread as a shorter program ("C:\Program Files\x.exe" as "C:\Program.exe").
// A program named without a folder is looked for where the system looks for
// programs. A command line is taken apart first: a quoted first word is the
// program; unquoted, the longest leading part, ending at a blank, that names
// an existing program file is the program and the rest are its arguments.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace pnt {

enum class ProcessWindow { Shown, Hidden };

struct ProcessOutcome {
    bool started = false;
    DWORD error = 0;      // the system's error code when it did not start
    bool ended = false;   // ended within the wait
    DWORD exitCode = 0;   // when ended
};

// program: the resolved program path, passed as lpApplicationName (never let
// CreateProcess guess); arguments follow the quoted program in the command
// line. waitMs: 0 = do not wait, INFINITE = to the end, else at most waitMs
// (ended == false on time-out; the program goes on running). whileWaiting,
// when given, is called at least every ~50 ms during the wait (the caller
// pumps paint/timer messages there). startIn: the program's current folder
// ("" = this program's). Shown is the normal, focused window; Hidden starts
// it hidden and without a console window.
ProcessOutcome RunProcess(const std::string& program, const std::string& arguments, ProcessWindow window,
                          DWORD waitMs, const std::string& startIn = "",
                          const std::function<void()>& whileWaiting = {});
// The same with the show command of the program's window (SW_xxx), handing
// back the started process's id (0 when it did not start).
ProcessOutcome RunProcess(const std::string& program, const std::string& arguments, int showMode, DWORD waitMs,
                          DWORD& processId, const std::string& startIn = "",
                          const std::function<void()>& whileWaiting = {});

// The full path of the program a name stands for, "" when there is none. A
// bare name ("cmd", "regedit.exe") is looked for where the system looks for
// programs, ".exe" added when it has no extension; a path must name the file
// as written.
std::string ResolveProgram(const std::string& name);

struct ProgramCommand {
    std::string Program;    // full path, "" when the program cannot be found
    std::string Arguments;
};
// Takes a command line apart (see the top of this file).
ProgramCommand SplitCommandLine(const std::string& commandLine);

// Starts a program with the given show mode (SW_SHOWNORMAL: normal and
// focused) and does not wait; answers its process id, 0 when it could not be
// started.
DWORD StartProgram(const std::string& commandLine, int showMode = SW_SHOWNORMAL);
DWORD StartProgram(const std::string& program, const std::string& arguments, int showMode = SW_SHOWNORMAL);

// Brings the top-level window of a started process to the front, waiting up
// to timeoutMs for it to appear (whileWaiting, when given, runs between the
// looks). False when it did not appear.
bool ActivateProgram(DWORD processId, DWORD timeoutMs = 5000, const std::function<void()>& whileWaiting = {});

// How long a hidden program may run by default before RunHiddenAndWait stops
// waiting for it: a hidden window cannot ask anyone anything, so one that has
// not ended by then is stuck.
constexpr DWORD kHiddenRunLimitMs = 5 * 60 * 1000;

// Starts a program with a hidden window and waits for it to end, at most
// limitMs; answers its exit code, nullopt when it could not be started or
// did not end in time.
std::optional<DWORD> RunHiddenAndWait(const std::string& commandLine, DWORD limitMs = kHiddenRunLimitMs);
std::optional<DWORD> RunHiddenAndWait(const std::string& program, const std::string& arguments,
                                      DWORD limitMs = kHiddenRunLimitMs);

}  // namespace pnt
