// SetButtonState: a skinned button's picture and caption are enabled and
// shown together, a disabled one gets no mouse events, other actions and bad
// indexes change nothing.
#include <gtest/gtest.h>

#include "skins/ButtonStates.h"
#include "skins/SkinnedWindow.h"
#include "support/FormsTestUtil.h"

#include <windows.h>

using mOptimize::kOptimizeButton;
using mOptimize::kRestoreButton;
using mSkinCustomize::kButtonEnabled;
using mSkinCustomize::kButtonVisible;
using mSkinCustomize::SetButtonState;
using mSkinCustomize::SkinnedWindow;

namespace {

// A skinned window with its eight buttons in a column, each caption lying
// over its picture.
SkinnedWindow& Window()
{
    // The window is built on first use, shared by the tests of this file and never deleted. State
    // therefore carries over from one test to the next, which is why they call Reset.
    static SkinnedWindow* window = [] {
        auto* w = new SkinnedWindow("ButtonStatesWindow");
        w->Move(0, 0, 4000, 6000);
        for (int i = 0; i < SkinnedWindow::kButtonCount; ++i) {
            // Buttons are 600 apart and 480 high, so they do not overlap. The last one starts at
            // 300 + 7 * 600 = 4500 and ends at 4980, inside the form's 6000.
            const double top = 300 + i * 600;
            w->BtnImageBox(i).Move(600, top, 1800, 480);
            // The caption starts 120 below the picture's top, which leaves a strip where only the
            // picture can be hit. The mouse test relies on that strip.
            w->BtnLabel(i).Move(600, top + 120, 1800, 255);
        }
        return w;
    }();
    return *window;
}

struct ButtonLook {
    bool imageEnabled, labelEnabled, imageVisible, labelVisible;
    bool operator==(const ButtonLook& o) const
    {
        return imageEnabled == o.imageEnabled && labelEnabled == o.labelEnabled &&
               imageVisible == o.imageVisible && labelVisible == o.labelVisible;
    }
};

ButtonLook LookOf(SkinnedWindow& gui, int i)
{
    return {gui.BtnImageBox(i).Enabled(), gui.BtnLabel(i).Enabled(), gui.BtnImageBox(i).Visible(),
            gui.BtnLabel(i).Visible()};
}

// Action 0 sets enabled and action 1 sets visible. The helper goes through SetButtonState itself,
// so a broken "true" branch would show up as failures in the tests that begin with it.
void Reset(SkinnedWindow& gui)
{
    for (int i = 0; i < SkinnedWindow::kButtonCount; ++i) {
        SetButtonState(gui, i, 0, true);
        SetButtonState(gui, i, 1, true);
    }
}

}  // namespace

TEST(ButtonStates, ChangeTheImageAndTheLabelTogether)
{
    SkinnedWindow& gui = Window();
    struct Case {
        int action;
        bool value;
        ButtonLook expected;
    } cases[] = {
        {0, false, {false, false, true, true}},  // disabled but still shown
        {0, true, {true, true, true, true}},
        {1, false, {true, true, false, false}},  // hidden, still enabled
        {1, true, {true, true, true, true}},
        {2, false, {true, true, true, true}},    // another action changes nothing
        {-1, false, {true, true, true, true}},
    };
    for (int i = 0; i < SkinnedWindow::kButtonCount; ++i) {
        for (const Case& c : cases) {
            // Resetting before each case makes the expected look depend on that one call alone.
            Reset(gui);
            // The result tells whether the index was valid, not whether something changed: the
            // unknown actions 2 and -1 also return true.
            EXPECT_TRUE(SetButtonState(gui, i, c.action, c.value));
            EXPECT_TRUE(LookOf(gui, i) == c.expected) << "button " << i << " action " << c.action;
            // The other seven buttons must stay enabled and visible, which catches a change made
            // to the wrong index or to the whole array.
            for (int other = 0; other < SkinnedWindow::kButtonCount; ++other) {
                if (other != i) {
                    EXPECT_TRUE(LookOf(gui, other) == (ButtonLook{true, true, true, true})) << other;
                }
            }
        }
    }
    Reset(gui);
}

TEST(ButtonStates, AnIndexOutsideTheButtonsChangesNothing)
{
    SkinnedWindow& gui = Window();
    Reset(gui);
    for (int bad : {-1, 8, 100}) {
        EXPECT_FALSE(SetButtonState(gui, bad, 0, false));
        EXPECT_FALSE(SetButtonState(gui, bad, 1, false));
    }
    // All eight are checked because a bad index could reach a valid button, for example 8 wrapping
    // round to 0.
    for (int i = 0; i < SkinnedWindow::kButtonCount; ++i)
        EXPECT_TRUE(LookOf(gui, i) == (ButtonLook{true, true, true, true})) << i;
}

TEST(ButtonStates, ADisabledButtonCanBeNeitherPressedNorReleased)
{
    SkinnedWindow& gui = Window();
    Reset(gui);
    ASSERT_TRUE(gui.Load());
    int events = 0;
    // The counter is a local captured by reference, while the window outlives this test. The
    // handlers must therefore be removed before the test ends.
    auto count = [&](int, const forms::MouseEventArgs&) { ++events; };
    // Press and release are hooked on both control arrays, so an event is counted whether the
    // picture or the caption receives it.
    gui.BtnImageBox.Handle(&forms::Image::OnMouseDown, count);
    gui.BtnImageBox.Handle(&forms::Image::OnMouseUp, count);
    gui.BtnLabel.Handle(&forms::Label::OnMouseDown, count);
    gui.BtnLabel.Handle(&forms::Label::OnMouseUp, count);
    SetButtonState(gui, kOptimizeButton, kButtonEnabled, false);
    RECT img = gui.BtnImageBox(kOptimizeButton).PixelRectInForm();
    // The first point lies on the caption. The second is one pixel inside the picture's corner,
    // above the caption, so it reaches the picture alone.
    for (POINT p : {formstest::CenterOf(gui.BtnLabel(kOptimizeButton)), POINT{img.left + 1, img.top + 1}}) {
        formstest::ClickAt(gui, p);
        // The right button is tried too, since a disabled control must ignore it just like the
        // left one.
        formstest::MouseAt(gui, WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
        formstest::MouseAt(gui, WM_RBUTTONUP, p.x, p.y, 0);
    }
    EXPECT_EQ(events, 0);
    SetButtonState(gui, kOptimizeButton, kButtonEnabled, true);
    formstest::ClickAt(gui, formstest::CenterOf(gui.BtnLabel(kOptimizeButton)));
    // This also shows that the point was a good one, so the zero above came from the disabled
    // state. Two events, not four, mean that only one of the two overlapping controls receives the
    // click.
    EXPECT_EQ(events, 2);  // enabled again: press and release
    // Hidden, the button is not there for the mouse either.
    SetButtonState(gui, kRestoreButton, kButtonVisible, false);
    // The two events just counted would otherwise spoil the next check.
    events = 0;
    formstest::ClickAt(gui, formstest::CenterOf(gui.BtnLabel(kRestoreButton)));
    EXPECT_EQ(events, 0);
    Reset(gui);
    for (int i = 0; i < SkinnedWindow::kButtonCount; ++i) {
        // Clearing the handlers drops the references to the local counter; a later click on the
        // shared window would otherwise write to a dead variable.
        gui.BtnImageBox(i).OnMouseDown = gui.BtnImageBox(i).OnMouseUp = nullptr;
        gui.BtnLabel(i).OnMouseDown = gui.BtnLabel(i).OnMouseUp = nullptr;
    }
    gui.Unload();
}
