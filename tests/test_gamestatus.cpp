// A game's verdict for the list of modifiable games and its state in the
// main window: colours, check mark, status line and buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "recipes/Backup.h"
#include "recipes/GameStatus.h"
#include "support/RecipeFixture.h"
#include "support/RecordingGameView.h"

using namespace mOptimize;
using namespace recipetest::statecolors;

namespace {

// Sets the engine's two judgements of a game, the word from GetGameDetectionColour and the window
// update by UpdateGameStatus, against real files in a sandbox. Game() lays the files out and fills
// CurrentGame, which the engine reads; a recording view then shows what the engine changed. SetUp
// gives the view known start values, so whatever the engine leaves alone can be told from what it
// sets. The two judgements rank the same files differently, and the case tables pin down both
// rankings.
constexpr std::uint32_t kDefault = 0x00112233;

// How one configuration file of a test game stands on disk.
enum class Cfg { Missing, Plain, BackedUp, EmptyPath, MultiplePlain, MultipleBackedUp };

// CurrentGame lives outside the fixture and SetUp does not reset it, so each test fills it before
// asking the engine anything.
class GameStatus : public testing::Test {
protected:
    // Two tests also call this inside their loops, so it has to work on a used view as well as on
    // a new one; hence the list is cleared before the item is added. The files and games_ are left
    // as they are.
    void SetUp() override
    {
        // The state colours are engine variables that a test may overwrite, as one below does with
        // GNO_Color, so they are set anew here.
        recipetest::UseStateColors();
        view_.GameListView().Clear();
        // The item is not given this colour itself; WildcardOnlyGameKeepsItsColour reads kDefault
        // back from the item, so it has to come from the list.
        view_.GameListView().SetForeColor(kDefault);
        view_.GameListView().Add("Game");
        view_.statusText = "before";
        view_.statusColour = kDefault;
        view_.enabled.fill(false);
        view_.visible.fill(true);
        view_.resolutionListShown = true;
    }

    // List items count from 1, the same number the tests pass to UpdateGameStatus.
    forms::ListItem& item() { return view_.GameListView().Item(1); }
    bool enabled(ButtonIndex b) { return view_.Enabled(b); }
    bool visible(ButtonIndex b) { return view_.Visible(b); }
    // Writes the view's array directly instead of calling the view, so the preparation is not
    // mixed with what the engine does.
    void SetEnabled(ButtonIndex b, bool value) { view_.enabled[static_cast<std::size_t>(b)] = value; }

    // CurrentGame = a found game with these files (named by ext when given).
    void Game(std::vector<Cfg> files, std::vector<std::string> names = {}, bool withMods = true)
    {
        // A new folder for each call (G1, G2, ...) keeps a backup written for one table row from
        // being found by the next.
        const std::string folder = box_.MakeGame("G" + std::to_string(++games_), "g.exe");
        GameRecipe r;
        r.GameName = "Game";
        // MakeGame's path ends in a separator. GameFolder is stored without it, while folder keeps
        // it for joining the file names below.
        r.GameFolder = folder.substr(0, folder.size() - 1);
        r.GameExe = "g.exe";
        // One blank line counts as nothing to apply, which NothingToApplyLeavesOptimizeAsItWas
        // depends on.
        r.RegistryLines = {""};
        for (std::size_t i = 0; i < files.size(); ++i) {
            CfgFileEntry e;
            // names may be shorter than files; entries without a name become cfg0.ini, cfg1.ini
            // and so on by position.
            const std::string name = i < names.size() ? names[i] : "cfg" + std::to_string(i) + ".ini";
            e.Path = files[i] == Cfg::EmptyPath ? "" : folder + name;
            e.Kind = files[i] == Cfg::EmptyPath ? "" :
                     (files[i] == Cfg::MultiplePlain || files[i] == Cfg::MultipleBackedUp) ? "MULTIPLE" : "SINGLE";
            e.Mods = {withMods ? "Video,Width=3840" : ""};
            r.CfgFiles.push_back(e);
        }
        // A second loop, because CfgBackupPath takes the whole list: a file's backup name can
        // depend on its neighbours, as with a.ini and a.cfg, so the list must be complete before a
        // backup is written.
        for (std::size_t i = 0; i < files.size(); ++i) {
            // A missing file keeps its path in the recipe and merely has nothing on disk; a blank
            // entry has no path to write to.
            if (files[i] == Cfg::Missing || files[i] == Cfg::EmptyPath) continue;
            box_.WriteFile(r.CfgFiles[i].Path, recipetest::RecipeSandbox::IniContent());
            if (files[i] == Cfg::BackedUp || files[i] == Cfg::MultipleBackedUp)
                box_.WriteFile(CfgBackupPath(r.CfgFiles, i), recipetest::RecipeSandbox::IniContent());
        }
        CurrentGame = r;
    }

