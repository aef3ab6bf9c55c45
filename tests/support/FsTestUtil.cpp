#include "support/FsTestUtil.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace fstest {

TempFolder::TempFolder()
{
    static std::atomic<unsigned> counter{0};
    char temp[MAX_PATH] = {};
    DWORD n = GetTempPathA(MAX_PATH, temp);
    std::string base(temp, n);
    if (base.empty() || base.back() != '\\') base += '\\';
    for (;;) {
        std::string candidate = base + "pnt-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(GetTickCount()) + "-" + std::to_string(counter++);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            path_ = candidate + "\\";
            break;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

TempFolder::~TempFolder()
{
    if (!path_.empty()) RemoveTree(path_.substr(0, path_.size() - 1));
}

void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = folder + "\\" + name;
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(full);
            else if (!DeleteFileA(full.c_str()))
                RemoveDirectoryA(full.c_str());
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(folder.c_str());
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

std::string ReadBytes(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

bool MakeFolder(const std::string& path)
{
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = data.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

WineNames::WineNames()
{
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    unixName = reinterpret_cast<UnixName>(GetProcAddress(kernel, "wine_get_unix_file_name"));
    dosName = reinterpret_cast<DosName>(GetProcAddress(kernel, "wine_get_dos_file_name"));
}

std::string WineNames::Unix(const std::string& path) const
{
    std::wstring w(path.begin(), path.end());
    char* u = unixName(w.c_str());
    std::string s = u ? u : "";
    if (u) HeapFree(GetProcessHeap(), 0, u);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string WineNames::Dos(const char* unixPath) const
{
    WCHAR* w = dosName(unixPath);
    if (!w) return "";
    char buf[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, w, -1, buf, sizeof buf, nullptr, nullptr);
    HeapFree(GetProcessHeap(), 0, w);
    return buf;
}

bool RunHostCommand(const WineNames& wine, const char* program, std::string commandLine,
                    const std::function<bool()>& done)
{
    const std::string exe = wine.Dos(program);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (exe.empty() || !CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                       &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(10))
        if (done()) return true;
    return false;
}

std::string WriteBytesWithExactName(const std::string& folder, const std::string& name, const std::string& bytes)
{
    const WineNames wine;
    if (!wine.Available()) return "not under Wine";
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    const std::string staged = dir + "pnt-exact-" + std::to_string(GetCurrentProcessId()) + ".stage";
    if (!WriteBytes(staged, bytes)) return "cannot write " + staged;
    const std::string command = "mv -f \"" + wine.Unix(staged) + "\" \"" + wine.Unix(dir) + "/" + name + "\"";
    if (!RunHostCommand(wine, "/bin/mv", command,
                        [&] { return GetFileAttributesA(staged.c_str()) == INVALID_FILE_ATTRIBUTES; })) {
        DeleteFileA(staged.c_str());
        return "the host's mv did not rename " + staged;
    }
    return "";
}

}  // namespace fstest
