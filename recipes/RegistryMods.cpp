// The recipe's registry values: backups with the system registry editor,
// writes through the engine's cRegistry, and restores.
//
// Why the editor is started the way it is: the values are written in the
// view Use64BitRegView names, and the backup must hold that same view. A
// 32-bit program that starts %windir%\regedit.exe gets the 32-bit editor
// under Wine and (depending on the system) the 64-bit one on 64-bit
// Windows. So under WOW64 the program always starts the native (64-bit)
// editor, with file-system redirection turned off for the start, and names
// keys of the 32-bit view by their WOW6432Node path. The editor answers exit
// code 0 whatever happened, so every export is checked by its file and
// every import by reading the file's values back.
#include "recipes/RegistryMods.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwctype>
#include <optional>
#include <set>

#include "recipes/RecipeReader.h"
#include "forms/Dialogs.h"
#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Messages.h"
#include "services/Shared.h"
#include "services/cRegistry.h"
#include "services/Text.h"

namespace mOptimize {

namespace {

constexpr int kWriteAttempts = 11;

const char* const kRootNames[] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};

using pnt::Split;
using pnt::StartsWithNoCase;
using pnt::UpperAscii;

bool IsWow64() { return cRegistry::Is64Bit(); }

// The "Invalid Registry Entry" box for one entry.
void ShowEntryBox(const RegistryModEntry& e) {
    std::string text = mFunctions::GetMessageText(8) + "\r\n\r\n" + e.KeyPath + ", " + e.ValueName + ", " +
                       e.Data + "\r\n\r\n" + mFunctions::GetMessageText(9);
    forms::MsgBox(text, forms::vbOKOnly | forms::vbCritical, mFunctions::GetMessageText(10));
}

enum class WriteOutcome { Written, Failed, Invalid };

// Writes one entry (up to 11 tries). Invalid: the entry can never be written
// (not a whole key path, unknown type, a number beyond 32 bits): no try.
WriteOutcome WriteEntry(const RegistryModEntry& e) {
    if (!IsWholeKeyPath(e.KeyPath)) return WriteOutcome::Invalid;
    const std::string type = UpperAscii(e.ValueType);
    std::int32_t dword = 0;
    if (type == "REG_DWORD") {
        long long n = RoundHalfEven(LeadingNumber(e.Data));
        // A DWORD is 32 bits whatever its sign: 4294967295 and -1 are the same value.
        if (n < static_cast<long long>(INT32_MIN) || n > static_cast<long long>(UINT32_MAX))
            return WriteOutcome::Invalid;
        dword = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    } else if (type != "REG_SZ" && type != "REG_BINARY") {
        return WriteOutcome::Invalid;
    }
    cRegistry& reg = RegAccess();
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        bool ok = false;
        if (type == "REG_BINARY")
            ok = reg.SetBinaryValue(e.KeyPath, e.ValueName, e.Data, Use64BitRegView);
        else if (type == "REG_DWORD")
            ok = reg.SetDWordValue(e.KeyPath, e.ValueName, dword, Use64BitRegView);
        else
            ok = reg.SetStringValue(e.KeyPath, e.ValueName, e.Data, Use64BitRegView);
        if (ok) return WriteOutcome::Written;
    }
    return WriteOutcome::Failed;
}

// Writes the entries, showing the box for each one that is not written.
// Answers the number written.
int WriteEntries(const std::vector<RegistryModEntry>& entries) {
    int written = 0;
    for (const RegistryModEntry& e : entries) {
        if (WriteEntry(e) == WriteOutcome::Written)
            ++written;
        else
            ShowEntryBox(e);
    }
    return written;
}

// ---------------------------------------------------------------------------
// The registry editor.

std::string WindowsFolder() {
    // The system's own folder, not the environment's "windir": an inherited
    // environment must not decide which program runs with the user's rights.
    char buf[MAX_PATH + 1] = {};
    UINT n = GetWindowsDirectoryA(buf, MAX_PATH);
    if (n == 0 || n > MAX_PATH) return std::string();
    std::string w(buf, n);
    while (!w.empty() && w.back() == '\\') w.pop_back();
    return w;
}

