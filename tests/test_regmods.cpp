// Registry modifications: entry parsing, the export list, value writes, and
// backups made with and restored through the real registry editor, in both
// registry views.
#include <gtest/gtest.h>

#include <windows.h>

#include "forms/Dialogs.h"
#include "recipes/GameRecipe.h"
#include "recipes/RegistryMods.h"
#include "services/FileSystem.h"
#include "support/FsTestUtil.h"
#include "support/OptimizeFixture.h"
#include "support/RegGame.h"

using namespace mOptimize;
using regtest::RegGame;
using optimizetest::KeySnapshot;
using optimizetest::SnapshotKey;

namespace {

// Key text and its order are the sole variables here; name, data and type are fillers that are the
// same in each entry. An empty list of keys gives an empty vector, which the tests use as a case
// of its own.
std::vector<RegistryModEntry> EntriesFor(const std::vector<std::string>& keys) {
    std::vector<RegistryModEntry> entries;
    for (const std::string& k : keys) entries.push_back({k, "v", "1", "REG_SZ"});
    return entries;
}

// Gives the four bytes of n as they lie in memory, low byte first on Windows: 1024 becomes 00 04
// 00 00. That is the form in which a REG_DWORD is stored, so results can be compared byte for
// byte.
std::string Dword(std::uint32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }
// String data in the registry includes its terminating null, so the null has to be part of the
// std::string. Appending a plain "\0" literal would add nothing, hence the counted constructor.
std::string Sz(const std::string& s) { return s + std::string(1, '\0'); }

// Gives exactly one of the two view flags, so ViewOf(!view64) is always the opposite view.
REGSAM ViewOf(bool view64) { return view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

}  // namespace

// The list goes by leading text and not by key boundaries: "...\\Game2" begins with "...\\Game"
// and gets no place of its own, and the longer A\\B drops out once A appears. Order is that of
// first appearance. No entries at all still give one empty string, while an empty key beside a
// real one disappears.
TEST(RegistryKeys, DistinctRootKeysFollowTheTextTest) {
    const std::string A = "HKEY_CURRENT_USER\\Software\\A";
    const std::string G = "HKEY_CURRENT_USER\\Software\\Game";
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> expected;
    } cases[] = {
        {{A + "\\B", A}, {A}},
        {{G, G + "2"}, {G}},
        {{G, A, G}, {G, A}},
        {{A + "\\X", A + "\\X"}, {A + "\\X"}},
        {{""}, {""}},
        {{}, {""}},
        {{"", A + "\\Y"}, {A + "\\Y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(GetDistinctRootKeys(EntriesFor(c.keys)), c.expected) << c.keys.size();
}

// A whole path is a root name spelled in full and in capitals, one backslash, and a subkey without
// empty segments. A bare root, a trailing backslash and a doubled backslash each fail, because
// code that backs up or writes must not be handed a root itself or an ambiguous path.
TEST(RegistryKeys, WholeKeyPathsAndCoverage) {
    struct Case {
        const char* path;
        bool whole;
    } paths[] = {
        {"HKEY_CURRENT_USER\\Software\\Game", true},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE", true},
        {"HKEY_CURRENT_USER", false},
        {"HKEY_CURRENT_USER\\", false},
        {"Software\\Game", false},
        {"hkey_current_user\\Software", false},
        {"HKEY_CURRENT_USER\\Software\\", false},
        {"HKEY_CURRENT_USER\\\\Software", false},
        {"HKEY_FOO\\Bar", false},
        {"", false},
    };
    for (const auto& c : paths) EXPECT_EQ(IsWholeKeyPath(c.path), c.whole) << c.path;

    // Coverage, unlike the text test for distinct keys, respects key boundaries and ignores letter
    // case. Game covers Game\\Video but not Game2, and a subkey does not cover its parent. An
    // export of one key can therefore stand in for another exactly when this holds.
    struct Cover {
        const char* covering;
        const char* key;
        bool covers;
    } covers[] = {
        {"HKEY_CURRENT_USER\\Software\\Game", "HKEY_CURRENT_USER\\Software\\Game", true},
        {"HKEY_CURRENT_USER\\Software\\Game", "HKEY_CURRENT_USER\\Software\\Game\\Video", true},
        {"HKEY_CURRENT_USER\\Software\\Game", "HKEY_CURRENT_USER\\software\\game\\Video", true},
        {"HKEY_CURRENT_USER\\Software\\Game", "HKEY_CURRENT_USER\\Software\\Game2", false},
        {"HKEY_CURRENT_USER\\Software\\Game\\Video", "HKEY_CURRENT_USER\\Software\\Game", false},
    };
    for (const auto& c : covers) EXPECT_EQ(KeyCovers(c.covering, c.key), c.covers) << c.covering << " / " << c.key;
}

TEST(RegistryEntries, LinesSplitAtEveryCommaWithoutTrimming) {
    RegGame g("RegSplit");
    // The first line has five fields, the second has blanks around its fields and the third stops
    // after the name, so one read shows surplus, untrimmed and missing fields.
    g.Lines({"HKEY_CURRENT_USER\\Software\\X,Res,3840,1024,REG_SZ", "HKEY_CURRENT_USER\\Software\\X, Name ,d, REG_SZ",
             "HKEY_CURRENT_USER\\Software\\X,OnlyName"});
    std::vector<RegistryModEntry> e = GetRegistryModEntries();
    ASSERT_EQ(e.size(), 3u);
    // A comma inside the data cannot be expressed: "3840,1024" is cut in two, the type becomes
    // "1024" and the fifth field, REG_SZ, is not used.
    EXPECT_EQ(e[0].Data, "3840");
    EXPECT_EQ(e[0].ValueType, "1024");
    EXPECT_EQ(e[1].ValueName, " Name ");
    // The blank stays part of the type. ApplyRegistryEntries then rejects " REG_SZ" as an unknown
    // type, as the test of unwritable entries shows.
    EXPECT_EQ(e[1].ValueType, " REG_SZ");
    EXPECT_EQ(e[2].ValueName, "OnlyName");
    // Fields the line does not reach are empty strings, so an entry can be read without checking
    // how many fields the line had.
    EXPECT_EQ(e[2].Data, "");
    EXPECT_EQ(e[2].ValueType, "");
}

TEST(RegistryEntries, WildcardSegmentsFindTheFirstKeyOfThatName) {
    RegGame g("RegWild");
    std::string maker = g.game.MakeKey(false, "Maker", 0);
    g.game.MakeKey(false, "Maker\\Build7\\Options", 0);
    // This sibling begins with the letters "options". The search for the lower-case "options"
    // below expects no result, so neither a partial name nor a different letter case may count as
    // a hit.
    g.game.MakeKey(false, "Maker\\Build7\\options2", 0);
    const std::string found = maker + "\\Build7\\Options";
    // The first four cases put a different marker between the parent and the sought name: an
    // asterisk, an empty segment, a braced text and a segment with a question mark. Each leads to
    // the same key, though no key is called {6F1A} or ?x. An empty result means not found, or
    // nothing to look for after the marker.
    struct Case {
        std::string path, expected;
    } cases[] = {
        {maker + "\\*\\Options", found},
        {maker + "\\\\Options", found},
        {maker + "\\{6F1A}\\Options", found},
        {maker + "\\?x\\Options", found},
        {maker + "\\*\\options", ""},          // names compare with letter case
        {maker + "\\*\\Build7\\Options", ""},  // the sought name is one key name
        {maker + "\\*", ""},
        {maker + "\\*\\Missing", ""},
        {maker + "\\Build7", maker + "\\Build7"},  // no marker: unchanged
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveRegistryKeyWildcard(c.path), c.expected) << c.path;
}

// Data text is read the way Basic reads a leading number: &H starts hexadecimal, so "&H10" is 16,
// reading stops at the first foreign character, and text without a number is 0. Halves go to the
// even neighbour, so 2.5 gives 2 and 3.5 gives 4. "-1" is kept as its 32-bit pattern FFFFFFFF, the
// same bytes as 4294967295.
TEST(RegistryWrites, DwordDataIsTheLeadingNumberRoundedHalfToEven) {
    RegGame g("RegDword");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Values", 0);
    struct Case {
        const char* data;
        std::uint32_t expected;
    } cases[] = {{"&H10", 16}, {"12abc", 12}, {"abc", 0}, {"2.5", 2}, {"3.5", 4}, {" 7", 7},
                 {"-1", 0xFFFFFFFFu}, {"4294967295", 0xFFFFFFFFu}};
    std::vector<RegistryModEntry> entries;
    // Value names d0, d1 and so on tie each result to its case. Odd cases spell the type in lower
    // case, which shows that the type name is matched without regard to case.
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({key, "d" + std::to_string(i), cases[i].data, i % 2 ? "reg_dword" : "REG_DWORD"});
    EXPECT_TRUE(ApplyRegistryEntries(entries));
    EXPECT_EQ(boxes.Count(), 0u);
    std::string sub;
    // RootOf splits the path: it returns the root handle and leaves the remaining subkey in sub,
    // which is the pair RawRead needs.
    HKEY root = optimizetest::RootOf(key, sub);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto v = regtest::RawRead(root, sub, "d" + std::to_string(i));
        ASSERT_TRUE(v) << cases[i].data;
        EXPECT_EQ(v->type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(v->bytes, Dword(cases[i].expected)) << cases[i].data;
    }
}

// One bad entry must not stop the run. The six bad entries stand before the two good ones, so the
// good values can be present only if the loop went on after each failure.
TEST(RegistryWrites, EntriesThatCannotBeWrittenAreReportedAndTheOthersWritten) {
    RegGame g("RegBad");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Values", 0);
    std::vector<RegistryModEntry> entries = {
        {key + "\\Missing", "a", "1", "REG_SZ"},  // key does not exist: never created
        {key, "b", "x", " REG_SZ"},               // a type with a leading blank is none of the three
        {key, "c", "99999999999", "REG_DWORD"},   // beyond 32 bits
        {"Software\\Relative", "d", "1", "REG_SZ"},
        {"HKEY_CURRENT_USER", "e", "1", "REG_SZ"},
        {"", "f", "1", "REG_SZ"},
        {key, "ok", "AB", "REG_BINARY"},
        {key, "text", "Caf\xE9", "REG_SZ"},
    };
    // The result is false as soon as some entry failed, even though others were written; it does
    // not mean that nothing changed.
    EXPECT_FALSE(ApplyRegistryEntries(entries));
    // One box for each of the first six entries, in entry order, which is why Shown()[0] below
    // belongs to the missing key.
    ASSERT_EQ(boxes.Count(), 6u);
    for (const auto& b : boxes.Shown()) {
        EXPECT_EQ(b.Title, "Invalid Registry Entry");
        EXPECT_EQ(b.Style, static_cast<unsigned>(forms::vbOKOnly | forms::vbCritical));
        EXPECT_EQ(b.Text.find("Unable to process this registry entry\r\n\r\n"), 0u);
    }
    // The entry is shown as key, name and data joined by a comma and a blank, followed by an empty
    // line. The type is not part of it.
    EXPECT_NE(boxes.Shown()[0].Text.find(key + "\\Missing, a, 1\r\n\r\n"), std::string::npos);
    std::string sub;
    HKEY root = optimizetest::RootOf(key, sub);
    // Writing has to open an existing key and not create one; a created key would remain after a
    // restore that knows nothing of it.
    EXPECT_FALSE(regtest::RawKeyExists(root, sub + "\\Missing"));
    // An empty subkey addresses the root itself, where an entry that names a bare root would have
    // landed.
    EXPECT_FALSE(regtest::RawRead(HKEY_CURRENT_USER, "", "e"));
    auto bin = regtest::RawRead(root, sub, "ok");
    ASSERT_TRUE(bin);
    // REG_BINARY data is the text's own characters, here the two bytes 41 42. It is not parsed as
    // hexadecimal, which would give the single byte AB, and no null is added.
    EXPECT_EQ(bin->bytes, "AB");
    auto text = regtest::RawRead(root, sub, "text");
    ASSERT_TRUE(text);
    // The byte E9 has to come through unchanged. Comparing four bytes leaves the terminator out of
    // the check.
    EXPECT_EQ(text->bytes.substr(0, 4), "Caf\xE9");
}

// Optimize's registry step then restore's, for keys of either view: the
// values are written, the backup holds the values from before, and the
// restore brings every value back and deletes the backups.
class RegistryRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(RegistryRoundTrip, BackupWriteAndRestoreLeaveEveryValueAsItWas) {
    const bool view64 = GetParam();
    RegGame g(view64 ? "RegTrip64" : "RegTrip32");
    // This global selects the view the registry step works in, so it must be set before the first
    // run. The helper calls below pass their view explicitly and do not depend on it.
    Use64BitRegView = view64 ? 1 : 0;
    formstest::ScopedMessageBoxes boxes;
    const REGSAM view = ViewOf(view64);
    std::string video = g.game.MakeKey(true, "Game\\Video", view);
    std::string game2 = g.game.MakeKey(true, "Game2", view);
    std::string user = g.game.MakeKey(false, "Game", 0);
    std::string vsub, g2sub, usub;
    HKEY lm = optimizetest::RootOf(video, vsub);
    // The returned handle is dropped because Game2 lies under the same root as Video; just the
    // subkey is needed.
    optimizetest::RootOf(game2, g2sub);
    HKEY cu = optimizetest::RootOf(user, usub);
    regtest::RawWrite(lm, vsub, "Width", REG_DWORD, Dword(1024), view);
    regtest::RawWrite(lm, vsub, "Mode", REG_SZ, Sz("1024x768 caf\xE9"), view);
    // The length is given because the data starts with a null byte; built from the bare literal,
    // the string would be empty.
    regtest::RawWrite(lm, g2sub, "Wide", REG_BINARY, std::string("\x00\x01\xFF", 3), view);
    regtest::RawWrite(cu, usub, "Res", REG_SZ, Sz("1024x768"));
    // The other view must not be touched (nor used for the backup).
    std::string otherVideo = g.game.MakeKey(true, "Game\\Video", ViewOf(!view64));
    // The other view gets 640 where the tested one has 1024, so a read, write or import that goes
    // to the wrong view shows up as a wrong number.
    regtest::RawWrite(lm, vsub, "Width", REG_DWORD, Dword(640), ViewOf(!view64));

    const std::string gameKey = video.substr(0, video.rfind('\\'));
    g.Lines({video + ",Width,3840,REG_DWORD", video + ",Mode,3840x1024,REG_SZ", game2 + ",Wide,AB,REG_BINARY",
             user + ",Res,3840x1024,REG_SZ"});
    // Taken after the setup writes and before the first run. These are the states the restore has
    // to reach again, whatever happens in between.
    const KeySnapshot before = SnapshotKey(lm, vsub, view), before2 = SnapshotKey(lm, g2sub, view),
                      beforeUser = SnapshotKey(cu, usub, 0);

    // The argument false runs the optimize side, backup first and then write; true runs the
    // restore.
    RegistryRunResult r = BackupOrRestoreRegistry(false);
    // Calling front() on an empty list would be undefined, but googletest evaluates the streamed
    // message just when the expectation fails, and then there is a problem to show.
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(r.valuesWritten, 4);
    EXPECT_EQ(boxes.Count(), 0u);
    // RawRead gives an optional and this dereferences it without a check. It relies on the value
    // having been written in the setup above.
    EXPECT_EQ(regtest::RawRead(lm, vsub, "Width", view)->bytes, Dword(3840));
    EXPECT_EQ(regtest::RawRead(lm, g2sub, "Wide", view)->bytes, "AB");
    EXPECT_EQ(regtest::RawRead(lm, vsub, "Width", ViewOf(!view64))->bytes, Dword(640));

    // Game's export does not cover Game2, so Game2 has a backup of its own.
    std::vector<std::string> names = fstest::FolderEntries(g.game.Folder());
    int regFiles = 0;
    // The length test comes first because size() - 4 would wrap around for a shorter name and make
    // substr throw. The comparison yields a bool that adds 0 or 1 to the count.
    for (const std::string& n : names) regFiles += n.size() > 4 && n.substr(n.size() - 4) == ".reg";
    EXPECT_EQ(regFiles, 3);
    std::optional<RegFileContent> first = ReadRegFile(g.BackupFile(0));
    ASSERT_TRUE(first);
    // Finding 1024 proves two things at once: the export ran before the write, which put 3840
    // there, and it read the tested view, since the other one holds 640.
    bool width1024 = false;
    for (const RegFileValue& v : first->Values)
        width1024 = width1024 || (v.Name == L"Width" && v.Data == Dword(1024));
    EXPECT_TRUE(width1024) << "the backup holds the written view from before the write";

    // A second optimize makes no new export: the backup keeps the first state.
    const std::string firstBytes = fstest::ReadBytes(g.BackupFile(0));
    // A change between the two runs. Had the second run exported again, the backup would hold 2000
    // in place of 1024 and the original state would be lost.
    regtest::RawWrite(lm, vsub, "Width", REG_DWORD, Dword(2000), view);
    r = BackupOrRestoreRegistry(false);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(fstest::ReadBytes(g.BackupFile(0)), firstBytes);

    r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    // On a restore the count is of imported backups and not of values: three files here, although
    // four values were written.
    EXPECT_EQ(r.valuesWritten, 3);
    // The comparison is with the state before the first run, so both the 3840 of the optimize and
    // the 2000 set by hand have to be gone.
    EXPECT_EQ(SnapshotKey(lm, vsub, view), before);
    EXPECT_EQ(SnapshotKey(lm, g2sub, view), before2);
    EXPECT_EQ(SnapshotKey(cu, usub, 0), beforeUser);
    // The import has to go to the tested view too. Imported into the other one, Video's backup
    // would turn this 640 into 1024.
    EXPECT_EQ(regtest::RawRead(lm, vsub, "Width", ViewOf(!view64))->bytes, Dword(640));
    for (const std::string& n : fstest::FolderEntries(g.game.Folder()))
        EXPECT_FALSE(n.size() > 4 && n.substr(n.size() - 4) == ".reg") << n;
    (void)gameKey;
    (void)otherVideo;
}

// Runs the round trip once for each view. The name function makes a failure read View32 or View64
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(BothViews, RegistryRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "View64" : "View32"; });

TEST(RegistryBackup, AValueWhoseBackupFailsIsNotWrittenAndReported) {
    RegGame g("RegNoExport");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0);
    std::string sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    regtest::RawWrite(cu, sub, "Res", REG_SZ, Sz("1024"));
    // The editor cannot write its export where a folder has the file's name.
    fstest::MakeFolder(g.BackupFile(0));
    g.Lines({key + ",Res,3840,REG_SZ"});
    // The export fails on the folder, so the value must be skipped: once written without a backup,
    // the old 1024 could not be brought back.
    RegistryRunResult r = BackupOrRestoreRegistry(false);
    ASSERT_EQ(r.problems.size(), 1u);
    // The problem names the key and the value that were left alone, so the user can tell which
    // setting was not applied.
    EXPECT_NE(r.problems[0].find(key + ", Res"), std::string::npos) << r.problems[0];
    EXPECT_EQ(r.valuesWritten, 0);
    EXPECT_EQ(regtest::RawRead(cu, sub, "Res")->bytes, Sz("1024"));
    // The obstacle is a directory, so it needs RemoveDirectoryA; DeleteFileA does not remove
    // folders.
    RemoveDirectoryA(g.BackupFile(0).c_str());
}

TEST(RegistryBackup, KeysThatAreNotWholePathsAreReportedOnceAndNeitherExportedNorWritten) {
    RegGame g("RegRelative");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0);
    std::string sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    regtest::RawWrite(cu, sub, "Res", REG_SZ, Sz("1024"));
    const std::string relative = sub;  // the same key without its root
    // One usable line and two that are not whole paths: the first lacks its root and the second is
    // a root without a subkey. The relative one names the same key with other data, so a wrong
    // write would show as 1 in place of 3840.
    g.Lines({key + ",Res,3840,REG_SZ", relative + ",Res,1,REG_SZ", "HKEY_CURRENT_USER,PntRootValue,1,REG_SZ"});
    RegistryRunResult r = BackupOrRestoreRegistry(false);
    // Entries with an unusable key are reported through message boxes when they are written, not
    // through the problems list. A backup attempt for them would add a second report here.
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(r.valuesWritten, 1);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_NE(boxes.Shown()[0].Text.find(relative + ", Res, 1"), std::string::npos);
    EXPECT_NE(boxes.Shown()[1].Text.find("HKEY_CURRENT_USER, PntRootValue, 1"), std::string::npos);
    EXPECT_EQ(regtest::RawRead(cu, sub, "Res")->bytes.substr(0, 4), "3840");
    EXPECT_FALSE(regtest::RawRead(HKEY_CURRENT_USER, "", "PntRootValue"));
    // The text test lists the relative path and the bare root, which keep
    // their numbers but are never exported; the whole key gets a backup of
    // its own, the only file.
    EXPECT_EQ(GetDistinctRootKeys(GetRegistryModEntries()),
              (std::vector<std::string>{relative, "HKEY_CURRENT_USER"}));
    // Numbers 0 and 1 belong to the two listed texts and stay unused. The whole key is missing
    // from that list because it begins with the bare root, so its backup takes the next number, 2.
    EXPECT_FALSE(FileSystem::FileExists(g.BackupFile(0)));
    EXPECT_FALSE(FileSystem::FileExists(g.BackupFile(1)));
    std::optional<RegFileContent> backup = ReadRegFile(g.BackupFile(2));
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->Keys.size(), 1u);
    EXPECT_TRUE(backup->HasKey(key));
    // The two unusable lines are no obstacle to the restore, which needs just the one backup that
    // exists.
    EXPECT_TRUE(BackupOrRestoreRegistry(true).problems.empty());
}

