// How long the program takes to show its main window, against the least a
// Win32 program takes to show one: makes two copies of the program folder
// (the program, PNT.ini, SKINS, and a MODS folder holding 100 and 1,000
// recipes: the bundled ones and generated ones, one in ten of whose games is
// installed in a generated folder with its registry value), then starts, in
// turn and in the same run,
//   min_window.exe (one empty window),
//   Pantaro.exe with 100 recipes,
//   Pantaro.exe with 1,000 recipes,
// each time measuring from the start of the process until a visible top-level
// window of that process with the expected caption exists (for Pantaro: the
// one holding the game list, not the splash screen, whose time is printed
// too), and closes it again. Prints the medians and the ratios (goals: 100
// recipes <= 2.5 x the empty window, 1,000 recipes <= 5 x). With
// PNT_STARTUP_TRACE=1 the program's phase times of every start are printed
// too. The copies and the registry values are removed at the end
// (PNT_BENCH_KEEP=1 keeps them).
//
//   tools/wine-run.sh <build>/bin/bench_startup.exe [runs]
//
// Under a bare X server each destroyed top-level window costs about 2 s
// (the splash's end among them): run it without a display, or inside a Wine
// virtual desktop (wine explorer /desktop=Bench,3840x1024 ...).
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kBenchKey = "Software\\PantaroBench";
const char* const kMainCaption = "Pantaro";
const char* const kEmptyCaption = "Empty window";

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string ProgramFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of('\\') + 1);
}

bool WriteText(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(h);
    return ok;
}

