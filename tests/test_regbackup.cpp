// Registry backups that can be trusted: which files count as backups, which
// copy a restore leaves in place, what is refused, and the registry editor's
// runs (its temporary file, its wait, the wildcard key search's bounds).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "forms/Dialogs.h"
#include "recipes/GameRecipe.h"
#include "recipes/RegistryMods.h"
#include "services/FileSystem.h"
#include "support/FsTestUtil.h"
#include "support/OptimizeFixture.h"
#include "support/RegGame.h"

using namespace mOptimize;
using regtest::RegGame;

namespace {

std::string Sz(const std::string& s) { return s + std::string(1, '\0'); }
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A registry-editor file as the editor writes it (UTF-16 with byte-order mark).
std::string Utf16(const std::wstring& text) {
    return std::string("\xFF\xFE", 2) +
           std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}
std::wstring OneValue(const std::string& key, const std::string& name, const std::string& value) {
    return L"Windows Registry Editor Version 5.00\r\n\r\n[" + W(key) + L"]\r\n\"" + W(name) + L"\"=\"" + W(value) +
           L"\"\r\n\r\n";
}

std::string ReadSz(HKEY root, const std::string& sub, const std::string& name) {
    auto v = regtest::RawRead(root, sub, name);
    if (!v) return "<missing>";
    std::string s = v->bytes;
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}

std::atomic<int> g_ticks{0};
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

bool AnyContains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// A backup under the older name, from before the first optimize, is the
// backup: no new export captures the modified value, and the restore brings
// the original back.
TEST(RegistryBackupAge, ABackupUnderTheOlderNameCountsAndItsValuesComeBack) {
    RegGame g("RegOldName");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0), sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    ASSERT_TRUE(fstest::WriteBytes(g.LegacyFile(0), Utf16(OneValue(key, "Res", "original"))));
    regtest::RawWrite(cu, sub, "Res", REG_SZ, Sz("modified"));
    g.Lines({key + ",Res,3840,REG_SZ"});

    RegistryRunResult r = BackupOrRestoreRegistry(false);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, sub, "Res"), "3840");
    EXPECT_FALSE(FileSystem::FileExists(g.BackupFile(0))) << "the older backup covers the key";

    r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, sub, "Res"), "original");
    EXPECT_EQ(g.RegFiles(), 0);
}

// A recipe that later gains a line in a parent key gets a new export of the
// parent, which holds the child's modified values; the restore still ends
// with the child's originals.
TEST(RegistryBackupAge, ALaterExportOfAParentKeyDoesNotWinOverTheFirstBackup) {
    RegGame g("RegParentLater");
    formstest::ScopedMessageBoxes boxes;
    std::string parent = g.game.MakeKey(false, "Game", 0);
    std::string child = g.game.MakeKey(false, "Game\\Video", 0);
    std::string psub, csub;
    HKEY cu = optimizetest::RootOf(parent, psub);
    optimizetest::RootOf(child, csub);
    regtest::RawWrite(cu, csub, "Res", REG_SZ, Sz("1024"));
    regtest::RawWrite(cu, psub, "Top", REG_SZ, Sz("top"));
    const optimizetest::KeySnapshot beforeChild = optimizetest::SnapshotKey(cu, csub, 0),
                                    beforeParent = optimizetest::SnapshotKey(cu, psub, 0);

    g.Lines({child + ",Res,3840,REG_SZ"});
    ASSERT_TRUE(BackupOrRestoreRegistry(false).problems.empty());
    g.Lines({child + ",Res,3840,REG_SZ", parent + ",Top,wide,REG_SZ"});
    RegistryRunResult r = BackupOrRestoreRegistry(false);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, psub, "Top"), "wide");
    EXPECT_EQ(g.RegFiles(), 2);

    r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(optimizetest::SnapshotKey(cu, csub, 0), beforeChild);
    EXPECT_EQ(optimizetest::SnapshotKey(cu, psub, 0), beforeParent);
    EXPECT_EQ(g.RegFiles(), 0);
}

