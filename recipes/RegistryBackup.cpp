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
//
// Which backups count: every backup file of the game (current and older
// names) that holds only keys at or below the keys the recipe's lines name
// (for a wildcard line, the key its search finds: the rest of the main key
// is the whole system's, HKLM\SOFTWARE for example). A file that holds
// anything else is never imported nor taken as a backup: it may be another
// recipe's (two recipes can share a folder) or planted. A restore imports
// the newest first and the oldest last, so for every value the oldest copy
// (from before the first optimize) decides; a file that was imported never
// stays a backup, and one the editor could not import holds the older ones
// back until the next restore.
#include "recipes/RegistryBackup.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>

#include "forms/Pump.h"
#include "recipes/Backup.h"
#include "recipes/RecipeReader.h"
#include "recipes/RegFile.h"
#include "recipes/RegistryMods.h"
#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Process.h"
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
// ERROR_ELEVATION_REQUIRED: the program asks for rights this one lacks.
constexpr DWORD kElevationRequired = 740;
// Tries at a name of its own for the registry editor's temporary file.
constexpr int kTempNameAttempts = 16;
// Backup file numbers have at most this many digits; a longer run of digits
// is another program's file.
constexpr size_t kMaxBackupIndexDigits = 6;
constexpr char kRegExtension[] = ".REG";
constexpr size_t kRegExtensionLength = sizeof kRegExtension - 1;
constexpr char kLegacyPrefix[] = "VelkorPNTRegistryBackUpFile_";
// One listing finds the files of both names.
constexpr char kBackupPattern[] = "\\Velkor*.reg";
// What a backup set aside after a failed import is called: its name
// followed by this (and a number before it when that name is taken), which
// neither naming of backups matches.
constexpr char kSetAsideTail[] = ".failed";
constexpr int kSetAsideNames = 100;

using pnt::StartsWithNoCase;
using pnt::UpperAscii;

bool IsWow64() { return cRegistry::Is64Bit(); }

// ---------------------------------------------------------------------------
// The registry editor.

std::string WindowsFolder() {
    // The system's own folder, not the environment's "windir" (an inherited
    // environment must not decide which program runs with the user's rights)
    // nor GetWindowsDirectory (a terminal server gives each user a folder of
    // their own there).
    char buf[MAX_PATH + 1] = {};
    UINT n = GetSystemWindowsDirectoryA(buf, MAX_PATH);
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
    // The redirection back on for a while (the window's painting may load
    // system files) and off again.
    void Suspend() {
        if (active_) active_ = !revert_(old_);
        suspended_ = !active_ && disable_ && revert_;
    }
    void Resume() {
        if (suspended_) active_ = disable_(&old_) != FALSE;
        suspended_ = false;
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
    bool suspended_ = false;
};

// Stops a started editor that ran out of time (only when the process of
// that id still is a registry editor: the id may be another's by now).
void StopEditor(DWORD processId, const std::string& exe) {
    pnt::UniqueHandleK process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION,
                                           FALSE, processId));
    if (!process) return;
    char image[MAX_PATH * 2] = {};
    DWORD size = sizeof image;
    if (!QueryFullProcessImageNameA(process.get(), 0, image, &size)) return;
    std::string name(image, size);
    std::string want = exe.substr(exe.rfind('\\') + 1);
    if (name.size() < want.size() || UpperAscii(name.substr(name.size() - want.size())) != UpperAscii(want)) return;
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), kEditorStopWaitMs);
}

