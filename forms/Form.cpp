// The form: its window class and life (load, show, modal show, hide,
// unload), geometry, appearance and window procedure.
#include "forms/Forms.h"

#include "forms/Controls.h"
#include "forms/ToolkitInternal.h"
#include "services/Handles.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

namespace forms {

namespace {

// Wraps one top-level window in an object that outlives it: the properties stay in the Form, so a
// window can be made from them, destroyed and made again. Creation passes the object pointer to
// the window procedure, which stores it in the window and routes later messages to HandleMessage.
// From there they go to the element host, the controls or the Form_ event handlers. Teardown ends
// in WM_NCDESTROY, where WindowGone clears the handles and the loaded list. Handlers run
// synchronously and may unload the form, so hwnd_ is tested again after events.
const char kFormClass[] = "FormsToolkitForm";
const char kOwnerClass[] = "FormsToolkitOwner";

// The form that last received Form_Activate. It is not cleared on deactivation, only when that
// form's window goes.
Form* g_lastActive = nullptr;
HWND g_ownerWnd = nullptr;

// A function-local static is constructed on first use, so the title can be set or read even while
// other globals are still being initialised.
std::string& TitleText()
{
    static std::string title;
    return title;
}

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

LRESULT CALLBACK OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

// The hidden window that owns the forms without a taskbar button.
HWND OwnerWindow()
{
    // The handle can outlive its window, so a dead one is replaced by a fresh window carrying the
    // current title.
    if (!g_ownerWnd || !IsWindow(g_ownerWnd)) {
        g_ownerWnd = CreateWindowExA(0, kOwnerClass, DefaultTitle().c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     Instance(), nullptr);
    }
    return g_ownerWnd;
}

}  // namespace

void SetDefaultTitle(const std::string& title)
{
    TitleText() = title;
    // Before the owner window exists only the string changes; OwnerWindow reads it at creation.
    if (g_ownerWnd && IsWindow(g_ownerWnd)) SetWindowTextA(g_ownerWnd, title.c_str());
}

const std::string& DefaultTitle() { return TitleText(); }

namespace detail {

void EnsureToolkitInit()
{
    static bool done = false;
    if (done) return;
    done = true;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES |
                                              ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // Pictures come through OLE; the GUI thread is the only thread and keeps
    // OLE for the life of the process.
    OleInitialize(nullptr);

    // No background brush is set because PaintForm fills the whole background itself. Without
    // CS_DBLCLKS the system would send no double-click messages to the form.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Form::WndProc_;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kFormClass;
    RegisterClassExA(&wc);

    WNDCLASSEXA oc{};
    oc.cbSize = sizeof(oc);
    oc.lpfnWndProc = OwnerProc;
    oc.hInstance = Instance();
    oc.lpszClassName = kOwnerClass;
    RegisterClassExA(&oc);
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Form.

Form::Form(std::string name) : name_(std::move(name)), host_(std::make_unique<ElementHost>(*this)) { caption_ = name_; }

// By now the derived part of the object is gone, so its event overrides could not run; the window
// is therefore destroyed without asking QueryUnload or Unload.
Form::~Form()
{
    if (hwnd_) DestroyWithoutEvents();
}

// The class name is compared first because GWLP_USERDATA of a window of another class may hold
// anything and must not be cast to a Form. The result is also null for a form window whose pointer
// is not yet set or already cleared.
Form* Form::FromHandle(HWND wnd)
{
    if (!wnd) return nullptr;
    char cls[32] = {};
    GetClassNameA(wnd, cls, sizeof(cls));
    if (std::strcmp(cls, kFormClass) != 0) return nullptr;
    return reinterpret_cast<Form*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
}

void Form::Register(Control* c) { controls_.push_back(c); }

void Form::Unregister(Control* c)
{
    // The host drops its references first, while the control is still in the list.
    host_->Forget(c);
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

Control* Form::FindControl(const std::string& name, int index) const
{
    for (Control* c : controls_)
        if (c->Name() == name && c->Index() == index) return c;
    return nullptr;
}

namespace {

struct FormStyles {
    DWORD style;
    DWORD ex;
};

// Maps the design properties to window styles. WS_VISIBLE is never included, so a window starts
// hidden. The client-size methods call this too, so their frame arithmetic matches the window Load
// creates. For example, FixedDialog with a control box and no taskbar button gives a captioned
// popup with a system menu and a dialog frame.
FormStyles StylesFor(BorderStyle border, bool controlBox, bool taskbar)
{
    FormStyles s{WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    DWORD sys = controlBox ? WS_SYSMENU : 0;
    switch (border) {
    case BorderStyle::None:
        s.style |= WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
        break;
    case BorderStyle::FixedSingle:
        s.style |= WS_OVERLAPPED | WS_CAPTION | sys | (controlBox ? WS_MINIMIZEBOX : 0);
        break;
    case BorderStyle::Sizable:
        s.style |= WS_OVERLAPPEDWINDOW;
        // WS_OVERLAPPEDWINDOW already contains the system menu and both boxes, so they are taken
        // out here rather than added conditionally.
        if (!controlBox) s.style &= ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
        break;
    case BorderStyle::FixedDialog:
        s.style |= WS_POPUP | WS_CAPTION | sys;
        s.ex |= WS_EX_DLGMODALFRAME;
        break;
    case BorderStyle::FixedToolWindow:
        s.style |= WS_POPUP | WS_CAPTION | sys;
        s.ex |= WS_EX_TOOLWINDOW;
        break;
    case BorderStyle::SizableToolWindow:
        s.style |= WS_POPUP | WS_CAPTION | WS_THICKFRAME | sys;
        s.ex |= WS_EX_TOOLWINDOW;
        break;
    }
    if (taskbar) s.ex |= WS_EX_APPWINDOW;
    return s;
}

}  // namespace

// Does nothing when already loaded and refuses once the program has ended. The host and the
// control windows are ready before Form_Load runs, so the handler can use them.
bool Form::Load()
{
    if (hwnd_) return true;
    if (ProgramEnded()) return false;
    detail::EnsureToolkitInit();
    FormStyles st = StylesFor(border_, controlBox_, showInTaskbar_);
    HWND owner = showInTaskbar_ ? nullptr : OwnerWindow();
    int x = TwipsToPixelsX(left_), y = TwipsToPixelsY(top_);
    int w = TwipsToPixelsX(width_), h = TwipsToPixelsY(height_);
    // CreateWindowExA can send WM_MOVE and WM_SIZE before it returns. The flag keeps those from
    // overwriting the twips fields with values read back from the window.
    applyingGeometry_ = true;
    // The last argument reaches WndProc_ in WM_NCCREATE, which sets hwnd_; that is why hwnd_ is
    // usable below without an assignment here.
    HWND wnd = CreateWindowExA(st.ex, kFormClass, caption_.c_str(), st.style, x, y, w, h, owner, nullptr,
                               Instance(), this);
    applyingGeometry_ = false;
    if (!wnd) return false;
    host_->Attach(hwnd_);
    detail::LoadedFormList().push_back(this);
    // Walks a copy, so a change to controls_ while windows are being made cannot invalidate the
    // iteration.
    for (Control* c : std::vector<Control*>(controls_)) FormAccess::CreateControlWindow(*c, hwnd_);
    for (Control* c : controls_) host_->UpdateToolTip(c);
    // While this is false, WM_SIZE raises no Form_Resize, so a size set inside Form_Load does not
    // run the resize handler before loading is complete.
    loadDone_ = false;
    shownOnce_ = false;
    RaiseEvent([this] { Form_Load(); });
    loadDone_ = true;
    return hwnd_ != nullptr;
}

void Form::Show()
{
    if (ProgramEnded()) return;
    if (!hwnd_ && !Load()) return;
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOW);
    // The first show after each load raises Form_Resize even if the size never changed, so layout
    // code runs at least once. The handle is tested again because activation during ShowWindow can
    // run a handler that unloads the form.
    if (!shownOnce_ && hwnd_) {
        shownOnce_ = true;
        RaiseEvent([this] { Form_Resize(); });
    }
}

void Form::ShowModal(Form* owner)
{
    if (ProgramEnded()) return;
    if (!hwnd_ && !Load()) return;
    if (!hwnd_) return;
    // A loaded owner wins; otherwise the form gets the same owner it would have when shown
    // modelessly.
    HWND ownerWnd = owner && owner->hwnd_ ? owner->hwnd_ : (showInTaskbar_ ? nullptr : OwnerWindow());
    HWND previousOwner = GetWindow(hwnd_, GW_OWNER);
    SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerWnd));
    // Every other form of the program waits for this one. Hide() and the
    // unload give them back before this window goes (see ReenableModalOthers).
    std::vector<HWND> disabled = detail::DisableFormsExcept(hwnd_);
    // Appended rather than assigned, so windows recorded by an outer modal show of this same form
    // are not lost.
    modalDisabled_.insert(modalDisabled_.end(), disabled.begin(), disabled.end());
    ++modalDepth_;
    Show();
    RunModalLoop();
    --modalDepth_;
    ReenableModalOthers();  // the loop can also end without Hide (program end, WM_QUIT)
    // After an unload there is no window left whose owner could be restored.
    if (hwnd_) SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(previousOwner));
    // The owner may have been destroyed or hidden while the nested loop ran, so it is checked
    // again before activation.
    if (ownerWnd && IsWindow(ownerWnd) && IsWindowVisible(ownerWnd) && !ProgramEnded()) SetActiveWindow(ownerWnd);
}


void Form::ReenableModalOthers()
{
    // The windows a modal show disabled must be enabled again before the
    // modal window hides or goes: at that moment the system picks the next
    // active window, and with the owner still disabled it would pick another
    // program's window, leaving the owner behind it.
    std::vector<HWND> disabled;
    // Emptying the member before enabling makes repeated calls harmless: when Hide has already
    // done the work, the call after the modal loop finds an empty list.
    disabled.swap(modalDisabled_);
    detail::EnableWindows(disabled);
}

void Form::Hide()
{
    if (!hwnd_) return;
    ReenableModalOthers();
    ShowWindow(hwnd_, SW_HIDE);
    detail::WakeMessageLoop();
}

bool Form::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

bool Form::Unload() { return UnloadWith(FormCode); }

// Returns whether the window is gone, not merely whether a handler cancelled. If a handler unloads
// the form itself, hwnd_ is null on return and the result is true, even with cancel set. If cancel
// is set and the window still exists, the result is false and nothing has been destroyed.
bool Form::UnloadWith(int unloadMode)
{
    if (!hwnd_) return true;
    bool cancel = false;
    RaiseEvent([&] { Form_QueryUnload(cancel, unloadMode); });
    if (cancel || !hwnd_) return !hwnd_;
    RaiseEvent([&] { Form_Unload(cancel); });
    if (cancel || !hwnd_) return !hwnd_;
    DestroyWithoutEvents();
    return true;
}

void Form::DestroyWithoutEvents()
{
    if (!hwnd_) return;
    ReenableModalOthers();
    DestroyWindow(hwnd_);  // WM_NCDESTROY does the bookkeeping
}

// Runs once per window, from WM_NCDESTROY. The controls stay registered and keep their properties;
// only their handles are cleared, so a later Load can build new windows. DetachControl needs the
// old handle and so comes before it is nulled.
void Form::WindowGone()
{
    for (Control* c : controls_) {
        if (c->hwnd_) detail::DetachControl(c->hwnd_);
        c->DestroyWindowFor();
        c->hwnd_ = nullptr;
    }
    hwnd_ = nullptr;
    host_->Detach();
    std::vector<Form*>& loaded = detail::LoadedFormList();
    loaded.erase(std::remove(loaded.begin(), loaded.end(), this), loaded.end());
    if (g_lastActive == this) g_lastActive = nullptr;
    detail::WakeMessageLoop();
}

// --- geometry ---

double Form::Left() const { return left_; }
double Form::Top() const { return top_; }
double Form::Width() const { return width_; }
double Form::Height() const { return height_; }

// Does nothing before loading, since Load reads the same fields. The flag stops only the reading
// back of geometry; a real size change still raises Form_Resize through WM_SIZE.
void Form::ApplyGeometry()
{
    if (!hwnd_) return;
    applyingGeometry_ = true;
    SetWindowPos(hwnd_, nullptr, TwipsToPixelsX(left_), TwipsToPixelsY(top_), TwipsToPixelsX(width_),
                 TwipsToPixelsY(height_), SWP_NOZORDER | SWP_NOACTIVATE);
    applyingGeometry_ = false;
}

// Updates a field only when the window's pixel differs from the one the field rounds to, which
// preserves fractions and odd twips. At 15 twips per pixel, a left of 1003 lands on pixel 67;
// reading 67 back keeps 1003 instead of replacing it with 1005. A minimised window is skipped
// because its rectangle is not the form's real place.
void Form::ReadGeometryFromWindow()
{
    if (!hwnd_ || IsIconic(hwnd_)) return;
    RECT r;
    GetWindowRect(hwnd_, &r);
    if (r.left != TwipsToPixelsX(left_)) left_ = r.left * TwipsPerPixelX();
    if (r.top != TwipsToPixelsY(top_)) top_ = r.top * TwipsPerPixelY();
    if (r.right - r.left != TwipsToPixelsX(width_)) width_ = (r.right - r.left) * TwipsPerPixelX();
    if (r.bottom - r.top != TwipsToPixelsY(height_)) height_ = (r.bottom - r.top) * TwipsPerPixelY();
}

void Form::SetLeft(double v)
{
    left_ = v;
    ApplyGeometry();
}
void Form::SetTop(double v)
{
    top_ = v;
    ApplyGeometry();
}
void Form::SetWidth(double v)
{
    width_ = v;
    ApplyGeometry();
}
void Form::SetHeight(double v)
{
    height_ = v;
    ApplyGeometry();
}
void Form::Move(double left, double top, std::optional<double> width, std::optional<double> height)
{
    left_ = left;
    top_ = top;
    if (width) width_ = *width;
    if (height) height_ = *height;
    // One call for all the values, so the window moves and resizes in a single step.
    ApplyGeometry();
}

void CentreOver(Form& window, const Form& over)
{
    RECT o{TwipsToPixelsX(over.Left()), TwipsToPixelsY(over.Top()),
           TwipsToPixelsX(over.Left() + over.Width()), TwipsToPixelsY(over.Top() + over.Height())};
    if (over.hWnd()) GetWindowRect(over.hWnd(), &o);
    const int w = TwipsToPixelsX(window.Width());
    const int h = TwipsToPixelsY(window.Height());
    int x = o.left + (o.right - o.left - w) / 2;
    int y = o.top + (o.bottom - o.top - h) / 2;

    MONITORINFO info{};
    info.cbSize = sizeof(info);
    HMONITOR monitor = over.hWnd() ? MonitorFromWindow(over.hWnd(), MONITOR_DEFAULTTONEAREST)
                                   : MonitorFromRect(&o, MONITOR_DEFAULTTONEAREST);
    if (monitor && GetMonitorInfoA(monitor, &info)) {
        const RECT& work = info.rcWork;
        x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - w));
        y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - h));
    }
    window.Move(x * TwipsPerPixelX(), y * TwipsPerPixelY());
}