// A value about to be overwritten that its backup does not hold (an export
// cut short after its key header, or a kept backup older than the value) is
// not written, nor is anything else of its backup, and the run says so.
TEST(RegistryBackupCompleteness, AValueItsBackupDoesNotHoldIsNotOverwritten) {
    struct Case {
        const char* what;
        bool keptBackupOlder;
    } cases[] = {{"export cut short", false}, {"backup older than the value", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegGame g(c.keptBackupOlder ? "RegOlderThanValue" : "RegCutShort");
        formstest::ScopedMessageBoxes boxes;
        std::string key = g.game.MakeKey(false, "Game", 0), sub;
        HKEY cu = optimizetest::RootOf(key, sub);
        regtest::RawWrite(cu, sub, "Res", REG_SZ, Sz("1024"));
        regtest::RawWrite(cu, sub, "Mode", REG_SZ, Sz("window"));
        if (c.keptBackupOlder) {
            g.Lines({key + ",Res,3840,REG_SZ"});
            ASSERT_TRUE(BackupOrRestoreRegistry(false).problems.empty());
            regtest::RawWrite(cu, sub, "Late", REG_SZ, Sz("the game's own"));
            g.Lines({key + ",Res,3840,REG_SZ", key + ",Late,mine,REG_SZ"});
        } else {
            ASSERT_TRUE(fstest::WriteBytes(g.BackupFile(0),
                                           Utf16(L"Windows Registry Editor Version 5.00\r\n\r\n[" + W(key) + L"]\r\n")));
            g.Lines({key + ",Res,3840,REG_SZ", key + ",Mode,full,REG_SZ"});
        }
        const optimizetest::KeySnapshot before = optimizetest::SnapshotKey(cu, sub, 0);
        RegistryRunResult r = BackupOrRestoreRegistry(false);
        EXPECT_EQ(r.valuesWritten, 0);
        EXPECT_EQ(optimizetest::SnapshotKey(cu, sub, 0), before);
        EXPECT_TRUE(AnyContains(r.problems, key + ", " + (c.keptBackupOlder ? "Late" : "Res") + " was not written"))
            << (r.problems.empty() ? "" : r.problems.front());
        EXPECT_TRUE(AnyContains(r.problems, g.BackupFile(0)));
        BackupOrRestoreRegistry(true);
    }
}

// A restore imports nothing from a backup-named file that holds a key the
// recipe's lines do not name (planted, or another recipe's in a shared
// folder): it is kept and reported, and its values stay out of the registry.
TEST(RegistryRestoreRefuses, AFileWithKeysTheRecipeDoesNotNameIsKeptAndNotImported) {
    RegGame g("RegPlanted");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0), other = g.game.MakeKey(false, "Other", 0);
    std::string sub, osub;
    HKEY cu = optimizetest::RootOf(key, sub);
    optimizetest::RootOf(other, osub);
    regtest::RawWrite(cu, osub, "Keep", REG_SZ, Sz("kept"));
    const std::wstring head = L"Windows Registry Editor Version 5.00\r\n\r\n";
    const std::wstring ours = L"[" + W(key) + L"]\r\n\"Res\"=\"ok\"\r\n";
    struct Case {
        const char* what;
        bool legacy;
        std::wstring text;
    } cases[] = {
        {"a key of its own", false, head + ours + L"[" + W(other) + L"]\r\n\"Planted\"=\"x\"\r\n"},
        {"the older name, another recipe's key", true, head + L"[" + W(other) + L"]\r\n\"Planted\"=\"x\"\r\n"},
        {"a key deletion", false, head + ours + L"[-" + W(other) + L"]\r\n"},
        {"a key a look-alike of the game's", false, head + L"[" + W(key) + L"2]\r\n\"Planted\"=\"x\"\r\n"},
        {"a section after a lone CR", false, head + ours + L"\"a\"=\"b\"\r[" + W(other) + L"]\r\n\"Planted\"=\"x\"\r\n"},
        {"a section after a NUL", false, head + ours + L"\"a\"=\"b\"" + std::wstring(1, L'\0') + L"\r\n[" + W(other) +
                                             L"]\r\n\"Planted\"=\"x\"\r\n"},
    };
    g.Lines({key + ",Res,3840,REG_SZ"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.legacy ? g.LegacyFile(0) : g.BackupFile(0);
        const std::string bytes = Utf16(c.text);
        ASSERT_TRUE(fstest::WriteBytes(file, bytes));
        RegistryRunResult r = BackupOrRestoreRegistry(true);
        ASSERT_EQ(r.problems.size(), 1u);
        EXPECT_NE(r.problems[0].find(file), std::string::npos) << r.problems[0];
        EXPECT_EQ(r.valuesWritten, 0);
        EXPECT_EQ(fstest::ReadBytes(file), bytes);
        EXPECT_EQ(ReadSz(cu, osub, "Planted"), "<missing>");
        EXPECT_EQ(ReadSz(cu, osub, "Keep"), "kept");
        EXPECT_EQ(ReadSz(cu, sub, "Res"), "<missing>");
        // Nor does it count as a backup: the optimize makes its own.
        DeleteFileA(file.c_str());
    }
}

// Two recipes sharing a folder: each restore imports and deletes its own
// older-named backup only.
TEST(RegistryRestoreRefuses, TwoRecipesInOneFolderKeepEachOthersBackups) {
    RegGame g("RegShared");
    formstest::ScopedMessageBoxes boxes;
    std::string mine = g.game.MakeKey(false, "Mine", 0), theirs = g.game.MakeKey(false, "Theirs", 0);
    std::string msub, tsub;
    HKEY cu = optimizetest::RootOf(mine, msub);
    optimizetest::RootOf(theirs, tsub);
    ASSERT_TRUE(fstest::WriteBytes(g.LegacyFile(0), Utf16(OneValue(theirs, "Res", "theirs"))));
    ASSERT_TRUE(fstest::WriteBytes(g.LegacyFile(1), Utf16(OneValue(mine, "Res", "mine"))));
    g.Lines({mine + ",Res,3840,REG_SZ"});
    RegistryRunResult r = BackupOrRestoreRegistry(true);
    EXPECT_EQ(r.valuesWritten, 1);
    EXPECT_EQ(ReadSz(cu, msub, "Res"), "mine");
    EXPECT_EQ(ReadSz(cu, tsub, "Res"), "<missing>");
    EXPECT_TRUE(FileSystem::FileExists(g.LegacyFile(0)));
    EXPECT_FALSE(FileSystem::FileExists(g.LegacyFile(1)));
    DeleteFileA(g.LegacyFile(0).c_str());
}

// An ANSI backup whose string value did not come back is kept, set aside
// under a name that is no backup's.
TEST(RegistryRestoreChecks, AnAnsiBackupIsKeptWhenItsStringValueDidNotComeBack) {
    RegGame g("RegAnsi");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0), sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    regtest::RawWrite(cu, sub, "Res", REG_SZ, Sz("3840"));
    const std::string file = g.BackupFile(0);
    const std::string bytes = "REGEDIT4\r\n\r\n[" + key + "]\r\n\"Res\"=\"caf\xE9\"\r\n\r\n";
    ASSERT_TRUE(fstest::WriteBytes(file, bytes));
    g.Lines({key + ",Res,3840,REG_SZ"});
    // The key takes no writes, so the import cannot bring the text back.
    ASSERT_TRUE(regtest::RawSetKeyDacl(cu, sub, "D:P(A;;KR;;;WD)"));
    RegistryRunResult r = BackupOrRestoreRegistry(true);
    ASSERT_TRUE(regtest::RawSetKeyDacl(cu, sub, "D:P(A;;KA;;;WD)"));
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("differs"), std::string::npos) << r.problems[0];
    EXPECT_NE(r.problems[0].find(file + ".failed"), std::string::npos) << r.problems[0];
    EXPECT_EQ(fstest::ReadBytes(file + ".failed"), bytes);
    EXPECT_FALSE(FileSystem::FileExists(file));

    // A file whose import failed its check is the user's to look at: a later
    // restore, with the key taking writes again, leaves it alone.
    r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, sub, "Res"), "3840");
    EXPECT_EQ(fstest::ReadBytes(file + ".failed"), bytes);
    DeleteFileA((file + ".failed").c_str());
}

