// The optimize engine and the Restore action on real test games: every
// modification method with registry lines in both views, then restore, must
// leave every byte and every value as it was; and the faults a user meets
// (locked, read-only, missing, UTF-16 files, a registry backup that cannot be
// made) lose nothing and are told.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "forms/Dialogs.h"
#include "recipes/Backup.h"
#include "recipes/GameRecipe.h"
#include "recipes/GameStatus.h"
#include "recipes/Optimize.h"
#include "recipes/RegistryMods.h"
#include "recipes/RecipeReader.h"
#include "recipes/Restore.h"
#include "services/FileSystem.h"
#include "services/Text.h"
#include "services/cPrivateProfile.h"
#include "support/FsTestUtil.h"
#include "support/OptimizeFixture.h"

using namespace mOptimize;
using optimizetest::KeySnapshot;
using optimizetest::SnapshotKey;
using optimizetest::TestGame;
using recipetest::Recipe;

namespace {

// Gives the value's four bytes as they lie in memory, low byte first on Windows: 1024 becomes 00
// 04 00 00. The explicit length keeps the zero bytes, which a plain C string would end at.
std::string Dword(std::uint32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The name is worked out from the whole list of the loaded game, so call this after Load. Another
// file in the list can change which name a path gets.
std::string Backup(const std::string& path) { return CfgBackupPath(CurrentGame.CfgFiles, path); }

// The boxes that are not the shortcut question.
std::vector<forms::MessageBoxRequest> OtherBoxes(const formstest::ScopedMessageBoxes& boxes) {
    // Both questions belong to a normal run and are dropped by their titles. What is left are
    // reports to the user, so an empty result means a run without complaints.
    std::vector<forms::MessageBoxRequest> out;
    for (const auto& b : boxes.Shown())
        if (b.Title != "Desktop Shortcut Icon" && b.Title != "Restore Original Cfg Files") out.push_back(b);
    return out;
}

std::string Utf16(const std::wstring& w) {
    // Puts the little-endian byte order mark in front. A wchar_t has two bytes on Windows, hence
    // the doubled size.
    return std::string("\xFF\xFE", 2) + std::string(reinterpret_cast<const char*>(w.data()), w.size() * 2);
}

// One row of the round trip: a file, the recipe's mod lines for it and a piece of the result. The
// name also becomes part of the test's name and of the game's name.
struct MethodCase {
    const char* name;
    const char* file;
    std::string bytes;
    std::vector<std::string> mods;
    std::string expectedPart;  // a text the optimized file holds
};

std::vector<MethodCase> MethodCases() {
    // Rows are picked by index, so a new row also needs a higher upper bound in the suite's Range.
    // Bytes such as E9 and FF and the mixed line endings are there to catch any conversion of the
    // text. In the LineNumber row, 2=Width 3840 replaces the second line but keeps its two spaces,
    // and 5=Tail points past the three lines present.
    return {
        {"String", "video.cfg", "Name=Caf\xE9\nWidth=1024\nHeight=768", {"Width=3840", "Height=1024"}, "Width=3840\n"},
        {"StringInsert", "user.cfg", "res=1024;lang=\xC3\xA9n;\r\nfov=75\r\n", {"res=3840=;"}, "res=3840;lang=\xC3\xA9n;\r\n"},
        {"LineNumber", "lines.cfg", "a\r\n  b\xFF\r\nc", {"2=Width 3840", "5=Tail"}, "a\r\n  Width 3840\r\nc"},
        {"ReplaceCFG", "all.cfg", "old content\xA0\n", {"=[Video]", "=Width=3840", "="}, "[Video]\r\nWidth=3840\r\n\r\n"},
        {"PrivProfile", "game.ini", "; Caf\xE9\r\n[Video]\r\nWidth=1024\r\n\r\n[Sound]\r\nVolume=80", {"Video,Width=3840"},
         "Width=3840"},
        {"XML", "prefs.xml", recipetest::RecipeSandbox::XmlContent(), {"//Settings/Display[@Width]=3840"},
         "Width=\"3840\""},
        {"None", "plain.cfg", "seta r_mode \"3\"\n\xE9", {}, "seta r_mode"},
    };
}

}  // namespace

// Each method with registry lines in one view: optimize changes the file and
// the values and makes the shortcut; restore brings back every byte and value
// and removes the shortcut and the backups.
class OptimizeRoundTrip : public ::testing::TestWithParam<std::tuple<int, bool>> {};

// Takes snapshots before the game is loaded, optimizes, checks each effect, then loads again and
// restores. Comparing whole snapshots and folder listings also catches leftovers that no single
// check names.
TEST_P(OptimizeRoundTrip, OptimizeThenRestoreLeavesEverythingAsItWas) {
    const MethodCase c = MethodCases()[static_cast<size_t>(std::get<0>(GetParam()))];
    const bool view64 = std::get<1>(GetParam());
    // The name carries the case and the view, so the instances of this test work on different
    // games.
    TestGame g(std::string("Trip") + c.name + (view64 ? "64" : "32"));
    const std::string path = g.AddFile("Cfg\\" + std::string(c.file), c.bytes);

    // Windows keeps separate 32-bit and 64-bit copies of HKEY_LOCAL_MACHINE\Software, so the
    // machine key is read with the same view flag the game is loaded with. The user key needs no
    // flag, as HKEY_CURRENT_USER\Software is shared by both.
    const REGSAM view = view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    std::string lmKey = g.MakeKey(true, "Video", view), cuKey = g.MakeKey(false, "Video", 0);
    std::string lmSub, cuSub;
    HKEY lm = optimizetest::RootOf(lmKey, lmSub), cu = optimizetest::RootOf(cuKey, cuSub);
    regtest::RawWrite(lm, lmSub, "Width", REG_DWORD, Dword(1024), view);
    // Length 9 is the eight characters of 1024x768 plus the terminating zero, which belongs to the
    // stored data of a REG_SZ value.
    regtest::RawWrite(cu, cuSub, "Res", REG_SZ, std::string("1024x768\0", 9));
    const KeySnapshot lmBefore = SnapshotKey(lm, lmSub, view), cuBefore = SnapshotKey(cu, cuSub, 0);

    Recipe r;
    // A registry line reads key, value name, data, type. One line goes to the machine key as a
    // number and one to the user key as text.
    r.Cfg("CFG.1", "Cfg\\" + std::string(c.file), c.mods)
        .Section("REGISTRY", {lmKey + ",Width,3840,REG_DWORD", cuKey + ",Res,3840x1024,REG_SZ"});
    g.Load(r, view64);
    ASSERT_EQ(CurrentGame.CfgFiles.size(), 1u);
    ASSERT_EQ(CurrentGame.CfgFiles[0].Path, path);
    if (!c.mods.empty()) {
        ASSERT_EQ(CurrentGame.CfgFiles[0].Mods, c.mods);
    }

    // Yes accepts the desktop shortcut, which the check on ShortcutPath below depends on.
    formstest::ScopedMessageBoxes boxes(forms::vbYes);
    g.Optimize();
    // The message after the check is evaluated just when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    const std::string optimized = fstest::ReadBytes(path);
    EXPECT_TRUE(Contains(optimized, c.expectedPart)) << "[" << optimized << "]";
    // The None row has no mod lines and so nothing that has to differ; it still has to get a
    // backup, as the next check shows.
    if (std::string(c.name) != "None") {
        EXPECT_NE(optimized, c.bytes);
    }
    EXPECT_EQ(fstest::ReadBytes(Backup(path)), c.bytes);
    EXPECT_EQ(regtest::RawRead(lm, lmSub, "Width", view)->bytes, Dword(3840));
    EXPECT_TRUE(FileSystem::FileExists(g.ShortcutPath()));
    EXPECT_EQ(g.View().statusText, StatusTextOptimized);
    cPrivateProfile ini;
    // The resolution used is also recorded in the game's own text file in the mods folder, under
    // GAMERES.
    EXPECT_EQ(ini.GetIniStringValue(g.Box().ModsFolder() + g.Name() + ".txt", "GAMERES", "RES"), "3840x1024");

    // Loads the game again before restoring, so the restore starts from a freshly read record, as
    // it would for a game optimized earlier.
    g.Reload();
    boxes.Clear();
    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    EXPECT_EQ(fstest::ReadBytes(path), c.bytes);
    EXPECT_FALSE(FileSystem::FileExists(Backup(path)));
    // Equal snapshots mean more than a restored Width: a value added to or missing from the key
    // would show up too.
    EXPECT_EQ(SnapshotKey(lm, lmSub, view), lmBefore);
    EXPECT_EQ(SnapshotKey(cu, cuSub, 0), cuBefore);
    EXPECT_FALSE(FileSystem::FileExists(g.ShortcutPath()));
    // The registry backups must be used up by the restore, and the Cfg folder must hold just the
    // one file it started with.
    for (const std::string& n : fstest::FolderEntries(g.Folder())) EXPECT_FALSE(Contains(n, ".reg")) << n;
    EXPECT_EQ(fstest::FolderEntries(g.Folder() + "Cfg"), std::vector<std::string>{c.file});
}

// Range(0, 7) runs from 0 to 6, one index for each row, and Bool doubles that to 14 tests. The
// generator gives names such as String_View64; GoogleTest accepts just letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(EveryMethod, OptimizeRoundTrip,
                         ::testing::Combine(::testing::Range(0, 7), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return std::string(MethodCases()[static_cast<size_t>(std::get<0>(i.param))].name) +
                                    (std::get<1>(i.param) ? "_View64" : "_View32");
                         });

