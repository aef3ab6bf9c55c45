// Reading recipes into game records: finding and verifying the install
// folder, the registry view that follows the find, user locations, and the
// configuration-file paths with their modification lines.
#include <gtest/gtest.h>

#include <windows.h>

#include "recipes/Keywords.h"
#include "recipes/RecipeReader.h"
#include "services/cPrivateProfile.h"
#include "services/cRegistry.h"
#include "services/FileSystem.h"
#include "support/FsTestUtil.h"
#include "support/RecipeFixture.h"

using recipetest::Lines;
using recipetest::Recipe;
using recipetest::RecipeSandbox;

namespace {

// Shared fixture for the recipe tests. GoogleTest builds a new object for each test, but the
// mOptimize members outlive it, so what one test leaves in CurrentGame would otherwise reach the
// next. Use64BitRegView is not set here; tests that check it do so after a ReadRecipe call.
class RecipeReader : public testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts below depend on this size: #VELKORW becomes 3840, #VELKORH becomes
        // 1024, and a #RESDEPENDENT section is searched for the row 3840x1024. Changing it means
        // changing those expectations too.
        mOptimize::SelectedWidth = 3840;
        mOptimize::SelectedHeight = 1024;
        mOptimize::CurrentGame = GameRecipe();
    }

    // Cuts the last character without looking at it, so pass a folder that ends in a backslash. It
    // is needed because MakeGame returns "...\Foo\" while GameRecipe::GameFolder is expected as
    // "...\Foo".
    static std::string NoSlash(const std::string& folder) { return folder.substr(0, folder.size() - 1); }

    // Built before SetUp runs and destroyed after the test body, so each test writes its recipes,
    // games and registry values through its own box.
    RecipeSandbox box_{"Reader"};
};

TEST(RecipeText, StripQuotesAndEmptyCfgEntries)
{
    EXPECT_EQ(mOptimize::StripQuotes("\"C:\\Games\\Foo\\foo.exe\""), "C:\\Games\\Foo\\foo.exe");
    // Quotes inside the text go as well as an enclosing pair, and two in a row leave nothing
    // behind.
    EXPECT_EQ(mOptimize::StripQuotes("a\"b\"\"c"), "abc");
    EXPECT_EQ(mOptimize::StripQuotes("plain"), "plain");

    // An entry stays when something other than a second equals sign follows the first one.
    // "CFG.3=b.cfg=x" therefore survives with its later equals sign, while "CFG.4==c" is dropped
    // like "CFG.2=", and "plain" goes because it has no equals sign.
    const std::vector<std::string> lines = {"CFG.1=a.ini", "CFG.2=", "plain", "CFG.3=b.cfg=x", "CFG.4==c"};
    EXPECT_EQ(mOptimize::RemoveEmptyCfgEntries(lines), (std::vector<std::string>{"CFG.1=a.ini", "CFG.3=b.cfg=x"}));
    // When nothing survives, the result is one empty string and not an empty list, so code that
    // takes the first element always has one. The blank configuration entry tested further down
    // has the same shape.
    EXPECT_EQ(mOptimize::RemoveEmptyCfgEntries({"CFG.1=", "x"}), std::vector<std::string>{""});
    EXPECT_EQ(mOptimize::RemoveEmptyCfgEntries({}), std::vector<std::string>{""});
}

TEST_F(RecipeReader, SectionsReadOnceAnswerAsTheProfileFunctions)
{
    // The text mixes the shapes where a hand-written parser can easily differ from Windows: a key
    // before any section, indented keys and comments, blank lines, a line without a key, both
    // kinds of line ending, a section given twice under different case, and headers with an extra
    // or absent closing bracket.
    const std::string path = box_.WriteFile("sections.txt",
        "orphan=1\r\n"
        "[GAMEINFO]\r\n"
        "  GAMEEXE  =  game.exe  \r\n"
        "\tUSERLOC=\t\"C:\\Games\\x.exe\"\r\n"
        "; a comment\r\n"
        "   ;indented comment=1\r\n"
        "# hash line\r\n"
        "\r\n"
        "   \r\n"
        "plain line\r\n"
        "MSG1=a=b ; trailing\r\n"
        "EMPTY=\r\n"
        "=novalue\r\n"
        "[cfg]\n"
        "CFG.1=a.ini\n"
        "CFG.1=again.ini\n"
        "[Only Comments]\r\n"
        ";x\r\n"
        "[Empty]\r\n"
        "[GameInfo]\r\n"
        "GAMEEXE=second.exe\r\n"
        "[Odd]Name]\r\n"
        "k=v\r\n"
        "[NoClose\r\n"
        "after=1\r\n"
        "  [ Spaced Name ]  \r\n"
        "k=v\r\n");
    cPrivateProfile profile;
    // One object answers the whole list of names below, so a lookup must not disturb what later
    // lookups return.
    mOptimize::RecipeSections sections(path);
    // The expected lists are not written out: the system's own answer is the reference. Asking for
    // both GAMEINFO and gameinfo checks that case is ignored, and "Missing" and "orphan" check
    // names that have no section header.
    for (const char* name : {"GAMEINFO", "gameinfo", "CFG", "Only Comments", "Empty", "Odd]Name", "NoClose",
                             "Spaced Name", "Missing", "", "orphan"})
        EXPECT_EQ(sections.Get(name), profile.GetIniSection(path, name)) << name;

    // A Unicode recipe is read by the system with its conversions.
    const std::string utf8 = box_.WriteFile("utf8.txt", "\xEF\xBB\xBF[GAMEINFO]\r\nGAMEEXE=game.exe\r\n");
    EXPECT_EQ(mOptimize::RecipeSections(utf8).Get("GAMEINFO"), profile.GetIniSection(utf8, "GAMEINFO"));
}

