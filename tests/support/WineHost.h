// The host behind Wine, for tests that must see what leaves the program: the
// Unix names of Windows paths, and a browser stand-in that records every
// address the shell hands to a browser.
#pragma once

#include "support/FsTestUtil.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace winetest {

// Wine's own names for paths: the Unix path of a Windows path, and the DOS
// path of a Unix one. Not available outside Wine.
struct WineNames {
    using UnixName = char*(CDECL*)(LPCWSTR);
    using DosName = WCHAR*(CDECL*)(LPCSTR);
    WineNames();
    bool Available() const { return unixName && dosName; }
    // Without a trailing "/".
    std::string Unix(const std::string& path) const;
    std::string Dos(const char* unixPath) const;
    UnixName unixName = nullptr;
    DosName dosName = nullptr;
};

// While it lives, Wine's browser (HKCU\Software\Wine\WineBrowser Browsers)
// is a shell script that writes each address it gets as a line of a log;
// the value it replaced comes back at the end. Wine's browser launcher
// writes the scheme and host in lower case: tests give them so.
class ScopedBrowserLog {
public:
    ScopedBrowserLog();
    ~ScopedBrowserLog();
    ScopedBrowserLog(const ScopedBrowserLog&) = delete;
    ScopedBrowserLog& operator=(const ScopedBrowserLog&) = delete;

    // False outside Wine, or when the stand-in could not be set up.
    bool Available() const { return available_; }
    // The addresses logged so far, once there are at least count of them
    // (waiting up to ten seconds); what there is
    // when the time is up.
    std::vector<std::string> WaitForAddresses(size_t count) const;

private:
    fstest::TempFolder folder_;
    std::optional<std::wstring> previous_;
    bool available_ = false;
};

}  // namespace winetest
