#include "services/Program.h"

#include "services/Handles.h"

#include <cstdio>

#ifndef PNT_VERSION_MAJOR
#define PNT_VERSION_MAJOR 1
#endif
#ifndef PNT_VERSION_MINOR
#define PNT_VERSION_MINOR 0
#endif

namespace pnt {

namespace {
std::string g_appPathOverride;
}  // namespace

std::string AppPath()
{
    if (!g_appPathOverride.empty()) return g_appPathOverride;
    char buf[MAX_PATH * 2] = {};
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof(buf));
    std::string p(buf, n);
    size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

void SetAppPathOverride(const std::string& path)
{
    g_appPathOverride = path;
    while (g_appPathOverride.size() > 3 && g_appPathOverride.back() == '\\') g_appPathOverride.pop_back();
}

int AppMajor() { return PNT_VERSION_MAJOR; }
int AppMinor() { return PNT_VERSION_MINOR; }

std::string VersionSuffix(int major, int minor)
{
    char text[32];
    std::snprintf(text, sizeof(text), " v%d.%02d", major, minor);
    return text;
}

namespace {

// The instance marker's name: one per executable path (letter case ignored).
std::string InstanceName()
{
    char buf[MAX_PATH * 2] = {};
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof(buf));
    CharLowerBuffA(buf, n);
    // Hashing gives a name of fixed length without the path's backslashes, which have a special
    // meaning in kernel object names.
    unsigned long long h = 1469598103934665603ull;  // FNV-1a
    for (DWORD i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(buf[i]);
        h *= 1099511628211ull;
    }
    char name[64];
    wsprintfA(name, "PntInstance-%08lx%08lx", static_cast<unsigned long>(h >> 32),
              static_cast<unsigned long>(h & 0xFFFFFFFFu));
    return name;
}

struct FindWindowOf {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindTopWindow(HWND w, LPARAM lp)
{
    auto* f = reinterpret_cast<FindWindowOf*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // Owned windows, such as a dialog of the main window, are passed over; returning FALSE ends
    // the enumeration at the first match.
    if (pid == f->pid && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND TopWindowOfProcess(DWORD processId)
{
    FindWindowOf f{processId, nullptr};
    EnumWindows(FindTopWindow, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

namespace {

bool TakesInput(HWND w)
{
    if (!w || !IsWindowVisible(w) || !IsWindowEnabled(w)) return false;
    if (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_NOACTIVATE) return false;
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    return lstrcmpiA(cls, "tooltips_class32") != 0;
}

struct InputWindowSearch {
    HWND fromHiddenOwner;
    HWND topmost;
};

BOOL CALLBACK SeekInputWindow(HWND w, LPARAM lp)
{
    auto* s = reinterpret_cast<InputWindowSearch*>(lp);
    if (!IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) {
        // A hidden owner of the program's boxes: the one of them active last.
        HWND popup = GetLastActivePopup(w);
        if (!s->fromHiddenOwner && popup != w && TakesInput(popup)) s->fromHiddenOwner = popup;
    } else if (!s->topmost && TakesInput(w)) {
        s->topmost = w;  // listed from the top of the order down
    }
    return TRUE;
}

// The window of the program that owns `w` that takes input while `w` is
// disabled: boxes may be owned by a hidden window rather than by `w`.
HWND InputWindowBeside(HWND w)
{
    InputWindowSearch s{nullptr, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(w, nullptr), SeekInputWindow, reinterpret_cast<LPARAM>(&s));
    HWND found = s.fromHiddenOwner ? s.fromHiddenOwner : s.topmost;
    if (!found) return nullptr;
    // A box that has a dialog of its own open passes the input on to it.
    HWND popup = GetLastActivePopup(found);
    return TakesInput(popup) ? popup : found;
}

}  // namespace

void BringWindowToFront(HWND w)
{
    if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
    // The window the user was in: a program whose dialog is open has its main
    // window disabled, and that window raised over the dialog would hide the
    // only window that takes input.
    HWND popup = GetLastActivePopup(w);
    HWND target = popup && IsWindowVisible(popup) ? popup : w;
    if (!IsWindowEnabled(target)) {
        if (HWND input = InputWindowBeside(w)) target = input;
    }
    SetForegroundWindow(target);
}

bool AppPrevInstance()
{
    static int answer = -1;
    // Later calls repeat the first answer; asking again would find this process's own mutex and
    // report a running copy.
    if (answer >= 0) return answer == 1;
    std::string name = InstanceName();
    // The marker stays open for the life of the process; the running copy's
    // process id sits beside it so that a second start can find its window.
    static UniqueHandleK marker;
    static UniqueHandleK pidMap;
    SetLastError(0);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    // ERROR_ALREADY_EXISTS comes with a valid handle, so the error must be read before another
    // system call replaces it.
    bool running = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    marker.reset(mutex);
    std::string mapName = name + "-pid";
    pidMap.reset(
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD), mapName.c_str()));
    // A new mapping starts zero-filled, so an id of 0 means that none has been written yet.
    if (pidMap) {
        if (auto* pid = static_cast<DWORD*>(MapViewOfFile(pidMap.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(DWORD)))) {
            if (!running) {
                *pid = GetCurrentProcessId();
            } else if (*pid) {
                if (HWND w = TopWindowOfProcess(*pid)) BringWindowToFront(w);
            }
            UnmapViewOfFile(pid);
        }
    }
    answer = running ? 1 : 0;
    return running;
}

}  // namespace pnt