// Registry values the optimize creates (absent before, default value
// included) are gone again after the restore, in either view; values that
// existed keep their data and get no deletion in the backup.
class OptimizeRoundTripNewValues : public ::testing::TestWithParam<bool> {};

// Height and Mode exist beforehand, while Width, Res and the user key's default value do not. The
// first two must come back with their old data and the other three must disappear.
TEST_P(OptimizeRoundTripNewValues, ValuesThatDidNotExistAreRemovedByTheRestore) {
    const bool view64 = GetParam();
    TestGame g(view64 ? "NewVals64" : "NewVals32");
    const std::string path = g.AddFile("a.cfg", "Width=1024\r\n");
    const REGSAM view = view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    std::string lmKey = g.MakeKey(true, "Video", view), cuKey = g.MakeKey(false, "Video", 0);
    std::string lmSub, cuSub;
    HKEY lm = optimizetest::RootOf(lmKey, lmSub), cu = optimizetest::RootOf(cuKey, cuSub);
    regtest::RawWrite(lm, lmSub, "Height", REG_DWORD, Dword(768), view);
    regtest::RawWrite(cu, cuSub, "Mode", REG_SZ, std::string("1024x768\0", 9));
    const KeySnapshot lmBefore = SnapshotKey(lm, lmSub, view), cuBefore = SnapshotKey(cu, cuSub, 0);

    // The line with nothing between its two commas names the key's default value. Existing and new
    // values are mixed within each key, so the backup has to tell them apart value by value.
    g.Load(Recipe()
               .Cfg("CFG.1", "a.cfg", {"Width=3840"})
               .Section("REGISTRY", {lmKey + ",Width,3840,REG_DWORD", lmKey + ",Height,1024,REG_DWORD",
                                     cuKey + ",Res,3840x1024,REG_SZ", cuKey + ",,3840,REG_SZ",
                                     cuKey + ",Mode,3840x1024,REG_SZ"}),
           view64);
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    EXPECT_EQ(regtest::RawRead(lm, lmSub, "Width", view)->bytes, Dword(3840));
    // Compares the nine characters of 3840x1024 and leaves out whatever terminator was stored
    // after them.
    EXPECT_EQ(regtest::RawRead(cu, cuSub, "Res")->bytes.substr(0, 9), "3840x1024");
    EXPECT_TRUE(regtest::RawRead(cu, cuSub, ""));

    // The backups delete exactly the created values.
    std::vector<std::wstring> deleted;
    // Reads the exported files themselves, since a value that was absent can be undone just by a
    // deletion entry in them. Height or Mode in this list would mean that the restore deletes a
    // value the user had.
    for (const std::string& n : fstest::FolderEntries(g.Folder())) {
        if (!Contains(n, ".reg")) continue;
        std::optional<RegFileContent> content = ReadRegFile(g.Folder() + n);
        ASSERT_TRUE(content) << n;
        for (const RegFileValue& v : content->Deleted) deleted.push_back(v.Name);
    }
    // Sorted because neither the order of the files nor that of the entries matters. The default
    // value has an empty name and so comes first.
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::wstring>{L"", L"Res", L"Width"}));

    // A second optimize (Restore enabled) keeps the backups as they are.
    g.View().SetButtonEnabled(kRestoreButton, true);
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;

    g.Reload();
    boxes.Clear();
    // This helper gets the restore question answered with yes even though the boxes here answer
    // no, as the restored values show.
    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    EXPECT_EQ(SnapshotKey(lm, lmSub, view), lmBefore);
    EXPECT_EQ(SnapshotKey(cu, cuSub, 0), cuBefore);
    EXPECT_FALSE(regtest::RawRead(lm, lmSub, "Width", view));
    EXPECT_FALSE(regtest::RawRead(cu, cuSub, "Res"));
    EXPECT_FALSE(regtest::RawRead(cu, cuSub, ""));
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
    for (const std::string& n : fstest::FolderEntries(g.Folder())) EXPECT_FALSE(Contains(n, ".reg")) << n;
}

INSTANTIATE_TEST_SUITE_P(BothViews, OptimizeRoundTripNewValues, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "View64" : "View32"; });

// An unconfirmed run must stop before any box, backup or rewrite. The one visible effect is that
// both buttons are switched off.
TEST(Optimize, WithoutConfirmationNothingChangesButTheButtonsAreDisabled) {
    TestGame g("NoConfirm");
    const std::string path = g.AddFile("a.cfg", "Width=1024\r\n");
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}));
    enginetest::RecordingGameView& view = g.View();
    // A marker text, so that any change of the status is noticed.
    view.statusText = "before";
    // Both buttons start enabled so that switching them off can be seen; the record is then
    // cleared so that it holds just the calls made by the run.
    view.SetButtonEnabled(kOptimizeButton, true);
    view.SetButtonEnabled(kRestoreButton, true);
    view.buttonCalls.clear();
    formstest::ScopedMessageBoxes boxes(forms::vbYes);
    const RunOutcome outcome = StartOptimization(view, /*confirmed=*/false);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
    EXPECT_FALSE(FileSystem::FileExists(Backup(path)));
    EXPECT_EQ(view.statusText, "before");
    EXPECT_FALSE(outcome.changed);
    EXPECT_TRUE(outcome.problems.empty());
    // Restore, then Optimize.
    EXPECT_EQ(view.buttonCalls, (std::vector<std::string>{"enable 1 off", "enable 0 off"}));
    EXPECT_FALSE(view.Enabled(kOptimizeButton));
    EXPECT_FALSE(view.Enabled(kRestoreButton));
}

