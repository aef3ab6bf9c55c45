#include "recipes/Backup.h"

#include "services/FileIdentity.h"
#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Text.h"

#include <windows.h>

#include <cctype>
#include <cstring>

namespace mOptimize {

namespace {

using pnt::TrimBlanks;

using FileSystem::SameFileName;
// Two paths of one file as the platform takes them ("a.cfg." is "a.cfg").
using FileSystem::SameResolvedPath;

// The attributes a backup carries over from its file.
constexpr unsigned long kKeptAttributes = FileSystem::AttrReadOnly | FileSystem::AttrHidden | FileSystem::AttrSystem |
                                          FileSystem::AttrArchive;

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
    // path and classic stay the same for every entry: resolved once.
    const std::string resolvedPath = FileSystem::ResolvedPath(path);
    const std::string resolvedClassic = FileSystem::ResolvedPath(classic);
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string other = found.cFileName;
        if (IsProgramOwnFileName(other)) continue;
        const std::string full = folder + other;
        if (!SameFileName(FileSystem::ResolvedPath(full), resolvedPath) &&
            SameFileName(FileSystem::ResolvedPath(ClassicBackupPath(full)), resolvedClassic))
            return true;
    } while (FindNextFileA(find.get(), &found));
    return false;
}

// True when name is the full-path backup name of a listed file other than path.
bool OwnNameOfAnotherListed(const std::vector<CfgFileEntry>& files, const std::string& path, const std::string& name)
{
    for (const CfgFileEntry& e : files) {
        const std::string other = TrimBlanks(e.Path);
        if (other.empty() || SameResolvedPath(other, path)) continue;
        if (SameResolvedPath(OwnBackupPath(other), name)) return true;
    }
    return false;
}

// True when name is the full-path backup name of a file that exists (other
// than path): config.ini.original while config.ini is there.
bool OwnNameOfExistingFile(const std::string& path, const std::string& name)
{
    static const std::string kTail = ".original";
    if (name.size() <= kTail.size() || !SameFileName(name.substr(name.size() - kTail.size()), kTail)) return false;
    const std::string owner = name.substr(0, name.size() - kTail.size());
    return !SameResolvedPath(owner, path) && FileSystem::FileExists(owner);
}

} // namespace

bool IsProgramOwnFileName(const std::string& name)
{
    const std::string upper = pnt::UpperAscii(name);
    const std::string tail = "ORIGINAL";
    if (upper.size() >= tail.size() && upper.compare(upper.size() - tail.size(), tail.size(), tail) == 0)
        return true;
    if (upper == "MOD_CFG.TMP") return true;
    return FileSystem::IsTempFileName(name);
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
        if (SameResolvedPath(other, path)) return CfgBackupPath(files, i);
    }
    const std::string own = OwnBackupPath(path);
    if (FileSystem::FileExists(own)) return own;

    const std::string classic = ClassicBackupPath(files[index].Path);
    // Another listed file's own name is never anyone's classic name.
    if (OwnNameOfAnotherListed(files, path, classic)) return own;
    for (std::size_t i = 0; i < index; ++i) {
        if (TrimBlanks(files[i].Path).empty()) continue;
        // An earlier file with a backup of its own does not hold the classic name.
        if (SameResolvedPath(ClassicBackupPath(files[i].Path), classic) && !FileSystem::FileExists(OwnBackupPath(files[i].Path)))
            return own;
    }
    return classic;
}

std::string CfgBackupPath(const std::vector<CfgFileEntry>& files, const std::string& path)
{
    const std::string wanted = TrimBlanks(path);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!wanted.empty() && SameResolvedPath(TrimBlanks(files[i].Path), wanted))
            return CfgBackupPath(files, i);
    }
    const std::string own = OwnBackupPath(path);
    if (FileSystem::FileExists(own)) return own;
    const std::string classic = ClassicBackupPath(path);
    if (OwnNameOfAnotherListed(files, wanted, classic)) return own;
    return classic;
}