// A ReplaceCFG section is lines with an empty key; each must reach the file's
// mod lines in order, as Windows reads the section (Wine's profile function
// keeps only the first of consecutive ones, so the expected lists are
// written out here instead of asked of it). Unicode recipes and recipes with
// NUL bytes take the system's path, plain ones the reader's own.
TEST_F(RecipeReader, EveryLineOfACfgSectionReachesItsMods)
{
    const std::string game = box_.MakeGame("Replace", "replace.exe");
    // The file has to exist under the game folder so that CFG.1 leads to one entry with a known
    // path; its content plays no part in the checks.
    box_.WriteFile(game + "all.cfg", "old\r\n");
    const std::vector<std::string> replaceCfg = {"=[Video]", "=Width=3840", "="};
    // Holds the lines that get changed or dropped. "  =  b  " must come back as "=b", the comment
    // and the blank line vanish, and both "=a" lines stay in their places, so duplicates must not
    // be merged.
    const std::vector<std::string> later = {"k=1", "=a", "  =  b  ", "; comment", "", "=a", "plain", "="};
    const std::vector<std::string> repeated = {"k=1", "k=2", "=x", "k=1"};
    // Builds the same recipe around different modification lines. The section placed after [CFG.1]
    // shows that the reader stops at the next header: its "=1" and "=2" must not turn up among the
    // mods.
    const auto text = [&](const std::vector<std::string>& mods) {
        return Recipe().Info("USERLOC", game + "replace.exe").Info("GAMEEXE", "replace.exe")
            .Cfg("CFG.1", "all.cfg", mods).Section("Other", {"=1", "=2"}).Text();
    };
    // Puts a zero byte after each character, which is little-endian UTF-16 for ASCII text only:
    // "A" becomes 41 00. The leading FF FE is the byte-order mark that identifies the encoding.
    const auto utf16 = [](const std::string& ascii) {
        std::string bytes = "\xFF\xFE";
        for (char c : ascii) bytes += std::string{c, '\0'};
        return bytes;
    };
    const std::string withNul = std::string("[Stray]\r\nx=\0\r\n", 16);
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> mods;
    } cases[] = {
        {"empty keys first", text(replaceCfg), replaceCfg},
        {"empty keys later and repeated", text(later), {"k=1", "=a", "=b", "=a", "plain", "="}},
        {"keys repeated", text(repeated), repeated},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + text(replaceCfg), replaceCfg},
        {"UTF-16 with byte-order mark", utf16(text(replaceCfg)), replaceCfg},
        {"NUL byte elsewhere", text(replaceCfg) + withNul, replaceCfg},
        {"UTF-16, empty keys later", utf16(text(later)), {"k=1", "=a", "=b", "=a", "plain", "="}},
    };
    // Each round overwrites the same recipe file and checks two levels: the section as
    // RecipeSections returns it, and the mods that ReadRecipe hands on. A line lost between the
    // two shows up in the second check alone.
    for (const auto& c : cases) {
        const std::string path = box_.WriteRecipe("Replace", c.bytes);
        EXPECT_EQ(mOptimize::RecipeSections(path).Get("cfg.1"), c.mods) << c.what;
        EXPECT_EQ(mOptimize::RecipeSections(path).Get("OTHER"), (std::vector<std::string>{"=1", "=2"})) << c.what;
        const GameRecipe r = mOptimize::ReadRecipe("Replace");
        // ASSERT and not EXPECT, because the lines after it index the first element.
        ASSERT_EQ(r.CfgFiles.size(), 1u) << c.what;
        EXPECT_EQ(r.CfgFiles[0].Path, game + "all.cfg") << c.what;
        EXPECT_EQ(r.CfgFiles[0].Mods, c.mods) << c.what;
    }
}

TEST_F(RecipeReader, LocationFolder)
{
    const std::string game = box_.MakeGame("Foo", "foo.exe");
    box_.WriteFile(game + "readme.txt", "read me");
    // Used by the last row only, where the executable name is empty and the current game's name
    // takes its place. "C:\Games\Foo\current.exe" then loses "current.exe" and leaves
    // "C:\Games\Foo\".
    mOptimize::CurrentGame.GameExe = "current.exe";
    // The executable name is cut from the end of the location without regard to case, so FOO.EXE
    // matches foo.exe. A location that does not end in it is taken as a folder and gets a closing
    // backslash if it lacks one. An empty location stays empty and does not become a lone
    // backslash.
    const struct {
        std::string location, exe, expected;
    } cases[] = {
        {"", "foo.exe", ""},
        {"C:\\Games\\Foo\\foo.exe", "foo.exe", "C:\\Games\\Foo\\"},
        {"C:\\Games\\Foo\\FOO.EXE", "foo.exe", "C:\\Games\\Foo\\"},
        {"C:\\Games\\Foo", "foo.exe", "C:\\Games\\Foo\\"},
        {"C:\\Games\\Foo\\", "", "C:\\Games\\Foo\\"},
        {game + "readme.txt", "other.exe", game},               // an existing file gives its folder
        {"C:\\Games\\Foo\\current.exe", "", "C:\\Games\\Foo\\"},  // empty name: the current game's
    };
    for (const auto& c : cases)
        EXPECT_EQ(mOptimize::GetLocationFolder(c.location, c.exe), c.expected) << c.location << " / " << c.exe;
}