TEST(RegistryBackup, AMissingKeyIsNotExportedAndItsValueReported) {
    RegGame g("RegMissingKey");
    formstest::ScopedMessageBoxes boxes;
    // MakeKey creates the parent alone; the last segment is merely added to the text, so the key
    // does not exist when the step runs.
    std::string key = g.game.MakeKey(false, "Game", 0) + "\\NotThere";
    g.Lines({key + ",Res,3840,REG_SZ"});
    RegistryRunResult r = BackupOrRestoreRegistry(false);
    EXPECT_EQ(r.valuesWritten, 0);
    // The single box comes from the write, which does not create keys. With no key there is
    // nothing to export, so no file is expected either.
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_FALSE(FileSystem::FileExists(g.BackupFile(0)));
}

TEST(RegistryBackup, TheHeaderImportLeavesAFileOfThatNameAlone) {
    RegGame g("RegHeader");
    formstest::ScopedMessageBoxes boxes;
    char drive[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableA("SystemDrive", drive, MAX_PATH), 0u);
    const std::string header = std::string(drive) + "\\tmpReg.reg";
    const bool existed = FileSystem::FileExists(header);
    // The path is in the root of the real system drive, so a file already there belongs to the
    // machine. Its bytes are kept here and written back at the end.
    const std::string saved = existed ? fstest::ReadBytes(header) : std::string();
    ASSERT_TRUE(fstest::WriteBytes(header, "not the program's file"));
    std::string key = g.game.MakeKey(false, "Game", 0);
    g.Lines({key + ",Res,3840,REG_SZ"});
    BackupOrRestoreRegistry(false);
    // The file must be neither overwritten nor deleted by the run, even though its name is the one
    // the header import might use.
    EXPECT_EQ(fstest::ReadBytes(header), "not the program's file");
    if (existed)
        fstest::WriteBytes(header, saved);
    else
        DeleteFileA(header.c_str());
    // The run above wrote Res and left a backup; this undoes both.
    BackupOrRestoreRegistry(true);
}

