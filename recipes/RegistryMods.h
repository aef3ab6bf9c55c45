// The recipe's registry values: backing up the keys that hold them with the
// system registry editor, writing them, and importing the backups again.
//
// Backups are the editor's own export files in the game's folder,
// Velkor_<GameName>_<i>.reg (older runs wrote VelkorPNTRegistryBackUpFile_<i>.reg;
// those are still imported). A value is written only when the key holding it
// has a verified backup: exported before (the file exists, is not empty and
// holds the key), or exported now and checked the same way. An import only
// merges, so a value the recipe creates gets a deletion line ("name"=-) in
// its key's section of the backup before it is written: the restore removes
// it again. A restore
// imports every backup file of the game that exists, checks each import by
// reading the file's values back, and deletes a file only after that check.
#pragma once

#include <cstdint>
#include <optional>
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

// One entry per line of CurrentGame.RegistryLines, index for index: the line
// split at "," (nothing trimmed) into key path (wildcard resolved), value
// name, data and type. Missing fields are empty.
std::vector<RegistryModEntry> GetRegistryModEntries();

// The key path with its wildcard segment ("\\", "\?", "\*" or "\{", the first
// present, at its first occurrence) resolved to the first key below the main
// key named like the path's last segment, searched in Use64BitRegView; ""
// when none matches. A path without a marker is answered unchanged.
std::string ResolveRegistryKeyWildcard(const std::string& keyPath);

// The keys to export, numbering the backup files: non-empty key paths in
// entry order, each replaced by a shorter one it contains (a text test), and
// left out when a listed one contains it or is contained in it. {""} when
// there is none.
std::vector<std::string> GetDistinctRootKeys(const std::vector<RegistryModEntry>& entries);

// Writes the entries by type (REG_SZ, REG_DWORD with the leading number
// rounded half to even, REG_BINARY one byte per character; the type in any
// letter case), each tried up to 11 times. An entry that cannot be written
// (key missing, no access, a key path that is not a whole key path, an
// unknown type, a missing field, a number beyond 32 bits) gets the "Invalid
// Registry Entry" box. Answers true when every entry was written.
bool ApplyRegistryEntries(std::vector<RegistryModEntry>& entries);

// bRestore false: back up the keys of the recipe's registry lines (once:
// an existing backup is kept), then write the values whose key is backed up.
// bRestore true: import and delete every backup file of the game.
// Shows only the "Invalid Registry Entry" boxes; everything else that went
// wrong is answered for the caller to report.
RegistryRunResult BackupOrRestoreRegistry(bool bRestore);

// Helpers the steps above share (also used by tests).

// True for a key path the registry work accepts: a known root name, "\",
// a sub-key path, no trailing "\" (a bare root key would roll a whole hive
// back; a relative path would land below whatever root was parsed last).
bool IsWholeKeyPath(const std::string& keyPath);

// True when key is covered by coveringKey as a whole key: equal, or below it
// (coveringKey followed by "\"), letter case ignored as the registry does.
bool KeyCovers(const std::string& coveringKey, const std::string& key);

// The backup file names of index i in the game's folder.
std::string RegistryBackupFileName(const GameRecipe& game, int index);
std::string LegacyRegistryBackupFileName(const GameRecipe& game, int index);

// How long the registry editor may take for one export or import before it
// is stopped and the step counts as failed (milliseconds).
unsigned long& RegistryEditorTimeoutMs();

// A registry-editor file ("Windows Registry Editor Version 5.00", UTF-16 with
// byte-order mark, or "REGEDIT4" ANSI) as the program reads it back to check
// an export or an import.
struct RegFileValue {
    std::wstring Key;     // full key path as the file names it
    std::wstring Name;    // "" for the default value
    unsigned long Type = 0;
    std::string Data;     // the value's bytes as the registry holds them
};
struct RegFileContent {
    std::vector<std::wstring> Keys;       // sections in file order (key deletions left out)
    std::vector<RegFileValue> Values;     // values in file order (deletions left out)
    std::vector<RegFileValue> Deleted;    // values the file deletes ("name"=-), Type and Data unused
    // True when the file has a section for the key (letter case ignored).
    bool HasKey(const std::string& keyPath) const;
    // True when the file's section for the key sets or deletes the value.
    bool Mentions(const std::wstring& keyPath, const std::wstring& name) const;
    // "" when every key and value of the file is in the registry as the file
    // has it and every value it deletes is gone; else what differs.
    // nativeView: read the 64-bit view.
    std::string VerifyInRegistry(bool nativeView) const;
};
// nullopt when the file cannot be read or is no registry-editor file.
std::optional<RegFileContent> ReadRegFile(const std::string& path);

}  // namespace mOptimize
