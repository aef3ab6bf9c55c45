// The main window's actions on a hidden main window holding one test game:
// Optimize through the Confirm dialog, Restore, Browse's two modes, Search
// with the drive scanner over a scratch tree, the web addresses that reach
// the shell (Web Site, the title's double-click) and those refused, and
// the rules they share.
#include <gtest/gtest.h>

#include "mainwindow/ActionChecks.h"
#include "mainwindow/Confirm.h"
#include "mainwindow/GUI.h"
#include "mainwindow/ModifcationInfo.h"
#include "mainwindow/Scanner.h"
#include "mainwindow/UserForm.h"
#include "recipes/Backup.h"
#include "recipes/GameList.h"
#include "recipes/GameRecipe.h"
#include "recipes/Messages.h"
#include "recipes/RecipeReader.h"
#include "recipes/RegistryBackup.h"
#include "services/FileSystem.h"
#include "support/FormsTestUtil.h"
#include "support/FsTestUtil.h"
#include "support/OptimizeFixture.h"
#include "support/WineHost.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using recipetest::Recipe;

std::string ReadAll(const std::string& path) { return fstest::ReadBytes(path); }

// Reads the file on disk through the profile API, not the recipe held in memory, so it shows what
// was really stored. A missing file, section or key gives "", which the tests take as "nothing
// written".
std::string RecipeValue(const std::string& game, const std::string& section, const std::string& key)
{
    char buffer[1024] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, sizeof buffer,
                             mOptimize::RecipeFilePath(game).c_str());
    return buffer;
}

// The folder of this test program, which holds the bundled data as the
// program's folder does; ends in "\".
std::string TestProgramFolder()
{
    // Cutting after the last backslash keeps the backslash: "C:\t\tests.exe" gives "C:\t\".
    // Callers append file names directly.
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string exe(path, n);
    return exe.substr(0, exe.rfind('\\') + 1);
}

// Copies PNT.ini and the skin it names into another program folder.
bool CopyBundledSkin(const std::string& programFolder)
{
    // Both folder names end in a backslash, as the plain concatenations below need. The copies
    // overwrite files already there (FALSE), so a second call on the same folder works.
    const std::string from = TestProgramFolder();
    const std::string skin = "SKINS\\Default\\";
    if (!CopyFileA((from + "PNT.ini").c_str(), (programFolder + "PNT.ini").c_str(), FALSE)) return false;
    // The parent folder is made before the skin's own folder inside it.
    fstest::MakeFolder(programFolder + "SKINS");
    fstest::MakeFolder(programFolder + skin);
    const std::vector<std::string> files = fstest::FolderEntries(from + skin);
    for (const std::string& name : files)
        if (!CopyFileA((from + skin + name).c_str(), (programFolder + skin + name).c_str(), FALSE)) return false;
    // A skin folder without entries counts as a failure, so that SetUp stops there instead of
    // loading a window without its skin.
    return !files.empty();
}

// A button is a picture and a label that must agree. The answer is true only with both enabled, so
// a button switched on by halves fails the tests that expect it enabled.
bool ButtonEnabled(GUI& gui, mOptimize::ButtonIndex b)
{
    return gui.BtnImageBox(b).Enabled() && gui.BtnLabel(b).Enabled();
}

// The hidden main window showing one test game, selected at 3840x1024, with
// a timer that plays the user while a modal dialog or the scan runs.
class Actions : public testing::Test {
protected:
    // The order matters: the settings and the skin must be in the program folder before the window
    // loads, and the lists are replaced after the load, so that nothing it put there is left for a
    // test to trip over.
    void SetUp() override
    {
        // The window starts as the program does: with the bundled settings
        // and skin in its folder (the sandbox's program folder).
        ASSERT_TRUE(CopyBundledSkin(game.Box().ProgramFolder() + "\\"));
        ASSERT_TRUE(gui.Load());
        PrepareOpenFileDialog();
        // These program-wide values and the row selected below must name the same resolution,
        // since Optimize refuses a selection that differs from the chosen size. Tests that want
        // the refusal break this agreement on purpose.
        mOptimize::ResolutionList = {"3840x1024", "5760x1080"};
        mOptimize::DefaultResolution = "3840x1024";
        mOptimize::SelectedWidth = 3840;
        mOptimize::SelectedHeight = 1024;
        gui.GameList.Clear();
        gui.ResListBox.Clear();
        // Rows count from 1: this is row 1 and 5760x1080 is row 2. Index 0 stands for no
        // selection, which several tests use.
        gui.ResListBox.Add("3840x1024").SetSelected(true);
        gui.ResListBox.Add("5760x1080");
        // All buttons start enabled and visible, so a button found disabled later was disabled by
        // the action or the click under test.
        for (int b = 0; b < GUI::kButtonCount; ++b) {
            gui.SetButtonEnabled(static_cast<mOptimize::ButtonIndex>(b), true);
            gui.SetButtonVisible(static_cast<mOptimize::ButtonIndex>(b), true);
        }
        // Modal dialogs and the scan pump messages, so the timer still fires while the test's own
        // call has not returned. That is how a test acts in the middle of an action: it sets step,
        // calls the action, and step runs about every 20 ms.
        watcher.SetInterval(20);
        watcher.OnTimer = [this] {
            // The ten seconds count from the construction of the fixture, not from the start of a
            // step, so they cover the whole test with its loops. Once they are over, step is no
            // longer called, and TearDown reports the failure.
            if (GetTickCount() - started > 10000) {
                timedOut = true;  // never leave the test hanging in a modal loop or a scan
                ConfirmForm().Hide();
                ScannerForm().CancelBtn_Click();
                return;
            }
            if (step) step();
        };
    }
    // The watcher stops before anything else, so that no tick reaches a window that is being
    // emptied or unloaded.
    void TearDown() override
    {
        watcher.SetEnabled(false);
        EXPECT_FALSE(timedOut);
        // A modal wait disables the main window; whichever way it ended, the window must take
        // input again.
        EXPECT_TRUE(IsWindowEnabled(gui.hWnd()));
        // The main form is one object for the whole program, so rows and the caption left here
        // would be seen by the next test.
        gui.GameList.Clear();
        gui.ResListBox.Clear();
        gui.PathLbl.SetCaption("");
        if (ScannerForm().IsLoaded()) ScannerForm().Unload();
        gui.Unload();
    }

    // Writes the recipe, reads it and shows the game selected in the list.
    // The click's own boxes (a located game's missing file, say) are no part
    // of what a test looks at: each test answers the boxes of its action.
    void Show(const Recipe& recipe)
    {
        // Load must come before the click: the click works on the game that was just written and
        // read. The row is added by hand, so the list holds this one game, as row 1, whatever else
        // lies in the recipe folder.
        game.Load(recipe);
        gui.GameList.Clear();
        gui.GameList.Add(game.Name()).SetSelected(true);
        formstest::ScopedMessageBoxes clickBoxes(forms::vbNo);
        gui.GameList_Click();
    }

    // Declared first and so destroyed last: it is still in place while the members below go away.
    formstest::ScopedEndProgram end;  // closing the main window ends the program
    GUI& gui = GUIForm();
    optimizetest::TestGame game{"Actions"};
    forms::Timer watcher{gui, "Watcher"};
    // Runs on each tick until the time limit. The lambdas capture locals of the test by reference,
    // so a test sets step back to nullptr as soon as its action returns; a later tick would
    // otherwise touch variables that no longer exist.
    std::function<void()> step;
    DWORD started = GetTickCount();
    bool timedOut = false;
};

