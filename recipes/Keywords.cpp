/*
 * ReplaceKeywords turns one string into its final form: height and width first, then carets, then
 * at most one lookup that GetResDependentValue answers from a recipe section. A failed lookup
 * discards the string and returns the marker, which ReplaceKeywordsInLines spreads over its list
 * and FindMissingResDependentEntry later searches for in a filled recipe. SelectedWidth and
 * SelectedHeight are read anew on each call, so they must be set before a recipe's text is
 * processed.
 */
#include "recipes/Keywords.h"

#include <cctype>

#include "services/cPrivateProfile.h"
#include "services/Text.h"

namespace mOptimize {

namespace {

cPrivateProfile& KeywordProfile()
{
    static cPrivateProfile profile;
    return profile;
}

using pnt::UpperAscii;

// Position of needle in text without regard to letter case, npos when absent.
std::size_t FindNoCase(const std::string& text, const std::string& needle)
{
    return UpperAscii(text).find(UpperAscii(needle));
}

// Only the first occurrence is replaced; a repeated keyword keeps its later copies.
bool ReplaceFirstNoCase(std::string& text, const std::string& keyword, const std::string& value)
{
    std::size_t at = FindNoCase(text, keyword);
    if (at == std::string::npos) return false;
    text.replace(at, keyword.size(), value);
    return true;
}

std::string ResolutionText()
{
    return std::to_string(SelectedWidth) + "x" + std::to_string(SelectedHeight);
}

} // namespace

std::string ReplaceKeywords(const std::string& text, const std::string& recipeFile)
{
    if (text.empty()) return text;
    std::string result = text;

    ReplaceFirstNoCase(result, "#VELKORH", std::to_string(SelectedHeight));
    ReplaceFirstNoCase(result, "#VELKORW", std::to_string(SelectedWidth));
    // Runs before the section lookup, so a "^" inside a looked-up value stays as written.
    for (char& c : result) {
        if (c == '^') c = ' ';
    }

    static const std::string resKeyword = "#RESDEPENDENT.";
    std::size_t at = FindNoCase(result, resKeyword);
    if (at != std::string::npos) {
        // For "w=#RESDEPENDENT.12;" at is 2, end moves from 16 to 18, and the section is
        // "RESDEPENDENT.12".
        std::size_t end = at + resKeyword.size();
        while (end < result.size() && result[end] >= '0' && result[end] <= '9') ++end;
        // The section is named as the keyword is written, without the "#".
        const std::string section = result.substr(at + 1, end - at - 1);
        const std::string value = GetResDependentValue(recipeFile, section);
        if (value.empty()) return MissingResDependentMarker;
        result.replace(at, end - at, value);
    }
    return result;
}

std::string GetResDependentValue(const std::string& recipeFile, const std::string& sectionName)
{
    // Both sides are upper-cased, so "1920x1080" and "1920X1080" match.
    const std::string wanted = UpperAscii(ResolutionText());
    for (const std::string& entry : KeywordProfile().GetIniSection(recipeFile, sectionName)) {
        // A line without "=" is all key: the resolution written alone is its
        // line, with no value, and no later line stands in for it.
        std::size_t eq = entry.find('=');
        if (UpperAscii(entry.substr(0, eq)) != wanted) continue;
        if (eq == std::string::npos) return std::string();
        std::size_t second = entry.find('=', eq + 1);
        // The value stops at a second "=": "1920x1080=a=b" gives "a".
        return second == std::string::npos ? entry.substr(eq + 1) : entry.substr(eq + 1, second - eq - 1);
    }
    return std::string();
}

std::vector<std::string> ReplaceKeywordsInLines(std::vector<std::string>& lines,
                                                const std::string& recipeFile)
{
    if (lines.empty() || lines.front().empty()) return lines;
    for (std::string& line : lines) {
        line = ReplaceKeywords(line, recipeFile);
        if (line == MissingResDependentMarker) {
            // The assign invalidates line and the loop's iterators, so the loop must end here.
            lines.assign(1, MissingResDependentMarker);
            break;
        }
    }
    return lines;
}

std::optional<std::string> FindMissingResDependentEntry(const GameRecipe& recipe)
{
    const std::string marker = MissingResDependentMarker;
    // The parameters are searched for the marker as a substring, whereas list lines must equal it.
    if (!recipe.ShortcutParameters.empty() && recipe.ShortcutParameters.find(marker) != std::string::npos)
        return marker;

    auto holdsMarker = [&](const std::vector<std::string>& lines) {
        // A list that begins or ends with an empty line counts as holding no marker; the
        // one-element marker list passes this test.
        if (lines.empty() || lines.back().empty() || lines.front().empty()) return false;
        for (const std::string& line : lines) {
            if (line == marker) return true;
        }
        return false;
    };
    for (const CfgFileEntry& entry : recipe.CfgFiles) {
        if (holdsMarker(entry.Mods)) return marker;
    }
    if (holdsMarker(recipe.RegistryLines)) return marker;
    return std::nullopt;
}

} // namespace mOptimize
