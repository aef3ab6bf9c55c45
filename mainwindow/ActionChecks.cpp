#include "mainwindow/ActionChecks.h"

#include "mainwindow/Scanner.h"
#include "recipes/Backup.h"
#include "recipes/RecipeReader.h"
#include "recipes/RegistryBackup.h"
#include "services/FileSystem.h"
#include "services/Text.h"

#include <cstring>

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size test must come first: without it the unsigned subtraction would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The characters an address may hold as written (RFC 3986: unreserved,
// delimiters and "%" of an escape). A blank, "\", a quote, a control
// character or a byte above 127 could be taken by the shell or the browser's
// command line for something else than one address.
bool IsAddressCharacter(char c)
{
    return IsAsciiLetterOrDigit(c) || (c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr);
}

// Dot-separated labels of letters, digits and "-", none empty and none
// beginning or ending in "-". A port, a user name or a bracketed address is
// not taken.
bool IsHostName(const std::string& host)
{
    for (const std::string& label : pnt::Split(host, '.')) {
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!IsAsciiLetterOrDigit(c) && c != '-') return false;
    }
    return true;
}

}  // namespace

bool IsUsableExeName(const std::string& exeName)
{
    return Scanner::IsSearchableExeName(pnt::TrimBlanks(exeName));
}

bool IsExeFilePath(const std::string& path) { return EndsWith(pnt::LowerAscii(path), ".exe"); }

bool IsGameExecutablePath(const std::string& path, const std::string& exeName)
{
    if (!IsUsableExeName(exeName)) return false;
    std::string exe = pnt::LowerSystem(pnt::TrimBlanks(exeName));
    for (char& c : exe)
        if (c == '/') c = '\\';
    // "bin/Game.exe" becomes "\bin\game.exe" here, so the match begins at a folder boundary.
    // front() needs a non-empty name, hence the check at the top.
    if (exe.front() != '\\') exe.insert(exe.begin(), '\\');
    return EndsWith(pnt::LowerSystem(pnt::TrimBlanks(path)), exe);
}

std::optional<std::string> WebAddressToOpen(const std::string& address)
{
    std::string a = pnt::TrimBlanks(address);
    if (pnt::StartsWithNoCase(a, "www.")) a.insert(0, "http://");
    std::string scheme;
    for (const char* s : {"http://", "https://"})
        if (pnt::StartsWithNoCase(a, s)) scheme = s;
    if (scheme.empty() || a.size() > kMaxWebAddressLength) return std::nullopt;
    a.replace(0, scheme.size(), scheme);
    for (char c : a)
        if (!IsAddressCharacter(c)) return std::nullopt;
    const std::size_t hostEnd = a.find_first_of("/?#", scheme.size());
    if (!IsHostName(a.substr(scheme.size(), hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme.size())))
        return std::nullopt;
    return a;
}

bool GameHasAnyBackup(const GameRecipe& game)
{
    for (std::size_t i = 0; i < game.CfgFiles.size(); ++i) {
        const std::string backup = mOptimize::CfgBackupPath(game.CfgFiles, i);
        if (!backup.empty() && mOptimize::FileIsListed(backup)) return true;
    }
    return mOptimize::HasRegistryBackup(game);
}

bool SingleCfgFileMissing(const GameRecipe& game)
{
    for (const CfgFileEntry& entry : game.CfgFiles) {
        if (entry.Path.empty() || entry.Kind != "SINGLE") continue;
        // The engine's own test of a listed file: a name it opens (such as
        // one with the long-path prefix) is never "missing" here.
        if (!mOptimize::FileIsListed(pnt::TrimBlanks(entry.Path))) return true;
    }
    return false;
}

ChosenResolution ChosenResolutionOf(const std::optional<std::string>& selectedRow, std::int16_t width,
                                    std::int16_t height)
{
    if (!selectedRow) return {};
    const std::string shown = pnt::LowerAscii(pnt::TrimBlanks(*selectedRow));
    // The row must read exactly like "1920x1080"; inner blanks make it differ and give 0 by 0.
    if (shown != std::to_string(width) + "x" + std::to_string(height)) return {};
    return {width, height};
}
