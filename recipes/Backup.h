// Where the backup copy of a configuration file lives.
//
// Every place that makes, looks for or restores a configuration-file backup
// (status, optimize, browse, restore) asks these functions, so they always
// agree on the name.
//
// The classic name is the file's path without its last three characters,
// followed by "original", blanks at both ends removed (C:\Game\user.cfg ->
// C:\Game\user.original). Files can claim the same classic name (a.ini and
// a.cfg both give a.original; slot1 and slot2 both give sloriginal), and
// sharing it would let one file's optimize skip its backup and its restore
// overwrite the file with another file's content. So:
// - A backup named by the file's full path followed by ".original"
//   (C:\Game\a.cfg.original) belongs to that file alone and is always found
//   first.
// - Otherwise the classic name belongs to the first file of the recipe's list
//   that claims it (backups made that way keep working), and a later file
//   that would collide looks for the full-path name.
// - A new backup takes the classic name only when no other file in the same
//   folder claims it; otherwise the full-path name. The recipe's list can
//   change between runs (wildcard entries follow the folder), so list
//   position alone must not decide who owns a new backup.
// - A name that is the full-path backup name of another listed file
//   (config.ini.original for config.ini) is never a classic name for anyone
//   (config.ini.bak), nor is a new backup given a name another file of the
//   folder claims: no name is ever given to two files.
// - An existing classic backup that two listed files claim, neither with a
//   backup of its own, cannot be told apart: both files are refused by
//   optimize and restore (SharedBackupClaimant), and the user is told.
// The same file listed twice (same path as the platform resolves it, any
// letter case: "a.cfg", "a.cfg." and ".\a.cfg" are one) gets the same backup
// as its first listing: it is one file.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "recipes/GameRecipe.h"
#include "services/FileSystem.h"

namespace mOptimize {

// The classic backup name of one path, without looking at other files:
// path minus its last three characters, "original", trimmed. "" for an
// empty path.
std::string ClassicBackupPath(const std::string& path);

// The backup only this file can own: its full path followed by ".original",
// trimmed. "" for an empty path.
std::string OwnBackupPath(const std::string& path);

// The backup of files[index] as the status, optimize and restore look for
// it (rules above; one file-existence test, no folder listing). "" when
// index is outside the list or the entry's Path is empty.
std::string CfgBackupPath(const std::vector<CfgFileEntry>& files, std::size_t index);

// The same for a file named by its path: the backup of the first entry of
// files with that path (compared without regard to letter case, blanks at
// both ends ignored); for a path no entry has, its own backup when that
// exists, else the classic name.
std::string CfgBackupPath(const std::vector<CfgFileEntry>& files, const std::string& path);

// Where the optimize makes the backup of files[index]: the looked-up backup
// when that file exists (it is never replaced); otherwise the looked-up name,
// except that the classic name is given up for the full-path name when
// another existing file of the same folder claims it too (one listing of the
// folder, at backup time only). "" as for CfgBackupPath.
std::string NewCfgBackupPath(const std::vector<CfgFileEntry>& files, std::size_t index);

// The other listed file that claims the existing backup files[index] would
// use, so that the backup cannot be told to be either file's; "" when the
// backup is files[index]'s alone (or none exists).
std::string SharedBackupClaimant(const std::vector<CfgFileEntry>& files, std::size_t index);

// Makes the backup of source at backup, complete before it counts: the copy
// goes to a new file of a unique name in the backup's folder, is flushed to
// disk and checked against expected (the bytes the method will work from),
// and only then takes the backup's name (never replacing a file there). The
// backup carries the file's read-only, hidden, system and archive bits, which
// the restore gives back to it. On failure nothing is left behind, the
// answer is false and error says why.
struct BackupError {
    DWORD code = 0;
    std::string what;
};
bool MakeCfgBackup(const std::string& source, const std::string& backup, const FileSystem::Digest& expected,
                   BackupError* error);

// The steps every backup file shares (MakeCfgBackup, the registry exports):
// fill writes the content into a new, empty file of a unique name in the
// backup's folder (tempPath), the file is flushed to disk, check inspects
// it, and only then it takes the backup's name, never replacing a file
// there. fill and check answer false with the error set to stop. On failure
// nothing is left behind, the answer is false and error says why.
using BackupStep = std::function<bool(const std::string& tempPath, BackupError& error)>;
bool MakeCheckedBackup(const std::string& backup, const BackupStep& fill, const BackupStep& check, BackupError* error);

// The record of a configuration file that the optimize created (it did not
// exist): beside the file, named after it, holding the size and digest of
// the content the optimize left, so that Restore can delete the file when it
// is still as it was left.
std::string CreatedRecordPath(const std::string& path);
bool WriteCreatedRecord(const std::string& path, const FileSystem::Digest& content);
// The recorded content; std::nullopt when there is no readable record.
struct CreatedRecord {
    std::uint64_t size = 0;
    std::uint64_t value = 0;
};
std::optional<CreatedRecord> ReadCreatedRecord(const std::string& path);
// True when the file's content is the recorded one.
bool MatchesCreatedRecord(const std::string& path, const CreatedRecord& record);

// For each entry of files, the index of the first entry that names the same
// file: its full path as the platform resolves it (FileSystem::ResolvedPath),
// else, for files that exist, the file's identity (hard links, short names).
// An entry's own index when no earlier one names its file (and for an empty
// Path). The runs handle a file once, at its first listing.
std::vector<std::size_t> FirstListings(const std::vector<CfgFileEntry>& files);
// Removes the program's temporary files ("pnt<hex>.tmp") that a run ended by
// force left in the folders of the listed files and in the game's folder
// (registry backups are made there); answers the paths removed.
std::vector<std::string> RemoveLeftoverTempFiles(const std::vector<CfgFileEntry>& files, const std::string& gameFolder);

// True for the program's own files beside configuration files: backups
// ("...original", the created-file records too) and the rewrites' temporary files ("Mod_Cfg.tmp",
// "pnt<hex>.tmp"). They never count as configuration files.
bool IsProgramOwnFileName(const std::string& name);

} // namespace mOptimize