// The temporary file of the editor's header run is held so that no other
// program can put its own content there before the editor has read it.
TEST(RegistryEditorFile, TheHeaderFileCannotBeSwappedBeforeTheEditorReadsIt) {
    RegGame g("RegSwap");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0), sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    regtest::RawWrite(cu, sub, "Res", REG_SZ, Sz("1024"));
    g.Lines({key + ",Res,3840,REG_SZ"});

    fstest::TempFolder temp;
    char savedTmp[MAX_PATH] = {}, savedTemp[MAX_PATH] = {};
    GetEnvironmentVariableA("TMP", savedTmp, MAX_PATH);
    GetEnvironmentVariableA("TEMP", savedTemp, MAX_PATH);
    SetEnvironmentVariableA("TMP", temp.path().c_str());
    SetEnvironmentVariableA("TEMP", temp.path().c_str());
    const std::string planted = Utf16(OneValue(key, "Swapped", "yes"));
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread swapper([&] {
        while (!stop) {
            WIN32_FIND_DATAA d;
            HANDLE f = FindFirstFileA((temp.path() + "*").c_str(), &d);
            if (f == INVALID_HANDLE_VALUE) continue;
            do {
                if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
                ++seen;
                HANDLE h = CreateFileA((temp.path() + d.cFileName).c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       0, nullptr);
                if (h == INVALID_HANDLE_VALUE) continue;
                DWORD done = 0;
                WriteFile(h, planted.data(), static_cast<DWORD>(planted.size()), &done, nullptr);
                SetEndOfFile(h);
                CloseHandle(h);
            } while (FindNextFileA(f, &d));
            FindClose(f);
        }
    });
    RegistryRunResult r = BackupOrRestoreRegistry(false);
    stop = true;
    swapper.join();
    SetEnvironmentVariableA("TMP", savedTmp[0] ? savedTmp : nullptr);
    SetEnvironmentVariableA("TEMP", savedTemp[0] ? savedTemp : nullptr);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_GT(seen.load(), 0) << "the header file was never made";
    EXPECT_EQ(ReadSz(cu, sub, "Swapped"), "<missing>");
    EXPECT_TRUE(fstest::FolderEntries(temp.path()).empty());
    BackupOrRestoreRegistry(true);
}

