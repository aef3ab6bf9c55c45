// Registry-editor files as the program reads and edits them.
#pragma once

#include <windows.h>

#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mOptimize {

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
    std::vector<std::wstring> DeletedKeys;  // key deletion sections ([-key]), path without the "-"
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
// Registry backups export a game's few keys: a file larger than this is no
// backup of the program's and is not read (a 32-bit program could not hold
// a file of a GB or more, and its text twice over).
inline constexpr std::uint64_t kRegFileLimit = std::uint64_t(16) << 20;

// nullopt when the file cannot be read, is larger than kRegFileLimit or is no
// registry-editor file, and
// for a file the editor might read differently than this reader (a NUL in
// its text, a section line without its closing bracket): such a file is
// never imported. A lone CR ends a line, as it does for the editor. Texts of
// an ANSI (REGEDIT4) file are read in the system code page.
std::optional<RegFileContent> ReadRegFile(const std::string& path);
// The same reading, sections only (Values and Deleted stay empty): enough to
// tell which keys a file would write, with the same refusals.
std::optional<RegFileContent> ReadRegFileSections(const std::string& path);


// The root key and sub-key of a key path as the editor's files write it (the
// root name in any letter case); nullptr for an unknown root.
HKEY RegFileKeyRoot(const std::wstring& keyPath, std::wstring& subKey);

// A file's last-write time; setting it back (the restore orders backups by
// their age).
std::optional<FILETIME> LastWriteTime(const std::string& path);
bool SetLastWriteTime(const std::string& path, const FILETIME& time);

// Values (key as the file names it, value name) a backup must delete on import.
using CreatedValues = std::vector<std::pair<std::wstring, std::wstring>>;
// Adds a deletion line ("name"=-) for each value to its key's section of the
// editor file, keeping every other byte and the file's encoding, and checks
// that the result reads back. The file keeps its last-write time: the
// restore orders backups by age. "" on success, else why not.
std::string AddDeletionLines(const std::string& file, const CreatedValues& values);

}  // namespace mOptimize