namespace {
// The frame around the client area for a window style, in pixels.
RECT FrameFor(DWORD style, DWORD ex)
{
    // Growing an empty rectangle leaves only the frame: left and top become negative, right and
    // bottom positive, so right minus left is the total horizontal frame.
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, style & ~WS_CLIPCHILDREN, FALSE, ex);
    return r;
}
}  // namespace

double Form::ScaleWidth() const
{
    if (hwnd_) {
        RECT r;
        GetClientRect(hwnd_, &r);
        return r.right * TwipsPerPixelX();
    }
    FormStyles st = StylesFor(border_, controlBox_, showInTaskbar_);
    RECT f = FrameFor(st.style, st.ex);
    // Without a window the client width is worked out from the outer one. With 15 twips per pixel
    // and a 16-pixel frame, 4800 twips are 320 pixels, leaving 304, or 4560 twips. A form narrower
    // than its frame gives 0.
    return std::max<long>(0, TwipsToPixelsX(width_) - (f.right - f.left)) * TwipsPerPixelX();
}

double Form::ScaleHeight() const
{
    if (hwnd_) {
        RECT r;
        GetClientRect(hwnd_, &r);
        return r.bottom * TwipsPerPixelY();
    }
    FormStyles st = StylesFor(border_, controlBox_, showInTaskbar_);
    RECT f = FrameFor(st.style, st.ex);
    return std::max<long>(0, TwipsToPixelsY(height_) - (f.bottom - f.top)) * TwipsPerPixelY();
}