// --- Optimize ---

TEST_F(Actions, OptimizeChangesTheFilesOnlyAfterYes)
{
    const struct {
        const char* what;
        // Plays the user inside the dialog's own loop. Closing is posted, not sent, so the dialog
        // handles it as a message of its queue after the timer's handler has returned.
        std::function<void()> answer;
        bool changed;
    } cases[] = {
        {"YES", [] { ConfirmForm().YesButton.PerformClick(); }, true},
        {"NO", [] { ConfirmForm().NoButton.PerformClick(); }, false},
        {"closed from its title bar", [] { PostMessageA(ConfirmForm().hWnd(), WM_CLOSE, 0, 0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        formstest::ScopedMessageBoxes boxes;  // the shortcut question: No
        // The file and its backup are put back for each case. Without that, the Width=3840 and the
        // backup left by YES would make the NO case fail.
        const std::string path = game.AddFile("video.ini", "Width=1024\r\n");
        FileSystem::DeleteFile(mOptimize::ClassicBackupPath(path));
        Show(Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}));
        bool asked = false;
        // Ticks come before the dialog is up as well; they must do nothing, or the answer would go
        // to a hidden form and be lost.
        step = [&] {
            if (!ConfirmForm().Visible()) return;
            asked = true;
            c.answer();
        };
        // Returns only after the dialog has been answered, so the checks below see the finished
        // result.
        gui.OptimizeSelectedGame();
        step = nullptr;
        EXPECT_TRUE(asked);
        EXPECT_FALSE(ConfirmForm().Visible());
        // #VELKORW becomes the selected width: at 3840x1024 the line "Width=1024" turns into
        // "Width=3840". After NO or a close the old line must stand.
        EXPECT_EQ(ReadAll(path).find("Width=3840") != std::string::npos, c.changed) << ReadAll(path);
        // The backup is part of the change: it exists after YES, and a refusal leaves none behind.
        EXPECT_EQ(FileSystem::FileExists(mOptimize::CfgBackupPath(mOptimize::CurrentGame.CfgFiles, 0)), c.changed);
    }
}

TEST_F(Actions, OptimizeRefusesWithoutAUsableResolutionOrAValueForIt)
{
    const std::string path = game.AddFile("video.ini", "Width=1024\r\n");
    // Each case spoils one condition and leaves the others good, so the title of the box tells
    // which check refused.
    const struct {
        const char* what;
        std::vector<std::string> cfg;
        std::function<void(GUI&)> select;
        const char* title;
    } cases[] = {
        {"no resolution row selected", {"Width=#VELKORW"}, [](GUI& g) { g.ResListBox.SetSelectedIndex(0); },
         "PNT - Error Msg"},
        {"the selection is not the chosen resolution (left from another game)", {"Width=#VELKORW"},
         [](GUI& g) { g.ResListBox.Item(2).SetSelected(true); }, "PNT - Error Msg"},
        {"the recipe lacks a value for the resolution", {"Fov=#RESDEPENDENT.1"}, [](GUI&) {},
         "PNT - Missing Entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recipe r;
        // The section has a value for 5760x1080 only. At 3840x1024 the line "Fov=#RESDEPENDENT.1"
        // therefore finds none, and the third case is refused; the other cases don't use the
        // section.
        r.Cfg("CFG.1", "video.ini", c.cfg).Section("RESDEPENDENT.1", {"5760x1080=100"});
        // Each case starts at 3840x1024: a click on the game shown keeps the
        // row selected, which the last case may have left elsewhere.
        gui.ResListBox.SetSelectedIndex(1);
        Show(r);
        gui.ResListBox.Item(1).SetSelected(true);
        // Runs after Show and after row 1 is selected, because both would undo the selection the
        // case makes.
        c.select(gui);
        bool dialogShown = false;
        // The dialog is not expected. If it comes up all the same, No closes it at once and the
        // test fails on dialogShown instead of running into the time limit.
        step = [&] {
            if (ConfirmForm().Visible()) dialogShown = true, ConfirmForm().NoButton.PerformClick();
        };
        formstest::ScopedMessageBoxes boxes;
        gui.OptimizeSelectedGame();
        step = nullptr;
        EXPECT_FALSE(dialogShown);
        // An ASSERT, because Last() below needs a box to look at.
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Title, c.title);
        EXPECT_EQ(ReadAll(path), "Width=1024\r\n");
    }
}

// The resolution is checked before the question and again after it, and this test covers the
// second check.
TEST_F(Actions, OptimizeWritesNothingWhenTheResolutionChangedAfterTheConfirmation)
{
    const std::string path = game.AddFile("video.ini", "Width=1024\r\n");
    Show(Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}));
    step = [&] {
        if (!ConfirmForm().Visible()) return;
        // Another row chosen while the dialog asks (as a click behind it could).
        gui.ResListBox.Item(2).SetSelected(true);
        // The row and the chosen size change together, so they agree with each other. Only a
        // comparison with the size that was confirmed can notice the change: 5760x1080 now against
        // 3840x1024 then.
        mOptimize::SelectedWidth = 5760;
        mOptimize::SelectedHeight = 1080;
        ConfirmForm().YesButton.PerformClick();
    };
    formstest::ScopedMessageBoxes boxes;
    gui.OptimizeSelectedGame();
    step = nullptr;
    ASSERT_EQ(boxes.Count(), 1u);
    // The box must name the size the user agreed to, not the one selected now.
    EXPECT_NE(boxes.Last().Text.find("3840x1024"), std::string::npos) << boxes.Last().Text;
    EXPECT_EQ(ReadAll(path), "Width=1024\r\n");
}

// The list changes its own selection on a key, without a mouse click. The chosen width and height
// must follow, or Optimize would refuse the row as not the chosen one.
TEST_F(Actions, AResolutionPickedWithTheKeyboardIsTheOneOptimized)
{
    const std::string path = game.AddFile("video.ini", "Width=1024\r\n");
    FileSystem::DeleteFile(mOptimize::ClassicBackupPath(path));
    Show(Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}));
    ASSERT_EQ(gui.ResListBox.SelectedIndex(), 1);
    HWND list = gui.ResListBox.hWnd();
    // Sent to the list's own window, so its normal key handling moves the selection from row 1 to
    // row 2.
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    // The flags are those of a real key release: repeat count 1, with the "was down" and "is going
    // up" bits set.
    SendMessageA(list, WM_KEYUP, VK_DOWN, 0xC0000001);
    ASSERT_EQ(gui.ResListBox.SelectedIndex(), 2);
    EXPECT_EQ(mOptimize::SelectedWidth, 5760);
    EXPECT_EQ(mOptimize::SelectedHeight, 1080);

    step = [] {
        if (ConfirmForm().Visible()) ConfirmForm().YesButton.PerformClick();
    };
    formstest::ScopedMessageBoxes boxes;  // the shortcut question: No
    gui.OptimizeSelectedGame();
    step = nullptr;
    // A mismatch between row and chosen size would show under this title. Other boxes, such as the
    // shortcut question, are allowed.
    for (const forms::MessageBoxRequest& box : boxes.Shown()) EXPECT_NE(box.Title, "PNT - Error Msg") << box.Text;
    EXPECT_NE(ReadAll(path).find("Width=5760"), std::string::npos) << ReadAll(path);
}

