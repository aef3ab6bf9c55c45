// Keyword replacement in recipe texts: width, height, blanks and the
// per-resolution values with their missing-entry marker.
#include <gtest/gtest.h>

#include "recipes/Keywords.h"
#include "support/RecipeFixture.h"

using mOptimize::MissingResDependentMarker;

namespace {

// The chosen resolution is global state, so SetUp sets it again before each test; one of the tests
// changes it and would otherwise affect those after it.
class Keywords : public testing::Test {
protected:
    void SetUp() override
    {
        mOptimize::SelectedWidth = 3840;
        mOptimize::SelectedHeight = 1024;
        // Each section is one lookup situation at 3840x1024: .2 matches despite the capital X, .12
        // shares its last digit with .2, .3 has two matching lines, .4 has an empty value, .5 has
        // no line for it, .6 has a bare line first, and .7 has a bare line for the other
        // resolution.
        recipe_ = box_.WriteRecipe("Keys", recipetest::Recipe()
                                               .Section("RESDEPENDENT.2", {"5760x1200=100", "3840X1024=90"})
                                               .Section("RESDEPENDENT.12", {"3840x1024=75"})
                                               .Section("RESDEPENDENT.3", {"3840x1024=a=b", "3840x1024=second"})
                                               .Section("RESDEPENDENT.4", {"3840x1024=", "5760x1200=1"})
                                               .Section("RESDEPENDENT.5", {"5760x1200=1"})
                                               .Section("RESDEPENDENT.6", {"3840x1024", "3840x1024=90"})
                                               .Section("RESDEPENDENT.7", {"5760x1200", "3840x1024=80"}));
    }

    recipetest::RecipeSandbox box_{"Keywords"};
    std::string recipe_;
};

TEST_F(Keywords, ReplacesEachKeywordAsWritten)
{
    // The number is read to its last digit: "#RESDEPENDENT.12abc" takes 75 from section .12 and
    // keeps "abc", where stopping early would look for section .1. In section .3, "3840x1024=a=b"
    // gives "a". A keyword is replaced once, but every "^" becomes a blank.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"#VELKORWx#VELKORH", "3840x1024"},
        {"w=#VELKORW,#VELKORW", "w=3840,#VELKORW"},  // first occurrence only
        {"#velkorh", "1024"},
        {"Foo^Bar^^", "Foo Bar  "},
        {"fov=#RESDEPENDENT.2", "fov=90"},          // 3840X1024 with a capital X matches
        {"#RESDEPENDENT.12abc", "75abc"},           // the digit run names the section
        {"x=#resdependent.2;#RESDEPENDENT.2", "x=90;#RESDEPENDENT.2"},
        {"v=#RESDEPENDENT.3", "v=a"},               // first line, up to the second "="
        {"^#RESDEPENDENT.2^", " 90 "},
        {"fov=#RESDEPENDENT.7", "fov=80"},          // a bare line for another resolution is passed over
    };
    for (const auto& c : cases)
        EXPECT_EQ(mOptimize::ReplaceKeywords(c.text, recipe_), c.expected) << c.text;
}

TEST_F(Keywords, MissingValueTurnsTheWholeTextIntoTheMarker)
{
    // The text before the keyword is lost too: "fov=" does not survive, and the result is exactly
    // the marker. Callers can therefore compare a whole line with it.
    for (const char* text : {"fov=#RESDEPENDENT.4",    // line without a value
                             "fov=#RESDEPENDENT.5",    // no line for the resolution
                             "fov=#RESDEPENDENT.6",    // the resolution alone, no "=": the later line is not looked at
                             "fov=#RESDEPENDENT.9",    // no such section
                             "fov=#RESDEPENDENT.x"})   // no digits: section "RESDEPENDENT."
        EXPECT_EQ(mOptimize::ReplaceKeywords(text, recipe_), MissingResDependentMarker) << text;
}

