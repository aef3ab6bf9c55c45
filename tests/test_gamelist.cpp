// Filling the game list from the MODS folder: which recipes are listed in
// each view, in which order, and in which state.
#include <gtest/gtest.h>

#include <iterator>
#include <map>

#include "recipes/Backup.h"
#include "recipes/GameList.h"
#include "recipes/RecipeReader.h"
#include "services/cPrivateProfile.h"
#include "support/FsTestUtil.h"
#include "support/WineHost.h"
#include "support/RecipeFixture.h"
#include "support/RecordingGameView.h"

using namespace mOptimize;
using recipetest::Recipe;
using recipetest::RecipeSandbox;
using namespace recipetest::statecolors;

namespace {

// Writes recipe files into a sandbox folder, runs FillGameList on a recording view and compares
// the resulting rows by text, colour and check mark. GameListFill owns the sandbox and the view,
// and sets the global screen size and state colours that must be in place before a fill.
// ShowAllGames is a global too, and it chooses between the modifiable and the full list.
// CaseNamedRecipes builds on the fixture with names that differ only in letter case, then also
// follows each row's text back to its file for reading and writing.
class GameListFill : public testing::Test {
protected:
    void SetUp() override
    {
        // Gives the states the colours that the tests compare with, so a row's colour tells its
        // state.
        recipetest::UseStateColors();
        SelectedWidth = 3840;
        SelectedHeight = 1024;
    }
    // The flag outlives a test, and this runs even after a failed assertion. Otherwise a later
    // test that expects the modifiable view would get the full list.
    void TearDown() override { ShowAllGames = false; }

    // A found game with one INI file; backedUp adds its backup.
    void FoundGame(const std::string& name, const std::string& gameLoc, const std::string& folder, bool native,
                   bool backedUp, bool cfgExists = true)
    {
        Recipe r;
        // A game is located either through GAMELOC, here a registry value, or through a direct
        // USERLOC path. The folder must end in a backslash, as file names are simply appended.
        if (!gameLoc.empty()) r.Info("GAMELOC", gameLoc);
        else r.Info("USERLOC", folder + "game.exe");
        r.Info("GAMEEXE", "game.exe").Cfg("CFG.1", "video.ini", {"Video,Width=#VELKORW"});
        if (native) r.Info("NativeWideframeSupport", "true");
        box_.WriteRecipe(name, r);
        // Without this file the recipe names a configuration that does not exist, which is
        // Foxtrot's case.
        if (cfgExists) box_.WriteFile(folder + "video.ini", RecipeSandbox::IniContent());
        if (backedUp) box_.WriteFile(ClassicBackupPath(folder + "video.ini"), RecipeSandbox::IniContent());
    }

    struct Row {
        std::string text;
        std::uint32_t colour;
        bool checked;
    };
    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        forms::ListView& list = view_.GameListView();
        // List items count from 1 up to and including Count, while the vector counts from 0, so
        // rows[1] is Item(2).
        for (int i = 1; i <= list.Count(); ++i)
            rows.push_back({list.Item(i).Text(), list.Item(i).ForeColor(), list.Item(i).Checked()});
        return rows;
    }

    enginetest::RecordingGameView view_;
    RecipeSandbox box_{"GameList"};
};