TEST_F(Actions, ARightClickOnTheListsEmptyAreaKeepsTheSelectedGame)
{
    // Listed first only in the full view: it is never detected.
    game.Box().WriteRecipe("Aardvark", Recipe().Info("USERLOC", "").Info("GAMEEXE", "aardvark.exe"));
    // The right click switches this program-wide flag, so the old value is kept for the end of the
    // test and the list starts in the short view.
    const bool savedShowAll = mOptimize::ShowAllGames;
    mOptimize::ShowAllGames = false;
    game.AddFile("video.ini", "Width=1024\r\n");
    Show(Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}));
    formstest::ScopedMessageBoxes boxes;
    HWND list = gui.GameList.hWnd();
    RECT client{};
    GetClientRect(list, &client);
    // Five pixels above the lower edge: with the single row checked below, that point lies under
    // the last row.
    const LPARAM emptyArea = MAKELPARAM(5, client.bottom - 5);
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
    // The list view follows the press until the release, which waits in the queue.
    PostMessageA(list, WM_RBUTTONUP, 0, emptyArea);
    SendMessageA(list, WM_RBUTTONDOWN, MK_RBUTTON, emptyArea);
    // The click has switched to the full view, which refills the list.
    EXPECT_TRUE(mOptimize::ShowAllGames);
    // Aardvark now takes row 1 and the test's game moves from row 1 to row 2. The selection must
    // follow the game's name; one kept by row number would land on Aardvark.
    ASSERT_EQ(gui.GameList.Count(), 2);
    ASSERT_NE(gui.GameList.SelectedItem(), nullptr);
    EXPECT_EQ(gui.GameList.SelectedItem()->Text(), game.Name());
    EXPECT_EQ(mOptimize::CurrentGame.GameName, game.Name());
    mOptimize::ShowAllGames = savedShowAll;
}

// --- Restore ---

TEST_F(Actions, RestorePutsBackWhatHasABackupAndOnlyAfterYes)
{
    // No comes first and must leave everything as it was; both rounds build their files and
    // backups anew.
    for (int answer : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(answer == forms::vbYes ? "Yes" : "No");
        const std::string a = game.AddFile("a.ini", "Width=1024\r\n");
        const std::string b = game.AddFile("b.ini", "Width=800\r\n");
        // Backups of an earlier round would otherwise be taken for the original files: Optimize in
        // this round has to make its own.
        for (const std::string& p : {a, b}) FileSystem::DeleteFile(mOptimize::ClassicBackupPath(p));
        Show(Recipe().Cfg("CFG.1", "a.ini", {"Width=#VELKORW"}));
        {
            formstest::ScopedMessageBoxes boxes;
            // Only an Optimize that changed the file makes the rest meaningful: it leaves a.ini at
            // 3840 with a backup that holds 1024.
            ASSERT_FALSE(game.Optimize().changed == false);
        }
        // b.ini is listed only now: it has no backup, so Restore leaves it.
        Show(Recipe().Cfg("CFG.1", "a.ini", {"Width=#VELKORW"}).Cfg("CFG.2", "b.ini", {"Width=#VELKORW"}));
        // A value that neither the first text (800) nor an Optimize (3840) would give, so whatever
        // Restore did to b.ini would show.
        ASSERT_TRUE(fstest::WriteBytes(b, "Width=640\r\n"));
        formstest::ScopedMessageBoxes boxes;
        boxes.Answer(answer);
        gui.RestoreOriginalFiles();
        // The question comes first; more boxes may follow it, so only the first one is checked by
        // title.
        ASSERT_GE(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Shown()[0].Title, "Restore Original Cfg Files");
        // For a.ini the width goes 1024, then 3840 by Optimize, then back to 1024 on Yes, or stays
        // 3840 on No.
        EXPECT_EQ(ReadAll(a), answer == forms::vbYes ? "Width=1024\r\n" : "Width=3840\r\n");
        EXPECT_EQ(ReadAll(b), "Width=640\r\n");
        // A restored file uses up its backup. After No the backup must still be there for a later
        // try.
        EXPECT_EQ(FileSystem::FileExists(mOptimize::ClassicBackupPath(a)), answer != forms::vbYes);
    }
}

// --- Browse ---

TEST_F(Actions, BrowseAcceptsOnlyTheGamesExecutable)
{
    const std::string folder = game.Folder();
    // "mygame.exe" ends in "game.exe", so a comparison of the path's end alone would accept it.
    // The name has to match from the last backslash on.
    game.AddFile("mygame.exe", "MZ");
    game.AddFile("notes.txt", "x");
    const struct {
        const char* what;
        std::string pick;  // "" cancels the dialog
        const char* title; // the box shown, "" for none
        bool stored;
    } cases[] = {
        {"the executable, in another letter case", folder + "GAME.EXE", "", true},
        {"a file whose name only ends with the executable's", folder + "mygame.exe", "PNT - Error Msg", false},
        {"not an executable", folder + "notes.txt", "PNT - Error Msg", false},
        {"the dialog cancelled", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty location is written again for each case, so a path found in the recipe
        // afterwards was stored by this case.
        Show(Recipe().Info("USERLOC", "").Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}));
        gui.PathLbl.SetCaption("");  // no location shown: the dialog mode
        formstest::ScopedDialogs dialogs;
        // An empty pick plays the Cancel button; otherwise the dialog answers with the given path.
        if (c.pick.empty())
            dialogs.Cancel();
        else
            dialogs.PickFile(c.pick);
        formstest::ScopedMessageBoxes boxes;
        gui.BrowseForGameExe();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Filters().at(0), "EXE Files (*.exe)|*.exe");
        EXPECT_EQ(dialogs.FlagsSeen().at(0), 6148u);
        // Accepting and cancelling are both silent; only a wrong file is worth a box.
        EXPECT_EQ(boxes.Count(), std::string(c.title).empty() ? 0u : 1u);
        if (boxes.Count() > 0) {
            EXPECT_EQ(boxes.Last().Title, c.title);
        }
        // The path is stored exactly as picked, with "GAME.EXE" in capitals although case is
        // ignored in the comparison. Refused and cancelled picks leave the location empty.
        EXPECT_EQ(RecipeValue(game.Name(), "GAMEINFO", "UserLoc"), c.stored ? c.pick : "");
    }
}

TEST_F(Actions, SearchAndBrowseRefuseAnEmptyOrWildcardExecutableName)
{
    // Names that cannot identify one file: empty, blank, with a wildcard, or a folder part with
    // nothing after it.
    for (const char* exe : {"", "  ", "*.exe", "gam?.exe", "bin\\"}) {
        SCOPED_TRACE(std::string("exe '") + exe + "'");
        Show(Recipe());
        // Set on the game in memory after Show, so the name reaches the actions exactly as written
        // here.
        mOptimize::CurrentGame.GameExe = exe;
        gui.PathLbl.SetCaption("");
        formstest::ScopedDialogs dialogs;
        formstest::ScopedMessageBoxes boxes;
        gui.BrowseForGameExe();
        gui.SearchForGame();
        EXPECT_TRUE(dialogs.Shown().empty());
        // One box from Browse and one from Search, both with the same message, and neither the
        // dialog nor the scanner came up.
        ASSERT_EQ(boxes.Count(), 2u);
        for (const forms::MessageBoxRequest& box : boxes.Shown()) EXPECT_EQ(box.Text, mFunctions::GetMessageText(1));
        EXPECT_FALSE(ScannerForm().Visible());
    }
}

