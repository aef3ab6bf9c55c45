/*
 * Builds the text of a numbered message from fixed sentences and the current recipe's game name
 * and executable. A switch picks the message, and a local helper joins its lines with CR LF.
 * Nothing is stored or shown here, so a later call reflects whatever CurrentGame holds by then.
 */
#include "recipes/Messages.h"

#include <initializer_list>

#include "recipes/GameRecipe.h"

namespace mFunctions {

namespace {

const char* const kBreak = "\r\n";

// Puts the break between lines only, so an empty element becomes a blank line: {"a", "", "b"}
// gives a, CR LF, CR LF, b.
std::string JoinLines(std::initializer_list<std::string> lines)
{
    std::string text;
    bool first = true;
    for (const std::string& line : lines) {
        // A flag, not a test for empty text, decides this: with {"", "a"} the text is still empty
        // at the second line, yet the break is due.
        if (!first) text += kBreak;
        text += line;
        first = false;
    }
    return text;
}

} // namespace

std::string GetMessageText(std::int16_t n, const std::string& selectedGame)
{
    const std::string& name = mOptimize::CurrentGame.GameName;
    switch (n) {
    case 1:
        return JoinLines({"Missing game EXE name in : '" + name + ".txt'", "",
                          "PNT will continue to run, but you will not be able to", "optimize this game."});
    case 2:
        // The game name comes from the caller but the executable from CurrentGame, so both must
        // refer to the same game when this is called.
        return JoinLines({"This is not the correct 'exe' file for '" + selectedGame + "'. ",
                          "Please find the '" + mOptimize::CurrentGame.GameExe + "' file."});
    case 3:
        return JoinLines({"A game configuration file could not be found!", "",
                          "If the game was just installed and has not been run, please run",
                          "the game once to allow the configuration file to be created ."});
    case 4:
        return JoinLines({"PNT was unable to find the game installation location.", "",
                          "Would you like to find the game location yourself ?"});
    case 5:
        return JoinLines({"A system scan failed to locate the game.", "If you are sure its installed, please try",
                          "using the browse button to locate it."});
    case 6:
        // JoinLines adds no break after the last line, so the two appended here leave the text
        // ending in a blank line.
        return JoinLines({"The ambiview gaming icon has been removed and your ",
                          "original '" + name + "', configuration file(s)"}) +
               kBreak + kBreak;
    case 7:
        return JoinLines({"The following ambiview gaming configuration files for", "", "\t'" + name + "' ", "",
                          "is about to be removed and replaced with the original",
                          "ones. You will loose all changes made to the files.", "", "\tDo you wish to do this?"});
    case 8:
        return "Unable to process this registry entry";
    case 9:
        return "This may cause your game to behave in a way different than expected.";
    case 10:
        return "Invalid Registry Entry";
    case 11:
        return JoinLines({"The PNT's Cfg file:", "", "\t" + name + ".txt", "",
                          "does not contain any 'GameLoc' nor 'UserLoc'",
                          "location entry information, therefore the PNT",
                          "cannot detect the game automatically.", "",
                          "It is possible that this game may not add any",
                          "information into the windows registry. In cases",
                          "such as these it is nesessary to do a manual", "search for the game.", "",
                          "So, if this game is installed, please use either the", "",
                          "\tBROWSE   or   SEARCH", "", "button to get the games install location."}) +
               kBreak + kBreak;
    // An unknown number yields empty text rather than an error, so a new message needs its own
    // case above.
    default:
        return std::string();
    }
}

} // namespace mFunctions