TEST(Optimize, EveryFileWithoutABackupGetsOneAndNoBackupIsReplaced) {
    TestGame g("Backups");
    const std::string a = g.AddFile("a.ini", "Width=1024\r\n");
    const std::string a2 = g.AddFile("a.cfg", "Height=768\r\n");  // same classic backup name as a.ini
    g.Load(Recipe().Cfg("CFG.1", "a.ini", {"Width=3840"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    ASSERT_EQ(fstest::ReadBytes(Backup(a)), "Width=1024\r\n");

    // Optimizing again (Restore now enabled) with a second file added to the
    // recipe: the first backup stays as it was, the second file gets its own.
    g.View().SetButtonEnabled(kRestoreButton, true);
    // The list now has two files that would share one classic name. The name of the first backup
    // has to stay tied to a.ini, even though the list it is worked out from has changed.
    g.Load(Recipe().Cfg("CFG.1", "a.ini", {"Width=2560"}).Cfg("CFG.2", "a.cfg", {"Height=1024"}));
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    EXPECT_NE(Backup(a), Backup(a2));
    // Had the second run replaced this backup, it would hold Width=3840, the result of the first
    // run, and the original would be lost.
    EXPECT_EQ(fstest::ReadBytes(Backup(a)), "Width=1024\r\n");
    EXPECT_EQ(fstest::ReadBytes(Backup(a2)), "Height=768\r\n");
    EXPECT_EQ(fstest::ReadBytes(a), "Width=2560\r\n");
    EXPECT_EQ(fstest::ReadBytes(a2), "Height=1024\r\n");

    g.Restore(boxes);
    EXPECT_EQ(fstest::ReadBytes(a), "Width=1024\r\n");
    EXPECT_EQ(fstest::ReadBytes(a2), "Height=768\r\n");
    EXPECT_EQ(fstest::FolderEntries(g.Folder()).size(), 3u);  // the two files and the executable
}

// A file the program cannot rewrite keeps its content, has no backup left
// that would call it optimized, and is named in the one box at the end; the
// recipe's other file is optimized and a later restore brings it back.
TEST(Optimize, AFileHeldOpenByAnotherProgramIsLeftAsItWasAndReported) {
    // Without sharing, the engine cannot even read the file. With readers allowed, it can read and
    // copy the file but not write it, so a backup already made has to be taken away again.
    struct Lock {
        const char* what;
        DWORD share;
    } locks[] = {{"no sharing", 0}, {"readers only", FILE_SHARE_READ}};
    for (const Lock& lock : locks) {
        TestGame g(std::string("Locked") + (lock.share ? "R" : "0"));
        const std::string locked = g.AddFile("locked.cfg", "Width=1024\n");
        const std::string other = g.AddFile("other.cfg", "Width=1024\n");
        g.Load(Recipe().Cfg("CFG.1", "locked.cfg", {"Width=3840"}).Cfg("CFG.2", "other.cfg", {"Width=3840"}));
        // Sharing is decided per handle, so this process's handle stands for
        // another program's.
        HANDLE h = CreateFileA(locked.c_str(), GENERIC_READ, lock.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        formstest::ScopedMessageBoxes boxes(forms::vbNo);
        const RunOutcome outcome = g.Optimize();
        // Closed before the checks, because they read the locked file themselves and the restore
        // below needs it free.
        CloseHandle(h);
        std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
        ASSERT_EQ(told.size(), 1u) << lock.what;
        EXPECT_EQ(told[0].Title, "PNT - Error Msg");
        // The box must be built from the same problem list the caller gets, so what is shown and
        // what is returned cannot differ.
        EXPECT_EQ(told[0].Text, ProblemReportText("The game was optimized only in part:", outcome.problems));
        ASSERT_EQ(outcome.problems.size(), 1u);
        EXPECT_TRUE(Contains(outcome.problems[0], locked));
        EXPECT_TRUE(Contains(told[0].Text, locked)) << told[0].Text;
        EXPECT_FALSE(Contains(told[0].Text, other)) << told[0].Text;
        EXPECT_EQ(fstest::ReadBytes(locked), "Width=1024\n") << lock.what;
        EXPECT_FALSE(FileSystem::FileExists(Backup(locked))) << lock.what;
        EXPECT_EQ(fstest::ReadBytes(other), "Width=3840\n");

        boxes.Clear();
        // For the locked file there is nothing to undo, and its missing backup must not be
        // reported as a problem.
        g.Restore(boxes);
        EXPECT_TRUE(OtherBoxes(boxes).empty());
        EXPECT_EQ(fstest::ReadBytes(other), "Width=1024\n");
        EXPECT_EQ(fstest::ReadBytes(locked), "Width=1024\n");
        for (const std::string& n : fstest::FolderEntries(g.Folder())) EXPECT_FALSE(Contains(n, "Mod_Cfg")) << n;
    }
}

TEST(Optimize, AFileWhoseBackupCannotBeMadeIsNotRewritten) {
    TestGame g("NoBackup");
    const std::string path = g.AddFile("a.cfg", "Width=1024\r\n");
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}));
    // A folder where the backup file would go: the copy cannot be made.
    ASSERT_TRUE(fstest::MakeFolder(Backup(path)));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    // The report has to name both the file and the backup path that is blocked, so the user can
    // find the cause.
    EXPECT_TRUE(Contains(told[0].Text, path) && Contains(told[0].Text, Backup(path))) << told[0].Text;
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
    EXPECT_NE(g.View().statusText, StatusTextOptimized);
    // Takes away the folder the test put in the backup's place; the call works on an empty folder.
    RemoveDirectoryA(Backup(path).c_str());
}

TEST(Optimize, AReadOnlyFileIsRewrittenAndMadeReadOnlyWhenTheRecipeAsks) {
    TestGame g("ReadOnly");
    const std::string path = g.AddFile("ro.cfg", "Width=1024\r\nName=Caf\xE9");
    // The file is already read-only before the run, so the engine must lift the attribute to
    // rewrite it and set it again afterwards. The restore meets the same obstacle.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    g.Load(Recipe().Info("ForceModFilesToReadOnly", "true").Cfg("CFG.1", "ro.cfg", {"Width=3840"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    // The line after the changed one keeps its E9 byte, and no line break is added at the end of
    // the file.
    EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\r\nName=Caf\xE9");
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\nName=Caf\xE9");
    EXPECT_FALSE(FileSystem::FileExists(Backup(path)));
}

// A recipe may name a file with the long-path prefix: it is the same file,
// backed up before the rewrite and brought back by the restore.
TEST(Optimize, AFileNamedWithTheLongPathPrefixIsBackedUpAndRestored) {
    TestGame g("LongPrefix");
    const std::string path = g.AddFile("a.cfg", "Width=1024\r\nName=x\r\n");
    // The prefixed path is absolute, and the next check shows that it is kept as written instead
    // of being joined to the game's folder or shortened.
    g.Load(Recipe().Cfg("CFG.1", "\\\\?\\" + path, {"Width=3840"}));
    ASSERT_EQ(CurrentGame.CfgFiles.at(0).Path, "\\\\?\\" + path);
    // Asks by position in the list and keeps the name, so the same path can be checked after the
    // run and after the restore.
    const std::string backup = CfgBackupPath(CurrentGame.CfgFiles, 0);
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\r\nName=x\r\n");
    EXPECT_EQ(fstest::ReadBytes(backup), "Width=1024\r\nName=x\r\n") << backup;
    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\nName=x\r\n");
    EXPECT_EQ(GetFileAttributesA(backup.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Optimize, AMissingFileIsCreatedByTheMethodWithoutABackup) {
    TestGame g("Missing");
    g.Load(Recipe().Cfg("CFG.1", "new.cfg", {"Width=3840"}));
    // The file does not exist, so its full path is taken from the loaded record.
    const std::string path = CurrentGame.CfgFiles.at(0).Path;
    ASSERT_FALSE(FileSystem::FileExists(path));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    // An empty file has no separator that wins, so key and value are joined.
    EXPECT_EQ(fstest::ReadBytes(path), "Width3840");
    // There was no original to copy, so an existing backup would be wrong: a restore would bring
    // back a file that was never there.
    EXPECT_FALSE(FileSystem::FileExists(Backup(path)));
    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    // The file the optimize created goes with the restore: the folder is as it was.
    EXPECT_FALSE(FileSystem::FileExists(path));
    EXPECT_EQ(fstest::FolderEntries(g.Folder()), std::vector<std::string>{"game.exe"});
}

TEST(Optimize, AUtf16FileIsLeftUnchangedAndTheStatusDoesNotClaimOptimized) {
    TestGame g("Utf16");
    const std::string bytes = Utf16(L"[Video]\r\nWidth=1024\r\n");
    const std::string path = g.AddFile("wide.ini", bytes);
    // This mod line names no section, unlike the next test's, and is matched against the file's
    // bytes. That does not work on two-byte characters, so the file has to be refused rather than
    // damaged.
    g.Load(Recipe().Cfg("CFG.1", "wide.ini", {"Width=3840"}));
    // Emptied first, so an earlier status cannot be taken for a result of this run.
    g.View().statusText = "";
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Contains(told[0].Text, path) && Contains(told[0].Text, "UTF-16")) << told[0].Text;
    EXPECT_EQ(fstest::ReadBytes(path), bytes);
    EXPECT_FALSE(FileSystem::FileExists(Backup(path)));
    EXPECT_NE(g.View().statusText, StatusTextOptimized);
}

TEST(Optimize, AUtf16IniIsWrittenByTheIniMethodInItsOwnEncodingAndRestored) {
    TestGame g("Utf16Ini");
    const std::string bytes = Utf16(L"[Video]\r\nWidth=1024\r\nName=Caf\u00E9\r\n");
    const std::string path = g.AddFile("wide.ini", bytes);
    // The section in front of the comma sends this file to the ini method, which can work on
    // UTF-16 files.
    g.Load(Recipe().Cfg("CFG.1", "wide.ini", {"Video,Width=3840"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    const std::string optimized = fstest::ReadBytes(path);
    // The checks below cut off two bytes for the byte order mark, so a shorter file has to end the
    // test here.
    ASSERT_GE(optimized.size(), 2u);
    EXPECT_EQ(optimized.substr(0, 2), "\xFF\xFE");
    // Skips the mark and turns the remaining bytes back into two-byte characters. Finding Name
    // with its accent shows that the untouched line was not converted either.
    const std::wstring text(reinterpret_cast<const wchar_t*>(optimized.data() + 2), (optimized.size() - 2) / 2);
    EXPECT_NE(text.find(L"Width=3840"), std::wstring::npos);
    EXPECT_NE(text.find(L"Name=Caf\u00E9"), std::wstring::npos);
    EXPECT_EQ(fstest::ReadBytes(Backup(path)), bytes);
    EXPECT_EQ(g.View().statusText, StatusTextOptimized);
    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    EXPECT_EQ(fstest::ReadBytes(path), bytes);
}

TEST(Optimize, AMissingFileTheMethodCannotWorkOnIsNotCalledOptimized) {
    TestGame g("MissingXml");
    g.Load(Recipe().Cfg("CFG.1", "prefs.xml", {"//Settings/Display[@Width]=3840"}));
    const std::string path = CurrentGame.CfgFiles.at(0).Path;
    g.View().statusText = "";
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    const RunOutcome outcome = g.Optimize();
    // Other boxes may come before the report, so the test asks for at least one and then looks at
    // the last.
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().Title, "PNT - Error Msg");
    EXPECT_TRUE(Contains(told.back().Text, "not optimized") && Contains(told.back().Text, path)) << told.back().Text;
    // No file was written, so the result, the status text and the colour in the game list must all
    // agree that nothing was optimized.
    EXPECT_FALSE(outcome.changed);
    EXPECT_NE(g.View().statusText, StatusTextOptimized);
    EXPECT_NE(g.View().GameListView().SelectedItem()->ForeColor(), GO_Color);
}

// A wildcard entry follows the folder: a file that appears after the
// optimize and sorts first must neither take over another file's backup nor
// be overwritten with it by the restore.
TEST(Optimize, AFileThatJoinsAWildcardEntryLaterGetsNoOtherFilesBackup) {
    TestGame g("WildSlots");
    const std::string slot1 = g.AddFile("Profiles\\slot1", "Width=1024\r\nslot=1\r\n");
    const std::string slot2 = g.AddFile("Profiles\\slot2", "Width=1024\r\nslot=2\r\n");
    // The pattern with a bare dot at the end matches names without an extension, which slot1 and
    // slot2 have.
    const Recipe recipe = Recipe().Cfg("CFG.1", "Profiles\\*.", {"Width=3840"});
    g.Load(recipe);
    ASSERT_EQ(CurrentGame.CfgFiles.size(), 2u);
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    EXPECT_EQ(fstest::ReadBytes(slot1), "Width=3840\r\nslot=1\r\n");

    // With backups numbered by position, slot0 would now take the place of slot1 and every later
    // file would move up by one. The names have to follow the file instead.
    const std::string slot0 = g.AddFile("Profiles\\slot0", "Width=800\r\nslot=0\r\n");
    g.Reload();
    ASSERT_EQ(CurrentGame.CfgFiles.size(), 3u);
    for (const auto& [file, original] : {std::pair<std::string, std::string>{slot1, "Width=1024\r\nslot=1\r\n"},
                                         {slot2, "Width=1024\r\nslot=2\r\n"}})
        EXPECT_EQ(fstest::ReadBytes(Backup(file)), original) << file;
    // The newcomer was not there during the optimize, so it must count as a file without a backup;
    // the restore then leaves its 800 alone.
    EXPECT_FALSE(FileSystem::FileExists(Backup(slot0)));

    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    EXPECT_EQ(fstest::ReadBytes(slot0), "Width=800\r\nslot=0\r\n");
    EXPECT_EQ(fstest::ReadBytes(slot1), "Width=1024\r\nslot=1\r\n");
    EXPECT_EQ(fstest::ReadBytes(slot2), "Width=1024\r\nslot=2\r\n");
    // The listing also shows that the backups are gone once they have been used.
    EXPECT_EQ(fstest::FolderEntries(g.Folder() + "Profiles"), (std::vector<std::string>{"slot0", "slot1", "slot2"}));
}

TEST(Optimize, ARegistryBackupThatCannotBeMadeKeepsTheValueAndTellsTheUser) {
    TestGame g("RegFails");
    const std::string path = g.AddFile("a.cfg", "Width=1024\r\n");
    std::string key = g.MakeKey(false, "Video", 0);
    std::string sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    regtest::RawWrite(cu, sub, "Res", REG_SZ, std::string("1024\0", 5));
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}).Section("REGISTRY", {key + ",Res,3840,REG_SZ"}));
    // The editor cannot write its export where a folder has the file's name.
    const std::string blocked = RegistryBackupFileName(CurrentGame, 0);
    ASSERT_TRUE(fstest::MakeFolder(blocked));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Contains(told[0].Text, key + ", Res")) << told[0].Text;
    // Without a backup the old data could not be brought back, so the value must not be written at
    // all.
    EXPECT_EQ(regtest::RawRead(cu, sub, "Res")->bytes, std::string("1024\0", 5));
    // The failed registry step does not hold back the file, which is optimized as usual.
    EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\r\n");
    // With the blocking folder gone, the restore finds no registry backup at all. It has to accept
    // that quietly and bring back just the file.
    RemoveDirectoryA(blocked.c_str());

    boxes.Clear();
    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
    EXPECT_EQ(regtest::RawRead(cu, sub, "Res")->bytes, std::string("1024\0", 5));
}