// When the path label already shows a location, Browse opens no dialog and works out anew which
// buttons the game can use. Optimize depends on the files being there, Restore on a backup of a
// file or of the registry.
TEST_F(Actions, BrowseWithALocationSetsTheButtonsFromTheFilesAndBackups)
{
    // The one file named without a wildcard. Its presence and its backup are what the cases vary.
    const std::string single = game.AddFile("video.ini", "Width=1024\r\n");
    game.AddFile("Saves\\a.sav", "x");
    // A registry backup counts for a recipe whose registry lines name its key.
    const std::string key = game.MakeKey(false, "Video", 0);
    const std::string registryBackup = "REGEDIT4\r\n\r\n[" + key + "]\r\n\"Res\"=\"1024\"\r\n";
    const struct {
        const char* what;
        Recipe recipe;
        bool singlePresent;
        bool backup;        // of video.ini
        bool registryBackup;
        bool optimize;      // enabled afterwards
        bool restore;
        // Expected only where the single file is missing; wildcard entries are not reported.
        bool message3;      // the item is checked
    } cases[] = {
        {"wildcard entries only", Recipe().Cfg("CFG.1", "Saves\\*.sav", {"Width=#VELKORW"}), true, false, false,
         true, false, false},
        {"the single file present, backed up", Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}), true, true,
         false, true, true, false},
        {"the single file present, no backup", Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}), true, false,
         false, true, false, false},
        {"the single file deleted after its backup", Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}), false,
         true, false, false, true, true},
        {"the single file missing, only a registry backup",
         Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}).Section("REGISTRY", {key + ",Res,3840,REG_SZ"}),
         false, false, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files are created or removed to fit the case, so the order of the cases doesn't matter.
        if (c.singlePresent) {
            ASSERT_TRUE(fstest::WriteBytes(single, "Width=1024\r\n"));
        } else {
            FileSystem::DeleteFile(single);
        }
        const std::string backup = mOptimize::ClassicBackupPath(single);
        if (c.backup) {
            ASSERT_TRUE(fstest::WriteBytes(backup, "Width=1024\r\n"));
        } else {
            FileSystem::DeleteFile(backup);
        }
        Show(c.recipe);
        // The name is derived from the current game, so it can be asked for only after Show has
        // made the game current.
        const std::string regBackup = mOptimize::RegistryBackupFileName(mOptimize::CurrentGame, 0);
        if (c.registryBackup) {
            ASSERT_TRUE(fstest::WriteBytes(regBackup, registryBackup));
        }
        // A caption that holds a location selects the mode without a dialog.
        gui.PathLbl.SetCaption(game.Folder());
        gui.GameList.Item(1).SetChecked(true);
        gui.SetButtonEnabled(mOptimize::kOptimizeButton, true);
        // Restore starts as the opposite of what is expected, so a Browse that left the button
        // alone would fail in every case.
        gui.SetButtonEnabled(mOptimize::kRestoreButton, !c.restore);
        formstest::ScopedDialogs dialogs;
        formstest::ScopedMessageBoxes boxes;
        gui.BrowseForGameExe();
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(ButtonEnabled(gui, mOptimize::kOptimizeButton), c.optimize);
        EXPECT_EQ(ButtonEnabled(gui, mOptimize::kRestoreButton), c.restore);
        // The missing file is told once, and only for the cases that lack it.
        EXPECT_EQ(boxes.Count(), c.message3 ? 1u : 0u);
        if (boxes.Count() > 0) {
            EXPECT_EQ(boxes.Last().Title, "PNT info");
        }
        // Both backups go away again: the next case may expect none, and would find Restore
        // enabled by a leftover.
        FileSystem::DeleteFile(regBackup);
        FileSystem::DeleteFile(backup);
    }
}

// --- Search ---

TEST_F(Actions, SearchStoresTheFullPathOfTheExecutableWithItsFolderPart)
{
    fstest::TempFolder tree;
    // A game.exe outside a "bin" folder does not count for "bin\game.exe".
    ASSERT_TRUE(fstest::WriteBytes(tree / "game.exe", "MZ"));
    // Two calls, as CreateDirectoryA makes one level only. The folder is "Bin" while the game asks
    // for "bin", so the match has to ignore case.
    CreateDirectoryA((tree / "Moved").c_str(), nullptr);
    CreateDirectoryA((tree / "Moved\\Bin").c_str(), nullptr);
    ASSERT_TRUE(fstest::WriteBytes(tree / "Moved\\Bin\\game.exe", "MZ"));
    game.AddFile("video.ini", "Width=1024\r\n");
    // The game found is complete: its configuration file is beside it.
    ASSERT_TRUE(fstest::WriteBytes(tree / "Moved\\Bin\\video.ini", "Width=1024\r\n"));
    Show(Recipe().Info("USERLOC", "").Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}));
    // The executable with its folder part: a find counts only when the folder above the file
    // matches as well.
    mOptimize::CurrentGame.GameExe = "bin\\game.exe";
    // Limits the scan to the scratch tree. The list is global to the scanner, so the empty list
    // below puts the usual drives back for later tests.
    ScannerForm().SetSearchRoots({tree.path()});
    formstest::ScopedMessageBoxes boxes;
    gui.SearchForGame();
    ScannerForm().SetSearchRoots({});
    EXPECT_EQ(boxes.Count(), 0u);
    const std::string expected = tree / "Moved\\Bin\\game.exe";
    // The full path is stored with the folder names as they are on disk, "Moved\Bin", not in the
    // letter case of the recipe.
    EXPECT_EQ(RecipeValue(game.Name(), "GAMEINFO", "UserLoc"), expected);
    // A game that has been found needs no further search, so its button goes off.
    EXPECT_FALSE(ButtonEnabled(gui, mOptimize::kSearchButton));
    EXPECT_FALSE(ScannerForm().Visible());
}

