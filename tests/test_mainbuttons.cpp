// The main window's skinned buttons and dragging, driven through their
// handlers on the window loaded hidden: the press / release / tick protocol
// and its looks, which action runs, the guards around it, moving the window
// by its two handles, the close question and the downloads page.
#include <gtest/gtest.h>

#include "mainwindow/GUI.h"
#include "recipes/GameRecipe.h"
#include "services/Program.h"
#include "skins/ButtonSkin.h"
#include "support/FormsTestUtil.h"
#include "support/RecipeFixture.h"

#include <string>
#include <vector>

using mOptimize::ButtonIndex;
using mSkinCustomize::ButtonSkin;
using mSkinCustomize::ButtonSkins;

namespace {

// The two looks differ from each other and from 0, the label colour SetUp leaves, so a label still
// at 0 shows that neither look was drawn.
constexpr forms::Color kUpColour = 0x0000FF00;
constexpr forms::Color kDownColour = 0x000000FF;

// Positions are in twips, measured from the control that gets the event. They default to 0 for the
// button tests, where the position plays no part.
forms::MouseEventArgs Mouse(int button, double x = 0, double y = 0)
{
    forms::MouseEventArgs e;
    e.Button = button;
    e.X = x;
    e.Y = y;
    return e;
}

// Fixture around the window that GUIForm() hands out. The tests call the mouse handlers and
// Timer1_Timer themselves, so one call stands for one tick. A mouse handler records a press or
// release in public flags, and the next tick draws the look and runs the action. The window,
// ButtonSkins and the current game live outside the fixture, so SetUp has to put them all into a
// known state.
class MainButtons : public testing::Test {
protected:
    MainButtons() : gui_(GUIForm())
    {
        const std::string skin = pnt::AppPath() + "\\SKINS\\Default\\";
        up_ = skin + "btn_view_up.gif";
        down_ = skin + "btn_view_dn.gif";
    }
    void SetUp() override
    {
        // Without these two files the path comparisons in ExpectLook would fail for a reason that
        // has nothing to do with the buttons.
        ASSERT_TRUE(forms::LoadPicture(up_) && forms::LoadPicture(down_)) << up_;
        ASSERT_TRUE(gui_.Load());
        // Emptied after Load, so nothing that loading put in the lists is left. An empty game list
        // is also what makes View's action harmless.
        gui_.GameList.Clear();
        gui_.ResListBox.Clear();
        gui_.PathLbl.SetCaption("");
        // The current game and the selected name are globals, not window state. Left over from
        // another test, they could hide whether a handler set them.
        mOptimize::CurrentGame = GameRecipe();
        mOptimize::SelectedGameName.clear();
        for (int i = 0; i < GUI::kButtonCount; ++i) {
            ButtonSkin& b = ButtonSkins[static_cast<size_t>(i)];
            b = ButtonSkin();
            b.FontUpColor = static_cast<std::int32_t>(kUpColour);
            b.FontDnColor = static_cast<std::int32_t>(kDownColour);
            b.Left = 7440;
            // The buttons stand 600 twips apart, so button 0 is at 1500 and button 1 at 2100. A
            // look placed with another button's skin entry therefore misses the expected position.
            b.Top = 1500 + i * 600;
            b.LabelOffsetX = 30;
            b.LabelOffsetY = 120;
            b.PictureUp = up_;
            b.PictureDn = down_;
            // An empty picture and colour 0 mean "not drawn yet", which is the state Untouched
            // looks for.
            gui_.BtnImageBox(i).SetPicture(forms::Picture());
            gui_.BtnLabel(i).SetForeColor(0);
        }
        // A press or release left pending here would be carried out by the test's first tick.
        gui_.ButtonDownPending = gui_.ButtonUpPending = gui_.PressedLookShown = false;
        gui_.IsDragging = gui_.ActionRunning = false;
        // A drag switches the timer off, so a test that stopped in the middle of one must not pass
        // that on.
        gui_.Timer1.SetEnabled(true);
    }
    void TearDown() override
    {
        // Tests in which Close ran have already unloaded the window.
        if (gui_.IsLoaded()) gui_.Unload();
        for (ButtonSkin& b : ButtonSkins) b = ButtonSkin();
        gui_.GameList.Clear();
    }

