/*
 * Turns names and command lines into full program paths, then starts the programs and, on request,
 * waits for them. Each start function ends in Launch, which makes the CreateProcessA call and
 * leaves the waiting to WaitForEnd. Loose names and whole command lines go through ResolveProgram
 * or SplitCommandLine first; RunProcess expects a path already resolved. A program that cannot be
 * found travels on as an empty path, and Launch turns that into ERROR_FILE_NOT_FOUND, so the steps
 * between need no check of their own.
 */
#include "services/Process.h"

#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Program.h"

#include <algorithm>
#include <vector>

namespace pnt {

std::string ResolveProgram(const std::string& name)
{
    if (name.empty()) return {};
    // A separator or drive colon marks a path, which is checked as it stands and not searched for.
    // If its full form cannot be had or does not fit the buffer, the name is returned as given.
    if (name.find_first_of("\\/:") != std::string::npos) {
        if (!FileSystem::FileExists(name)) return {};
        char full[MAX_PATH * 2];
        DWORD n = GetFullPathNameA(name.c_str(), sizeof(full), full, nullptr);
        return n > 0 && n < sizeof(full) ? std::string(full, n) : name;
    }
    char found[MAX_PATH * 2];
    DWORD n = SearchPathA(nullptr, name.c_str(), ".exe", sizeof(found), found, nullptr);
    // SearchPathA returns 0 when nothing is found and the needed size when the buffer is too
    // small, so in both cases found holds no usable path.
    if (n == 0 || n >= sizeof(found)) return {};
    std::string path(found, n);
    return FileSystem::FileExists(path) ? path : std::string();
}

// A quoted first word is the program. Unquoted, the program is the longest
// leading part, ending at a blank, that names a program, so that a path with
// blanks is read whole and a shorter name ("C:\Program") never wins over it.
ProgramCommand SplitCommandLine(const std::string& line)
{
    size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    if (line[begin] == '"') {
        size_t close = line.find('"', begin + 1);
        // Without a closing quote the whole remainder is the name and there are no arguments.
        std::string name = line.substr(begin + 1, close == std::string::npos ? std::string::npos : close - begin - 1);
        std::string rest = close == std::string::npos ? std::string() : line.substr(close + 1);
        size_t args = rest.find_first_not_of(" \t");
        return {ResolveProgram(name), args == std::string::npos ? std::string() : rest.substr(args)};
    }
    std::string text = line.substr(begin);
    size_t nameEnd = text.find_last_not_of(" \t");  // text starts with a non-blank
    // Tries the whole text first, then drops one blank-separated word from the end at each turn.
    // For C:\My App\run.exe /q the full text names no file, the next try C:\My App\run.exe does,
    // and /q is left as the arguments.
    for (;;) {
        std::string program = ResolveProgram(text.substr(0, nameEnd + 1));
        if (!program.empty()) {
            size_t args = text.find_first_not_of(" \t", nameEnd + 1);
            return {program, args == std::string::npos ? std::string() : text.substr(args)};
        }
        size_t blank = text.find_last_of(" \t", nameEnd);
        if (blank == std::string::npos) break;
        // Steps over a run of several blanks at once. A non-blank is always found, as text starts
        // with one.
        nameEnd = text.find_last_not_of(" \t", blank);
    }
    return {};
}

namespace {

// The wait slice when the caller pumps messages while it waits.
constexpr DWORD kPumpSliceMs = 50;

// Waits for the process to end, at most waitMs (INFINITE: to the end).
bool WaitForEnd(HANDLE process, DWORD waitMs, const std::function<void()>& whileWaiting)
{
    if (!whileWaiting) return WaitForSingleObject(process, waitMs) == WAIT_OBJECT_0;
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD slice = kPumpSliceMs;
        if (waitMs != INFINITE) {
            // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to
            // zero.
            DWORD waited = GetTickCount() - start;
            // A last look without waiting catches a process that ended while the callback ran.
            if (waited >= waitMs) return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
            // The last slice is cut to the time left: with waitMs 120 and 100 ms gone it is 20,
            // not 50.
            slice = std::min(slice, waitMs - waited);
        }
        if (WaitForSingleObject(process, slice) == WAIT_OBJECT_0) return true;
        whileWaiting();
    }
}

ProcessOutcome Launch(const std::string& program, const std::string& arguments, WORD showMode, DWORD flags,
                      DWORD waitMs, DWORD& processId, const std::string& startIn,
                      const std::function<void()>& whileWaiting)
{
    ProcessOutcome outcome;
    processId = 0;
    if (program.empty()) {
        outcome.error = ERROR_FILE_NOT_FOUND;
        return outcome;
    }
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = showMode;
    // The command line the program sees starts with its own path, quoted.
    std::string line = "\"" + program + "\"";
    if (!arguments.empty()) line += " " + arguments;
    std::vector<char> cmd(line.begin(), line.end());
    cmd.push_back('\0');
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        startIn.empty() ? nullptr : startIn.c_str(), &si, &pi)) {
        outcome.error = GetLastError();
        return outcome;
    }
    UniqueProcess process(pi.hProcess);
    UniqueHandleK thread(pi.hThread);
    outcome.started = true;
    processId = pi.dwProcessId;
    if (waitMs == 0) return outcome;
    outcome.ended = WaitForEnd(process.get(), waitMs, whileWaiting);
    // Read only once the end is known, since a running process would report STILL_ACTIVE.
    if (outcome.ended) GetExitCodeProcess(process.get(), &outcome.exitCode);
    return outcome;
}

}  // namespace