TEST_F(Actions, WhileSearchingTheWindowTakesNoInputAndCancelOrTheCloseBoxEndsIt)
{
    const struct {
        const char* what;
        std::function<void()> stop;
    } ways[] = {
        {"Cancel", [] { ScannerForm().CancelBtn.PerformClick(); }},
        {"close box", [] { PostMessageA(ScannerForm().hWnd(), WM_CLOSE, 0, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        Show(Recipe());
        mOptimize::CurrentGame.GameExe = "pnt-not-anywhere.exe";
        // Switched off before the search, so finding it enabled at the end shows that the stopped
        // search gave it back.
        gui.SetButtonEnabled(mOptimize::kSearchButton, false);
        bool sawScan = false, windowDisabled = false, confirmAsked = false;
        formstest::ScopedMessageBoxes boxes;
        step = [&] {
            if (ConfirmForm().Visible()) confirmAsked = true, ConfirmForm().NoButton.PerformClick();
            // Acts once only. The calls below are made from inside the running scan, and later
            // ticks must not repeat them while the scan winds down.
            if (!ScannerForm().IsScanning() || sawScan) return;
            sawScan = true;
            windowDisabled = !IsWindowEnabled(gui.hWnd());
            gui.OptimizeSelectedGame();  // as the button tick would: must start nothing
            // A second search from inside the first must return without effect; starting one would
            // nest two scans over the same form.
            gui.SearchForGame();
            way.stop();
        };
        gui.SearchForGame();  // the fixed drives: long enough to be caught while running
        step = nullptr;
        EXPECT_TRUE(sawScan);
        EXPECT_TRUE(windowDisabled);
        EXPECT_FALSE(confirmAsked);
        // One box in all: the outer search reports that nothing was found, and the two calls made
        // during the scan stay silent.
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Title, "Not Found");
        EXPECT_TRUE(ButtonEnabled(gui, mOptimize::kSearchButton));
        EXPECT_TRUE(gui.BtnImageBox(mOptimize::kSearchButton).Visible());
        // A cancelled search stores no location.
        EXPECT_EQ(RecipeValue(game.Name(), "GAMEINFO", "UserLoc"), "");
    }
}

// A location that the recipe cannot take is not shown as found: one box
// names the recipe file and the system's reason, for Search and for Browse.
TEST_F(Actions, SearchAndBrowseTellWhenTheRecipeCannotStoreTheLocation)
{
    fstest::TempFolder tree;
    ASSERT_TRUE(fstest::WriteBytes(tree / "game.exe", "MZ"));
    ASSERT_TRUE(fstest::WriteBytes(tree / "video.ini", "Width=1024\r\n"));
    game.AddFile("video.ini", "Width=1024\r\n");
    const struct {
        const char* what;
        std::function<void()> act;
    } actions[] = {
        {"Search",
         [&] {
             ScannerForm().SetSearchRoots({tree.path()});
             gui.SearchForGame();
             ScannerForm().SetSearchRoots({});
         }},
        {"Browse",
         [&] {
             formstest::ScopedDialogs dialogs;
             dialogs.PickFile(tree / "game.exe");
             gui.BrowseForGameExe();
         }},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.what);
        Show(Recipe().Info("USERLOC", "").Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}));
        gui.PathLbl.SetCaption("");
        const std::string recipe = mOptimize::RecipeFilePath(game.Name());
        // Kept to show that a failed store leaves the recipe byte for byte as it was, not half
        // written.
        const std::string before = ReadAll(recipe);
        // The read-only attribute makes the write fail with a real system error, which the box has
        // to pass on.
        ASSERT_TRUE(SetFileAttributesA(recipe.c_str(), FILE_ATTRIBUTE_READONLY));
        formstest::ScopedMessageBoxes boxes;
        a.act();
        // Taken off before the checks, since an ASSERT leaves the test at once and would leave a
        // file that can't be rewritten or deleted. The next round's Show needs to write it too.
        SetFileAttributesA(recipe.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Title, "PNT - Error Msg");
        // The box names the file, so the user knows which one to unlock.
        EXPECT_NE(boxes.Last().Text.find(recipe), std::string::npos) << boxes.Last().Text;
        EXPECT_NE(boxes.Last().Text.find("system error"), std::string::npos) << boxes.Last().Text;
        EXPECT_EQ(ReadAll(recipe), before);
        // The path label does not show the location as the game's.
        EXPECT_EQ(gui.PathLbl.Caption().find(tree.path().substr(0, tree.path().size() - 1)), std::string::npos)
            << gui.PathLbl.Caption();
    }
}

// The window takes a listed file's path as the engine does: a file named
// with the long-path prefix is there, its game can be optimized, and no
// box calls it missing.
TEST_F(Actions, AFileNamedWithTheLongPathPrefixIsThereForTheWindowToo)
{
    const std::string file = game.AddFile("video.ini", "Width=1024\r\n");
    Show(Recipe().Cfg("CFG.1", "\\\\?\\" + file, {"Width=#VELKORW"}));
    // The prefix must survive the reading of the recipe; the checks below would otherwise test an
    // ordinary path.
    ASSERT_EQ(mOptimize::CurrentGame.CfgFiles.at(0).Path, "\\\\?\\" + file);
    EXPECT_FALSE(SingleCfgFileMissing(mOptimize::CurrentGame));
    gui.PathLbl.SetCaption(game.Folder());
    // The row is checked because a missing file is reported for checked games, which makes the
    // silence below mean something.
    gui.GameList.Item(1).SetChecked(true);
    formstest::ScopedMessageBoxes boxes;
    gui.GameList_Click();
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(ButtonEnabled(gui, mOptimize::kOptimizeButton));
    // The colour that marks a missing configuration file must not be on the row, so list and
    // button give the same answer.
    EXPECT_NE(gui.GameList.Item(1).ForeColor(), mOptimize::GCNF_Color);
}

// An action that waits has to remember its game by name. Row pointers and CurrentGame from before
// the wait are worthless afterwards, since the refill frees the rows and reads other recipes.
TEST_F(Actions, AWaitThatRefillsTheListLeavesTheFoundLocationWithItsOwnGame)
{
    // What the skin editor's discard does while a scan or the open-file
    // dialog waits: the list is filled again (every row freed) and the last
    // recipe read, another game's, is left current.
    fstest::TempFolder tree;
    ASSERT_TRUE(fstest::WriteBytes(tree / "game.exe", "MZ"));
    game.AddFile("video.ini", "Width=1024\r\n");
    const Recipe located = Recipe().Info("USERLOC", "").Cfg("CFG.1", "video.ini", {"Width=#VELKORW"});
    // "Zulu" sorts after the test's game, so its recipe is the last one read and stays current
    // after a refill.
    game.Box().WriteRecipe("Zulu", Recipe().Info("USERLOC", "").Info("GAMEEXE", "zulu.exe"));
    const bool savedShowAll = mOptimize::ShowAllGames;
    // Zulu has no location and would be left out of the short view; the full view makes the refill
    // read it.
    mOptimize::ShowAllGames = true;
    // Checks its own premise: if another game were current after the refill, the test would prove
    // nothing.
    const auto refill = [this] {
        mOptimize::FillGameList(gui);
        ASSERT_EQ(mOptimize::CurrentGame.GameName, "Zulu");
    };
    const struct {
        const char* what;
        std::function<void(formstest::ScopedDialogs&)> wait;
    } waits[] = {
        {"Search",
         [&](formstest::ScopedDialogs&) {
             bool refilled = false;
             step = [&] {
                 // Refills once, in the middle of the scan. Later ticks do nothing, so the search
                 // can finish normally.
                 if (!ScannerForm().IsScanning() || refilled) return;
                 refilled = true;
                 refill();
             };
             // The scan of the small tree pumps its messages at once: the
             // watcher's tick must be due by then.
             Sleep(60);
             gui.SearchForGame();
             step = nullptr;
             EXPECT_TRUE(refilled);
         }},
        {"Browse",
         [&](formstest::ScopedDialogs& dialogs) {
             // The callback runs at the point where the dialog would wait: the list is refilled
             // first and the file is picked after that, so Browse comes back to a changed list.
             dialogs.Answer([&](forms::DialogKind, forms::CommonDialog& d) {
                 refill();
                 d.FileName = tree / "game.exe";
                 return true;
             });
             gui.PathLbl.SetCaption("");  // no location shown: the dialog mode
             gui.BrowseForGameExe();
         }},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.what);
        Show(located);
        // Zulu's recipe is written afresh, so a location stored there by the first round could not
        // fail the second.
        game.Box().WriteRecipe("Zulu", Recipe().Info("USERLOC", "").Info("GAMEEXE", "zulu.exe"));
        ScannerForm().SetSearchRoots({tree.path()});
        formstest::ScopedDialogs dialogs;
        formstest::ScopedMessageBoxes boxes;
        w.wait(dialogs);
        ScannerForm().SetSearchRoots({});
        // The location belongs to the game the action was started for. Had it been written to the
        // current game, it would be in Zulu's recipe and not here.
        EXPECT_EQ(RecipeValue(game.Name(), "GAMEINFO", "UserLoc"), tree / "game.exe");
        EXPECT_EQ(RecipeValue("Zulu", "GAMEINFO", "UserLoc"), "");
        // The game's row again, and the game current.
        ASSERT_NE(gui.GameList.SelectedItem(), nullptr);
        EXPECT_EQ(gui.GameList.SelectedItem()->Text(), game.Name());
        EXPECT_EQ(mOptimize::CurrentGame.GameName, game.Name());
        // The recipe in memory must be the located game's with the new path, not a copy read
        // before the store.
        EXPECT_EQ(mOptimize::CurrentGame.UserLoc, tree / "game.exe");
    }
    mOptimize::ShowAllGames = savedShowAll;
}