    // Checks all parts of a look: colour, label position and picture. For button 0 the released
    // label is at 7440 + 30 = 7470 and 1500 + 120 = 1620. The pressed one is shifted by 10 on both
    // axes, to 7480 and 1630.
    void ExpectLook(int i, bool pressed)
    {
        const ButtonSkin& b = ButtonSkins[static_cast<size_t>(i)];
        const double shift = pressed ? 10 : 0;
        EXPECT_EQ(gui_.BtnLabel(i).ForeColor(), pressed ? kDownColour : kUpColour);
        EXPECT_DOUBLE_EQ(gui_.BtnLabel(i).Left(), b.Left + b.LabelOffsetX + shift);
        EXPECT_DOUBLE_EQ(gui_.BtnLabel(i).Top(), b.Top + b.LabelOffsetY + shift);
        EXPECT_EQ(gui_.BtnImageBox(i).GetPicture().SourcePath(), pressed ? down_ : up_);
    }
    // Both marks from SetUp must still be there; a partly drawn look counts as touched.
    bool Untouched(int i) { return gui_.BtnImageBox(i).GetPicture().IsEmpty() && gui_.BtnLabel(i).ForeColor() == 0; }

    // A list of games as the drag must leave it.
    struct Row {
        std::string text;
        forms::Color colour;
        bool bold, checked;
        // Lets whole lists be compared with one ==, row by row and in order.
        bool operator==(const Row& o) const
        {
            return text == o.text && colour == o.colour && bold == o.bold && checked == o.checked;
        }
    };
    // The attributes vary so that a lost or shifted one shows: row 6 is bold and checked, row 8
    // only checked, row 9 only bold, row 7 neither, and no two rows share a colour.
    void FillGames()
    {
        for (int i = 1; i <= 30; ++i) {
            forms::ListItem& item = gui_.GameList.Add("Game " + std::to_string(i));
            item.SetForeColor(static_cast<forms::Color>(0x100 * i));
            item.SetBold(i % 3 == 0);
            item.SetChecked(i % 2 == 0);
        }
        gui_.GameList.SetSelectedIndex(12);
    }
    // Copies the values out, so the result stays valid if a handler rebuilds the list. Items are
    // numbered from 1.
    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        for (int i = 1; i <= gui_.GameList.Count(); ++i) {
            const forms::ListItem& item = gui_.GameList.Item(i);
            rows.push_back({item.Text(), item.ForeColor(), item.Bold(), item.Checked()});
        }
        return rows;
    }

    formstest::ScopedMessageBoxes boxes_;
    formstest::ScopedDialogs dialogs_;
    formstest::ScopedEndProgram end_;
    // At 96 dpi a pixel is 15 twips. The window positions and mouse positions of the drag tests
    // are multiples of 15, so no rounding to pixels disturbs the exact comparisons.
    formstest::ScopedDpi dpi_{96};
    GUI& gui_;
    std::string up_, down_;
};

// The View button: with an empty game list its action does nothing.
constexpr int kView = mOptimize::kViewButton;
// Close unloads the window, so IsLoaded() tells whether an action ran.
constexpr int kClose = mOptimize::kCloseButton;

