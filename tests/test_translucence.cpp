// A form made a layered window of uniform opacity.
#include <gtest/gtest.h>

#include "forms/Controls.h"
#include "forms/Translucence.h"
#include "support/FormsTestUtil.h"

namespace {

struct PlainForm : forms::Form {
    explicit PlainForm(forms::BorderStyle border, bool inTaskbar = true) : forms::Form("PlainForm")
    {
        SetBorderStyle(border);
        SetShowInTaskbar(inTaskbar);
        Move(1500, 1500, 6000, 4500);
    }
    forms::Label Label1{*this, "Label1"};
};

struct Layered {
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0xFFFFFFFF;
};

Layered ReadBack(HWND wnd)
{
    Layered l;
    EXPECT_TRUE(GetLayeredWindowAttributes(wnd, &l.key, &l.alpha, &l.flags));
    return l;
}

TEST(Translucence, EveryLevelIsKeptAsTheWindowsAlpha)
{
    PlainForm form(forms::BorderStyle::None);
    form.Show();
    cTranslucence translucence;
    for (int level : {0, 1, 128, 200, 254, 255}) {
        EXPECT_TRUE(translucence.TranslucentForm(form, static_cast<uint8_t>(level))) << level;
        const Layered l = ReadBack(form.hWnd());
        EXPECT_EQ(l.alpha, level);
        EXPECT_EQ(l.flags, static_cast<DWORD>(LWA_ALPHA));
        EXPECT_EQ(l.key, 0u);
        // Even fully transparent, the window is still there and shown.
        EXPECT_TRUE(IsWindowVisible(form.hWnd())) << level;
    }
    form.Unload();
}

TEST(Translucence, ExtendedStyleBecomesLayeredAlone)
{
    const forms::BorderStyle borders[] = {forms::BorderStyle::None, forms::BorderStyle::Sizable,
                                          forms::BorderStyle::FixedToolWindow};
    for (forms::BorderStyle border : borders) {
        PlainForm form(border);
        ASSERT_TRUE(form.Load());
        // Give it extended styles of its own, to see that they are replaced.
        SetWindowLongA(form.hWnd(), GWL_EXSTYLE,
                       GetWindowLongA(form.hWnd(), GWL_EXSTYLE) | WS_EX_TOPMOST | WS_EX_ACCEPTFILES);
        EXPECT_TRUE(cTranslucence().TranslucentForm(form, 100));
        // The system itself keeps WS_EX_WINDOWEDGE on a window with a sizing or
        // dialog frame, whatever the program sets.
        const DWORD style = static_cast<DWORD>(GetWindowLongA(form.hWnd(), GWL_EXSTYLE));
        EXPECT_EQ(style & ~static_cast<DWORD>(WS_EX_WINDOWEDGE), static_cast<DWORD>(WS_EX_LAYERED))
            << static_cast<int>(border);
        if (border == forms::BorderStyle::None) {
            EXPECT_EQ(style, static_cast<DWORD>(WS_EX_LAYERED));
        }
        form.Unload();
    }
}

TEST(Translucence, AnEarlierErrorCodeDoesNotMakeSuccessAFailure)
{
    PlainForm form(forms::BorderStyle::None);
    ASSERT_TRUE(form.Load());
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_TRUE(cTranslucence().TranslucentForm(form, 180));
    EXPECT_EQ(ReadBack(form.hWnd()).alpha, 180);
    form.Unload();
}

TEST(Translucence, FormWithoutWindowFails)
{
    PlainForm form(forms::BorderStyle::None);
    EXPECT_FALSE(cTranslucence().TranslucentForm(form, 180));
    ASSERT_TRUE(form.Load());
    form.Unload();
    EXPECT_FALSE(cTranslucence().TranslucentForm(form, 180));
}

TEST(Translucence, TaskbarFormStaysUnowned)
{
    // An unowned top-level window without WS_EX_TOOLWINDOW keeps its taskbar
    // button; replacing the extended style must not change the owner.
    PlainForm form(forms::BorderStyle::None, true);
    form.Show();
    ASSERT_EQ(GetWindow(form.hWnd(), GW_OWNER), nullptr);
    EXPECT_TRUE(cTranslucence().TranslucentForm(form, 128));
    EXPECT_EQ(GetWindow(form.hWnd(), GW_OWNER), nullptr);
    EXPECT_EQ(GetWindowLongA(form.hWnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(GetWindowLongA(form.hWnd(), GWL_STYLE) & WS_CHILD, 0);
    form.Unload();
}

}  // namespace