// Each game stands for one combination. The modifiable view leaves out beta, which is not found,
// and Gamma, which is native without a backup. Delta is native as well, but its backup keeps it
// listed, unticked.
TEST_F(GameListFill, ListsModifiableOrAllGamesInNameOrder)
{
    const std::string alpha = box_.MakeGame("Alpha", "game.exe");
    // The helper stores the registry value and returns the text that the recipe uses as its
    // GAMELOC.
    FoundGame("Alpha", box_.SetHklm32Value("Alpha", "InstallPath", alpha), alpha, false, false);
    // No folder is made for this game. The small letter tests the order: by plain character codes
    // "beta" would come after "Gamma", but it must stand second.
    box_.WriteRecipe("beta", Recipe().Info("USERLOC", box_.GamesFolder() + "Beta\\game.exe").Info("GAMEEXE", "game.exe"));
    const std::string delta = box_.MakeGame("Delta", "game.exe");
    FoundGame("Delta", "", delta, true, true);
    const std::string echo = box_.MakeGame("Echo", "game.exe");
    FoundGame("Echo", box_.SetHkcuValue("Echo", "Path", echo), echo, false, true);
    const std::string foxtrot = box_.MakeGame("Foxtrot", "game.exe");
    FoundGame("Foxtrot", "", foxtrot, false, false, /*cfgExists=*/false);
    const std::string gamma = box_.MakeGame("Gamma", "game.exe");
    FoundGame("Gamma", "", gamma, true, false);
    // Points at Alpha's game, so its absence from both lists cannot come from the game not being
    // found.
    box_.WriteRecipe("_BLANK", Recipe().Info("USERLOC", alpha + "game.exe").Info("GAMEEXE", "game.exe"));
    box_.WriteFile(box_.ModsFolder() + "notes.ini", "[GAMEINFO]\r\nGAMEEXE=game.exe\r\n");  // not a recipe file

    ShowAllGames = false;
    FillGameList(view_);
    EXPECT_EQ(view_.GameListView().ColumnText(1), "Modifiable Games");
    std::vector<Row> rows = Rows();
    const std::vector<Row> modifiable = {
        {"Alpha", kGno, true}, {"Delta", kGhnws, false}, {"Echo", kGo, true}, {"Foxtrot", kGcnf, true}};
    ASSERT_EQ(rows.size(), modifiable.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text, modifiable[i].text) << i;
        EXPECT_EQ(rows[i].colour, modifiable[i].colour) << rows[i].text;
        EXPECT_EQ(rows[i].checked, modifiable[i].checked) << rows[i].text;
    }
    // Items count from 1, so 0 means that no row is selected.
    EXPECT_EQ(view_.GameListView().SelectedIndex(), 0);
    EXPECT_TRUE(CurrentGame.GameName.empty());  // the template sorts last

    ShowAllGames = true;
    // Fills the same view again. Six rows rather than ten show that the earlier four were
    // replaced.
    FillGameList(view_);
    EXPECT_EQ(view_.GameListView().ColumnText(1), "Supported Games");
    rows = Rows();
    std::vector<std::string> names;
    for (const Row& row : rows) names.push_back(row.text);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Delta", "Echo", "Foxtrot", "Gamma"}));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].colour, kGnd);
    EXPECT_FALSE(rows[1].checked);
    EXPECT_FALSE(view_.GameListView().Item(2).Bold());
    // Gamma has Delta's colour although it has no backup, so the colour follows the native flag
    // here.
    EXPECT_EQ(rows[5].colour, kGhnws);
}

// Recipes whose names differ only in letter case, as a folder that tells case
// apart (Wine on Linux) holds them.
class CaseNamedRecipes : public GameListFill {
protected:
    struct File {
        const char* file;
        bool detected;
        const char* row;  // nullptr: no row of its own
    };
    // Seven files give five rows. Within a group the detected flags differ, so a row read from the
    // wrong file gets the wrong colour: "Pantaro Demo" must come from the undetected ".txt", not
    // from the detected ".TXT".
    static constexpr File kFiles[] = {
        {"PANTARO DEMO.txt", true, "PANTARO DEMO"},
        {"Pantaro Demo.txt", false, "Pantaro Demo"},
        {"Pantaro Demo.TXT", true, nullptr},
        {"LONE.txt", true, "LONE"},
        {"Lone.TXT", false, "Lone"},   // no "Lone.txt": the row is still this file's
        {"Twin.tXT", true, nullptr},
        {"Twin.Txt", false, "Twin"},
    };

