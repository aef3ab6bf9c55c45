// The recipe's registry values: its registry lines read into entries (key
// path, value name, data, type), the keys they name, and the writes.
//
// The backup and restore runs around the writes (RegistryBackup.h) and the
// registry-editor files they use (RegFile.h) have headers of their own; this
// header includes them, so that a caller of the engine's registry step needs
// only this one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recipes/GameRecipe.h"
#include "recipes/RegFile.h"
#include "recipes/RegistryBackup.h"
#include "services/RegistryRoots.h"

namespace mOptimize {

// True when the recipe has registry lines ({""} means none): Optimize and
// Restore run their registry step only then.
bool HasRegistryLines(const GameRecipe& game);

// One entry per line of CurrentGame.RegistryLines, index for index: the line
// split at "," (nothing trimmed) into key path (wildcard resolved), value
// name, data and type. Missing fields are empty. problems, when given, gets
// one text per line whose wildcard search the user should know of (below).
std::vector<RegistryModEntry> GetRegistryModEntries(std::vector<std::string>* problems = nullptr);

// The key path with its wildcard segment ("\\", "\?", "\*" or "\{", the first
// present, at its first occurrence) resolved to the first key below the main
// key named like the path's last segment, searched in Use64BitRegView; ""
// when none matches. A path without a marker is answered unchanged.
// The search goes at most kMaxKeySearchDepth levels below the main key and
// opens at most kMaxKeysPerSearch keys, so that a wildcard right after the
// root key (a whole hive) ends. problem, when given, is set to what the user
// should know: a search over a whole hive, or one cut short by its bound.
std::string ResolveRegistryKeyWildcard(const std::string& keyPath, std::string* problem = nullptr);
constexpr int kMaxKeySearchDepth = 16;
constexpr int kMaxKeysPerSearch = 20000;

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
// The same writes for the backup run: answers how many entries were written.
int WriteRegistryEntries(const std::vector<RegistryModEntry>& entries);

// True for a key path the registry work accepts (a bare root key would roll a
// whole hive back; a relative path would land below whatever root was parsed
// last). One test for the whole program: see services/RegistryRoots.h.
using pnt::IsWholeKeyPath;

}  // namespace mOptimize
