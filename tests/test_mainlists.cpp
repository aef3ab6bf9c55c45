// The main window's game list and resolution list events on a small recipe
// folder: what a click, a check-box toggle, a key, a right-click and a
// resolution pick make of the current game, the resolution list, the
// location label and the buttons; and that the selected row and the current
// game never part.
#include <gtest/gtest.h>

#include "mainwindow/GUI.h"
#include "recipes/Backup.h"
#include "recipes/GameList.h"
#include "recipes/GameRecipe.h"
#include "recipes/GameStatus.h"
#include "recipes/Messages.h"
#include "recipes/RecipeReader.h"
#include "services/cPrivateProfile.h"
#include "skins/ResolutionList.h"
#include "skins/Settings.h"
#include "skins/SkinApply.h"
#include "support/FormsTestUtil.h"
#include "support/RecipeFixture.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace mOptimize;
using recipetest::Recipe;
using recipetest::RecipeSandbox;

namespace {

// Windows virtual-key codes, as the KeyUp handler receives them.
constexpr int kHomeKey = 36;
constexpr int kEndKey = 35;
constexpr int kUpKey = 38;
constexpr int kDownKey = 40;

// Binary mode keeps the "\r\n" line ends, which one test searches for; text mode on Windows would
// turn them into "\n". A file that cannot be opened gives an empty string.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The games of the folder, one per state (in name order):
//   Broken  located, its configuration file missing (GCNF)
//   Lost    a recipe without location lines (GND, undetectable)
//   Plain   located, not optimized (GNO)
//   Tuned   located and optimized at 5760x1080 (GO)
//   Wide    native support, located (GHNWS)
class MainLists : public testing::Test {
protected:
    // The members are ready before this body runs, so the recipe sandbox already exists when the
    // games are written into it. The list is filled last because it is built from those recipe
    // files.
    MainLists() : gui_(GUIForm())
    {
        recipetest::UseStateColors();
        ResolutionList = {"1920x480", "3840x1024", "5760x1080"};
        // Differs from the 5760x1080 recorded for Tuned, so a test can tell whether the default or
        // the recorded resolution was preselected.
        DefaultResolution = "3840x1024";
        // A size that is not in the list, so a click that fails to set width and height is
        // noticed.
        SelectedWidth = 1024;
        SelectedHeight = 768;
        // The full view; with false, Lost and Wide would not be listed.
        ShowAllGames = true;
        mSkinCustomize::BrowseButtonVisible = true;
        mSkinCustomize::SearchButtonVisible = true;
        ResetWindow();

        plainFolder_ = LocatedGame("Plain", Recipe());
        tunedFolder_ = LocatedGame("Tuned", Recipe().Section("GAMERES", {"RES=5760x1080"}));
        // The recorded GAMERES line and this backup of video.ini are all that sets Tuned apart
        // from Plain.
        box_.WriteFile(ClassicBackupPath(tunedFolder_ + "video.ini"), RecipeSandbox::IniContent());
        // Not made with LocatedGame, because that would also write the video.ini that has to be
        // missing here.
        brokenFolder_ = box_.MakeGame("Broken", "game.exe");
        box_.WriteRecipe("Broken", Recipe()
                                       .Info("USERLOC", brokenFolder_ + "game.exe")
                                       .Info("GAMEEXE", "game.exe")
                                       .Cfg("CFG.1", "video.ini", {"Video,Width=#VELKORW"}));
        box_.WriteRecipe("Lost", Recipe().Info("GAMELOC", "").Info("USERLOC", "").Info("GAMEEXE", "lost.exe"));
        WriteNativeGame({"1=Open the options menu", "2=Pick the widest resolution"});
        FillGameList(gui_);
    }
    // Puts the view switch, the window and the current game back, since they outlive the fixture.
    // This runs while the sandbox and the message box helper still exist.
    ~MainLists() override
    {
        ShowAllGames = false;
        ResetWindow();
    }