// The editor reads the file while the program holds it.
TEST(RegistryEditorFile, AHeldFileIsImported) {
    RegGame g("RegHeld");
    std::string key = g.game.MakeKey(false, "Game", 0), sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    EXPECT_EQ(ImportRegistryText(OneValue(key, "Held", "read")), "");
    EXPECT_EQ(ReadSz(cu, sub, "Held"), "read");
}

// The wildcard search has bounds: it looks only so deep, and a line whose
// wildcard follows the root (a whole hive) is reported.
TEST(RegistryWildcard, TheSearchIsBoundedAndAWholeHiveSearchIsReported) {
    RegGame g("RegWildBound");
    formstest::ScopedMessageBoxes boxes;
    std::string maker = g.game.MakeKey(false, "Maker", 0);
    std::string nearChain, farChain;
    for (int i = 1; i < kMaxKeySearchDepth; ++i) nearChain += "N" + std::to_string(i) + "\\";
    for (int i = 1; i <= kMaxKeySearchDepth; ++i) farChain += "F" + std::to_string(i) + "\\";
    g.game.MakeKey(false, "Maker\\" + nearChain + "Near", 0);
    g.game.MakeKey(false, "Maker\\" + farChain + "Far", 0);
    EXPECT_EQ(ResolveRegistryKeyWildcard(maker + "\\*\\Near"), maker + "\\" + nearChain + "Near");
    std::string problem;
    EXPECT_EQ(ResolveRegistryKeyWildcard(maker + "\\*\\Far", &problem), "");
    EXPECT_NE(problem.find("bound"), std::string::npos) << problem;

    const std::string wholeHive = "HKEY_CURRENT_USER\\*\\" + g.game.Name() + "NoSuchKey,Res,1,REG_SZ";
    g.Lines({wholeHive});
    RegistryRunResult r = BackupOrRestoreRegistry(false);
    EXPECT_TRUE(AnyContains(r.problems, "Registry line " + wholeHive)) << (r.problems.empty() ? "" : r.problems.front());
    EXPECT_EQ(boxes.Count(), 1u) << "the line's empty key gets its entry box";
}