// Every backup of the recipe's keys is imported, the newest first and the
// oldest last (older names before current ones, then by age), so the oldest
// copy of a value decides.
TEST(RegistryRestore, EveryBackupOfTheRecipesKeysIsImportedOldestLast) {
    RegGame g("RegRestoreAll");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0);
    std::string sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    // Builds a file in the editor's version 5 format: the mark FF FE and then UTF-16 text, copied
    // as raw bytes because wchar_t has two bytes on Windows. Widening char by char is right for
    // ASCII keys and values, which is what the test uses.
    auto regFile = [&](const std::string& value) {
        std::wstring text = L"Windows Registry Editor Version 5.00\r\n\r\n[" +
                            std::wstring(key.begin(), key.end()) + L"]\r\n\"Res\"=\"" +
                            std::wstring(value.begin(), value.end()) + L"\"\r\n\r\n";
        return std::string("\xFF\xFE", 2) +
               std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    };
    // By write time: current, later, then the older name; the older name is
    // older whatever its time says.
    const std::string later = RegistryBackupFileName(CurrentGame, 3), current = RegistryBackupFileName(CurrentGame, 0),
                      legacy = LegacyRegistryBackupFileName(CurrentGame, 0);
    ASSERT_TRUE(fstest::WriteBytes(later, regFile("later")));
    ASSERT_TRUE(fstest::WriteBytes(current, regFile("current")));
    ASSERT_TRUE(fstest::WriteBytes(legacy, regFile("older")));
    FILETIME t{};
    GetSystemTimeAsFileTime(&t);
    // A FILETIME is two 32-bit halves, so adding to it needs the 64-bit union to carry from the
    // low half into the high one.
    ULARGE_INTEGER u{};
    u.LowPart = t.dwLowDateTime;
    u.HighPart = t.dwHighDateTime;
    for (const std::string* f : {&current, &later, &legacy}) {
        // FILETIME counts units of 100 nanoseconds, so 10000000 is one second. The value of u is
        // not reset, so the files get one, two and three minutes after now.
        u.QuadPart += 10000000ULL * 60;  // each a minute newer than the one before
        FILETIME ft{u.LowPart, u.HighPart};
        ASSERT_TRUE(SetLastWriteTime(*f, ft));
    }
    // Another game whose name starts like this one's keeps its backups.
    const std::string otherGame = g.game.Folder() + "Velkor_" + CurrentGame.GameName + "_x_0.reg";
    ASSERT_TRUE(fstest::WriteBytes(otherGame, regFile("other")));
    g.Lines({key + ",Res,3840,REG_SZ"});

    RegistryRunResult r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    // Three files are counted and not four: the one with the longer game name is neither imported
    // here nor deleted below.
    EXPECT_EQ(r.valuesWritten, 3);
    // The imports run later, current, older, and each overwrites Res, so the last one stays.
    // Sorted by time alone, the older name would come first as the newest file and "current" would
    // remain.
    EXPECT_EQ(regtest::RawRead(cu, sub, "Res")->bytes.substr(0, 5), "older");
    EXPECT_FALSE(FileSystem::FileExists(legacy));
    EXPECT_FALSE(FileSystem::FileExists(current));
    EXPECT_FALSE(FileSystem::FileExists(later));
    EXPECT_TRUE(FileSystem::FileExists(otherGame));
}

