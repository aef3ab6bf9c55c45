#include "recipes/RecipeReader.h"

#include <windows.h>

#include <cctype>
#include <map>

#include "forms/Forms.h"
#include "recipes/Backup.h"
#include "recipes/Keywords.h"
#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Program.h"
#include "services/Text.h"
#include "services/SystemError.h"
#include "services/cPrivateProfile.h"
#include "services/cRegistry.h"
#include "services/mFunctions.h"

namespace mOptimize {

namespace {

// How deep the sub-folder search may go below the folder it starts in. Game
// folders nest a few levels; the bound keeps a search that starts high up
// (a drive root) finite even where the file system loops.
constexpr int kMaxSubfolderDepth = 12;
// Folders one search may open at most, so that a search from a drive root
// stays fast.
constexpr int kMaxFoldersPerSearch = 20000;

cPrivateProfile& RecipeProfile()
{
    static cPrivateProfile profile;
    return profile;
}

using pnt::StartsWithNoCase;
using pnt::TrimBlanks;
using pnt::UpperAscii;

bool ContainsNoCase(const std::string& text, const std::string& needle)
{
    return UpperAscii(text).find(UpperAscii(needle)) != std::string::npos;
}

// A key path the registry class reads as a full path. Anything else it would
// take relative to whatever root an earlier call left behind, or answer with
// a message box.
bool IsFullKeyPath(const std::string& keyPath)
{
    return !keyPath.empty() && cRegistry::IsFullKeyPath(keyPath);
}

// True for a key that the 32-bit and the 64-bit view share: the current
// user's keys, except below Software\Classes, which the system keeps apart
// for 32-bit programs.
bool IsSameKeyInBothViews(const std::string& keyPath)
{
    const std::string upper = UpperAscii(keyPath) + "\\";
    const std::string user = "HKEY_CURRENT_USER\\";
    return upper.compare(0, user.size(), user) == 0 &&
           upper.compare(user.size(), std::string("SOFTWARE\\CLASSES\\").size(), "SOFTWARE\\CLASSES\\") != 0;
}

struct SearchBudget {
    int foldersLeft = kMaxFoldersPerSearch;
};


// Searches the sub-folders of folder, depth first, for name, which may hold
// sub-folders of its own (C:\Games\Foo\ with bin\foo.exe finds
// C:\Games\Foo\Retail\bin\foo.exe).
bool FindBelow(const std::string& folder, const std::string& name, int depth, SearchBudget& budget,
               std::string& found)
{
    if (depth > kMaxSubfolderDepth || budget.foldersLeft <= 0) return false;
    --budget.foldersLeft;

    // Each level owns its listing, so the nested search never disturbs the
    // listing of the folder above it.
    WIN32_FIND_DATAA data;
    pnt::UniqueFind find(FindFirstFileA((folder + "*").c_str(), &data));
    if (!find) return false;
    do {
        const std::string sub = data.cFileName;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (sub == "." || sub == "..") continue;
        // Links and junctions (and Wine's view of Unix symlinks) can lead
        // back to an ancestor or to another drive: never entered.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        const std::string subFolder = folder + sub + "\\";
        if (FileIsListed(subFolder + name)) {
            found = subFolder + name;
            return true;
        }
        if (FindBelow(subFolder, name, depth + 1, budget, found)) return true;
    } while (budget.foldersLeft > 0 && FindNextFileA(find.get(), &data));
    return false;
}

// Finds a file of the install folder: at its place or below its own folder
// (FindFileInSubfolders), else, for a name with sub-folders whose folder is
// not there, below the install folder.
bool FindInstalledFile(const std::string& installFolder, const std::string& relative, std::string& path)
{
    if (FindFileInSubfolders(path)) return true;
    const std::size_t lastSlash = relative.rfind('\\');
    if (lastSlash == std::string::npos || lastSlash == 0 || installFolder.find(':') == std::string::npos ||
        relative.find(':') != std::string::npos || relative.compare(0, 3, "..\\") == 0)
        return false;
    if (FileSystem::FolderExists(FileSystem::FolderOf(path))) return false;
    std::string folder = installFolder;
    if (folder.back() != '\\') folder += '\\';
    SearchBudget budget;
    std::string found;
    // A file named relative to the install folder whose own folder does not
    // exist there: searched below the install folder as a whole.
    if (!FindBelow(folder, relative, 1, budget, found)) return false;
    path = found;
    return true;
}

// GetLocationFolder without the stand-in of CurrentGame's executable: the
// reader passes the executable of the recipe it is reading, even when that
// is empty, so that a game's folders never depend on the game read before.
std::string LocationFolderOf(const std::string& location, const std::string& exeName)
{
    if (location.empty()) return std::string();
    std::string folder = location;
    if (!exeName.empty()) {
        std::size_t at = UpperAscii(folder).find(UpperAscii(exeName));
        if (at != std::string::npos) folder = folder.substr(0, at);
    }
    if (folder.find('.') != std::string::npos && FileSystem::FileExists(folder)) {
        do {
            folder.pop_back();
        } while (!folder.empty() && folder.back() != '\\');
    }
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

// The text between the first and the second "=" of a line ("" without "=").
std::string SecondPiece(const std::string& line)
{
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return std::string();
    std::size_t second = line.find('=', eq + 1);
    return second == std::string::npos ? line.substr(eq + 1) : line.substr(eq + 1, second - eq - 1);
}

CfgFileEntry BlankCfgEntry()
{
    CfgFileEntry entry;
    entry.Mods.assign(1, std::string());
    return entry;
}

// GAMELOC: the install location from the registry. The registry view of the
// game's registry work follows the find: a value that exists only in the
// 32-bit view belongs to a game whose keys live there.
void ReadGameLocation(const std::string& value, GameRecipe& recipe)
{
    // A value without "\" has no key path: it reads as unreadable, so the
    // location of an earlier GAMELOC line does not survive it.
    const std::size_t lastSlash = value.rfind('\\');
    std::string valueName;
    std::string keyPath;
    if (lastSlash != std::string::npos) {
        valueName = value.substr(lastSlash + 1);
        std::string full = value;
        if (StartsWithNoCase(full, "HKLM")) full = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft" + full.substr(4);
        keyPath = full.substr(0, full.rfind('\\'));
    }

    RegText answer = RegText::Error();
    if (!keyPath.empty() && IsFullKeyPath(keyPath)) {
        if (Use64BitRegView != 0) {
            Use64BitRegView = 1;
            answer = RegAccess().GetStringValue(keyPath, valueName, 1);
            if (!answer.HasValue()) {
                // Where both views name one key, the second read would
                // only repeat the first.
                if (!IsSameKeyInBothViews(keyPath)) answer = RegAccess().GetStringValue(keyPath, valueName, 0);
                Use64BitRegView = 0;
            }
        } else {
            answer = RegAccess().GetStringValue(keyPath, valueName, 1);
            // An earlier line left the 32-bit view; this value is found in
            // the 64-bit one, and the game's registry work follows it there.
            if (answer.HasValue() && cRegistry::Is64Bit()) Use64BitRegView = 1;
        }
    } else if (Use64BitRegView != 0) {
        Use64BitRegView = 0;
    }
    recipe.GameFolder = answer.HasValue() ? StripQuotes(answer.Value()) : std::string();
}

bool NamesAFile(const std::string& location)
{
    std::size_t dot = location.rfind('.');
    if (dot != std::string::npos && location.size() >= 4 && dot == location.size() - 4) return true;
    return ContainsNoCase(location, ".exe") || ContainsNoCase(location, ".dll");
}

bool RequiredKeyExists(const std::string& regKeyMustExist)
{
    std::string keyPath;
    std::string valueName;
    std::size_t lastSlash = regKeyMustExist.rfind('\\');
    if (lastSlash != std::string::npos) {
        valueName = regKeyMustExist.substr(lastSlash + 1);
        keyPath = regKeyMustExist.substr(0, lastSlash);
    }
    // A key written with a closing "\" names the same key.
    std::string key = regKeyMustExist;
    if (!key.empty() && key.back() == '\\') key.pop_back();
    if (IsFullKeyPath(key) && RegAccess().KeyExist(key, Use64BitRegView).IsTrue()) return true;
    return !keyPath.empty() && IsFullKeyPath(keyPath) &&
           RegAccess().KeyValueExist(keyPath, valueName, Use64BitRegView).IsTrue();
}

// Takes location as the install folder when the game's files verify it: the
// executable, and the icon when the recipe names one, are found at it or
// below it. Sets GameFolder to the executable's folder and ShortcutIcon to
// the icon's full path; GameFolder is "" (and ShortcutIcon untouched) when
// the files are not there. An
// empty location stands for the user's location (the executable's path).
bool FilesVerifyInstallFolder(std::string location, GameRecipe& recipe)
{
    if (!location.empty() && NamesAFile(location)) {
        std::size_t lastSlash = location.rfind('\\');
        if (lastSlash != std::string::npos) location = location.substr(0, lastSlash);
    }
    recipe.GameFolder = LocationFolderOf(location.empty() ? recipe.UserLoc : location, recipe.GameExe);
    if (recipe.GameFolder.empty()) return false;

    const std::string installFolder = recipe.GameFolder;
    std::string exePath = mFunctions::ResolveRelativePath(installFolder, recipe.GameExe);
    if (!FindInstalledFile(installFolder, recipe.GameExe, exePath)) {
        recipe.GameFolder.clear();
        return false;
    }
    std::size_t lastSlash = exePath.rfind('\\');
    if (lastSlash != std::string::npos && lastSlash > 0) recipe.GameFolder = exePath.substr(0, lastSlash);
    if (!recipe.ShortcutIcon.empty()) {
        std::string iconPath = mFunctions::ResolveRelativePath(installFolder, recipe.ShortcutIcon);
        if (!FindInstalledFile(installFolder, recipe.ShortcutIcon, iconPath)) {
            recipe.GameFolder.clear();
            return false;
        }
        recipe.ShortcutIcon = iconPath;
    }
    return true;
}

std::vector<std::string> CfgMods(const RecipeSections& sections, const std::string& recipePath,
                                 const std::string& section)
{
    std::vector<std::string> mods = sections.Get(section);
    return ReplaceKeywordsInLines(mods, recipePath);
}

// Reads the recipe file at path; file is the name it was asked for (the game
// name comes from it).
GameRecipe ReadRecipeFile(const std::string& file, const std::string& path);

bool IsProfileSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

} // namespace

bool FileIsListed(const std::string& path)
{
    // A plain name needs no listing: its attributes answer at a fraction of
    // the cost.
    if (!path.empty() && path.back() != '\\' && !FileSystem::HasWildcard(path))
        return FileSystem::FileExists(path);
    FileSystem::DirListing listing;
    const unsigned long mask = FileSystem::AttrReadOnly | FileSystem::AttrHidden |
                               FileSystem::AttrSystem | FileSystem::AttrArchive;
    return !listing.First(path, mask).empty();
}

RecipeSections::RecipeSections(const std::string& path) : path_(path)
{
    std::optional<std::string> bytes = FileSystem::ReadFileBytes(path, false, kRecipeFileLimit);
    if (!bytes) {
        // Too large to be a recipe: read as one without sections, so that the
        // system's reader does not take it whole either. Otherwise unreadable
        // now: cPrivateProfile gives its own answer.
        if (GetLastError() == ERROR_FILE_TOO_LARGE) parsed_ = true;
        return;
    }
    const std::string& text = *bytes;
    // Byte-order marks and NUL bytes mean a Unicode file: the system reads
    // it with its conversions, which this reader does not repeat.
    if (text.find('\0') != std::string::npos || text.compare(0, 3, "\xEF\xBB\xBF") == 0 ||
        text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0)
        return;

    // Lines before the first section line form a section without a name.
    sections_.push_back(Section{std::string(), {}});
    Section* current = &sections_.back();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t b = start;
        std::size_t e = end;
        start = end + 1;
        while (b < e && IsProfileSpace(text[b])) ++b;
        while (e > b && IsProfileSpace(text[e - 1])) --e;
        if (b == e) continue;
        if (text[b] == '[') {
            const std::size_t close = text.rfind(']', e - 1);
            if (close != std::string::npos && close > b) {
                std::size_t nb = b + 1;
                std::size_t ne = close;
                while (nb < ne && IsProfileSpace(text[nb])) ++nb;  // "[ GAMEINFO ]" names GAMEINFO
                while (ne > nb && IsProfileSpace(text[ne - 1])) --ne;
                sections_.push_back(Section{UpperAscii(text.substr(nb, ne - nb)), {}});
                current = &sections_.back();  // (the vector's growth moves earlier sections only)
                continue;
            }
        }
        if (text[b] == ';') continue;  // comments are no entries
        // Every line is an entry, lines with an empty key ("=text", the
        // ReplaceCFG mod lines) and repeated keys included, as Windows reads them.
        const std::size_t eq = text.find('=', b);
        if (eq == std::string::npos || eq >= e) {
            current->entries.push_back(text.substr(b, e - b));
            continue;
        }
        std::size_t keyEnd = eq;
        while (keyEnd > b && IsProfileSpace(text[keyEnd - 1])) --keyEnd;
        std::size_t valueStart = eq + 1;
        while (valueStart < e && IsProfileSpace(text[valueStart])) ++valueStart;
        current->entries.push_back(text.substr(b, keyEnd - b) + "=" + text.substr(valueStart, e - valueStart));
    }
    parsed_ = true;
}

std::vector<std::string> RecipeSections::Get(const std::string& section) const
{
    if (!parsed_) return RecipeProfile().GetIniSection(path_, section);
    const std::string wanted = UpperAscii(section);
    for (const Section& s : sections_) {
        if (s.upperName != wanted) continue;
        // The first section of that name answers, as the system's reader does.
        if (s.entries.empty()) return std::vector<std::string>(1, std::string());
        return s.entries;
    }
    return std::vector<std::string>(1, std::string());
}

cRegistry& RegAccess()
{
    static cRegistry registry;
    return registry;
}

std::string RecipeGameName(const std::string& file)
{
    const std::size_t txt = UpperAscii(file).find(".TXT");
    return (txt == std::string::npos || txt == 0) ? file : file.substr(0, txt);
}

const std::string* PreferredRecipeFile(const std::vector<std::string>& names, const std::string& gameName)
{
    const std::string exact = gameName + ".txt";
    const std::string* preferred = nullptr;
    for (const std::string& name : names) {
        if (name.size() < 4 || UpperAscii(name.substr(name.size() - 4)) != ".TXT") continue;
        if (RecipeGameName(name) != gameName) continue;
        if (name == exact) return &name;
        if (!preferred || name < *preferred) preferred = &name;
    }
    return preferred;
}

std::vector<std::string> OneRecipeFilePerGame(const std::vector<std::string>& names)
{
    std::map<std::string, std::vector<std::string>> byGame;
    for (const std::string& name : names) byGame[RecipeGameName(name)].push_back(name);
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        const std::string game = RecipeGameName(name);
        const std::vector<std::string>& same = byGame[game];
        const std::string* own = same.size() == 1 ? nullptr : PreferredRecipeFile(same, game);
        if (!own || *own == name) kept.push_back(name);
    }
    return kept;
}

