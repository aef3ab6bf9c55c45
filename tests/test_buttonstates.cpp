// SetButtonState: a skinned button's picture and caption are enabled and
// shown together, a disabled one gets no mouse events, other actions and bad
// indexes change nothing.
#include <gtest/gtest.h>

#include "mainwindow/GUI.h"
#include "skins/ButtonStates.h"
#include "support/FormsTestUtil.h"

#include <windows.h>

using mSkinCustomize::SetButtonState;

namespace {

struct ButtonLook {
    bool imageEnabled, labelEnabled, imageVisible, labelVisible;
    bool operator==(const ButtonLook& o) const
    {
        return imageEnabled == o.imageEnabled && labelEnabled == o.labelEnabled &&
               imageVisible == o.imageVisible && labelVisible == o.labelVisible;
    }
};

ButtonLook LookOf(GUI& gui, int i)
{
    return {gui.BtnImageBox(i).Enabled(), gui.BtnLabel(i).Enabled(), gui.BtnImageBox(i).Visible(),
            gui.BtnLabel(i).Visible()};
}

void Reset(GUI& gui)
{
    for (int i = 0; i < GUI::kButtonCount; ++i) {
        SetButtonState(gui, i, 0, true);
        SetButtonState(gui, i, 1, true);
    }
}

}  // namespace

TEST(ButtonStates, ChangeTheImageAndTheLabelTogether)
{
    GUI& gui = GUIForm();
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
    for (int i = 0; i < GUI::kButtonCount; ++i) {
        for (const Case& c : cases) {
            Reset(gui);
            EXPECT_TRUE(SetButtonState(gui, i, c.action, c.value));
            EXPECT_TRUE(LookOf(gui, i) == c.expected) << "button " << i << " action " << c.action;
            for (int other = 0; other < GUI::kButtonCount; ++other) {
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
    GUI& gui = GUIForm();
    Reset(gui);
    for (int bad : {-1, 8, 100}) {
        EXPECT_FALSE(SetButtonState(gui, bad, 0, false));
        EXPECT_FALSE(SetButtonState(gui, bad, 1, false));
    }
    for (int i = 0; i < GUI::kButtonCount; ++i) EXPECT_TRUE(LookOf(gui, i) == (ButtonLook{true, true, true, true}));
}

TEST(ButtonStates, ADisabledButtonCanBeNeitherPressedNorReleased)
{
    GUI& gui = GUIForm();
    Reset(gui);
    ASSERT_TRUE(gui.Load());
    int events = 0;
    auto count = [&](int, const forms::MouseEventArgs&) { ++events; };
    gui.BtnImageBox.Handle(&forms::Image::OnMouseDown, count);
    gui.BtnImageBox.Handle(&forms::Image::OnMouseUp, count);
    gui.BtnLabel.Handle(&forms::Label::OnMouseDown, count);
    gui.BtnLabel.Handle(&forms::Label::OnMouseUp, count);
    SetButtonState(gui, 0, 0, false);
    RECT img = gui.BtnImageBox(0).PixelRectInForm();
    for (POINT p : {formstest::CenterOf(gui.BtnLabel(0)), POINT{img.left + 1, img.top + 1}}) {
        formstest::ClickAt(gui, p);
        formstest::MouseAt(gui, WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
        formstest::MouseAt(gui, WM_RBUTTONUP, p.x, p.y, 0);
    }
    EXPECT_EQ(events, 0);
    SetButtonState(gui, 0, 0, true);
    formstest::ClickAt(gui, formstest::CenterOf(gui.BtnLabel(0)));
    EXPECT_EQ(events, 2);  // enabled again: press and release
    // Hidden, the button is not there for the mouse either.
    SetButtonState(gui, 1, 1, false);
    events = 0;
    formstest::ClickAt(gui, formstest::CenterOf(gui.BtnLabel(1)));
    EXPECT_EQ(events, 0);
    Reset(gui);
    for (int i = 0; i < GUI::kButtonCount; ++i) {
        gui.BtnImageBox(i).OnMouseDown = gui.BtnImageBox(i).OnMouseUp = nullptr;
        gui.BtnLabel(i).OnMouseDown = gui.BtnLabel(i).OnMouseUp = nullptr;
    }
    gui.Unload();
}