// Runs the editor with the given arguments in a hidden window and waits for
// its end, at most RegistryEditorTimeoutMs. The wait keeps the program's
// windows painted and their timers running; input waits until the editor
// has ended. Answers "" when it ran to its end, else why not.
std::string RunRegistryEditor(const std::string& arguments) {
    std::string windows = WindowsFolder();
    if (windows.empty()) return "the Windows folder is not known";
    std::string exe = windows + "\\regedit.exe";

    pnt::ProcessOutcome outcome;
    DWORD processId = 0;
    // A start can fail for a moment while the system is busy starting many
    // programs (seen as error 1359): try a few times before giving up. A
    // start that needs elevation fails the same way every time.
    for (int attempt = 0; attempt < kEditorStartAttempts && !outcome.started; ++attempt) {
        if (attempt > 0) Sleep(kEditorStartRetryStepMs * attempt);
        NativeFileSystemView native;
        auto keepAlive = [&native] {
            native.Suspend();
            forms::PumpPaintAndTimers();
            native.Resume();
        };
        outcome = pnt::RunProcess(exe, arguments, SW_HIDE, RegistryEditorTimeoutMs(), processId, "", keepAlive);
        if (!outcome.started && outcome.error == kElevationRequired) break;
    }
    if (!outcome.started && outcome.error == kElevationRequired)
        return "the registry editor could not be started: it needs administrator rights (error 740, elevation "
               "required); close this program and start it again with \"Run as administrator\"";
    if (!outcome.started)
        return "the registry editor could not be started (" + pnt::SystemErrorText(outcome.error) + ")";
    if (!outcome.ended) {
        StopEditor(processId, exe);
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

// The index of a backup file name with the given prefix (letter case
// ignored), -1 for a name that is no such backup.
int BackupIndexOf(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() + kRegExtensionLength || !StartsWithNoCase(name, prefix)) return -1;
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - kRegExtensionLength);
    if (UpperAscii(name.substr(name.size() - kRegExtensionLength)) != kRegExtension) return -1;
    if (digits.empty() || digits.size() > kMaxBackupIndexDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    // Only the number as the program writes it ("7", not "07"): the file is
    // then the one the program's name for that number reaches.
    int index = std::stoi(digits);
    return std::to_string(index) == digits ? index : -1;
}

// One backup file of the game as found in its folder.
struct BackupFile {
    std::string path;
    bool legacy = false;
    int index = 0;
    FILETIME written{};
    std::optional<RegFileContent> content;  // nullopt: no registry file that can be read
};

// Every backup file of the game, current and older names, from one listing
// of its folder, oldest first: the older names come from earlier versions
// of the program, so they are older than any current name; then by
// last-write time, then by number. Contents are not read here.
std::vector<BackupFile> ListBackupFiles(const GameRecipe& game) {
    std::vector<BackupFile> files;
    if (game.GameFolder.empty()) return files;
    const std::string current = "Velkor_" + game.GameName + "_";
    WIN32_FIND_DATAA found{};
    pnt::UniqueFind find(FindFirstFileA((game.GameFolder + kBackupPattern).c_str(), &found));
    if (!find) return files;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        const std::string name = found.cFileName;
        for (bool legacy : {true, false}) {
            const int index = BackupIndexOf(name, legacy ? kLegacyPrefix : current);
            if (index < 0) continue;
            BackupFile f;
            f.legacy = legacy;
            f.index = index;
            f.path = legacy ? LegacyRegistryBackupFileName(game, index) : RegistryBackupFileName(game, index);
            f.written = found.ftLastWriteTime;
            files.push_back(std::move(f));
            break;
        }
    } while (FindNextFileA(find.get(), &found));
    std::stable_sort(files.begin(), files.end(), [](const BackupFile& a, const BackupFile& b) {
        if (a.legacy != b.legacy) return a.legacy;
        LONG order = CompareFileTime(&a.written, &b.written);
        if (order != 0) return order < 0;
        return a.index < b.index;
    });
    return files;
}

// The same files with what they hold read.
std::vector<BackupFile> GameBackupFiles(const GameRecipe& game) {
    std::vector<BackupFile> files = ListBackupFiles(game);
    for (BackupFile& f : files) f.content = ReadRegFile(f.path);
    return files;
}

