#include "recipes/GameList.h"

#include <cctype>

#include "recipes/GameRecipe.h"
#include "recipes/GameStatus.h"
#include "recipes/RecipeReader.h"
#include "forms/Forms.h"
#include "forms/ListView.h"
#include "forms/Forms.h"
#include "services/Program.h"
#include "services/mFunctions.h"

namespace mOptimize {

namespace {

// The mark may stand anywhere in the name and in either case: "my_Blank.txt" becomes
// "MY_BLANK.TXT" and matches.
bool IsTemplateName(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("_BLANK") != std::string::npos;
}

} // namespace

void FillGameList(GameView& view)
{
    forms::ListView& list = view.GameListView();
    forms::ListUpdateScope bulk(list);  // one redraw at the end, not one per game
    list.Clear();
    if (list.ColumnCount() >= 1) list.SetColumnText(1, ShowAllGames ? "Supported Games" : "Modifiable Games");

    std::vector<std::string> names = GetFileList(pnt::AppPath() + "\\MODS\\*.txt");
    mFunctions::SortFileNames(names, ".txt");

    // Each row reads the file it was listed from; a row's text later finds
    // the same file again (RecipeFilePath).
    for (const std::string& name : OneRecipeFilePerGame(names)) {
        CurrentGame = ReadListedRecipe(name);
        if (IsTemplateName(name)) continue;
        if (!ShowAllGames) {
            const std::string verdict = GetGameDetectionColour();
            if (verdict == "GREY" || verdict == "BLUE") continue;
        }
        forms::ListItem& item = list.Add(CurrentGame.GameName);
        UpdateGameStatus(view, static_cast<std::int16_t>(item.Index()));
    }
}

} // namespace mOptimize