std::string RecipeFilePath(const std::string& file)
{
    const std::string folder = pnt::AppPath() + "\\MODS\\";
    std::string path = folder + file;
    if (!ContainsNoCase(file, ".txt")) path += ".txt";
    // Names the system would take in any letter case: in a folder that tells
    // case apart, a game's own file is the one whose game name matches
    // exactly, never a neighbour whose name differs only in case.
    const std::string game = RecipeGameName(file);
    if (game.empty() || FileSystem::HasWildcard(game)) return path;
    const std::vector<std::string> names = FileSystem::ListNames(folder + game + ".txt*", FileSystem::AttrNormal);
    if (const std::string* own = PreferredRecipeFile(names, game)) return folder + *own;
    return path;
}

std::string WriteRecipeEntry(const std::string& recipePath, const std::string& section, const std::string& key,
                             const std::string& value)
{
    cPrivateProfile profile;
    const DWORD error = profile.TrySetIniStringValue(recipePath, section, key, value);
    if (error == ERROR_SUCCESS) return std::string();
    return "[" + section + "] " + key + "=" + value + " could not be written into the recipe file " + recipePath + " (" +
           pnt::SystemErrorText(error) + ").";
}

GameRecipe ReadRecipe(const std::string& file)
{
    return ReadRecipeFile(file, RecipeFilePath(file));
}

