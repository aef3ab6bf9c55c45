// The backup and restore runs of the recipe's registry values, through the
// system registry editor.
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
#include "recipes/RegistryBackup.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>

#include "recipes/RecipeReader.h"
#include "recipes/RegFile.h"
#include "recipes/RegistryMods.h"
#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/RegistryRoots.h"
#include "services/Shared.h"
#include "services/SystemError.h"
#include "services/cRegistry.h"
#include "services/Text.h"

namespace mOptimize {

namespace {

// A start of the editor can fail for a moment (see RunRegistryEditor): this
// many tries, the n-th retry after n times the step.
constexpr int kEditorStartAttempts = 4;
constexpr DWORD kEditorStartRetryStepMs = 250;
// How long a stopped editor is given to end before the run goes on.
constexpr DWORD kEditorStopWaitMs = 5000;
constexpr unsigned long kDefaultEditorTimeoutMs = 60000;
// Backup file numbers have at most this many digits; a longer run of digits
// is another program's file.
constexpr size_t kMaxBackupIndexDigits = 6;
constexpr char kRegExtension[] = ".REG";
constexpr size_t kRegExtensionLength = sizeof kRegExtension - 1;

using pnt::StartsWithNoCase;
using pnt::UpperAscii;

bool IsWow64() { return cRegistry::Is64Bit(); }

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
    for (int attempt = 0; attempt < kEditorStartAttempts && !started; ++attempt) {
        if (attempt > 0) Sleep(kEditorStartRetryStepMs * attempt);
        NativeFileSystemView native;
        SetLastError(0);
        started = CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        startError = GetLastError();
    }
    if (!started) return "the registry editor could not be started (" + pnt::SystemErrorText(startError) + ")";
    pnt::UniqueHandleK process(pi.hProcess);
    pnt::UniqueHandleK thread(pi.hThread);
    DWORD wait = WaitForSingleObject(process.get(), RegistryEditorTimeoutMs());
    if (wait != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), kEditorStopWaitMs);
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

// True when the key, as the editor names it, holds the value in the view the
// editor works on.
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
        if (name.size() <= prefix.size() + kRegExtensionLength || !StartsWithNoCase(name, prefix)) continue;
        std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - kRegExtensionLength);
        if (UpperAscii(name.substr(name.size() - kRegExtensionLength)) != kRegExtension) continue;
        if (digits.empty() || digits.size() > kMaxBackupIndexDigits ||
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
        if (!keys[i].empty() && pnt::IsWholeKeyPath(keys[i])) {
            BackupUnit u;
            u.key = keys[i];
            u.index = static_cast<int>(i);
            units.push_back(u);
        }
    }
    for (const RegistryModEntry& e : entries) {
        if (!pnt::IsWholeKeyPath(e.KeyPath)) continue;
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
        if (!pnt::IsWholeKeyPath(e.KeyPath)) return nullptr;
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
    result.valuesWritten = WriteRegistryEntries(toWrite);
    ImportHeaderFile();
    return result;
}


bool EditorViewHasValue(const std::wstring& editorKey, const std::wstring& name) {
    std::wstring sub;
    HKEY root = RegFileKeyRoot(editorKey, sub);
    pnt::UniqueHKey key;
    const REGSAM sam = KEY_QUERY_VALUE | (IsWow64() ? KEY_WOW64_64KEY : 0);
    if (!root || RegOpenKeyExW(root, sub.c_str(), 0, sam, key.put()) != ERROR_SUCCESS) return false;
    return RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace

unsigned long& RegistryEditorTimeoutMs() {
    static unsigned long timeout = kDefaultEditorTimeoutMs;
    return timeout;
}

bool KeyCovers(const std::string& coveringKey, const std::string& key) {
    if (coveringKey.empty() || key.size() < coveringKey.size()) return false;
    if (UpperAscii(key.substr(0, coveringKey.size())) != UpperAscii(coveringKey)) return false;
    return key.size() == coveringKey.size() || key[coveringKey.size()] == '\\';
}

std::string RegistryBackupFileName(const GameRecipe& game, int index) {
    return game.GameFolder + "\\Velkor_" + game.GameName + "_" + std::to_string(index) + ".reg";
}

bool HasRegistryBackup(const GameRecipe& game) {
    for (bool legacy : {true, false}) {
        for (int i : ExistingBackupIndexes(game, legacy)) {
            const std::string path = legacy ? LegacyRegistryBackupFileName(game, i) : RegistryBackupFileName(game, i);
            if (FileSystem::FileExists(path)) return true;
        }
    }
    return false;
}

std::string LegacyRegistryBackupFileName(const GameRecipe& game, int index) {
    return game.GameFolder + "\\VelkorPNTRegistryBackUpFile_" + std::to_string(index) + ".reg";
}

RegistryRunResult BackupOrRestoreRegistry(bool bRestore) {
    return bRestore ? RestoreRegistry(CurrentGame) : BackupAndWrite(CurrentGame);
}

}  // namespace mOptimize
