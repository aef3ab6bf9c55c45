// The host of a form's windowless elements: hit test, paint order, capture,
// mouse and click events, drag and drop, cursors and tool-tips.
#include "forms/ElementHost.h"

#include "forms/ToolkitInternal.h"

#include <commctrl.h>

namespace forms {

// Makes the tool-tip window with the form's window as its owner, so the system destroys it
// together with the form and Detach only has to drop the handle. Until this has run, toolTip_ is
// null and the tool-tip methods return at once.
void ElementHost::Attach(HWND formWnd)
{
    toolTip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, formWnd, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
}

void ElementHost::Detach()
{
    toolTip_ = nullptr;
    capture_ = nullptr;
    dragging_ = nullptr;
    pressedForClick_ = nullptr;
    pressDropped_ = false;
}

// Clears each pointer that may hold the control, so that a handler which removes its own control
// in the middle of a press leaves nothing dangling. The tool-tip entry is keyed by the control's
// address or window, so this must run while both are still valid.
void ElementHost::Forget(Control* c)
{
    if (capture_ == c) capture_ = nullptr;
    if (dragging_ == c) dragging_ = nullptr;
    if (pressedForClick_ == c) pressedForClick_ = nullptr;
    if (FormWindow()) RemoveToolTip(c);
}

// Taking the capture again for the form's own window leaves the press alone. Any other value ends
// the press or drag without a MouseUp, click or drop; that includes null, which ReleaseCapture
// gives.
void ElementHost::CaptureChanged(HWND newCapture)
{
    if (newCapture == FormWindow()) return;
    capture_ = nullptr;
    captureActive_ = false;
    pressedForClick_ = nullptr;
    dragging_ = nullptr;
    pressDropped_ = false;
}

// Runs forward through controls_, so later controls are painted over earlier ones; ElementAt runs
// backward through the same list to find the one on top. SaveDC and RestoreDC keep the font,
// colours or clipping that one element selects from reaching the next.
void ElementHost::PaintElements(HDC dc, const RECT& clip)
{
    for (Control* c : form_.controls_) {
        if (!c->IsWindowless() || !c->IsShownInForm()) continue;
        RECT r = c->PixelRectInForm();
        RECT dummy;
        if (!IntersectRect(&dummy, &r, &clip)) continue;
        int saved = SaveDC(dc);
        FormAccess::Paint(*c, dc);
        RestoreDC(dc, saved);
    }
}

void ElementHost::InvalidateElement(const Control* c)
{
    // A hidden form is painted in full when it is shown.
    if (!FormWindow() || !c->HasGeometry() || !IsWindowVisible(FormWindow())) return;
    RECT r = c->PixelRectInForm();
    // One pixel more on each side: 10,10 to 50,30 becomes 9,9 to 51,31. FALSE asks for a repaint
    // without erasing the background first.
    InflateRect(&r, 1, 1);
    InvalidateRect(FormWindow(), &r, FALSE);
}

Control* ElementHost::ElementAt(POINT pt) const
{
    for (auto it = form_.controls_.rbegin(); it != form_.controls_.rend(); ++it) {
        Control* c = *it;
        if (!c->IsWindowless() || !c->IsShownInForm()) continue;
        RECT r = c->PixelRectInForm();
        if (PtInRect(&r, pt)) return c;
    }
    return nullptr;
}

// Child windows lie above whatever the form paints on its own surface, so they are tried before
// the windowless elements, whatever their places in the list.
Control* ElementHost::ControlAt(POINT pt) const
{
    for (auto it = form_.controls_.rbegin(); it != form_.controls_.rend(); ++it) {
        Control* c = *it;
        if (c->IsWindowless() || !c->hWnd() || !c->IsShownInForm()) continue;
        RECT r = c->PixelRectInForm();
        if (PtInRect(&r, pt)) return c;
    }
    return ElementAt(pt);
}


// --- tool-tips ---

void ElementHost::UpdateToolTip(Control* c)
{
    if (!toolTip_ || !FormWindow()) return;
    // Removing first makes this both add and replace, and leaves the control without a tip when
    // its text is now empty.
    RemoveToolTip(c);
    if (c->ToolTipText().empty() || !c->HasGeometry()) return;
    TOOLINFOA ti{};
    // The structure size without its newest field, which older versions of the common controls
    // also accept.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.uFlags = 0;  // fed by RelayToolTip, not by subclassing the windows
    ti.hwnd = FormWindow();
    ti.lpszText = const_cast<char*>(c->ToolTipText().c_str());
    if (c->hWnd()) {
        ti.uFlags |= TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(c->hWnd());
    } else {
        ti.uId = reinterpret_cast<UINT_PTR>(c);
        // The rectangle is copied into the tool-tip window here, so a windowless element that
        // moves or changes size keeps its old tip area until this is called again.
        ti.rect = c->PixelRectInForm();
    }
    SendMessageA(toolTip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void ElementHost::RelayToolTip(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!toolTip_) return;
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        MSG m{};
        m.hwnd = wnd;
        m.message = msg;
        m.wParam = wp;
        m.lParam = lp;
        m.time = static_cast<DWORD>(GetMessageTime());
        DWORD pos = GetMessagePos();
        // The cast to short keeps the sign: screen coordinates are negative on a monitor to the
        // left of or above the primary one.
        m.pt.x = static_cast<short>(LOWORD(pos));
        m.pt.y = static_cast<short>(HIWORD(pos));
        SendMessageA(toolTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
        break;
    }
    default:
        break;
    }
}

void ElementHost::RemoveToolTip(Control* c)
{
    if (!toolTip_) return;
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.hwnd = FormWindow();
    // Must build the same id as UpdateToolTip, the window handle or else the control's address, or
    // the entry is not found.
    ti.uId = c->hWnd() ? reinterpret_cast<UINT_PTR>(c->hWnd()) : reinterpret_cast<UINT_PTR>(c);
    if (c->hWnd()) ti.uFlags = TTF_IDISHWND;
    SendMessageA(toolTip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// --- mouse ---

bool ElementHost::UpdateCursor()
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(FormWindow(), &pt);
    // A dragged or pressed element keeps its pointer even when the mouse has left it. The form's
    // own pointer is used only where there is no element at all, not where an element lacks a
    // custom one.
    Control* c = dragging_ ? dragging_ : (capture_ ? capture_ : ElementAt(pt));
    if (c && c->MousePointer() == CustomPointer && !c->MouseIcon().IsEmpty()) {
        ::SetCursor(c->MouseIcon().Handle());
        return true;
    }
    if (!c && form_.mousePointer_ == CustomPointer && !form_.mouseIcon_.IsEmpty()) {
        ::SetCursor(form_.mouseIcon_.Handle());
        return true;
    }
    return false;
}

void ElementHost::BeginDrag(Control* c)
{
    if (!FormWindow()) return;
    dragging_ = c;
    capture_ = nullptr;
    SetCapture(FormWindow());
}

void ElementHost::EndDrag(POINT pt)
{
    Control* source = dragging_;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED before it returns; source keeps
    // the control for the drop. The mouse is free again by the time the drop handler runs.
    dragging_ = nullptr;
    if (GetCapture() == FormWindow()) ReleaseCapture();
    if (!source) return;
    Control* target = ControlAt(pt);
    if (!target) return;
    RECT r = target->PixelRectInForm();
    // Pixels from the target's left edge, turned into twips: at 15 twips per pixel, a drop at 130
    // on a target starting at 100 gives 450.
    double x = (pt.x - r.left) * TwipsPerPixelX();
    double y = (pt.y - r.top) * TwipsPerPixelY();
    if (target->OnDragDrop) {
        auto handler = target->OnDragDrop;
        RaiseEvent([&] { handler(*source, x, y); });
    }
}

void ElementHost::HandleMouse(UINT msg, WPARAM wp, LPARAM lp)
{
    // While the mouse is captured the point can lie outside the client area, so the words are read
    // as signed: 0xFFFB is -5, not 65531.
    POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    if (dragging_) {
        if (msg == WM_LBUTTONUP) EndDrag(pt);
        return;
    }
    int button = 0;
    enum { Move, Down, Up, Dbl } kind = Move;
    switch (msg) {
    case WM_LBUTTONDOWN: button = LeftButton; kind = Down; break;
    case WM_RBUTTONDOWN: button = RightButton; kind = Down; break;
    case WM_MBUTTONDOWN: button = MiddleButton; kind = Down; break;
    case WM_LBUTTONUP: button = LeftButton; kind = Up; break;
    case WM_RBUTTONUP: button = RightButton; kind = Up; break;
    case WM_MBUTTONUP: button = MiddleButton; kind = Up; break;
    case WM_LBUTTONDBLCLK: button = LeftButton; kind = Dbl; break;
    case WM_RBUTTONDBLCLK: button = RightButton; kind = Dbl; break;
    case WM_MBUTTONDBLCLK: button = MiddleButton; kind = Dbl; break;
    default: break;
    }
    if (capture_ && !capture_->IsEnabledInForm()) {
        // Disabled while it held the mouse (often by its own MouseDown): it
        // gets nothing more of this press, and nothing else gets the rest of
        // it either, so no release lands where no press was.
        capture_ = nullptr;
        pressedForClick_ = nullptr;
        pressDropped_ = true;
    }
    if (pressDropped_) {
        // True when no button other than the one in this message is held. Releasing the right
        // button while the left is still down is therefore swallowed, and dropping goes on until
        // the last release.
        bool released = !(detail::ButtonsFromKeys(wp) & ~button);
        if (kind == Down || kind == Dbl || !released) return;
        pressDropped_ = false;
        captureActive_ = false;
        if (FormWindow() && GetCapture() == FormWindow()) ReleaseCapture();
        if (kind == Up) return;
        // A move with no button held: the press is over, the move is an ordinary one.
    }
    Control* target = capture_;
    if (!target) {
        target = ElementAt(pt);
        // A disabled element is not there for the mouse: the form gets the event.
        if (target && !target->IsEnabledInForm()) target = nullptr;
    }
    // The press becomes a drag, so the element gets no OnMouseDown, OnMouseUp or OnClick for it.
    if (kind == Down && target && target->DragMode() == AutomaticDrag && button == LeftButton) {
        BeginDrag(target);
        return;
    }
    MouseEventArgs a;
    a.Shift = detail::ShiftState();
    a.Button = kind == Move ? detail::ButtonsFromKeys(wp) : button;
    if (target) {
        // Relative to the element, in twips: at 15 per pixel, point 100 is 1500; with a container
        // origin of 300 and Left 450, X is 750.
        a.X = pt.x * TwipsPerPixelX() - (target->OwnerContainer().OriginX() + target->Left());
        a.Y = pt.y * TwipsPerPixelY() - (target->OwnerContainer().OriginY() + target->Top());
    } else {
        a.X = pt.x * TwipsPerPixelX();
        a.Y = pt.y * TwipsPerPixelY();
    }
    switch (kind) {
    case Down:
    case Dbl:
        if (GetCapture() != FormWindow()) SetCapture(FormWindow());
        // Set before the handler runs, so that a handler that opens a box, or disables or removes
        // its element, finds the press on record and can end it.
        capture_ = target;
        captureActive_ = true;
        if (kind == Down) {
            pressedForClick_ = button == LeftButton ? target : nullptr;
            if (target) {
                // Runs a copy, so the handler may replace or clear the control's own handler while
                // it is running.
                auto h = target->OnMouseDown;
                if (h) RaiseEvent([&] { h(a); });
            } else {
                RaiseEvent([&] { form_.Form_MouseDown(a); });
            }
        } else {
            // The release after a double click raises OnMouseUp but no second OnClick.
            pressedForClick_ = nullptr;
            if (target && target->OnDblClick) {
                auto h = target->OnDblClick;
                RaiseEvent(h);
            }
        }
        break;
    case Up: {
        if (target) {
            auto h = target->OnMouseUp;
            if (h) RaiseEvent([&] { h(a); });
            // A click needs the left button pressed and released on the same element, still shown
            // and with the pointer inside it. The pointer comparison must come first: if OnMouseUp
            // removed the control, Forget has cleared pressedForClick_ and target is not touched
            // again.
            if (button == LeftButton && pressedForClick_ == target && target->IsShownInForm()) {
                RECT r = target->PixelRectInForm();
                if (PtInRect(&r, pt) && target->OnClick) {
                    auto c = target->OnClick;
                    RaiseEvent(c);
                }
            }
        } else {
            RaiseEvent([&] { form_.Form_MouseUp(a); });
        }
        if (button == LeftButton) pressedForClick_ = nullptr;
        // With several buttons down, the element keeps the mouse until the last one is released.
        int still = detail::ButtonsFromKeys(wp) & ~button;
        if (!still) {
            capture_ = nullptr;
            captureActive_ = false;
            if (FormWindow() && GetCapture() == FormWindow()) ReleaseCapture();
        }
        break;
    }
    case Move:
        if (target) {
            auto h = target->OnMouseMove;
            if (h) RaiseEvent([&] { h(a); });
        } else {
            RaiseEvent([&] { form_.Form_MouseMove(a); });
        }
        break;
    }
}


}  // namespace forms