// Turns the WOW64 file-system redirection off for the lifetime of the object
// (so %windir%\regedit.exe is the native editor); does nothing elsewhere.
class NativeFileSystemView {
public:
    NativeFileSystemView() {
        if (!IsWow64()) return;
        HMODULE k32 = GetModuleHandleA("kernel32.dll");
        if (!k32) return;
        disable_ = reinterpret_cast<DisableFn>(reinterpret_cast<void*>(GetProcAddress(k32, "Wow64DisableWow64FsRedirection")));
        revert_ = reinterpret_cast<RevertFn>(reinterpret_cast<void*>(GetProcAddress(k32, "Wow64RevertWow64FsRedirection")));
        if (disable_ && revert_) active_ = disable_(&old_) != FALSE;
    }
    ~NativeFileSystemView() {
        if (active_) revert_(old_);
    }
    NativeFileSystemView(const NativeFileSystemView&) = delete;
    NativeFileSystemView& operator=(const NativeFileSystemView&) = delete;

private:
    using DisableFn = BOOL(WINAPI*)(PVOID*);
    using RevertFn = BOOL(WINAPI*)(PVOID);
    DisableFn disable_ = nullptr;
    RevertFn revert_ = nullptr;
    PVOID old_ = nullptr;
    bool active_ = false;
};

// Runs the editor with the given arguments in a hidden window and waits for
// its end, at most timeoutMs. Answers "" when it ran to its end, else why not.
std::string RunRegistryEditor(const std::string& arguments) {
    std::string windows = WindowsFolder();
    if (windows.empty()) return "the Windows folder is not known";
    std::string exe = windows + "\\regedit.exe";
    std::string cmd = "\"" + exe + "\" " + arguments;

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi{};
    BOOL started = FALSE;
    DWORD startError = 0;
    // A start can fail for a moment while the system is busy starting many
    // programs (seen as error 1359): try a few times before giving up.
    for (int attempt = 0; attempt < 4 && !started; ++attempt) {
        if (attempt > 0) Sleep(250 * attempt);
        NativeFileSystemView native;
        SetLastError(0);
        started = CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        startError = GetLastError();
    }
    if (!started) return "the registry editor could not be started (error " + std::to_string(startError) + ")";
    pnt::UniqueHandleK process(pi.hProcess);
    pnt::UniqueHandleK thread(pi.hThread);
    DWORD wait = WaitForSingleObject(process.get(), RegistryEditorTimeoutMs());
    if (wait != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), 5000);
        return "the registry editor did not finish in time";
    }
    return std::string();
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// ---------------------------------------------------------------------------
// Keys and their view.

// The key path the native editor must be given so that it reaches the key
// the values are written to (view Use64BitRegView); nullopt when the key
// does not exist in that view.
std::optional<std::string> EditorKeyPath(const std::string& key) {
    cRegistry& reg = RegAccess();
    if (!IsWow64()) {
        if (reg.KeyExist(key, Use64BitRegView)) return key;
        return std::nullopt;
    }
    const std::int32_t native = 1, wow32 = 0;
    if (Use64BitRegView != 0) {
        if (reg.KeyExist(key, native)) return key;
        return std::nullopt;
    }
    if (!reg.KeyExist(key, wow32)) return std::nullopt;
    const std::string software = "HKEY_LOCAL_MACHINE\\SOFTWARE\\";
    if (StartsWithNoCase(key, software)) {
        std::string rest = key.substr(software.size());
        if (!StartsWithNoCase(rest + "\\", "WOW6432Node\\")) {
            std::string redirected = key.substr(0, software.size()) + "WOW6432Node\\" + rest;
            if (reg.KeyExist(redirected, native)) return redirected;
        }
    }
    // Keys the two views share are reached by their own path.
    return key;
}

struct BackupUnit {
    std::string key;          // as the recipe names it
    int index = -1;           // backup file number
    enum class State { Pending, BackedUp, KeyMissing, Failed } state = State::Pending;
    std::string why;          // for Failed
    std::string file;         // the backup file that holds the key (BackedUp)
    std::string editorKey;    // the key as the editor names it (BackedUp)
};

// The values of entries that a backup file must delete on import because
// the optimize is about to create them: key (as the editor names it) and name.
using CreatedValues = std::vector<std::pair<std::wstring, std::wstring>>;
std::string AddDeletionLines(const std::string& file, const CreatedValues& values);
bool EditorViewHasValue(const std::wstring& editorKey, const std::wstring& name);