TEST_F(RecipeReader, MissingRecipeAndTemplateGiveTheEmptyRecord)
{
    // These recipes exist and carry a GAMEEXE, so an empty GameExe below shows that the name was
    // refused, not that the file was absent. "_blank" is recognised in the middle of a name and in
    // lower case too.
    box_.WriteRecipe("_BLANK", Recipe().Info("GAMEEXE", "x.exe"));
    box_.WriteRecipe("Game_blank_copy", Recipe().Info("GAMEEXE", "x.exe"));
    for (const char* name : {"NoSuchGame", "_BLANK", "_BLANK.txt", "Game_blank_copy.txt"}) {
        GameRecipe r = mOptimize::ReadRecipe(name);
        EXPECT_TRUE(r.GameName.empty()) << name;
        EXPECT_TRUE(r.GameExe.empty()) << name;
        // The list is really empty here. A recipe that was read but yields no files gives one
        // blank entry instead, as BlankConfigurationEntry shows.
        EXPECT_TRUE(r.CfgFiles.empty()) << name;
        EXPECT_TRUE(r.HowToLines.empty()) << name;
    }
}

// A file in the recipe folder far larger than a recipe (1.6 GB would not
// fit the program's memory) is not read: it gives a game without location
// or files, and stays as it is.
TEST_F(RecipeReader, ARecipeFarTooLargeIsNotRead)
{
    const std::string path = box_.ModsFolder() + "Huge.txt";
    // Without the large file the test would pass on a merely missing recipe, so a failure to
    // create it ends the test here.
    ASSERT_TRUE(fstest::MakeLargeFile(path, 1600ull << 20));
    // Declared outside the macro so that the record can still be examined after the guarded call.
    GameRecipe r;
    EXPECT_NO_THROW(r = mOptimize::ReadRecipe("Huge"));
    EXPECT_TRUE(r.GameExe.empty());
    EXPECT_TRUE(r.GameFolder.empty());
    for (const CfgFileEntry& e : r.CfgFiles) EXPECT_EQ(e.Path, "");  // at most the blank entry
    EXPECT_EQ(FileSystem::FileSize(path), std::optional<std::uint64_t>(1600ull << 20));
    // The checks above are EXPECTs, which let the test run on after a failure, so this line is
    // reached and the large file does not stay on the disk.
    DeleteFileA(path.c_str());
}

TEST_F(RecipeReader, FindsAGameThroughEachKindOfLocation)
{
    const std::string game = box_.MakeGame("Foo", "foo.exe");
    // One game folder is reached from several hives and value shapes: with and without a closing
    // backslash, as a quoted path to the executable, and as a picked file. The folder found must
    // be the same each time. The Set...Value helpers return the text that goes into GAMELOC.
    const struct {
        std::string name;
        std::string gameloc;
        std::string userloc;
        // The value expected in Use64BitRegView afterwards: 0 for the 32-bit view, 1 for the
        // 64-bit one. The user location reads no registry value for the game folder, so its row
        // leaves the view unchecked.
        int64_t expectedView;   // -1: not checked
    } cases[] = {
        {"Hklm32", box_.SetHklm32Value("Hklm32", "InstallPath", NoSlash(game)), "", 0},
        {"Hklm64", box_.SetHklm64Value("Hklm64", "InstallPath", NoSlash(game)), "", 1},
        {"Hkcu", box_.SetHkcuValue("Hkcu", "InstallPath", game), "", 1},
        {"Quoted", box_.SetHkcuValue("Quoted", "Exe", "\"" + game + "foo.exe\""), "", 1},
        {"ShortForm", box_.SetHklmShortFormValue("ShortForm", "Path", game), "", 0},
        {"User", "", game + "foo.exe", -1},
    };
    // On 32-bit Windows there is no separate 64-bit view, so the rows that expect 1 would make no
    // sense.
    ASSERT_TRUE(cRegistry::Is64Bit());  // the prefix is 64-bit
    for (const auto& c : cases) {
        Recipe recipe;
        // A line is left out when its value is empty. An empty GAMELOC together with an empty
        // USERLOC has a meaning of its own, tested in UserLocationAndLocationLines.
        if (!c.gameloc.empty()) recipe.Info("GAMELOC", c.gameloc);
        if (!c.userloc.empty()) recipe.Info("USERLOC", c.userloc);
        recipe.Info("GAMEEXE", "foo.exe");
        box_.WriteRecipe(c.name, recipe);

        GameRecipe r = mOptimize::ReadRecipe(c.name);
        EXPECT_EQ(r.GameName, c.name);
        EXPECT_EQ(r.GameFolder, NoSlash(game)) << c.name;
        EXPECT_FALSE(r.NoLocationInfo) << c.name;
        if (c.expectedView >= 0) {
            EXPECT_EQ(mOptimize::Use64BitRegView, c.expectedView) << c.name;
        }
    }
}

TEST_F(RecipeReader, RegistryViewFollowsTheFind)
{
    // A 32-bit installer's location exists only in the 32-bit view: the
    // game's registry work must go there, not to the 64-bit view.
    const std::string game = box_.MakeGame("Old", "old.exe");
    box_.WriteRecipe("Old", Recipe().Info("GAMELOC", box_.SetHklm32Value("Old", "Path", game)).Info("GAMEEXE", "old.exe"));
    box_.WriteRecipe("Gone", Recipe().Info("GAMELOC", box_.MissingValue("Gone")).Info("GAMEEXE", "old.exe"));

    EXPECT_FALSE(mOptimize::ReadRecipe("Old").GameFolder.empty());
    EXPECT_EQ(mOptimize::Use64BitRegView, 0);

    // A lookup that finds nothing ends with view 0. The row FoundThenMissing in
    // RepeatedLocationLines checks the same after a find that had selected view 1.
    GameRecipe gone = mOptimize::ReadRecipe("Gone");
    EXPECT_TRUE(gone.GameFolder.empty());
    EXPECT_EQ(mOptimize::Use64BitRegView, 0);

    // A value read with that view is the same value.
    EXPECT_EQ(mOptimize::RegAccess().GetStringValue(box_.HklmKey("Old"), "Path", mOptimize::Use64BitRegView).Text(),
              game);
}

