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
// The same file listed twice (same path, any letter case) gets the same
// backup as its first listing: it is one file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "recipes/GameRecipe.h"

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

// True for the program's own files beside configuration files: backups
// ("...original") and the rewrites' temporary files ("Mod_Cfg.tmp",
// "pnt<hex>.tmp"). They never count as configuration files.
bool IsProgramOwnFileName(const std::string& name);

} // namespace mOptimize