TEST(Restore, AFileThatIsGoneComesBackFromItsBackup) {
    TestGame g("Gone");
    const std::string path = g.AddFile("a.cfg", "Width=1024\n\xE9");
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    // The backup alone must be enough: the restore may not depend on the optimized file still
    // being there.
    ASSERT_TRUE(DeleteFileA(path.c_str()));
    // Given a value so that its clearing can be seen; the refresh counter is read for the same
    // reason, since the optimize may have raised it already.
    g.View().pathCaption = g.Folder();
    const int refreshes = g.View().refreshes;
    const RunOutcome outcome = g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\n\xE9");
    EXPECT_FALSE(FileSystem::FileExists(Backup(path)));
    EXPECT_TRUE(outcome.changed && outcome.problems.empty());
    // The window shows the restored game: path cleared, then refreshed once.
    EXPECT_EQ(g.View().pathCaption, "");
    EXPECT_EQ(g.View().refreshes, refreshes + 1);
    EXPECT_EQ(g.View().statusText, StatusTextNotOptimized);
    EXPECT_FALSE(g.View().Enabled(kRestoreButton));
}

TEST(Restore, AFileThatCannotBeReplacedKeepsItsBackupForALaterRestore) {
    TestGame g("RestoreLocked");
    const std::string path = g.AddFile("a.cfg", "Width=1024\n");
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    // Other programs may still read the file through this handle's sharing mode, but not write or
    // replace it, so the restore fails at its last step.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    boxes.Clear();
    const RunOutcome outcome = g.Restore(boxes);
    CloseHandle(h);
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Contains(told[0].Text, path)) << told[0].Text;
    // The same one report, titled as the optimize's.
    EXPECT_EQ(told[0].Title, "PNT - Error Msg");
    EXPECT_EQ(told[0].Text, ProblemReportText("Not everything could be restored:", outcome.problems));
    // The failed restore leaves both halves in place, the optimized file and its backup. Deleting
    // the backup at this point would lose the original.
    EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\n");
    EXPECT_EQ(fstest::ReadBytes(Backup(path)), "Width=1024\n");

    boxes.Clear();
    // With the handle closed, the same call succeeds, which proves that the first attempt left
    // nothing in its way.
    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\n");
    EXPECT_FALSE(FileSystem::FileExists(Backup(path)));
}

