// Scratch folders and raw file access for file-system tests, on plain Win32
// so that the code under test is not used to check itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fstest {

// A fresh folder under the temporary folder, removed with everything in it
// (read-only entries included) when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, ending in "\".
    const std::string& path() const { return path_; }
    // path() + name.
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

void RemoveTree(const std::string& folder);

// Writes the bytes exactly (creating or replacing the file); true on success.
bool WriteBytes(const std::string& path, const std::string& bytes);
// The file's bytes; "<missing>" when it cannot be read.
std::string ReadBytes(const std::string& path);
bool MakeFolder(const std::string& path);
// Names in the folder other than "." and "..", sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// Wine's own names for paths: the Unix path of a Windows path, and the DOS
// path of a Unix one. Not available outside Wine.
struct WineNames {
    WineNames();
    bool Available() const { return unixName && dosName; }
    std::string Unix(const std::string& path) const;
    std::string Dos(const char* unixPath) const;

    using UnixName = char*(__cdecl*)(const wchar_t*);
    using DosName = wchar_t*(__cdecl*)(const char*);
    UnixName unixName = nullptr;
    DosName dosName = nullptr;
};

// Runs a host program (Wine only) and waits, up to 10 s, until done() holds:
// a Unix child cannot be waited for through its process handle.
bool RunHostCommand(const WineNames& wine, const char* program, std::string commandLine,
                    const std::function<bool()>& done);

// Writes the bytes to folder\name under exactly that name, beside files whose
// names differ from it only in letter case (as a folder that tells case
// apart holds them; Wine opens and renames such names case-insensitively, so
// the last step is the host's rename). Wine only; "" when written, else why not.
std::string WriteBytesWithExactName(const std::string& folder, const std::string& name, const std::string& bytes);

}  // namespace fstest