    // Used before and after a test. Buttons start enabled and visible, so a disabled or hidden one
    // later is the work of the handler under test.
    void ResetWindow()
    {
        gui_.GameList.Clear();
        gui_.ResListBox.Clear();
        gui_.PathLbl.SetCaption("");
        gui_.SuppressHowToBox = false;
        CurrentGame = GameRecipe();
        SelectedGameName.clear();
        for (int b = 0; b < GUI::kButtonCount; ++b) {
            gui_.SetButtonEnabled(static_cast<ButtonIndex>(b), true);
            gui_.SetButtonVisible(static_cast<ButtonIndex>(b), true);
        }
    }

    // A located game with its INI file; answers its folder (ending in "\").
    std::string LocatedGame(const std::string& name, Recipe recipe)
    {
        const std::string folder = box_.MakeGame(name, "game.exe");
        box_.WriteRecipe(name, recipe.Info("USERLOC", folder + "game.exe")
                                   .Info("GAMEEXE", "game.exe")
                                   .Cfg("CFG.1", "video.ini", {"Video,Width=#VELKORW"}));
        box_.WriteFile(folder + "video.ini", RecipeSandbox::IniContent());
        return folder;
    }
    // Can be called again with other lines to rewrite the recipe of Wide. The list need not be
    // refilled for that, as a click reads the recipe anew.
    void WriteNativeGame(const std::vector<std::string>& howTo)
    {
        wideFolder_ = box_.MakeGame("Wide", "wide.exe");
        box_.WriteRecipe("Wide", Recipe()
                                     .Info("USERLOC", wideFolder_ + "wide.exe")
                                     .Info("GAMEEXE", "wide.exe")
                                     .Info("NativeWideframeSupport", "true")
                                     .Cfg("CFG.1", "video.ini", {"Video,Width=#VELKORW"})
                                     .Section("HOWTO", howTo));
        // A native game with its file in place is no game to modify: the
        // detected view leaves it out.
        box_.WriteFile(wideFolder_ + "video.ini", RecipeSandbox::IniContent());
    }

    // Rows are numbered from 1. A missing name records a failure and gives 0, the index that means
    // "no selection".
    int Row(const std::string& name)
    {
        for (int i = 1; i <= gui_.GameList.Count(); ++i)
            if (gui_.GameList.Item(i).Text() == name) return i;
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }
    forms::ListItem& Item(const std::string& name) { return gui_.GameList.Item(Row(name)); }
    // Selects a row from code (no event) and clicks it as the user would.
    void Click(const std::string& name)
    {
        gui_.GameList.SetSelectedIndex(Row(name));
        gui_.GameList_Click();
    }
    // The placeholder makes a missing selection readable in a failed comparison and avoids using a
    // null item.
    std::string SelectedResolution()
    {
        const forms::ListItem* item = gui_.ResListBox.SelectedItem();
        return item ? item->Text() : std::string("(none)");
    }
    // The ASSERT keeps the handler from running on the wrong row when the resolution is not
    // offered. It leaves only this helper, so the calling test goes on.
    void PickResolution(const std::string& res)
    {
        for (int i = 1; i <= gui_.ResListBox.Count(); ++i)
            if (gui_.ResListBox.Item(i).Text() == res) gui_.ResListBox.SetSelectedIndex(i);
        ASSERT_EQ(SelectedResolution(), res);
        gui_.ResListBox_Click();
    }
    // Cuts the last character whatever it is, so it is meant for folders ending in a backslash,
    // like those from MakeGame.
    static std::string NoSlash(const std::string& folder) { return folder.substr(0, folder.size() - 1); }

