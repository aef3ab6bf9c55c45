// The backup and restore runs of the recipe's registry values.
//
// Backups are the editor's own export files in the game's folder,
// Velkor_<GameName>_<i>.reg (older runs wrote VelkorPNTRegistryBackUpFile_<i>.reg;
// those are still imported). A value is written only when the key holding it
// has a verified backup that holds the value as it is now (or a deletion line
// for a value that did not exist): exported before, under either name, or
// exported now and checked the same way. An import only
// merges, so a value the recipe creates gets a deletion line ("name"=-) in
// its key's section of the backup before it is written: the restore removes
// it again. Only backups that hold nothing but keys at or below the keys the
// recipe's lines name (a wildcard line's key as its search finds it) count,
// for the backup and for the restore. A new backup is exported to a file of
// its own beside it, flushed and checked, and only then takes its name. A
// restore imports them newest first and the oldest last (so the oldest copy
// of a value decides), checks each import by reading the file's values back,
// and deletes a file only after that check; any other file is kept and
// reported. A file whose import was checked and failed never counts again:
// it is renamed to "<name>.failed" (no backup name) for the user to look at.
// When the editor cannot import a file at all, no older one is imported.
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
    // Restore run only: how many backup files of the game were there (also
    // those kept), and one text per key of the recipe that exists and that
    // no backup holds, for the caller to tell when the game has no backup at
    // all (a key the optimize left alone has none either). A key whose
    // backups are gone with the game's folder is among problems.
    int backupFilesFound = 0;
    std::vector<std::string> keysWithoutBackup;
};

// bRestore false: back up the keys of the recipe's registry lines (once:
// an existing backup is kept), then write the values whose key is backed up.
// bRestore true: import and delete the game's backup files that hold only
// the recipe's keys, newest first, the oldest last.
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
// naming) that a restore run would import: the recipe has registry lines and
// the file's sections all lie at or below their keys. One listing of the
// folder; only the files it names are read.
bool HasRegistryBackup(const GameRecipe& game);

// Writes the text (a registry-editor file, UTF-16 with byte-order mark) to a
// new file of its own in the temporary folder, held open with read-only
// sharing until the editor has imported it, then deletes it. "" on success
// (as far as the editor tells), else why not.
std::string ImportRegistryText(const std::wstring& text);

// How long the registry editor may take for one export or import before it
// is stopped and the step counts as failed (milliseconds).
unsigned long& RegistryEditorTimeoutMs();

}  // namespace mOptimize
