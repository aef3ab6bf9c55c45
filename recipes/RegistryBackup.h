// The backup and restore runs of the recipe's registry values.
//
// Backups are the editor's own export files in the game's folder,
// Velkor_<GameName>_<i>.reg (older runs wrote VelkorPNTRegistryBackUpFile_<i>.reg;
// those are still imported). A value is written only when the key holding it
// has a verified backup: exported before (the file exists, is not empty and
// holds the key), or exported now and checked the same way. An import only
// merges, so a value the recipe creates gets a deletion line ("name"=-) in
// its key's section of the backup before it is written: the restore removes
// it again. A restore imports every backup file of the game that exists, checks each import by
// reading the file's values back, and deletes a file only after that check.
#pragma once

#include <string>
#include <vector>

#include "recipes/GameRecipe.h"

namespace mOptimize {

// What one backup or restore run left to tell the user: one text per key,
// value or file that went wrong, saying which and why. Empty when all went
// well. valuesWritten counts the values written (backup run) or the backup
// files imported and deleted (restore run).
struct RegistryRunResult {
    std::vector<std::string> problems;
    int valuesWritten = 0;
};

// bRestore false: back up the keys of the recipe's registry lines (once:
// an existing backup is kept), then write the values whose key is backed up.
// bRestore true: import and delete every backup file of the game.
// Shows only the "Invalid Registry Entry" boxes; everything else that went
// wrong is answered for the caller to report.
RegistryRunResult BackupOrRestoreRegistry(bool bRestore);

// True when key is covered by coveringKey as a whole key: equal, or below it
// (coveringKey followed by "\"), letter case ignored as the registry does.
bool KeyCovers(const std::string& coveringKey, const std::string& key);

// The backup file names of index i in the game's folder.
std::string RegistryBackupFileName(const GameRecipe& game, int index);
std::string LegacyRegistryBackupFileName(const GameRecipe& game, int index);

// True when the game's folder holds a registry backup file of the game (either
// naming), the ones a restore run would import.
bool HasRegistryBackup(const GameRecipe& game);

// How long the registry editor may take for one export or import before it
// is stopped and the step counts as failed (milliseconds).
unsigned long& RegistryEditorTimeoutMs();

}  // namespace mOptimize