ProcessOutcome RunProcess(const std::string& program, const std::string& arguments, ProcessWindow window,
                          DWORD waitMs, const std::string& startIn, const std::function<void()>& whileWaiting)
{
    DWORD processId = 0;
    if (window == ProcessWindow::Hidden)
        return Launch(program, arguments, SW_HIDE, CREATE_NO_WINDOW, waitMs, processId, startIn, whileWaiting);
    return Launch(program, arguments, SW_SHOWNORMAL, 0, waitMs, processId, startIn, whileWaiting);
}

ProcessOutcome RunProcess(const std::string& program, const std::string& arguments, int showMode, DWORD waitMs,
                          DWORD& processId, const std::string& startIn, const std::function<void()>& whileWaiting)
{
    return Launch(program, arguments, static_cast<WORD>(showMode), 0, waitMs, processId, startIn, whileWaiting);
}

DWORD StartProgram(const std::string& commandLine, int showMode)
{
    ProgramCommand command = SplitCommandLine(commandLine);
    return StartProgram(command.Program, command.Arguments, showMode);
}

// A path from SplitCommandLine is resolved a second time here; an empty one stays empty and so
// gives id 0.
DWORD StartProgram(const std::string& program, const std::string& arguments, int showMode)
{
    DWORD processId = 0;
    RunProcess(ResolveProgram(program), arguments, showMode, 0, processId);
    return processId;
}

// Looks at least once, even with a timeout of 0. The callback's own run time counts against the
// limit.
bool ActivateProgram(DWORD processId, DWORD timeoutMs, const std::function<void()>& whileWaiting)
{
    if (!processId) return false;
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND w = TopWindowOfProcess(processId)) {
            BringWindowToFront(w);
            return true;
        }
        if (GetTickCount() - start >= timeoutMs) return false;
        if (whileWaiting) whileWaiting();
        Sleep(20);
    }
}

namespace {

std::optional<DWORD> RunFoundHidden(const ProgramCommand& command, DWORD limitMs)
{
    ProcessOutcome outcome = RunProcess(command.Program, command.Arguments, ProcessWindow::Hidden, limitMs);
    // A failed start also leaves ended false, so both cases give nullopt, and an exit code of 0
    // stays distinct from them.
    if (!outcome.ended) return std::nullopt;
    return outcome.exitCode;
}

}  // namespace

std::optional<DWORD> RunHiddenAndWait(const std::string& commandLine, DWORD limitMs)
{
    return RunFoundHidden(SplitCommandLine(commandLine), limitMs);
}

std::optional<DWORD> RunHiddenAndWait(const std::string& program, const std::string& arguments, DWORD limitMs)
{
    return RunFoundHidden({ResolveProgram(program), arguments}, limitMs);
}

}  // namespace pnt