// A game without registry lines has no registry step in its restore: an
// older-named registry file in its folder (another program's, or another
// recipe's) is neither imported nor reported.
TEST(Restore, AGameWithoutRegistryLinesLeavesRegistryFilesAlone) {
    TestGame g("RestoreNoReg");
    const std::string path = g.AddFile("a.cfg", "Width=1024\n");
    std::string key = g.MakeKey(false, "Video", 0), sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    const std::string bytes = "REGEDIT4\r\n\r\n[" + key + "]\r\n\"Res\"=\"planted\"\r\n";
    const std::string older = g.AddFile("VelkorPNTRegistryBackUpFile_0.reg", bytes);
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    boxes.Clear();
    const RunOutcome outcome = g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    EXPECT_TRUE(outcome.problems.empty());
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\n");
    EXPECT_EQ(fstest::ReadBytes(older), bytes);
    EXPECT_FALSE(regtest::RawRead(cu, sub, "Res"));
}

TEST(Restore, AnsweredNoChangesNothing) {
    TestGame g("RestoreNo");
    const std::string path = g.AddFile("a.cfg", "Width=1024\n");
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    boxes.Clear();
    const int refreshes = g.View().refreshes;
    // Calls the action directly so that the boxes' No reaches the question; the fixture's own
    // Restore would get it answered with yes.
    const RunOutcome outcome = RestoreOriginalFiles(g.View());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_FALSE(outcome.changed);
    EXPECT_EQ(g.View().refreshes, refreshes);
    EXPECT_EQ(boxes.Last().Title, "Restore Original Cfg Files");
    // After a No both sides stay as the optimize left them, and a later restore is still possible.
    EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\n");
    EXPECT_EQ(fstest::ReadBytes(Backup(path)), "Width=1024\n");
}

// A backup counts from the moment its name exists, so the name must never
// show a copy in progress: the copy is made under a temporary name, flushed,
// checked and only then renamed.
TEST(Optimize, ABackupTakesItsNameOnlyWhenComplete) {
    TestGame g("BackupWhole");
    std::string bytes;
    // About 48 MiB, so that the copy takes long enough for the polling to meet it halfway. Each
    // line holds the size reached so far and is therefore different.
    bytes.reserve(48u << 20);
    while (bytes.size() < (48u << 20)) bytes += "Key" + std::to_string(bytes.size()) + "=value of some length\r\n";
    bytes += "Width=1024\r\n";
    const std::string path = g.AddFile("big.cfg", bytes);
    g.Load(Recipe().Cfg("CFG.1", "big.cfg", {"Width=3840"}));
    const std::string backup = Backup(path);
    ASSERT_FALSE(FileSystem::FileExists(backup));

    std::atomic<bool> stop{false};
    // Starts at the largest possible number so that the first size seen replaces it. Were the name
    // not seen at all, the comparison at the end would fail too.
    std::atomic<unsigned long long> shortestSeen{~0ull};
    std::thread watcher([&] {
        while (!stop) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            if (GetFileAttributesExA(backup.c_str(), GetFileExInfoStandard, &data)) {
                // Windows reports the size in two 32-bit halves, which are joined here.
                const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) |
                                                data.nFileSizeLow;
                // A plain compare and store is enough, because this thread is the single writer
                // and the test reads the value after the join.
                if (size < shortestSeen) shortestSeen = size;
            }
        }
    });
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    // The watcher uses local variables by reference, so it has to be stopped and joined before the
    // checks read its result.
    stop = true;
    watcher.join();
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    EXPECT_EQ(shortestSeen.load(), bytes.size()) << "the backup's name showed an incomplete copy";
    EXPECT_EQ(fstest::ReadBytes(backup), bytes);
    for (const std::string& n : fstest::FolderEntries(g.Folder()))
        EXPECT_FALSE(Contains(n, ".tmp")) << n;  // no temporary copy left
}

// config.ini.bak's classic backup name is config.ini's own one
// (config.ini.original): listed together, each file still gets its own
// backup and its own content back.
TEST(Optimize, AFileAndItsCopyWithAnExtraExtensionEachGetTheirOwnBackBack) {
    TestGame g("DotBak");
    // Classic names swap the last extension for .original. config.ini and config.cfg both give
    // config.original, and config.ini.bak gives config.ini.original, so three files compete for
    // two names.
    const std::string ini = g.AddFile("config.ini", "Width=1024\r\nfile=ini\r\n");
    const std::string bak = g.AddFile("config.ini.bak", "Width=800\r\nfile=bak\r\n");
    const std::string cfg = g.AddFile("config.cfg", "Width=640\r\nfile=cfg\r\n");  // claims config.original
    g.Load(Recipe().Cfg("CFG.1", "config*.*", {"Width=3840"}));
    ASSERT_EQ(CurrentGame.CfgFiles.size(), 3u);
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    EXPECT_EQ(fstest::ReadBytes(ini), "Width=3840\r\nfile=ini\r\n");
    EXPECT_EQ(fstest::ReadBytes(bak), "Width=3840\r\nfile=bak\r\n");

    g.Reload();
    // Still three: a backup whose name also fits config*.* must not be listed as a settings file
    // of its own.
    ASSERT_EQ(CurrentGame.CfgFiles.size(), 3u);
    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    // The file= lines differ in each file, so contents brought back to the wrong file would be
    // noticed.
    EXPECT_EQ(fstest::ReadBytes(ini), "Width=1024\r\nfile=ini\r\n");
    EXPECT_EQ(fstest::ReadBytes(bak), "Width=800\r\nfile=bak\r\n");
    EXPECT_EQ(fstest::ReadBytes(cfg), "Width=640\r\nfile=cfg\r\n");
    EXPECT_EQ(fstest::FolderEntries(g.Folder()),
              (std::vector<std::string>{"config.cfg", "config.ini", "config.ini.bak", "game.exe"}));
}

