// The Confirm dialog (texts, layout, answers, the title-bar close) and the
// Optimize action's checks before and after it. The dialog is a real window:
// loaded hidden for the layout, shown modally where the answer is tested,
// driven by a timer of its owner as a user would answer it.
#include <gtest/gtest.h>

#include "mainwindow/Confirm.h"
#include "mainwindow/ModifcationInfo.h"
#include "mainwindow/OptimizeAction.h"
#include "recipes/Keywords.h"
#include "recipes/RecipeReader.h"
#include "support/FormsTestUtil.h"
#include "support/RecipeFixture.h"

#include <functional>

namespace {

// FillAndSize's result is compared with this text character for character, so a change to the
// dialog's wording has to be made here too.
const char* const kExplanation =
    "Your game configuration file(s) are about to be modified. Clicking the 'DETAILS' button below provides "
    "technical information on the exact changes that will be done. Click 'YES' to proceed or 'NO' to cancel.";

// Keeps the program-wide values a test changes.
class SavedGlobals {
public:
    // Restores four program-wide values, even when a failed ASSERT leaves the test early.
    // ConfirmResult is not among them, so a test that depends on its starting value sets it
    // itself.
    ~SavedGlobals()
    {
        mOptimize::CurrentGame = game_;
        mOptimize::SelectedWidth = width_;
        mOptimize::SelectedHeight = height_;
        ModInfoMode = mode_;
    }
private:
    // The old values are copied by these initializers, at construction, so the object has to exist
    // before a test assigns to the globals.
    GameRecipe game_ = mOptimize::CurrentGame;
    std::int16_t width_ = mOptimize::SelectedWidth;
    std::int16_t height_ = mOptimize::SelectedHeight;
    std::string mode_ = ModInfoMode;
};

// Builds a recipe in memory, without a file. An empty patch or note stands for a recipe that has
// none. The cfg lines hold finished numbers rather than keywords, so the checks let this recipe
// proceed at 3840x1024.
GameRecipe Game(const std::string& patch, const std::string& note)
{
    GameRecipe g;
    g.GameName = "Foo";
    g.LatestPatchReq = patch;
    g.Msg1 = note;
    g.CfgFiles = {{"C:\\Games\\Foo\\video.ini", "SINGLE", {"Width=3840", "Height=1024"}}};
    g.RegistryLines = {""};
    g.HowToLines = {""};
    return g;
}

// One recipe's two variable texts and the layout expected from them. A noteLines of 0 does not
// mean a label without height: the note stays 195 high and the buttons start 375 below its top.
// With 3 the note is 195 * 3 = 585 high and the buttons start 585 + 375 = 960 below its top.
struct LayoutCase {
    const char* what;
    std::string patch;
    std::string note;
    double width;      // dialog
    double lineWidth;  // patch heading, patch text, note
    int noteLines;     // the note's extra lines (0: design height)
};

// In this order on the one dialog: a short note after a long one must get
// the design height back.
const LayoutCase kLayoutCases[] = {
    {"no patch, no note", "", "", 6175, 5850, 0},
    {"100-character patch, short note", std::string(100, 'p'), "Back up your saves first.", 9500, 9000, 0},
    {"140-character note", "", std::string(140, 'n'), 6175, 5850, 3},
    {"note of exactly 65 characters", "", std::string(65, 'n'), 6175, 5850, 0},
    {"130-character note", "", std::string(130, 'n'), 6175, 5850, 3},
};

TEST(ConfirmDialog, FillsTheTextsAndSizesTheDialogForEachRecipe)
{
    // The expected positions and sizes are fixed numbers, so the DPI is set before the dialog is
    // loaded and measured.
    formstest::ScopedDpi dpi(96);
    Confirm& dialog = ConfirmForm();
    ASSERT_TRUE(dialog.Load());
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.what);
        dialog.FillAndSize(Game(c.patch, c.note), 1500, 900);
        // A missing text does not remove its label: the caption is expected to be empty and the
        // label keeps its place in the layout. Just the patch text box is hidden.
        const bool patch = !c.patch.empty(), note = !c.note.empty();