// True when the export file at path exists, is not empty and holds the key
// as one of its sections.
bool BackupHoldsKey(const std::string& path, const std::string& editorKey) {
    if (!FileSystem::FileExists(path)) return false;
    std::optional<RegFileContent> content = ReadRegFile(path);
    if (!content) return false;
    return content->HasKey(editorKey);
}

std::vector<int> ExistingBackupIndexes(const GameRecipe& game, bool legacy) {
    std::vector<int> indexes;
    if (game.GameFolder.empty()) return indexes;
    std::string prefix = legacy ? "VelkorPNTRegistryBackUpFile_" : "Velkor_" + game.GameName + "_";
    for (const std::string& name : FileSystem::ListNames(game.GameFolder + "\\" + prefix + "*.reg")) {
        if (name.size() <= prefix.size() + 4 || !StartsWithNoCase(name, prefix)) continue;
        std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (UpperAscii(name.substr(name.size() - 4)) != ".REG") continue;
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        indexes.push_back(std::stoi(digits));
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// Imports one backup file, checks the registry holds its values and deletes
// it. Answers "" on success, else why it was kept.
std::string ImportAndDelete(const std::string& path) {
    std::optional<RegFileContent> content = ReadRegFile(path);
    if (!content) return "it is not a registry file that can be imported";
    std::string why = RunRegistryEditor("/s " + Quoted(path));
    if (!why.empty()) return why;
    why = content->VerifyInRegistry(IsWow64());
    if (!why.empty()) return "the import did not take effect (" + why + ")";
    if (!FileSystem::DeleteFile(path)) return "it was imported but could not be deleted";
    return std::string();
}

// The header-file import the backup run ends with, through a file of its own
// (never a fixed name another program may own).
void ImportHeaderFile() {
    char tempDir[MAX_PATH + 1] = {};
    DWORD n = GetTempPathA(MAX_PATH, tempDir);
    if (n == 0 || n > MAX_PATH) return;
    char tempFile[MAX_PATH + 1] = {};
    if (GetTempFileNameA(tempDir, "PNT", 0, tempFile) == 0) return;
    std::string path = tempFile;
    {
        std::optional<FileSystem::TextStream> out = FileSystem::CreateTextFile(path, true, true);
        if (out) {
            out->WriteLine("Windows Registry Editor Version 5.00");
            if (out->Close()) RunRegistryEditor("/s " + Quoted(path));
        }
    }
    FileSystem::DeleteFile(path);
}

RegistryRunResult RestoreRegistry(const GameRecipe& game) {
    RegistryRunResult result;
    std::vector<int> legacy = ExistingBackupIndexes(game, true);
    std::vector<int> current = ExistingBackupIndexes(game, false);
    std::set<int> all(legacy.begin(), legacy.end());
    all.insert(current.begin(), current.end());
    for (int i : all) {
        for (bool isLegacy : {true, false}) {
            std::string path = isLegacy ? LegacyRegistryBackupFileName(game, i) : RegistryBackupFileName(game, i);
            if (!FileSystem::FileExists(path)) continue;
            std::string why = ImportAndDelete(path);
            if (why.empty())
                ++result.valuesWritten;
            else
                result.problems.push_back("Registry backup " + path + " was not restored and is kept: " + why + ".");
        }
    }
    return result;
}

RegistryRunResult BackupAndWrite(const GameRecipe& game) {
    RegistryRunResult result;
    std::vector<RegistryModEntry> entries = GetRegistryModEntries();
    std::vector<std::string> keys = GetDistinctRootKeys(entries);

    // Backup units: the listed keys keep their file numbers; every key path
    // that no listed key covers as a whole key gets a unit of its own.
    std::vector<BackupUnit> units;
    std::set<int> reserved;
    for (size_t i = 0; i < keys.size(); ++i) {
        reserved.insert(static_cast<int>(i));
        if (!keys[i].empty() && IsWholeKeyPath(keys[i])) {
            BackupUnit u;
            u.key = keys[i];
            u.index = static_cast<int>(i);
            units.push_back(u);
        }
    }
    for (const RegistryModEntry& e : entries) {
        if (!IsWholeKeyPath(e.KeyPath)) continue;
        bool covered = std::any_of(units.begin(), units.end(),
                                   [&](const BackupUnit& u) { return KeyCovers(u.key, e.KeyPath); });
        if (covered) continue;
        BackupUnit u;
        u.key = e.KeyPath;
        units.push_back(u);
    }

    std::vector<int> existing = ExistingBackupIndexes(game, false);
    auto nextFreeIndex = [&]() {
        int n = static_cast<int>(keys.size());
        while (reserved.count(n) || FileSystem::FileExists(RegistryBackupFileName(game, n)) ||
               FileSystem::FolderExists(RegistryBackupFileName(game, n)))
            ++n;
        reserved.insert(n);
        return n;
    };

    for (BackupUnit& u : units) {
        if (game.GameFolder.empty()) {
            u.state = BackupUnit::State::Failed;
            u.why = "the game's folder is not known, so no backup can be made";
            continue;
        }
        if (u.key.find('"') != std::string::npos) {
            u.state = BackupUnit::State::Failed;
            u.why = "its key path holds a double quote, so the registry editor cannot back it up";
            continue;
        }
        std::optional<std::string> editorKey = EditorKeyPath(u.key);
        if (!editorKey) {
            u.state = BackupUnit::State::KeyMissing;
            continue;
        }
        // A backup from an earlier optimize is kept, never replaced: it holds
        // the values from before the first optimize.
        std::string foundFile;
        if (u.index >= 0 && BackupHoldsKey(RegistryBackupFileName(game, u.index), *editorKey))
            foundFile = RegistryBackupFileName(game, u.index);
        for (size_t k = 0; foundFile.empty() && k < existing.size(); ++k)
            if (BackupHoldsKey(RegistryBackupFileName(game, existing[k]), *editorKey))
                foundFile = RegistryBackupFileName(game, existing[k]);
        if (!foundFile.empty()) {
            u.state = BackupUnit::State::BackedUp;
            u.file = foundFile;
            u.editorKey = *editorKey;
            continue;
        }
        std::string file = u.index >= 0 ? RegistryBackupFileName(game, u.index) : std::string();
        if (u.index < 0 || FileSystem::FileExists(file) || FileSystem::FolderExists(file)) {
            if (u.index >= 0 && FileSystem::FolderExists(file)) {
                u.state = BackupUnit::State::Failed;
                u.why = "its backup file " + file + " cannot be written (a folder has that name)";
                continue;
            }
            u.index = nextFreeIndex();
            file = RegistryBackupFileName(game, u.index);
        }
        std::string why = RunRegistryEditor("/e " + Quoted(file) + " " + Quoted(*editorKey));
        if (why.empty() && !BackupHoldsKey(file, *editorKey))
            why = "the registry editor wrote no backup of it to " + file;
        if (!why.empty()) {
            // A file the editor left half-written here is no backup.
            if (FileSystem::FileExists(file)) FileSystem::DeleteFile(file);
            u.state = BackupUnit::State::Failed;
            u.why = why;
            continue;
        }
        u.state = BackupUnit::State::BackedUp;
        u.file = file;
        u.editorKey = *editorKey;
    }

    // The unit whose backup covers an entry: the first that covers its key.
    auto unitOf = [&](const RegistryModEntry& e) -> BackupUnit* {
        if (!IsWholeKeyPath(e.KeyPath)) return nullptr;
        for (BackupUnit& u : units)
            if (KeyCovers(u.key, e.KeyPath)) return &u;
        return nullptr;
    };

    // An import only merges: a value that does not exist yet would survive
    // the restore. Its backup gets a deletion line for it first (not for a
    // value the backup already sets or deletes).
    for (BackupUnit& u : units) {
        if (u.state != BackupUnit::State::BackedUp) continue;
        std::optional<RegFileContent> content = ReadRegFile(u.file);
        if (!content) continue;
        CreatedValues created;
        for (const RegistryModEntry& e : entries) {
            if (unitOf(e) != &u) continue;
            std::optional<std::string> key = EditorKeyPath(e.KeyPath);
            if (!key) continue;  // no key, no value to write
            std::wstring wideKey = pnt::Widen(*key), wideName = pnt::Widen(e.ValueName);
            if (content->Mentions(wideKey, wideName) || EditorViewHasValue(wideKey, wideName)) continue;
            bool listed = std::any_of(created.begin(), created.end(), [&](const auto& c) {
                return c.first == wideKey && pnt::UpperAscii(pnt::Narrow(c.second)) == pnt::UpperAscii(e.ValueName);
            });
            if (!listed) created.emplace_back(wideKey, wideName);
        }
        if (created.empty()) continue;
        std::string why = AddDeletionLines(u.file, created);
        if (!why.empty()) {
            u.state = BackupUnit::State::Failed;
            u.why = "its backup " + u.file + " could not be completed so that a restore removes the values added (" +
                    why + ")";
        }
    }

    // Only values whose key has a backup are written. Entries that can never
    // be written (not a whole key path, key missing, bad type) still go to the
    // writer, which tells the user with the entry's box.
    std::vector<RegistryModEntry> toWrite;
    for (const RegistryModEntry& e : entries) {
        const BackupUnit* unit = unitOf(e);
        if (unit && unit->state == BackupUnit::State::Failed) {
            result.problems.push_back("Registry value " + e.KeyPath + ", " + e.ValueName +
                                      " was not written: " + unit->why + ".");
            continue;
        }
        toWrite.push_back(e);
    }
    result.valuesWritten = WriteEntries(toWrite);
    ImportHeaderFile();
    return result;
}

}  // namespace

unsigned long& RegistryEditorTimeoutMs() {
    static unsigned long timeout = 60000;
    return timeout;
}

bool IsWholeKeyPath(const std::string& keyPath) {
    for (const char* root : kRootNames) {
        std::string prefix = std::string(root) + "\\";
        if (keyPath.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = keyPath.substr(prefix.size());
        if (rest.empty() || rest.front() == '\\' || rest.back() == '\\') return false;
        return rest.find("\\\\") == std::string::npos;
    }
    return false;
}

bool KeyCovers(const std::string& coveringKey, const std::string& key) {
    if (coveringKey.empty() || key.size() < coveringKey.size()) return false;
    if (UpperAscii(key.substr(0, coveringKey.size())) != UpperAscii(coveringKey)) return false;
    return key.size() == coveringKey.size() || key[coveringKey.size()] == '\\';
}

std::string RegistryBackupFileName(const GameRecipe& game, int index) {
    return game.GameFolder + "\\Velkor_" + game.GameName + "_" + std::to_string(index) + ".reg";
}

std::string LegacyRegistryBackupFileName(const GameRecipe& game, int index) {
    return game.GameFolder + "\\VelkorPNTRegistryBackUpFile_" + std::to_string(index) + ".reg";
}

std::vector<RegistryModEntry> GetRegistryModEntries() {
    std::vector<RegistryModEntry> entries;
    for (const std::string& line : CurrentGame.RegistryLines) {
        std::vector<std::string> f = Split(line, ',');
        f.resize(std::max<size_t>(f.size(), 4));
        RegistryModEntry e;
        e.KeyPath = ResolveRegistryKeyWildcard(f[0]);
        e.ValueName = f[1];
        e.Data = f[2];
        e.ValueType = f[3];
        entries.push_back(e);
    }
    return entries;
}

std::string ResolveRegistryKeyWildcard(const std::string& keyPath) {
    static const char* const kMarkers[] = {"\\\\", "\\?", "\\*", "\\{"};
    for (const char* marker : kMarkers) {
        size_t p = keyPath.find(marker);
        if (p == std::string::npos) continue;
        std::string mainKey = keyPath.substr(0, p);
        size_t next = keyPath.find('\\', p + 1);
        // Without a later "\" the sought name would be the whole path, and a
        // name holding "\" never matches one key.
        if (next == std::string::npos) return std::string();
        std::string sought = keyPath.substr(next + 1);
        if (sought.empty() || sought.find('\\') != std::string::npos) return std::string();
        return RegAccess().KeyExistRecursive(mainKey, sought, Use64BitRegView);
    }
    return keyPath;
}

std::vector<std::string> GetDistinctRootKeys(const std::vector<RegistryModEntry>& entries) {
    std::vector<std::string> list;
    for (const RegistryModEntry& e : entries)
        if (!e.KeyPath.empty()) list.push_back(e.KeyPath);
    std::vector<std::string> result{std::string()};
    if (list.size() == 1) {
        result[0] = list[0];
        return result;
    }
    if (list.empty()) return result;
    auto contains = [](const std::string& a, const std::string& b) { return a.find(b) != std::string::npos; };
    for (size_t i = 0; i < list.size(); ++i) {
        std::string candidate = list[i];
        for (size_t j = 0; j < list.size(); ++j) {
            if (j == i) continue;
            if (candidate.size() > list[j].size() && contains(candidate, list[j])) candidate = list[j];
        }
        bool clash = std::any_of(result.begin(), result.end(), [&](const std::string& r) {
            return !r.empty() && (contains(r, candidate) || contains(candidate, r));
        });
        if (clash) continue;
        if (result.back().empty())
            result.back() = candidate;
        else
            result.push_back(candidate);
    }
    return result;
}

bool ApplyRegistryEntries(std::vector<RegistryModEntry>& entries) {
    return WriteEntries(entries) == static_cast<int>(entries.size());
}

RegistryRunResult BackupOrRestoreRegistry(bool bRestore) {
    return bRestore ? RestoreRegistry(CurrentGame) : BackupAndWrite(CurrentGame);
}

// ---------------------------------------------------------------------------
// Registry-editor files.

namespace {

using pnt::Narrow;
using pnt::Widen;

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::wstring TrimW(const std::wstring& s) {
    size_t b = s.find_first_not_of(L" \t");
    if (b == std::wstring::npos) return std::wstring();
    size_t e = s.find_last_not_of(L" \t");
    return s.substr(b, e - b + 1);
}

// A quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool ParseQuoted(const std::wstring& s, size_t& pos, std::wstring& out) {
    if (pos >= s.size() || s[pos] != L'"') return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        wchar_t c = s[pos];
        if (c == L'"') {
            ++pos;
            return true;
        }
        if (c == L'\\' && pos + 1 < s.size()) {
            wchar_t n = s[++pos];
            out += n == L'n' ? L'\n' : n == L'r' ? L'\r' : n == L'0' ? L'\0' : n;
        } else {
            out += c;
        }
    }
    return false;
}

bool ParseHexBytes(const std::wstring& s, std::string& out) {
    out.clear();
    std::wstring digits;
    for (wchar_t c : s) {
        if (c == L',' || c == L' ' || c == L'\t' || c == L'\\') {
            if (!digits.empty()) {
                if (digits.size() > 2) return false;
                out += static_cast<char>(std::wcstoul(digits.c_str(), nullptr, 16));
                digits.clear();
            }
        } else if (std::iswxdigit(c)) {
            digits += c;
        } else {
            return false;
        }
    }
    if (!digits.empty()) {
        if (digits.size() > 2) return false;
        out += static_cast<char>(std::wcstoul(digits.c_str(), nullptr, 16));
    }
    return true;
}

HKEY RootOf(const std::wstring& keyPath, std::wstring& subKey) {
    static const struct { const wchar_t* name; HKEY key; } roots[] = {
        {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},     {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},   {L"HKEY_USERS", HKEY_USERS},
        {L"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    };
    size_t slash = keyPath.find(L'\\');
    std::wstring root = keyPath.substr(0, slash);
    subKey = slash == std::wstring::npos ? std::wstring() : keyPath.substr(slash + 1);
    for (const auto& r : roots)
        if (EqualNoCase(root, r.name)) return r.key;
    return nullptr;
}

// The text of a registry editor file: UTF-16 little-endian after its
// byte-order mark, as the editor writes it, or else system code page text.
std::wstring DecodeEditorFile(const std::string& bytes, bool& unicode) {
    unicode = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
              static_cast<unsigned char>(bytes[1]) == 0xFE;
    if (!unicode) return Widen(bytes);
    std::wstring text((bytes.size() - 2) / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                       (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
    return text;
}

}  // namespace

std::optional<RegFileContent> ReadRegFile(const std::string& path) {
    std::optional<std::string> bytes = FileSystem::ReadFileBytes(path);
    if (!bytes || bytes->empty()) return std::nullopt;
    bool unicode = false;
    const std::wstring text = DecodeEditorFile(*bytes, unicode);

    // Logical lines: a hex value goes on after a line that ends with ",\".
    std::vector<std::wstring> lines;
    std::wstring pending;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        std::wstring trimmed = TrimW(line);
        if (!pending.empty()) trimmed = pending + trimmed;
        if (trimmed.size() >= 2 && trimmed.compare(trimmed.size() - 2, 2, L",\\") == 0) {
            pending = trimmed.substr(0, trimmed.size() - 1);
        } else {
            pending.clear();
            lines.push_back(trimmed);
        }
        if (end == std::wstring::npos) break;
        start = end + 1;
    }

    RegFileContent content;
    bool header = false;
    bool inKey = false;
    std::wstring key;
    for (const std::wstring& line : lines) {
        if (line.empty() || line[0] == L';') continue;
        if (!header) {
            if (!unicode ? line == L"REGEDIT4" : line == L"Windows Registry Editor Version 5.00") {
                header = true;
                continue;
            }
            return std::nullopt;
        }
        if (line.front() == L'[' && line.back() == L']') {
            key = line.substr(1, line.size() - 2);
            inKey = !key.empty() && key[0] != L'-';
            if (inKey) content.Keys.push_back(key);
            continue;
        }
        if (!inKey) continue;
        RegFileValue v;
        v.Key = key;
        size_t pos = 0;
        if (line[0] == L'@') {
            pos = 1;
        } else if (!ParseQuoted(line, pos, v.Name)) {
            continue;
        }
        while (pos < line.size() && line[pos] == L' ') ++pos;
        if (pos >= line.size() || line[pos] != L'=') continue;
        std::wstring data = TrimW(line.substr(pos + 1));
        if (data == L"-") {
            content.Deleted.push_back(v);
            continue;
        }
        if (!data.empty() && data[0] == L'"') {
            std::wstring str;
            size_t p = 0;
            if (!ParseQuoted(data, p, str)) continue;
            v.Type = REG_SZ;
            v.Data.assign(reinterpret_cast<const char*>(str.c_str()), str.size() * sizeof(wchar_t));
        } else if (data.compare(0, 6, L"dword:") == 0) {
            unsigned long n = std::wcstoul(data.c_str() + 6, nullptr, 16);
            v.Type = REG_DWORD;
            v.Data.assign(reinterpret_cast<const char*>(&n), 4);
        } else if (data.compare(0, 4, L"hex:") == 0) {
            v.Type = REG_BINARY;
            if (!ParseHexBytes(data.substr(4), v.Data)) continue;
        } else if (data.compare(0, 4, L"hex(") == 0) {
            size_t close = data.find(L"):");
            if (close == std::wstring::npos) continue;
            v.Type = std::wcstoul(data.substr(4, close - 4).c_str(), nullptr, 16);
            if (!ParseHexBytes(data.substr(close + 2), v.Data)) continue;
        } else {
            continue;
        }
        // An ANSI file's texts are in the system code page; the check reads
        // wide texts, so only its keys, numbers and binary values are compared.
        if (!unicode && v.Type != REG_DWORD && v.Type != REG_BINARY) continue;
        content.Values.push_back(v);
    }
    if (!header) return std::nullopt;
    return content;
}

bool RegFileContent::Mentions(const std::wstring& keyPath, const std::wstring& name) const {
    auto same = [&](const RegFileValue& v) { return EqualNoCase(v.Key, keyPath) && EqualNoCase(v.Name, name); };
    return std::any_of(Values.begin(), Values.end(), same) || std::any_of(Deleted.begin(), Deleted.end(), same);
}

bool RegFileContent::HasKey(const std::string& keyPath) const {
    std::wstring wanted = Widen(keyPath);
    return std::any_of(Keys.begin(), Keys.end(), [&](const std::wstring& k) { return EqualNoCase(k, wanted); });
}

std::string RegFileContent::VerifyInRegistry(bool nativeView) const {
    const REGSAM sam = KEY_READ | (nativeView ? KEY_WOW64_64KEY : 0);
    for (const std::wstring& k : Keys) {
        std::wstring sub;
        HKEY root = RootOf(k, sub);
        pnt::UniqueHKey key;
        if (!root || RegOpenKeyExW(root, sub.c_str(), 0, sam, key.put()) != ERROR_SUCCESS)
            return "key " + Narrow(k) + " is missing";
    }
    for (const RegFileValue& v : Values) {
        std::wstring sub;
        HKEY root = RootOf(v.Key, sub);
        pnt::UniqueHKey key;
        if (!root || RegOpenKeyExW(root, sub.c_str(), 0, sam, key.put()) != ERROR_SUCCESS)
            return "key " + Narrow(v.Key) + " is missing";
        DWORD type = 0, size = 0;
        std::string what = "value " + Narrow(v.Key) + ", " + Narrow(v.Name);
        if (RegQueryValueExW(key.get(), v.Name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return what + " is missing";
        std::string data(size, '\0');
        if (size && RegQueryValueExW(key.get(), v.Name.c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(&data[0]), &size) != ERROR_SUCCESS)
            return what + " cannot be read";
        data.resize(size);
        if (type != v.Type) return what + " has another type";
        std::string want = v.Data;
        if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
            // The terminating NULs are stored or not depending on the writer.
            auto trimNuls = [](std::string& s) {
                while (s.size() >= 2 && s[s.size() - 1] == '\0' && s[s.size() - 2] == '\0') s.resize(s.size() - 2);
            };
            trimNuls(data);
            trimNuls(want);
        }
        if (data != want) return what + " differs";
    }
    for (const RegFileValue& v : Deleted) {
        std::wstring sub;
        HKEY root = RootOf(v.Key, sub);
        pnt::UniqueHKey key;
        // A key that is gone holds no value.
        if (!root || RegOpenKeyExW(root, sub.c_str(), 0, sam, key.put()) != ERROR_SUCCESS) continue;
        if (RegQueryValueExW(key.get(), v.Name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            return "value " + Narrow(v.Key) + ", " + Narrow(v.Name) + " is still there";
    }
    return std::string();
}

namespace {

bool EditorViewHasValue(const std::wstring& editorKey, const std::wstring& name) {
    std::wstring sub;
    HKEY root = RootOf(editorKey, sub);
    pnt::UniqueHKey key;
    const REGSAM sam = KEY_QUERY_VALUE | (IsWow64() ? KEY_WOW64_64KEY : 0);
    if (!root || RegOpenKeyExW(root, sub.c_str(), 0, sam, key.put()) != ERROR_SUCCESS) return false;
    return RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// A value name as the editor's files quote it.
std::wstring QuotedValueName(const std::wstring& name) {
    std::wstring out = L"\"";
    for (wchar_t c : name) {
        if (c == L'\\' || c == L'"')
            out += L'\\', out += c;
        else if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else
            out += c;
    }
    return out + L"\"";
}

// Adds a deletion line for each value to its key's section of the editor
// file, keeping every other byte and the file's encoding (UTF-16 with
// byte-order mark as the editor writes it, or ANSI), and checks the result
// reads back. "" on success, else why not.
std::string AddDeletionLines(const std::string& file, const CreatedValues& values) {
    std::optional<std::string> bytes = FileSystem::ReadFileBytes(file);
    if (!bytes) return "it cannot be read";
    bool unicode = false;
    const std::wstring text = DecodeEditorFile(*bytes, unicode);

    // Physical lines, each with its own line ending.
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(L'\n', start);
        end = end == std::wstring::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    auto bare = [](const std::wstring& line) {
        std::wstring t = line;
        while (!t.empty() && (t.back() == L'\n' || t.back() == L'\r')) t.pop_back();
        return TrimW(t);
    };
    auto isSection = [&](const std::wstring& line) {
        std::wstring t = bare(line);
        return t.size() >= 2 && t.front() == L'[' && t.back() == L']';
    };

    for (const auto& value : values) {
        size_t header = lines.size();
        for (size_t i = 0; i < lines.size() && header == lines.size(); ++i) {
            std::wstring t = bare(lines[i]);
            if (isSection(lines[i]) && EqualNoCase(t.substr(1, t.size() - 2), value.first)) header = i;
        }
        if (header == lines.size()) return "it has no section for " + Narrow(value.first);
        size_t at = header + 1;
        while (at < lines.size() && !isSection(lines[at])) ++at;
        while (at > header + 1 && bare(lines[at - 1]).empty()) --at;
        std::wstring& before = lines[at - 1];
        if (before.empty() || before.back() != L'\n') before += L"\r\n";
        std::wstring deletion = (value.second.empty() ? std::wstring(L"@") : QuotedValueName(value.second)) + L"=-\r\n";
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), deletion);
    }

    std::wstring joined;
    for (const std::wstring& line : lines) joined += line;
    std::string out;
    if (unicode) {
        out = std::string("\xFF\xFE", 2);
        for (wchar_t c : joined) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>((c >> 8) & 0xFF);
        }
    } else {
        out = Narrow(joined);
    }
    if (!FileSystem::WriteFileAtomic(file, out)) return "it cannot be rewritten";
    std::optional<RegFileContent> check = ReadRegFile(file);
    if (!check) return "it does not read back";
    for (const auto& value : values)
        if (!check->Mentions(value.first, value.second)) return "it does not read back";
    return std::string();
}

}  // namespace

}  // namespace mOptimize