std::string SharedBackupClaimant(const std::vector<CfgFileEntry>& files, std::size_t index)
{
    if (index >= files.size()) return std::string();
    const std::string path = TrimBlanks(files[index].Path);
    if (path.empty()) return std::string();
    // The existing backup this file could claim, whatever list position
    // would make of it: its own, else its classic one (unless that is
    // another listed file's own name).
    std::string backup = OwnBackupPath(path);
    if (!FileSystem::FileExists(backup)) {
        backup = ClassicBackupPath(files[index].Path);
        if (!FileSystem::FileExists(backup) || OwnNameOfAnotherListed(files, path, backup)) return std::string();
    }
    for (const CfgFileEntry& e : files) {
        const std::string other = TrimBlanks(e.Path);
        if (other.empty() || SameResolvedPath(other, path)) continue;
        // A file whose classic name this is and that has no backup of its
        // own may be the one it was made for: list order cannot tell.
        if (SameResolvedPath(ClassicBackupPath(other), backup) && !FileSystem::FileExists(OwnBackupPath(other)))
            return other;
    }
    return std::string();
}

bool MakeCheckedBackup(const std::string& backup, const BackupStep& fill, const BackupStep& check, BackupError* error)
{
    BackupError failure;
    auto fail = [&] {
        if (error) *error = failure;
        return false;
    };
    // A name of our own beside the backup, so the final move is a rename in
    // one folder and never lands on a game's file.
    FileSystem::FlushedFileWriter reserved(FileSystem::FlushedFileWriter::NewIn{FileSystem::FolderOf(backup)});
    if (!reserved.IsOpen() || !reserved.Finish()) {
        failure = {reserved.Error(), "a temporary file for it could not be created"};
        return fail();
    }
    const std::string temp = reserved.Path();
    struct RemoveUnlessMoved {
        const std::string& path;
        bool moved = false;
        ~RemoveUnlessMoved()
        {
            if (moved) return;
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
    } cleanup{temp};

    if (!fill(temp, failure)) return fail();
    if (const DWORD code = FileSystem::FlushFileToDisk(temp)) {
        failure = {code, "the copy could not be flushed to disk"};
        return fail();
    }
    if (!check(temp, failure)) return fail();
    if (const DWORD code = FileSystem::MoveToNewName(temp, backup)) {
        failure = {code, "the copy could not be renamed"};
        return fail();
    }
    cleanup.moved = true;
    if (error) *error = BackupError{};
    return true;
}

bool MakeCfgBackup(const std::string& source, const std::string& backup, const FileSystem::Digest& expected,
                   BackupError* error)
{
    const std::optional<unsigned long> attributes = FileSystem::GetAttributes(source);
    auto copy = [&](const std::string& temp, BackupError& failure) {
        SetLastError(0);
        if (!CopyFileA(source.c_str(), temp.c_str(), FALSE)) {
            failure = {GetLastError(), "the copy failed"};
            return false;
        }
        // The copy carries the file's attributes; a read-only copy could not
        // be flushed, so they go back on only once it is checked.
        SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        return true;
    };
    auto same = [&](const std::string& temp, BackupError& failure) {
        const std::optional<FileSystem::Digest> copied = FileSystem::DigestOfFile(temp);
        if (!copied) {
            failure = {GetLastError(), "the copy could not be read back"};
            return false;
        }
        if (*copied != expected) {
            failure = {0, "the copy differs from the file (it changed while it was copied)"};
            return false;
        }
        // The backup keeps the attributes the file had before the optimize,
        // so the restore gives them back (a player's read-only file, a
        // hidden one).
        if (attributes) FileSystem::SetAttributes(temp, *attributes & kKeptAttributes);
        return true;
    };
    return MakeCheckedBackup(backup, copy, same, error);
}

std::vector<std::size_t> FirstListings(const std::vector<CfgFileEntry>& files)
{
    // Each path resolved and each file's identity asked once: a wildcard
    // entry can list many files.
    std::vector<std::string> resolved(files.size());
    std::vector<std::optional<FileSystem::FileIdentity>> identity(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = TrimBlanks(files[i].Path);
        if (path.empty()) continue;
        resolved[i] = FileSystem::ResolvedPath(path);
        identity[i] = FileSystem::IdentityOf(path);
    }
    std::vector<std::size_t> first(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        first[i] = i;
        if (resolved[i].empty()) continue;
        for (std::size_t j = 0; j < i; ++j) {
            if (first[j] != j || resolved[j].empty()) continue;
            if (SameFileName(resolved[j], resolved[i]) || (identity[i] && identity[j] && *identity[i] == *identity[j])) {
                first[i] = j;
                break;
            }
        }
    }
    return first;
}

namespace {
constexpr char kCreatedTag[] = "Pantaro created this file";
constexpr std::uint64_t kCreatedRecordLimit = 4096;
}

std::vector<std::string> RemoveLeftoverTempFiles(const std::vector<CfgFileEntry>& files, const std::string& gameFolder)
{
    std::vector<std::string> folders;
    auto add = [&](const std::string& folder) {
        if (folder.empty()) return;
        for (const std::string& f : folders)
            if (SameFileName(f, folder)) return;
        folders.push_back(folder);
    };
    if (!gameFolder.empty()) add(gameFolder.back() == '\\' ? gameFolder : gameFolder + "\\");
    for (const CfgFileEntry& e : files) add(FileSystem::FolderOf(TrimBlanks(e.Path)));
    std::vector<std::string> removed;
    for (const std::string& folder : folders) {
        std::vector<std::string> some = FileSystem::RemoveLeftoverTempFiles(folder);
        removed.insert(removed.end(), some.begin(), some.end());
    }
    return removed;
}

std::string CreatedRecordPath(const std::string& path)
{
    const std::string trimmed = TrimBlanks(path);
    return trimmed.empty() ? std::string() : trimmed + ".created.original";
}

bool WriteCreatedRecord(const std::string& path, const FileSystem::Digest& content)
{
    char text[128];
    wsprintfA(text, "%s\r\nsize=%08lX%08lX\r\ndigest=%08lX%08lX\r\n", kCreatedTag,
              static_cast<unsigned long>(content.Size() >> 32), static_cast<unsigned long>(content.Size()),
              static_cast<unsigned long>(content.Value() >> 32), static_cast<unsigned long>(content.Value()));
    const std::string record = CreatedRecordPath(path);
    return !record.empty() && FileSystem::WriteFileAtomic(record, text);
}

std::optional<CreatedRecord> ReadCreatedRecord(const std::string& path)
{
    const std::string recordPath = CreatedRecordPath(path);
    if (recordPath.empty() || !FileSystem::FileExists(recordPath)) return std::nullopt;
    // A record is a few lines: a larger file of that name is none, and is not read.
    const std::optional<std::string> text = FileSystem::ReadFileBytes(recordPath, false, kCreatedRecordLimit);
    if (!text || text->compare(0, sizeof kCreatedTag - 1, kCreatedTag) != 0) return std::nullopt;
    auto field = [&](const char* name, std::uint64_t& out) {
        const size_t at = text->find(name);
        if (at == std::string::npos) return false;
        const size_t from = at + std::strlen(name);
        if (from + 16 > text->size()) return false;
        out = 0;
        for (size_t i = from; i < from + 16; ++i) {
            const char c = (*text)[i];
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
            out = out * 16 + static_cast<std::uint64_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                                   : (c | 0x20) - 'a' + 10);
        }
        return true;
    };
    CreatedRecord record;
    if (!field("size=", record.size) || !field("digest=", record.value)) return std::nullopt;
    return record;
}

bool MatchesCreatedRecord(const std::string& path, const CreatedRecord& record)
{
    const std::optional<FileSystem::Digest> now = FileSystem::DigestOfFile(path);
    return now && now->Size() == record.size && now->Value() == record.value;
}

std::string NewCfgBackupPath(const std::vector<CfgFileEntry>& files, std::size_t index)
{
    const std::string found = CfgBackupPath(files, index);
    if (found.empty() || FileSystem::FileExists(found)) return found;
    const std::string classic = ClassicBackupPath(files[index].Path);
    if (!SameResolvedPath(found, classic)) return found;
    const std::string path = TrimBlanks(files[index].Path);
    if (AnotherFileClaims(path, classic) || OwnNameOfExistingFile(path, classic)) return OwnBackupPath(path);
    return classic;
}

} // namespace mOptimize