        EXPECT_EQ(dialog.Label1.Caption(), kExplanation);
        EXPECT_EQ(dialog.Label2(0).Caption(), patch ? "Download the latest game patches: " : "");
        EXPECT_EQ(dialog.Text1.Text(), c.patch);
        EXPECT_EQ(dialog.Text1.Visible(), patch);
        EXPECT_TRUE(dialog.Text1.Enabled());
        EXPECT_EQ(dialog.Label2(1).Caption(), note ? "Please Note: " + c.note : "");
        EXPECT_EQ(dialog.Label2(1).BackColor(), note ? 0xFFFFFFu : 0x8000000Fu);

        EXPECT_DOUBLE_EQ(dialog.Left(), 1500);
        EXPECT_DOUBLE_EQ(dialog.Top(), 900);
        EXPECT_DOUBLE_EQ(dialog.Width(), c.width);
        EXPECT_DOUBLE_EQ(dialog.Label2(0).Width(), c.lineWidth);
        EXPECT_DOUBLE_EQ(dialog.Label2(1).Width(), c.lineWidth);
        EXPECT_DOUBLE_EQ(dialog.Text1.Width(), c.lineWidth);
        // Half of the width can be a fraction: 6175 / 2 - 2000 gives 1087.5, so the positions are
        // compared as doubles and must not be rounded.
        EXPECT_DOUBLE_EQ(dialog.Label1.Left(), c.width / 2 - 2000);
        EXPECT_DOUBLE_EQ(dialog.Label2(1).Height(), c.noteLines ? 195.0 * c.noteLines : 195.0);

        const double buttonTop = dialog.Label2(1).Top() + 195.0 * c.noteLines + 375;
        // The three buttons are 1200 wide and start 1230 apart, which leaves gaps of 30. The row
        // runs from 1830 left of the middle to 1830 right of it, so it stays centred at both
        // dialog widths.
        const double lefts[] = {c.width / 2 - 1830, c.width / 2 - 600, c.width / 2 + 630};
        const forms::CommandButton* buttons[] = {&dialog.YesButton, &dialog.NoButton, &dialog.DetailButton};
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(buttons[i]->Top(), buttonTop) << buttons[i]->Name();
            EXPECT_DOUBLE_EQ(buttons[i]->Left(), lefts[i]) << buttons[i]->Name();
            EXPECT_DOUBLE_EQ(buttons[i]->Width(), 1200) << buttons[i]->Name();
            EXPECT_DOUBLE_EQ(buttons[i]->Height(), 375) << buttons[i]->Name();
        }
        // The dialog ends 550 below the bottom of the buttons, so its height follows the note:
        // three note lines make it 585 higher than the design height.
        EXPECT_DOUBLE_EQ(dialog.Height(), buttonTop + 375 + 550);
    }
    EXPECT_EQ(dialog.YesButton.Caption(), "YES");
    EXPECT_EQ(dialog.NoButton.Caption(), "NO");
    EXPECT_EQ(dialog.DetailButton.Caption(), "DETAILS");
}

