// The blank recipe template: its layout, the program's resolutions in it,
// its read-only attribute, and that it reads as a recipe without a game.
#include <gtest/gtest.h>

#include <windows.h>

#include "recipes/BlankRecipe.h"
#include "recipes/RecipeReader.h"
#include "services/FileSystem.h"
#include "support/FormsTestUtil.h"
#include "support/RecipeFixture.h"
#include "support/RecordingGameView.h"

using namespace mOptimize;

namespace {

// A file that can't be read becomes a marker text instead of an exception, so the test goes on and
// fails at its text comparisons, where the marker shows in the output.
std::string ReadAll(const std::string& path)
{
    return FileSystem::ReadFileBytes(path).value_or("<unreadable>");
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size test has to come first: with a tail longer than the text the unsigned subtraction
    // would wrap, and compare would throw for a start beyond the end.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// ResolutionList and DefaultResolution are globals that the template is written from. They are
// cleared after each test, also after one stopped by a failed ASSERT, so that a test which sets
// neither starts with both empty.
class BlankRecipe : public testing::Test {
protected:
    void TearDown() override
    {
        ResolutionList.clear();
        DefaultResolution.clear();
    }
    recipetest::RecipeSandbox box_{"Blank"};
};

TEST_F(BlankRecipe, HoldsTheFormatAndTheProgramsResolutions)
{
    ResolutionList = {"3840x1024", "5760x1200"};
    DefaultResolution = "3840x1024";
    const std::string path = box_.ModsFolder() + "_BLANK.txt";
    ASSERT_TRUE(mFunctions::WriteBlankRecipe(path));
    const std::string text = ReadAll(path);

    // Twelve characters are the ten of ";KEYWORDS:" plus CR LF, so the template must start with
    // this line and nothing may stand before it.
    EXPECT_EQ(text.compare(0, 12, ";KEYWORDS:\r\n"), 0);
    // Neighbouring literals without a comma between them join into one string, so this list holds
    // four parts. Each is searched for on its own: the text inside a part is fixed to the byte,
    // blank lines included, while the order of the parts and what lies between them is not checked
    // here.
    for (const char* part : {
             "\r\n\r\n\r\n[GAMEINFO]\r\nGAMELOC=\r\nGAMEEXE=\r\nLATESTPATCHREQ=\r\nMSG1=\r\nREGKEYMUSTEXIST=\r\n"
             "SHORTCUTICON=\r\nSHORTCUTNAME=\r\nSHORTCUTPARAMETERS=\r\nSHORTCUTSTARTIN=\r\nUSERLOC=\r\n"
             "NativeWideframeSupport = \r\n\r\n\r\n[GAMERES]\r\nRES=3840x1024\r\n\r\n\r\n[GAMERESOLUTIONS]\r\n",
             "(Ex: REG_SZ, REG_DWORD, REG_BINARY)\r\n;Usable KEYWORDS- #VELKORH, #VELKORW, #RESDEPENDENT.1, "
             "#RESDEPENDENT.2 ...\r\n[Registry]\r\n\r\n\r\n;Config Name To Be Reference",
             "[CFG]\r\nCFG.1=\r\nCFG.2=\r\nCFG.3=\r\nCFG.4=\r\nCFG.5=\r\n\r\n\r\n",
             "[CFG.5]\r\n\r\n\r\n[HOWTO]\r\nMSG=\r\n\r\n\r\n[RESDEPENDENT.1]\r\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find("ForceModFilesToReadOnly"), std::string::npos);
    // The resolutions come in list order, each as a key with an empty value, and nothing may
    // follow the last one.
    EXPECT_TRUE(EndsWith(text, "[RESDEPENDENT.1]\r\n3840x1024=\r\n5760x1200=\r\n"));
    // Every line ends in CR LF.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line feed at index 0 has no character before it; testing i first keeps text[i - 1]
        // from reading at a wrapped index.
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << i;
        }
    }

    const std::optional<unsigned long> attributes = FileSystem::GetAttributes(path);
    ASSERT_TRUE(attributes.has_value());
    EXPECT_TRUE(*attributes & FileSystem::AttrReadOnly);
    // Windows refuses to delete a read-only file, so the attribute is taken off before the sandbox
    // goes away.
    FileSystem::SetAttributes(path, FileSystem::AttrNormal);
}

TEST_F(BlankRecipe, WithoutResolutionsEndsWithTheSectionLine)
{
    const std::string path = box_.Root() + "blank.txt";
    ASSERT_TRUE(mFunctions::WriteBlankRecipe(path));
    const std::string text = ReadAll(path);
    EXPECT_TRUE(EndsWith(text, "\r\n[RESDEPENDENT.1]\r\n"));
    // With DefaultResolution empty the RES key is still written, only without a value.
    EXPECT_NE(text.find("[GAMERES]\r\nRES=\r\n"), std::string::npos);
    FileSystem::SetAttributes(path, FileSystem::AttrNormal);
}

TEST_F(BlankRecipe, ReadAsARecipeItIsAGameWithoutLocation)
{
    ResolutionList = {"3840x1024"};
    const std::string path = box_.ModsFolder() + "Template Copy.txt";
    ASSERT_TRUE(mFunctions::WriteBlankRecipe(path));
    // The reader is given the bare name, without folder or extension, and that name becomes
    // GameName; the file therefore has to lie in the mods folder.
    GameRecipe r = ReadRecipe("Template Copy");
    EXPECT_EQ(r.GameName, "Template Copy");
    EXPECT_TRUE(r.NoLocationInfo);
    EXPECT_TRUE(r.GameFolder.empty());
    EXPECT_TRUE(r.GameExe.empty());
    EXPECT_FALSE(r.NativeWideframeSupport);
    EXPECT_EQ(r.RegistryLines, std::vector<std::string>{""});  // comments are no entries
    // The template's five empty CFG keys come back as a single entry with neither path nor kind.
    // The count is asserted because the next line indexes the first element.
    ASSERT_EQ(r.CfgFiles.size(), 1u);
    EXPECT_TRUE(r.CfgFiles[0].Path.empty() && r.CfgFiles[0].Kind.empty());
    // How-to lines are kept whole, key included, so an empty MSG still yields one line.
    EXPECT_EQ(r.HowToLines, std::vector<std::string>{"MSG="});
    FileSystem::SetAttributes(path, FileSystem::AttrNormal);
}

// Making the template from the window: a template that cannot be replaced
// (here a folder holds its name) is told with its path and the system's
// reason; nothing is deleted and nothing is opened.
TEST_F(BlankRecipe, ATemplateThatCannotBeWrittenIsToldAndNothingOpens)
{
    const std::string path = box_.ModsFolder() + "_BLANK.txt";
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    enginetest::RecordingGameView view;
    // The recorder has to exist before the call, since Count and Last report what was told while
    // it was in place.
    formstest::ScopedMessageBoxes boxes;
    mFunctions::CreateBlankRecipe(view);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().Text.find(path), std::string::npos) << boxes.Last().Text;
    EXPECT_NE(boxes.Last().Text.find("system error"), std::string::npos) << boxes.Last().Text;
    EXPECT_EQ(boxes.Last().Title, "PNT - Error Msg");
    EXPECT_TRUE(FileSystem::FolderExists(path));
    RemoveDirectoryA(path.c_str());
}

TEST_F(BlankRecipe, AnUnwritablePlaceIsReportedAndLosesNothing)
{
    // A missing parent folder is not created; the write just returns false.
    EXPECT_FALSE(mFunctions::WriteBlankRecipe(box_.Root() + "NoSuchFolder\\_BLANK.txt"));

    // A read-only template stays as it is (WriteBlankRecipe leaves it read-only).
    const std::string path = box_.ModsFolder() + "_BLANK.txt";
    ASSERT_TRUE(mFunctions::WriteBlankRecipe(path));
    const std::string before = ReadAll(path);
    // Another resolution would make a newly written template differ from the first, so equal bytes
    // afterwards prove that the old file was really kept.
    ResolutionList = {"5760x1200"};
    EXPECT_FALSE(mFunctions::WriteBlankRecipe(path));
    EXPECT_EQ(ReadAll(path), before);
    FileSystem::SetAttributes(path, FileSystem::AttrNormal);
}

}  // namespace