    // The sandbox is declared first and so destroyed last, after the message box and dialog
    // helpers.
    RecipeSandbox box_{"MainLists"};
    formstest::ScopedMessageBoxes boxes_;
    formstest::ScopedDialogs dialogs_;
    GUI& gui_;
    std::string plainFolder_, tunedFolder_, brokenFolder_, wideFolder_;
};

// The other tests rely on these states. If this one fails, look at the recipes written by the
// constructor before looking at the handlers.
TEST_F(MainLists, TheFolderGivesOneGameInEachState)
{
    using namespace recipetest::statecolors;
    ASSERT_EQ(gui_.GameList.Count(), 5);
    EXPECT_EQ(Item("Broken").ForeColor(), kGcnf);
    EXPECT_EQ(Item("Lost").ForeColor(), kGnd);
    EXPECT_EQ(Item("Plain").ForeColor(), kGno);
    EXPECT_EQ(Item("Tuned").ForeColor(), kGo);
    EXPECT_EQ(Item("Wide").ForeColor(), kGhnws);
}

TEST_F(MainLists, AnEmptyListIgnoresClicksDoubleClicksAndArrowKeys)
{
    gui_.GameList.Clear();
    // A current game and a caption that a refresh would replace, so the checks below show that the
    // handlers returned early and did not clear the game either.
    CurrentGame = ReadRecipe("Plain");
    gui_.PathLbl.SetCaption("kept");
    gui_.GameList_Click();
    gui_.GameList_DblClick();
    gui_.GameList_KeyUp(kDownKey, 0);
    EXPECT_EQ(CurrentGame.GameName, "Plain");
    EXPECT_EQ(gui_.PathLbl.Caption(), "kept");
    EXPECT_EQ(gui_.ResListBox.Count(), 0);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(MainLists, AClickMakesTheGameCurrentAndPreselectsItsResolution)
{
    struct Case {
        const char* game;
        const char* resolution;  // the optimized game's recorded one, else the default
        std::int16_t width, height;
    };
    // Plain has no GAMERES section and gets the default; Tuned gets its recorded 5760x1080. The
    // chosen text is also split into width and height by the same click.
    for (const Case& c : {Case{"Plain", "3840x1024", 3840, 1024}, Case{"Tuned", "5760x1080", 5760, 1080}}) {
        SCOPED_TRACE(c.game);
        Click(c.game);
        EXPECT_EQ(CurrentGame.GameName, c.game);
        EXPECT_EQ(SelectedGameName, c.game);
        EXPECT_EQ(SelectedResolution(), c.resolution);
        EXPECT_EQ(SelectedWidth, c.width);
        EXPECT_EQ(SelectedHeight, c.height);
        EXPECT_TRUE(gui_.ResListBox.Enabled() && gui_.ResListBox.Visible());
        // The location names the executable; the label shows its folder.
        EXPECT_EQ(gui_.PathLbl.Caption(), NoSlash(std::string(c.game) == "Plain" ? plainFolder_ : tunedFolder_));
        EXPECT_TRUE(gui_.BtnImageBox(kViewButton).Enabled());
        EXPECT_FALSE(gui_.BtnImageBox(kHowToButton).Enabled());  // no how-to notes
        // Both games are located, so there is nothing to browse or search for.
        EXPECT_FALSE(gui_.BtnImageBox(kBrowseButton).Enabled() || gui_.BtnLabel(kSearchButton).Enabled());
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

// For a located game the skin decides which of the two buttons is visible. An undetectable game
// shows both, whatever the skin says.
TEST_F(MainLists, BrowseAndSearchFollowTheSkinForALocatedGame)
{
    mSkinCustomize::BrowseButtonVisible = false;
    mSkinCustomize::SearchButtonVisible = true;
    Click("Plain");
    EXPECT_FALSE(gui_.BtnImageBox(kBrowseButton).Visible() || gui_.BtnLabel(kBrowseButton).Visible());
    EXPECT_TRUE(gui_.BtnImageBox(kSearchButton).Visible() && gui_.BtnLabel(kSearchButton).Visible());
}

// A second click on the current game must not preselect again. For Tuned that would jump from the
// picked 1920x480 back to 5760x1080, and for Plain back to the default.
TEST_F(MainLists, ARefreshOfTheSameGameKeepsThePickedResolution)
{
    for (const char* game : {"Plain", "Tuned"}) {
        SCOPED_TRACE(game);
        Click(game);
        PickResolution("1920x480");
        EXPECT_EQ(SelectedWidth, 1920);
        // What every return to the window runs.
        gui_.GameList_Click();
        EXPECT_EQ(SelectedResolution(), "1920x480");
        EXPECT_EQ(SelectedWidth, 1920);
        EXPECT_EQ(SelectedHeight, 480);
    }
    // Another game shows its own resolution again, and so does a return to
    // the first one.
    Click("Plain");
    // Tuned was clicked last, so Plain counts as a newly chosen game and the earlier pick of
    // 1920x480 is forgotten.
    EXPECT_EQ(SelectedResolution(), "3840x1024");
}

TEST_F(MainLists, AResolutionPickSetsWidthAndHeightAndReadsTheRecipeForThem)
{
    Click("Plain");
    struct Case {
        const char* text;
        std::int16_t width, height;  // 0: both keep their last values
    };
    // Blanks around the numbers are accepted. 40000 and 70000 do not fit the 16-bit width and
    // height, whose maximum is 32767, and then neither value changes: 800 is not taken over alone.
    // A capital X does not split here; FillResolutionList turns it into a small one beforehand.
    for (const Case& c : {Case{"2400x600", 2400, 600}, Case{" 5760 x 1080 ", 5760, 1080}, Case{"abc", 0, 0},
                          Case{"40000x600", 0, 0}, Case{"800x70000", 0, 0}, Case{"3840X1024", 0, 0}}) {
        SCOPED_TRACE(c.text);
        // Values that no case contains, so "kept" cannot be confused with "set".
        SelectedWidth = 1111;
        SelectedHeight = 222;
        gui_.ResListBox.Clear();
        gui_.ResListBox.Add(c.text).SetSelected(true);
        gui_.ResListBox_Click();
        EXPECT_EQ(SelectedWidth, c.width ? c.width : 1111);
        EXPECT_EQ(SelectedHeight, c.height ? c.height : 222);
    }
    // The loop ended on a text that does not split, so a valid pick is made again before the
    // recipe is looked at.
    gui_.ResListBox.Clear();
    gui_.ResListBox.Add("2400x600").SetSelected(true);
    gui_.ResListBox_Click();
    ASSERT_FALSE(CurrentGame.CfgFiles.empty());
    ASSERT_FALSE(CurrentGame.CfgFiles[0].Mods.empty());
    // The recipe holds the placeholder #VELKORW. Finding 2400 in its place shows that the pick
    // read the recipe again with the new width.
    EXPECT_NE(CurrentGame.CfgFiles[0].Mods[0].find("2400"), std::string::npos) << CurrentGame.CfgFiles[0].Mods[0];
}

// The resolution must reach the list with a small x, and the default, also written with a capital
// X, must still match it and be selected. Otherwise the pick would leave width and height as they
// were.
TEST_F(MainLists, AResolutionWrittenWithACapitalXIsOfferedAndSplits)
{
    mSettings::PntSettings settings;
    settings.Resolutions = {"3840X1024", "1920x480"};
    settings.DefaultRes = "3840X1024";
    mResolutionList::FillResolutionList(gui_.ResListBox, settings, {}, {" 1024, 768, 32, 60,True Color,Current"});
    ASSERT_EQ(SelectedResolution(), "3840x1024");
    gui_.ResListBox_Click();
    EXPECT_EQ(SelectedWidth, 3840);
    EXPECT_EQ(SelectedHeight, 1024);
}

TEST_F(MainLists, ANativeSupportGameShowsItsHowToLinesInOneBox)
{
    struct Case {
        std::vector<std::string> lines;
        std::optional<std::string> box;  // none: no box
    };
    // The text after the first "=" counts. "ok", "ab" and "cd" are too short, so the third case
    // shows one line and the fourth no box at all, although both have two lines. In the last case
    // the 21000-character line is cut after 1000 characters and marked with "...".
    const Case cases[] = {
        {{"1=Open the options menu"}, std::nullopt},  // one line shows nothing
        {{"1=Open the options menu", "2=Pick the widest resolution"},
         "Open the options menu\r\nPick the widest resolution\r\n"},
        {{"1=ok", "2=Set the width=5760"}, "Set the width\r\n"},  // short parts skipped, up to a second "="
        {{"1=ab", "2=cd"}, std::nullopt},
        // A line longer than the box can show: its start, and the How-To
        // window for the rest.
        {{"1=Open the options menu", "2=" + std::string(1000, 'w') + std::string(20000, 'z')},
         "Open the options menu\r\n" + std::string(1000, 'w') + "...\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back().substr(0, 40));
        WriteNativeGame(c.lines);
        // Counts and texts are per case, so the previous box has to be forgotten.
        boxes_.Clear();
        Click("Wide");
        EXPECT_EQ(CurrentGame.GameName, "Wide");
        if (!c.box) {
            EXPECT_EQ(boxes_.Count(), 0u);
            continue;
        }
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(boxes_.Last().Text, *c.box);
        EXPECT_EQ(boxes_.Last().Title, "How To Information");
        EXPECT_EQ(boxes_.Last().Style, forms::vbOKOnly | forms::vbMsgBoxSetForeground);
    }
}

// The flag covers a single click, which also clears it. If it stayed set, the notes of later
// native games would never appear.
TEST_F(MainLists, TheHowToBoxIsSkippedOnceAfterTheInformationWindow)
{
    gui_.SuppressHowToBox = true;  // as the How-to action leaves it
    Click("Wide");
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_FALSE(gui_.SuppressHowToBox);
    Click("Wide");
    EXPECT_EQ(boxes_.Count(), 1u);
}

// Plain is clicked first so that the label holds another game's folder, which would remain if the
// click on Wide did not set it.
TEST_F(MainLists, ANativeSupportGameShowsItsOwnLocation)
{
    Click("Plain");
    ASSERT_EQ(gui_.PathLbl.Caption(), NoSlash(plainFolder_));
    Click("Wide");
    EXPECT_EQ(gui_.PathLbl.Caption(), NoSlash(wideFolder_));
}

TEST_F(MainLists, AnUndetectableGameIsReportedAndCanBeLocated)
{
    // The skin hides both buttons, yet an undetectable game has to show and enable them, as they
    // are the means to locate it.
    mSkinCustomize::BrowseButtonVisible = false;
    mSkinCustomize::SearchButtonVisible = false;
    Click("Lost");
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Title, "PNT - Undetectable Game");
    EXPECT_EQ(boxes_.Last().Text, mFunctions::GetMessageText(11, "Lost"));
    EXPECT_EQ(boxes_.Last().Style, forms::vbOKOnly | forms::vbExclamation | forms::vbMsgBoxSetForeground);
    EXPECT_EQ(gui_.PathLbl.Caption(), "");
    for (ButtonIndex b : {kBrowseButton, kSearchButton}) {
        EXPECT_TRUE(gui_.BtnImageBox(b).Enabled() && gui_.BtnLabel(b).Enabled()) << b;
        EXPECT_TRUE(gui_.BtnImageBox(b).Visible() && gui_.BtnLabel(b).Visible()) << b;
    }
}

TEST_F(MainLists, ACheckBoxFollowsTheGamesStateAndItsRowBecomesTheCurrentGame)
{
    struct Case {
        const char* game;
        bool became;     // the check box's new value
        bool checked;    // what it holds afterwards
        bool selected;   // the handler selected the row (and made it current)
    };
    // A check mark stands for "detected", so a toggle that contradicts the state is undone and the
    // row becomes current. A toggle that agrees with it, such as checking Plain, leaves the
    // selection and the current game alone.
    const Case cases[] = {
        {"Lost", true, false, true},    // not detected: unchecked again
        {"Plain", false, true, true},   // not optimized, optimized, native: checked again
        {"Tuned", false, true, true},
        {"Wide", false, true, true},
        {"Plain", true, true, false},   // any other combination: nothing
        {"Lost", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + (c.became ? " checked" : " unchecked"));
        // Starts without selection or current game, so whatever is set afterwards was set by the
        // handler.
        gui_.GameList.SetSelectedIndex(0);
        CurrentGame = GameRecipe();
        SelectedGameName.clear();
        forms::ListItem& item = Item(c.game);
        item.SetChecked(c.became);  // code raises no event; the handler is called as the list would
        gui_.GameList_ItemCheck(item);
        // The row is looked up by name again instead of through the earlier reference, so the
        // check also holds if the handler rebuilt the list.
        EXPECT_EQ(Item(c.game).Checked(), c.checked);
        EXPECT_EQ(Item(c.game).Selected(), c.selected);
        EXPECT_EQ(CurrentGame.GameName, c.selected ? c.game : "");
    }
}

// A game whose configuration file is missing is the exception among the located ones: unchecking
// it is accepted and empties USERLOC in the recipe file, in CurrentGame and on the label.
TEST_F(MainLists, UncheckingAGameWithoutItsFileClearsItsLocationAndShowsIt)
{
    const std::string recipe = RecipeFilePath("Broken");
    Item("Broken").SetChecked(false);
    gui_.GameList_ItemCheck(Item("Broken"));
    EXPECT_TRUE(Item("Broken").Selected());
    // The line itself must remain, with nothing between "=" and the line end.
    EXPECT_NE(FileText(recipe).find("USERLOC=\r\n"), std::string::npos) << FileText(recipe);
    EXPECT_EQ(cPrivateProfile().GetIniStringValue(recipe, "GAMEINFO", "GAMEEXE"), "game.exe");  // the rest kept
    EXPECT_EQ(CurrentGame.GameName, "Broken");
    EXPECT_EQ(CurrentGame.UserLoc, "");
    EXPECT_EQ(SelectedGameName, "Broken");
    EXPECT_EQ(gui_.PathLbl.Caption(), "");
}

// The caption "stale" works as a probe, since a refresh replaces it with the game's folder. Up and
// Down refresh even when the selection has not moved; Home and End do so when the selected row is
// no longer the current game.
TEST_F(MainLists, ArrowKeysRefreshTheGameOtherKeysOnlyWhenTheSelectionMoved)
{
    Click("Plain");
    gui_.PathLbl.SetCaption("stale");
    gui_.GameList_KeyUp(kHomeKey, 0);  // selection unchanged: nothing
    EXPECT_EQ(gui_.PathLbl.Caption(), "stale");
    for (int key : {kUpKey, kDownKey}) {
        gui_.PathLbl.SetCaption("stale");
        gui_.GameList_KeyUp(key, 0);
        EXPECT_EQ(gui_.PathLbl.Caption(), NoSlash(plainFolder_)) << key;
    }
    // End moved the selection (the list view did it, no click came).
    gui_.GameList.SetSelectedIndex(Row("Tuned"));
    gui_.GameList_KeyUp(kEndKey, 0);
    EXPECT_EQ(CurrentGame.GameName, "Tuned");
    EXPECT_EQ(gui_.PathLbl.Caption(), NoSlash(tunedFolder_));
    EXPECT_EQ(SelectedResolution(), "5760x1080");
}

// The right button flips ShowAllGames and refills the list: from 5 games to the 3 of the detected
// view, then back to 5. The selection follows the game's name, not its row number, since Tuned is
// row 4 in the full view and row 3 in the other.
TEST_F(MainLists, ARightClickSwitchesTheViewAndKeepsTheGameShownCurrent)
{
    Click("Tuned");
    forms::MouseEventArgs right;
    right.Button = forms::RightButton;
    gui_.GameList_MouseUp(right);
    EXPECT_FALSE(ShowAllGames);
    std::vector<std::string> shown;
    for (int i = 1; i <= gui_.GameList.Count(); ++i) shown.push_back(gui_.GameList.Item(i).Text());
    // Lost is not detected, and Wide is a native game with its file in place, so the detected view
    // lists neither.
    EXPECT_EQ(shown, (std::vector<std::string>{"Broken", "Plain", "Tuned"}));
    EXPECT_TRUE(Item("Tuned").Selected());
    EXPECT_EQ(CurrentGame.GameName, "Tuned");
    EXPECT_EQ(SelectedGameName, "Tuned");
    EXPECT_EQ(gui_.StatusLbl.Caption(), StatusTextOptimized);

    gui_.GameList_MouseUp(right);
    EXPECT_TRUE(ShowAllGames);
    EXPECT_EQ(gui_.GameList.Count(), 5);
    EXPECT_TRUE(Item("Tuned").Selected());
    EXPECT_EQ(CurrentGame.GameName, "Tuned");

    // A game the new view does not list gives way to the first one.
    Click("Wide");
    // This switch goes from the full view to the detected one, where Wide is missing. The current
    // game has to change along with the selection, or the two would part.
    gui_.GameList_MouseUp(right);
    EXPECT_TRUE(Item("Broken").Selected());
    EXPECT_EQ(CurrentGame.GameName, "Broken");

    forms::MouseEventArgs left;
    left.Button = forms::LeftButton;
    // A left release leaves the view alone, so the list stays at the 3 detected games.
    gui_.GameList_MouseUp(left);
    EXPECT_FALSE(ShowAllGames);
    EXPECT_EQ(gui_.GameList.Count(), 3);
}

TEST_F(MainLists, TheFirstPressInTheListRemovesItsToolTip)
{
    const std::string tip = gui_.GameList.ToolTipText();
    // With an empty tip to begin with, the check below would pass without proving anything.
    ASSERT_FALSE(tip.empty());
    gui_.GameList_MouseDown(forms::MouseEventArgs{});
    EXPECT_EQ(gui_.GameList.ToolTipText(), "");
    // ResetWindow does not restore the tip and the window outlives this test, so it is put back
    // here.
    gui_.GameList.SetToolTipText(tip);
}

TEST_F(MainLists, ADoubleClickShowsALocatedGameAndAsksToLocateAnother)
{
    gui_.GameList.SetSelectedIndex(Row("Plain"));
    gui_.GameList_DblClick();
    EXPECT_EQ(gui_.PathLbl.Caption(), NoSlash(plainFolder_));
    EXPECT_EQ(boxes_.Count(), 0u);

    gui_.GameList.SetSelectedIndex(Row("Lost"));
    gui_.GameList_DblClick();  // answered No
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Title, "Locate game executable");
    EXPECT_EQ(boxes_.Last().Text, mFunctions::GetMessageText(4, "Lost"));
    EXPECT_EQ(boxes_.Last().Style, forms::vbYesNo | forms::vbQuestion);
    // The answer was No, so no dialog for choosing the executable may have opened.
    EXPECT_TRUE(dialogs_.Shown().empty());
}

// Covers the three cases: a selected row that is not the current game is read, one that already is
// current is left alone, and without a selection the current game is emptied.
TEST_F(MainLists, BeforeAnActionTheSelectedRowIsMadeTheCurrentGame)
{
    Click("Plain");
    gui_.GameList.SetSelectedIndex(Row("Tuned"));  // moved without a click
    gui_.EnsureSelectedGameIsCurrent();
    EXPECT_EQ(CurrentGame.GameName, "Tuned");
    EXPECT_EQ(gui_.PathLbl.Caption(), NoSlash(tunedFolder_));

    // A refresh would overwrite this text with Tuned's folder, so its survival shows that the
    // recipe was not shown anew.
    gui_.PathLbl.SetCaption("unchanged");
    gui_.EnsureSelectedGameIsCurrent();  // already current: no refresh
    EXPECT_EQ(gui_.PathLbl.Caption(), "unchanged");

    gui_.GameList.SetSelectedIndex(0);
    gui_.EnsureSelectedGameIsCurrent();
    // Name and configuration files must both be gone, or an action could still work on Tuned with
    // no row selected.
    EXPECT_EQ(CurrentGame.GameName, "");
    EXPECT_TRUE(CurrentGame.CfgFiles.empty());
}

}  // namespace
