// The Restore action: original configuration files and registry values back,
// shortcut removed, resolution entry reset.
#include "recipes/Restore.h"

#include <string>
#include <vector>

#include "forms/Dialogs.h"
#include "mainwindow/GUI.h"
#include "recipes/Backup.h"
#include "recipes/GameRecipe.h"
#include "recipes/GameStatus.h"
#include "recipes/RecipeReader.h"
#include "recipes/RegistryMods.h"
#include "recipes/Shortcut.h"
#include "services/FileSystem.h"
#include "services/Messages.h"
#include "services/cPrivateProfile.h"
#include "skins/ButtonStates.h"

namespace mOptimize {

namespace {

std::function<void()>& GameListClickHandler() {
    static std::function<void()> handler;
    return handler;
}

void RefreshSelectedGame() {
    if (GameListClickHandler()) {
        GameListClickHandler()();
        return;
    }
    GUI& gui = GUIForm();
    if (forms::ListItem* item = gui.GameList.SelectedItem()) {
        CurrentGame = ReadRecipe(item->Text());
        UpdateGameStatus(static_cast<std::int16_t>(item->Index()));
    }
}

// Puts one file back from its backup. "" on success, else why not.
std::string RestoreFile(const std::string& path, const std::string& backup) {
    FileSystem::SetAttributes(backup, FileSystem::AttrArchive);
    if (!FileSystem::FileExists(path)) {
        // The file is gone: its backup alone brings it back.
        SetLastError(0);
        if (FileSystem::RenameFile(backup, path)) return std::string();
        return "its backup could not be renamed (system error " + std::to_string(GetLastError()) + ")";
    }
    std::optional<unsigned long> attrs = FileSystem::GetAttributes(path);
    FileSystem::SetAttributes(path, FileSystem::AttrArchive);
    SetLastError(0);
    // One step, keeping the backup when the file cannot be replaced (held open
    // by another program, no access): the file keeps its content.
    if (FileSystem::ReplaceFileAtomic(backup, path, true)) return std::string();
    DWORD err = GetLastError();
    if (attrs) FileSystem::SetAttributes(path, *attrs);
    return "it could not be replaced by its backup (system error " + std::to_string(err) + ")";
}

}  // namespace

void SetGameListClickHandler(std::function<void()> handler) { GameListClickHandler() = std::move(handler); }

void RestoreOriginalFiles() {
    if (forms::MsgBox(mFunctions::GetMessageText(7), forms::vbYesNo | forms::vbQuestion,
                      "Restore Original Cfg Files") != forms::vbYes)
        return;
    GUI& gui = GUIForm();
    const GameRecipe& game = CurrentGame;
    std::vector<std::string> problems;

    for (size_t i = 0; i < game.CfgFiles.size(); ++i) {
        const std::string& path = game.CfgFiles[i].Path;
        if (path.empty()) continue;
        const std::string backup = CfgBackupPath(game.CfgFiles, i);
        if (backup.empty() || !FileSystem::FileExists(backup)) continue;
        std::string why = RestoreFile(path, backup);
        if (!why.empty()) {
            problems.push_back(path + " was not restored: " + why + "; its backup " + backup + " is kept.");
            continue;
        }
        if (forms::ListItem* item = gui.GameList.SelectedItem()) item->SetForeColor(GCNF_Color);
    }

    // Every registry backup of the game is imported, whatever the recipe's
    // registry lines say now: a backup left behind would be lost otherwise.
    RegistryRunResult r = BackupOrRestoreRegistry(true);
    problems.insert(problems.end(), r.problems.begin(), r.problems.end());

    mFunctions::RemoveDesktopShortcuts();

    cPrivateProfile profile;
    profile.SetIniStringValue(RecipeFilePath(game.GameName), "GAMERES", "RES", DefaultResolution);

    mSkinCustomize::SetButtonState(gui, 1, mSkinCustomize::kButtonEnabled, false);
    mSkinCustomize::SetButtonState(gui, 0, mSkinCustomize::kButtonEnabled, false);
    gui.PathLbl.SetCaption("");

    RefreshSelectedGame();

    if (!problems.empty()) {
        std::string text = "Not everything could be restored:\r\n";
        for (const std::string& p : problems) text += "\r\n" + p;
        forms::MsgBox(text, forms::vbOKOnly | forms::vbExclamation, "PNT - Error Msg");
    }
}

}  // namespace mOptimize