    enginetest::RecordingGameView view_;
    recipetest::RecipeSandbox box_{"Status"};
    int games_ = 0;
};

// The rows fit a walk in list order where the first entry that is not backed up settles the word:
// {Plain, Missing} is BLACK, but {BackedUp, Missing} is RED. Wildcard entries settle nothing and
// leave the word empty.
TEST_F(GameStatus, DetectionVerdict)
{
    const struct {
        const char* name;
        std::vector<Cfg> files;
        std::vector<std::string> names;
        bool native;
        const char* verdict;
    } cases[] = {
        {"blank entry", {Cfg::EmptyPath}, {}, false, "RED"},
        {"backed up", {Cfg::BackedUp}, {}, false, "GREEN"},
        {"backed up, then missing", {Cfg::BackedUp, Cfg::Missing}, {}, false, "RED"},
        {"not backed up", {Cfg::Plain, Cfg::Missing}, {}, false, "BLACK"},
        {"native, not backed up", {Cfg::Plain}, {}, true, "BLUE"},
        {"native, backed up", {Cfg::BackedUp}, {}, true, "GREEN"},
        {"native, missing", {Cfg::Missing}, {}, true, "RED"},
        {"only wildcard matches", {Cfg::MultiplePlain, Cfg::MultipleBackedUp}, {}, false, ""},
        // a.cfg has a backup name of its own: a.ini's backup is not a.cfg's.
        {"sharing the classic backup name", {Cfg::BackedUp, Cfg::Plain}, {"a.ini", "a.cfg"}, false, "BLACK"},
    };
    for (const auto& c : cases) {
        Game(c.files, c.names);
        // Has to follow Game(), which replaces the whole of CurrentGame.
        CurrentGame.NativeWideframeSupport = c.native;
        EXPECT_EQ(GetGameDetectionColour(), c.verdict) << c.name;
    }
    CurrentGame = GameRecipe();
    // One blank entry in an otherwise blank recipe. The "blank entry" row is RED, so the blank
    // path alone is not what makes the answer GREY.
    CurrentGame.CfgFiles.resize(1);
    EXPECT_EQ(GetGameDetectionColour(), "GREY");
}

// Here position does not matter: a missing file outranks one without a backup, which outranks a
// backed-up one. {Plain, Missing}, BLACK in the test above, therefore shows the not-found colour.
// Restore is offered only when all files are backed up.
TEST_F(GameStatus, DetectedGameStatePrecedence)
{
    const struct {
        const char* name;
        std::vector<Cfg> files;
        std::vector<std::string> names;
        std::uint32_t colour;
        const char* status;
        bool optimize, restore;
    } cases[] = {
        {"missing over backed up", {Cfg::BackedUp, Cfg::Missing}, {}, kGcnf, StatusTextCfgNotFound, true, false},
        {"missing first", {Cfg::Missing, Cfg::BackedUp}, {}, kGcnf, StatusTextCfgNotFound, true, false},
        {"missing over not backed up", {Cfg::Plain, Cfg::Missing}, {}, kGcnf, StatusTextCfgNotFound, true, false},
        {"blank entry", {Cfg::EmptyPath}, {}, kGcnf, StatusTextCfgNotFound, true, false},
        {"not backed up over backed up", {Cfg::BackedUp, Cfg::Plain}, {}, kGno, StatusTextNotOptimized, true, false},
        {"not backed up", {Cfg::Plain}, {}, kGno, StatusTextNotOptimized, true, false},
        {"all backed up", {Cfg::BackedUp, Cfg::BackedUp}, {}, kGo, StatusTextOptimized, false, true},
        {"a.ini backed up, a.cfg not", {Cfg::BackedUp, Cfg::Plain}, {"a.ini", "a.cfg"}, kGno, StatusTextNotOptimized,
         true, false},
    };
    for (const auto& c : cases) {
        SetUp();
        // Start from the opposite of the expected states.
        SetEnabled(kOptimizeButton, !c.optimize);
        SetEnabled(kRestoreButton, !c.restore);
        Game(c.files, c.names);
        UpdateGameStatus(view_, 1);
        EXPECT_EQ(item().ForeColor(), c.colour) << c.name;
        EXPECT_EQ(view_.pathColour, c.colour) << c.name;
        EXPECT_EQ(view_.statusColour, c.colour) << c.name;
        EXPECT_EQ(view_.statusText, c.status) << c.name;
        EXPECT_EQ(enabled(kOptimizeButton), c.optimize) << c.name;
        EXPECT_EQ(enabled(kRestoreButton), c.restore) << c.name;
        EXPECT_TRUE(item().Checked()) << c.name;
        EXPECT_TRUE(item().Bold()) << c.name;
        EXPECT_TRUE(visible(kViewButton) && enabled(kViewButton)) << c.name;
    }
}

// Both start values are tried, since with only one of them an engine that forced that value would
// pass as well.
TEST_F(GameStatus, NothingToApplyLeavesOptimizeAsItWas)
{
    for (bool before : {false, true}) {
        SetUp();
        SetEnabled(kOptimizeButton, before);
        Game({Cfg::Plain}, {}, /*withMods=*/false);
        UpdateGameStatus(view_, 1);
        EXPECT_EQ(item().ForeColor(), kGno);
        EXPECT_EQ(enabled(kOptimizeButton), before);

        CurrentGame.ShortcutParameters = "-w 3840";  // the shortcut alone is something to apply
        // Switched off again so that the button can only be on through the second update.
        SetEnabled(kOptimizeButton, false);
        UpdateGameStatus(view_, 1);
        EXPECT_TRUE(enabled(kOptimizeButton));
    }
}

// MULTIPLE entries give the item no state colour. The status text follows the item's colour, and
// kDefault belongs to no state, so "before" stays.
TEST_F(GameStatus, WildcardOnlyGameKeepsItsColour)
{
    Game({Cfg::MultipleBackedUp});
    UpdateGameStatus(view_, 1);
    EXPECT_EQ(item().ForeColor(), kDefault);
    EXPECT_TRUE(item().Checked());
    EXPECT_TRUE(item().Bold());
    EXPECT_EQ(view_.statusText, "before");
    EXPECT_FALSE(enabled(kOptimizeButton));

    // Already optimized: its backed-up matches let it be optimized again.
    item().SetForeColor(kGo);
    // The item's colour is input this time: kGo from an earlier optimizing selects the status text
    // and, with a backed-up match, turns Optimize on.
    UpdateGameStatus(view_, 1);
    EXPECT_EQ(item().ForeColor(), kGo);
    EXPECT_EQ(view_.statusText, StatusTextOptimized);
    EXPECT_TRUE(enabled(kOptimizeButton));
}

// The check mark, bold type and buttons start opposite to what is expected, so each result must
// come from the update.
TEST_F(GameStatus, NotDetectedGame)
{
    item().SetChecked(true);
    item().SetBold(true);
    SetEnabled(kOptimizeButton, true);
    view_.visible[kViewButton] = false;
    CurrentGame = GameRecipe();
    CurrentGame.CfgFiles.resize(1);
    UpdateGameStatus(view_, 1);
    EXPECT_EQ(item().ForeColor(), kGnd);
    EXPECT_FALSE(item().Checked());
    EXPECT_FALSE(item().Bold());
    EXPECT_EQ(view_.statusText, StatusTextNotDetected);
    EXPECT_FALSE(enabled(kOptimizeButton) || enabled(kRestoreButton));
    EXPECT_TRUE(visible(kViewButton) && enabled(kViewButton));
}

// Native support outranks the backup in the window, whereas GetGameDetectionColour answers GREEN
// for the same files.
TEST_F(GameStatus, NativeSupportGame)
{
    view_.visible[kHowToButton] = false;
    Game({Cfg::BackedUp});
    CurrentGame.NativeWideframeSupport = true;
    UpdateGameStatus(view_, 1);
    EXPECT_EQ(item().ForeColor(), kGhnws);
    EXPECT_EQ(view_.statusText, StatusTextNativeSupport);
    EXPECT_FALSE(view_.resolutionListShown);
    for (ButtonIndex b : {kOptimizeButton, kRestoreButton, kBrowseButton, kSearchButton, kViewButton})
        EXPECT_FALSE(enabled(b) || visible(b)) << b;
    for (ButtonIndex b : {kHowToButton, kWebSiteButton, kCloseButton}) EXPECT_TRUE(enabled(b)) << b;
    EXPECT_TRUE(visible(kWebSiteButton) && visible(kCloseButton));
    EXPECT_FALSE(visible(kHowToButton));  // the how-to button's visibility is not touched
    // Every button is disabled or enabled before any is hidden or shown.
    const std::vector<std::string> calls = view_.buttonCalls;
    // The first letter of a recorded call tells its kind: 'e' for enabling or disabling, 's' for
    // showing or hiding. No 'e' may follow the first 's'.
    const auto firstShow = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c[0] == 's'; });
    EXPECT_EQ(std::count_if(firstShow, calls.end(), [](const std::string& c) { return c[0] == 'e'; }), 0);
    EXPECT_FALSE(item().Checked());      // nor the check mark
}

