// A game's verdict for the list of modifiable games and its state in the
// main window: colours, check mark, status line and buttons.
#include <gtest/gtest.h>

#include "mainwindow/GUI.h"
#include "recipes/Backup.h"
#include "recipes/GameStatus.h"
#include "support/RecipeFixture.h"

using namespace mOptimize;
using namespace recipetest::statecolors;

namespace {

constexpr std::uint32_t kDefault = 0x00112233;

// How one configuration file of a test game stands on disk.
enum class Cfg { Missing, Plain, BackedUp, EmptyPath, MultiplePlain, MultipleBackedUp };

class GameStatus : public testing::Test {
protected:
    void SetUp() override
    {
        recipetest::UseStateColors();
        gui().GameList.Clear();
        gui().GameList.SetForeColor(kDefault);
        gui().GameList.Add("Game");
        gui().StatusLbl.SetCaption("before");
        gui().StatusLbl.SetBackColor(kDefault);
        for (int b = 0; b < GUI::kButtonCount; ++b) {
            gui().BtnImageBox(b).SetEnabled(false);
            gui().BtnImageBox(b).SetVisible(true);
        }
        gui().ResListBox.SetEnabled(true);
        gui().ResListBox.SetVisible(true);
    }

    static GUI& gui() { return GUIForm(); }
    forms::ListItem& item() { return gui().GameList.Item(1); }
    bool enabled(int b) { return gui().BtnImageBox(b).Enabled() && gui().BtnLabel(b).Enabled(); }
    bool visible(int b) { return gui().BtnImageBox(b).Visible() && gui().BtnLabel(b).Visible(); }

    // CurrentGame = a found game with these files (named by ext when given).
    void Game(std::vector<Cfg> files, std::vector<std::string> names = {}, bool withMods = true)
    {
        const std::string folder = box_.MakeGame("G" + std::to_string(++games_), "g.exe");
        GameRecipe r;
        r.GameName = "Game";
        r.GameFolder = folder.substr(0, folder.size() - 1);
        r.GameExe = "g.exe";
        r.RegistryLines = {""};
        for (std::size_t i = 0; i < files.size(); ++i) {
            CfgFileEntry e;
            const std::string name = i < names.size() ? names[i] : "cfg" + std::to_string(i) + ".ini";
            e.Path = files[i] == Cfg::EmptyPath ? "" : folder + name;
            e.Kind = files[i] == Cfg::EmptyPath ? "" :
                     (files[i] == Cfg::MultiplePlain || files[i] == Cfg::MultipleBackedUp) ? "MULTIPLE" : "SINGLE";
            e.Mods = {withMods ? "Video,Width=3840" : ""};
            r.CfgFiles.push_back(e);
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i] == Cfg::Missing || files[i] == Cfg::EmptyPath) continue;
            box_.WriteFile(r.CfgFiles[i].Path, recipetest::RecipeSandbox::IniContent());
            if (files[i] == Cfg::BackedUp || files[i] == Cfg::MultipleBackedUp)
                box_.WriteFile(CfgBackupPath(r.CfgFiles, i), recipetest::RecipeSandbox::IniContent());
        }
        CurrentGame = r;
    }

    recipetest::RecipeSandbox box_{"Status"};
    int games_ = 0;
};

