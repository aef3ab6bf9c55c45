/*
 * Finds Wine's path-name functions at run time and uses them to put a logging shell script in the
 * place of Wine's browser. The constructor writes the script, remembers the registry value it
 * replaces and stores its own; the destructor undoes that. Between the two, the script appends
 * addresses to a log file that WaitForAddresses polls. When a step of the setup fails, the log
 * stays unavailable and tests are expected to ask first.
 */
#include "support/WineHost.h"

#include <windows.h>

namespace winetest {

namespace {

const wchar_t* const kBrowserKey = L"Software\\Wine\\WineBrowser";
const wchar_t* const kBrowsersValue = L"Browsers";

// Takes only lines that end in a newline: "a\nb" gives just "a", so an address still being written
// is not counted.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

WineNames::WineNames()
{
    // Looked up by name because only Wine's kernel32 exports them; on Windows both pointers stay
    // null and the program still links and starts.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    unixName = reinterpret_cast<UnixName>(GetProcAddress(kernel, "wine_get_unix_file_name"));
    dosName = reinterpret_cast<DosName>(GetProcAddress(kernel, "wine_get_dos_file_name"));
}

std::string WineNames::Unix(const std::string& path) const
{
    if (!unixName) return "";
    std::wstring w(path.begin(), path.end());
    char* u = unixName(w.c_str());
    std::string s = u ? u : "";
    // Wine allocates the name on the process heap and leaves it to the caller to free.
    if (u) HeapFree(GetProcessHeap(), 0, u);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string WineNames::Dos(const char* unixPath) const
{
    if (!dosName) return "";
    WCHAR* w = dosName(unixPath);
    if (!w) return "";
    char buf[MAX_PATH * 2] = {};
    // The length -1 converts the terminator too. If the conversion fails, the zeroed buffer gives
    // "" or a cut but terminated text.
    WideCharToMultiByte(CP_ACP, 0, w, -1, buf, sizeof buf, nullptr, nullptr);
    HeapFree(GetProcessHeap(), 0, w);
    return buf;
}

ScopedBrowserLog::ScopedBrowserLog()
{
    const WineNames wine;
    if (!wine.Available() || folder_.path().empty()) return;
    const std::string log = wine.Unix(folder_ / "browser.log");
    const std::string script = wine.Unix(folder_ / "browser.sh");
    if (log.empty() || script.empty()) return;
    // One whole line per address, so that a reader never sees half of one.
    if (!fstest::WriteBytes(folder_ / "browser.sh", "printf '%s\\n' \"$1\" > '" + log + ".part'\n"
                                                    "cat '" + log + ".part' >> '" + log + "'\n"))
        return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kBrowserKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    wchar_t old[512] = {};
    // The size offered is one character short of the buffer, so the last one stays zero and the
    // text is terminated even if the stored value is not.
    DWORD size = sizeof old - sizeof(wchar_t), type = 0;
    if (RegQueryValueExW(key, kBrowsersValue, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
        previous_ = std::wstring(old);
    // The launcher splits each entry into arguments: the shell runs the
    // script, which needs no execute permission then.
    const std::string command = "/bin/sh \"" + script + "\"";
    const std::wstring value(command.begin(), command.end());
    available_ = RegSetValueExW(key, kBrowsersValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(key);
}

// An empty previous_ means there was no text value to put back, so the value is deleted instead.
ScopedBrowserLog::~ScopedBrowserLog()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kBrowserKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    if (previous_)
        RegSetValueExW(key, kBrowsersValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(previous_->c_str()),
                       static_cast<DWORD>((previous_->size() + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(key, kBrowsersValue);
    RegCloseKey(key);
}

std::vector<std::string> ScopedBrowserLog::WaitForAddresses(size_t count) const
{
    const DWORD started = GetTickCount();
    std::vector<std::string> lines;
    for (;;) {
        const std::string text = fstest::ReadBytes(folder_ / "browser.log");
        lines = text == "<missing>" ? std::vector<std::string>() : Lines(text);
        // The unsigned difference stays right when the tick count wraps to zero. On a timeout the
        // caller gets the shorter list and its comparison fails.
        if (lines.size() >= count || GetTickCount() - started > 10000) return lines;
        Sleep(20);
    }
}

}  // namespace winetest
