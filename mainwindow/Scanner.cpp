#include "mainwindow/Scanner.h"
#include "services/ScopedFlag.h"

#include "services/FileSystem.h"
#include "services/Handles.h"

#include <windows.h>

#include <cstring>
#include <unordered_set>

namespace {

// Upper case as the file system compares names (system code page).
std::string Upper(std::string s)
{
    if (!s.empty()) CharUpperBuffA(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

bool IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::string WithBackslashes(std::string s)
{
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

}  // namespace

Scanner::Scanner()
    : forms::Form("Scanner"),
      Label1(*this, "Label1"),
      Label2(*this, "Label2"),
      CancelBtn(*this, "CancelBtn")
{
    SetCaption("Looking for ");
    SetBorderStyle(forms::BorderStyle::FixedDialog);
    SetShowInTaskbar(false);
    SetClientSize(7245, 1095);

    Label1.SetCaption("Label1");
    Label1.SetFontBold(true);
    Label1.Move(60, 60, 5745, 255);
    Label2.SetCaption("Label2");
    Label2.Move(180, 390, 6975, 225);
    CancelBtn.SetCaption("Cancel");
    CancelBtn.Move(5940, 690, 1245, 345);
    CancelBtn.OnClick = [this] { CancelBtn_Click(); };
}

void Scanner::CancelBtn_Click() { cancelled_ = true; }

void Scanner::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    if (UnloadMode != forms::FormControlMenu) return;
    // The close box is Cancel: the search unwinds and its caller hides the
    // window; outside a search the window just hides.
    Cancel = true;
    if (scanning_)
        cancelled_ = true;
    else
        Hide();
}

void Scanner::SetSearchRoots(std::vector<std::string> roots)
{
    for (std::string& r : roots) {
        r = WithBackslashes(r);
        if (r.empty() || r.back() != '\\') r += '\\';
    }
    roots_ = std::move(roots);
}

std::vector<std::string> Scanner::FixedDriveRoots()
{
    std::vector<std::string> roots;
    for (const FileSystem::DriveInfo& d : FileSystem::Drives())
        if (d.DriveType == FileSystem::DriveFixed) roots.push_back(d.DriveLetter + ":\\");
    return roots;
}

bool Scanner::IsSearchableExeName(const std::string& szExeName)
{
    const std::string name = WithBackslashes(szExeName);
    if (name.find_first_of("*?") != std::string::npos) return false;
    const size_t slash = name.find_last_of('\\');
    return slash == std::string::npos ? !name.empty() : slash + 1 < name.size();
}

std::string Scanner::StartScan(std::string szExeName)
{
    if (scanning_) return "";
    foundPath_.clear();
    soughtFile_.clear();
    soughtFileUpper_.clear();
    soughtFolderUpper_.clear();
    cancelled_ = false;
    found_ = false;
    // An empty name or a pattern would match any file: nothing to search.
    if (!IsSearchableExeName(szExeName)) return "";

    // A folder part cannot be listed for: search the file name and check the
    // folder part where it is found.
    const std::string name = WithBackslashes(szExeName);
    const size_t slash = name.find_last_of('\\');
    soughtFile_ = slash == std::string::npos ? name : name.substr(slash + 1);
    soughtFileUpper_ = Upper(soughtFile_);
    if (slash != std::string::npos) {
        std::string part = name.substr(0, slash);
        while (!part.empty() && part.front() == '\\') part.erase(0, 1);
        while (!part.empty() && part.back() == '\\') part.pop_back();
        if (!part.empty()) soughtFolderUpper_ = Upper(part) + "\\";
    }

    const std::vector<std::string> roots = roots_.empty() ? FixedDriveRoots() : roots_;
    if (!IsLoaded() && !Load()) return "";
    pnt::ScopedFlag scanning(scanning_);
    lastPump_ = GetTickCount() - kPumpIntervalMs;  // the first folder shows at once
    for (const std::string& root : roots) {
        if (found_ || cancelled_) break;
        SearchFolder(root);
    }
    PumpMessages();
    if (cancelled_) foundPath_.clear();
    return foundPath_;
}

bool Scanner::FolderPartMatches(const std::string& folder) const
{
    if (soughtFolderUpper_.empty()) return true;
    const std::string f = Upper(folder);
    if (f.size() < soughtFolderUpper_.size()) return false;
    if (f.compare(f.size() - soughtFolderUpper_.size(), std::string::npos, soughtFolderUpper_) != 0) return false;
    // Whole folder names only: "bin\" matches "...\bin\", not "...\xbin\".
    return f.size() == soughtFolderUpper_.size() || f[f.size() - soughtFolderUpper_.size() - 1] == '\\';
}

void Scanner::SearchFolder(const std::string& folder)
{
    PumpIfDue(folder);
    if (Stopping()) return;

    // One listing gives the sub-folders (with their attributes) and the
    // folder's own match; it is closed before descending.
    std::vector<std::string> plainFolders;
    std::vector<std::string> dottedFolders;
    std::unordered_set<std::string> visited;  // upper-case names: each sub-folder once
    std::string match;
    {
        WIN32_FIND_DATAA data;
        const std::string pattern = folder + "*";
        // Without short names and in large batches: the walk needs neither
        // the 8.3 names nor a round trip per few entries.
        pnt::UniqueFind find(FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                              nullptr, FIND_FIRST_EX_LARGE_FETCH));
        if (!find && GetLastError() == ERROR_INVALID_PARAMETER)  // systems before Windows 7
            find.reset(FindFirstFileA(pattern.c_str(), &data));
        if (find) {
            do {
                const DWORD attributes = data.dwFileAttributes;
                const char* entry = data.cFileName;
                if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                    // Junctions and links could lead in a circle or off the drive.
                    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !IsDotEntry(entry) &&
                        visited.insert(Upper(entry)).second)
                        (std::strchr(entry, '.') ? dottedFolders : plainFolders).push_back(entry);
                } else if (match.empty() && !(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) &&
                           std::strlen(entry) == soughtFile_.size() && Upper(entry) == soughtFileUpper_) {
                    match = entry;
                }
                PumpIfDue(folder);
                if (cancelled_) return;
            } while (FindNextFileA(find.get(), &data));
        }
    }

    for (const std::vector<std::string>* list : {&plainFolders, &dottedFolders}) {
        for (const std::string& sub : *list) {
            SearchFolder(folder + sub + "\\");
            if (Stopping()) break;
        }
        if (Stopping()) break;
    }
    if (cancelled_) return;
    // Also after a deeper find: a match higher up the path replaces it.
    if (!match.empty() && FolderPartMatches(folder)) {
        foundPath_ = folder + match;
        found_ = true;
    }
}

void Scanner::PumpIfDue(const std::string& folder)
{
    if (GetTickCount() - lastPump_ < kPumpIntervalMs) return;
    Label2.SetCaption(folder);
    Refresh();
    PumpMessages();
}

void Scanner::PumpMessages()
{
    forms::DoEvents();
    // The window went (program end, an unload from code): nobody waits for the result.
    if (forms::ProgramEnded() || !IsLoaded()) cancelled_ = true;
    lastPump_ = GetTickCount();
}

Scanner& ScannerForm()
{
    static Scanner* form = new Scanner();  // lives until the program ends, as every form
    return *form;
}