TEST(ConfirmDialog, ClosingFromTheTitleBarAnswersNoAndKeepsItLoaded)
{
    Confirm& dialog = ConfirmForm();
    ASSERT_TRUE(dialog.Load());
    // Starts from a yes, so that the false expected below can come from nothing but the close.
    ConfirmResult = true;
    // SendMessage returns after the window has handled the close, so the result can be checked on
    // the next line without a message loop.
    SendMessageA(dialog.hWnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(ConfirmResult);
    EXPECT_TRUE(dialog.IsLoaded());
    EXPECT_FALSE(dialog.Visible());
}

// The main window's stand-in: shown, owning the dialog, and answering it
// from its timer (timers keep running inside the modal loop).
struct Owner : forms::Form {
    Owner() : forms::Form("Owner")
    {
        SetBorderStyle(forms::BorderStyle::FixedSingle);
        Move(1200, 600, 6000, 4500);
        Tick.SetInterval(20);
        Tick.OnTimer = [this] {
            // Both tick counts are unsigned, so the difference stays right when the counter wraps
            // around to zero between them.
            if (GetTickCount() - started > 10000) {
                timedOut = true;  // never leave the test hanging in the modal loop
                // Hiding a modal form ends its loop. DETAILS may be open on top of the dialog with
                // a loop of its own, so both are hidden; otherwise AskConfirm would not return.
                ConfirmForm().Hide();
                if (ModifcationInfoForm().IsLoaded()) ModifcationInfoForm().Hide();
                return;
            }
            // Runs on every tick, also before the dialog is up and after it has been answered, so
            // a step has to check the state of the windows first. Until a test sets one, step is
            // empty, and calling an empty std::function throws.
            if (step) step();
        };
    }
    forms::Timer Tick{*this, "Tick"};
    std::function<void()> step;
    // Counted from the construction of the owner, so the ten seconds cover the whole test,
    // including one that asks several times.
    DWORD started = GetTickCount();
    bool timedOut = false;
};

class ConfirmModal : public testing::Test {
protected:
    void SetUp() override
    {
        // AskConfirm is given just the owner; the recipe and the resolution it shows come from
        // these program-wide values.
        mOptimize::CurrentGame = Game("Patch 1.2", "Start the game once first.");
        mOptimize::SelectedWidth = 3840;
        mOptimize::SelectedHeight = 1024;
        owner_.Show();
    }
    void TearDown() override
    {
        // A dialog closed by the time limit also answers false, so without this check a test that
        // expects a no could pass although its step did nothing.
        EXPECT_FALSE(owner_.timedOut);
        EXPECT_FALSE(ConfirmForm().Visible());
        EXPECT_TRUE(ConfirmForm().IsLoaded());  // hidden, not unloaded
        // The owner is disabled while the dialog is modal and must be usable again afterwards.
        EXPECT_TRUE(IsWindowEnabled(owner_.hWnd()));
        owner_.Unload();
    }
    // Members are constructed before SetUp runs, so this holds the values from before the
    // fixture's own assignments. Being declared first, it is destroyed last, after the owner.
    SavedGlobals saved_;
    Owner owner_;
};

TEST_F(ConfirmModal, YesAnswersTrueAndTheCaptionShowsTheResolution)
{
    std::string caption;
    bool ownerDisabled = false;
    owner_.step = [&] {
        if (!ConfirmForm().Visible()) return;
        caption = ConfirmForm().Caption();
        // Has to be read while the dialog is up, because the owner is enabled again by the time
        // AskConfirm returns.
        ownerDisabled = !IsWindowEnabled(owner_.hWnd());
        ConfirmForm().YesButton.PerformClick();
    };
    EXPECT_TRUE(AskConfirm(&owner_));
    EXPECT_TRUE(ConfirmResult);
    EXPECT_EQ(caption, "Proceed with  3840 x 1024  optimizations?");
    EXPECT_EQ(ConfirmForm().ShownWidth(), 3840);
    EXPECT_EQ(ConfirmForm().ShownHeight(), 1024);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_DOUBLE_EQ(ConfirmForm().Left(), owner_.Left());
    EXPECT_DOUBLE_EQ(ConfirmForm().Top(), owner_.Top());
}

TEST_F(ConfirmModal, ACloseWithoutAnAnswerIsNoEvenAfterAnEarlierYes)
{
    const struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"title bar", [] { PostMessageA(ConfirmForm().hWnd(), WM_CLOSE, 0, 0); }},
        {"hidden by code", [] { ConfirmForm().Hide(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Hiding the form presses no button, so a true left here would come back as the answer if
        // AskConfirm relied on the buttons alone to set it.
        ConfirmResult = true;  // left from an earlier answer
        owner_.step = [&] {
            if (ConfirmForm().Visible()) way.close();
        };
        EXPECT_FALSE(AskConfirm(&owner_));
        EXPECT_FALSE(ConfirmResult);
        EXPECT_TRUE(ConfirmForm().IsLoaded());
    }
}

TEST_F(ConfirmModal, DetailsShowTheChangesOverTheDialogThenNoAnswersFalse)
{
    bool detailsAsked = false, detailsSeen = false, confirmDisabledMeanwhile = false;
    HWND detailsOwner = nullptr;
    std::string detailsCaption, detailsText;
    formstest::ScopedMessageBoxes boxes;
    forms::Timer watcher(owner_, "Watcher");  // runs while DETAILS waits in its own modal loop
    watcher.SetInterval(20);
    watcher.OnTimer = [&] {
        ModifcationInfo& info = ModifcationInfoForm();
        // Ticks go on until the posted close has been handled; detailsSeen keeps the later ones
        // from recording and closing a second time.
        if (!info.Visible() || detailsSeen) return;
        detailsSeen = true;
        detailsCaption = info.Caption();
        detailsText = info.Text1.Text();
        detailsOwner = GetWindow(info.hWnd(), GW_OWNER);
        confirmDisabledMeanwhile = !IsWindowEnabled(ConfirmForm().hWnd());
        // Posted rather than sent, so the window closes from its own message loop after this
        // handler has returned.
        PostMessageA(info.hWnd(), WM_CLOSE, 0, 0);
    };
    owner_.step = [&] {
        if (!ConfirmForm().Visible()) return;
        if (!detailsAsked) {
            // Set before the click, since PerformClick does not return while DETAILS is open. A
            // tick of the owner's timer during that time must not click the button again.
            detailsAsked = true;
            ConfirmForm().DetailButton.PerformClick();  // returns when the details window closes
            return;
        }
        // Waits for DETAILS to be both seen and gone, so a tick that arrives while it is open does
        // not answer the dialog underneath it.
        if (detailsSeen && !ModifcationInfoForm().Visible()) ConfirmForm().NoButton.PerformClick();
    };
    EXPECT_FALSE(AskConfirm(&owner_));
    EXPECT_TRUE(detailsSeen);
    EXPECT_EQ(ModInfoMode, "Modify");
    EXPECT_EQ(detailsCaption, "Game Configuration Modifications");
    EXPECT_NE(detailsText.find("\t'C:\\Games\\Foo\\video.ini'\r\n\r\nWidth=3840\r\nHeight=1024\r\n"),
              std::string::npos)
        << detailsText;
    EXPECT_EQ(detailsOwner, ConfirmForm().hWnd());
    EXPECT_TRUE(confirmDisabledMeanwhile);
    EXPECT_FALSE(ModifcationInfoForm().IsLoaded());  // loaded afresh for the next showing
    EXPECT_EQ(boxes.Count(), 0u);
}

// --- the checks around the dialog ---

class OptimizeChecks : public testing::Test {
protected:
    void SetUp() override
    {
        mOptimize::SelectedWidth = 3840;
        mOptimize::SelectedHeight = 1024;
        box_.MakeGame("Foo", "foo.exe");
    }
    // Reads the recipe Foo written with these extra [GAMEINFO] lines, cfg
    // lines and registry lines, at the selected resolution.
    GameRecipe Read(std::vector<std::pair<std::string, std::string>> info, std::vector<std::string> cfg,
                    std::vector<std::string> registry, std::vector<std::string> table)
    {
        recipetest::Recipe r;
        r.Info("USERLOC", box_.GamesFolder() + "Foo\\foo.exe").Info("GAMEEXE", "foo.exe");
        for (auto& kv : info) r.Info(kv.first, kv.second);
        r.Cfg("CFG.1", "video.ini", cfg);
        // An empty list leaves the whole [REGISTRY] section out of the recipe instead of writing
        // an empty one.
        if (!registry.empty()) r.Section("REGISTRY", registry);
        r.Section("RESDEPENDENT.1", table);
        // The recipe is written under the same name on each call, so a second Read in one test
        // replaces the file of the first.
        box_.WriteRecipe("Foo", r);
        return mOptimize::ReadRecipe("Foo");
    }
    SavedGlobals saved_;
    recipetest::RecipeSandbox box_{"Confirm"};
};

// Each refused case lacks the value in a different place or way, so a check that skips one of the
// fields fails under that case's name.
struct RecipeCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> info;
    std::vector<std::string> cfg;
    std::vector<std::string> registry;
    std::vector<std::string> table;  // [RESDEPENDENT.1]
    OptimizeCheck expected;
};

const RecipeCase kRecipeCases[] = {
    {"every value present", {{"SHORTCUTPARAMETERS", "-fov #RESDEPENDENT.1"}, {"SHORTCUTSTARTIN", "bin"}},
     {"Fov=#RESDEPENDENT.1"}, {"HKEY_CURRENT_USER\\Software\\PntTest\\Foo,Fov,#RESDEPENDENT.1,REG_SZ"},
     {"3840x1024=90"}, OptimizeCheck::Proceed},
    {"cfg line without a value for the resolution", {}, {"Width=#VELKORW", "Fov=#RESDEPENDENT.1"}, {},
     {"5760x1080=100"}, OptimizeCheck::MissingEntry},
    {"resolution line with an empty value", {}, {"Fov=#RESDEPENDENT.1"}, {}, {"3840x1024="},
     OptimizeCheck::MissingEntry},
    {"registry line without a value", {}, {"Width=#VELKORW"},
     {"HKEY_CURRENT_USER\\Software\\PntTest\\Foo,Fov,#RESDEPENDENT.1,REG_SZ"}, {"5760x1080=100"},
     OptimizeCheck::MissingEntry},
    {"shortcut parameters without a value", {{"SHORTCUTPARAMETERS", "-w #VELKORW -fov #RESDEPENDENT.1"}},
     {"Width=#VELKORW"}, {}, {"5760x1080=100"}, OptimizeCheck::MissingEntry},
    {"shortcut start-in folder without a value", {{"SHORTCUTSTARTIN", "#RESDEPENDENT.1"}}, {"Width=#VELKORW"},
     {}, {"5760x1080=bin"}, OptimizeCheck::MissingEntry},
};

TEST_F(OptimizeChecks, ARecipeLackingAValueForTheResolutionIsRefused)
{
    for (const RecipeCase& c : kRecipeCases) {
        SCOPED_TRACE(c.what);
        const GameRecipe game = Read(c.info, c.cfg, c.registry, c.table);
        // Makes sure that the recipe was read and its game folder found, so that the verdicts
        // below are about the missing value and not about a failed read.
        ASSERT_EQ(game.GameName, "Foo");
        ASSERT_FALSE(game.GameFolder.empty());
        const OptimizeDecision before = CheckBeforeConfirm(game, 3840, 1024);
        EXPECT_EQ(before.Check, c.expected);
        // The same check runs again right before the engine.
        EXPECT_EQ(CheckBeforeStart(game, 3840, 1024, 3840, 1024).Check, c.expected);
        if (c.expected == OptimizeCheck::MissingEntry) {
            EXPECT_EQ(before.Text,
                      "The \"Foo.txt\" file\r\n"
                      "is missing a 3840x1024 resolution dependent\r\n"
                      "value and cannot be optimized for this\r\n"
                      "resolution at this time.");
            EXPECT_EQ(before.Title, "PNT - Missing Entry");
            EXPECT_EQ(before.Style, unsigned(forms::vbOKOnly | forms::vbCritical));
        } else {
            EXPECT_TRUE(before.Text.empty());
        }
    }
}

TEST_F(OptimizeChecks, AnInvalidResolutionIsRefusedBeforeAnythingElse)
{
    const GameRecipe complete = Read({}, {"Width=#VELKORW"}, {}, {"3840x1024=90"});
    GameRecipe missingValue = complete;
    missingValue.CfgFiles[0].Mods = {mOptimize::MissingResDependentMarker};
    // The loop below lists two addresses in braces, which must have one type. Through this const
    // reference both are pointers to const GameRecipe.
    const GameRecipe& missing = missingValue;
    const std::pair<std::int16_t, std::int16_t> invalid[] = {{0, 1024}, {3840, 0}, {0, 0}, {-5760, 1080}};
    for (const auto& r : invalid) {
        SCOPED_TRACE(std::to_string(r.first) + "x" + std::to_string(r.second));
        // The second recipe would be refused for its missing value as well. Getting NoResolution
        // for it too proves that the resolution is checked first.
        for (const GameRecipe* game : {&complete, &missing}) {
            const OptimizeDecision d = CheckBeforeConfirm(*game, r.first, r.second);
            EXPECT_EQ(d.Check, OptimizeCheck::NoResolution);
            EXPECT_FALSE(d.Text.empty());
            EXPECT_EQ(d.Title, "PNT - Error Msg");
            // The confirmed and the current resolution are the same invalid pair, so the refusal
            // cannot come from a difference between them.
            EXPECT_EQ(CheckBeforeStart(*game, r.first, r.second, r.first, r.second).Check,
                      OptimizeCheck::NoResolution);
        }
    }
    EXPECT_TRUE(CheckBeforeConfirm(complete, 3840, 1024).Proceed());
}

TEST_F(OptimizeChecks, TheEngineRunsOnlyAtTheConfirmedResolution)
{
    const GameRecipe game = Read({}, {"Width=#VELKORW"}, {}, {"3840x1024=90"});
    struct {
        std::int16_t width, height;
        OptimizeCheck expected;
    } cases[] = {
        {3840, 1024, OptimizeCheck::Proceed},
        {5760, 1024, OptimizeCheck::ResolutionChanged},
        {3840, 1080, OptimizeCheck::ResolutionChanged},
        {0, 0, OptimizeCheck::ResolutionChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The first pair is the confirmed resolution, the second the one selected now. The cases
        // change the width alone, the height alone, and both. At 0x0 the answer is still
        // ResolutionChanged and not NoResolution.
        const OptimizeDecision d = CheckBeforeStart(game, 3840, 1024, c.width, c.height);
        EXPECT_EQ(d.Check, c.expected);
        if (c.expected == OptimizeCheck::ResolutionChanged) {
            // The message has to name both resolutions, for example 3840x1024 and 5760x1024 in the
            // second case.
            EXPECT_NE(d.Text.find("3840x1024"), std::string::npos) << d.Text;
            EXPECT_NE(d.Text.find(std::to_string(c.width) + "x" + std::to_string(c.height)), std::string::npos)
                << d.Text;
        }
    }
}

TEST_F(OptimizeChecks, ARecipeChangedOnDiskAfterTheConfirmationIsRefused)
{
    const GameRecipe confirmed = Read({}, {"Fov=#RESDEPENDENT.1"}, {}, {"3840x1024=90"});
    ASSERT_TRUE(CheckBeforeConfirm(confirmed, 3840, 1024).Proceed());
    // The recipe is read again right before the engine; its value is gone now.
    const GameRecipe now = Read({}, {"Fov=#RESDEPENDENT.1"}, {}, {"5760x1080=90"});
    // Both resolutions agree here, so the refusal can come from nothing but the value that is gone
    // from the recipe read last.
    EXPECT_EQ(CheckBeforeStart(now, 3840, 1024, 3840, 1024).Check, OptimizeCheck::MissingEntry);
}

TEST(OptimizeRefusal, ShowsItsBoxAndProceedShowsNone)
{
    formstest::ScopedMessageBoxes boxes;
    GameRecipe game = Game("", "");
    // Puts the marker for a missing value straight into one field, so the refusal needs no recipe
    // on disk.
    game.ShortcutStartIn = mOptimize::MissingResDependentMarker;
    ShowRefusal(CheckBeforeConfirm(game, 3840, 1024));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Title, "PNT - Missing Entry");
    EXPECT_EQ(boxes.Last().Style, unsigned(forms::vbOKOnly | forms::vbCritical));
    // The first 20 characters are the message's first line with its CR LF: 18 for the words,
    // quotes and spaces, and 2 for the line break.
    EXPECT_EQ(boxes.Last().Text.substr(0, 20), "The \"Foo.txt\" file\r\n");
    ShowRefusal(CheckBeforeConfirm(Game("", ""), 3840, 1024));
    // The count still stands at 1 from the refusal above, so the decision to proceed added no box.
    EXPECT_EQ(boxes.Count(), 1u);
}

}  // namespace