TEST_F(GameStatus, DetectionVerdict)
{
    const struct {
        const char* name;
        std::vector<Cfg> files;
        std::vector<std::string> names;
        bool native;
        const char* verdict;
    } cases[] = {
        {"blank entry", {Cfg::EmptyPath}, {}, false, "RED"},
        {"backed up", {Cfg::BackedUp}, {}, false, "GREEN"},
        {"backed up, then missing", {Cfg::BackedUp, Cfg::Missing}, {}, false, "RED"},
        {"not backed up", {Cfg::Plain, Cfg::Missing}, {}, false, "BLACK"},
        {"native, not backed up", {Cfg::Plain}, {}, true, "BLUE"},
        {"native, backed up", {Cfg::BackedUp}, {}, true, "GREEN"},
        {"native, missing", {Cfg::Missing}, {}, true, "RED"},
        {"only wildcard matches", {Cfg::MultiplePlain, Cfg::MultipleBackedUp}, {}, false, ""},
        // a.cfg has a backup name of its own: a.ini's backup is not a.cfg's.
        {"sharing the classic backup name", {Cfg::BackedUp, Cfg::Plain}, {"a.ini", "a.cfg"}, false, "BLACK"},
    };
    for (const auto& c : cases) {
        Game(c.files, c.names);
        CurrentGame.NativeWideframeSupport = c.native;
        EXPECT_EQ(GetGameDetectionColour(), c.verdict) << c.name;
    }
    CurrentGame = GameRecipe();
    CurrentGame.CfgFiles.resize(1);
    EXPECT_EQ(GetGameDetectionColour(), "GREY");
}

TEST_F(GameStatus, DetectedGameStatePrecedence)
{
    const struct {
        const char* name;
        std::vector<Cfg> files;
        std::vector<std::string> names;
        std::uint32_t colour;
        const char* status;
        bool optimize, restore;
    } cases[] = {
        {"missing over backed up", {Cfg::BackedUp, Cfg::Missing}, {}, kGcnf, StatusTextCfgNotFound, true, false},
        {"missing first", {Cfg::Missing, Cfg::BackedUp}, {}, kGcnf, StatusTextCfgNotFound, true, false},
        {"missing over not backed up", {Cfg::Plain, Cfg::Missing}, {}, kGcnf, StatusTextCfgNotFound, true, false},
        {"blank entry", {Cfg::EmptyPath}, {}, kGcnf, StatusTextCfgNotFound, true, false},
        {"not backed up over backed up", {Cfg::BackedUp, Cfg::Plain}, {}, kGno, StatusTextNotOptimized, true, false},
        {"not backed up", {Cfg::Plain}, {}, kGno, StatusTextNotOptimized, true, false},
        {"all backed up", {Cfg::BackedUp, Cfg::BackedUp}, {}, kGo, StatusTextOptimized, false, true},
        {"a.ini backed up, a.cfg not", {Cfg::BackedUp, Cfg::Plain}, {"a.ini", "a.cfg"}, kGno, StatusTextNotOptimized,
         true, false},
    };
    for (const auto& c : cases) {
        SetUp();
        for (int b : {0, 1}) {  // start from the opposite of the expected states
            const bool expected = b == 0 ? c.optimize : c.restore;
            gui().BtnImageBox(b).SetEnabled(!expected);
            gui().BtnLabel(b).SetEnabled(!expected);
        }
        Game(c.files, c.names);
        UpdateGameStatus(1);
        EXPECT_EQ(item().ForeColor(), c.colour) << c.name;
        EXPECT_EQ(gui().PathLbl.ForeColor(), c.colour) << c.name;
        EXPECT_EQ(gui().StatusLbl.BackColor(), c.colour) << c.name;
        EXPECT_EQ(gui().StatusLbl.Caption(), c.status) << c.name;
        EXPECT_EQ(enabled(0), c.optimize) << c.name;
        EXPECT_EQ(enabled(1), c.restore) << c.name;
        EXPECT_TRUE(item().Checked()) << c.name;
        EXPECT_TRUE(item().Bold()) << c.name;
        EXPECT_TRUE(visible(4) && enabled(4)) << c.name;
    }
}

TEST_F(GameStatus, NothingToApplyLeavesOptimizeAsItWas)
{
    for (bool before : {false, true}) {
        SetUp();
        gui().BtnImageBox(0).SetEnabled(before);
        gui().BtnLabel(0).SetEnabled(before);
        Game({Cfg::Plain}, {}, /*withMods=*/false);
        UpdateGameStatus(1);
        EXPECT_EQ(item().ForeColor(), kGno);
        EXPECT_EQ(enabled(0), before);

        CurrentGame.ShortcutParameters = "-w 3840";  // the shortcut alone is something to apply
        gui().BtnImageBox(0).SetEnabled(false);
        gui().BtnLabel(0).SetEnabled(false);
        UpdateGameStatus(1);
        EXPECT_TRUE(enabled(0));
    }
}

