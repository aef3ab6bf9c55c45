// The message catalogue: texts built from the current game and the game
// list's selected item.
#include <gtest/gtest.h>

#include "recipes/GameRecipe.h"
#include "recipes/Messages.h"

using mFunctions::GetMessageText;

namespace {

// compare clamps the count to the length of text, so a text shorter than head compares unequal and
// gives false rather than throwing.
bool StartsWith(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

TEST(Messages, NumbersOutsideTheCatalogueGiveNothing)
{
    // 0 and 12 are the nearest numbers on either side of the valid range 1 to 11; -1 and 32767
    // probe a negative number and the largest std::int16_t.
    for (std::int16_t n : {0, 12, -1, 32767})
        EXPECT_EQ(GetMessageText(n), "") << n;
    for (std::int16_t n = 1; n <= 11; ++n)
        EXPECT_FALSE(GetMessageText(n).empty()) << n;
}

TEST(Messages, TextsNameTheCurrentGame)
{
    // CurrentGame is shared and outlives a test, so it is replaced whole before the fields needed
    // here are set.
    mOptimize::CurrentGame = GameRecipe();
    mOptimize::CurrentGame.GameName = "Racer";
    mOptimize::CurrentGame.GameExe = "racer.exe";
    EXPECT_EQ(GetMessageText(1), "Missing game EXE name in : 'Racer.txt'\r\n\r\n"
                                 "PNT will continue to run, but you will not be able to\r\noptimize this game.");
    EXPECT_EQ(GetMessageText(6), "The ambiview gaming icon has been removed and your \r\n"
                                 "original 'Racer', configuration file(s)\r\n\r\n");
    EXPECT_EQ(GetMessageText(7), "The following ambiview gaming configuration files for\r\n\r\n\t'Racer' \r\n\r\n"
                                 "is about to be removed and replaced with the original\r\n"
                                 "ones. You will loose all changes made to the files.\r\n\r\n\tDo you wish to do this?");
    // Only the head and the button passage of this text are pinned; the wording between them can
    // change without failing the test.
    const std::string eleven = GetMessageText(11);
    EXPECT_TRUE(StartsWith(eleven, "The PNT's Cfg file:\r\n\r\n\tRacer.txt\r\n\r\ndoes not contain"));
    EXPECT_NE(eleven.find("\r\n\r\n\tBROWSE   or   SEARCH\r\n\r\nbutton to get the games install location.\r\n\r\n"),
              std::string::npos);

    // After another game is read, the same numbers name it.
    mOptimize::CurrentGame.GameName = "Flyer";
    // Only GameName has changed, so a text kept from the calls above would fail here. GameExe is
    // still "racer.exe", but find is case-sensitive and "Racer" does not match it.
    for (std::int16_t n : {1, 6, 7, 11}) {
        EXPECT_NE(GetMessageText(n).find("Flyer"), std::string::npos) << n;
        EXPECT_EQ(GetMessageText(n).find("Racer"), std::string::npos) << n;
    }
}

TEST(Messages, WrongExecutableNamesTheSelectedItemAndTheExpectedFile)
{
    mOptimize::CurrentGame = GameRecipe();
    mOptimize::CurrentGame.GameExe = "racer.exe";
    // The two names have separate sources: 'Racer Deluxe' comes from the argument, 'racer.exe'
    // from CurrentGame.GameExe.
    EXPECT_EQ(GetMessageText(2, "Racer Deluxe"), "This is not the correct 'exe' file for 'Racer Deluxe'. \r\n"
                                                 "Please find the 'racer.exe' file.");
    // Nothing selected.
    EXPECT_TRUE(StartsWith(GetMessageText(2), "This is not the correct 'exe' file for ''. \r\n"));
}

// CurrentGame is not set here, so these texts must match exactly whichever game an earlier test
// left in it.
TEST(Messages, FixedTexts)
{
    EXPECT_EQ(GetMessageText(8), "Unable to process this registry entry");
    EXPECT_EQ(GetMessageText(9), "This may cause your game to behave in a way different than expected.");
    EXPECT_EQ(GetMessageText(10), "Invalid Registry Entry");
    EXPECT_EQ(GetMessageText(4), "PNT was unable to find the game installation location.\r\n\r\n"
                                 "Would you like to find the game location yourself ?");
}

}  // namespace