// True when key is coveringKey or lies below it, letter case ignored as the
// registry does (ordinal, so that no look-alike letter passes for another).
bool KeyCoversW(const std::wstring& coveringKey, const std::wstring& key) {
    if (coveringKey.empty() || key.size() < coveringKey.size()) return false;
    if (CompareStringOrdinal(coveringKey.data(), static_cast<int>(coveringKey.size()), key.data(),
                             static_cast<int>(coveringKey.size()), TRUE) != CSTR_EQUAL)
        return false;
    return key.size() == coveringKey.size() || key[coveringKey.size()] == L'\\';
}

// The keys, as the editor's files name them, that a backup of this recipe
// may hold sections for (each at or below one of them): the keys its lines
// name, a wildcard line's as the search resolved it. The rest of a
// wildcard's main key is no key of the recipe's: a backup-named file may
// not write there.
std::vector<std::wstring> AllowedBackupKeys(const std::vector<std::string>& keyPaths) {
    std::vector<std::wstring> allowed;
    const std::string software = "HKEY_LOCAL_MACHINE\\SOFTWARE\\";
    for (const std::string& k : keyPaths) {
        if (!pnt::IsWholeKeyPath(k)) continue;
        allowed.push_back(pnt::Widen(k));
        // The native editor names keys of the 32-bit view by their redirected path.
        if (IsWow64() && Use64BitRegView == 0 && StartsWithNoCase(k, software) &&
            !StartsWithNoCase(k.substr(software.size()) + "\\", "WOW6432Node\\"))
            allowed.push_back(pnt::Widen(k.substr(0, software.size()) + "WOW6432Node\\" + k.substr(software.size())));
    }
    return allowed;
}
std::vector<std::wstring> AllowedBackupKeys(const std::vector<RegistryModEntry>& entries) {
    std::vector<std::string> keys;
    for (const RegistryModEntry& e : entries) keys.push_back(e.KeyPath);
    return AllowedBackupKeys(keys);
}

// The first section (key or key deletion) of the file that lies at or below
// none of the allowed keys; nullopt when there is none.
std::optional<std::wstring> ForeignSection(const RegFileContent& content, const std::vector<std::wstring>& allowed) {
    auto foreign = [&](const std::wstring& section) {
        return std::none_of(allowed.begin(), allowed.end(),
                            [&](const std::wstring& a) { return KeyCoversW(a, section); });
    };
    for (const auto* list : {&content.Keys, &content.DeletedKeys})
        for (const std::wstring& k : *list)
            if (foreign(k)) return k;
    return std::nullopt;
}

// Gives a backup that must no longer count a name no reader takes for a
// backup: its name followed by kSetAsideTail, or by a number and the tail
// when that is taken; an existing file is never replaced. The new name, or
// "" with error set.
std::string SetAside(const std::string& path, DWORD& error) {
    error = ERROR_SUCCESS;
    for (int n = 1; n <= kSetAsideNames; ++n) {
        const std::string name = path + (n == 1 ? std::string() : "." + std::to_string(n)) + kSetAsideTail;
        error = FileSystem::MoveToNewName(path, name);
        if (error == ERROR_SUCCESS) return name;
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return std::string();
    }
    return std::string();
}

// What became of one backup file in a restore.
struct ImportOutcome {
    enum class Kind {
        Restored,    // imported, its values back, deleted
        NotRun,      // the editor did not run to its end: the registry may hold part of it
        Failed,      // imported, but its values did not all come back
        NotDeleted,  // imported and its values back, but the file is still there
    } kind = Kind::Restored;
    std::string why;
};

// Imports one backup file, checks the registry holds its values and deletes it.
ImportOutcome ImportAndDelete(const std::string& path, const RegFileContent& content) {
    std::string why = RunRegistryEditor("/s " + Quoted(path));
    if (!why.empty()) return {ImportOutcome::Kind::NotRun, why};
    why = content.VerifyInRegistry(IsWow64());
    if (!why.empty()) return {ImportOutcome::Kind::Failed, "its values did not all come back (" + why + ")"};
    // A read-only backup is deleted all the same: it has done its work.
    FileSystem::SetAttributes(path, FileSystem::AttrArchive);
    SetLastError(0);
    if (!FileSystem::DeleteFile(path))
        return {ImportOutcome::Kind::NotDeleted, "it could not be deleted (" + pnt::SystemErrorText(GetLastError()) + ")"};
    return {};
}

