// The information window: its caption and text in each mode, built from a
// small recipe record, and its text box following the window's size. The
// window is real and stays hidden.
#include <gtest/gtest.h>

#include "mainwindow/ModifcationInfo.h"
#include "support/FormsTestUtil.h"

namespace {

// Checks BuildModificationInfo first on its own, as a function from a mode name, a recipe and a
// list of messages to a caption and a text, and then through the real window. The expected texts
// are exact, so a single extra or absent line break fails a test. The window tests pass their
// input through globals: the current game, the mode and the native messages are set first, and a
// load then turns them into the caption and the text box's content.
const std::string B = "\r\n";
const std::string T = "\t";

// One recipe serves the three modes, with entries that must show and entries that must not. Of its
// four files just video.ini and a.xml appear in the Modify text.
GameRecipe Fixture()
{
    GameRecipe g;
    g.GameName = "Foo";
    g.ShortcutParameters = "-w 3840 -h 1024";
    g.CfgFiles = {
        {"C:\\Games\\Foo\\video.ini", "SINGLE", {"Width=3840", "Height=1024"}},
        {"C:\\Games\\Foo\\missing.ini", "SINGLE", {""}},       // [CFG.n] section missing
        {"C:\\Games\\Foo\\user.cfg", "SINGLE", {"fov 90", ""}},  // last line empty: left out too
        {"C:\\Games\\Foo\\Config\\a.xml", "MULTIPLE", {"//Display/Width=3840"}},
    };
    g.RegistryLines = {"HKEY_CURRENT_USER\\Software\\Foo,Width,3840,REG_DWORD",
                       "HKEY_CURRENT_USER\\Software\\Foo,Height,1024,REG_DWORD"};
    g.HowToLines = {"MSG=Run the game once", "MSG=a=b", "MSG=", "no equals sign"};
    return g;
}

// What the four HowToLines become: the first gives its whole message, "MSG=a=b" gives "a" because
// the text ends at the second equals sign, and the last two entries together add just one empty
// row.
const std::string kHowToPart = "Run the game once" + B + "a" + B + B;

TEST(ModificationInfo, ModifyListsTheShortcutTheFilesWithLinesAndTheRegistryLines)
{
    // The message list belongs to the Native mode; the exact comparison below also proves that
    // "unused" does not leak into this text.
    const auto c = BuildModificationInfo("Modify", Fixture(), {"unused"});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Caption, "Game Configuration Modifications");
    // Each block is a line break, a tabbed title, an empty row and then its lines, each with its
    // own break. The registry title has one more break before it, and three breaks close the text.
    EXPECT_EQ(c->Text, "The following game configuration modification(s) will be done:" + B +
                           B + T + "Desktop Shortcut Icon - Launch Parameter" + B + B + "-w 3840 -h 1024" + B +
                           B + T + "'C:\\Games\\Foo\\video.ini'" + B + B + "Width=3840" + B + "Height=1024" + B +
                           B + T + "'C:\\Games\\Foo\\Config\\a.xml'" + B + B + "//Display/Width=3840" + B +
                           B + B + T + "Game Registry Files" + B + B +
                           "HKEY_CURRENT_USER\\Software\\Foo,Width,3840,REG_DWORD" + B +
                           "HKEY_CURRENT_USER\\Software\\Foo,Height,1024,REG_DWORD" + B +
                           B + B + B);
}

TEST(ModificationInfo, ModifyWithOneFileAndNothingElse)
{
    GameRecipe g;
    g.GameName = "Bar";
    g.CfgFiles = {{"C:\\Bar\\bar.cfg", "SINGLE", {"a=1", "b=2"}}};
    // A list holding one empty string counts as no registry lines, so no registry title may
    // appear.
    g.RegistryLines = {""};
    EXPECT_EQ(BuildModificationInfo("Modify", g, {""})->Text,
              "The following game configuration modification(s) will be done:" + B + B + T + "'C:\\Bar\\bar.cfg'" +
                  B + B + "a=1" + B + "b=2" + B + B + B + B);

    // The blank entry of a game that was not found, and the empty record.
    GameRecipe notFound;
    notFound.CfgFiles = {{"", "", {""}}};
    notFound.RegistryLines = {""};
    // With no blocks left, the heading's own break and the three closing ones remain, four in all.
    const std::string empty = "The following game configuration modification(s) will be done:" + B + B + B + B;
    EXPECT_EQ(BuildModificationInfo("Modify", notFound, {""})->Text, empty);
    EXPECT_EQ(BuildModificationInfo("Modify", GameRecipe{}, {""})->Text, empty);
}

