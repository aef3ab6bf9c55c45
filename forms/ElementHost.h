// The host of a form's windowless elements (labels, images, frames): it
// hit-tests them topmost first, gives the pressed element the mouse capture,
// turns presses into their mouse and click events, drags controls in
// AutomaticDrag mode, shows their cursors and keeps their tool-tips. One per
// form, owned by it; not for callers outside the toolkit.
#pragma once

#include "forms/Forms.h"

#include <windows.h>

namespace forms {

class ElementHost {
public:
    explicit ElementHost(Form& form) : form_(form) {}
    ElementHost(const ElementHost&) = delete;
    ElementHost& operator=(const ElementHost&) = delete;

    // The form's window was made (the tool-tip window is made with it) / has gone.
    void Attach(HWND formWnd);
    void Detach();
    // A control is going: nothing may point at it any more.
    void Forget(Control* c);

    // The windowless element at a point of the client area (pixels), topmost
    // first; disabled elements are skipped by mouse delivery, not here.
    Control* ElementAt(POINT clientPx) const;
    // The control (windowed first, then windowless) under a point, as the drop target of a drag.
    Control* ControlAt(POINT clientPx) const;

    void InvalidateElement(const Control* c);
    // Paints the shown elements that meet the clip, in stacking order.
    void PaintElements(HDC dc, const RECT& clip);

    // Tool-tips: added or replaced for a control, removed, and fed with the
    // mouse messages of the form and of its controls' windows.
    void UpdateToolTip(Control* c);
    void RemoveToolTip(Control* c);
    void RelayToolTip(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

    // WM_SETCURSOR over the client area: true when an element's (or the
    // form's) custom pointer was set.
    bool UpdateCursor();

    // Starts dragging a control; the release drops it on the control below.
    void BeginDrag(Control* c);
    // A mouse message of the form's client area.
    void HandleMouse(UINT msg, WPARAM wp, LPARAM lp);
    // WM_CAPTURECHANGED: another window took the mouse, so the press ends here.
    void CaptureChanged(HWND newCapture);

private:
    void EndDrag(POINT clientPx);
    HWND FormWindow() const { return form_.hWnd(); }

    Form& form_;
    HWND toolTip_ = nullptr;          // owned by the form's window, goes with it
    Control* capture_ = nullptr;      // element that got the press
    Control* dragging_ = nullptr;     // control being dragged (AutomaticDrag)
    bool captureActive_ = false;
    bool pressDropped_ = false;       // the pressed element was disabled: the rest of the press goes nowhere
    Control* pressedForClick_ = nullptr;
};

}  // namespace forms
