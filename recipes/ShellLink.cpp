// The setup kit's link removal: a link named relative to the user's Start
// Menu Programs folder ("..\..\Desktop" reached the desktop on the systems
// the kit was made for).
#include "recipes/ShellLink.h"

#include <windows.h>

#include "recipes/Shortcut.h"
#include "services/FileSystem.h"
#include "services/mFunctions.h"

bool fRemoveShellLink(const std::string& folder, const std::string& linkName) {
    std::string relative = folder.substr(0, folder.find('\0'));
    if (!mFunctions::IsSafeShortcutName(linkName)) return false;
    std::string programs = mFunctions::GetSpecialFolder("startmenuprograms");
    if (programs.empty()) return false;
    while (!programs.empty() && programs.back() == '\\') programs.pop_back();
    std::string joined = programs + "\\" + relative + "\\" + linkName + ".lnk";
    char full[MAX_PATH + 1] = {};
    DWORD n = GetFullPathNameA(joined.c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n > MAX_PATH) return false;
    std::string path(full, n);
    if (!FileSystem::FileExists(path)) return false;
    return FileSystem::DeleteFile(path);
}
