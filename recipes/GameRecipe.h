// The parsed recipe of one game and the program-wide values that cross the
// subsystems (the selected game, the chosen resolution, the registry view of
// the game's registry work, the status colours of the skin).
//
// Only the recipe reader (recipes/RecipeReader.h, mOptimize::ReadRecipe)
// builds a GameRecipe; everything downstream works from the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One configuration file of a recipe.
struct CfgFileEntry {
    std::string Path;               // full path of the file
    std::string Kind;               // "SINGLE", "MULTIPLE" (a wildcard match), or "" for the blank entry
    std::vector<std::string> Mods;  // the [CFG.n] lines after keyword replacement; {""} when none;
                                    // {marker} when a resolution-dependent value is missing
};

// One recipe registry line, split into its parts (the registry modifications
// fill it from GameRecipe::RegistryLines).
struct RegistryModEntry {
    std::string KeyPath;
    std::string ValueName;
    std::string Data;
    std::string ValueType;          // "REG_SZ", "REG_DWORD", "REG_BINARY"
};

// The parsed recipe of one game, fields in the order of the format.
// The empty record (a missing recipe, a template) has empty texts, False
// flags and lists without elements.
struct GameRecipe {
    bool NoLocationInfo = false;          // GAMELOC= and USERLOC= both present and empty
    bool NativeWideframeSupport = false;
    bool ForceModFilesToReadOnly = false;
    std::string Msg1;
    std::string GameName;                 // recipe file name without ".txt"
    std::vector<CfgFileEntry> CfgFiles;   // the configuration files to modify
    std::string GameExe;
    std::string LatestPatchReq;
    std::string GameFolder;               // folder of the found executable, no trailing "\"; "" = not found
    std::string RegKeyMustExist;
    std::vector<std::string> RegistryLines;   // [REGISTRY] after keyword replacement; {""} when none
    std::string ShortcutIcon;             // full path once found
    std::string ShortcutName;
    std::string ShortcutParameters;
    std::string ShortcutStartIn;
    std::string UserLoc;                  // USERLOC when that file exists, else ""
    std::vector<std::string> HowToLines;  // [HOWTO] lines; {""} when none
};

namespace mOptimize {

// The recipe of the game selected in the main window. Callers assign it from
// ReadRecipe; the game list assigns every recipe it reads in turn.
extern GameRecipe CurrentGame;

// The resolution chosen in the resolution list; the keywords #VELKORW and
// #VELKORH take these values when a recipe is read.
extern std::int16_t SelectedWidth;
extern std::int16_t SelectedHeight;

// Text of the game list item last selected.
extern std::string SelectedGameName;

// Registry view of the current game's registry work, passed as
// Use64BitRegCall to cRegistry: non-zero the 64-bit view, zero the default
// (on 64-bit Windows the 32-bit) view. Set by ReadRecipe to the view in which
// the game's install location was found.
extern std::int32_t Use64BitRegView;

// Status colours from the skin's [GAMEDETECTIONCOLOURS] (RGB as COLORREF):
// optimized, configuration file not found, not optimized, not detected,
// native support.
extern std::uint32_t GO_Color;
extern std::uint32_t GCNF_Color;
extern std::uint32_t GNO_Color;
extern std::uint32_t GND_Color;
extern std::uint32_t GHNWS_Color;

// True: the game list shows every recipe; False: only the modifiable games.
extern bool ShowAllGames;

// The resolutions offered for all games ("3840x1024" ...) and the default one.
extern std::vector<std::string> ResolutionList;
extern std::string DefaultResolution;

} // namespace mOptimize