// Copies a folder with everything in it; answers the number of files copied.
int CopyTree(const std::string& from, const std::string& to)
{
    CreateDirectoryA(to.c_str(), nullptr);
    int files = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((from + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files += CopyTree(from + "\\" + name, to + "\\" + name);
        } else if (CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE)) {
            ++files;
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return files;
}

void RemoveTree(const std::string& folder)
{
    // Double NUL at the end, as the shell operation wants.
    std::string from = folder;
    from.push_back('\0');
    SHFILEOPSTRUCTA op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationA(&op);
}

std::string GeneratedRecipe(int i, bool installed)
{
    char name[32];
    std::snprintf(name, sizeof name, "%04d", i);
    std::string n = name;
    std::string loc = installed ? std::string("HKEY_CURRENT_USER\\") + kBenchKey + "\\Game " + n + "\\InstallPath"
                                : std::string("HKEY_CURRENT_USER\\") + kBenchKey + "\\Absent " + n + "\\InstallPath";
    return "[GAMEINFO]\r\nGAMELOC=" + loc + "\r\nGAMEEXE=BenchGame" + n +
           ".exe\r\nLATESTPATCHREQ=\r\nMSG1=\r\nREGKEYMUSTEXIST=\r\nSHORTCUTICON=BenchGame" + n +
           ".exe\r\nSHORTCUTNAME=Bench Game " + n +
           " Wide\r\nSHORTCUTPARAMETERS=-width #VELKORW -height #VELKORH\r\nSHORTCUTSTARTIN=\r\nUSERLOC=\r\n"
           "NativeWideframeSupport = false\r\n\r\n[GAMERES]\r\nRES=\r\n\r\n[GAMERESOLUTIONS]\r\nMin=1920x480\r\n"
           "Max=5760x1080\r\n\r\n[CFG]\r\nCFG.1=video.ini\r\n\r\n[CFG.1]\r\nVideo,Width=#VELKORW\r\n"
           "Video,Height=#VELKORH\r\n\r\n[HOWTO]\r\nMSG=Generated for the start-up benchmark.\r\n";
}

bool SetInstallPath(int i, const std::string& folder)
{
    char sub[64];
    std::snprintf(sub, sizeof sub, "%s\\Game %04d", kBenchKey, i);
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, sub, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

int CountRecipes(const std::string& mods)
{
    int n = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((mods + "\\*.txt").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

// A copy of the program folder whose MODS holds `recipes` recipes in all.
bool MakeProgramCopy(const std::string& bin, const std::string& copy, const std::string& games, int recipes,
                     int firstNumber)
{
    CreateDirectoryA(copy.c_str(), nullptr);
    if (!CopyFileA((bin + "Pantaro.exe").c_str(), (copy + "\\Pantaro.exe").c_str(), FALSE)) return false;
    if (!CopyFileA((bin + "PNT.ini").c_str(), (copy + "\\PNT.ini").c_str(), FALSE)) return false;
    if (CopyTree(bin + "SKINS", copy + "\\SKINS") == 0) return false;
    CopyTree(bin + "MODS", copy + "\\MODS");
    std::string mods = copy + "\\MODS";
    int have = CountRecipes(mods);
    for (int i = firstNumber; have < recipes; ++i, ++have) {
        bool installed = i % 10 == 0;
        char file[64];
        std::snprintf(file, sizeof file, "\\Bench Game %04d.txt", i);
        if (!WriteText(mods + file, GeneratedRecipe(i, installed))) return false;
        if (installed) {
            char folder[64];
            std::snprintf(folder, sizeof folder, "\\Game %04d", i);
            std::string g = games + folder;
            CreateDirectoryA(g.c_str(), nullptr);
            char exe[32];
            std::snprintf(exe, sizeof exe, "\\BenchGame%04d.exe", i);
            if (!WriteText(g + exe, "MZ")) return false;
            if (!WriteText(g + "\\video.ini", "[Video]\r\nWidth=1024\r\nHeight=768\r\n")) return false;
            if (!SetInstallPath(i, g)) return false;
        }
    }
    return CountRecipes(mods) == recipes;
}

struct Search {
    DWORD pid;
    const char* caption;
    bool listView;
    HWND found;
    HWND any;  // any visible window with the caption (the splash screen)
};

struct Start {
    double first = -1;  // a window with the caption shown
    double shown = -1;  // the window looked for shown
};

BOOL CALLBACK FindShown(HWND w, LPARAM lp)
{
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid || !IsWindowVisible(w)) return TRUE;
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    if (std::string(text) != s->caption) return TRUE;
    s->any = w;
    // The splash screen has the main window's caption too; the main window is
    // the one that holds the game list.
    if (s->listView && !FindWindowExA(w, nullptr, WC_LISTVIEWA, nullptr)) return TRUE;
    s->found = w;
    return FALSE;
}

// Starts the program and answers the seconds until its window is shown (with
// a list-view child when `listView`), negative when it ends or takes more
// than a minute without one. The program is closed again (and ended when it
// does not close) before return.
Start TimeToWindow(const std::string& exe, const std::string& args, const char* caption, bool listView)
{
    std::string commandLine = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    std::string folder = exe.substr(0, exe.find_last_of('\\'));
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    double start = Now();
    if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return {};
    Search s{pi.dwProcessId, caption, listView, nullptr, nullptr};
    Start result;
    for (;;) {
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&s));
        if (s.any && result.first < 0) result.first = Now() - start;
        if (s.found) {
            result.shown = Now() - start;
            break;
        }
        if (Now() - start > 60) break;
        // Waiting on the process is the poll's pause, and sees an early end.
        if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    // Asked to close until it has ended (a request that comes while the
    // window is still being set up may be taken by another window).
    double closing = Now();
    while (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0 && Now() - closing < 15) {
        s.found = nullptr;
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&s));
        if (s.found) PostMessageA(s.found, WM_CLOSE, 0, 0);
        WaitForSingleObject(pi.hProcess, 100);
    }
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 15000);
    }
    if (std::getenv("PNT_BENCH_VERBOSE")) std::printf("  %s closed in %.3f s\n", exe.c_str(), Now() - closing);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::string bin = ProgramFolder();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string work = std::string(temp) + "pnt_bench_startup";
    RemoveTree(work);
    SHDeleteKeyA(HKEY_CURRENT_USER, kBenchKey);
    CreateDirectoryA(work.c_str(), nullptr);
    std::string games = work + "\\games";
    CreateDirectoryA(games.c_str(), nullptr);

    const int counts[] = {100, 1000};
    std::vector<std::string> programs;
    double made = Now();
    for (int count : counts) {
        std::string copy = work + "\\recipes" + std::to_string(count);
        if (!MakeProgramCopy(bin, copy, games, count, count == 100 ? 0 : 1000)) {
            std::printf("cannot make the program copy %s\n", copy.c_str());
            RemoveTree(work);
            SHDeleteKeyA(HKEY_CURRENT_USER, kBenchKey);
            return 1;
        }
        programs.push_back(copy + "\\Pantaro.exe");
    }
    std::printf("program copies with 100 and 1000 recipes made in %.1f s (%s)\n", Now() - made, work.c_str());
    std::fflush(stdout);

    std::string empty = bin + "min_window.exe";
    std::vector<double> times[3];
    std::vector<double> splash[2];
    bool failed = false;
    // One round first that is not counted: the first start of each program
    // pays for loading it from disk.
    for (int round = 0; round <= runs && !failed; ++round) {
        Start t[3] = {TimeToWindow(empty, kEmptyCaption, kEmptyCaption, false),
                      TimeToWindow(programs[0], "", kMainCaption, true),
                      TimeToWindow(programs[1], "", kMainCaption, true)};
        std::printf("%s: empty window %.3f s; 100 recipes: splash %.3f s, main window %.3f s; 1000 recipes: "
                    "splash %.3f s, main window %.3f s\n",
                    round == 0 ? "first round (not counted)" : ("round " + std::to_string(round)).c_str(), t[0].shown,
                    t[1].first, t[1].shown, t[2].first, t[2].shown);
        std::fflush(stdout);
        for (int i = 0; i < 3; ++i) {
            if (t[i].shown < 0) failed = true;
            if (round > 0) times[i].push_back(t[i].shown);
            if (round > 0 && i > 0) splash[i - 1].push_back(t[i].first);
        }
    }
    if (!std::getenv("PNT_BENCH_KEEP")) {
        RemoveTree(work);
        SHDeleteKeyA(HKEY_CURRENT_USER, kBenchKey);
    }
    if (failed) {
        std::printf("a program ended or took over a minute without showing its window captioned \"%s\"\n",
                    kMainCaption);
        return 1;
    }
    double e = Median(times[0]), a = Median(times[1]), b = Median(times[2]);
    std::printf("median of %d starts to the window shown: empty window %.3f s, Pantaro with 100 recipes %.3f s "
                "(splash at %.3f s), with 1000 recipes %.3f s (splash at %.3f s)\n",
                runs, e, a, Median(splash[0]), b, Median(splash[1]));
    std::printf("100 recipes / empty window = %.2f (goal <= 2.50), 1000 recipes / empty window = %.2f (goal <= 5.00)\n",
                a / e, b / e);
    return 0;
}
