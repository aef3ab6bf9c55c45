// The decisions of the main window's Search, Browse, Restore and web-site
// actions that need no window, so that they can be told and tested apart from
// the dialogs around them.
#pragma once

#include "recipes/GameRecipe.h"

#include <cstddef>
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

// The longest address handed to the browser. Wine's shell builds the
// handler's command line with the address in a buffer of 1,024 characters
// and overruns it (crashing the calling program) from 984 characters with
// its own browser's 40-character command; the margin leaves room for a
// longer handler command.
constexpr std::size_t kMaxWebAddressLength = 900;

// The address to hand to the browser, or nothing when it is not one that is
// safe to open: after blanks around it are trimmed and "http://" is put in
// front of a "www." address, it starts with "http://" or "https://" (letter
// case ignored; written in lower case), its host is made of letters, digits,
// "-" and "." only, it holds nothing but the characters an address is
// written with (no blank, "\", quote or control character), and it is at
// most kMaxWebAddressLength characters long. Program paths, "file:" and
// other schemes are not web pages.
std::optional<std::string> WebAddressToOpen(const std::string& address);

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
