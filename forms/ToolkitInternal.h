// Pieces of the forms layer shared by its own source files; not for callers.
#pragma once

#include "forms/ElementHost.h"
#include "forms/Forms.h"

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

namespace forms {

// Form internals that the controls reach (the form keeps them private).
struct FormAccess {
    static ElementHost& Host(Form& f) { return *f.host_; }
    static void CreateControlWindow(Control& c, HWND formWnd) { c.CreateWindowFor(formWnd); }
    static void Paint(Control& c, HDC dc) { c.Paint(dc); }
};

namespace detail {

// Common controls and OLE (picture loading) are set up once, on first use.
void EnsureToolkitInit();

// The desktop's density as measured at start (fixed for the process).
int MeasuredDpi();

// The loaded forms, in load order (the message loop's list).
std::vector<Form*>& LoadedFormList();
// Wakes a GetMessage wait so that a loop looks at its end condition again.
void WakeMessageLoop();
// Tells the user of the exception being handled (only inside a catch block),
// as RaiseEvent says (forms/Forms.h).
void ReportEventFailure() noexcept;

// Nearest whole number, halves to even.
inline long RoundEven(double v) { return std::lrint(v); }

// The keyboard's shift state as events carry it (1 shift, 2 ctrl, 4 alt).
int ShiftState();
// Raises a key-up event, if handled, for a WM_KEYUP's wParam.
void RaiseKeyUp(const KeyHandler& handler, WPARAM wp);
// The mouse buttons held, from a mouse message's wParam (1 left, 2 right, 4 middle).
int ButtonsFromKeys(WPARAM wp);

// A font for a FontSpec at the density in use.
HFONT CreateFontFor(const FontSpec& spec, bool forceBold = false);

// Marks a child window as the window of a control, so that the form can
// reflect notifications to it.
void AttachControl(HWND wnd, Control* c);
void DetachControl(HWND wnd);
Control* ControlFromWindow(HWND wnd);

// Program-modal windows (modal forms, message boxes): disables every loaded
// form that is enabled, except `keep`, and answers the windows it disabled.
std::vector<HWND> DisableFormsExcept(HWND keep);
// Enables those windows again (the ones that still exist), last disabled first.
void EnableWindows(const std::vector<HWND>& windows);

// Child window ids.
int NextChildId();

// Mouse arguments for a point of a control's window (client pixels).
MouseEventArgs MouseArgsAt(const Control& c, int button, int xPx, int yPx);

}  // namespace detail
}  // namespace forms