GameRecipe ReadListedRecipe(const std::string& listedName)
{
    return ReadRecipeFile(listedName, pnt::AppPath() + "\\MODS\\" + listedName);
}

namespace {

GameRecipe ReadRecipeFile(const std::string& file, const std::string& path)
{
    GameRecipe recipe;
    Use64BitRegView = cRegistry::Is64Bit() ? 1 : 0;

    if (ContainsNoCase(file, "_BLANK") || !FileSystem::FileExists(path)) return recipe;

    const RecipeSections sections(path);
    recipe.HowToLines = sections.Get("HOWTO");

    bool gameLocEmpty = false;
    bool userLocEmpty = false;
    for (const std::string& line : sections.Get("GAMEINFO")) {
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = UpperAscii(line.substr(0, eq));
        const std::string value = TrimBlanks(line.substr(eq + 1));
        if (key == "GAMELOC") {
            // An empty line is remembered even when a later line gives a
            // location: the recipe still carries the "no location" marker.
            if (value.empty()) gameLocEmpty = true;
            if (value.empty())
                recipe.GameFolder.clear();
            else
                ReadGameLocation(value, recipe);
        } else if (key == "GAMEEXE") {
            recipe.GameExe = value;
        } else if (key == "USERLOC") {
            if (value.empty()) userLocEmpty = true;
            recipe.UserLoc = !value.empty() && FileSystem::FileExists(value) ? value : std::string();
        } else if (key == "SHORTCUTICON") {
            recipe.ShortcutIcon = value;
        } else if (key == "SHORTCUTNAME") {
            recipe.ShortcutName = value;
        } else if (key == "SHORTCUTPARAMETERS") {
            recipe.ShortcutParameters = ReplaceKeywords(value, path);
        } else if (key == "SHORTCUTSTARTIN") {
            recipe.ShortcutStartIn = ReplaceKeywords(value, path);
        } else if (key == "LATESTPATCHREQ") {
            recipe.LatestPatchReq = value;
        } else if (key == "MSG1") {
            recipe.Msg1 = value;
        } else if (key == "REGKEYMUSTEXIST") {
            recipe.RegKeyMustExist = value;
        } else if (key == "NATIVEWIDEFRAMESUPPORT") {
            recipe.NativeWideframeSupport = UpperAscii(value) == "TRUE";
        } else if (key == "FORCEMODFILESTOREADONLY") {
            recipe.ForceModFilesToReadOnly = UpperAscii(value) == "TRUE";
        }
    }
    recipe.NoLocationInfo = gameLocEmpty && userLocEmpty;

    // Install folder: a registry location that verifies wins over the
    // user's one. A game moved after its installer wrote that location is
    // found where Search or Browse saw it, so the user's location is tried
    // the same way when the registry one does not verify.
    // (A try that fails leaves ShortcutIcon as the recipe names it.)
    const std::string registryLocation = recipe.GameFolder;
    if (!FilesVerifyInstallFolder(registryLocation, recipe) && !registryLocation.empty() && !recipe.UserLoc.empty())
        FilesVerifyInstallFolder(std::string(), recipe);
    // The required key does not depend on the folder: tested once, for the
    // folder taken.
    if (!recipe.GameFolder.empty() && !recipe.RegKeyMustExist.empty() && !RequiredKeyExists(recipe.RegKeyMustExist))
        recipe.GameFolder.clear();

    std::vector<std::string> registryLines = sections.Get("REGISTRY");
    recipe.RegistryLines = ReplaceKeywordsInLines(registryLines, path);

    // Configuration files: a user location wins here.
    const std::string base = LocationFolderOf(recipe.UserLoc.empty() ? recipe.GameFolder : recipe.UserLoc,
                                              recipe.GameExe);
    if (!base.empty()) {
        for (const std::string& line : RemoveEmptyCfgEntries(sections.Get("CFG"))) {
            std::size_t eq = line.find('=');
            if (eq == std::string::npos) continue;  // the empty element of a section without paths
            const std::string section = line.substr(0, eq);
            std::string cfgPath = SecondPiece(line);
            if (cfgPath.find('%') != std::string::npos) mFunctions::ExpandPathVariables(cfgPath);
            if (cfgPath.find('%') == std::string::npos && cfgPath.find(':') == std::string::npos)
                cfgPath = mFunctions::ResolveRelativePath(base, cfgPath);
            FindFileInSubfolders(cfgPath);

            if (cfgPath.find("*.") != std::string::npos) {
                const std::string folder = FileSystem::FolderOf(cfgPath);
                std::vector<std::string> names = GetFileList(cfgPath);
                if (names.empty()) continue;
                const std::vector<std::string> mods = CfgMods(sections, path, section);
                for (const std::string& name : names) {
                    CfgFileEntry entry;
                    entry.Path = folder + name;
                    entry.Kind = "MULTIPLE";
                    entry.Mods = mods;
                    recipe.CfgFiles.push_back(std::move(entry));
                }
            } else {
                CfgFileEntry entry;
                entry.Path = cfgPath;
                entry.Kind = "SINGLE";
                entry.Mods = CfgMods(sections, path, section);
                recipe.CfgFiles.push_back(std::move(entry));
            }
        }
    }
    if (recipe.CfgFiles.empty()) recipe.CfgFiles.push_back(BlankCfgEntry());

    recipe.GameName = RecipeGameName(file);
    return recipe;
}

} // namespace

