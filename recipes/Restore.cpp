// The Restore action: original configuration files and registry values back,
// shortcut removed, resolution entry reset.
#include "recipes/Restore.h"

#include <string>
#include <vector>

#include "forms/Dialogs.h"
#include "recipes/Backup.h"
#include "recipes/GameRecipe.h"
#include "recipes/Messages.h"
#include "recipes/Optimize.h"
#include "recipes/RecipeReader.h"
#include "recipes/RegistryMods.h"
#include "recipes/Shortcut.h"
#include "services/FileSystem.h"
#include "services/SystemError.h"
#include "forms/ListView.h"
#include "services/cPrivateProfile.h"

namespace mOptimize {

namespace {

// Puts one file back from its backup in one rename, so the file's name never
// goes missing. The backup carries the attributes the file had before the
// optimize, and the file gets them back; it keeps its name on disk and its
// explicit access rules. "" on success, else why not.
std::string RestoreFile(const std::string& path, const std::string& backup) {
    if (!FileSystem::FileExists(path)) {
        // The file is gone: its backup alone brings it back.
        if (const DWORD err = FileSystem::MoveToNewName(backup, path))
            return "its backup could not be renamed (" + pnt::SystemErrorText(err) + ")";
        return std::string();
    }
    // The backup stays when the file cannot be replaced (held open by
    // another program, no access): the file keeps its content.
    if (const DWORD err = FileSystem::MoveOverTarget(backup, path, FileSystem::GetAttributes(backup)))
        return "it could not be replaced by its backup (" + pnt::SystemErrorText(err) + ")";
    return std::string();
}

// Takes away a file the optimize created when it is still as the optimize
// left it; a file changed since is kept and named. "" when nothing is to be
// told.
std::string RemoveCreatedFile(const std::string& path, bool& removed) {
    const std::optional<CreatedRecord> record = ReadCreatedRecord(path);
    const std::string recordPath = CreatedRecordPath(path);
    if (!record) return std::string();
    if (!FileSystem::FileExists(path)) {
        FileSystem::DeleteFile(recordPath);
        return std::string();
    }
    if (!MatchesCreatedRecord(path, *record)) {
        FileSystem::DeleteFile(recordPath);
        return path + " was kept: the optimize created it, but it has changed since.";
    }
    std::optional<unsigned long> attrs = FileSystem::GetAttributes(path);
    FileSystem::SetAttributes(path, FileSystem::AttrArchive);
    SetLastError(0);
    if (!FileSystem::DeleteFile(path)) {
        const DWORD err = GetLastError();
        if (attrs) FileSystem::SetAttributes(path, *attrs);
        return path + " (created by the optimize) could not be deleted (" + pnt::SystemErrorText(err) + ").";
    }
    FileSystem::DeleteFile(recordPath);
    removed = true;
    return std::string();
}

}  // namespace

RunOutcome RestoreOriginalFiles(GameView& view) {
    RunOutcome outcome;
    if (forms::MsgBox(mFunctions::GetMessageText(7), forms::vbYesNo | forms::vbQuestion,
                      "Restore Original Cfg Files") != forms::vbYes)
        return outcome;
    const GameRecipe& game = CurrentGame;
    Problems& problems = outcome.problems;
    // What a run ended by force left behind goes first.
    RunStep(problems, "Removing temporary files", [&] { RemoveLeftoverTempFiles(game.CfgFiles, game.GameFolder); });

    for (size_t i = 0; i < game.CfgFiles.size(); ++i) {
        const std::string& path = game.CfgFiles[i].Path;
        if (path.empty()) continue;
        RunStep(problems, "Restoring " + path, [&] {
            const std::string backup = CfgBackupPath(game.CfgFiles, i);
            const std::string claimant = SharedBackupClaimant(game.CfgFiles, i);
            if (!claimant.empty()) {
                problems.push_back(path + " was not restored: its backup " + backup + " may be that of " + claimant +
                                   " (both files claim it and neither has a backup of its own); the backup is kept.");
                return;
            }
            if (backup.empty() || !FileSystem::FileExists(backup)) {
                bool removed = false;
                std::string why = RemoveCreatedFile(path, removed);
                if (!why.empty()) problems.push_back(why);
                if (removed) outcome.changed = true;
                return;
            }
            FileSystem::DeleteFile(CreatedRecordPath(path));  // the backup decides
            std::string why = RestoreFile(path, backup);
            if (!why.empty()) {
                problems.push_back(path + " was not restored: " + why + "; its backup " + backup + " is kept.");
                return;
            }
            outcome.changed = true;
            if (forms::ListItem* item = view.GameListView().SelectedItem()) item->SetForeColor(GCNF_Color);
        });
    }

    // The game's registry backups that hold only the recipe's keys are
    // imported (oldest last); any other backup file is kept and reported.
    RegistryRunResult r = BackupOrRestoreRegistry(true);
    problems.insert(problems.end(), r.problems.begin(), r.problems.end());
    if (r.valuesWritten > 0) outcome.changed = true;

    mFunctions::RemoveDesktopShortcuts();

    cPrivateProfile profile;
    profile.SetIniStringValue(RecipeFilePath(game.GameName), "GAMERES", "RES", DefaultResolution);

    view.SetButtonEnabled(kRestoreButton, false);
    view.SetButtonEnabled(kOptimizeButton, false);
    view.SetPathCaption("");

    view.RefreshSelectedGame();

    ReportProblems("Not everything could be restored:", problems);
    return outcome;
}

}  // namespace mOptimize