TEST_F(RecipeReader, RegistryLocationForms)
{
    const std::string game = box_.MakeGame("Shapes", "shapes.exe");
    // Makes "shapes.old" a real folder with a file in it. The row ThreeLetterSuffix shows that the
    // ending still decides: the value is treated as a file path and the parent folder is used.
    box_.WriteFile(game + "shapes.old\\keep.txt", "x");
    // The data need not name an existing file. This test writes no launcher.exe.config, yet the
    // folder in front of that name is accepted because the game's executable lies there. Where the
    // executable cannot be found, as in WrongFolder, the result is an empty folder.
    const struct {
        const char* name;
        std::string data;
        bool found;
    } cases[] = {
        {"Folder", NoSlash(game), true},
        {"FolderSlash", game, true},
        {"ExePath", game + "shapes.exe", true},
        {"ExeConfig", game + "launcher.exe.config", true},    // holds ".exe": its folder is used
        {"ThreeLetterSuffix", game + "shapes.old", true},     // ends like a file name: its folder is used
        {"Empty", "", false},
        {"WrongFolder", box_.GamesFolder() + "Elsewhere", false},
    };
    for (const auto& c : cases) {
        box_.WriteRecipe(c.name, Recipe().Info("GAMELOC", box_.SetHkcuValue(c.name, "Loc", c.data)).Info("GAMEEXE", "shapes.exe"));
        // The recipe is asked for with an upper-case extension, while GameName must come back
        // without it.
        GameRecipe r = mOptimize::ReadRecipe(std::string(c.name) + ".TXT");
        EXPECT_EQ(r.GameName, c.name);
        EXPECT_EQ(r.GameFolder, c.found ? NoSlash(game) : "") << c.name;
    }
}

