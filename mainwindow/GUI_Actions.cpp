// What the skinned buttons do: optimize, restore, search, view, how-to, web
// site, browse.
#include "mainwindow/GUI.h"

#include "mainwindow/ActionChecks.h"
#include "mainwindow/Confirm.h"
#include "mainwindow/ModifcationInfo.h"
#include "mainwindow/OptimizeAction.h"
#include "mainwindow/UserForm.h"
#include "mainwindow/Scanner.h"

#include "recipes/GameStatus.h"
#include "recipes/Messages.h"
#include "recipes/Optimize.h"
#include "recipes/RecipeReader.h"
#include "recipes/Restore.h"
#include "forms/Dialogs.h"
#include "services/FileSystem.h"
#include "services/Program.h"
#include "services/Text.h"
#include "services/mFunctions.h"

std::string BrowsedExePath;

namespace {

// The scanner opens this far right of and below the main window's corner.
constexpr double kScannerOffsetLeft = 300;
constexpr double kScannerOffsetTop = 1500;

// Stores the location the user found; false, after one box that names the
// recipe file and the system error, when the recipe cannot take it.
bool WriteUserLoc(const std::string& gameName, const std::string& exePath)
{
    const std::string why = mOptimize::WriteRecipeEntry(mOptimize::RecipeFilePath(gameName), "GAMEINFO", "UserLoc", exePath);
    if (why.empty()) return true;
    forms::MsgBox("The game's location was not stored:\r\n\r\n" + why, forms::vbOKOnly | forms::vbExclamation, pnt::kErrorTitle);
    return false;
}

// The executable name of a recipe can only be looked for when it names one
// file; otherwise message 1 tells the user that the recipe lacks it.
bool RefuseUnusableExeName()
{
    if (IsUsableExeName(mOptimize::CurrentGame.GameExe)) return false;
    forms::MsgBox(mFunctions::GetMessageText(1), forms::vbOKOnly | forms::vbCritical, pnt::kErrorTitle);
    return true;
}

}  // namespace

bool GUI::IsSearching() { return ScannerForm().IsScanning(); }

bool GUI::RequireSelectedGame()
{
    const forms::ListItem* item = GameList.SelectedItem();
    if (item && !pnt::TrimBlanks(item->Text()).empty()) return true;
    forms::MsgBox("Please select a game first", forms::vbOKOnly, pnt::kProgramTitle);
    GameList.SetFocus();
    return false;
}

bool GUI::SelectGameRow(const std::string& name)
{
    const int row = RowOfGame(name);
    if (row == 0) return false;
    if (GameList.SelectedIndex() != row) GameList.SetSelectedIndex(row);
    return true;
}

bool GUI::BeginAction()
{
    if (IsSearching()) return false;
    if (!ensuringCurrent_) {
        ensuringCurrent_ = true;
        EnsureSelectedGameIsCurrent();
        ensuringCurrent_ = false;
    }
    return true;
}

void GUI::OptimizeSelectedGame()
{
    if (!BeginAction() || !RequireSelectedGame()) return;
    using mOptimize::CurrentGame;

    const ChosenResolution chosen =
        ChosenResolutionOf(SelectedResolution(), mOptimize::SelectedWidth, mOptimize::SelectedHeight);
    const OptimizeDecision before = CheckBeforeConfirm(CurrentGame, chosen.Width, chosen.Height);
    if (!before.Proceed()) {
        ShowRefusal(before);
        return;
    }

    // The dialog runs its own message loop: the game is kept by its name.
    const std::string game = CurrentGame.GameName;
    if (AskConfirm(this) && SelectGameRow(game)) {
        // The recipe as it is now, at the resolution selected now: it must
        // still be the one the dialog showed, and complete for it.
        CurrentGame = mOptimize::ReadRecipe(game);
        const ChosenResolution now =
            ChosenResolutionOf(SelectedResolution(), mOptimize::SelectedWidth, mOptimize::SelectedHeight);
        const OptimizeDecision start = CheckBeforeStart(CurrentGame, ConfirmForm().ShownWidth(),
                                                        ConfirmForm().ShownHeight(), now.Width, now.Height);
        if (start.Proceed())
            mOptimize::StartOptimization(*this, true);
        else
            ShowRefusal(start);
    }
    ConfirmResult = false;
    GameList_Click();
}

void GUI::RestoreOriginalFiles()
{
    if (!BeginAction() || !RequireSelectedGame()) return;
    if (mOptimize::CurrentGame.GameName.empty()) return;
    // Asks, restores and refreshes the view (GameList_Click) itself.
    mOptimize::RestoreOriginalFiles(*this);
}