// The same refill as above, but during the question. After Yes, Optimize must go on with the game
// it asked about, although Zulu is current by then.
TEST_F(Actions, ARefillWhileConfirmAsksLeavesTheOptimizeWithTheGameAsked)
{
    const std::string path = game.AddFile("video.ini", "Width=1024\r\n");
    FileSystem::DeleteFile(mOptimize::ClassicBackupPath(path));
    Show(Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}));
    game.Box().WriteRecipe("Zulu", Recipe().Info("USERLOC", "").Info("GAMEEXE", "zulu.exe"));
    const bool savedShowAll = mOptimize::ShowAllGames;
    mOptimize::ShowAllGames = true;
    step = [&] {
        if (!ConfirmForm().Visible()) return;
        mOptimize::FillGameList(gui);  // leaves the last recipe read, Zulu's, current
        ConfirmForm().YesButton.PerformClick();
    };
    formstest::ScopedMessageBoxes boxes;  // the shortcut question: No
    gui.OptimizeSelectedGame();
    step = nullptr;
    mOptimize::ShowAllGames = savedShowAll;
    EXPECT_NE(ReadAll(path).find("Width=3840"), std::string::npos) << ReadAll(path);
    // Optimize must not note a resolution in the recipe that happened to be current.
    EXPECT_EQ(RecipeValue("Zulu", "GAMERES", "RES"), "");
    ASSERT_NE(gui.GameList.SelectedItem(), nullptr);
    // The refill dropped the old selection, so Optimize has to select its game's row again.
    EXPECT_EQ(gui.GameList.SelectedItem()->Text(), game.Name());
}

TEST_F(Actions, WhileTheScannerOrTheOpenDialogIsUpNoOtherWindowOfTheProgramTakesInput)
{
    // A plain form takes the part of another open window. It isn't owned by the main window, so
    // disabling the main window alone would leave it active.
    forms::Form editor("SkinEditorStandIn");
    editor.Show();
    // Asks for the window handles when called, not when defined, so the user form may be loaded
    // further down.
    const auto otherWindowsDisabled = [&] {
        return !IsWindowEnabled(editor.hWnd()) && !IsWindowEnabled(gui.hWnd()) && !IsWindowEnabled(UserFormForm().hWnd());
    };
    ASSERT_TRUE(UserFormForm().Load());

    Show(Recipe());
    mOptimize::CurrentGame.GameExe = "pnt-not-anywhere.exe";
    bool sawScan = false, disabled = false, scannerTakesInput = false;
    step = [&] {
        if (!ScannerForm().IsScanning() || sawScan) return;
        sawScan = true;
        // Only noted here and checked after the search, because the windows are disabled just
        // while the scan runs.
        disabled = otherWindowsDisabled();
        scannerTakesInput = IsWindowEnabled(ScannerForm().hWnd()) != FALSE;
        ScannerForm().CancelBtn.PerformClick();
    };
    {
        formstest::ScopedMessageBoxes boxes;
        gui.SearchForGame();
    }
    step = nullptr;
    EXPECT_TRUE(sawScan);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(scannerTakesInput);
    // Windows that were enabled before the wait must be given back, not just the main one.
    EXPECT_TRUE(IsWindowEnabled(editor.hWnd()));

    Show(Recipe().Info("USERLOC", ""));
    gui.PathLbl.SetCaption("");
    bool dialogShown = false;
    // Cleared, so the result of the search can't pass for that of the dialog.
    disabled = false;
    formstest::ScopedDialogs dialogs;
    dialogs.Answer([&](forms::DialogKind, forms::CommonDialog&) {
        dialogShown = true;
        // The dialog's owner is disabled by the system itself.
        disabled = !IsWindowEnabled(editor.hWnd()) && !IsWindowEnabled(UserFormForm().hWnd());
        // Answers as a cancelled dialog: the test is about the wait, and no file needs to be
        // chosen.
        return false;
    });
    gui.BrowseForGameExe();
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(IsWindowEnabled(editor.hWnd()));
    // The form is a local of this test, so its window is closed before the object goes.
    editor.Unload();
}

// The actions are called directly, past their disabled buttons. Each one has to check for a
// selected game itself.
TEST_F(Actions, WithoutASelectedGameEveryGameActionAsksForOneAndDoesNothing)
{
    const std::string path = game.AddFile("video.ini", "Width=1024\r\n");
    const struct {
        const char* what;
        std::function<void(GUI&)> run;
    } actions[] = {
        {"Optimize", [](GUI& g) { g.OptimizeSelectedGame(); }},
        {"Restore", [](GUI& g) { g.RestoreOriginalFiles(); }},
        {"Search", [](GUI& g) { g.SearchForGame(); }},
        {"View", [](GUI& g) { g.ViewRecipeFile(); }},
        {"How-To", [](GUI& g) { g.ShowHowToInfo(); }},
        {"Browse", [](GUI& g) { g.BrowseForGameExe(); }},
    };
    // The path that comes out for an empty game name. An action that went on without a game could
    // create this file, so the test looks for it afterwards.
    const std::string strayRecipe = mOptimize::RecipeFilePath("");
    for (const auto& a : actions) {
        SCOPED_TRACE(a.what);
        Show(Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}).Section("HOWTO", {"1=Open the menu first"}));
        // A click on the list's empty area selects nothing.
        gui.GameList.SetSelectedIndex(0);
        gui.GameList_Click();
        for (mOptimize::ButtonIndex b : {mOptimize::kOptimizeButton, mOptimize::kRestoreButton, mOptimize::kSearchButton,
                                         mOptimize::kViewButton, mOptimize::kHowToButton, mOptimize::kBrowseButton})
            EXPECT_FALSE(ButtonEnabled(gui, b)) << b;
        // Web Site and Close don't concern a game, so they stay enabled.
        EXPECT_TRUE(ButtonEnabled(gui, mOptimize::kWebSiteButton));
        EXPECT_TRUE(ButtonEnabled(gui, mOptimize::kCloseButton));

        bool windowShown = false;
        // A window that opens by mistake is hidden at once, which ends its wait and lets the test
        // fail on windowShown.
        step = [&] {
            for (forms::Form* f : {static_cast<forms::Form*>(&ConfirmForm()), static_cast<forms::Form*>(&ScannerForm())})
                if (f->Visible()) windowShown = true, f->Hide();
        };
        formstest::ScopedDialogs dialogs;
        formstest::ScopedMessageBoxes boxes;
        a.run(gui);
        step = nullptr;
        EXPECT_FALSE(windowShown);
        EXPECT_TRUE(dialogs.Shown().empty());
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Text, "Please select a game first");
        EXPECT_EQ(ReadAll(path), "Width=1024\r\n");
        EXPECT_FALSE(FileSystem::FileExists(strayRecipe));

        // A game selected again gives the buttons back.
        gui.GameList.SetSelectedIndex(1);
        formstest::ScopedMessageBoxes clickBoxes;
        gui.GameList_Click();
        EXPECT_TRUE(ButtonEnabled(gui, mOptimize::kViewButton));
        EXPECT_TRUE(ButtonEnabled(gui, mOptimize::kHowToButton));
        EXPECT_TRUE(ButtonEnabled(gui, mOptimize::kOptimizeButton));
    }
}

