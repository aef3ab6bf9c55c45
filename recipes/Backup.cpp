#include "recipes/Backup.h"

#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Text.h"

#include <windows.h>

#include <cctype>

namespace mOptimize {

namespace {

using pnt::TrimBlanks;

using FileSystem::SameFileName;

// True when a file of path's folder other than path itself has the same
// classic backup name. Those files share the first characters of path's
// name, so one listing of "<folder><shared part>*" finds them all.
bool AnotherFileClaims(const std::string& path, const std::string& classic)
{
    const std::string folder = FileSystem::FolderOf(path);
    const std::string name = path.substr(folder.size());
    const std::string shared = name.size() > 3 ? name.substr(0, name.size() - 3) : std::string();

    WIN32_FIND_DATAA found{};
    pnt::UniqueFind find(FindFirstFileA((folder + shared + "*").c_str(), &found));
    if (!find) return false;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string other = found.cFileName;
        if (IsProgramOwnFileName(other)) continue;
        const std::string full = folder + other;
        if (!SameFileName(full, path) && SameFileName(ClassicBackupPath(full), classic)) return true;
    } while (FindNextFileA(find.get(), &found));
    return false;
}

} // namespace

bool IsProgramOwnFileName(const std::string& name)
{
    const std::string upper = pnt::UpperAscii(name);
    const std::string tail = "ORIGINAL";
    if (upper.size() >= tail.size() && upper.compare(upper.size() - tail.size(), tail.size(), tail) == 0)
        return true;
    if (upper == "MOD_CFG.TMP") return true;
    if (upper.size() < 8 || upper.size() > 11 || upper.compare(0, 3, "PNT") != 0 ||
        upper.compare(upper.size() - 4, 4, ".TMP") != 0)
        return false;
    for (std::size_t i = 3; i < upper.size() - 4; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(upper[i]))) return false;
    }
    return true;
}

std::string ClassicBackupPath(const std::string& path)
{
    if (path.empty()) return std::string();
    std::string stem = path.size() > 3 ? path.substr(0, path.size() - 3) : std::string();
    return TrimBlanks(stem + "original");
}

std::string OwnBackupPath(const std::string& path)
{
    const std::string trimmed = TrimBlanks(path);
    if (trimmed.empty()) return std::string();
    return trimmed + ".original";
}

std::string CfgBackupPath(const std::vector<CfgFileEntry>& files, std::size_t index)
{
    if (index >= files.size()) return std::string();
    const std::string path = TrimBlanks(files[index].Path);
    if (path.empty()) return std::string();

    for (std::size_t i = 0; i < index; ++i) {
        const std::string other = TrimBlanks(files[i].Path);
        if (other.empty()) continue;
        // One file listed twice keeps one backup: a second backup would be
        // taken after the first rewrite and restore the modified file.
        if (SameFileName(other, path)) return CfgBackupPath(files, i);
    }
    const std::string own = OwnBackupPath(path);
    if (FileSystem::FileExists(own)) return own;

    const std::string classic = ClassicBackupPath(files[index].Path);
    for (std::size_t i = 0; i < index; ++i) {
        if (TrimBlanks(files[i].Path).empty()) continue;
        // An earlier file with a backup of its own does not hold the classic name.
        if (SameFileName(ClassicBackupPath(files[i].Path), classic) && !FileSystem::FileExists(OwnBackupPath(files[i].Path)))
            return own;
    }
    return classic;
}

std::string CfgBackupPath(const std::vector<CfgFileEntry>& files, const std::string& path)
{
    const std::string wanted = TrimBlanks(path);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!wanted.empty() && SameFileName(TrimBlanks(files[i].Path), wanted))
            return CfgBackupPath(files, i);
    }
    const std::string own = OwnBackupPath(path);
    if (FileSystem::FileExists(own)) return own;
    return ClassicBackupPath(path);
}

std::string NewCfgBackupPath(const std::vector<CfgFileEntry>& files, std::size_t index)
{
    const std::string found = CfgBackupPath(files, index);
    if (found.empty() || FileSystem::FileExists(found)) return found;
    const std::string classic = ClassicBackupPath(files[index].Path);
    if (!SameFileName(found, classic)) return found;
    if (AnotherFileClaims(TrimBlanks(files[index].Path), classic)) return OwnBackupPath(files[index].Path);
    return classic;
}

} // namespace mOptimize
