// The installation's settings file, PNT.ini in the program folder: the skin
// to use, whether the game list shows every recipe, the web site address, the
// resolutions to offer with their limits, and the native-support texts.
//
// The program only reads this file, never writes it. A missing file, section
// or key reads as "" (one value) or as {""} (the lines of a section); there
// are no defaults here: each reader decides what an empty value means.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mSettings {

// Sections and keys of the file.
inline constexpr const char* kSetupSection = "SETUP";
inline constexpr const char* kSkinKey = "Skin";
inline constexpr const char* kShowAllGamesKey = "ShowAllGames";
inline constexpr const char* kWebSiteKey = "VelkorPntWebSite";
inline constexpr const char* kNativeMsgSection = "NATIVEMSG";
inline constexpr const char* kMaxVideoCardResSection = "MAXVIDEOCARDRES";
inline constexpr const char* kResolutionsSection = "RESOLUTIONS";
inline constexpr const char* kDefaultResSection = "DEFAULTRES";
inline constexpr const char* kDefaultKey = "Default";

// <program folder>\PNT.ini
std::string SettingsFilePath();

// Why the settings file cannot serve, for the user: it is missing, or it
// cannot be read or holds no [SETUP] section (empty, or not a settings file
// at all); the text names the file's path. Nothing when the file is there
// with its [SETUP] section.
std::optional<std::string> SettingsFileProblem();

// One key's value of the settings file ("" when missing).
std::string GetSettingValue(const std::string& szSectionName, const std::string& szKeyName);
// Every entry of a section in file order ({""} when the section is missing
// or has no entries).
std::vector<std::string> GetSettingSection(const std::string& szSectionName);

// Everything the program reads from the file, read at one time.
struct PntSettings {
    std::string Skin;                          // [SETUP] Skin
    std::string ShowAllGames;                  // [SETUP] ShowAllGames, as written
    std::string WebSiteAddress;                // [SETUP] VelkorPntWebSite
    std::vector<std::string> NativeMsgLines;   // [NATIVEMSG]
    std::vector<std::string> MaxVideoCardRes;  // [MAXVIDEOCARDRES] "id=resolution"
    std::vector<std::string> Resolutions;      // [RESOLUTIONS]
    std::string DefaultRes;                    // [DEFAULTRES] Default
};
PntSettings ReadSettings();

// The value of an entry "key=value": the text after the first "=", up to a
// second "=" when the entry has one; "" for an entry without "=".
std::string EntryValue(const std::string& entry);

// "True" / "False" in any letter case, or a number (0 false, any other
// number true); nothing for any other text, so the caller keeps its value.
std::optional<bool> TruthValue(const std::string& text);

// The native-support texts of [NATIVEMSG] lines, in file order: each line's
// EntryValue; lines without "=" and empty texts add nothing. No usable line:
// {""}.
std::vector<std::string> NativeMessageTexts(const std::vector<std::string>& lines);

}  // namespace mSettings