    void SetUp() override
    {
        // The override replaces the base version, so the colours and screen size are only set if
        // it is called here.
        GameListFill::SetUp();
        const std::string found = box_.MakeGame("Found", "game.exe");
        box_.WriteFile(found + "video.ini", RecipeSandbox::IniContent());
        for (const File& f : kFiles) {
            // The Nowhere folder is never made, which leaves such a recipe undetected.
            const std::string userLoc = f.detected ? found + "game.exe" : box_.GamesFolder() + "Nowhere\\game.exe";
            // MSG1 carries the file's own name, so what a reader returns tells which file it
            // opened.
            bytes_[f.file] = recipetest::Lines({"[GAMEINFO]", "USERLOC=" + userLoc, "GAMEEXE=game.exe",
                                                std::string("MSG1=") + f.file, "[CFG]", "CFG.1=video.ini", "[CFG.1]",
                                                "Video,Width=#VELKORW", "[GAMERES]", "RES="});
            // Returns the reason for a failure, or an empty text on success.
            const std::string why = winetest::WriteBytesWithExactName(box_.ModsFolder(), f.file, bytes_[f.file]);
            ASSERT_EQ(why, "") << f.file;
        }
        // Fewer entries would mean that one name had overwritten another, and the tests below
        // would prove nothing.
        ASSERT_EQ(fstest::FolderEntries(box_.ModsFolder()).size(), std::size(kFiles));
    }

    // The keys are compared with case, so each file has its own entry. The write test edits these
    // bytes into the expected content.
    std::map<std::string, std::string> bytes_;
};

// Each row reads its own file and its text finds that file again; names that
// differ only in the case of ".txt" give one row.
TEST_F(CaseNamedRecipes, EachRowReadsItsOwnFile)
{
    // The undetected recipes have rows only in the full view.
    ShowAllGames = true;
    FillGameList(view_);
    std::map<std::string, std::uint32_t> rows;
    for (const Row& row : Rows()) rows[row.text] = row.colour;
    std::map<std::string, std::uint32_t> expected;
    for (const File& f : kFiles)
        if (f.row) expected[f.row] = f.detected ? kGno : kGnd;
    EXPECT_EQ(rows, expected);

    for (const File& f : kFiles) {
        if (!f.row) continue;
        EXPECT_EQ(RecipeFilePath(f.row), box_.ModsFolder() + f.file);
        // Adding ".txt" must lead to the same file even where the real ending differs: "Lone.txt"
        // finds "Lone.TXT".
        EXPECT_EQ(RecipeFilePath(std::string(f.row) + ".txt"), box_.ModsFolder() + f.file);
        EXPECT_EQ(ReadRecipe(f.row).Msg1, f.file);
        EXPECT_EQ(ReadRecipe(f.row).GameName, f.row);
    }
}

// A value written through a row's file name (as Optimize, Restore, Search and
// Browse write theirs) lands in that file only; every other file keeps its text.
TEST_F(CaseNamedRecipes, AValueWrittenForARowLandsInItsFileOnly)
{
    cPrivateProfile ini;
    for (const File& f : kFiles) {
        if (!f.row) continue;
        ini.SetIniStringValue(RecipeFilePath(f.row), "GAMERES", "RES", f.row);
        // Puts the row name directly behind the last "RES=", so LONE.txt is expected to hold
        // "RES=LONE".
        bytes_[f.file].insert(bytes_[f.file].rfind("RES=") + 4, f.row);
    }
    EXPECT_EQ(fstest::FolderEntries(box_.ModsFolder()).size(), std::size(kFiles));
    // Files without a row are compared too; they must be untouched.
    for (const File& f : kFiles) EXPECT_EQ(fstest::ReadBytes(box_.ModsFolder() + f.file), bytes_[f.file]) << f.file;
}

TEST_F(GameListFill, EmptyModsFolderGivesAnEmptyList)
{
    // A row from before the fill shows that an empty folder still clears the list.
    view_.GameListView().Add("left over");
    FillGameList(view_);
    EXPECT_EQ(view_.GameListView().Count(), 0);
    EXPECT_EQ(view_.GameListView().ColumnText(1), "Modifiable Games");
}

}  // namespace
