// The decisions of the main window's Search, Browse, Restore and web-site
// actions that need no window, so that they can be told and tested apart from
// the dialogs around them.
#pragma once

#include "recipes/GameRecipe.h"

#include <cstdint>
#include <optional>
#include <string>

// An executable name that can be looked for: not empty (blanks trimmed, a
// folder part alone does not count) and without wildcards ("*", "?"), which
// would match any file.
bool IsUsableExeName(const std::string& exeName);

// Whether a path names an executable: it ends in ".exe" (letter case ignored).
bool IsExeFilePath(const std::string& path);

// Whether a picked file is the game's executable: the path ends in "\"
// followed by the executable's name (its folder part included; letter case
// ignored), so "mygame.exe" is not "game.exe".
bool IsGameExecutablePath(const std::string& path, const std::string& exeName);

// Whether an address may be handed to the browser: it starts with "http://",
// "https://" or "www." (letter case ignored). Program paths and "file:"
// addresses are not web pages.
bool IsWebAddress(const std::string& address);

// Whether any backup of the game exists: a configuration file's backup (also
// one whose file was deleted since) or a registry backup file. Restore is
// offered exactly then.
bool GameHasAnyBackup(const GameRecipe& game);

// Whether a single configuration file of the recipe is missing. Wildcard
// entries list only files that exist, so they never count as missing.
bool SingleCfgFileMissing(const GameRecipe& game);

// The resolution the user chose for the game: the width and height held in
// SelectedWidth and SelectedHeight, but only while the resolution list's
// selected row shows them (selectedRow: its text; nothing when no row is
// selected). Otherwise 0 by 0, which no optimize accepts.
struct ChosenResolution {
    std::int16_t Width = 0;
    std::int16_t Height = 0;
};
ChosenResolution ChosenResolutionOf(const std::optional<std::string>& selectedRow, std::int16_t width,
                                    std::int16_t height);