std::string StripQuotes(const std::string& text)
{
    if (text.find('"') == std::string::npos) return text;
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != '"') result += c;
    }
    return result;
}

std::vector<std::string> RemoveEmptyCfgEntries(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (!SecondPiece(line).empty()) kept.push_back(line);
    }
    if (kept.empty()) kept.assign(1, std::string());
    return kept;
}

std::vector<std::string> GetFileList(const std::string& pattern)
{
    std::vector<std::string> names;
    for (std::string& name : FileSystem::ListNames(pattern, FileSystem::AttrNormal)) {
        if (!IsProgramOwnFileName(name)) names.push_back(std::move(name));
    }
    return names;
}

std::string GetLocationFolder(const std::string& location, const std::string& exeName)
{
    return LocationFolderOf(location, exeName.empty() ? CurrentGame.GameExe : exeName);
}

std::string GetExistingFileName(const std::string& path)
{
    if (path.empty()) return std::string();
    FileSystem::DirListing listing;
    const unsigned long mask = FileSystem::AttrReadOnly | FileSystem::AttrHidden | FileSystem::AttrSystem;
    return listing.First(path, mask);
}

bool FindFileInSubfolders(std::string& path)
{
    if (path.empty()) return false;
    if (FileIsListed(path)) return true;

    std::size_t lastSlash = path.rfind('\\');
    if (lastSlash == std::string::npos) return false;
    const std::string folder = path.substr(0, lastSlash + 1);
    const std::string name = path.substr(lastSlash + 1);
    if (folder.find(':') == std::string::npos) return false;

    SearchBudget budget;
    std::string found;
    if (!FindBelow(folder, name, 1, budget, found)) return false;
    path = found;
    return true;
}

} // namespace mOptimize