// While the editor runs, the program's timers go on; the user's input waits
// until the editor has ended.
TEST(RegistryEditorWait, TimersRunAndInputWaitsWhileTheEditorRuns) {
    RegGame g("RegWait");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0), sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    // Enough values that the editor's import takes a while.
    std::wstring text = L"Windows Registry Editor Version 5.00\r\n\r\n[" + W(key) + L"]\r\n";
    for (int i = 0; i < 4000; ++i) text += L"\"v" + std::to_wstring(i) + L"\"=dword:0000000" + std::to_wstring(i % 10) + L"\r\n";
    ASSERT_TRUE(fstest::WriteBytes(g.BackupFile(0), Utf16(text)));
    g.Lines({key + ",v0,1,REG_DWORD"});

    g_ticks = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 5, CountTick);
    ASSERT_NE(timer, 0u);
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0));
    RegistryRunResult r = BackupOrRestoreRegistry(true);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_FALSE(FileSystem::FileExists(g.BackupFile(0)));
    EXPECT_GT(g_ticks.load(), 0);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) << "the input was taken";
    (void)cu;
}

// A wildcard line allows the key its search finds and what lies below it,
// nothing else of the wildcard's main key: a backup-named file that writes
// beside, at or above that key (or deletes a key there) is not imported, is
// kept and reported, and does not count as the game's backup.
TEST(RegistryRestoreRefuses, AWildcardLineAllowsOnlyTheKeyItsSearchFinds) {
    RegGame g("RegWildPlant");
    formstest::ScopedMessageBoxes boxes;
    const std::string maker = g.game.MakeKey(false, "Maker", 0);
    const std::string build = g.game.MakeKey(false, "Maker\\Build7", 0);
    const std::string options = g.game.MakeKey(false, "Maker\\Build7\\Options", 0);
    const std::string run = g.game.MakeKey(false, "Maker\\Run", 0);
    std::string makerSub, buildSub, optionsSub, runSub;
    HKEY cu = optimizetest::RootOf(maker, makerSub);
    optimizetest::RootOf(build, buildSub);
    optimizetest::RootOf(options, optionsSub);
    optimizetest::RootOf(run, runSub);
    regtest::RawWrite(cu, runSub, "Keep", REG_SZ, Sz("kept"));
    regtest::RawWrite(cu, optionsSub, "Res", REG_SZ, Sz("1024"));
    g.Lines({maker + "\\*\\Options,Res,3840,REG_SZ"});

    const std::wstring head = L"Windows Registry Editor Version 5.00\r\n\r\n";
    const std::wstring ours = L"[" + W(options) + L"]\r\n\"Res\"=\"ok\"\r\n";
    auto planting = [&](const std::string& key) { return L"[" + W(key) + L"]\r\n\"Planted\"=\"x\"\r\n"; };
    struct Case {
        const char* what;
        bool legacy;
        std::wstring text;
    } cases[] = {
        {"a key beside the found one", false, head + planting(run)},
        {"the wildcard's main key", false, head + planting(maker)},
        {"the found key's parent", false, head + ours + planting(build)},
        {"a key deletion beside it", false, head + ours + L"[-" + W(run) + L"]\r\n"},
        {"the older name", true, head + planting(run)},
        // The editor goes on after ",\" only inside hex data: joined to a
        // comment or a string value, the planted section would be hidden.
        {"a section behind a comment that ends in \",\\\"", false, head + ours + L";x,\\\r\n" + planting(run)},
        {"a section behind a string value that ends in \",\\\"", false,
         head + L"[" + W(options) + L"]\r\n\"Res\"=\"ok,\\\r\n" + planting(run)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.legacy ? g.LegacyFile(0) : g.BackupFile(0);
        const std::string bytes = Utf16(c.text);
        ASSERT_TRUE(fstest::WriteBytes(file, bytes));
        EXPECT_FALSE(HasRegistryBackup(CurrentGame));
        RegistryRunResult r = BackupOrRestoreRegistry(true);
        ASSERT_EQ(r.problems.size(), 1u);
        EXPECT_NE(r.problems[0].find(file), std::string::npos) << r.problems[0];
        EXPECT_EQ(r.valuesWritten, 0);
        EXPECT_EQ(fstest::ReadBytes(file), bytes);
        for (const std::string* sub : {&makerSub, &buildSub, &runSub}) EXPECT_EQ(ReadSz(cu, *sub, "Planted"), "<missing>");
        EXPECT_EQ(ReadSz(cu, runSub, "Keep"), "kept");
        EXPECT_EQ(ReadSz(cu, optionsSub, "Res"), "1024");
        DeleteFileA(file.c_str());
    }

    // The key the search finds is backed up and comes back.
    RegistryRunResult r = BackupOrRestoreRegistry(false);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, optionsSub, "Res"), "3840");
    EXPECT_TRUE(HasRegistryBackup(CurrentGame));
    r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, optionsSub, "Res"), "1024");
    EXPECT_EQ(g.RegFiles(), 0);
}

