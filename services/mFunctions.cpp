#include "services/mFunctions.h"

#include <algorithm>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Process.h"
#include "services/Text.h"

namespace mFunctions {

namespace {

// An environment value that brings its own %NAME% back would expand for
// ever; a real path needs only a handful of expansions.
const int kMaxExpansions = 64;

using pnt::LowerSystem;
using pnt::UpperSystem;

struct FolderKeyword {
    const char* keyword;  // lower case
    int csidl;
    bool lastComponentOnly;
};

const FolderKeyword kFolderKeywords[] = {
    {"desktop", CSIDL_DESKTOP, false},
    {"startmenuprograms", CSIDL_PROGRAMS, false},
    {"docs", CSIDL_PERSONAL, false},
    {"documents", CSIDL_PERSONAL, false},
    {"mydocuments", CSIDL_PERSONAL, false},
    {"my documents", CSIDL_PERSONAL, false},
    {"favorites", CSIDL_FAVORITES, false},
    {"startmenuprogramsstartup", CSIDL_STARTUP, false},
    {"recent", CSIDL_RECENT, false},
    {"sendto", CSIDL_SENDTO, false},
    {"startmenu", CSIDL_STARTMENU, false},
    {"nethood", CSIDL_NETHOOD, false},
    {"fonts", CSIDL_FONTS, false},
    {"templates", CSIDL_TEMPLATES, false},
    {"allusersstartmenu", CSIDL_COMMON_STARTMENU, false},
    {"allusersstartmenuprograms", CSIDL_COMMON_PROGRAMS, false},
    {"allusersstartmenuprogramsstartup", CSIDL_COMMON_STARTUP, false},
    {"allusersdesktop", CSIDL_COMMON_DESKTOPDIRECTORY, false},
    {"applicationdata", CSIDL_APPDATA, false},
    {"application data", CSIDL_APPDATA, false},
    {"userapplicationdata", CSIDL_APPDATA, false},
    {"printhood", CSIDL_PRINTHOOD, false},
    {"localsettingsapplicationdata", CSIDL_LOCAL_APPDATA, false},
    {"allusersfavorites", CSIDL_COMMON_FAVORITES, false},
    {"localsettingstemporaryinternetfiles", CSIDL_INTERNET_CACHE, false},
    {"cookies", CSIDL_COOKIES, false},
    {"localsettingshistory", CSIDL_HISTORY, false},
    {"allusersapplicationdata", CSIDL_COMMON_APPDATA, false},
    {"windowsfolder", CSIDL_WINDOWS, false},
    {"system32folder", CSIDL_SYSTEM, false},
    {"programfiles", CSIDL_PROGRAM_FILES, false},
    {"mydocumentsmypictures", CSIDL_MYPICTURES, false},
    {"userprofilename", CSIDL_PROFILE, false},
    {"commonfiles", CSIDL_PROGRAM_FILES_COMMON, false},
    {"alluserstemplates", CSIDL_COMMON_TEMPLATES, false},
    {"allusersdocuments", CSIDL_COMMON_DOCUMENTS, false},
    {"allusersstartmenuprogramsadministrativetools", CSIDL_COMMON_ADMINTOOLS, false},
    {"user", CSIDL_PROFILE, true},
    {"username", CSIDL_PROFILE, true},
};

std::string EnvironmentValue(const std::string& name)
{
    std::string buffer(256, '\0');
    for (;;) {
        ::SetLastError(0);
        DWORD n = ::GetEnvironmentVariableA(name.c_str(), &buffer[0], static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size()) return buffer.substr(0, n);
        buffer.assign(n + 1, '\0');
    }
}

// Windows paths cannot hold double quotes; callers sometimes hand the path
// over quoted already.
std::string WithoutQuotes(const std::string& path)
{
    std::string s;
    for (char c : path)
        if (c != '"') s += c;
    return s;
}

std::string NotepadPath()
{
    char system[MAX_PATH] = {};
    UINT n = ::GetSystemDirectoryA(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return std::string();
    std::string path(system, n);
    if (path.back() != '\\') path += '\\';
    return path + "notepad.exe";
}

}  // namespace

std::string NotepadCommandLine(const std::string& file)
{
    return "\"" + NotepadPath() + "\" \"" + WithoutQuotes(file) + "\"";
}

std::string ResolveRelativePath(std::string base, std::string relative)
{
    size_t drive = base.rfind(":\\");
    if (drive != std::string::npos && drive >= 1) base = base.substr(drive - 1);

    while (relative.compare(0, 3, "..\\") == 0) {
        if (!base.empty() && base.back() == '\\') base.pop_back();
        size_t last = base.rfind('\\');
        base = last == std::string::npos ? std::string() : base.substr(0, last + 1);
        relative.erase(0, 3);
    }

    bool relativeLeads = !relative.empty() && relative.front() == '\\';
    bool baseEnds = !base.empty() && base.back() == '\\';
    if (!relativeLeads && !baseEnds) base += '\\';
    return base + relative;
}

std::string ExpandPathVariables(std::string& text)
{
    for (int round = 0; round < kMaxExpansions; ++round) {
        size_t first = text.find('%');
        if (first == std::string::npos) break;
        size_t second = text.find('%', first + 1);
        if (second == std::string::npos) break;
        std::string name = text.substr(first + 1, second - first - 1);
        std::string value = EnvironmentValue(name);
        if (value.empty()) value = GetSpecialFolder(name);
        text = text.substr(0, first) + value + text.substr(second + 1);
    }
    return text;
}

std::string GetSpecialFolder(const std::string& keyword)
{
    const std::string wanted = LowerSystem(keyword);
    const FolderKeyword* row = nullptr;
    for (const FolderKeyword& k : kFolderKeywords) {
        if (wanted == k.keyword) {
            row = &k;
            break;
        }
    }
    if (!row) return keyword;

    PIDLIST_ABSOLUTE items = nullptr;
    if (::SHGetSpecialFolderLocation(nullptr, row->csidl, &items) != S_OK) return std::string();
    char buffer[512] = {};
    BOOL ok = ::SHGetPathFromIDListA(items, buffer);
    ::CoTaskMemFree(items);
    std::string path = ok ? std::string(buffer) : std::string();

    // A folder's path has no trailing "\" (a drive root keeps it).
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    if (row->lastComponentOnly) {
        size_t last = path.rfind('\\');
        if (last != std::string::npos) path = path.substr(last + 1);
    }
    return path;
}

void SortFileNames(std::vector<std::string>& names, const std::string& suffix)
{
    // Each name's key once: the upper-cased name without the suffix's length.
    // std::string compares character codes as unsigned bytes, a shorter key
    // first, which is the order the keys are defined in.
    const size_t n = names.size();
    std::vector<std::string> keys;
    keys.reserve(n);
    for (const std::string& name : names) {
        size_t keep = name.size() >= suffix.size() ? name.size() - suffix.size() : 0;
        keys.push_back(UpperSystem(name.substr(0, keep)));
    }

    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    bool unique = true;
    for (size_t i = 1; i < n && unique; ++i) unique = keys[order[i - 1]] != keys[order[i]];

    if (unique) {
        // Distinct keys (the names of one folder): every sort gives the
        // exchange sort's order.
        std::vector<std::string> sorted;
        sorted.reserve(n);
        for (size_t i : order) sorted.push_back(std::move(names[i]));
        names = std::move(sorted);
        return;
    }
    // Equal keys end up in the order the exchange sort moves them to, which
    // no standard sort reproduces; run it, on the ready keys.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (keys[j] < keys[i]) {
                std::swap(keys[i], keys[j]);
                std::swap(names[i], names[j]);
            }
        }
    }
}