TEST(ModificationInfo, HowToShowsTheTextOfEachLineBetweenItsEqualsSigns)
{
    const auto c = BuildModificationInfo("HowTo", Fixture(), {"unused"});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Caption, "How To information");
    EXPECT_EQ(c->Text, "'HOW TO' configuration info for:  " + B + B + T + "'Foo'" + B + B + kHowToPart);

    GameRecipe noHowTo = Fixture();
    noHowTo.HowToLines = {""};
    EXPECT_EQ(BuildModificationInfo("HowTo", noHowTo, {""})->Text,
              "'HOW TO' configuration info for:  " + B + B + T + "'Foo'" + B + B);
}

TEST(ModificationInfo, NativeShowsTheNoteTheSettingsMessagesAndTheHowToLines)
{
    const auto c = BuildModificationInfo("Native", Fixture(), {"First", "Second"});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Caption, "Native Support Information");
    // An empty row follows each message, so the how-to part starts directly after the last one.
    EXPECT_EQ(c->Text, B + T + "Foo  (has native support)" + B + B + "First" + B + B + "Second" + B + B + kHowToPart);
}

TEST(ModificationInfo, AnyOtherModeGivesNothing)
{
    // The mode is matched exactly: another letter case, an empty string or a trailing blank gives
    // no result.
    for (const char* mode : {"howto", "MODIFY", "native", "", "Modify "}) {
        EXPECT_FALSE(BuildModificationInfo(mode, Fixture(), {""})) << mode;
    }
}

// Keeps the globals the window reads as they were before each test, since the window and those
// globals outlive the fixture.
class ModificationInfoWindow : public testing::Test {
protected:
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in the test body, so a window left
        // loaded does not reach the next test.
        if (window().IsLoaded()) window().Unload();
        mOptimize::CurrentGame = savedGame_;
        ModInfoMode = savedMode_;
        mSkinCustomize::NativeMessages = savedMessages_;
    }
    static ModifcationInfo& window() { return ModifcationInfoForm(); }
    // Loads the window afresh in a mode, as its openers do.
    void LoadIn(const std::string& mode)
    {
        if (window().IsLoaded()) window().Unload();
        // The mode has to be in place before Load, which is when the window takes its content.
        ModInfoMode = mode;
        ASSERT_TRUE(window().Load());
    }

    formstest::ScopedDpi dpi_{96};
    // These initializers run when the fixture is constructed, before the test body can change the
    // globals.
    GameRecipe savedGame_ = mOptimize::CurrentGame;
    std::string savedMode_ = ModInfoMode;
    std::vector<std::string> savedMessages_ = mSkinCustomize::NativeMessages;
};

TEST_F(ModificationInfoWindow, EachLoadShowsTheCurrentGameInTheCurrentMode)
{
    mOptimize::CurrentGame = Fixture();
    mSkinCustomize::NativeMessages = {"Set the resolution in the game's menu."};
    const struct {
        const char* mode;
        const char* caption;
        std::string textStart;
    } cases[] = {
        {"Native", "Native Support Information", B + T + "Foo  (has native support)" + B + B +
                                                     "Set the resolution in the game's menu." + B + B},
        {"Modify", "Game Configuration Modifications", "The following game configuration modification(s)"},
        {"HowTo", "How To information", "'HOW TO' configuration info for:  "},
        // Lower case is no mode: the design caption and an empty text, not
        // what the last showing left.
        {"howto", "Game Configuration Modifications", ""},
    };
    // The order matters for the last case: it follows "HowTo", whose caption and text both differ
    // from what is expected, so leftovers would show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        LoadIn(c.mode);
        EXPECT_EQ(window().Caption(), c.caption);
        const std::string text = window().Text1.Text();
        EXPECT_EQ(text.substr(0, c.textStart.size()), c.textStart);
        // An empty prefix matches whatever the box holds, so this case needs a check of the whole
        // text.
        if (c.textStart.empty()) {
            EXPECT_EQ(text, "");
        }
        EXPECT_TRUE(window().Text1.Locked());
    }
}

