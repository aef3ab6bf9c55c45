// The running program itself: its folder, its version, its title, and the
// test for another running copy of it.
#pragma once

#include <windows.h>

#include <string>

namespace pnt {

// The program's title, on its message boxes (the toolkit gets it at start).
constexpr const char* kProgramTitle = "PNT";
// The title of every box that tells of an error.
constexpr const char* kErrorTitle = "PNT - Error Msg";

// The folder of the program's executable, without a trailing "\".
std::string AppPath();
// Tests point the program folder elsewhere ("" goes back to the real one).
void SetAppPathOverride(const std::string& path);

// The program's major and minor version.
int AppMajor();
int AppMinor();
// The title's version suffix: " v", the major number, ".", the minor number
// with at least two digits (" v1.05").
std::string VersionSuffix(int major, int minor);

// True when another copy of this program (the same executable) is running.
// The first call claims the program's instance marker; a running copy's
// window is brought to the front when it has one.
bool AppPrevInstance();

// The visible, unowned top-level window of a process; nullptr when it has none.
HWND TopWindowOfProcess(DWORD processId);
// Restores a minimized window and brings it, or the pop-up of it that was
// active last (an open dialog), to the foreground; when that window is
// disabled, the window of the same thread that takes input comes instead
// (a box owned by a hidden window, or the dialog that box has open).
void BringWindowToFront(HWND window);

}  // namespace pnt