// a.original was made for a.ini when it was alone; now a.cfg is listed too,
// first. Nothing tells whose backup it is, so neither file is optimized or
// restored, both are named, and the backup stays.
TEST(Optimize, AClassicBackupTwoListedFilesClaimIsUsedForNeither) {
    TestGame g("SharedClassic");
    const std::string ini = g.AddFile("a.ini", "Width=3840\r\nfile=ini\r\n");  // optimized earlier
    const std::string classic = g.AddFile("a.original", "Width=1024\r\nfile=ini\r\n");
    const std::string cfg = g.AddFile("a.cfg", "Width=800\r\nfile=cfg\r\n");
    // Both files claim a.original, and a.cfg comes first in the list. Going by the list order
    // would treat the contents of a.ini as the original of a.cfg.
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=2560"}).Cfg("CFG.2", "a.ini", {"Width=2560"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    // One box covers the whole conflict: both files and the backup they share.
    EXPECT_TRUE(Contains(told[0].Text, ini) && Contains(told[0].Text, cfg) && Contains(told[0].Text, classic))
        << told[0].Text;
    EXPECT_EQ(fstest::ReadBytes(ini), "Width=3840\r\nfile=ini\r\n");
    EXPECT_EQ(fstest::ReadBytes(cfg), "Width=800\r\nfile=cfg\r\n");

    boxes.Clear();
    // Restoring must not guess either. Bringing the backup back to a.cfg would overwrite the
    // user's 800 with text from a.ini.
    g.Restore(boxes);
    told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Contains(told[0].Text, ini) && Contains(told[0].Text, cfg)) << told[0].Text;
    EXPECT_EQ(fstest::ReadBytes(cfg), "Width=800\r\nfile=cfg\r\n");
    EXPECT_EQ(fstest::ReadBytes(ini), "Width=3840\r\nfile=ini\r\n");
    EXPECT_EQ(fstest::ReadBytes(classic), "Width=1024\r\nfile=ini\r\n");
}

// Optimize then restore leaves the folder holding exactly the files it held:
// a file the method created goes (unless changed since: then it is kept and
// named), and a recipe line naming a file without any mod lines leaves no
// empty file behind.
TEST(Restore, TakesAwayTheFilesTheOptimizeCreated) {
    TestGame g("Created");
    const std::string kept = g.AddFile("kept.cfg", "Width=1024\r\n");
    // Four entries for four outcomes: an existing file, a created one, a name without mod lines
    // that must create nothing, and a created file that is changed afterwards.
    g.Load(Recipe()
               .Cfg("CFG.1", "kept.cfg", {"Width=3840"})
               .Cfg("CFG.2", "new.cfg", {"Width=3840"})
               .Cfg("CFG.3", "stray line")
               .Cfg("CFG.4", "changed.cfg", {"Height=1024"}));
    // Taken before the run, with the executable and kept.cfg in it, as the measure for what may
    // remain.
    const std::vector<std::string> before = fstest::FolderEntries(g.Folder());
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
    // Key and value are joined because a new file has no separator to copy. The break at the end
    // is taken from this run; the test with a new file alone expects none.
    EXPECT_EQ(fstest::ReadBytes(g.Folder() + "new.cfg"), "Width3840\r\n");  // the run's line ending
    EXPECT_FALSE(FileSystem::FileExists(g.Folder() + "stray line"));
    // Keeps the line the optimize wrote and adds one below it, so the file no longer matches what
    // was created.
    ASSERT_TRUE(fstest::WriteBytes(g.Folder() + "changed.cfg", "Height1024\r\nthe user's own line\r\n"));

    g.Restore(boxes);
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Contains(told[0].Text, g.Folder() + "changed.cfg")) << told[0].Text;
    EXPECT_EQ(fstest::ReadBytes(kept), "Width=1024\r\n");
    EXPECT_EQ(fstest::ReadBytes(g.Folder() + "changed.cfg"), "Height1024\r\nthe user's own line\r\n");
    // The changed file is the one permitted addition. It is sorted in because the listing is
    // compared in order.
    std::vector<std::string> expected = before;
    expected.push_back("changed.cfg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fstest::FolderEntries(g.Folder()), expected);
}

// A file larger than the engine can hold safely is not backed up, read or
// rewritten: it is named in the report, and the other files are optimized.
TEST(Optimize, AFileAboveTheSizeLimitIsLeftAloneAndReported) {
    TestGame g("TooLarge");
    // One byte above the limit is the smallest size that has to be refused.
    std::string big(static_cast<size_t>(kMaxCfgFileBytes) + 1, 'x');
    // The text has 12 characters and replaces 12, so the size stays the same while the file has a
    // Width line that the mod could change.
    big.replace(0, 12, "Width=1024\r\n");
    const std::string path = g.AddFile("huge.cfg", big);
    // Gives back the large buffer before the engine runs; the file on disk is all that is needed
    // from here on.
    big.clear();
    big.shrink_to_fit();
    const std::string other = g.AddFile("small.cfg", "Width=1024\r\n");
    g.Load(Recipe().Cfg("CFG.1", "huge.cfg", {"Width=3840"}).Cfg("CFG.2", "small.cfg", {"Width=3840"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Contains(told[0].Text, path) && Contains(told[0].Text, "larger than")) << told[0].Text;
    EXPECT_FALSE(FileSystem::FileExists(Backup(path)));
    // Asks for the size alone, which avoids reading the huge file into memory just to see that it
    // was not shortened.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, static_cast<DWORD>(kMaxCfgFileBytes + 1));
    EXPECT_EQ(fstest::ReadBytes(other), "Width=3840\r\n");
}

// The main window's answer that throws stands for any step that throws: the
// step is abandoned and named in the end-of-run box, the later steps run.
TEST(Optimize, AnExceptionEndsItsStepAndTheRunGoesOn) {
    // Behaves like the recording view except for this one answer, so the failure occurs in the
    // step that asks for the resolution.
    struct ThrowingView : enginetest::RecordingGameView {
        std::optional<std::string> SelectedResolution() override { throw std::runtime_error("no list"); }
    };
    TestGame g("Throws");
    const std::string path = g.AddFile("a.cfg", "Width=1024\r\n");
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}));
    ThrowingView view;
    formstest::ScopedMessageBoxes boxes(forms::vbYes);  // Yes to the shortcut
    RunOutcome outcome;
    // Runs the engine with the throwing view instead of the fixture's. The exception has to be
    // caught inside, step by step, and must not reach the caller.
    EXPECT_NO_THROW(outcome = OptimizeGame(view, true));
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    // The report names both the step that failed and the exception's own text.
    EXPECT_TRUE(Contains(told[0].Text, "resolution") && Contains(told[0].Text, "no list")) << told[0].Text;
    EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\r\n");
    EXPECT_TRUE(FileSystem::FileExists(g.ShortcutPath()));  // the step after it ran
    // Losing the resolution step does not undo the file changes, so the game still counts as
    // optimized and can be restored.
    EXPECT_EQ(view.statusText, StatusTextOptimized);
    g.Restore(boxes);
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
}

// A step of the restore that throws is named in the end-of-run box, and the
// steps after it still run: the shortcut goes, the recipe's resolution is
// reset and the view is refreshed, whichever step failed.
TEST(Restore, AnExceptionInAnyStepIsToldAndTheStepsAfterItRun) {
    struct ThrowingView : enginetest::RecordingGameView {
        std::string failing;
        void Fail(const char* what) {
            if (failing == what) throw std::runtime_error(std::string("no ") + what);
        }
        forms::ListView& GameListView() override {
            Fail("list");
            return RecordingGameView::GameListView();
        }
        void SetButtonEnabled(ButtonIndex b, bool value) override {
            Fail("buttons");
            RecordingGameView::SetButtonEnabled(b, value);
        }
        void SetPathCaption(const std::string& caption) override {
            Fail("path");
            RecordingGameView::SetPathCaption(caption);
        }
        void RefreshSelectedGame() override {
            Fail("refresh");
            RecordingGameView::RefreshSelectedGame();
        }
    };
    for (const char* failing : {"list", "buttons", "path", "refresh"}) {
        SCOPED_TRACE(failing);
        TestGame g(std::string("RestoreThrows") + failing);
        const std::string path = g.AddFile("a.cfg", "Width=1024\r\n");
        g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}));
        formstest::ScopedMessageBoxes boxes(forms::vbYes);  // Yes to the shortcut
        g.Optimize();
        ASSERT_TRUE(FileSystem::FileExists(g.ShortcutPath()));
        ThrowingView view;
        view.GameListView().Add(g.Name()).SetSelected(true);
        view.failing = failing;
        boxes.Clear();
        boxes.Answer(forms::vbYes);
        RunOutcome outcome;
        EXPECT_NO_THROW(outcome = RestoreOriginalFiles(view));
        std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(Contains(told[0].Text, "abandoned") && Contains(told[0].Text, std::string("no ") + failing))
            << told[0].Text;
        EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
        EXPECT_FALSE(FileSystem::FileExists(g.ShortcutPath()));
        cPrivateProfile ini;
        EXPECT_EQ(ini.GetIniStringValue(RecipeFilePath(g.Name()), "GAMERES", "RES"), DefaultResolution);
        EXPECT_EQ(view.refreshes, std::string(failing) == "refresh" ? 0 : 1);
    }
}