TEST_F(ModificationInfoWindow, TheTextBoxFollowsTheWindowsSizeAndNeverGoesNegative)
{
    mOptimize::CurrentGame = Fixture();
    // After a reload as well: the window is measured again for each showing.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        LoadIn("Modify");
        const double w = window().Width(), h = window().Height();
        const double textW = window().Text1.Width(), textH = window().Text1.Height();
        // The box must grow by exactly what the window grows, which keeps the margins constant.
        window().Move(window().Left(), window().Top(), w + 1500, h + 900);
        EXPECT_DOUBLE_EQ(window().Text1.Width(), textW + 1500);
        EXPECT_DOUBLE_EQ(window().Text1.Height(), textH + 900);
        EXPECT_DOUBLE_EQ(window().Text1.Left(), 0);
        EXPECT_DOUBLE_EQ(window().Text1.Top(), 0);

        // Constant margins alone would now give the box a size of textW - textW - 300 = -300; it
        // must stop at 0 instead.
        window().Move(window().Left(), window().Top(), w - textW - 300, h - textH - 300);
        EXPECT_DOUBLE_EQ(window().Text1.Width(), 0);
        EXPECT_DOUBLE_EQ(window().Text1.Height(), 0);

        // Going back shows that the size is worked out from the window and not by adding up
        // changes: adding textW + 300 to the clamped 0 would end 300 too wide.
        window().Move(window().Left(), window().Top(), w, h);
        EXPECT_DOUBLE_EQ(window().Text1.Width(), textW);
        EXPECT_DOUBLE_EQ(window().Text1.Height(), textH);
    }
}

TEST_F(ModificationInfoWindow, ALongNoteLineIsShownWholeInRowsTheBoxNeedNotWrap)
{
    // Words, then one word wider than the box: the box is handed rows that
    // fit, so it measures each once, and no character is lost.
    std::string words;
    while (words.size() < 20000) words += "wide screen ";
    const std::string longWord(3000, 'x');
    GameRecipe game = Fixture();
    // The long message holds no equals sign of its own, which would cut it short.
    game.HowToLines = {"MSG=" + words + longWord + " end", "MSG=Run the game once"};
    mOptimize::CurrentGame = game;
    LoadIn("HowTo");
    // The window may add breaks to fit its rows, so both texts are compared with their breaks
    // removed.
    const auto withoutBreaks = [](std::string t) {
        for (std::size_t at; (at = t.find("\r\n")) != std::string::npos;) t.erase(at, 2);
        return t;
    };
    const std::string shown = window().Text1.Text();
    EXPECT_EQ(withoutBreaks(shown), withoutBreaks(BuildModificationInfo("HowTo", game, {})->Text));
    // Starts at one because n breaks separate n + 1 rows.
    std::size_t rows = 1;
    for (std::size_t at = 0; (at = shown.find("\r\n", at)) != std::string::npos; at += 2) ++rows;
    // Without added breaks there would be just seven rows, so this proves that the long line was
    // divided.
    EXPECT_GT(rows, 100u);
    // EM_GETLINECOUNT also counts the rows an edit control wraps itself; equal numbers mean it
    // wrapped none.
    EXPECT_EQ(static_cast<std::size_t>(SendMessageA(window().Text1.hWnd(), EM_GETLINECOUNT, 0, 0)), rows);
    // Short lines stay as they are, for the box to wrap at its width.
    EXPECT_NE(shown.find(B + "Run the game once" + B), std::string::npos);
}

}  // namespace
