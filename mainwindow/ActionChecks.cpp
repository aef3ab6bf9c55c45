#include "mainwindow/ActionChecks.h"

#include "mainwindow/Scanner.h"
#include "recipes/Backup.h"
#include "recipes/RecipeReader.h"
#include "recipes/RegistryBackup.h"
#include "services/FileSystem.h"
#include "services/Text.h"

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool IsUsableExeName(const std::string& exeName)
{
    return Scanner::IsSearchableExeName(pnt::TrimBlanks(exeName));
}

bool IsExeFilePath(const std::string& path) { return EndsWith(pnt::LowerAscii(path), ".exe"); }

bool IsGameExecutablePath(const std::string& path, const std::string& exeName)
{
    if (!IsUsableExeName(exeName)) return false;
    std::string exe = pnt::LowerSystem(pnt::TrimBlanks(exeName));
    for (char& c : exe)
        if (c == '/') c = '\\';
    if (exe.front() != '\\') exe.insert(exe.begin(), '\\');
    return EndsWith(pnt::LowerSystem(pnt::TrimBlanks(path)), exe);
}

bool IsWebAddress(const std::string& address)
{
    const std::string a = pnt::TrimBlanks(address);
    for (const char* prefix : {"http://", "https://", "www."}) {
        if (a.size() > std::string(prefix).size() && pnt::StartsWithNoCase(a, prefix)) return true;
    }
    return false;
}

bool GameHasAnyBackup(const GameRecipe& game)
{
    for (std::size_t i = 0; i < game.CfgFiles.size(); ++i) {
        const std::string backup = mOptimize::CfgBackupPath(game.CfgFiles, i);
        if (!backup.empty() && mOptimize::FileIsListed(backup)) return true;
    }
    return mOptimize::HasRegistryBackup(game);
}

bool SingleCfgFileMissing(const GameRecipe& game)
{
    for (const CfgFileEntry& entry : game.CfgFiles) {
        if (entry.Path.empty() || entry.Kind != "SINGLE") continue;
        // The engine's own test of a listed file: a name it opens (such as
        // one with the long-path prefix) is never "missing" here.
        if (!mOptimize::FileIsListed(pnt::TrimBlanks(entry.Path))) return true;
    }
    return false;
}

ChosenResolution ChosenResolutionOf(const std::optional<std::string>& selectedRow, std::int16_t width,
                                    std::int16_t height)
{
    if (!selectedRow) return {};
    const std::string shown = pnt::LowerAscii(pnt::TrimBlanks(*selectedRow));
    if (shown != std::to_string(width) + "x" + std::to_string(height)) return {};
    return {width, height};
}