// The game counts as having a registry backup only for a file a restore
// would import: a file of either name whose sections all lie at or below the
// recipe's keys, and never for a recipe without registry lines.
TEST(RegistryBackupFiles, OnlyAFileARestoreWouldImportCountsAsTheGamesBackup) {
    RegGame g("RegCounts");
    std::string key = g.game.MakeKey(false, "Game", 0), other = g.game.MakeKey(false, "Other", 0);
    const std::string mine = Utf16(OneValue(key, "Res", "1024"));
    const std::string theirs = Utf16(OneValue(other, "Res", "1024"));
    struct Case {
        const char* what;
        bool withLines;
        std::string name;  // in the game's folder
        std::string bytes;
        bool counts;
    } cases[] = {
        {"the current name", true, "Velkor_" + g.game.Name() + "_0.reg", mine, true},
        {"the older name", true, "VelkorPNTRegistryBackUpFile_3.reg", mine, true},
        {"the older name, another recipe's key", true, "VelkorPNTRegistryBackUpFile_0.reg", theirs, false},
        {"the current name, another key", true, "Velkor_" + g.game.Name() + "_1.reg", theirs, false},
        {"a recipe without registry lines", false, "VelkorPNTRegistryBackUpFile_0.reg", mine, false},
        {"no registry file", true, "Velkor_" + g.game.Name() + "_0.reg", "Width=1024\r\n", false},
        {"a number the program never writes", true, "Velkor_" + g.game.Name() + "_00.reg", mine, false},
        {"a set-aside backup", true, "Velkor_" + g.game.Name() + "_0.reg.failed", mine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.Lines(c.withLines ? std::vector<std::string>{key + ",Res,3840,REG_SZ"} : std::vector<std::string>{""});
        const std::string path = g.game.Folder() + c.name;
        ASSERT_TRUE(fstest::WriteBytes(path, c.bytes));
        EXPECT_EQ(HasRegistryBackup(CurrentGame), c.counts);
        DeleteFileA(path.c_str());
    }
}

// A backup counts from the moment its name exists, so the name never shows
// an export in progress: the editor writes to a file of its own, which is
// flushed, checked and only then renamed.
TEST(RegistryBackupDurable, TheBackupNameNeverShowsAnExportInProgress) {
    RegGame g("RegWhole");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0), sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    // Enough values that the export takes a while.
    for (int i = 0; i < 6000; ++i)
        regtest::RawWrite(cu, sub, "v" + std::to_string(i), REG_SZ, Sz(std::string(60, static_cast<char>('a' + i % 26))));
    g.Lines({key + ",v0,3840,REG_SZ"});
    const std::string file = g.BackupFile(0);

    std::atomic<bool> stop{false};
    std::atomic<unsigned long long> shortestSeen{~0ull};
    std::thread watcher([&] {
        while (!stop) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            if (GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data)) {
                const unsigned long long size =
                    (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
                if (size < shortestSeen) shortestSeen = size;
            }
        }
    });
    RegistryRunResult r = BackupOrRestoreRegistry(false);
    stop = true;
    watcher.join();
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    const std::string whole = fstest::ReadBytes(file);
    EXPECT_GT(whole.size(), 6000u * 60u);
    EXPECT_EQ(shortestSeen.load(), whole.size()) << "the backup's name showed an export in progress";
    for (const std::string& n : fstest::FolderEntries(g.game.Folder()))
        EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;  // no temporary file left
    r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, sub, "v0"), std::string(60, 'a'));
}