// Exports the key (as the editor names it) to a new backup file: through a
// file of its own beside it, flushed and checked to hold the key, and only
// then given the backup's name, never replacing a file. "" on success (with
// content, what the file holds), else why not.
std::string ExportKey(const std::string& editorKey, const std::string& file, std::optional<RegFileContent>& content) {
    auto exportTo = [&](const std::string& temp, BackupError& failure) {
        failure = {0, RunRegistryEditor("/e " + Quoted(temp) + " " + Quoted(editorKey))};
        return failure.what.empty();
    };
    auto holdsKey = [&](const std::string& temp, BackupError& failure) {
        content = ReadRegFile(temp);
        if (content && content->HasKey(editorKey)) return true;
        failure = {0, "the registry editor wrote no backup of it"};
        return false;
    };
    BackupError error;
    if (MakeCheckedBackup(file, exportTo, holdsKey, &error)) return std::string();
    content.reset();
    return "its backup " + file + " could not be made: " + error.what +
           (error.code ? " (" + pnt::SystemErrorText(error.code) + ")" : std::string());
}

// Backup units: the listed keys keep their file numbers (reserved); every
// key path that no listed key covers as a whole key gets a unit of its own.
std::vector<BackupUnit> BackupUnitsOf(const std::vector<RegistryModEntry>& entries,
                                      const std::vector<std::string>& keys, std::set<int>& reserved) {
    std::vector<BackupUnit> units;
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
    return units;
}

// The recipe's keys that the restore leaves as they are, and why: no backup
// of the key was imported or kept (a kept file is told on its own), or the
// game's folder, where the backups are, is not there. A key that does not
// exist holds nothing an optimize wrote.
void TellUnrestoredKeys(const GameRecipe& game, const std::vector<RegistryModEntry>& entries,
                        const std::vector<const BackupFile*>& found, RegistryRunResult& result) {
    std::set<int> reserved;
    const std::vector<BackupUnit> units = BackupUnitsOf(entries, GetDistinctRootKeys(entries), reserved);
    const bool folderKnown = !game.GameFolder.empty();
    const bool folderThere = folderKnown && FileSystem::FolderExists(game.GameFolder);
    for (const BackupUnit& u : units) {
        const std::optional<std::string> editorKey = EditorKeyPath(u.key);
        if (!editorKey) continue;
        if (!folderThere) {
            result.problems.push_back("Registry key " + u.key + " was not restored: " +
                                      (folderKnown ? "the game's folder " + game.GameFolder + " is gone, and its backups with it"
                                                   : std::string("the game's folder was not found, so no backup of it could be looked for")) +
                                      ".");
            continue;
        }
        if (std::any_of(found.begin(), found.end(),
                        [&](const BackupFile* f) { return f->content && f->content->HasKey(*editorKey); }))
            continue;
        result.keysWithoutBackup.push_back("Registry key " + u.key + " was not restored: no backup of it was found in " +
                                           game.GameFolder + ".");
    }
}

