// Scratch folders and raw file access for file-system tests, on plain Win32
// so that the code under test is not used to check itself.
#pragma once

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
// A new file of that many zero bytes, made by setting its end: sparse where
// the file system allows (Wine on Linux), so even a GB costs no disk space.
bool MakeLargeFile(const std::string& path, unsigned long long size);
bool MakeFolder(const std::string& path);
// Names in the folder other than "." and "..", sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

}  // namespace fstest