TEST_F(RecipeReader, MalformedLocationsReadNothingAndShowNothing)
{
    // Has to be created before the first read, since it can record only the boxes that appear
    // during its lifetime.
    regtest::BoxRecorder boxes;
    const std::string game = box_.MakeGame("Bad", "bad.exe");
    // A usable value is stored first, so that an empty folder below is the result of how the
    // location is written and not of missing data.
    box_.SetHkcuValue("Bad", "Path", game);
    // The three forms are a shortened hive name, a path without a hive, and a text that cannot be
    // split into key and value at all.
    for (const char* loc : {"HKCU\\Software\\PntTest\\Bad\\Path", "Software\\PntTest\\Bad\\Path", "NoBackslash"}) {
        box_.WriteRecipe("Bad", Recipe().Info("GAMELOC", loc).Info("GAMEEXE", "bad.exe"));
        EXPECT_TRUE(mOptimize::ReadRecipe("Bad").GameFolder.empty()) << loc;
    }
    // The location itself is good here. The required key has no hive, cannot be looked up, and so
    // counts as not existing, which makes the whole find fail.
    box_.WriteRecipe("BadKey", Recipe().Info("USERLOC", game + "bad.exe").Info("GAMEEXE", "bad.exe")
                                   .Info("REGKEYMUSTEXIST", "Software\\Relative\\Key"));
    EXPECT_TRUE(mOptimize::ReadRecipe("BadKey").GameFolder.empty());
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(RecipeReader, ExecutableInASubFolderIsFound)
{
    // GAMEEXE has a folder part of its own. "Deep\bin\deep.exe" does not exist, so the search goes
    // down and finds "Deep\Retail\bin\deep.exe". GameFolder is then the folder that holds the
    // executable, not the one that "bin\deep.exe" starts from.
    const std::string game = box_.MakeGame("Deep", "Retail\\bin\\deep.exe");
    box_.MakeGame("Deep\\Aaa\\Nested", "other.exe");  // a first sub-folder with folders of its own
    box_.WriteRecipe("Deep", Recipe().Info("GAMELOC", box_.SetHkcuValue("Deep", "Path", NoSlash(game)))
                                 .Info("GAMEEXE", "bin\\deep.exe"));
    EXPECT_EQ(mOptimize::ReadRecipe("Deep").GameFolder, game + "Retail\\bin");
}

TEST_F(RecipeReader, UserLocationAndLocationLines)
{
    const std::string game = box_.MakeGame("Usr", "usr.exe");
    // NoLocationInfo needs both lines to be present and both empty. A recipe without the lines, or
    // with USERLOC alone, is not marked, and neither is one whose picked file has vanished; in
    // that last case UserLoc is cleared as well.
    const struct {
        const char* name;
        Recipe recipe;
        std::string userLoc;
        bool noLocationInfo;
    } cases[] = {
        {"Exists", Recipe().Info("GAMELOC", "").Info("USERLOC", game + "usr.exe"), game + "usr.exe", false},
        {"Vanished", Recipe().Info("GAMELOC", "").Info("USERLOC", game + "gone.exe"), "", false},
        {"BothEmpty", Recipe().Info("GAMELOC", "").Info("USERLOC", ""), "", true},
        {"OnlyUserLocLine", Recipe().Info("USERLOC", ""), "", false},
        {"NoLines", Recipe(), "", false},
    };
    for (const auto& c : cases) {
        // Info adds to the recipe it is called on, so the constant table row is copied first.
        Recipe recipe = c.recipe;
        box_.WriteRecipe(c.name, recipe.Info("GAMEEXE", "usr.exe"));
        GameRecipe r = mOptimize::ReadRecipe(c.name);
        EXPECT_EQ(r.UserLoc, c.userLoc) << c.name;
        EXPECT_EQ(r.NoLocationInfo, c.noLocationInfo) << c.name;
        EXPECT_EQ(r.GameFolder, c.userLoc.empty() ? "" : NoSlash(game)) << c.name;
    }
}

// Location lines given more than once: the install folder and the registry
// view come from the later line, while an empty line, once seen, keeps the
// recipe marked as carrying no location.
TEST_F(RecipeReader, RepeatedLocationLines)
{
    const std::string game = box_.MakeGame("Twice", "twice.exe");
    const std::string found = box_.SetHkcuValue("Twice", "Path", game);  // readable in the 64-bit view
    const std::string missing = box_.MissingValue("Twice");
    const std::string user = game + "twice.exe";
    using Line = std::pair<std::string, std::string>;
    // The later line wins even when it is worse: a find followed by a bad or missing location
    // gives no folder and view 0. An empty later line also takes the folder away but leaves the
    // view at 1, so an empty line and a failed lookup are different cases.
    const struct {
        const char* name;
        std::vector<Line> lines;
        bool found;
        int32_t view;  // -1: not checked
        bool noLocationInfo;
    } cases[] = {
        {"FoundThenNoBackslash", {{"GAMELOC", found}, {"GAMELOC", "NoBackslash"}}, false, 0, false},
        {"FoundThenMissing", {{"GAMELOC", found}, {"GAMELOC", missing}}, false, 0, false},
        {"NoBackslashThenFound", {{"GAMELOC", "NoBackslash"}, {"GAMELOC", found}}, true, 1, false},
        {"MissingThenFound", {{"GAMELOC", missing}, {"GAMELOC", found}}, true, 1, false},
        {"FoundThenEmpty", {{"GAMELOC", found}, {"GAMELOC", ""}, {"USERLOC", ""}}, false, 1, true},
        {"EmptyThenFound", {{"GAMELOC", ""}, {"GAMELOC", found}, {"USERLOC", ""}}, true, 1, true},
        {"UserEmptyThenPicked", {{"GAMELOC", ""}, {"USERLOC", ""}, {"USERLOC", user}}, true, 1, true},
        {"UserPickedThenEmpty", {{"GAMELOC", ""}, {"USERLOC", user}, {"USERLOC", ""}}, false, 1, true},
    };
    ASSERT_TRUE(cRegistry::Is64Bit());  // the prefix is 64-bit
    for (const auto& c : cases) {
        Recipe recipe;
        // The order within each row is what is being tested, so the lines must be written just as
        // they are listed.
        for (const Line& line : c.lines) recipe.Info(line.first, line.second);
        box_.WriteRecipe(c.name, recipe.Info("GAMEEXE", "twice.exe"));
        GameRecipe r = mOptimize::ReadRecipe(c.name);
        EXPECT_EQ(r.GameFolder, c.found ? NoSlash(game) : "") << c.name;
        if (c.view >= 0) {
            EXPECT_EQ(mOptimize::Use64BitRegView, c.view) << c.name;
        }
        EXPECT_EQ(r.NoLocationInfo, c.noLocationInfo) << c.name;
    }
}

TEST_F(RecipeReader, VerificationByIconAndRequiredKey)
{
    const std::string game = box_.MakeGame("Ver", "ver.exe");
    box_.WriteFile(game + "Art\\ver.ico", "icon");
    // Stores a value inside the key, so the same path can be tried as a key, as a key with a
    // closing backslash, and as a key followed by a value name.
    box_.SetHkcuValue("VerKey", "Installed", "1");
    const std::string key = box_.HkcuKey("VerKey");
    // The location is valid in each row, so the icon and the required key alone decide. They are
    // joined by "and": an existing key does not make up for a missing icon, as the last row shows.
    const struct {
        const char* name;
        std::string icon;
        std::string mustExist;
        bool found;
    } cases[] = {
        {"IconFound", "ver.ico", "", true},        // found in a sub-folder
        {"IconMissing", "none.ico", "", false},
        {"KeyExists", "", key, true},
        {"ValueExists", "", key + "\\Installed", true},
        {"NeitherKeyNorValue", "", key + "\\Nothing", false},
        {"KeyWithClosingSlash", "", key + "\\", true},
        {"MissingKeyWithClosingSlash", "", key + "\\Nothing\\", false},
        {"IconMissingKeyExists", "none.ico", key, false},
    };
    for (const auto& c : cases) {
        Recipe recipe;
        recipe.Info("USERLOC", game + "ver.exe").Info("GAMEEXE", "ver.exe");
        if (!c.icon.empty()) recipe.Info("SHORTCUTICON", c.icon);
        if (!c.mustExist.empty()) recipe.Info("REGKEYMUSTEXIST", c.mustExist);
        box_.WriteRecipe(c.name, recipe);
        GameRecipe r = mOptimize::ReadRecipe(c.name);
        EXPECT_EQ(!r.GameFolder.empty(), c.found) << c.name;
        if (std::string(c.name) == "IconFound") {
            // The recipe gives only "ver.ico"; after the find the record holds the full path,
            // including the sub-folder where the icon was discovered.
            EXPECT_EQ(r.ShortcutIcon, game + "Art\\ver.ico");
        }
    }
}

TEST_F(RecipeReader, GameInfoKeysAndKeywords)
{
    const std::string game = box_.MakeGame("Info", "info.exe");
    // Follow the parameters: #VELKORW gives 3840, #VELKORH gives 1024, the caret becomes a space,
    // and #RESDEPENDENT.1 is replaced by the value beside 3840x1024 in the section of that name,
    // 90. The caret turns into a space in SHORTCUTSTARTIN too.
    box_.WriteRecipe("Info", Lines({"[GameInfo]", "gameexe = info.exe", "USERLOC=" + game + "info.exe",
                                    "SHORTCUTNAME=Info Wide", "SHORTCUTPARAMETERS=-w #VELKORW -h #VELKORH^-fov #RESDEPENDENT.1",
                                    "SHORTCUTSTARTIN=bin^x", "LATESTPATCHREQ=Patch 1.2", "MSG1=Run once first",
                                    "NativeWideframeSupport = TRUE", "ForceModFilesToReadOnly=yes", "MSG1=Later wins",
                                    "", "[RESDEPENDENT.1]", "3840x1024=90", "", "[HOWTO]", "MSG=Open the options",
                                    "MSG=Pick the resolution", "", "[REGISTRY]",
                                    "HKEY_CURRENT_USER\\Software\\Info,Width,#VELKORW,REG_DWORD"}));
    GameRecipe r = mOptimize::ReadRecipe("Info");
    EXPECT_EQ(r.GameExe, "info.exe");
    EXPECT_EQ(r.ShortcutName, "Info Wide");
    EXPECT_EQ(r.ShortcutParameters, "-w 3840 -h 1024 -fov 90");
    EXPECT_EQ(r.ShortcutStartIn, "bin x");
    EXPECT_EQ(r.LatestPatchReq, "Patch 1.2");
    // For a repeated GAMEINFO key such as MSG1 the last line counts, whereas the repeated MSG
    // lines under [HOWTO] are all kept, in order.
    EXPECT_EQ(r.Msg1, "Later wins");
    EXPECT_TRUE(r.NativeWideframeSupport);
    // "yes" is not taken as true, while "TRUE" in the line above it is.
    EXPECT_FALSE(r.ForceModFilesToReadOnly);
    // The how-to lines keep their "MSG=" prefix, so code that shows them has to remove it.
    EXPECT_EQ(r.HowToLines, (std::vector<std::string>{"MSG=Open the options", "MSG=Pick the resolution"}));
    EXPECT_EQ(r.RegistryLines, std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Info,Width,3840,REG_DWORD"});
}

TEST_F(RecipeReader, ConfigurationFiles)
{
    const std::string game = box_.MakeGame("Cfg", "cfg.exe");
    box_.WriteFile(game + "Settings\\video.ini", RecipeSandbox::IniContent());
    box_.WriteFile(game + "Data\\Profiles\\prefs.xml", RecipeSandbox::XmlContent());
    for (const char* name : {"a.ini", "b.ini", "c.ini"}) box_.WriteFile(game + "Config\\" + name, RecipeSandbox::IniContent());
    // The program's own files beside them: backups and the rewrite's temporary file.
    box_.WriteFile(game + "Config\\a.original", "backup");
    box_.WriteFile(game + "Config\\b.ini.original", "backup");
    box_.WriteFile(game + "Config\\Mod_Cfg.tmp", "temp");
    // Passed without its closing backslash because the recipe writes "\Saves" directly after the
    // variable.
    SetEnvironmentVariableA("PNT_TEST_USERDIR", NoSlash(box_.Root()).c_str());
    box_.WriteFile(box_.Root() + "Saves\\user.cfg", RecipeSandbox::PlainCfgContent());

    // Seven lines also give seven entries, but not one for one: CFG.1, 4, 5 and 7 give one each,
    // CFG.2 gives three, and CFG.3 (empty) and CFG.6 (no match) give none. CFG.7 keeps its entry
    // although the file does not exist, because its path has no wildcard.
    box_.WriteRecipe("Cfg", Recipe()
        .Info("USERLOC", game + "cfg.exe").Info("GAMEEXE", "cfg.exe")
        .Cfg("CFG.1", "Settings\\video.ini", {"Width=#VELKORW", "Height=#VELKORH"})
        .Cfg("CFG.2", "Config\\*.ini", {"Fullscreen=0"})
        .Cfg("CFG.3", "")
        .Cfg("CFG.4", "%PNT_TEST_USERDIR%\\Saves\\user.cfg", {"seta r_customwidth \"#VELKORW\""})
        .Cfg("CFG.5", "Data\\prefs.xml", {"//Display[@Width]=#VELKORW"})   // lies one folder further down
        .Cfg("CFG.6", "Config\\*.none", {"x=1"})
        .Cfg("CFG.7", "Missing\\gone.cfg"));
    GameRecipe r = mOptimize::ReadRecipe("Cfg");
    // The variable belongs to the whole process. It is removed before the ASSERT below, which
    // could leave the test early and let it reach later tests.
    SetEnvironmentVariableA("PNT_TEST_USERDIR", nullptr);

    ASSERT_EQ(r.CfgFiles.size(), 7u);
    const struct {
        std::string path, kind;
        std::vector<std::string> mods;
    } expected[] = {
        {game + "Settings\\video.ini", "SINGLE", {"Width=3840", "Height=1024"}},
        {game + "Config\\a.ini", "MULTIPLE", {"Fullscreen=0"}},
        {game + "Config\\b.ini", "MULTIPLE", {"Fullscreen=0"}},
        {game + "Config\\c.ini", "MULTIPLE", {"Fullscreen=0"}},
        {box_.Root() + "Saves\\user.cfg", "SINGLE", {"seta r_customwidth \"3840\""}},
        {game + "Data\\Profiles\\prefs.xml", "SINGLE", {"//Display[@Width]=3840"}},
        {game + "Missing\\gone.cfg", "SINGLE", {""}},   // no [CFG.7] section
    };
    // The wildcard entries come in listing order; compare them as a set.
    std::vector<std::string> multiple;
    for (const CfgFileEntry& e : r.CfgFiles)
        if (e.Kind == "MULTIPLE") multiple.push_back(e.Path);
    std::sort(multiple.begin(), multiple.end());
    EXPECT_EQ(multiple, (std::vector<std::string>{expected[1].path, expected[2].path, expected[3].path}));
    // Entries 1 to 3 come from the wildcard and have no fixed order, so their paths were compared
    // as a sorted list above. Here they are checked for kind and mods only, and the others are
    // compared by position.
    for (std::size_t i = 0; i < r.CfgFiles.size(); ++i) {
        if (i >= 1 && i <= 3) {
            EXPECT_EQ(r.CfgFiles[i].Kind, "MULTIPLE");
            EXPECT_EQ(r.CfgFiles[i].Mods, expected[i].mods);
            continue;
        }
        EXPECT_EQ(r.CfgFiles[i].Path, expected[i].path) << i;
        EXPECT_EQ(r.CfgFiles[i].Kind, expected[i].kind) << i;
        EXPECT_EQ(r.CfgFiles[i].Mods, expected[i].mods) << i;
    }
}

TEST_F(RecipeReader, BlankConfigurationEntry)
{
    const std::string game = box_.MakeGame("Blank", "blank.exe");
    // Three different ways to end with no configuration file: no game folder, nothing but empty
    // paths, and a wildcard that matches nothing. Each must leave exactly one blank entry whose
    // mods are one empty string.
    box_.WriteRecipe("NotFound", Recipe().Info("USERLOC", "").Info("GAMEEXE", "blank.exe").Cfg("CFG.1", "a.ini", {"x=1"}));
    box_.WriteRecipe("EmptyPaths", Recipe().Info("USERLOC", game + "blank.exe").Info("GAMEEXE", "blank.exe")
                                       .Cfg("CFG.1", "").Cfg("CFG.2", ""));
    box_.WriteRecipe("NoMatch", Recipe().Info("USERLOC", game + "blank.exe").Info("GAMEEXE", "blank.exe")
                                    .Cfg("CFG.1", "*.ini", {"x=1"}));
    // There is no [RESDEPENDENT.1] section, so the value for "fov" cannot be filled in. The marker
    // then replaces the whole list, "x=1" and "y=2" included, and FindMissingResDependentEntry can
    // report it.
    box_.WriteRecipe("MissingValue", Recipe().Info("USERLOC", game + "blank.exe").Info("GAMEEXE", "blank.exe")
                                         .Cfg("CFG.1", "a.ini", {"x=1", "fov=#RESDEPENDENT.1", "y=2"}));
    for (const char* name : {"NotFound", "EmptyPaths", "NoMatch"}) {
        GameRecipe r = mOptimize::ReadRecipe(name);
        ASSERT_EQ(r.CfgFiles.size(), 1u) << name;
        EXPECT_EQ(r.CfgFiles[0].Path, "") << name;
        EXPECT_EQ(r.CfgFiles[0].Kind, "") << name;
        EXPECT_EQ(r.CfgFiles[0].Mods, std::vector<std::string>{""}) << name;
        EXPECT_EQ(r.RegistryLines, std::vector<std::string>{""}) << name;
    }
    GameRecipe missing = mOptimize::ReadRecipe("MissingValue");
    ASSERT_EQ(missing.CfgFiles.size(), 1u);
    EXPECT_EQ(missing.CfgFiles[0].Mods, std::vector<std::string>{mOptimize::MissingResDependentMarker});
    EXPECT_TRUE(mOptimize::FindMissingResDependentEntry(missing).has_value());
}

TEST_F(RecipeReader, CfgFolderDoesNotDependOnTheGameReadBefore)
{
    // The user picked ...\Two\bin\two.exe; the recipe's executable is
    // bin\two.exe, so its configuration paths are relative to ...\Two\.
    const std::string two = box_.MakeGame("Two", "bin\\two.exe");
    box_.WriteFile(two + "cfg\\two.ini", RecipeSandbox::IniContent());
    box_.WriteRecipe("Two", Recipe().Info("USERLOC", two + "bin\\two.exe").Info("GAMEEXE", "bin\\two.exe")
                                .Cfg("CFG.1", "cfg\\two.ini", {"Width=#VELKORW"}));

    // Taking "bin\two.exe" off the picked path leaves "...\Two\", and adding "cfg\two.ini" gives
    // the expected path. Using "one.exe" from the current game instead would leave the wrong base
    // folder.
    mOptimize::CurrentGame.GameExe = "one.exe";  // another game was read last (as while the list fills)
    GameRecipe afterOther = mOptimize::ReadRecipe("Two");
    ASSERT_EQ(afterOther.CfgFiles.size(), 1u);
    EXPECT_EQ(afterOther.CfgFiles[0].Path, two + "cfg\\two.ini");

    mOptimize::CurrentGame = afterOther;  // a re-read of the selected game
    GameRecipe reread = mOptimize::ReadRecipe("Two");
    EXPECT_EQ(reread.CfgFiles[0].Path, two + "cfg\\two.ini");
    // GameFolder keeps the "bin" part even though the configuration paths start one level above
    // it, so the two must not be used for each other.
    EXPECT_EQ(reread.GameFolder, two + "bin");
}

// Adds nothing to the fixture; it gives the file-search tests a suite name of their own with the
// same set-up.
class FindFile : public RecipeReader {};

TEST_F(FindFile, SearchesSubFoldersDepthFirst)
{
    const std::string top = box_.GamesFolder() + "Tree\\";
    box_.WriteFile(top + "A\\A1\\A2\\note.txt", "x");
    box_.WriteFile(top + "B\\target.dat", "x");
    box_.WriteFile(top + "C\\D\\deep.dat", "x");
    box_.WriteFile(top + "direct.dat", "x");
    // The search must find hidden files, unlike GetFileList, which leaves them out.
    const std::string hidden = box_.WriteFile(top + "A\\hidden.dat", "x");
    SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

    // The path is both input and output. On success it is rewritten to the place found:
    // "Tree\target.dat" goes through A, A1 and A2, comes back and ends as "Tree\B\target.dat". On
    // failure it must stay as it was. A pattern that matches in the starting folder is kept as a
    // pattern.
    const struct {
        std::string path;
        bool found;
        std::string result;
    } cases[] = {
        {top + "direct.dat", true, top + "direct.dat"},
        {top + "target.dat", true, top + "B\\target.dat"},      // after a first sub-folder with folders of its own
        {top + "deep.dat", true, top + "C\\D\\deep.dat"},
        {top + "hidden.dat", true, top + "A\\hidden.dat"},
        {top + "*.dat", true, top + "*.dat"},
        {top + "B\\", true, top + "B\\"},                      // a folder holding a file
        {top + "C\\", true, top + "C\\D\\"},                   // one holding only folders: the first with a file
        {top + "none.dat", false, top + "none.dat"},
        {top + "X\\none.dat", false, top + "X\\none.dat"},     // folder that does not exist
        {"Tree\\target.dat", false, "Tree\\target.dat"},        // no drive: no search
    };
    for (const auto& c : cases) {
        // A copy is needed because the function may change its argument, and the original is still
        // wanted for the messages.
        std::string path = c.path;
        EXPECT_EQ(mOptimize::FindFileInSubfolders(path), c.found) << c.path;
        EXPECT_EQ(path, c.result) << c.path;
    }
    // Windows refuses to delete a read-only file, so the attribute has to be cleared before the
    // scratch folder can be emptied.
    SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FindFile, DoesNotEnterLinks)
{
    // The profile's Documents folder is a link here (to the scratch home):
    // a file behind it must not be found by a search from the profile.
    char profile[MAX_PATH] = {};
    GetEnvironmentVariableA("USERPROFILE", profile, MAX_PATH);
    const std::string home = profile;
    const DWORD linkAttributes = GetFileAttributesA((home + "\\Documents").c_str());
    // With an ordinary Documents folder the search would rightly find the file, so the test has
    // nothing to check there and is skipped.
    if (linkAttributes == INVALID_FILE_ATTRIBUTES || !(linkAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "the profile's Documents folder is no link here";

    // The process number keeps two runs at the same time from using the same file, which lies
    // outside the scratch folder.
    const std::string name = "pnt_behind_link_" + std::to_string(GetCurrentProcessId()) + ".dat";
    const std::string behind = box_.WriteFile(home + "\\Documents\\" + name, "x");
    // Confirms that the file can be reached through the link. Otherwise "not found" could simply
    // mean that it was never written.
    ASSERT_NE(GetFileAttributesA(behind.c_str()), INVALID_FILE_ATTRIBUTES);
    std::string path = home + "\\" + name;
    const bool found = mOptimize::FindFileInSubfolders(path);
    // Deleted before the checks so that the file is gone from the user's profile whatever they
    // report; the search result was kept for that reason.
    DeleteFileA(behind.c_str());
    EXPECT_FALSE(found) << path;
    EXPECT_EQ(path, home + "\\" + name);
}

TEST_F(FindFile, ExistingFileNameAndFileList)
{
    const std::string folder = box_.GamesFolder() + "List\\";
    box_.WriteFile(folder + "one.ini", "x");
    box_.WriteFile(folder + "two.ini", "x");
    box_.WriteFile(folder + "one.original", "x");
    box_.WriteFile(folder + "two.ini.original", "x");
    box_.WriteFile(folder + "mod_cfg.tmp", "x");
    // This name and the next both start with "pnt" and end in ".tmp", yet one is dropped from the
    // list and the other kept, so the filter must look at the part in between.
    box_.WriteFile(folder + "pnt3A.tmp", "x");      // an atomic write's temporary file
    box_.WriteFile(folder + "pnt_notes.tmp", "x");  // not one of the program's
    const std::string hidden = box_.WriteFile(folder + "three.ini", "x");
    SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);

    // The list holds bare names, so a caller has to put the folder back in front. It is sorted
    // because the listing order is not fixed.
    std::vector<std::string> ini = mOptimize::GetFileList(folder + "*.ini");
    std::sort(ini.begin(), ini.end());
    EXPECT_EQ(ini, (std::vector<std::string>{"one.ini", "two.ini"}));
    // Of the eight files written, five are left out: two backups, two temporary files and the
    // hidden one. A recipe with a broad wildcard thus does not pick up the program's own files.
    std::vector<std::string> all = mOptimize::GetFileList(folder + "*.*");
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"one.ini", "pnt_notes.tmp", "two.ini"}));
    EXPECT_TRUE(mOptimize::GetFileList(folder + "*.xml").empty());

    // A single named file is found even when hidden, although the listing above left the same file
    // out.
    EXPECT_EQ(mOptimize::GetExistingFileName(folder + "three.ini"), "three.ini");
    EXPECT_EQ(mOptimize::GetExistingFileName(folder + "none.ini"), "");
    EXPECT_EQ(mOptimize::GetExistingFileName(NoSlash(folder)), "");  // a folder is no file
    EXPECT_EQ(mOptimize::GetExistingFileName(""), "");
}

}  // namespace