void Form::SetClientSize(double scaleWidth, double scaleHeight)
{
    FormStyles st = StylesFor(border_, controlBox_, showInTaskbar_);
    RECT f = FrameFor(st.style, st.ex);
    // The inverse of ScaleWidth: 4500 twips are 300 pixels, plus a 16-pixel frame makes 316,
    // stored as 4740. The border, control box and taskbar settings must be final before this call,
    // since they decide the frame.
    width_ = (TwipsToPixelsX(scaleWidth) + (f.right - f.left)) * TwipsPerPixelX();
    height_ = (TwipsToPixelsY(scaleHeight) + (f.bottom - f.top)) * TwipsPerPixelY();
    ApplyGeometry();
}

// --- appearance ---

void Form::SetCaption(const std::string& c)
{
    caption_ = c;
    if (hwnd_) SetWindowTextA(hwnd_, c.c_str());
}

void Form::SetBackColor(Color c)
{
    backColor_ = c;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void Form::SetPicture(const Picture& p)
{
    picture_ = p;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

bool Form::Enabled() const { return enabled_; }
void Form::SetEnabled(bool e)
{
    enabled_ = e;
    if (hwnd_) EnableWindow(hwnd_, e);
}

bool Form::SetFocus()
{
    if (!hwnd_) return false;
    if (GetActiveWindow() != hwnd_) SetActiveWindow(hwnd_);
    ::SetFocus(hwnd_);
    // Reports the actual outcome, as the system can refuse the focus, for instance to a disabled
    // window.
    return GetFocus() == hwnd_;
}

void Form::Refresh()
{
    if (!hwnd_) return;
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}


Control* Form::ElementAt(POINT pt) const { return host_->ElementAt(pt); }
Control* Form::ControlAt(POINT pt) const { return host_->ControlAt(pt); }

// The buffer covers the whole client area, so elements draw at their ordinary client coordinates;
// only the clip rectangle is drawn and copied back. The order is background, picture, then
// elements, each over the last.
void Form::PaintForm(HDC target, const RECT& clip)
{
    RECT client;
    GetClientRect(hwnd_, &client);
    int w = std::max<LONG>(1, client.right), h = std::max<LONG>(1, client.bottom);
    // Double-buffered, so elements drawn over each other never flicker.
    pnt::UniqueCreatedDc mem(CreateCompatibleDC(target));
    // Made from the target, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose the colours.
    pnt::UniqueBitmap bmp(CreateCompatibleBitmap(target, w, h));
    if (!mem || !bmp) return;
    // Declared after the DC and the bitmap, so it is destroyed before either of them.
    pnt::SelectedObject keepBmp(mem.get(), bmp.get());
    IntersectClipRect(mem.get(), clip.left, clip.top, clip.right, clip.bottom);
    pnt::UniqueBrush back(CreateSolidBrush(ResolveColor(backColor_)));
    FillRect(mem.get(), &client, back.get());
    picture_.Draw(mem.get(), 0, 0);
    host_->PaintElements(mem.get(), clip);
    BitBlt(target, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, mem.get(), clip.left,
           clip.top, SRCCOPY);
}


// --- window procedure ---

LRESULT CALLBACK Form::WndProc_(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Form* self = nullptr;
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        self = static_cast<Form*>(cs->lpCreateParams);
        SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = wnd;
    } else {
        self = reinterpret_cast<Form*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcA(wnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        LRESULT r = DefWindowProcA(wnd, msg, wp, lp);
        SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
        self->WindowGone();
        return r;
    }
    try {
        return self->HandleMessage(msg, wp, lp);
    } catch (...) {
        detail::ReportEventFailure();
        return DefWindowProcA(wnd, msg, wp, lp);
    }
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_ERASEBKGND:
        // Claims the background is erased, since PaintForm fills it; a separate erase would show
        // as flicker.
        return 1;
    case WM_PAINT: {
        pnt::PaintDc dc(hwnd_);
        PaintForm(dc.get(), dc.paint().rcPaint);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT r;
        GetClientRect(hwnd_, &r);
        PaintForm(reinterpret_cast<HDC>(wp), r);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        host_->RelayToolTip(hwnd_, msg, wp, lp);
        host_->HandleMouse(msg, wp, lp);
        return 0;
    case WM_CAPTURECHANGED:
        host_->CaptureChanged(reinterpret_cast<HWND>(lp));
        return 0;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wp) == hwnd_ && LOWORD(lp) == HTCLIENT && host_->UpdateCursor()) return TRUE;
        break;
    case WM_COMMAND:
        // lp is zero for menu and accelerator commands, which have no control to receive them.
        if (lp) {
            if (Control* c = detail::ControlFromWindow(reinterpret_cast<HWND>(lp))) {
                if (c->OnCommand(HIWORD(wp))) return 0;
            }
        }
        break;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (Control* c = detail::ControlFromWindow(hdr->hwndFrom)) {
            LRESULT result = 0;
            if (c->OnNotify(hdr, result)) return result;
        }
        break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        if (Control* c = detail::ControlFromWindow(reinterpret_cast<HWND>(lp))) {
            // A null brush means the control has no colour of its own to impose, and the default
            // handling supplies one.
            if (HBRUSH b = c->OnCtlColor(reinterpret_cast<HDC>(wp))) return reinterpret_cast<LRESULT>(b);
        }
        break;
    case WM_TIMER:
        for (Control* c : controls_) {
            if (c->Kind() == ControlKind::Timer) {
                auto* t = static_cast<Timer*>(c);
                if (t->TimerId() == wp) {
                    t->Fire();
                    // Returns at once because the handler may have changed controls_, which would
                    // make continuing the loop invalid.
                    return 0;
                }
            }
        }
        break;
    case WM_ACTIVATE:
        // Going from form A to B and back raises the event each time, but going from A to another
        // program and back does not, because g_lastActive is still A.
        if (LOWORD(wp) != WA_INACTIVE && g_lastActive != this) {
            // Activation moved to this form from another of the program's
            // windows (or the program had none active yet).
            g_lastActive = this;
            LRESULT r = DefWindowProcA(hwnd_, msg, wp, lp);  // the focus moves in first
            RaiseEvent([this] { Form_Activate(); });
            // The saved result is returned because the handler may have unloaded the form, leaving
            // hwnd_ null for the default call at the end.
            return r;
        }
        break;
    case WM_MOVE:
        if (!applyingGeometry_) ReadGeometryFromWindow();
        break;
    case WM_SIZE:
        if (!applyingGeometry_) ReadGeometryFromWindow();
        // A handler that sets the form's size causes a nested WM_SIZE; inResize_ keeps that from
        // calling the handler recursively. Minimising is no resize for the handler.
        if (loadDone_ && wp != SIZE_MINIMIZED && !inResize_) {
            inResize_ = true;
            RaiseEvent([this] { Form_Resize(); });
            inResize_ = false;
        }
        break;
    case WM_CLOSE:
        UnloadWith(FormControlMenu);
        // Default handling of WM_CLOSE would destroy the window even after a handler cancelled, so
        // it is not called.
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}


}  // namespace forms
