#include "services/FileIdentity.h"

#include "services/FileSystem.h"
#include "services/Handles.h"

#include <vector>

namespace FileSystem {

std::string ResolvedPath(const std::string& path)
{
    if (path.empty()) return path;
    std::vector<char> buffer(MAX_PATH * 4);
    DWORD n = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    }
    if (n == 0 || n >= buffer.size()) return path;
    std::string full(buffer.data(), n);
    static const std::string kUnc = "\\\\?\\UNC\\", kLong = "\\\\?\\";
    if (full.size() > kUnc.size() && SameFileName(full.substr(0, kUnc.size()), kUnc)) return "\\\\" + full.substr(kUnc.size());
    if (full.compare(0, kLong.size(), kLong) == 0) return full.substr(kLong.size());
    return full;
}

bool SameResolvedPath(const std::string& a, const std::string& b)
{
    return SameFileName(a, b) || SameFileName(ResolvedPath(a), ResolvedPath(b));
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    if (path.empty() || HasWildcard(path)) return std::nullopt;
    // No access asked for: the attributes alone, past any sharing mode.
    pnt::UniqueFile file(::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

bool SameFile(const std::string& a, const std::string& b)
{
    if (SameResolvedPath(a, b)) return true;
    const std::optional<FileIdentity> ia = IdentityOf(a);
    if (!ia) return false;
    const std::optional<FileIdentity> ib = IdentityOf(b);
    return ib && *ia == *ib;
}

}  // namespace FileSystem
