#include "recipes/Backup.h"
#include "services/Text.h"

#include <cctype>

namespace mOptimize {

namespace {

using pnt::TrimBlanks;

// File names on Windows compare without regard to letter case.
bool SameFileName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

std::string ClassicBackupPath(const std::string& path)
{
    if (path.empty()) return std::string();
    std::string stem = path.size() > 3 ? path.substr(0, path.size() - 3) : std::string();
    return TrimBlanks(stem + "original");
}

std::string CfgBackupPath(const std::vector<CfgFileEntry>& files, std::size_t index)
{
    if (index >= files.size()) return std::string();
    const std::string path = TrimBlanks(files[index].Path);
    if (path.empty()) return std::string();
    const std::string classic = ClassicBackupPath(files[index].Path);

    for (std::size_t i = 0; i < index; ++i) {
        const std::string other = TrimBlanks(files[i].Path);
        if (other.empty()) continue;
        // One file listed twice keeps one backup: a second backup would be
        // taken after the first rewrite and restore the modified file.
        if (SameFileName(other, path)) return CfgBackupPath(files, i);
    }
    for (std::size_t i = 0; i < index; ++i) {
        if (TrimBlanks(files[i].Path).empty()) continue;
        if (SameFileName(ClassicBackupPath(files[i].Path), classic))
            return TrimBlanks(path + ".original");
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
    return ClassicBackupPath(path);
}

} // namespace mOptimize
