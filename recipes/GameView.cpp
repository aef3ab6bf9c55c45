/*
 * Reads the selected game's recipe again before updating its status, since UpdateGameStatus works
 * from CurrentGame; without a selection nothing changes.
 */
#include "recipes/GameView.h"

#include "recipes/GameRecipe.h"
#include "recipes/GameStatus.h"
#include "recipes/RecipeReader.h"
#include "forms/ListView.h"

namespace mOptimize {

void GameView::RefreshSelectedGame()
{
    if (forms::ListItem* item = GameListView().SelectedItem()) {
        CurrentGame = ReadRecipe(item->Text());
        UpdateGameStatus(*this, static_cast<std::int16_t>(item->Index()));
    }
}

} // namespace mOptimize
