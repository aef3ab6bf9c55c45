// Every read and write of an INI-style file goes through this class. It keeps
// no state and holds no open file: each operation names the file by its full
// path and is complete when it returns.
//
// Reads sit on the system's private-profile functions. Writes use the class's
// own in-place writer, which changes only the line of the key it writes (or
// adds the key / section) and keeps every other byte of the file, its line
// endings and its encoding (ANSI, UTF-8 with BOM, UTF-16 with BOM); the new
// content replaces the file atomically.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class cPrivateProfile {
public:
    // Names (without folder) of the ordinary files matching the pattern
    // (a folder plus a name with "*" and "?"); hidden, system files and
    // folders are left out. No match: a list without elements.
    std::vector<std::string> GetListOfFiles(std::string szDirPath);

    // The file's section names in file order; missing file or no section:
    // a list without elements.
    std::vector<std::string> GetIniSectionNames(std::string szIniPath);

    // The section's entries in file order, each "key=value" (blanks around
    // key and value removed) or the bare text of a line without "="; every
    // line with an empty key ("=text") is one, each repeated key too; comment
    // and blank lines are not entries. Missing file, missing section or a
    // section without entries: a list of exactly one element, "".
    std::vector<std::string> GetIniSection(std::string szIniPath, std::string szSectionName);

    // The key's value with one pair of enclosing quotes removed; section and
    // key match without regard to case. Missing file, section or key: "".
    std::string GetIniStringValue(std::string szIniPath, std::string szSectionName,
                                  std::string szSectionNameValue);

    // Writes the key's value: file, section and key are created when missing,
    // an existing key's value is replaced where it stands, a new key goes to
    // the end of its section. An empty value is written as "key=". A file that
    // cannot be written (read-only, missing folder, no access) is left as it
    // was; failures are not reported.
    void SetIniStringValue(std::string szIniPath, std::string szSectionName,
                           std::string szSectionNameValue, std::string szSectionValue);

    // The same write, answering ERROR_SUCCESS when the file holds the value
    // afterwards (written, or there already), else the system error that
    // kept it out (ERROR_ACCESS_DENIED for a read-only file or a folder).
    DWORD TrySetIniStringValue(std::string szIniPath, std::string szSectionName,
                               std::string szSectionNameValue, std::string szSectionValue);

private:
    static std::string TrimAtNull(const std::string& text);
};

// One INI file read from disk once and answered from memory, as
// cPrivateProfile answers for the file as it was read (the platform reader's
// rules: encodings by byte-order mark, trimming, keys and sections without
// regard to case, the first section and the first line of a key answer, one
// pair of enclosing quotes leaves a value). For a reader that asks one file
// for many values: each platform read opens and parses the whole file again.
class cProfileSnapshot {
public:
    explicit cProfileSnapshot(const std::string& szIniPath);
    // False when the file could not be read: every answer is then empty.
    bool WasRead() const { return read_; }
    bool HasSection(const std::string& szSectionName) const;
    std::vector<std::string> GetIniSection(const std::string& szSectionName) const;
    std::string GetIniStringValue(const std::string& szSectionName, const std::string& szKey) const;

private:
    struct Entry {
        std::string key;
        std::wstring wideKey;  // key as compared, widened once
        std::string value;
        bool hasValue = false;  // the line holds "="
        bool comment = false;   // the line starts with ";"
    };
    struct Section {
        std::wstring name;
        std::vector<Entry> entries;
    };
    const Section* Find(const std::wstring& wanted) const;
    bool read_ = false;
    std::vector<Section> sections_;
};
