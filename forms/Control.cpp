// The control base: properties every control has, its window's subclass, the
// map from child windows to controls, and the input helpers the controls share.
#include "forms/Forms.h"

#include "forms/ToolkitInternal.h"
#include "services/Handles.h"

#include <commctrl.h>

#include <algorithm>
#include <unordered_map>

namespace forms {

namespace detail {

// GetKeyState sets the high bit of a held key, which makes its short value negative. It reports
// the keys as of the message last taken from the queue, so the mask fits the event being handled.
int ShiftState()
{
    int s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ShiftMask;
    if (GetKeyState(VK_CONTROL) < 0) s |= CtrlMask;
    if (GetKeyState(VK_MENU) < 0) s |= AltMask;
    return s;
}

void RaiseKeyUp(const KeyHandler& handler, WPARAM wp)
{
    if (!handler) return;
    // The call runs on a copy, so a handler that replaces or clears the control's own handler does
    // not destroy the function it is running in.
    KeyHandler h = handler;
    int code = static_cast<int>(wp), shift = ShiftState();
    RaiseEvent([&] { h(code, shift); });
}

// Reads the buttons from the message's own key flags. Several may be held at once, so the result
// is a mask.
int ButtonsFromKeys(WPARAM wp)
{
    int b = 0;
    if (wp & MK_LBUTTON) b |= LeftButton;
    if (wp & MK_RBUTTON) b |= RightButton;
    if (wp & MK_MBUTTON) b |= MiddleButton;
    return b;
}

// A negative lfHeight asks for the character height rather than the cell height: 8 points at 96
// dpi is 8 * 96 / 72 = 10.67, so -11. A face name is cut to LF_FACESIZE - 1 characters. The caller
// owns the returned font.
HFONT CreateFontFor(const FontSpec& spec, bool forceBold)
{
    LOGFONTA lf{};
    lf.lfHeight = -static_cast<LONG>(RoundEven(spec.Size * ScreenDpi() / 72.0));
    lf.lfWeight = (spec.Bold || forceBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = spec.Italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(lf.lfFaceName, spec.Name.c_str(), LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

namespace {

// Kept in the process rather than as window properties: the form looks a
// control up for every notification, and a property read is a round trip to
// the window server under Wine.
std::unordered_map<HWND, Control*>& ControlWindows()
{
    static std::unordered_map<HWND, Control*> windows;
    return windows;
}

}  // namespace

void AttachControl(HWND wnd, Control* c)
{
    if (wnd) ControlWindows()[wnd] = c;
}

// Erasing an absent handle does nothing, which matters because the destructor and WM_NCDESTROY
// both detach the same window.
void DetachControl(HWND wnd) { ControlWindows().erase(wnd); }

Control* ControlFromWindow(HWND wnd)
{
    if (!wnd) return nullptr;
    auto it = ControlWindows().find(wnd);
    return it == ControlWindows().end() ? nullptr : it->second;
}

int NextChildId()
{
    static int next = 1000;
    return ++next;
}

// The pixel position keeps the caller's origin; only the unit changes. At 15 twips per pixel, x =
// 10 becomes 150.
MouseEventArgs MouseArgsAt(const Control& c, int button, int xPx, int yPx)
{
    MouseEventArgs a;
    a.Button = button;
    a.Shift = ShiftState();
    a.X = xPx * TwipsPerPixelX();
    a.Y = yPx * TwipsPerPixelY();
    (void)c;
    return a;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Control.

struct Control::FontCache {
    pnt::UniqueFont font;
};

Control::Control(Container& container, ControlKind kind, std::string name, int index)
    : kind_(kind), name_(std::move(name)), index_(index), form_(&container.OwnerForm()), container_(&container)
{
    switch (kind_) {
    case ControlKind::TextBox:
    case ControlKind::ListBox:
    case ControlKind::ListView:
        backColor_ = SystemColor(COLOR_WINDOW);
        break;
    default:
        break;
    }
    // Derived parts are not built yet at this point, so the form may keep the pointer but cannot
    // reach a derived override through it.
    form_->Register(this);
}

// DestroyWindow sends messages before it returns, so the handle and the map entry go first and no
// lookup finds a control that is half torn down. The form must outlive its controls, since the
// last step calls it.
Control::~Control()
{
    if (hwnd_) {
        HWND w = hwnd_;
        hwnd_ = nullptr;
        detail::DetachControl(w);
        DestroyWindow(w);
    }
    form_->Unregister(this);
}

const char* Control::TypeName() const
{
    switch (kind_) {
    case ControlKind::Label: return "Label";
    case ControlKind::Image: return "Image";
    case ControlKind::TextBox: return "TextBox";
    case ControlKind::CommandButton: return "CommandButton";
    case ControlKind::CheckBox: return "CheckBox";
    case ControlKind::Frame: return "Frame";
    case ControlKind::ListBox: return "ListBox";
    case ControlKind::ListView: return "ListView";
    case ControlKind::Timer: return "Timer";
    case ControlKind::CommonDialog: return "CommonDialog";
    }
    return "";
}

bool Control::HasGeometry() const { return kind_ != ControlKind::Timer && kind_ != ControlKind::CommonDialog; }
bool Control::HasFont() const { return HasGeometry() && kind_ != ControlKind::Image; }
bool Control::HasColors() const { return HasFont(); }
// These kinds are painted through the form and keep hwnd_ null. Other methods use this answer to
// choose between the form's host and a window of their own.
bool Control::IsWindowless() const
{
    return kind_ == ControlKind::Label || kind_ == ControlKind::Image || kind_ == ControlKind::Frame;
}

// The container's origin is added in twips, before rounding: left 120 in a frame at 600 gives 720,
// or pixel 48 at 15 twips per pixel. Width and height are converted on their own, so the pixel
// size does not vary with position, and a negative size becomes zero.
RECT Control::PixelRectInForm() const
{
    double x = container_->OriginX() + left_;
    double y = container_->OriginY() + top_;
    RECT r;
    r.left = TwipsToPixelsX(x);
    r.top = TwipsToPixelsY(y);
    r.right = r.left + std::max(0, TwipsToPixelsX(width_));
    r.bottom = r.top + std::max(0, TwipsToPixelsY(height_));
    return r;
}

bool Control::IsShownInForm() const { return visible_ && container_->IsShown(); }
bool Control::IsEnabledInForm() const { return enabled_ && container_->IsEnabledChain(); }

void Control::Invalidate() const
{
    if (IsWindowless()) {
        FormAccess::Host(*form_).InvalidateElement(this);
    } else if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
}

void Control::UpdateWindowPlacement()
{
    if (!HasGeometry()) return;
    if (IsWindowless()) {
        Invalidate();
        FormAccess::Host(*form_).UpdateToolTip(this);
        return;
    }
    if (!hwnd_) return;
    RECT r = PixelRectInForm();
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Invalidates before the field changes, to cover the old area, and again through
// UpdateWindowPlacement for the new one. Without the first call a windowless control would leave
// its old image behind.
void Control::SetPlacement(double& field, double v)
{
    if (!HasGeometry()) return;
    Invalidate();
    field = v;
    UpdateWindowPlacement();
}
void Control::SetLeft(double v) { SetPlacement(left_, v); }
void Control::SetTop(double v) { SetPlacement(top_, v); }
void Control::SetWidth(double v) { SetPlacement(width_, v); }
void Control::SetHeight(double v) { SetPlacement(height_, v); }

// Changes all the values between one invalidation and one placement, so a window moves once. An
// omitted width or height keeps its value.
void Control::Move(double left, double top, std::optional<double> width, std::optional<double> height)
{
    if (!HasGeometry()) return;
    Invalidate();
    left_ = left;
    top_ = top;
    if (width) width_ = *width;
    if (height) height_ = *height;
    UpdateWindowPlacement();
}

void Control::SetVisible(bool v)
{
    if (v == visible_) return;
    Invalidate();
    visible_ = v;
    if (IsWindowless()) {
        Invalidate();
    } else if (hwnd_) {
        // A control made visible inside a hidden container stays hidden for now. SW_SHOWNA shows
        // it without activating it.
        ShowWindow(hwnd_, IsShownInForm() ? SW_SHOWNA : SW_HIDE);
    }
}

void Control::SetEnabled(bool v)
{
    if (v == enabled_) return;
    enabled_ = v;
    if (hwnd_) EnableWindow(hwnd_, IsEnabledInForm());
    Invalidate();
}

void Control::ApplyFont()
{
    if (hwnd_) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
}

// Makes the font on first use and keeps it. The cache owns the handle, so callers must not delete
// it or hold it past a font change.
HFONT Control::FontHandle()
{
    if (!fontCache_) {
        fontCache_ = std::make_unique<FontCache>();
        fontCache_->font.reset(detail::CreateFontFor(font_));
    }
    return fontCache_->font.get();
}

void Control::SetFont(const FontSpec& f)
{
    if (f == font_) return;
    font_ = f;
    // The old font stays alive until the control holds the new one.
    std::unique_ptr<FontCache> old = std::move(fontCache_);
    // The cache is empty now, so FontHandle builds the new font here. Without a window nothing is
    // built until the handle is next asked for.
    ApplyFont();
    Invalidate();
}
void Control::SetFontName(const std::string& name)
{
    FontSpec f = font_;
    f.Name = name;
    SetFont(f);
}
void Control::SetFontSize(double points)
{
    FontSpec f = font_;
    f.Size = points;
    SetFont(f);
}
void Control::SetFontBold(bool b)
{
    FontSpec f = font_;
    f.Bold = b;
    SetFont(f);
}
void Control::SetFontItalic(bool i)
{
    FontSpec f = font_;
    f.Italic = i;
    SetFont(f);
}

void Control::SetForeColor(Color c)
{
    foreColor_ = c;
    ApplyColors();
}
void Control::SetBackColor(Color c)
{
    backColor_ = c;
    ApplyColors();
}

void Control::SetToolTipText(const std::string& text)
{
    toolTip_ = text;
    FormAccess::Host(*form_).UpdateToolTip(this);
}

// Focus handlers run inside the system call and may move the focus on, so the result comes from
// asking who holds it afterwards.
bool Control::SetFocus()
{
    if (!hwnd_ || !IsWindowVisible(hwnd_) || !IsWindowEnabled(hwnd_)) return false;
    ::SetFocus(hwnd_);
    return GetFocus() == hwnd_;
}

// UpdateWindow paints at once instead of waiting for the message loop. A windowless control has to
// make the whole form window paint.
void Control::Refresh()
{
    Invalidate();
    if (hwnd_) UpdateWindow(hwnd_);
    else if (form_->hWnd()) UpdateWindow(form_->hWnd());
}

void Control::DestroyWindowFor() { hwnd_ = nullptr; }

// Needs hwnd_ set first. The procedure and the id 1 together identify the subclass, so removal
// must pass the same pair.
void Control::SubclassWindow()
{
    if (!hwnd_) return;
    detail::AttachControl(hwnd_, this);
    SetWindowSubclass(hwnd_, &Control::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Control::SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    auto* self = reinterpret_cast<Control*>(ref);
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(wnd, &Control::SubclassProc, 1);
        detail::DetachControl(wnd);
        return DefSubclassProc(wnd, msg, wp, lp);
    }
    FormAccess::Host(*self->form_).RelayToolTip(wnd, msg, wp, lp);
    LRESULT result = 0;
    bool handled = false;
    try {
        handled = self->HandleSubclassed(msg, wp, lp, result);
    } catch (...) {
        detail::ReportEventFailure();
        handled = false;
    }
    return handled ? result : DefSubclassProc(wnd, msg, wp, lp);
}

// True means the message is finished and result holds its answer; false passes it on to the system
// control. Overrides call this version first and stop on true.
bool Control::HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    switch (msg) {
    case WM_SETCURSOR:
        // Borders and scroll bars are outside HTCLIENT and keep their usual cursors. Answering
        // TRUE stops the default procedure from setting the cursor again.
        if (mousePointer_ == CustomPointer && !mouseIcon_.IsEmpty() && LOWORD(lp) == HTCLIENT) {
            ::SetCursor(mouseIcon_.Handle());
            result = TRUE;
            return true;
        }
        return false;
    case WM_LBUTTONDOWN:
        // The press is swallowed, so the system control starts no click of its own and the
        // overrides raise no mouse-down event.
        if (dragMode_ == AutomaticDrag) {
            FormAccess::Host(*form_).BeginDrag(this);
            result = 0;
            return true;
        }
        return false;
    default:
        return false;
    }
    (void)wp;
}

}  // namespace forms