TEST_F(MainButtons, TheTickShowsThePressedLookThenTheReleasedOneForEveryMouseButton)
{
    struct Case {
        bool onLabel;
        int button;
    };
    // The image and the label of a button are separate controls with their own handlers, so both
    // are pressed, with left, right and middle buttons among them.
    for (const Case& c : {Case{false, forms::LeftButton}, Case{true, forms::LeftButton},
                          Case{false, forms::RightButton}, Case{true, forms::MiddleButton}}) {
        SCOPED_TRACE(std::to_string(c.onLabel) + " " + std::to_string(c.button));
        // The previous case ended with the released picture. It has to go, or the check below that
        // the handlers draw nothing would fail.
        gui_.BtnImageBox(kView).SetPicture(forms::Picture());
        if (c.onLabel)
            gui_.BtnLabel_MouseDown(kView, Mouse(c.button));
        else
            gui_.BtnImageBox_MouseDown(kView, Mouse(c.button));
        EXPECT_TRUE(gui_.BtnImageBox(kView).GetPicture().IsEmpty());  // the handlers draw nothing
        gui_.Timer1_Timer();
        ExpectLook(kView, true);
        EXPECT_TRUE(gui_.PressedLookShown);
        // A further tick while the button is held must neither drop the pressed look nor count as
        // a release.
        gui_.Timer1_Timer();
        ExpectLook(kView, true);

        if (c.onLabel)
            gui_.BtnLabel_MouseUp(kView, Mouse(c.button));
        else
            gui_.BtnImageBox_MouseUp(kView, Mouse(c.button));
        // This one tick draws the released look, clears the three flags and runs View's action to
        // its end.
        gui_.Timer1_Timer();
        ExpectLook(kView, false);
        EXPECT_FALSE(gui_.PressedLookShown || gui_.ButtonUpPending || gui_.ButtonDownPending);
        EXPECT_FALSE(gui_.ActionRunning);
        EXPECT_TRUE(gui_.IsLoaded());
    }
}

// Both flags are pending at the same tick. The release has to win, and the second tick shows that
// no press is left to be drawn late.
TEST_F(MainButtons, APressReleasedWithinOneTickEndsInTheReleasedLook)
{
    gui_.BtnImageBox_MouseDown(kView, Mouse(forms::LeftButton));
    gui_.BtnImageBox_MouseUp(kView, Mouse(forms::LeftButton));
    gui_.Timer1_Timer();
    ExpectLook(kView, false);
    gui_.Timer1_Timer();
    ExpectLook(kView, false);
    EXPECT_FALSE(gui_.PressedLookShown || gui_.ButtonDownPending || gui_.ButtonUpPending);
}

// The press stores the button index and the release does not replace it. Pressing View and
// releasing over Close must leave the window loaded; the reverse must close it.
TEST_F(MainButtons, TheActionIsThePressedButtonsWhereverTheMouseIsReleased)
{
    gui_.BtnImageBox_MouseDown(kView, Mouse(forms::LeftButton));
    gui_.Timer1_Timer();
    gui_.BtnLabel_MouseUp(kClose, Mouse(forms::LeftButton));
    gui_.Timer1_Timer();
    EXPECT_TRUE(gui_.IsLoaded());
    ExpectLook(kView, false);
    EXPECT_TRUE(Untouched(kClose));

    gui_.BtnLabel_MouseDown(kClose, Mouse(forms::LeftButton));
    gui_.Timer1_Timer();
    gui_.BtnImageBox_MouseUp(kView, Mouse(forms::LeftButton));
    gui_.Timer1_Timer();
    EXPECT_FALSE(gui_.IsLoaded());  // Close ran
}