// The text is looked up by comparing colours. The plain file gets GNO_Color, now equal to kGo, and
// the lookup meets the optimized state before the not-optimized one.
TEST_F(GameStatus, StatusLineTakesTheFirstEqualColour)
{
    GNO_Color = kGo;  // a skin that gives two states one colour
    Game({Cfg::Plain});
    UpdateGameStatus(view_, 1);
    EXPECT_EQ(view_.statusText, StatusTextOptimized);
}

TEST_F(GameStatus, BadFileNameShowsConfigurationNotFound)
{
    SetEnabled(kOptimizeButton, true);
    Game({Cfg::Plain});
    // Windows allows no '|' in a file name. The path is swapped after Game() wrote the real file,
    // so the entry now names something that cannot exist.
    CurrentGame.CfgFiles[0].Path = CurrentGame.GameFolder + "\\bad|name.ini";
    UpdateGameStatus(view_, 1);
    EXPECT_EQ(item().ForeColor(), kGcnf);
    EXPECT_EQ(view_.statusText, StatusTextCfgNotFound);
    // Optimize goes from on to off here, unlike a missing file with a valid name, which turns it
    // on.
    EXPECT_FALSE(enabled(kOptimizeButton) || enabled(kRestoreButton));
    EXPECT_EQ(GetGameDetectionColour(), "RED");
}

}  // namespace