TEST(RegistryFiles, DeletionLinesAreReadAndAnImportIsCheckedToHaveRemovedThem) {
    RegGame g("RegDeletions");
    std::string key = g.game.MakeKey(false, "Game", 0);
    std::string sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    const std::wstring wkey(key.begin(), key.end());
    // The text holds one value to set, three to delete and one key to delete. "@" stands for the
    // key's default value, whose name is read as the empty string. The last name has escaped
    // quotes and blanks around its equals sign, and both must be understood.
    std::wstring text = L"Windows Registry Editor Version 5.00\r\n\r\n[" + wkey + L"]\r\n\"Keep\"=\"k\"\r\n" +
                        L"\"Gone\"=-\r\n@=-\r\n\"Say \\\"hi\\\"\" = -\r\n\r\n[-" + wkey + L"\\Old]\r\n";
    const std::string file = g.game.Folder() + "deletions.reg";
    ASSERT_TRUE(fstest::WriteBytes(file, std::string("\xFF\xFE", 2) + std::string(reinterpret_cast<const char*>(text.data()),
                                                                                 text.size() * sizeof(wchar_t))));
    std::optional<RegFileContent> content = ReadRegFile(file);
    ASSERT_TRUE(content);
    ASSERT_EQ(content->Values.size(), 1u);
    std::vector<std::wstring> deleted;
    for (const RegFileValue& v : content->Deleted) deleted.push_back(v.Name);
    EXPECT_EQ(deleted, (std::vector<std::wstring>{L"Gone", L"", L"Say \"hi\""}));
    // A value counts as mentioned whether the file sets or deletes it, and names match without
    // regard to case, as they do in the registry.
    EXPECT_TRUE(content->Mentions(wkey, L"gone"));
    EXPECT_TRUE(content->Mentions(wkey, L"Keep"));
    EXPECT_FALSE(content->Mentions(wkey, L"Other"));
    // The key in the [-...\\Old] line is to be removed, so it is not listed among the keys the
    // file holds.
    EXPECT_EQ(content->Keys, std::vector<std::wstring>{wkey});

    // No file is imported here. The test sets up by hand what an import would leave: Keep present
    // with its data, the deleted names absent.
    regtest::RawWrite(cu, sub, "Keep", REG_SZ, Sz("k"));
    // An empty string means the registry agrees with the file; otherwise the text says what
    // differs.
    EXPECT_EQ(content->VerifyInRegistry(false), "");
    // Each name is written, checked and removed again before the next, so each complaint can come
    // from that one value alone. The empty name writes and deletes the default value.
    for (const char* name : {"Gone", "", "Say \"hi\""}) {
        regtest::RawWrite(cu, sub, name, REG_SZ, Sz("left over"));
        std::string why = content->VerifyInRegistry(false);
        EXPECT_NE(why.find("still there"), std::string::npos) << name << ": " << why;
        RegDeleteKeyValueA(cu, sub.c_str(), name);
    }
}

