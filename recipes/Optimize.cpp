// The optimize engine.
//
// Safety rules beside the recipe's steps: a configuration file is changed
// only after a verified backup of it exists (made now when it has none; an
// existing backup is never replaced); a file the program cannot read, or a
// UTF-16 file for a method that rewrites lines, is left alone; and every
// failure is collected and told in one box at the end, so the user never
// takes a half-done optimize for a done one.
#include "recipes/Optimize.h"

#include <string>
#include <vector>

#include "forms/Dialogs.h"
#include "recipes/Backup.h"
#include "recipes/CfgFile.h"
#include "recipes/GameRecipe.h"
#include "recipes/GameStatus.h"
#include "recipes/ModMethods.h"
#include "recipes/Problems.h"
#include "recipes/RecipeReader.h"
#include "recipes/RegistryMods.h"
#include "recipes/Shortcut.h"
#include "services/FileSystem.h"
#include "services/SystemError.h"
#include "forms/ListView.h"
#include "services/cPrivateProfile.h"

namespace mOptimize {

namespace {

cPrivateProfile& EngineProfile() {
    static cPrivateProfile profile;
    return profile;
}

std::string ErrorSuffix(DWORD code) { return code ? " (" + pnt::SystemErrorText(code) + ")" : std::string(); }

// True when the file at path holds exactly the given bytes.
bool HoldsBytes(const std::string& path, const std::string& bytes) {
    std::optional<std::string> held = FileSystem::ReadFileBytes(path);
    return held && *held == bytes;
}

struct FileOutcome {
    bool processed = false;  // the method ran on the file
    bool changed = false;    // its content differs from before
};

// Backs up, reads, modifies and writes one configuration file.
FileOutcome OptimizeFile(const std::vector<CfgFileEntry>& files, size_t index, std::string& lineEnding,
                         Problems& problems) {
    FileOutcome outcome;
    const CfgFileEntry& entry = files[index];
    const std::string& path = entry.Path;
    if (path.empty()) return outcome;  // the blank entry of a recipe without files
    const bool existed = FileSystem::FileExists(path);

    CfgReadState state = CfgReadState::Read;
    DWORD readError = 0;
    CfgLines lines = ReadCfgFileLines(path, lineEnding, kCfgKeepAllBytes, &state, &readError);
    // The lines keep every byte, so they are the file as it was.
    const std::optional<std::string> before =
        existed && (state == CfgReadState::Read || state == CfgReadState::Utf16) ? std::optional<std::string>(lines.Joined())
                                                                                 : std::nullopt;
    const std::string method = GetModificationMethod(entry.Mods);
    // The line methods work on 8-bit lines and would corrupt a UTF-16 file;
    // the INI writer and the XML document read and write UTF-16 themselves.
    const bool rewritesLines = method == kMethodLineNumber || method == kMethodReplaceCFG ||
                               method == kMethodString || method == kMethodStringInsert ||
                               method == kMethodInvalidXML;
    if (state == CfgReadState::Utf16 && rewritesLines) {
        problems.push_back(path + " was left unchanged: it is a UTF-16 text file, which the program does not rewrite.");
        return outcome;
    }
    // A file that was read although the existence test missed it (it
    // appeared in between) would be rewritten with no backup.
    if (!existed && state != CfgReadState::Created && state != CfgReadState::Unreadable) {
        problems.push_back(path + " was left unchanged: it appeared while it was being backed up.");
        return outcome;
    }
    if (state == CfgReadState::Unreadable || (existed && !before)) {
        problems.push_back(path + " was left unchanged: it could not be read" + ErrorSuffix(readError) + ".");
        return outcome;
    }

    bool madeBackup = false;
    const std::string backup = NewCfgBackupPath(files, index);
    if (existed && !backup.empty() && !FileSystem::FileExists(backup)) {
        SetLastError(0);
        bool copied = FileSystem::CopyFile(path, backup, false);
        DWORD err = GetLastError();
        // The backup must hold the bytes the method is about to work from.
        if (!copied || !HoldsBytes(backup, *before)) {
            if (copied) FileSystem::DeleteFile(backup);  // an incomplete copy is no backup
            problems.push_back(path + " was left unchanged: its backup " + backup + " could not be made" +
                               ErrorSuffix(copied ? 0 : err) + ".");
            return outcome;
        }
        madeBackup = true;
    }

    outcome.processed = true;
    bool failed = false;
    auto writeLines = [&](const CfgLines& newLines) {
        CfgWriteError err;
        if (!WriteCfgFileLines(path, newLines, &err)) {
            failed = true;
            problems.push_back(path + " was not changed: " + err.what + ErrorSuffix(err.code) + ".");
        }
    };
    auto selfWriting = [&](const ModFailures& failures) {
        for (const std::string& f : failures) problems.push_back(path + ": " + f);
        if (!failures.empty()) failed = true;
    };

    if (method == kMethodLineNumber) {
        ModifyByLineNumber(lines, entry.Mods, lineEnding);
        writeLines(lines);
    } else if (method == kMethodPrivProfile) {
        selfWriting(ModifyByPrivProfile(path, entry.Mods));
    } else if (method == kMethodReplaceCFG) {
        ModifyByReplaceCFG(lines, entry.Mods);
        writeLines(lines);
    } else if (method == kMethodString) {
        ModifyByString(lines, entry.Mods, lineEnding);
        writeLines(lines);
    } else if (method == kMethodStringInsert) {
        ModifyByStringInsert(lines, entry.Mods, lineEnding);
        writeLines(lines);
    } else if (method == kMethodXML) {
        selfWriting(ModifyByXML(path, entry.Mods));
    } else if (method == kMethodInvalidXML) {
        ModifyByInvalidXML(lines, path, entry.Mods);
        writeLines(lines);
    }

    std::optional<std::string> after = FileSystem::ReadFileBytes(path);
    // A missing file is created empty by the reader whatever the method then
    // does, so only content in it counts as a change.
    outcome.changed = after && (before ? *after != *before : !after->empty());
    // A backup made for a change that did not happen would tell the status
    // the game is optimized; it holds the file's unchanged bytes (checked
    // when it was made), so nothing is lost.
    if (madeBackup && failed && after && !outcome.changed) FileSystem::DeleteFile(backup);
    return outcome;
}

}  // namespace

RunOutcome OptimizeGame(GameView& view, bool confirmed) {
    RunOutcome outcome;
    if (!confirmed) return outcome;

    const GameRecipe& game = CurrentGame;
    Problems& problems = outcome.problems;
    std::vector<bool> processed(game.CfgFiles.size(), false);
    bool anyChange = false;
    std::string lineEnding;  // kept from file to file within the run

    for (size_t i = 0; i < game.CfgFiles.size(); ++i) {
        FileOutcome o = OptimizeFile(game.CfgFiles, i, lineEnding, problems);
        processed[i] = o.processed;
        anyChange = anyChange || o.changed;
    }

    if (!game.RegistryLines.empty() && !game.RegistryLines.front().empty()) {
        RegistryRunResult r = BackupOrRestoreRegistry(false);
        problems.insert(problems.end(), r.problems.begin(), r.problems.end());
        anyChange = anyChange || r.valuesWritten > 0;
    }

    if (game.ForceModFilesToReadOnly) {
        for (size_t i = 0; i < game.CfgFiles.size(); ++i) {
            // A file left alone (locked, unreadable, no backup, UTF-16 for a
            // line method) keeps its attributes: it was not optimized.
            if (!processed[i]) continue;
            const std::string& path = game.CfgFiles[i].Path;
            std::optional<unsigned long> attrs = FileSystem::GetAttributes(path);
            if (!attrs || (*attrs & FileSystem::AttrDirectory)) continue;
            if (!(*attrs & FileSystem::AttrReadOnly)) FileSystem::SetAttributes(path, *attrs | FileSystem::AttrReadOnly);
        }
    }

    if (std::optional<std::string> res = view.SelectedResolution())
        EngineProfile().SetIniStringValue(RecipeFilePath(game.GameName), "GAMERES", "RES", *res);

    mFunctions::CreateDesktopShortcut();

    forms::ListView& list = view.GameListView();
    if (anyChange) {
        if (forms::ListItem* item = list.SelectedItem()) item->SetForeColor(GO_Color);
        view.SetStatusLine(GO_Color, StatusTextOptimized);
    } else if (int selected = list.SelectedIndex()) {
        // Nothing was changed: show the state the game is really in.
        UpdateGameStatus(view, static_cast<std::int16_t>(selected));
    }

    outcome.changed = anyChange;
    ReportProblems(anyChange ? "The game was optimized only in part:" : "The game was not optimized:", problems);
    return outcome;
}

RunOutcome StartOptimization(GameView& view, bool confirmed) {
    RunOutcome outcome = OptimizeGame(view, confirmed);
    view.SetButtonEnabled(kRestoreButton, false);
    view.SetButtonEnabled(kOptimizeButton, false);
    return outcome;
}

}  // namespace mOptimize