// A run that changed nothing leaves no trace of an optimize: no shortcut
// question, no resolution in the recipe. A run that changed part tells what
// went wrong before it asks about the shortcut.
TEST(Optimize, AFailedRunOffersNoShortcutAndTellsItsProblemsFirst) {
    for (bool part : {false, true}) {
        SCOPED_TRACE(part ? "one of two files locked" : "the only file locked");
        TestGame g(part ? "FailsPart" : "FailsAll");
        const std::string locked = g.AddFile("locked.cfg", "Width=1024\r\n");
        Recipe recipe = Recipe().Cfg("CFG.1", "locked.cfg", {"Width=3840"});
        if (part) {
            g.AddFile("other.cfg", "Width=1024\r\n");
            recipe.Cfg("CFG.2", "other.cfg", {"Width=3840"});
        }
        g.Load(recipe);
        cPrivateProfile ini;
        const std::string before = ini.GetIniStringValue(RecipeFilePath(g.Name()), "GAMERES", "RES");
        HANDLE h = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        formstest::ScopedMessageBoxes boxes(forms::vbNo);
        const RunOutcome outcome = g.Optimize();
        CloseHandle(h);
        std::vector<std::string> titles;
        for (const auto& b : boxes.Shown()) titles.push_back(b.Title);
        const std::vector<std::string> expected =
            part ? std::vector<std::string>{"PNT - Error Msg", "Desktop Shortcut Icon"}
                 : std::vector<std::string>{"PNT - Error Msg"};
        EXPECT_EQ(titles, expected);
        EXPECT_EQ(outcome.changed, part);
        EXPECT_EQ(ini.GetIniStringValue(RecipeFilePath(g.Name()), "GAMERES", "RES"), part ? "3840x1024" : before);
        EXPECT_FALSE(FileSystem::FileExists(g.ShortcutPath()));
        EXPECT_EQ(fstest::ReadBytes(locked), "Width=1024\r\n");
        boxes.Clear();
        g.Restore(boxes);
    }
}

