// The main window's design: a borderless, unowned top-level window with its
// own taskbar button, every named control, in the stacking the skin relies on.
#include <gtest/gtest.h>

#include "mainwindow/GUI.h"
#include "recipes/GameRecipe.h"
#include "recipes/GameStatus.h"
#include "support/FormsTestUtil.h"

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

// Works on the single window that GUIForm() returns, asking Win32 and the form's own controls what
// the user would see and sending real mouse input. Tests that need a live window load it, and
// unload it before they end; the others use the controls without a Load call. Because the window
// is shared, a test that changes texts, handlers or buttons puts them back for the next one. The
// last tests hand the same window to the engine as its GameView and check that each call reaches
// the right controls.
TEST(MainWindow, IsABorderlessUnownedTopLevelWindowCaptionedPantaro)
{
    formstest::ScopedEndProgram end;  // the unload ends the program
    formstest::ScopedMessageBoxes boxes(forms::vbOK);
    GUI& gui = GUIForm();
    EXPECT_EQ(&gui, &GUIForm());  // one instance
    ASSERT_TRUE(gui.Load());
    HWND w = gui.hWnd();
    char caption[64] = {};
    GetWindowTextA(w, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Pantaro");
    LONG style = GetWindowLongA(w, GWL_STYLE);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);  // its own taskbar button, also once layered
    EXPECT_EQ(GetParent(w), nullptr);
    // The load applies the bundled skin: its translucency makes the window
    // layered (the whole extended style) and the start-up shows it.
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_FALSE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_DOUBLE_EQ(gui.ScaleWidth(), gui.Width());
    gui.Unload();
}

TEST(MainWindow, HasEveryNamedControlInItsOrder)
{
    // No Load call here: the names, order, tips and sizes are checked as the design sets them.
    GUI& gui = GUIForm();
    std::vector<std::string> names;
    // Members of a control array share one name, so the index is added to tell them apart, as in
    // "BtnImageBox(3)".
    for (forms::Control* c : gui.Controls())
        names.push_back(c->Name() + (c->IsArrayMember() ? "(" + std::to_string(c->Index()) + ")" : ""));
    std::vector<std::string> expected = {"BackGroundImage", "DragFormBar", "Logo", "TitleLabel", "GameList",
                                         "ResListBox", "PathLbl", "StatusLbl"};
    // All eight pictures come before all eight captions. The list runs from the bottom of the
    // stacking upwards, so each caption ends up above its picture, which
    // EachButtonCaptionLiesOverItsPicture relies on.
    for (int i = 0; i < 8; ++i) expected.push_back("BtnImageBox(" + std::to_string(i) + ")");
    for (int i = 0; i < 8; ++i) expected.push_back("BtnLabel(" + std::to_string(i) + ")");
    for (const char* n : {"Timer1", "Command1", "Command2", "Command3", "Command4"}) expected.push_back(n);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(gui.Controls().front(), &gui.BackGroundImage);  // bottom of the stacking order
    EXPECT_TRUE(gui.GameList.CheckBoxes());
    EXPECT_EQ(gui.TitleLabel.ToolTipText(), "Double click to visit the Velkor website");
    EXPECT_EQ(gui.GameList.ToolTipText(), "Right Click toggles between full list and detected list.");
    EXPECT_EQ(gui.Timer1.Interval(), 50u);
    EXPECT_TRUE(gui.Timer1.Enabled());
    for (forms::CommandButton* b : {&gui.Command1, &gui.Command2, &gui.Command3, &gui.Command4}) {
        EXPECT_FALSE(b->Visible()) << b->Name();
        EXPECT_FALSE(b->Enabled()) << b->Name();
        EXPECT_DOUBLE_EQ(b->Width(), 195);
        EXPECT_DOUBLE_EQ(b->Height(), 195);
    }
}