void GUI::SearchForGame()
{
    if (!BeginAction() || !RequireSelectedGame()) return;
    if (RefuseUnusableExeName()) return;
    // The scan pumps messages: the game is kept by its name, as a refill of
    // the list meanwhile frees every row and may change the current game.
    const std::string game = mOptimize::CurrentGame.GameName;
    const std::string exe = mOptimize::CurrentGame.GameExe;

    std::string found;
    Scanner& scanner = ScannerForm();
    if (!scanner.IsLoaded() && !scanner.Load()) return;
    scanner.Move(Left() + kScannerOffsetLeft, Top() + kScannerOffsetTop);
    scanner.SetCaption("Looking for " + game);
    scanner.Refresh();
    scanner.Label1.SetCaption("Searching for: " + exe);

    {
        // The scanner is modeless so that it can be cancelled, but no other
        // window of the program takes input meanwhile, as under a modal
        // dialog. Enabled again before the scanner hides, so that the main
        // window gets the activation back.
        forms::ProgramModalScope modal(scanner.hWnd());
        scanner.Show();
        found = scanner.StartScan(pnt::TrimBlanks(exe));
    }
    RequestActivationRefresh();
    scanner.Hide();

    if (!found.empty()) {
        // The full path of the executable, as Browse stores it; the recipe is
        // read again so that the status comes from the updated location.
        if (!WriteUserLoc(game, found)) return;
        PathLbl.SetCaption(found);
        if (SelectGameRow(game)) mOptimize::CurrentGame = mOptimize::ReadRecipe(game);
        GameList_Click();
        SetButtonEnabled(mOptimize::kSearchButton, false);
    } else {
        forms::MsgBox(mFunctions::GetMessageText(5), forms::vbOKOnly, "Not Found");
        SetButtonEnabled(mOptimize::kSearchButton, true);
        SetButtonVisible(mOptimize::kSearchButton, true);
    }
}

void GUI::ViewRecipeFile()
{
    if (!BeginAction() || !RequireSelectedGame()) return;
    const std::string file = mOptimize::RecipeFilePath(mOptimize::CurrentGame.GameName);
    if (FileSystem::FileExists(file)) {
        // The editor must be able to save the recipe.
        if (std::optional<unsigned long> attrs = FileSystem::GetAttributes(file);
            attrs && (*attrs & FileSystem::AttrReadOnly))
            FileSystem::SetAttributes(file, *attrs & ~static_cast<unsigned long>(FileSystem::AttrReadOnly));
    }
    mFunctions::OpenDocument("\"" + file + "\"");
    mOptimize::CurrentGame = mOptimize::ReadRecipe(mOptimize::CurrentGame.GameName);
    mOptimize::UpdateGameStatus(*this, static_cast<std::int16_t>(GameList.SelectedIndex()));
}

void GUI::ShowHowToInfo()
{
    if (!BeginAction() || !RequireSelectedGame()) return;
    forms::ListItem* item = GameList.SelectedItem();
    ModInfoMode = item && item->ForeColor() == mOptimize::GHNWS_Color ? "Native" : "HowTo";
    // The window's own refresh on return shows a native game again, whose
    // How-To box would repeat what the window showed: skipped that once.
    // Another game's refresh would leave the flag for the next native game.
    SuppressHowToBox = ModInfoMode == "Native";
    ShowModificationInfo(this);
}

void GUI::VisitWebSite()
{
    if (!BeginAction()) return;
    OpenWebPage(WebSiteAddress);
}

void GUI::OpenWebPage(const std::string& address)
{
    // Only a web address goes to the shell, and only as the check wrote it: a
    // program path or a file address from the settings file would be started
    // or opened as it is.
    const std::optional<std::string> page = WebAddressToOpen(address);
    if (!page || !mFunctions::ShellOpen(*page, SW_SHOWNORMAL))
        forms::MsgBox("Web Page not Opened", forms::vbOKOnly | forms::vbExclamation, "URL Failed");
}

void GUI::BrowseForGameExe()
{
    if (!BeginAction()) return;
    forms::CommonDialog& dialog = UserFormForm().CommonDialog1;
    dialog.CancelError = true;
    dialog.FileName.clear();

    if (!RequireSelectedGame()) return;
    GameRecipe& game = mOptimize::CurrentGame;

    if (PathLbl.Caption().empty()) {
        // No location yet: the user picks the executable. The dialog pumps
        // messages: the game is kept by its name and its row found again.
        const std::string name = GameList.SelectedItem()->Text();
        const std::string exe = game.GameExe;
        if (RefuseUnusableExeName() || !dialog.ShowOpen()) {
            GameList.SetFocus();
            return;
        }
        const std::string file = dialog.FileName;
        if (!IsExeFilePath(file)) {
            forms::MsgBox(mFunctions::GetMessageText(3), forms::vbOKOnly | forms::vbCritical, pnt::kErrorTitle);
            GameList.SetFocus();
            return;
        }
        BrowsedExePath = file;
        if (!IsGameExecutablePath(file, exe)) {
            forms::MsgBox(mFunctions::GetMessageText(2, name), forms::vbOKOnly | forms::vbCritical, pnt::kErrorTitle);
            GameList.SetFocus();
            return;
        }
        if (!WriteUserLoc(name, file)) {
            GameList.SetFocus();
            return;
        }
        PathLbl.SetCaption(file);
        if (!SelectGameRow(name)) {
            // No longer listed: the window shows what is selected now.
            GameList_Click();
            return;
        }
        game = mOptimize::ReadRecipe(name);
        mOptimize::UpdateGameStatus(*this, static_cast<std::int16_t>(GameList.SelectedIndex()));
        return;
    }

    const forms::ListItem* item = GameList.SelectedItem();

    // A location is shown: the buttons follow the configuration files and
    // the backups. Restore stays offered while any backup exists, also for a
    // game whose configuration file has gone.
    const bool missing = SingleCfgFileMissing(game);
    SetButtonEnabled(mOptimize::kRestoreButton, GameHasAnyBackup(game));
    if (missing) {
        SetButtonEnabled(mOptimize::kOptimizeButton, false);
        if (item->Checked())
            forms::MsgBox(mFunctions::GetMessageText(3), forms::vbOKOnly | forms::vbExclamation, "PNT info");
    }
}
