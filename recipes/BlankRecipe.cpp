/*
 * Builds a recipe template as lines of text, joins them into one file and marks that file
 * read-only. The command at the end wraps this write: it lifts the read-only mark of an earlier
 * template, writes, and on success opens the result and refills the game list. It then makes the
 * first listed game the current one in mOptimize::CurrentGame, which is shared state. A failed
 * write ends the command before the document, list or current game is touched.
 */
#include "recipes/BlankRecipe.h"

#include <vector>

#include "forms/Dialogs.h"
#include "forms/Forms.h"
#include "recipes/GameList.h"
#include "recipes/GameRecipe.h"
#include "recipes/RecipeReader.h"
#include "services/FileSystem.h"
#include "forms/ListView.h"
#include "services/Program.h"
#include "services/SystemError.h"
#include "services/mFunctions.h"

namespace mFunctions {

namespace {

std::vector<std::string> BlankRecipeLines()
{
    // Goes in twice, above [Registry] and as the last fixed line, so that it ends up directly over
    // [CFG.1].
    const char* const usable = ";Usable KEYWORDS- #VELKORH, #VELKORW, #RESDEPENDENT.1, #RESDEPENDENT.2 ...";
    std::vector<std::string> lines = {
        ";KEYWORDS:",
        ";  #VELKORH (Replaced with User selected Resolution Height)",
        ";  #VELKORW (Replaced with User selected Resolution Width)",
        ";  #RESDEPENDENT._ (Replaced by a value based on the selected resolution)",
        "",
        "",
        "[GAMEINFO]",
        "GAMELOC=",
        "GAMEEXE=",
        "LATESTPATCHREQ=",
        "MSG1=",
        "REGKEYMUSTEXIST=",
        "SHORTCUTICON=",
        "SHORTCUTNAME=",
        "SHORTCUTPARAMETERS=",
        "SHORTCUTSTARTIN=",
        "USERLOC=",
        "NativeWideframeSupport = ",
        "",
        "",
        "[GAMERES]",
        "RES=" + mOptimize::DefaultResolution,
        "",
        "",
        "[GAMERESOLUTIONS]",
        "Min=",
        "Max=",
        "",
        "",
        ";Registry modifications must be in the following format:",
        ";Registry KeyPath, Registry Name, Registry Data, Registry Type (Ex: REG_SZ, REG_DWORD, REG_BINARY)",
        usable,
        "[Registry]",
        "",
        "",
        ";Config Name To Be Reference (Ex: CFG.1) = Cfg path (Ex: GameConfigFolder\\GameCfgFile.cfg)",
        ";Usable KEYWORDS- See creating a recipe documentation.",
        "[CFG]",
        "CFG.1=",
        "CFG.2=",
        "CFG.3=",
        "CFG.4=",
        "CFG.5=",
        "",
        "",
        usable,
    };
    // These sections pair with the keys CFG.1 to CFG.5 listed under [CFG] above; change the count
    // in both places.
    for (int n = 1; n <= 5; ++n) {
        lines.push_back("[CFG." + std::to_string(n) + "]");
        lines.push_back("");
        lines.push_back("");
    }
    lines.push_back("[HOWTO]");
    lines.push_back("MSG=");
    lines.push_back("");
    lines.push_back("");
    lines.push_back("[RESDEPENDENT.1]");
    // One empty key for each known resolution: an entry X becomes the line "X=".
    for (const std::string& resolution : mOptimize::ResolutionList) lines.push_back(resolution + "=");
    return lines;
}

} // namespace

bool WriteBlankRecipe(const std::string& path)
{
    std::string content;
    for (const std::string& line : BlankRecipeLines()) content += line + "\r\n";
    // Written whole or not at all: the template is replaced only once the new
    // one is complete.
    if (!FileSystem::WriteFileAtomic(path, content)) return false;

    // Marking the file read-only is best effort: if its attributes can't be read or set, the
    // answer is still true.
    if (std::optional<unsigned long> attributes = FileSystem::GetAttributes(path)) {
        // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it goes before another bit is added:
        // 0x80 alone becomes 0.
        const unsigned long bits = *attributes & ~static_cast<unsigned long>(FILE_ATTRIBUTE_NORMAL);
        if (!(bits & FileSystem::AttrReadOnly)) FileSystem::SetAttributes(path, bits | FileSystem::AttrReadOnly);
    }
    return true;
}

void CreateBlankRecipe(mOptimize::GameView& view)
{
    const std::string path = pnt::AppPath() + "\\MODS\\_BLANK.txt";
    // The old template stays until the new one replaces it whole: a write
    // that fails leaves it as it was (read-only again) and says why.
    const std::optional<unsigned long> attributes = FileSystem::GetAttributes(path);
    if (attributes)
        FileSystem::SetAttributes(path, *attributes & ~static_cast<unsigned long>(FileSystem::AttrReadOnly));
    // Clears any stale code, so the message below can't report an earlier call's error.
    SetLastError(0);
    if (!WriteBlankRecipe(path)) {
        // Taken before the attributes are put back, since that call can overwrite the last error.
        const DWORD error = GetLastError();
        if (attributes) FileSystem::SetAttributes(path, *attributes);
        forms::MsgBox("The blank recipe " + path + " could not be written: " + pnt::SystemErrorText(error) + ".",
                      forms::vbOKOnly | forms::vbExclamation, pnt::kErrorTitle);
        return;
    }
    OpenDocument("\"" + path + "\"");

    mOptimize::FillGameList(view);
    forms::ListView& list = view.GameListView();
    // With no games listed, the current game and the path caption stay as they were.
    if (list.Count() < 1) return;
    // Rows count from 1 here, so index 1 is the first game.
    list.SetSelectedIndex(1);
    mOptimize::CurrentGame = mOptimize::ReadRecipe(list.Item(1).Text());
    view.SetPathCaption(mOptimize::CurrentGame.UserLoc.empty() ? mOptimize::CurrentGame.GameFolder
                                                                : mOptimize::CurrentGame.UserLoc);
}

} // namespace mFunctions
