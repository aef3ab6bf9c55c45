// The settings file PNT.ini: where it is read, what each section and key
// reads as (also when missing), and the readings of truth values and of the
// native-support lines.
#include <gtest/gtest.h>

#include "skins/Settings.h"
#include "support/FormsTestUtil.h"
#include "support/FsTestUtil.h"

#include <string>
#include <vector>

using namespace mSettings;
using Lines = std::vector<std::string>;

namespace {

// The text mixes the forms a reader has to cope with: an empty value (b=), a value holding a
// second equals sign (c), blanks around the equals sign (10DE.1C82) and, under RESOLUTIONS, lines
// with no key at all.
const char kFullSettings[] =
    "[SETUP]\r\n"
    "Skin=Default\r\n"
    "ShowAllGames=True\r\n"
    "VelkorPntWebSite=https://pantaro.example.org/\r\n"
    "[NATIVEMSG]\r\n"
    "a=First\r\n"
    "b=\r\n"
    "c=Second=part\r\n"
    "[MAXVIDEOCARDRES]\r\n"
    "10DE=3840x1024\r\n"
    "10DE.1C82 = 3072x768\r\n"
    "[RESOLUTIONS]\r\n"
    "3840x1024\r\n"
    "2400x600\r\n"
    "[DEFAULTRES]\r\n"
    "Default=3840x1024\r\n";

// The order of the two members matters: appPath_ is built from folder_.Path(), so folder_ must be
// declared first. They are destroyed in reverse, so the folder outlives the path override that
// points to it.
class SettingsFile : public testing::Test {
protected:
    formstest::ScopedTempDir folder_;
    formstest::ScopedAppPath appPath_{folder_.Path()};
};

TEST_F(SettingsFile, IsPntIniInTheProgramFolder)
{
    EXPECT_EQ(SettingsFilePath(), folder_.Path() + "\\PNT.ini");
}

TEST_F(SettingsFile, ReadsEverySectionAndKeyAndLeavesTheFileAsItWas)
{
    const std::string path = folder_.Write("PNT.ini", kFullSettings);
    PntSettings s = ReadSettings();
    EXPECT_EQ(s.Skin, "Default");
    EXPECT_EQ(s.ShowAllGames, "True");
    EXPECT_EQ(s.WebSiteAddress, "https://pantaro.example.org/");
    // Section lines come back whole and in file order, even the one without a value; picking out
    // the usable texts is left to NativeMessageTexts.
    EXPECT_EQ(s.NativeMsgLines, (Lines{"a=First", "b=", "c=Second=part"}));
    // The file has "10DE.1C82 = 3072x768"; the blanks around the equals sign are gone from the
    // line that is read.
    EXPECT_EQ(s.MaxVideoCardRes, (Lines{"10DE=3840x1024", "10DE.1C82=3072x768"}));
    EXPECT_EQ(s.Resolutions, (Lines{"3840x1024", "2400x600"}));
    EXPECT_EQ(s.DefaultRes, "3840x1024");
    EXPECT_EQ(GetSettingValue("setup", "SKIN"), "Default") << "keys match without regard to case";
    EXPECT_EQ(fstest::ReadBytes(path), kFullSettings);
}

TEST_F(SettingsFile, MissingFileReadsAsEmptyValuesAndOneEmptyLine)
{
    PntSettings s = ReadSettings();
    EXPECT_EQ(s.Skin, "");
    EXPECT_EQ(s.ShowAllGames, "");
    EXPECT_EQ(s.WebSiteAddress, "");
    // A missing section is a list of one empty string, not an empty list, so a caller cannot
    // detect it with empty().
    EXPECT_EQ(s.NativeMsgLines, Lines{""});
    EXPECT_EQ(s.MaxVideoCardRes, Lines{""});
    EXPECT_EQ(s.Resolutions, Lines{""});
    EXPECT_EQ(s.DefaultRes, "");
    EXPECT_EQ(fstest::ReadBytes(SettingsFilePath()), "<missing>") << "reading never creates the file";
}

TEST_F(SettingsFile, MissingSectionsAndKeysReadAsEmpty)
{
    // Each kind of gap occurs here: a key with nothing after it (Skin), a section with no lines
    // (RESOLUTIONS), a section without the wanted key (DEFAULTRES), and sections that are absent
    // altogether.
    folder_.Write("PNT.ini", "[SETUP]\r\nSkin=\r\n[RESOLUTIONS]\r\n[DEFAULTRES]\r\nOther=1\r\n");
    PntSettings s = ReadSettings();
    EXPECT_EQ(s.Skin, "");
    EXPECT_EQ(s.WebSiteAddress, "");
    EXPECT_EQ(s.Resolutions, Lines{""});
    EXPECT_EQ(s.MaxVideoCardRes, Lines{""});
    EXPECT_EQ(s.DefaultRes, "");
}

TEST(SettingsValues, EntryValueIsTheTextBetweenTheFirstAndSecondEquals)
{
    // "c=Second=part" splits into c, Second and part, and the middle piece is the answer. In
    // "k==x" nothing stands between the two signs, so the value is empty, not "x".
    const std::pair<const char*, const char*> cases[] = {
        {"a=First", "First"}, {"c=Second=part", "Second"}, {"b=", ""}, {"no equals", ""},
        {"=lead", "lead"},    {"k==x", ""},
    };
    for (const auto& [entry, value] : cases) EXPECT_EQ(EntryValue(entry), value) << entry;
}

TEST(SettingsValues, TruthValuesAreWordsInAnyCaseOrNumbers)
{
    // The third state, nullopt, keeps text that is no truth value apart from a plain false. A
    // number counts only if the whole text is one: "1x" and "1e" give nullopt here, though
    // LeadingNumber reads both as 1. Non-zero is true, so "&HFF" (255) and "-1" both are.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"True", true},      {"FALSE", false},      {"tRuE", true},         {" false ", false},
        {"0", false},        {"1", true},           {"-1", true},           {"0.0", false},
        {"2.5", true},       {"&H0", false},        {"&HFF", true},         {"1e3", true},
        {"", std::nullopt},  {"yes", std::nullopt}, {"1x", std::nullopt},   {"Truely", std::nullopt},
        {"-", std::nullopt}, {".", std::nullopt},   {"&H", std::nullopt},   {"1e", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(TruthValue(text), value) << '"' << text << '"';
}

TEST(SettingsValues, NativeMessagesTakeEachLinesTextInOrder)
{
    EXPECT_EQ(NativeMessageTexts({"a=First", "b=", "c=Second=part"}), (Lines{"First", "Second"}));
    EXPECT_EQ(NativeMessageTexts({"x=Only"}), Lines{"Only"});
    EXPECT_EQ(NativeMessageTexts({""}), Lines{""}) << "a missing section";
    // All three lines have an empty value and are dropped; with nothing left, the result falls
    // back to the one empty text that a missing section gives.
    EXPECT_EQ(NativeMessageTexts({"no equals", "b=", "c=="}), Lines{""}) << "no usable line";
}

}  // namespace