std::vector<std::string> GetSubFolderList(const std::string& folder, unsigned long* error)
{
    std::vector<std::string> names;
    FileSystem::DirListing listing;
    for (std::string n = listing.First(LowerSystem(folder), FileSystem::AttrDirectory); !n.empty(); n = listing.Next()) {
        if (n.find('.') == std::string::npos) names.push_back(n);
    }
    if (error) *error = listing.Error();
    return names;
}

bool ShellOpen(const std::string& file, int showCommand)
{
    HINSTANCE result = ::ShellExecuteA(nullptr, "open", file.c_str(), nullptr, nullptr, showCommand);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool OpenDocument(const std::string& file)
{
    const std::string path = WithoutQuotes(file);
    if (ShellOpen(path, SW_SHOWNORMAL)) return true;

    // Notepad from the system folder, started directly: no shell parses the
    // command line, and the path is quoted once.
    const std::string notepad = NotepadPath();
    if (notepad.empty()) return false;
    DWORD processId = 0;
    if (!pnt::RunProcess(notepad, "\"" + path + "\"", SW_SHOWNORMAL, 0, processId).started) return false;
    // Let the editor come to the front on its own; this program does not wait.
    ::AllowSetForegroundWindow(processId);
    return true;
}

}  // namespace mFunctions