// A newer backup whose import fails its check (here a key below takes no
// writes) while an older one restores the originals never counts again: it
// is renamed, never over another file, for the user to look at, and is not
// taken as the backup by the next optimize nor imported by the next restore.
TEST(RegistryRestoreChecks, ABackupThatFailedItsCheckNeverCountsAgain) {
    RegGame g("RegFailedCheck");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0), locked = g.game.MakeKey(false, "Game\\Locked", 0);
    std::string sub, lockedSub;
    HKEY cu = optimizetest::RootOf(key, sub);
    optimizetest::RootOf(locked, lockedSub);
    regtest::RawWrite(cu, sub, "Res", REG_SZ, Sz("3840"));
    g.Lines({key + ",Res,3840,REG_SZ"});
    ASSERT_TRUE(fstest::WriteBytes(g.LegacyFile(0), Utf16(OneValue(key, "Res", "original"))));
    const std::string newer = Utf16(L"Windows Registry Editor Version 5.00\r\n\r\n[" + W(key) + L"]\r\n\"Res\"=\"modified\"\r\n\r\n[" +
                                    W(locked) + L"]\r\n\"X\"=\"y\"\r\n\r\n");
    ASSERT_TRUE(fstest::WriteBytes(g.BackupFile(0), newer));
    // A file of the first set-aside name is someone's: it stays as it is.
    const std::string taken = g.BackupFile(0) + ".failed";
    ASSERT_TRUE(fstest::WriteBytes(taken, "the user's notes"));

    ASSERT_TRUE(regtest::RawSetKeyDacl(cu, lockedSub, "D:P(A;;KR;;;WD)"));
    RegistryRunResult r = BackupOrRestoreRegistry(true);
    ASSERT_TRUE(regtest::RawSetKeyDacl(cu, lockedSub, "D:P(A;;KA;;;WD)"));
    EXPECT_EQ(ReadSz(cu, sub, "Res"), "original");
    ASSERT_EQ(r.problems.size(), 1u);
    const std::string aside = g.BackupFile(0) + ".2.failed";
    EXPECT_NE(r.problems[0].find(aside), std::string::npos) << r.problems[0];
    EXPECT_FALSE(FileSystem::FileExists(g.BackupFile(0)));
    EXPECT_FALSE(FileSystem::FileExists(g.LegacyFile(0)));
    EXPECT_EQ(fstest::ReadBytes(aside), newer);
    EXPECT_EQ(fstest::ReadBytes(taken), "the user's notes");
    EXPECT_FALSE(HasRegistryBackup(CurrentGame));

    // The next optimize backs up the originals, and its restore brings them back.
    r = BackupOrRestoreRegistry(false);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, sub, "Res"), "3840");
    r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, sub, "Res"), "original");
    EXPECT_EQ(fstest::ReadBytes(aside), newer);
    DeleteFileA(aside.c_str());
    DeleteFileA(taken.c_str());
}

// When the editor cannot import a newer backup to its end (here it runs out
// of time), no older one is imported: the older copy would otherwise be
// deleted while the newer one, still a backup, decides at the next restore.
// Both are kept, and the next restore takes them in order.
TEST(RegistryRestoreChecks, AnOlderBackupWaitsForANewerOneTheEditorCouldNotImport) {
    RegGame g("RegStopped");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0), sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    regtest::RawWrite(cu, sub, "Res", REG_SZ, Sz("3840"));
    g.Lines({key + ",Res,3840,REG_SZ"});
    const std::string older = Utf16(OneValue(key, "Res", "original"));
    ASSERT_TRUE(fstest::WriteBytes(g.LegacyFile(0), older));
    // Enough values that the editor cannot import the newer file in time.
    std::wstring text = L"Windows Registry Editor Version 5.00\r\n\r\n[" + W(key) + L"]\r\n\"Res\"=\"modified\"\r\n";
    for (int i = 0; i < 40000; ++i) text += L"\"v" + std::to_wstring(i) + L"\"=dword:00000001\r\n";
    const std::string newer = Utf16(text);
    ASSERT_TRUE(fstest::WriteBytes(g.BackupFile(0), newer));

    const unsigned long saved = RegistryEditorTimeoutMs();
    RegistryEditorTimeoutMs() = 150;
    RegistryRunResult r = BackupOrRestoreRegistry(true);
    RegistryEditorTimeoutMs() = saved;
    ASSERT_EQ(r.problems.size(), 2u);
    EXPECT_NE(r.problems[0].find("in time"), std::string::npos) << r.problems[0];
    EXPECT_NE(r.problems[1].find(g.LegacyFile(0)), std::string::npos) << r.problems[1];
    EXPECT_EQ(fstest::ReadBytes(g.BackupFile(0)), newer);
    EXPECT_EQ(fstest::ReadBytes(g.LegacyFile(0)), older);

    r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, sub, "Res"), "original");
    EXPECT_EQ(g.RegFiles(), 0);
}