TEST_F(Keywords, FollowsTheChosenResolution)
{
    // Set after SetUp has written the recipe, so the resolution must be read at the time of the
    // call. Section .2 now gives 100, and section .4, which has no value at 3840x1024, gives 1.
    mOptimize::SelectedWidth = 5760;
    mOptimize::SelectedHeight = 1200;
    EXPECT_EQ(mOptimize::ReplaceKeywords("#VELKORW/#VELKORH/#RESDEPENDENT.2", recipe_), "5760/1200/100");
    EXPECT_EQ(mOptimize::GetResDependentValue(recipe_, "RESDEPENDENT.4"), "1");
}

TEST_F(Keywords, LinesStopAtTheFirstMissingValue)
{
    // The second line has no value, so the list shrinks to the single marker: the first line,
    // though already replaceable, is dropped and the third is not reached.
    std::vector<std::string> lines = {"w=#VELKORW", "fov=#RESDEPENDENT.5", "h=#VELKORH"};
    const std::vector<std::string> result = mOptimize::ReplaceKeywordsInLines(lines, recipe_);
    EXPECT_EQ(result, std::vector<std::string>{MissingResDependentMarker});
    EXPECT_EQ(lines, result);  // substituted in place as well

    std::vector<std::string> good = {"w=#VELKORW", "h=#VELKORH"};
    EXPECT_EQ(mOptimize::ReplaceKeywordsInLines(good, recipe_), (std::vector<std::string>{"w=3840", "h=1024"}));
    EXPECT_EQ(good, (std::vector<std::string>{"w=3840", "h=1024"}));

    // The empty section's single empty element is left alone, whatever follows it.
    std::vector<std::string> empty = {"", "#VELKORW"};
    // An empty first element ends the work at once, so the keyword in the second stays as written.
    EXPECT_EQ(mOptimize::ReplaceKeywordsInLines(empty, recipe_), (std::vector<std::string>{"", "#VELKORW"}));
}

TEST(FindMissingResDependentEntry, LooksForTheMarkerWhereTheOptimizeUsesIt)
{
    const std::string m = MissingResDependentMarker;
    // Builds a recipe with one file entry. Its registry lines hold a single empty element, the
    // form of an empty section, so only the file's lines can give a find.
    auto withMods = [](std::vector<std::string> mods) {
        GameRecipe r;
        CfgFileEntry e;
        e.Mods = std::move(mods);
        r.CfgFiles.push_back(e);
        r.RegistryLines = {""};
        return r;
    };
    GameRecipe inParameters;
    // The marker is searched for inside this text, so the words before it do not hide it.
    inParameters.ShortcutParameters = "-w 3840 " + m;
    GameRecipe inRegistry;
    inRegistry.RegistryLines = {"HKEY_CURRENT_USER\\Software\\G,Width,1,REG_SZ", m, "x"};
    GameRecipe substringInRegistry;
    // Registry lines are compared as whole elements, so an "a" in front is enough to make this one
    // not count.
    substringInRegistry.RegistryLines = {"a" + m};

    // The two cases with an empty line differ only in where it stands, first or last; either one
    // makes the search pass over the file's lines, even with the marker between.
    const struct {
        const char* name;
        GameRecipe recipe;
        bool found;
    } cases[] = {
        {"in shortcut parameters, as part of the text", inParameters, true},
        {"whole element of a file's lines", withMods({"a=1", m, "b=2"}), true},
        {"only part of a file's line", withMods({"a=" + m}), false},
        {"file lines whose first line is empty", withMods({"", m, "b"}), false},
        {"file lines whose last line is empty", withMods({"a", m, ""}), false},
        {"whole element of the registry lines", inRegistry, true},
        {"only part of a registry line", substringInRegistry, false},
        {"nowhere", withMods({"a=1"}), false},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> answer = mOptimize::FindMissingResDependentEntry(c.recipe);
        EXPECT_EQ(answer.has_value(), c.found) << c.name;
        // The value may be read only when there is one; a wrongly empty answer has already been
        // reported by the check above.
        if (answer) {
            EXPECT_EQ(*answer, m) << c.name;
        }
    }
}

}  // namespace