RegistryRunResult RestoreRegistry(const GameRecipe& game) {
    RegistryRunResult result;
    const std::vector<RegistryModEntry> entries = GetRegistryModEntries();
    const std::vector<std::wstring> allowed = AllowedBackupKeys(entries);
    std::vector<BackupFile> files = GameBackupFiles(game);
    std::vector<const BackupFile*> found;  // of this recipe's keys: imported, or kept and told
    auto report = [&](const std::string& path, const std::string& what) {
        result.problems.push_back("Registry backup " + path + " " + what);
    };
    // Newest first, the oldest last: the oldest copy of each value decides.
    // So a file that was imported must not stay a backup (it would decide
    // at a later restore), and once one could not be imported, no older one
    // is: the next restore takes them all again in order.
    std::string stoppedAt;
    for (auto f = files.rbegin(); f != files.rend(); ++f) {
        if (!f->content) {
            report(f->path, "was not restored and is kept: it is not a registry file that can be imported.");
            continue;
        }
        if (std::optional<std::wstring> foreign = ForeignSection(*f->content, allowed)) {
            report(f->path, "was not restored and is kept: it holds the key " + pnt::Narrow(*foreign) +
                                ", which is not at or below a key of this game's registry lines, so nothing of it is"
                                " imported (it may belong to another game in this folder).");
            continue;
        }
        found.push_back(&*f);
        if (!stoppedAt.empty()) {
            report(f->path, "was not restored and is kept: the newer backup " + stoppedAt +
                                " could not be imported before it; restore the game again.");
            continue;
        }
        const ImportOutcome o = ImportAndDelete(f->path, *f->content);
        if (o.kind == ImportOutcome::Kind::Restored) {
            ++result.valuesWritten;
            continue;
        }
        if (o.kind == ImportOutcome::Kind::NotRun) {
            stoppedAt = f->path;
            report(f->path, "was not restored and is kept: " + o.why + ".");
            continue;
        }
        if (o.kind == ImportOutcome::Kind::NotDeleted) ++result.valuesWritten;
        DWORD error = ERROR_SUCCESS;
        const std::string aside = SetAside(f->path, error);
        const std::string what = o.kind == ImportOutcome::Kind::Failed ? "was imported, but " + o.why
                                                                       : "was restored, but " + o.why;
        if (!aside.empty())
            report(f->path, what + "; it no longer counts as a backup and is kept as " + aside + ".");
        else
            report(f->path, what + ", and it could not be renamed (" + pnt::SystemErrorText(error) +
                                "): move or delete it, or it counts as this game's backup again.");
    }
    result.backupFilesFound = static_cast<int>(files.size());
    TellUnrestoredKeys(game, entries, found, result);
    return result;
}

