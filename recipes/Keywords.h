// Recipe keywords: the chosen width and height (#VELKORW, #VELKORH), a blank
// written as "^", and per-resolution values (#RESDEPENDENT.n) looked up in
// the recipe's [RESDEPENDENT.n] sections. A missing per-resolution value
// turns the whole text into the missing-entry marker.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "recipes/GameRecipe.h"

namespace mOptimize {

// Stands in place of a whole text whose resolution-dependent value is missing.
inline constexpr const char* MissingResDependentMarker = "MISSING_PNT_RESDEPENDENT_ENTRY";

// The text with its keywords replaced for SelectedWidth x SelectedHeight;
// recipeFile is the full path of the recipe being read.
std::string ReplaceKeywords(const std::string& text, const std::string& recipeFile);

// The value for the chosen resolution in the recipe section sectionName;
// "" when there is none.
std::string GetResDependentValue(const std::string& recipeFile, const std::string& sectionName);

// Replaces the keywords of every line, in place, and returns the result. A
// list whose first element is empty is left as it is. As soon as one line
// becomes the marker, the list becomes {marker}.
std::vector<std::string> ReplaceKeywordsInLines(std::vector<std::string>& lines,
                                                const std::string& recipeFile);

// The marker when the recipe lacks a resolution-dependent value for the
// resolution it was read with (in ShortcutParameters, a configuration
// file's lines or the registry lines); nothing otherwise.
std::optional<std::string> FindMissingResDependentEntry(const GameRecipe& recipe);

} // namespace mOptimize