// A value the recipe gains after the first optimize, absent from the
// registry and from the kept backup, is deleted by the restore too.
TEST(RegistryBackup, AKeptBackupLearnsToDeleteAValueAddedToTheRecipeLater) {
    RegGame g("RegLaterValue");
    formstest::ScopedMessageBoxes boxes;
    std::string key = g.game.MakeKey(false, "Game", 0);
    std::string sub;
    HKEY cu = optimizetest::RootOf(key, sub);
    regtest::RawWrite(cu, sub, "Res", REG_SZ, Sz("1024"));
    const KeySnapshot before = SnapshotKey(cu, sub, 0);
    g.Lines({key + ",Res,3840,REG_SZ"});
    ASSERT_TRUE(BackupOrRestoreRegistry(false).problems.empty());
    std::optional<RegFileContent> first = ReadRegFile(g.BackupFile(0));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Deleted.empty()) << "an existing value gets no deletion";

    // Later does not exist in the registry at this point, so an export has nothing to record for
    // it. Its absence has to be noted as a deletion.
    g.Lines({key + ",Res,3840,REG_SZ", key + ",Later,1,REG_DWORD"});
    RegistryRunResult r = BackupOrRestoreRegistry(false);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(r.valuesWritten, 2);
    std::optional<RegFileContent> second = ReadRegFile(g.BackupFile(0));
    ASSERT_TRUE(second);
    // Importing a file merges it into the key and leaves values it does not mention. Without this
    // deletion line, Later would outlive the restore.
    ASSERT_EQ(second->Deleted.size(), 1u);
    EXPECT_EQ(second->Deleted[0].Name, L"Later");
    // The kept backup is amended and not exported anew, so the number of saved values stays the
    // same.
    EXPECT_EQ(second->Values.size(), first->Values.size());

    r = BackupOrRestoreRegistry(true);
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    // Equal snapshots mean that Res is back at 1024 and that Later is gone.
    EXPECT_EQ(SnapshotKey(cu, sub, 0), before);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(RegistryRestore, ABackupWhoseImportFailsIsKeptAndReported) {
    RegGame g("RegRestoreFail");
    formstest::ScopedMessageBoxes boxes;
    // Two kinds of failure: a file that cannot be read as a registry file at all, and one that
    // reads well but whose key cannot be created.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", "this is no registry file"},
        // A well-formed file for a key the editor cannot make (no root of that name).
        {"unknown root",
         [] {
             std::wstring t = L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_NO_SUCH_ROOT\\PntTest]\r\n\"a\"=\"b\"\r\n";
             return std::string("\xFF\xFE", 2) +
                    std::string(reinterpret_cast<const char*>(t.data()), t.size() * sizeof(wchar_t));
         }()},
    };
    for (const Case& c : cases) {
        const std::string file = RegistryBackupFileName(CurrentGame, 0);
        ASSERT_TRUE(fstest::WriteBytes(file, c.bytes));
        RegistryRunResult r = BackupOrRestoreRegistry(true);
        ASSERT_EQ(r.problems.size(), 1u) << c.what;
        EXPECT_NE(r.problems[0].find(file), std::string::npos) << r.problems[0];
        // After a failed import the backup may be the last copy of the old values, so it has to
        // stay, byte for byte.
        EXPECT_EQ(fstest::ReadBytes(file), c.bytes) << c.what;
        // A failed backup is kept on purpose, so the test removes it itself.
        DeleteFileA(file.c_str());
    }
}
