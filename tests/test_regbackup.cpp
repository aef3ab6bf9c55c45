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

// An ANSI backup whose string value did not come back is kept.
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
    EXPECT_EQ(fstest::ReadBytes(file), bytes);

    // Once the key takes writes, the same file comes back whole and goes.
    r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(ReadSz(cu, sub, "Res"), "caf\xE9");
    EXPECT_FALSE(FileSystem::FileExists(file));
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
