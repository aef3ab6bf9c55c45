// The recipe reader: parses a game's recipe (MODS\<game>.txt) into a
// GameRecipe, finding and verifying the install folder and resolving every
// configuration-file path on the way; plus the file and folder procedures
// the recipe engine shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recipes/GameRecipe.h"

class cRegistry;

namespace mOptimize {

// The recipe engine's one registry instance, created on first use: the
// reader's install-location reads and key tests, and the recipe's registry
// work, all go through it.
cRegistry& RegAccess();

// The sections of one recipe file, read from disk once. Get answers what
// cPrivateProfile::GetIniSection answers for the file at the moment it was
// read (entries "key=value" with blanks around key and value removed, every
// line with an empty key and every repeated key kept in file order, comment
// and blank lines left out, {""} for a missing or empty section).
// Reading a recipe asks for half a dozen sections; the system's profile
// functions open the file for each, which makes a game list of many recipes
// slow. Files in a Unicode encoding are read through cPrivateProfile.
// A recipe file larger than kRecipeFileLimit is read as one without sections
// (the empty record): recipes are a few KB, and the file is left as it is.
inline constexpr std::uint64_t kRecipeFileLimit = std::uint64_t(4) << 20;
class RecipeSections {
public:
    explicit RecipeSections(const std::string& path);
    std::vector<std::string> Get(const std::string& section) const;

private:
    struct Section {
        std::string upperName;
        std::vector<std::string> entries;
    };
    std::string path_;
    bool parsed_ = false;  // false: ask cPrivateProfile
    std::vector<Section> sections_;
};

// Reads the recipe named file (with or without ".txt", any letter case).
// Sets Use64BitRegView to the registry view in which the game's install
// location was found. Never fails and shows nothing: a missing recipe or a
// template ("_BLANK" in the name) gives the empty record. Does not assign
// CurrentGame; callers do.
GameRecipe ReadRecipe(const std::string& file);

// The full path of a recipe file: <program folder>\MODS\<file>[.txt].
std::string RecipeFilePath(const std::string& file);

// Writes one entry into a recipe file (its full path). "" when the file holds
// the entry afterwards, else the sentence that says so, naming the entry, the
// file and the system error, for the caller's box or report.
std::string WriteRecipeEntry(const std::string& recipePath, const std::string& section, const std::string& key,
                             const std::string& value);

// The text without any double-quote character.
std::string StripQuotes(const std::string& text);

// The lines whose text between the first and the second "=" is not empty, in
// order; {""} when none is left. A line without "=" counts as empty.
std::vector<std::string> RemoveEmptyCfgEntries(const std::vector<std::string>& lines);

// Names (without folder) of the files matching a folder-and-name pattern,
// in listing order; a list without elements when nothing matches. The
// program's own configuration backups ("...original") and its temporary
// rewrite files are never listed.
std::vector<std::string> GetFileList(const std::string& pattern);

// The folder of a location, ending in "\"; "" for an empty location. An empty
// exeName stands for CurrentGame.GameExe.
std::string GetLocationFolder(const std::string& location, const std::string& exeName);

// The file's name when the file exists (read-only, hidden and system files
// count), else "".
std::string GetExistingFileName(const std::string& path);

// True when a file (not a folder) matching path exists, as the directory
// listing sees it: wildcards in the name match any file, a path ending in "\"
// is found when its folder holds a file, and read-only, hidden and system
// files count.
bool FileIsListed(const std::string& path);

// True when the file of path exists there or in a sub-folder of its folder
// (depth first); path then names the place where it was found. False leaves
// path unchanged. Always ends: links and junctions are not entered and the
// descent is bounded.
bool FindFileInSubfolders(std::string& path);

} // namespace mOptimize
