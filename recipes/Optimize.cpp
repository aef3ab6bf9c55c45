// The optimize engine.
//
// Safety rules beside the recipe's steps: a configuration file is changed
// only after a verified backup of it exists (made now when it has none; an
// existing backup is never replaced); a file the program cannot read, or a
// UTF-16 file for a method that rewrites lines, is left alone; a file listed
// twice under two names is handled once; and every failure is collected and
// told in one box before the shortcut is offered, so the user never takes a
// half-done optimize for a done one. A run that changed nothing records no
// resolution and offers no shortcut.
#include "recipes/Optimize.h"

#include <cstddef>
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

namespace mOptimize {

namespace {

std::string ErrorSuffix(DWORD code) { return code ? " (" + pnt::SystemErrorText(code) + ")" : std::string(); }

FileSystem::Digest DigestOf(const CfgLines& lines) {
    FileSystem::Digest digest;
    lines.ForEachPiece([&](const char* data, size_t size) { digest.Add(data, size); });
    return digest;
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

    const std::string backup = NewCfgBackupPath(files, index);
    const std::string claimant = SharedBackupClaimant(files, index);
    if (!claimant.empty()) {
        problems.push_back(path + " was left unchanged: its backup " + backup + " may be that of " + claimant +
                           " (both files claim it and neither has a backup of its own).");
        return outcome;
    }
    const bool existed = FileSystem::FileExists(path);
    if (existed) {
        // Checked before anything is copied or read: the engine holds a file
        // a few times over while it works on it.
        std::optional<std::uint64_t> size = FileSystem::FileSize(path);
        if (size && *size > kMaxCfgFileBytes) {
            problems.push_back(path + " was left unchanged: it is larger than " +
                               std::to_string(kMaxCfgFileBytes >> 20) + " MB, more than a configuration file holds.");
            return outcome;
        }
    }

    // A file the optimize creates is recorded before it exists, so that the
    // restore can take it away again; one an earlier optimize created and
    // that is still as it was left stays the program's (no backup of it).
    bool created = false;
    if (!existed) {
        if (!WriteCreatedRecord(path, FileSystem::Digest())) {
            problems.push_back(path + " was not created: the record of it (" + CreatedRecordPath(path) +
                               ") could not be written" + ErrorSuffix(GetLastError()) + ".");
            return outcome;
        }
        created = true;
    } else if (std::optional<CreatedRecord> record = ReadCreatedRecord(path)) {
        if (MatchesCreatedRecord(path, *record))
            created = true;
        else
            FileSystem::DeleteFile(CreatedRecordPath(path));  // changed since: the file is the user's now
    }

    CfgReadState state = CfgReadState::Read;
    DWORD readError = 0;
    CfgLines lines = ReadCfgFileLines(path, lineEnding, kCfgKeepAllBytes, &state, &readError);
    if (!existed && state != CfgReadState::Created) {
        FileSystem::DeleteFile(CreatedRecordPath(path));
        created = false;
    }
    // The lines keep every byte, so they are the file as it was.
    const std::optional<FileSystem::Digest> before =
        existed && (state == CfgReadState::Read || state == CfgReadState::Utf16)
            ? std::optional<FileSystem::Digest>(DigestOf(lines))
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
    if (existed && !created && !backup.empty() && !FileSystem::FileExists(backup)) {
        // The backup must hold the bytes the method is about to work from.
        BackupError err;
        if (!MakeCfgBackup(path, backup, *before, &err)) {
            problems.push_back(path + " was left unchanged: its backup " + backup + " could not be made: " + err.what +
                               ErrorSuffix(err.code) + ".");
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
    lines.clear();

    std::optional<FileSystem::Digest> after = FileSystem::DigestOfFile(path);
    // A missing file is created empty by the reader whatever the method then
    // does, so only content in it counts as a change.
    outcome.changed = after && (before ? *after != *before : after->Size() != 0);
    // A backup made for a change that did not happen would tell the status
    // the game is optimized; it holds the file's unchanged bytes (checked
    // when it was made), so nothing is lost.
    if (madeBackup && failed && after && !outcome.changed) {
        FileSystem::SetAttributes(backup, FileSystem::AttrNormal);  // it carries the file's read-only bit
        FileSystem::DeleteFile(backup);
    }
    if (created && after) {
        if (!existed && after->Size() == 0) {
            // Nothing was put in the file the reader created: the folder is
            // left as it was (no empty files named after stray lines).
            FileSystem::SetAttributes(path, FileSystem::AttrNormal);
            if (FileSystem::DeleteFile(path)) FileSystem::DeleteFile(CreatedRecordPath(path));
            outcome.processed = false;
        } else if (!WriteCreatedRecord(path, *after)) {
            problems.push_back(path + " was created, but its record " + CreatedRecordPath(path) +
                               " could not be updated: the restore will keep the file.");
        }
    }
    return outcome;
}

}  // namespace

RunOutcome OptimizeGame(GameView& view, bool confirmed) {
    RunOutcome outcome;
    if (!confirmed) return outcome;

    const GameRecipe& game = CurrentGame;
    Problems& problems = outcome.problems;
    // What a run ended by force left behind goes first.
    RunStep(problems, "Removing temporary files", [&] { RemoveLeftoverTempFiles(game.CfgFiles, game.GameFolder); });
    std::vector<bool> processed(game.CfgFiles.size(), false);
    bool anyChange = false;
    std::string lineEnding;  // kept from file to file within the run

    std::vector<std::size_t> first;
    RunStep(problems, "Comparing the listed files", [&] { first = FirstListings(game.CfgFiles); });
    for (size_t i = 0; i < game.CfgFiles.size(); ++i) {
        RunStep(problems, "The work on " + game.CfgFiles[i].Path, [&] {
            // A second name of a file already handled would back up and
            // rewrite the changed file again, and that backup would win.
            if (i < first.size() && first[i] != i) {
                problems.push_back(game.CfgFiles[i].Path + " was left to its first line: it names the same file as " +
                                   game.CfgFiles[first[i]].Path + ", listed before it, and a file is handled once.");
                return;
            }
            FileOutcome o = OptimizeFile(game.CfgFiles, i, lineEnding, problems);
            processed[i] = o.processed;
            anyChange = anyChange || o.changed;
        });
    }

    if (HasRegistryLines(game)) {
        RunStep(problems, "The registry step", [&] {
            RegistryRunResult r = BackupOrRestoreRegistry(false);
            problems.insert(problems.end(), r.problems.begin(), r.problems.end());
            anyChange = anyChange || r.valuesWritten > 0;
        });
    }

    RunStep(problems, "Making the files read-only", [&] {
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
    });

    // A run that changed nothing records no resolution and offers no
    // shortcut: the game is as it was, and nothing may say otherwise.
    if (anyChange) {
        RunStep(problems, "Recording the resolution in the recipe", [&] {
            if (std::optional<std::string> res = view.SelectedResolution()) {
                const std::string why = WriteRecipeEntry(RecipeFilePath(game.GameName), "GAMERES", "RES", *res);
                if (!why.empty()) problems.push_back(why);
            }
        });
    }

    // What went wrong is told before the shortcut is offered, so that the
    // question never reads as the end of a run that did all it should.
    const char* const heading = anyChange ? "The game was optimized only in part:" : "The game was not optimized:";
    ReportProblems(heading, problems);
    const size_t told = problems.size();

    if (anyChange) RunStep(problems, "The desktop shortcut", [&] { mFunctions::CreateDesktopShortcut(); });

    RunStep(problems, "Showing the new status", [&] {
        forms::ListView& list = view.GameListView();
        if (anyChange) {
            if (forms::ListItem* item = list.SelectedItem()) item->SetForeColor(GO_Color);
            view.SetStatusLine(GO_Color, StatusTextOptimized);
        } else if (int selected = list.SelectedIndex()) {
            // Nothing was changed: show the state the game is really in.
            UpdateGameStatus(view, static_cast<std::int16_t>(selected));
        }
    });

    outcome.changed = anyChange;
    ReportProblems(heading, Problems(problems.begin() + static_cast<std::ptrdiff_t>(told), problems.end()));
    return outcome;
}

RunOutcome StartOptimization(GameView& view, bool confirmed) {
    RunOutcome outcome = OptimizeGame(view, confirmed);
    view.SetButtonEnabled(kRestoreButton, false);
    view.SetButtonEnabled(kOptimizeButton, false);
    return outcome;
}

}  // namespace mOptimize
