// The Restore action: original configuration files and registry values back,
// shortcut removed, resolution entry reset.
#include "recipes/Restore.h"

#include <cstddef>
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
// told; recorded says whether the optimize had recorded the file at all.
std::string RemoveCreatedFile(const std::string& path, bool& removed, bool& recorded) {
    const std::optional<CreatedRecord> record = ReadCreatedRecord(path);
    const std::string recordPath = CreatedRecordPath(path);
    recorded = record.has_value();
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

// A listed file with neither a backup nor a record of its creation: gone
// with its folder (told at once), or there without a backup (told only when
// the game has no backup at all: a file the optimize left alone, as it
// reported then, has none either). Neither the file nor its backup: nothing
// to put back.
void NoBackupProblem(const std::string& path, const std::string& backup, Problems& problems, Problems& withoutBackup) {
    const std::string folder = FileSystem::FolderOf(path);
    if (!folder.empty() && !FileSystem::FolderExists(folder)) {
        problems.push_back(path + " was not restored: its folder " + folder + " is gone, and its backup with it.");
        return;
    }
    if (!FileSystem::FileExists(path)) return;
    withoutBackup.push_back(path + " was not restored: no backup of it was found" +
                            (backup.empty() ? "" : " (" + backup + ")") + ".");
}

// The recipe's configuration-file lines when none of them could be listed
// because the game's folder was not found: each names a file that Restore
// cannot look for.
std::vector<std::string> UnlistedCfgLines(const GameRecipe& game) {
    for (const CfgFileEntry& e : game.CfgFiles)
        if (!e.Path.empty()) return {};
    std::vector<std::string> lines;
    if (!game.GameFolder.empty() || !game.UserLoc.empty()) return lines;
    for (const std::string& line : RemoveEmptyCfgEntries(RecipeSections(RecipeFilePath(game.GameName)).Get("CFG"))) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) lines.push_back(line.substr(eq + 1));
    }
    return lines;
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

    // Every step runs on its own: whatever fails is told at the end, and the
    // steps after it (the registry, the shortcut, the view) still run.
    RunStep(problems, "Looking for the game's folder", [&] {
        for (const std::string& line : UnlistedCfgLines(game))
            problems.push_back(line + " was not restored: the game's folder was not found, so neither the file nor " +
                               "its backup could be looked for.");
    });
    std::vector<std::size_t> first;
    RunStep(problems, "Comparing the listed files", [&] { first = FirstListings(game.CfgFiles); });
    bool anyFileBackup = false;  // a file's backup or the record of a file the optimize created
    Problems withoutBackup;
    int registryBackups = 0;

    for (size_t i = 0; i < game.CfgFiles.size(); ++i) {
        const std::string& path = game.CfgFiles[i].Path;
        if (path.empty()) continue;
        // A file listed again under another name was put back at its first line.
        if (i < first.size() && first[i] != i) continue;
        RunStep(problems, "Restoring " + path, [&] {
            const std::string backup = CfgBackupPath(game.CfgFiles, i);
            const std::string claimant = SharedBackupClaimant(game.CfgFiles, i);
            if (!claimant.empty()) {
                anyFileBackup = true;
                problems.push_back(path + " was not restored: its backup " + backup + " may be that of " + claimant +
                                   " (both files claim it and neither has a backup of its own); the backup is kept.");
                return;
            }
            if (backup.empty() || !FileSystem::FileExists(backup)) {
                bool removed = false, recorded = false;
                const std::string why = RemoveCreatedFile(path, removed, recorded);
                if (recorded) anyFileBackup = true;
                else NoBackupProblem(path, backup, problems, withoutBackup);
                if (!why.empty()) problems.push_back(why);
                if (removed) outcome.changed = true;
                return;
            }
            anyFileBackup = true;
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
    // A recipe without registry lines has no registry step.
    if (HasRegistryLines(game)) {
        RunStep(problems, "Restoring the registry values", [&] {
            RegistryRunResult r = BackupOrRestoreRegistry(true);
            problems.insert(problems.end(), r.problems.begin(), r.problems.end());
            if (r.valuesWritten > 0) outcome.changed = true;
            registryBackups = r.backupFilesFound;
            withoutBackup.insert(withoutBackup.end(), r.keysWithoutBackup.begin(), r.keysWithoutBackup.end());
        });
    }
    // No backup of any kind: the user deleted them, or the game was never
    // optimized; either way nothing listed came back, and each is told.
    if (!anyFileBackup && registryBackups == 0) problems.insert(problems.end(), withoutBackup.begin(), withoutBackup.end());

    RunStep(problems, "Removing the desktop shortcut", [&] { mFunctions::RemoveDesktopShortcuts(); });

    RunStep(problems, "Resetting the resolution in the recipe", [&] {
        const std::string why = WriteRecipeEntry(RecipeFilePath(game.GameName), "GAMERES", "RES", DefaultResolution);
        if (!why.empty()) problems.push_back(why);
    });

    RunStep(problems, "Showing the restored game", [&] {
        view.SetButtonEnabled(kRestoreButton, false);
        view.SetButtonEnabled(kOptimizeButton, false);
        view.SetPathCaption("");
    });

    RunStep(problems, "Refreshing the game list", [&] { view.RefreshSelectedGame(); });

    ReportProblems("Not everything could be restored:", problems);
    return outcome;
}

}  // namespace mOptimize