RegistryRunResult BackupAndWrite(const GameRecipe& game) {
    RegistryRunResult result;
    std::vector<RegistryModEntry> entries = GetRegistryModEntries(&result.problems);
    std::vector<std::string> keys = GetDistinctRootKeys(entries);

    std::set<int> reserved;
    std::vector<BackupUnit> units = BackupUnitsOf(entries, keys, reserved);

    // The backups that count, oldest first: every backup file of the game,
    // whatever its name, that holds only keys of this recipe. New exports
    // join at the end.
    const std::vector<std::wstring> allowed = AllowedBackupKeys(entries);
    std::vector<BackupFile> backups = GameBackupFiles(game);
    backups.erase(std::remove_if(backups.begin(), backups.end(),
                                 [&](const BackupFile& f) { return !f.content || ForeignSection(*f.content, allowed); }),
                  backups.end());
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
        // A key an existing backup holds is never exported again: the oldest
        // backup holds the values from before the first optimize.
        auto found = std::find_if(backups.begin(), backups.end(),
                                  [&](const BackupFile& f) { return f.content->HasKey(*editorKey); });
        if (found != backups.end()) {
            u.state = BackupUnit::State::BackedUp;
            u.file = found->path;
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
        std::optional<RegFileContent> exported;
        std::string why = ExportKey(*editorKey, file, exported);
        if (!why.empty()) {
            u.state = BackupUnit::State::Failed;
            u.why = why;
            continue;
        }
        BackupFile made;
        made.path = file;
        made.index = u.index;
        made.content = std::move(exported);
        backups.push_back(std::move(made));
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
    auto mentioned = [&](const std::wstring& key, const std::wstring& name) {
        return std::any_of(backups.begin(), backups.end(),
                           [&](const BackupFile& f) { return f.content->Mentions(key, name); });
    };

    // Every value about to be overwritten must be in a backup, so that the
    // restore brings it back; a backup without it (cut short, or older than
    // the value) lets nothing of its unit be written. An import only merges:
    // a value that does not exist yet would survive the restore, so the
    // unit's backup gets a deletion line for it first.
    for (BackupUnit& u : units) {
        if (u.state != BackupUnit::State::BackedUp) continue;
        CreatedValues created;
        std::string notHeld;
        for (const RegistryModEntry& e : entries) {
            if (unitOf(e) != &u) continue;
            std::optional<std::string> key = EditorKeyPath(e.KeyPath);
            if (!key) continue;  // no key, no value to write
            std::wstring wideKey = pnt::Widen(*key), wideName = pnt::Widen(e.ValueName);
            if (mentioned(wideKey, wideName)) continue;
            if (EditorViewHasValue(wideKey, wideName)) {
                notHeld = e.KeyPath + ", " + e.ValueName;
                break;
            }
            bool listed = std::any_of(created.begin(), created.end(), [&](const auto& c) {
                return c.first == wideKey && pnt::UpperAscii(pnt::Narrow(c.second)) == pnt::UpperAscii(e.ValueName);
            });
            if (!listed) created.emplace_back(wideKey, wideName);
        }
        if (!notHeld.empty()) {
            u.state = BackupUnit::State::Failed;
            u.why = "its backup " + u.file + " does not hold the value " + notHeld +
                    " as it is now (the backup is incomplete or older than the value), so a restore could not bring "
                    "it back";
            continue;
        }
        if (created.empty()) continue;
        std::string why = AddDeletionLines(u.file, created);
        if (!why.empty()) {
            u.state = BackupUnit::State::Failed;
            u.why = "its backup " + u.file + " could not be completed so that a restore removes the values added (" +
                    why + ")";
            continue;
        }
        for (BackupFile& f : backups)
            if (f.path == u.file) f.content = ReadRegFile(f.path);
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
    ImportRegistryText(L"Windows Registry Editor Version 5.00\r\n");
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

std::string ImportRegistryText(const std::wstring& text) {
    char tempDir[MAX_PATH + 1] = {};
    DWORD n = GetTempPathA(MAX_PATH, tempDir);
    if (n == 0 || n > MAX_PATH) return "the temporary folder is not known";
    // A name of its own, created new and held with read-only sharing until
    // the editor has ended: nobody can change or swap what the editor reads.
    static unsigned counter = 0;
    std::string path;
    pnt::UniqueFile file;
    for (int attempt = 0; attempt < kTempNameAttempts && !file; ++attempt) {
        path = std::string(tempDir) + "PNT" + std::to_string(GetCurrentProcessId()) + "_" +
               std::to_string(GetTickCount()) + "_" + std::to_string(++counter) + ".reg";
        file.reset(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (!file && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    if (!file) return "no file for the registry editor could be made in " + std::string(tempDir);
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    DWORD done = 0;
    std::string why;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) || done != bytes.size())
        why = "the file for the registry editor could not be written";
    else
        why = RunRegistryEditor("/s " + Quoted(path));
    file.reset();
    FileSystem::DeleteFile(path);
    return why;
}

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
    // Asked on every click in the game list: one listing decides for a
    // folder without backup names; only files it names are read, and only
    // their sections, until one is a backup a restore would import.
    if (!HasRegistryLines(game)) return false;
    const std::vector<BackupFile> files = ListBackupFiles(game);
    if (files.empty()) return false;
    std::vector<std::string> keys;
    for (const std::string& line : game.RegistryLines)
        keys.push_back(ResolveRegistryKeyWildcard(line.substr(0, line.find(','))));
    const std::vector<std::wstring> allowed = AllowedBackupKeys(keys);
    return std::any_of(files.begin(), files.end(), [&](const BackupFile& f) {
        const std::optional<RegFileContent> sections = ReadRegFileSections(f.path);
        return sections && !ForeignSection(*sections, allowed);
    });
}

std::string LegacyRegistryBackupFileName(const GameRecipe& game, int index) {
    return game.GameFolder + "\\" + kLegacyPrefix + std::to_string(index) + ".reg";
}

RegistryRunResult BackupOrRestoreRegistry(bool bRestore) {
    return bRestore ? RestoreRegistry(CurrentGame) : BackupAndWrite(CurrentGame);
}

}  // namespace mOptimize