// First How-To opens the information window for an ordinary game. Then a click on a game marked as
// native must still show its How-To box, so nothing the first action left behind may suppress it.
TEST_F(Actions, HowToOnAnotherGameDoesNotSkipANativeGamesHowToBox)
{
    Show(Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}).Section("HOWTO", {"1=Open the menu first"}));
    bool infoShown = false;
    step = [&] {
        if (ModifcationInfoForm().Visible()) infoShown = true, ModifcationInfoForm().Hide();
    };
    {
        formstest::ScopedMessageBoxes howToBoxes;
        gui.ShowHowToInfo();
    }
    step = nullptr;
    ASSERT_TRUE(infoShown);

    // Loads the second recipe without Show, because Show would make the click itself, before the
    // row has its colour.
    game.Load(Recipe()
                  .Info("NativeWideframeSupport", "true")
                  .Cfg("CFG.1", "video.ini", {"Width=#VELKORW"})
                  .Section("HOWTO", {"1=Open the options menu", "2=Pick the widest resolution"}));
    // The click goes by the colour of the row, so the mark that filling the list would give is set
    // by hand.
    gui.GameList.Item(1).SetForeColor(mOptimize::GHNWS_Color);
    formstest::ScopedMessageBoxes boxes;
    gui.GameList_Click();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Title, "How To Information");
}

TEST_F(Actions, TheInformationWindowOpensCentredOverTheMainWindowOnItsDisplay)
{
    Show(Recipe().Cfg("CFG.1", "video.ini", {"Width=#VELKORW"}).Section("HOWTO", {"1=Open the menu first"}));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(gui.hWnd(), MONITOR_DEFAULTTONEAREST), &monitor));
    // The work area leaves out the taskbar; the information window has to stay within it.
    const RECT work = monitor.rcWork;
    RECT main{};
    GetWindowRect(gui.hWnd(), &main);
    const int mainW = main.right - main.left, mainH = main.bottom - main.top;
    const struct {
        const char* what;
        int left, top;  // of the main window, pixels
        // False where the centre position would leave the display. With a work area ending at 1920
        // and a window 900 wide, the second place has its left edge at 1620 and its middle at
        // 2070, so a centred window could not fit.
        bool centred;   // else only kept on the display
    } places[] = {
        {"in the middle", work.left + (work.right - work.left - mainW) / 2, work.top + (work.bottom - work.top - mainH) / 2,
         true},
        {"at the right edge, partly off", work.right - mainW / 3, work.top + 10, false},
        {"above and left of the display", work.left - mainW / 2, work.top - mainH / 2, false},
    };
    // Move takes twips, while the places are in pixels. At 96 dpi a pixel is 15 twips, so 100
    // pixels become 1500.
    const double x = forms::TwipsPerPixelX(), y = forms::TwipsPerPixelY();
    for (const auto& p : places) {
        SCOPED_TRACE(p.what);
        gui.Move(p.left * x, p.top * y);
        RECT info{};
        bool shown = false;
        step = [&] {
            if (!ModifcationInfoForm().Visible()) return;
            shown = true;
            // Measured while the window is up; it is hidden right after, and that lets
            // ShowHowToInfo return.
            GetWindowRect(ModifcationInfoForm().hWnd(), &info);
            ModifcationInfoForm().Hide();
        };
        formstest::ScopedMessageBoxes boxes;
        gui.ShowHowToInfo();
        step = nullptr;
        ASSERT_TRUE(shown);
        // Read again, since the window was moved after the first reading.
        GetWindowRect(gui.hWnd(), &main);
        EXPECT_GE(info.left, work.left);
        EXPECT_GE(info.top, work.top);
        EXPECT_LE(info.right, work.right);
        EXPECT_LE(info.bottom, work.bottom);
        if (p.centred) {
            // One pixel of play, because halving an odd sum drops the remainder.
            EXPECT_NEAR((info.left + info.right) / 2, (main.left + main.right) / 2, 1);
            EXPECT_NEAR((info.top + info.bottom) / 2, (main.top + main.bottom) / 2, 1);
        }
    }
}

// --- Visit web site ---

TEST_F(Actions, OnlyWebAddressesAreOpened)
{
    // The address is a setting of the shared form, so it is put back after the loop.
    const std::string saved = gui.WebSiteAddress;
    // A local path, other schemes, an empty text and a web scheme without a host. None may reach
    // the shell, and the user gets the same box for all of them.
    for (const char* address : {"", "C:\\windows\\notepad.exe", "file:///C:/windows/win.ini", "ftp://example.com",
                                "javascript:alert(1)", "http://"}) {
        SCOPED_TRACE(address);
        gui.WebSiteAddress = address;
        formstest::ScopedMessageBoxes boxes;
        gui.VisitWebSite();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Title, "URL Failed");
        EXPECT_EQ(boxes.Last().Text, "Web Page not Opened");
    }
    gui.WebSiteAddress = saved;
}

// What the shell gets: Wine's browser launcher is a script that logs each
// address. A refused address shows the box and sends nothing, so the log
// holds exactly the accepted ones, in order.
class WebPages : public Actions {
protected:
    // The base class comes first, since the window must exist. The skip leaves SetUp before the
    // current folder is changed, so savedCwd stays empty.
    void SetUp() override
    {
        Actions::SetUp();
        if (!browser.Available()) GTEST_SKIP() << "needs Wine's browser launcher";
        // A batch file the shell would start for "www.\..\probe.bat".
        ASSERT_TRUE(fstest::WriteBytes(cwd / "probe.bat", "@exit\r\n"));
        char saved[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, saved);
        savedCwd = saved;
        SetCurrentDirectoryA(cwd.path().c_str());
    }
    void TearDown() override
    {
        // An empty savedCwd means SetUp never changed the folder. Otherwise it is put back here,
        // before the members are destroyed: Windows doesn't delete a folder that is a process's
        // current one.
        if (!savedCwd.empty()) SetCurrentDirectoryA(savedCwd.c_str());
        Actions::TearDown();
    }

    // Runs the action: an address to open reaches the browser (checked at
    // the end, in order) with no box; any other gives the one failure box.
    void Open(const std::function<void()>& action, const std::optional<std::string>& opened)
    {
        formstest::ScopedMessageBoxes boxes;
        action();
        if (opened) {
            // Only noted here. The browser starts on its own time, so the log is compared once at
            // the end of the test.
            expected.push_back(*opened);
            EXPECT_EQ(boxes.Count(), 0u);
            return;
        }
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Text, "Web Page not Opened");
        EXPECT_EQ(boxes.Last().Title, "URL Failed");
        EXPECT_EQ(boxes.Last().Style, forms::vbOKOnly | forms::vbExclamation);
    }

    winetest::ScopedBrowserLog browser;
    fstest::TempFolder cwd;
    std::string savedCwd;
    // The addresses that should reach the browser, in the order they were opened; Open adds to it.
    std::vector<std::string> expected;
};

// An address too long for Wine's shell (about 1,000 characters) crashes the
// test program; the longest one accepted reaches the browser.
const std::string kLongest = "http://a.example/" + std::string(kMaxWebAddressLength - 17, 'p');
const std::string kTooLong = "http://a.example/" + std::string(1000 - 17, 'p');