TEST_F(GameStatus, WildcardOnlyGameKeepsItsColour)
{
    Game({Cfg::MultipleBackedUp});
    UpdateGameStatus(1);
    EXPECT_EQ(item().ForeColor(), kDefault);
    EXPECT_TRUE(item().Checked());
    EXPECT_TRUE(item().Bold());
    EXPECT_EQ(gui().StatusLbl.Caption(), "before");
    EXPECT_FALSE(enabled(0));

    // Already optimized: its backed-up matches let it be optimized again.
    item().SetForeColor(kGo);
    UpdateGameStatus(1);
    EXPECT_EQ(item().ForeColor(), kGo);
    EXPECT_EQ(gui().StatusLbl.Caption(), StatusTextOptimized);
    EXPECT_TRUE(enabled(0));
}

TEST_F(GameStatus, NotDetectedGame)
{
    item().SetChecked(true);
    item().SetBold(true);
    gui().BtnImageBox(0).SetEnabled(true);
    gui().BtnImageBox(4).SetVisible(false);
    CurrentGame = GameRecipe();
    CurrentGame.CfgFiles.resize(1);
    UpdateGameStatus(1);
    EXPECT_EQ(item().ForeColor(), kGnd);
    EXPECT_FALSE(item().Checked());
    EXPECT_FALSE(item().Bold());
    EXPECT_EQ(gui().StatusLbl.Caption(), StatusTextNotDetected);
    EXPECT_FALSE(enabled(0) || enabled(1));
    EXPECT_TRUE(visible(4) && enabled(4));
}

TEST_F(GameStatus, NativeSupportGame)
{
    gui().BtnImageBox(5).SetVisible(false);
    gui().BtnLabel(5).SetVisible(false);
    Game({Cfg::BackedUp});
    CurrentGame.NativeWideframeSupport = true;
    UpdateGameStatus(1);
    EXPECT_EQ(item().ForeColor(), kGhnws);
    EXPECT_EQ(gui().StatusLbl.Caption(), StatusTextNativeSupport);
    EXPECT_FALSE(gui().ResListBox.Enabled() || gui().ResListBox.Visible());
    for (int b = 0; b <= 4; ++b) EXPECT_FALSE(enabled(b) || visible(b)) << b;
    for (int b = 5; b <= 7; ++b) EXPECT_TRUE(enabled(b)) << b;
    EXPECT_TRUE(visible(6) && visible(7));
    EXPECT_FALSE(visible(5));            // the how-to button's visibility is not touched
    EXPECT_FALSE(item().Checked());      // nor the check mark
}

TEST_F(GameStatus, StatusLineTakesTheFirstEqualColour)
{
    GNO_Color = kGo;  // a skin that gives two states one colour
    Game({Cfg::Plain});
    UpdateGameStatus(1);
    EXPECT_EQ(gui().StatusLbl.Caption(), StatusTextOptimized);
}

TEST_F(GameStatus, BadFileNameShowsConfigurationNotFound)
{
    gui().BtnImageBox(0).SetEnabled(true);
    gui().BtnLabel(0).SetEnabled(true);
    Game({Cfg::Plain});
    CurrentGame.CfgFiles[0].Path = CurrentGame.GameFolder + "\\bad|name.ini";
    UpdateGameStatus(1);
    EXPECT_EQ(item().ForeColor(), kGcnf);
    EXPECT_EQ(gui().StatusLbl.Caption(), StatusTextCfgNotFound);
    EXPECT_FALSE(enabled(0) || enabled(1));
    EXPECT_EQ(GetGameDetectionColour(), "RED");
}

}  // namespace
