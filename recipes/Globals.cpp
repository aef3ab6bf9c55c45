// The program-wide values declared in recipes/GameRecipe.h, defined once.
#include "recipes/GameRecipe.h"

namespace mOptimize {

GameRecipe CurrentGame;
std::int16_t SelectedWidth = 0;
std::int16_t SelectedHeight = 0;
std::string SelectedGameName;
std::int32_t Use64BitRegView = 0;
std::uint32_t GO_Color = 0;
std::uint32_t GCNF_Color = 0;
std::uint32_t GNO_Color = 0;
std::uint32_t GND_Color = 0;
std::uint32_t GHNWS_Color = 0;
bool ShowAllGames = false;
std::vector<std::string> ResolutionList;
std::string DefaultResolution;

} // namespace mOptimize