// Unlike a right press on a drag handle, which asks first.
TEST_F(MainButtons, TheCloseButtonEndsWithoutAQuestion)
{
    gui_.RunButtonAction(kClose);
    EXPECT_FALSE(gui_.IsLoaded());
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(MainButtons, APictureThatCannotBeLoadedKeepsTheOneShownAndTheActionRuns)
{
    formstest::ScopedTempDir dir;
    ButtonSkin& b = ButtonSkins[kClose];
    // Two ways to fail: a file that does not exist and one that holds no picture.
    b.PictureUp = dir.Path() + "\\missing.gif";
    b.PictureDn = dir.Write("broken.gif", "no picture here");
    // Gives the box a picture with a known path, so that "kept" can be told from "emptied".
    ASSERT_TRUE(gui_.BtnImageBox(kClose).LoadPictureFile(up_));

    gui_.BtnImageBox_MouseDown(kClose, Mouse(forms::LeftButton));
    // The button stays down over several ticks, so a load that fails repeatedly must not change
    // the picture or raise a message box either.
    for (int tick = 0; tick < 3; ++tick) gui_.Timer1_Timer();
    EXPECT_EQ(gui_.BtnImageBox(kClose).GetPicture().SourcePath(), up_);
    EXPECT_EQ(gui_.BtnLabel(kClose).ForeColor(), kDownColour);  // the rest of the look is shown
    gui_.BtnImageBox_MouseUp(kClose, Mouse(forms::LeftButton));
    gui_.Timer1_Timer();
    EXPECT_FALSE(gui_.IsLoaded());
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(MainButtons, WhileAnActionRunsAPressIsIgnoredNotQueued)
{
    gui_.ActionRunning = true;  // as inside an action's modal dialog
    gui_.BtnImageBox_MouseDown(kClose, Mouse(forms::LeftButton));
    gui_.BtnImageBox_MouseUp(kClose, Mouse(forms::LeftButton));
    gui_.Timer1_Timer();
    // RunButtonAction has to refuse by itself as well, since it can be called without a press.
    gui_.RunButtonAction(kClose);
    EXPECT_TRUE(gui_.IsLoaded());
    EXPECT_TRUE(Untouched(kClose));

    gui_.ActionRunning = false;
    // Had the press been queued, this tick would run Close now that the flag is down, and the
    // window would be gone.
    gui_.Timer1_Timer();
    EXPECT_TRUE(gui_.IsLoaded());

    // Pressed during the action, released after it: still nothing.
    gui_.ActionRunning = true;
    gui_.BtnLabel_MouseDown(kClose, Mouse(forms::LeftButton));
    gui_.ActionRunning = false;
    // A release without an accepted press before it must not start the action.
    gui_.BtnLabel_MouseUp(kClose, Mouse(forms::LeftButton));
    gui_.Timer1_Timer();
    EXPECT_TRUE(gui_.IsLoaded());
    EXPECT_TRUE(Untouched(kClose));

    gui_.RunButtonAction(kView);
    EXPECT_FALSE(gui_.ActionRunning);  // over once the action returned
}

// Valid indexes are 0 to 7, so -1 and 8 are the nearest ones outside.
TEST_F(MainButtons, AnIndexOutsideTheEightButtonsIsSkipped)
{
    for (int index : {-1, 8}) {
        gui_.BtnImageBox_MouseDown(index, Mouse(forms::LeftButton));
        EXPECT_FALSE(gui_.ButtonDownPending) << index;
        gui_.RunButtonAction(index);
    }
    // Sets the fields directly, past the check in the mouse handler, so the tick must test the
    // index too. It still clears both flags, or the same bad press would come up again at the next
    // tick.
    gui_.PressedButtonIndex = 8;
    gui_.ButtonDownPending = true;
    gui_.Timer1_Timer();
    gui_.ButtonUpPending = true;
    gui_.Timer1_Timer();
    EXPECT_FALSE(gui_.ButtonUpPending || gui_.ButtonDownPending);
    EXPECT_TRUE(gui_.IsLoaded());
}

TEST_F(MainButtons, BeforeAnActionTheSelectedRowBecomesTheCurrentGame)
{
    recipetest::RecipeSandbox box("MainButtons");
    recipetest::UseStateColors();
    const std::string folder = box.MakeGame("Racer", "racer.exe");
    box.WriteRecipe("Racer", recipetest::Recipe().Info("USERLOC", folder + "racer.exe").Info("GAMEEXE", "racer.exe"));
    gui_.GameList.Add("Racer");
    gui_.GameList.SetSelectedIndex(1);  // from code: no click
    // A name other than the selected row's, so the action has to read the recipe of "Racer" first.
    mOptimize::CurrentGame.GameName = "Other";
    gui_.RunButtonAction(mOptimize::kBrowseButton);
    EXPECT_EQ(mOptimize::CurrentGame.GameName, "Racer");
    // USERLOC names the executable; the label shows its folder without the closing backslash,
    // hence one character less.
    EXPECT_EQ(gui_.PathLbl.Caption(), folder.substr(0, folder.size() - 1));
}

// Mouse positions are relative to the handle, so the window moves by the current position minus
// the grabbed one: 900 - 300 = 600 takes Left from 1500 to 2100, and 450 - 150 = 300 takes Top
// from 1200 to 1500.
TEST_F(MainButtons, DraggingEitherHandleMovesTheWindowByTheDragDistance)
{
    using Handler = void (GUI::*)(const forms::MouseEventArgs&);
    struct Handle {
        const char* name;
        Handler down, move, up;
    };
    for (const Handle& h : {Handle{"DragFormBar", &GUI::DragFormBar_MouseDown, &GUI::DragFormBar_MouseMove,
                                   &GUI::DragFormBar_MouseUp},
                            Handle{"TitleLabel", &GUI::TitleLabel_MouseDown, &GUI::TitleLabel_MouseMove,
                                   &GUI::TitleLabel_MouseUp}}) {
        SCOPED_TRACE(h.name);
        gui_.Move(1500, 1200);
        (gui_.*h.move)(Mouse(0, 900, 450));  // no drag: nothing
        EXPECT_DOUBLE_EQ(gui_.Left(), 1500);

        (gui_.*h.down)(Mouse(forms::LeftButton, 300, 150));
        EXPECT_TRUE(gui_.IsDragging);
        EXPECT_FALSE(gui_.Timer1.Enabled());  // no button reacts during the drag
        (gui_.*h.move)(Mouse(forms::LeftButton, 900, 450));
        EXPECT_DOUBLE_EQ(gui_.Left(), 2100);
        EXPECT_DOUBLE_EQ(gui_.Top(), 1500);
        // The handle moved with the window: the next position is relative to it.
        (gui_.*h.move)(Mouse(forms::LeftButton, 255, 90));
        // The grabbed point is still 300, 150: 255 - 300 = -45 gives 2055, and 90 - 150 = -60
        // gives 1440. Measuring from the previous mouse position instead would give other values.
        EXPECT_DOUBLE_EQ(gui_.Left(), 2055);
        EXPECT_DOUBLE_EQ(gui_.Top(), 1440);
        (gui_.*h.up)(Mouse(forms::LeftButton, 255, 90));
        EXPECT_FALSE(gui_.IsDragging);
        EXPECT_TRUE(gui_.Timer1.Enabled());
        (gui_.*h.move)(Mouse(0, 900, 450));
        EXPECT_DOUBLE_EQ(gui_.Left(), 2055);
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

// Both halves go to the even neighbour: 100.5 to 100 and 101.5 to 102. Rounding halves up would
// give 101 for the first.
TEST_F(MainButtons, TheGrabbedPointIsKeptInWholeTwipsHalvesToEven)
{
    gui_.TitleLabel_MouseDown(Mouse(forms::LeftButton, 100.5, 101.5));
    EXPECT_EQ(gui_.DragStartX, 100);
    EXPECT_EQ(gui_.DragStartY, 102);
    gui_.TitleLabel_MouseUp(Mouse(forms::LeftButton));
}

TEST_F(MainButtons, ARightButtonDragAsksToCloseAndDoesNotMoveTheWindow)
{
    gui_.Move(1500, 1200);
    gui_.DragFormBar_MouseDown(Mouse(forms::RightButton, 300, 150));  // answered No
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, "Close the PNT App?");
    EXPECT_EQ(boxes_.Last().Title, "Close PNT");
    EXPECT_EQ(boxes_.Last().Style, forms::vbYesNo | forms::vbQuestion);
    // The same distance as in the drag test, where it moves the window to 2100, 1500. Here no drag
    // was started, so nothing may move.
    gui_.DragFormBar_MouseMove(Mouse(forms::RightButton, 900, 450));
    gui_.DragFormBar_MouseUp(Mouse(forms::RightButton, 900, 450));
    EXPECT_DOUBLE_EQ(gui_.Left(), 1500);
    EXPECT_DOUBLE_EQ(gui_.Top(), 1200);
    EXPECT_TRUE(gui_.IsLoaded());
}

// SaveRestoreListState brings items back unchecked. Comparing the check marks too would therefore
// reveal a press that rebuilt the list that way.
TEST_F(MainButtons, PressingAHandleKeepsTheGameListExactlyAsItWas)
{
    FillGames();
    const std::vector<Row> before = Rows();
    gui_.TitleLabel_MouseDown(Mouse(forms::LeftButton, 300, 150));
    gui_.TitleLabel_MouseUp(Mouse(forms::LeftButton, 300, 150));
    EXPECT_TRUE(Rows() == before);
    EXPECT_EQ(gui_.GameList.SelectedIndex(), 12);

    gui_.DragFormBar_MouseDown(Mouse(forms::RightButton, 300, 150));  // No
    gui_.DragFormBar_MouseUp(Mouse(forms::RightButton, 300, 150));
    EXPECT_TRUE(Rows() == before);
    EXPECT_EQ(gui_.GameList.SelectedIndex(), 12);
}

TEST_F(MainButtons, NoToTheCloseQuestionEndsTheDragAndTheTimerRunsAgain)
{
    FillGames();
    const std::vector<Row> before = Rows();
    gui_.Move(1500, 1200);
    gui_.TitleLabel_MouseDown(Mouse(forms::LeftButton, 300, 150));
    // The right button too; its box takes the mouse, so no release follows.
    gui_.TitleLabel_MouseDown(Mouse(forms::RightButton, 300, 150));
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_FALSE(gui_.IsDragging);
    EXPECT_TRUE(gui_.Timer1.Enabled());
    EXPECT_TRUE(Rows() == before);
    // If IsDragging had stayed set, this late move would shift the window by 600 twips.
    gui_.TitleLabel_MouseMove(Mouse(forms::LeftButton, 900, 450));
    EXPECT_DOUBLE_EQ(gui_.Left(), 1500);
}

TEST_F(MainButtons, YesToTheCloseQuestionEndsTheProgram)
{
    // The answer must be set before the press, because the box is raised and answered inside the
    // handler.
    boxes_.Answer(forms::vbYes);
    gui_.TitleLabel_MouseDown(Mouse(forms::RightButton, 300, 150));
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_FALSE(gui_.IsLoaded());
}

// A plain path and a file: address both fail to count as a web address, and each gives one box,
// not one per attempted way of opening it.
TEST_F(MainButtons, ADownloadsPageThatIsNoWebAddressIsReportedOncePerDoubleClick)
{
    for (const char* ini : {"[SETUP]\r\nDownloadsPage=C:\\no\\such\\folder\\pnt_downloads.html\r\n",
                            "[SETUP]\r\nDownloadsPage=file:///C:/no/such/pnt_downloads.html\r\n"}) {
        SCOPED_TRACE(ini);
        formstest::ScopedTempDir dir;
        dir.Write("PNT.ini", ini);
        // Makes the program read PNT.ini from the temporary folder. Declared after dir, it is
        // undone before that folder object is destroyed.
        formstest::ScopedAppPath app(dir.Path());
        // The count is per double-click, so the box of the previous address must not be included.
        boxes_.Clear();
        gui_.TitleLabel_DblClick();
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(boxes_.Last().Text, "Web Page not Opened");
        EXPECT_EQ(boxes_.Last().Title, "URL Failed");
        EXPECT_EQ(boxes_.Last().Style, forms::vbOKOnly | forms::vbExclamation);
    }
}

}  // namespace
