// Where the backup copy of a configuration file lives.
//
// Every place that makes, looks for or restores a configuration-file backup
// (status, optimize, browse, restore) asks these functions, so they always
// agree on the name.
//
// The classic name is the file's path without its last three characters,
// followed by "original", blanks at both ends removed (C:\Game\user.cfg ->
// C:\Game\user.original). Two files of one recipe can claim the same classic
// name (a.ini and a.cfg both give a.original); sharing it would let the
// second file's optimize skip its backup and its restore overwrite the first
// file with the wrong content. So the classic name belongs to the first file
// of the recipe's list that claims it (existing backups keep working), and a
// later file that would collide gets its full path followed by ".original"
// (C:\Game\a.cfg.original). The same file listed twice (same path, any letter
// case) gets the same backup as its first listing: it is one file.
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

// The backup path of files[index], following the collision rule above.
// "" when index is outside the list or the entry's Path is empty.
std::string CfgBackupPath(const std::vector<CfgFileEntry>& files, std::size_t index);

// The same for a file named by its path: the backup of the first entry of
// files with that path (compared without regard to letter case, blanks at
// both ends ignored); the classic name when no entry has that path.
std::string CfgBackupPath(const std::vector<CfgFileEntry>& files, const std::string& path);

} // namespace mOptimize