TEST_F(WebPages, WebSiteOpensOnlyTheCheckedAddress)
{
    const struct {
        std::string setting;
        std::optional<std::string> opened;
    } cases[] = {
        {"www.\\..\\probe.bat", std::nullopt},
        {"  www.pantaro-test.example/site  ", "http://www.pantaro-test.example/site"},
        {kTooLong, std::nullopt},
        {kLongest, kLongest},
        {"http://pantaro-test.example\\..\\probe.bat", std::nullopt},
        {"https://pantaro-test.example/a?b=1", "https://pantaro-test.example/a?b=1"},
    };
    const std::string saved = gui.WebSiteAddress;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.substr(0, 60));
        gui.WebSiteAddress = c.setting;
        Open([&] { gui.VisitWebSite(); }, c.opened);
    }
    gui.WebSiteAddress = saved;
    // The table ends with an accepted address, so waiting for it also gives a refused one that
    // slipped through time to show up, and the comparison of the whole list would catch it.
    EXPECT_EQ(browser.WaitForAddresses(expected.size()), expected);
}

TEST_F(WebPages, TheTitlesDoubleClickOpensTheDownloadsPageThroughTheSameCheck)
{
    // The page used when the setting is missing or empty. A setting that is present but refused
    // doesn't fall back to it: the user gets the failure box.
    const std::string own = "https://pantaro.example.org/pnt_downloads";
    const struct {
        std::string settings;
        std::optional<std::string> opened;
    } cases[] = {
        {"[SETUP]\r\nDownloadsPage=www.\\..\\probe.bat\r\n", std::nullopt},
        {"[SETUP]\r\nSkin=Default\r\n", own},
        {"[SETUP]\r\nDownloadsPage=" + kTooLong + "\r\n", std::nullopt},
        {"[SETUP]\r\nDownloadsPage=\r\n", own},
        {"[SETUP]\r\nDownloadsPage=C:\\no\\such\\folder\\pnt_downloads.html\r\n", std::nullopt},
        {"[SETUP]\r\nDownloadsPage=www.pantaro-test.example/dl\r\n", "http://www.pantaro-test.example/dl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.substr(0, 60));
        // The file is replaced while the window is open, so the double-click has to read the
        // setting at that moment, not at the start.
        ASSERT_TRUE(fstest::WriteBytes(game.Box().ProgramFolder() + "\\PNT.ini", c.settings));
        Open([&] { gui.TitleLabel_DblClick(); }, c.opened);
    }
    EXPECT_EQ(browser.WaitForAddresses(expected.size()), expected);
}

// --- the rules ---

TEST(ActionRules, OnlyPlainWebAddressesAreOpenedAndAsTheCheckWritesThem)
{
    const std::string longest = "http://a.example/" + std::string(kMaxWebAddressLength - 17, 'p');
    // The limit holds for the address the shell gets: "http://" makes this one too long.
    const std::string fromWww = "www.a.example/" + std::string(kMaxWebAddressLength - 14, 'p');
    const struct {
        // A std::string, because one case holds a zero character. It is built with its length, 20,
        // as a plain literal would end at the zero and look like a good address.
        std::string given;
        std::optional<std::string> opened;
    } cases[] = {
        {"http://velkor.example", "http://velkor.example"},
        {"HTTPS://x.example/p", "https://x.example/p"},
        {"www.example.com", "http://www.example.com"},
        {"WWW.Example.com", "http://WWW.Example.com"},
        {"  www.example.com/a?b=c&d=%20#top  ", "http://www.example.com/a?b=c&d=%20#top"},
        {"https://my-host.example.org/pnt_downloads", "https://my-host.example.org/pnt_downloads"},
        {"http://x.example?q=1", "http://x.example?q=1"},
        {"http://localhost/", "http://localhost/"},
        {longest, longest},
        {longest + "p", std::nullopt},
        {"http://a.example/" + std::string(1000 - 17, 'p'), std::nullopt},
        {"http://a.example/" + std::string(1001 - 17, 'p'), std::nullopt},
        {longest + std::string(2000, 'p'), std::nullopt},
        {fromWww, std::nullopt},
        // Not web addresses.
        {"", std::nullopt},
        {"www.", std::nullopt},
        {"http://", std::nullopt},
        {"C:\\x.exe", std::nullopt},
        {"file://x", std::nullopt},
        {"mailto:a@b", std::nullopt},
        {" ftp://x", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"http:x.example", std::nullopt},
        {"wwwx.example", std::nullopt},
        // Paths, blanks and control characters.
        {"www.\\..\\probe.bat", std::nullopt},
        {"http://x.example\\..\\probe.bat", std::nullopt},
        {"http://x.example/a\\b", std::nullopt},
        {"http://x.example/a b", std::nullopt},
        {"http://x.example/a\tb", std::nullopt},
        {"http://x.example/\r\nb", std::nullopt},
        {std::string("http://x.example/a\0b", 20), std::nullopt},
        {"http://x.example/\x01", std::nullopt},
        {"http://x.example/\x7f", std::nullopt},
        {"http://x.example/\"--x", std::nullopt},
        {"http://x.example/\xe9", std::nullopt},
        // Hosts of other characters.
        {"http://x_y.example/", std::nullopt},
        {"http://x.example:8080/", std::nullopt},
        {"http://user@x.example/", std::nullopt},
        {"http://[::1]/", std::nullopt},
        {"http://x%41.example/", std::nullopt},
        {"http://\xe9.example/", std::nullopt},
        {"http://x..example/", std::nullopt},
        {"http://.x.example/", std::nullopt},
        {"http://x.example./", std::nullopt},
        {"http://-x.example/", std::nullopt},
        {"http://x-.example/", std::nullopt},
        {"http:///x.example", std::nullopt},
    };
    // The long addresses would flood the output, so a failure prints the first 60 characters and
    // the length, which tells them apart.
    for (const auto& c : cases)
        EXPECT_EQ(WebAddressToOpen(c.given), c.opened) << c.given.substr(0, 60) << " (" << c.given.size() << ")";
}

TEST(ActionRules, ExecutablesAndResolutions)
{
    // The executable's name may carry a folder part, and the path must then end in both:
    // "bin\game.exe" fits "Foo\bin\game.exe" but not "Foo\game.exe". Wildcards and an empty name
    // fit nothing.
    const struct {
        const char* path;
        const char* exe;
        bool accepted;
    } picks[] = {
        {"C:\\Games\\Foo\\game.exe", "game.exe", true},
        {"C:\\Games\\Foo\\GAME.EXE", "Game.exe", true},
        {"C:\\Games\\Foo\\mygame.exe", "game.exe", false},
        {"C:\\Games\\Foo\\bin\\game.exe", "bin\\game.exe", true},
        {"C:\\Games\\Foo\\game.exe", "bin\\game.exe", false},
        {"C:\\Games\\Foo\\game.exe", "*.exe", false},
        {"C:\\Games\\Foo\\game.exe", "", false},
    };
    for (const auto& p : picks) EXPECT_EQ(IsGameExecutablePath(p.path, p.exe), p.accepted) << p.path << " " << p.exe;

    // Only the last extension counts, in either letter case: "b.exe.txt" is a text file.
    EXPECT_TRUE(IsExeFilePath("C:\\a\\B.EXE"));
    EXPECT_FALSE(IsExeFilePath("C:\\a\\b.exe.txt"));

    // The selected row's text must be the chosen size. A different row, or no row (nullopt), gives
    // zeros, which stand for no usable resolution.
    EXPECT_EQ(ChosenResolutionOf(std::string("3840x1024"), 3840, 1024).Width, 3840);
    EXPECT_EQ(ChosenResolutionOf(std::string("5760x1080"), 3840, 1024).Width, 0);
    EXPECT_EQ(ChosenResolutionOf(std::nullopt, 3840, 1024).Height, 0);
}

}  // namespace
