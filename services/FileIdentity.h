// Two names for one file: the path as the platform resolves it, and the
// file's identity on its volume. Windows drops the trailing dots and blanks
// of a path's last segment and resolves ".", ".." and "/" before it opens a
// file, so "video.cfg", "video.cfg." and ".\video.cfg" are one file; hard
// links, short names and linked folders give one file further names that
// only its identity tells.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace FileSystem {

// The full path the platform makes of path for a file operation
// (GetFullPathNameA), with a "\\?\" prefix taken off ("\\?\UNC\" becomes
// "\\"), so that the prefixed and the plain name compare equal. The path
// unchanged when it cannot be resolved.
std::string ResolvedPath(const std::string& path);

// True when the two paths resolve to one path (letter case ignored as
// Windows compares file names). No file is opened.
bool SameResolvedPath(const std::string& a, const std::string& b);

// The identity of an existing file or folder: its volume's serial number and
// its index there (GetFileInformationByHandle). nullopt when it cannot be
// opened to ask (missing, no access).
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity& o) const
    {
        return volume == o.volume && indexHigh == o.indexHigh && indexLow == o.indexLow;
    }
};
std::optional<FileIdentity> IdentityOf(const std::string& path);

// True when the two paths name one file: the same resolved path, or two
// existing names with one identity.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace FileSystem