// The start-up disables the first four buttons until a game is chosen.
static void EnableAndShowEveryButton(GUI& gui)
{
    for (int i = 0; i < GUI::kButtonCount; ++i) {
        gui.SetButtonEnabled(static_cast<mOptimize::ButtonIndex>(i), true);
        gui.SetButtonVisible(static_cast<mOptimize::ButtonIndex>(i), true);
    }
}

TEST(MainWindow, EachButtonCaptionLiesOverItsPicture)
{
    formstest::ScopedEndProgram end;  // the unload ends the program
    formstest::ScopedMessageBoxes boxes(forms::vbOK);
    GUI& gui = GUIForm();
    ASSERT_TRUE(gui.Load());
    EnableAndShowEveryButton(gui);
    std::vector<int> pressedImages, pressedLabels;
    // Handle attaches one handler to the whole control array, and the handler is told which member
    // was pressed through Index.
    gui.BtnImageBox.Handle(&forms::Image::OnMouseDown,
                           [&](int Index, const forms::MouseEventArgs&) { pressedImages.push_back(Index); });
    gui.BtnLabel.Handle(&forms::Label::OnMouseDown,
                        [&](int Index, const forms::MouseEventArgs&) { pressedLabels.push_back(Index); });
    // Each round presses twice, once on the caption and once on bare picture, so each list should
    // end up holding 0 to 7 once and in order. A press that reached both controls, or the wrong
    // one, would add an extra number.
    for (int i = 0; i < GUI::kButtonCount; ++i) {
        POINT label = formstest::CenterOf(gui.BtnLabel(i));
        EXPECT_EQ(gui.ElementAt(label), &gui.BtnLabel(i)) << i;
        // Beside the caption but on the picture, the picture takes the press.
        RECT img = gui.BtnImageBox(i).PixelRectInForm();
        // One pixel inside the picture's top left corner, where the caption does not reach.
        POINT corner{img.left + 1, img.top + 1};
        EXPECT_EQ(gui.ElementAt(corner), &gui.BtnImageBox(i)) << i;
        formstest::ClickAt(gui, label);
        formstest::ClickAt(gui, corner);
    }
    EXPECT_EQ(pressedLabels, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(pressedImages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The handlers hold references to this test's local vectors while the window lives on, so a
    // later press would write into vectors that no longer exist.
    for (int i = 0; i < GUI::kButtonCount; ++i) {
        gui.BtnImageBox(i).OnMouseDown = nullptr;
        gui.BtnLabel(i).OnMouseDown = nullptr;
    }
    gui.Unload();
}

namespace {

// Callback for EnumThreadWindows. lp points to a pair: first is the owner window to look for,
// second receives the tooltip window and stays null when there is none. Checking the owner as well
// as the class passes over tooltips that belong to other windows. Returning FALSE ends the search
// at the first match.
BOOL CALLBACK FindToolTip(HWND w, LPARAM lp)
{
    auto* pair = reinterpret_cast<std::pair<HWND, HWND>*>(lp);
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof(cls));
    if (lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0 && GetWindow(w, GW_OWNER) == pair->first) {
        pair->second = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

TEST(MainWindow, DesignToolTipsAreShownAndCanBeRemoved)
{
    formstest::ScopedEndProgram end;  // the unload ends the program
    formstest::ScopedMessageBoxes boxes(forms::vbOK);
    GUI& gui = GUIForm();
    ASSERT_TRUE(gui.Load());
    std::pair<HWND, HWND> found{gui.hWnd(), nullptr};
    // EnumThreadWindows itself returns FALSE when the callback stops it early, so success is
    // judged by found.second and not by the return value.
    EnumThreadWindows(GetCurrentThreadId(), FindToolTip, reinterpret_cast<LPARAM>(&found));
    ASSERT_NE(found.second, nullptr);
    EXPECT_EQ(SendMessageA(found.second, TTM_GETTOOLCOUNT, 0, 0), 2);  // the title and the game list
    std::string saved = gui.GameList.ToolTipText();
    // An empty text takes the control out of the tooltip window altogether, so the count drops
    // from 2 to 1.
    gui.GameList.SetToolTipText("");  // as the first press in the list does
    EXPECT_EQ(SendMessageA(found.second, TTM_GETTOOLCOUNT, 0, 0), 1);
    // The text belongs to the shared window, and the next test needs the list to have its tip.
    gui.GameList.SetToolTipText(saved);
    gui.Unload();
}

TEST(MainWindow, AMouseMoveOverAControlWithATipShowsTheTip)
{
    formstest::ScopedEndProgram end;  // the unload ends the program
    formstest::ScopedMessageBoxes boxes(forms::vbOK);
    GUI& gui = GUIForm();
    ASSERT_TRUE(gui.Load());
    gui.Show();
    std::pair<HWND, HWND> found{gui.hWnd(), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindToolTip, reinterpret_cast<LPARAM>(&found));
    ASSERT_NE(found.second, nullptr);
    RECT r;
    GetWindowRect(gui.GameList.hWnd(), &r);
    // The real pointer is moved too, because a tooltip control looks at where the pointer is and
    // not only at the message it is passed. SetCursorPos takes screen coordinates, the message
    // below coordinates within the list, hence the window's corner is added here.
    SetCursorPos(r.left + 20, r.top + 20);
    SendMessageA(gui.GameList.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    TOOLINFOA ti{};
    // The structure's size without its last member, lpReserved. Common controls before version 6
    // refuse the full size, and the query below would then fail.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    // The tip appears only after a delay run by a timer, so messages must be pumped while waiting.
    // TTM_GETCURRENTTOOLA answers nonzero once a tool is current and fills ti with it.
    bool shown = formstest::PumpUntil(
        [&] { return SendMessageA(found.second, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti)) != 0; }, 3000);
    EXPECT_TRUE(shown);
    // Tools are identified by their control's window handle, which shows that the tip is the
    // list's and not the title's.
    EXPECT_EQ(ti.uId, reinterpret_cast<UINT_PTR>(gui.GameList.hWnd()));
    gui.Unload();
}

// The main window as the engine's view: what the engine tells it lands on
// its own controls, a button's picture and caption together.
TEST(MainWindowView, StatusPathAndResolutionListGoToTheirControls)
{
    GUI& gui = GUIForm();
    // Calls go through the base type, as the engine makes them, so it is the window's overrides
    // that are tested.
    mOptimize::GameView& view = gui;
    EXPECT_EQ(&view.GameListView(), &gui.GameList);

    view.SetPathColour(0x00C00000);
    view.SetPathCaption("C:\\Games\\Racer");
    // The state colour becomes the status label's background, but the path label's text colour.
    view.SetStatusLine(0x0000C000, "Game has been optimized");
    EXPECT_EQ(gui.PathLbl.ForeColor(), 0x00C00000u);
    EXPECT_EQ(gui.PathLbl.Caption(), "C:\\Games\\Racer");
    EXPECT_EQ(gui.StatusLbl.BackColor(), 0x0000C000u);
    EXPECT_EQ(gui.StatusLbl.Caption(), "Game has been optimized");

    gui.ResListBox.Clear();
    // With no entry selected the answer is nullopt, not an empty string.
    EXPECT_EQ(view.SelectedResolution(), std::nullopt);
    gui.ResListBox.Add("3840x1024");
    // The second entry is selected so that an answer which simply took the first one would be
    // noticed.
    gui.ResListBox.Add("5760x1200").SetSelected(true);
    EXPECT_EQ(view.SelectedResolution(), std::optional<std::string>("5760x1200"));

    // Both properties are switched on first, so hiding has to change each of them.
    gui.ResListBox.SetEnabled(true);
    gui.ResListBox.SetVisible(true);
    view.HideResolutionList();
    EXPECT_FALSE(gui.ResListBox.Enabled());
    EXPECT_FALSE(gui.ResListBox.Visible());
    // Puts the shared list back in use, since hiding also disabled it.
    gui.ResListBox.SetEnabled(true);
    gui.ResListBox.SetVisible(true);
    gui.ResListBox.Clear();
    view.SetPathCaption("");
}

// Everything starts enabled and shown. Each button in turn is switched off and on again, and while
// it is off the other seven must be untouched, which catches a call that lands on the wrong index.
TEST(MainWindowView, ButtonsChangeTheirPictureAndCaptionTogether)
{
    GUI& gui = GUIForm();
    EnableAndShowEveryButton(gui);
    mOptimize::GameView& view = gui;
    using mOptimize::ButtonIndex;
    for (int b = 0; b < GUI::kButtonCount; ++b) {
        const ButtonIndex button = static_cast<ButtonIndex>(b);
        view.SetButtonEnabled(button, false);
        view.SetButtonVisible(button, false);
        EXPECT_FALSE(gui.BtnImageBox(b).Enabled() || gui.BtnLabel(b).Enabled()) << b;
        EXPECT_FALSE(gui.BtnImageBox(b).Visible() || gui.BtnLabel(b).Visible()) << b;
        for (int other = 0; other < GUI::kButtonCount; ++other) {
            if (other == b) continue;
            EXPECT_TRUE(gui.BtnImageBox(other).Enabled() && gui.BtnLabel(other).Visible()) << b << " " << other;
        }
        view.SetButtonEnabled(button, true);
        view.SetButtonVisible(button, true);
        EXPECT_TRUE(gui.BtnImageBox(b).Enabled() && gui.BtnLabel(b).Enabled()) << b;
        EXPECT_TRUE(gui.BtnImageBox(b).Visible() && gui.BtnLabel(b).Visible()) << b;
    }
}

// The engine's status update on the main window: the game's item, both
// labels and the buttons, as the engine decides them.
TEST(MainWindowView, TheEnginesStatusShowsOnTheWindow)
{
    GUI& gui = GUIForm();
    // The engine picks the status text by comparing colours, so the two states need different
    // values here; with equal ones the optimized text would be found first.
    mOptimize::GO_Color = 0x0000C000;
    mOptimize::GND_Color = 0x00808080;
    gui.GameList.Clear();
    // The check mark, the Optimize button and the View button all start opposite to the expected
    // result, so the update has to change each of them.
    gui.GameList.Add("Racer").SetChecked(true);
    gui.SetButtonEnabled(mOptimize::kOptimizeButton, true);
    gui.SetButtonVisible(mOptimize::kViewButton, false);
    mOptimize::CurrentGame = GameRecipe();  // not found
    mOptimize::CurrentGame.GameName = "Racer";
    // The window itself is passed as the view, and 1 is the item added above.
    mOptimize::UpdateGameStatus(gui, 1);
    EXPECT_EQ(gui.GameList.Item(1).ForeColor(), 0x00808080u);
    EXPECT_FALSE(gui.GameList.Item(1).Checked());
    EXPECT_EQ(gui.PathLbl.ForeColor(), 0x00808080u);
    EXPECT_EQ(gui.StatusLbl.BackColor(), 0x00808080u);
    EXPECT_EQ(gui.StatusLbl.Caption(), mOptimize::StatusTextNotDetected);
    EXPECT_FALSE(gui.BtnImageBox(mOptimize::kOptimizeButton).Enabled());
    EXPECT_FALSE(gui.BtnLabel(mOptimize::kOptimizeButton).Enabled());
    EXPECT_TRUE(gui.BtnImageBox(mOptimize::kViewButton).Visible() && gui.BtnLabel(mOptimize::kViewButton).Visible());
    // The update for an undetected game leaves buttons disabled; they are switched on again for
    // whichever test uses the window next.
    for (int b = 0; b < GUI::kButtonCount; ++b) {
        gui.SetButtonEnabled(static_cast<mOptimize::ButtonIndex>(b), true);
        gui.SetButtonVisible(static_cast<mOptimize::ButtonIndex>(b), true);
    }
    gui.GameList.Clear();
    mOptimize::CurrentGame = GameRecipe();
}