// The recipe entry the runs write (the resolution) is checked: a recipe that
// cannot take it is named with the system's reason in the run's one box.
TEST(Optimize, ARecipeThatCannotRecordTheResolutionIsToldByOptimizeAndRestore) {
    TestGame g("RecipeReadOnly");
    const std::string path = g.AddFile("a.cfg", "Width=1024\r\n");
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}));
    const std::string recipe = RecipeFilePath(g.Name());
    ASSERT_TRUE(SetFileAttributesA(recipe.c_str(), FILE_ATTRIBUTE_READONLY));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Contains(told[0].Text, recipe) && Contains(told[0].Text, "RES=3840x1024") &&
                Contains(told[0].Text, "system error"))
        << told[0].Text;
    EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\r\n");

    boxes.Clear();
    g.Restore(boxes);
    told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Contains(told[0].Text, "Not everything could be restored") && Contains(told[0].Text, recipe) &&
                Contains(told[0].Text, "system error"))
        << told[0].Text;
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
    SetFileAttributesA(recipe.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// With every backup gone (deleted by the user, or with the game's folder),
// Restore says for each listed file and registry key that it stayed, and why.
TEST(Restore, WithoutItsBackupsTellsWhatStayedAndWhy) {
    struct Case {
        const char* what;
        bool folderGone;
        const char* why;
    } cases[] = {
        {"the backups deleted", false, "no backup of it was found"},
        {"the game's folder deleted", true, "the game's folder was not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame g(c.folderGone ? "NoFolder" : "NoBackups");
        const std::string path = g.AddFile("video.cfg", "Width=1024\r\n");
        const std::string key = g.MakeKey(false, "Video", 0);
        std::string sub;
        HKEY cu = optimizetest::RootOf(key, sub);
        regtest::RawWrite(cu, sub, "Res", REG_SZ, std::string("1024\0", 5));
        g.Load(Recipe().Cfg("CFG.1", "video.cfg", {"Width=3840"}).Section("REGISTRY", {key + ",Res,3840,REG_SZ"}));
        formstest::ScopedMessageBoxes boxes(forms::vbNo);
        g.Optimize();
        ASSERT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
        if (c.folderGone) {
            fstest::RemoveTree(g.Folder().substr(0, g.Folder().size() - 1));
            ASSERT_FALSE(FileSystem::FolderExists(g.Folder()));
        } else {
            for (const std::string& name : fstest::FolderEntries(g.Folder()))
                if (Contains(name, "original") || Contains(name, ".reg")) ASSERT_TRUE(DeleteFileA((g.Folder() + name).c_str()));
        }
        g.Reload();
        boxes.Clear();
        g.Restore(boxes);
        std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
        ASSERT_EQ(told.size(), 1u);
        const std::string& text = told[0].Text;
        EXPECT_TRUE(Contains(text, "Not everything could be restored")) << text;
        EXPECT_TRUE(Contains(text, "video.cfg was not restored: " + std::string(c.why))) << text;
        EXPECT_TRUE(Contains(text, "Registry key " + key + " was not restored: " + c.why)) << text;
        if (!c.folderGone) EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\r\n");
    }
}

// A file named twice by the platform's rules (a trailing dot or blank, ".\",
// the long-path prefix, another letter case) is one file: it is backed up and
// rewritten once, the second line is told, and Restore brings back its bytes
// and leaves no backup behind.
TEST(Optimize, AFileNamedTwiceIsHandledOnceAndRestored) {
    struct Method {
        const char* name;
        const char* file;
        const char* bytes;
        std::vector<std::string> mods;
    } methods[] = {
        {"String", "video.cfg", "Width=1024\r\nName=x\r\n", {"Width=3840"}},
        {"PrivProfile", "video.ini", "[Video]\r\nWidth=1024\r\n", {"Video,Width=3840"}},
        {"LineNumber", "lines.cfg", "a\r\nb\r\n", {"2=Width 3840"}},
    };
    // A recipe's reader trims a line's blanks, so a blank is followed by a dot.
    const std::vector<std::string> aliases = {"@.", "@ .", ".\\@", "\\\\?\\#@", "@@UPPER"};
    int n = 0;
    for (const Method& m : methods) {
        for (const std::string& alias : aliases) {
            for (bool aliasFirst : {false, true}) {
                TestGame g("Twice" + std::to_string(n++));
                const std::string path = g.AddFile(m.file, m.bytes);
                std::string second = alias;
                if (second == "@@UPPER") second = pnt::UpperAscii(m.file);
                const size_t at = second.find('@');
                if (at != std::string::npos) second.replace(at, 1, m.file);
                const size_t hash = second.find('#');
                if (hash != std::string::npos) second.replace(hash, 1, g.Folder());
                const std::string where = std::string(m.name) + " [" + second + "]" + (aliasFirst ? " first" : "");
                SCOPED_TRACE(where);
                Recipe recipe;
                recipe.Cfg("CFG.1", aliasFirst ? second : m.file, m.mods).Cfg("CFG.2", aliasFirst ? m.file : second, m.mods);
                g.Load(recipe);
                ASSERT_EQ(CurrentGame.CfgFiles.size(), 2u);
                formstest::ScopedMessageBoxes boxes(forms::vbNo);
                g.Optimize();
                std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
                ASSERT_EQ(told.size(), 1u);
                EXPECT_TRUE(Contains(told[0].Text, "names the same file")) << told[0].Text;
                EXPECT_NE(fstest::ReadBytes(path), m.bytes);
                size_t backups = 0;
                for (const std::string& name : fstest::FolderEntries(g.Folder()))
                    if (Contains(name, "original")) ++backups;
                EXPECT_EQ(backups, 1u);
                boxes.Clear();
                g.Restore(boxes);
                EXPECT_TRUE(OtherBoxes(boxes).empty()) << OtherBoxes(boxes).front().Text;
                EXPECT_EQ(fstest::ReadBytes(path), m.bytes);
                // The name's letter case is the replace's to keep, not this test's.
                std::vector<std::string> left;
                for (const std::string& name : fstest::FolderEntries(g.Folder())) left.push_back(pnt::LowerAscii(name));
                std::sort(left.begin(), left.end());
                EXPECT_EQ(left, (std::vector<std::string>{"game.exe", m.file}));
            }
        }
    }
}

// Players make a configuration file read-only so that the game cannot reset
// it: the optimize keeps a file's attributes (adding read-only only when the
// recipe asks), and the restore gives back the ones it had before.
TEST(Restore, AFileGetsBackTheAttributesItHadBeforeTheOptimize) {
    struct Case {
        const char* name;
        DWORD attributes;
        bool forceReadOnly;
    };
    const Case cases[] = {
        {"ReadOnly", FILE_ATTRIBUTE_READONLY, false},
        {"Hidden", FILE_ATTRIBUTE_HIDDEN, false},
        {"System", FILE_ATTRIBUTE_SYSTEM, false},
        {"All", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
        {"PlainForced", FILE_ATTRIBUTE_ARCHIVE, true},
        {"HiddenForced", FILE_ATTRIBUTE_HIDDEN, true},
    };
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame g(std::string("Attr") + c.name);
        const std::string path = g.AddFile("video.cfg", "Width=1024\r\n");
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), c.attributes));
        const DWORD before = GetFileAttributesA(path.c_str()) & kept;
        Recipe r;
        if (c.forceReadOnly) r.Info("ForceModFilesToReadOnly", "true");
        g.Load(r.Cfg("CFG.1", "video.cfg", {"Width=3840"}));
        formstest::ScopedMessageBoxes boxes(forms::vbNo);
        g.Optimize();
        EXPECT_TRUE(OtherBoxes(boxes).empty());
        EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\r\n");
        const DWORD optimized = before | (c.forceReadOnly ? FILE_ATTRIBUTE_READONLY : 0);
        EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, optimized);
        EXPECT_EQ(GetFileAttributesA(Backup(path).c_str()) & kept, before) << Backup(path);
        g.Restore(boxes);
        EXPECT_TRUE(OtherBoxes(boxes).empty());
        EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
        EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, before);
        EXPECT_EQ(fstest::FolderEntries(g.Folder()), (std::vector<std::string>{"game.exe", "video.cfg"}));
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// The recipe may spell a file's name in other letters than the folder does:
// the optimize and the restore leave the file under its own name.
TEST(Restore, AFileKeepsTheNameItHasOnDisk) {
    TestGame g("NameOnDisk");
    const std::string path = g.AddFile("video.cfg", "Width=1024\r\n");
    g.Load(Recipe().Cfg("CFG.1", "VIDEO.CFG", {"Width=3840"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    EXPECT_EQ(fstest::ReadBytes(path), "Width=3840\r\n");
    EXPECT_TRUE(Contains(fstest::ReadBytes(g.Folder() + "video.original"), "1024"));
    g.Restore(boxes);
    EXPECT_TRUE(OtherBoxes(boxes).empty());
    EXPECT_EQ(fstest::FolderEntries(g.Folder()), (std::vector<std::string>{"game.exe", "video.cfg"}));
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
}

// A run ended by force leaves its temporary files (a copy on its way to a
// backup, a rewrite on its way to the file); the next optimize or restore of
// the game removes them beside every listed file and in the game's folder,
// and leaves the game's own files alone.
TEST(Optimize, TheNextRunRemovesTheTemporaryFilesAKilledRunLeft) {
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "optimize");
        TestGame g(restore ? "LeftRestore" : "LeftOptimize");
        const std::string path = g.AddFile("Cfg\\video.cfg", "Width=1024\r\n");
        formstest::ScopedMessageBoxes boxes(forms::vbNo);
        g.Load(Recipe().Cfg("CFG.1", "Cfg\\video.cfg", {"Width=3840"}));
        if (restore) g.Optimize();
        g.AddFile("Cfg\\pnt1F2E.tmp", "Width=38");
        g.AddFile("pntC0.tmp", "Width=3840\r\n");
        ASSERT_TRUE(SetFileAttributesA((g.Folder() + "pntC0.tmp").c_str(), FILE_ATTRIBUTE_READONLY));
        g.AddFile("Cfg\\pnt_notes.tmp", "the game's");
        if (restore)
            g.Restore(boxes);
        else
            g.Optimize();
        EXPECT_TRUE(OtherBoxes(boxes).empty());
        EXPECT_EQ(fstest::ReadBytes(path), restore ? "Width=1024\r\n" : "Width=3840\r\n");
        EXPECT_EQ(fstest::FolderEntries(g.Folder()), (std::vector<std::string>{"Cfg", "game.exe"}));
        std::vector<std::string> cfg = {"pnt_notes.tmp", "video.cfg"};
        if (!restore) cfg.push_back("video.original");
        EXPECT_EQ(fstest::FolderEntries(g.Folder() + "Cfg"), cfg);
    }
}

// A file with a registry backup's name that is far too large to be one (the
// program would run out of memory reading it) is left as it is and named
// in the report; the rest of the restore runs.
TEST(Restore, ARegistryBackupAboveTheSizeLimitIsKeptAndReported) {
    TestGame g("HugeRegBackup");
    const std::string path = g.AddFile("a.cfg", "Width=1024\r\n");
    std::string key = g.MakeKey(false, "Video", 0);
    std::string sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    regtest::RawWrite(cu, sub, "Res", REG_SZ, std::string("1024\0", 5));
    g.Load(Recipe().Cfg("CFG.1", "a.cfg", {"Width=3840"}).Section("REGISTRY", {key + ",Res,3840,REG_SZ"}));
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    g.Optimize();
    ASSERT_TRUE(OtherBoxes(boxes).empty());
    const std::string huge = RegistryBackupFileName(CurrentGame, 7);
    ASSERT_TRUE(fstest::MakeLargeFile(huge, 1600ull << 20));
    // The game list asks for the game's backups at every click.
    EXPECT_NO_THROW(EXPECT_TRUE(HasRegistryBackup(CurrentGame)));
    boxes.Clear();
    RunOutcome outcome;
    EXPECT_NO_THROW(outcome = g.Restore(boxes));
    std::vector<forms::MessageBoxRequest> told = OtherBoxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Contains(told[0].Text, huge)) << told[0].Text;
    EXPECT_EQ(FileSystem::FileSize(huge), std::optional<std::uint64_t>(1600ull << 20));
    EXPECT_EQ(fstest::ReadBytes(path), "Width=1024\r\n");
    EXPECT_EQ(regtest::RawRead(cu, sub, "Res")->bytes, std::string("1024\0", 5));
    EXPECT_FALSE(FileSystem::FileExists(g.ShortcutPath()));
    DeleteFileA(huge.c_str());
}
