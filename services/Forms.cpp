/*
 * Runs forms and controls on plain Win32: positions are kept in twips, window messages become form
 * events and control handlers, and helpers pump messages and start other processes. Load creates a
 * form's window and then the windows of its registered controls; from there messages enter the
 * static window procedure, which finds the Form in the window's user data. Labels, images and
 * frames have no window, so the form paints them, hit-tests them and routes the mouse to them. The
 * list of loaded forms is shared state: the message loop runs until it is empty, and WM_NCDESTROY
 * takes a form out of it. Event handlers may unload the form they run on, which is why hwnd_ is
 * tested again after many events.
 */
#include "services/Forms.h"

#include "services/Controls.h"
#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/ToolkitInternal.h"

#include <commctrl.h>
#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#ifndef PNT_VERSION_MAJOR
#define PNT_VERSION_MAJOR 1
#endif
#ifndef PNT_VERSION_MINOR
#define PNT_VERSION_MINOR 0
#endif

namespace forms {

namespace {

const char kFormClass[] = "PntForm";
const char kOwnerClass[] = "PntToolkitOwner";

// Zero means no override; a positive value replaces the measured density in ScreenDpi and so in
// every twips conversion that goes through it.
int g_dpiOverride = 0;
std::string g_appPathOverride;
// When set, EndProgram calls this in place of ExitProcess and returns to its caller, so the
// process lives on.
std::function<void(int)> g_endHook;
// Once true, Load, Show and ShowModal refuse to work and the message loops stop, until
// ResetProgramEnded clears it.
bool g_programEnded = false;
// Forms that have a window, in load order. The pointers are not owned; WindowGone takes a form
// out.
std::vector<Form*> g_loaded;
// The form that last raised Form_Activate. It is not cleared when the program loses activation, so
// coming back from another program to the same form raises no second event.
Form* g_lastActive = nullptr;
HWND g_ownerWnd = nullptr;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

LRESULT CALLBACK OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

// The hidden window that owns the forms without a taskbar button.
HWND OwnerWindow()
{
    // Created on first need, and again if the old handle no longer names a window. The class must
    // be registered by then, so Load calls EnsureToolkitInit before it asks for the owner.
    if (!g_ownerWnd || !IsWindow(g_ownerWnd)) {
        g_ownerWnd = CreateWindowExA(0, kOwnerClass, "Pantaro", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     Instance(), nullptr);
    }
    return g_ownerWnd;
}

// The screen density is fixed for a process's lifetime (Windows keeps the
// one it started with), so it is read once: every twips/pixels conversion
// asks for it, and a screen DC per conversion made each control change slow.
int MeasuredDpi()
{
    static const int dpi = [] {
        pnt::UniqueWindowDc dc(GetDesktopWindow());
        // Without a screen DC, or with a zero answer from the device, 96 is used, which gives 15
        // twips to the pixel.
        int d = dc ? GetDeviceCaps(dc.get(), LOGPIXELSX) : 0;
        return d > 0 ? d : 96;
    }();
    return dpi;
}

// GetMessage sleeps until something arrives, and the loops test their end condition only between
// messages. An empty WM_NULL makes them look again after a form was hidden or destroyed or the
// program ended.
void WakeMessageLoop() { PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0); }

}  // namespace

// ---------------------------------------------------------------------------
// Set-up and small helpers.

namespace detail {

void EnsureToolkitInit()
{
    static bool done = false;
    if (done) return;
    // Set before the work starts, so later calls return at once and the classes are registered a
    // single time.
    done = true;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES |
                                              ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // Pictures come through OLE; the GUI thread is the only thread and keeps
    // OLE for the life of the process.
    OleInitialize(nullptr);

    // No background brush is set: the form answers WM_ERASEBKGND itself and PaintForm fills the
    // client area.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    // Without this style Windows sends two plain presses for a double click, and the double-click
    // branch of HandleMouse would not be reached.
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

int ShiftState()
{
    // GetKeyState sets the high bit of a SHORT for a held key, hence the test for a negative
    // value. It reports the keys as of the message being handled, not as of this instant.
    int s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ShiftMask;
    if (GetKeyState(VK_CONTROL) < 0) s |= CtrlMask;
    if (GetKeyState(VK_MENU) < 0) s |= AltMask;
    return s;
}

void RaiseKeyUp(const KeyHandler& handler, WPARAM wp)
{
    if (!handler) return;
    // RaiseEvent copies just the lambda, which refers to h, so the handler itself is copied here;
    // a handler that replaces itself then keeps running on intact captures.
    KeyHandler h = handler;
    int code = static_cast<int>(wp), shift = ShiftState();
    RaiseEvent([&] { h(code, shift); });
}

int ButtonsFromKeys(WPARAM wp)
{
    // Translates the held-button flags of a mouse message. The result can combine several buttons,
    // unlike the single button reported for a press or release.
    int b = 0;
    if (wp & MK_LBUTTON) b |= LeftButton;
    if (wp & MK_RBUTTON) b |= RightButton;
    if (wp & MK_MBUTTON) b |= MiddleButton;
    return b;
}

// The caller owns the returned font. forceBold can add weight but cannot take away the bold that
// the spec asks for.
HFONT CreateFontFor(const FontSpec& spec, bool forceBold)
{
    LOGFONTA lf{};
    // A negative height asks for the character height without internal leading. Points become
    // pixels at 72 to the inch: 10 points at 96 dpi is 13.33, so lfHeight is -13.
    lf.lfHeight = -static_cast<LONG>(RoundEven(spec.Size * ScreenDpi() / 72.0));
    lf.lfWeight = (spec.Bold || forceBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = spec.Italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    // Copies at most LF_FACESIZE - 1 characters and adds the terminator, so a longer name is cut
    // short and cannot overrun the structure.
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

// A null window is ignored; attaching a window a second time replaces the control recorded for it.
void AttachControl(HWND wnd, Control* c)
{
    if (wnd) ControlWindows()[wnd] = c;
}

// Erasing an unknown handle does nothing, so the destructor, WM_NCDESTROY and WindowGone can all
// detach the same window.
void DetachControl(HWND wnd) { ControlWindows().erase(wnd); }

// Null for a window that no control has attached, in which case the form's message code falls
// through to default handling.
Control* ControlFromWindow(HWND wnd)
{
    if (!wnd) return nullptr;
    auto it = ControlWindows().find(wnd);
    return it == ControlWindows().end() ? nullptr : it->second;
}

// Returns just the windows it disabled itself. A form that was already disabled, by its own
// setting or by an outer modal form, is left out and therefore stays disabled when this list is
// enabled again.
std::vector<HWND> DisableFormsExcept(HWND keep)
{
    std::vector<HWND> disabled;
    for (Form* f : g_loaded) {
        HWND w = f->hWnd();
        if (w && w != keep && IsWindowEnabled(w)) {
            EnableWindow(w, FALSE);
            disabled.push_back(w);
        }
    }
    return disabled;
}

void EnableWindows(const std::vector<HWND>& windows)
{
    // Works backwards through the list and skips windows destroyed in the meantime.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (IsWindow(*it)) EnableWindow(*it, TRUE);
}

int NextChildId()
{
    // One counter serves the whole process rather than one form; the first id handed out is 1001.
    static int next = 1000;
    return ++next;
}

MouseEventArgs MouseArgsAt(const Control& c, int button, int xPx, int yPx)
{
    // Turns pixel coordinates into twips: at 96 dpi, 10 pixels become 150.
    MouseEventArgs a;
    a.Button = button;
    a.Shift = ShiftState();
    a.X = xPx * TwipsPerPixelX();
    a.Y = yPx * TwipsPerPixelY();
    (void)c;
    return a;
}

}  // namespace detail

using detail::RoundEven;

// ---------------------------------------------------------------------------
// Units and colours.

int ScreenDpi() { return g_dpiOverride > 0 ? g_dpiOverride : MeasuredDpi(); }
// Zero or a negative value removes the override and brings the measured density back.
void SetScreenDpiOverride(int dpi) { g_dpiOverride = dpi > 0 ? dpi : 0; }
// An inch has 1440 twips: 96 dpi gives 15 per pixel, 120 gives 12, 144 gives 10. A density that is
// not positive counts as 96, which avoids a division by zero.
double TwipsPerPixelForDpi(int dpi) { return dpi > 0 ? 1440.0 / dpi : 15.0; }
double TwipsPerPixelX() { return TwipsPerPixelForDpi(ScreenDpi()); }
// Uses the same density as the horizontal direction; MeasuredDpi reads LOGPIXELSX alone.
double TwipsPerPixelY() { return TwipsPerPixelForDpi(ScreenDpi()); }
double ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN) * TwipsPerPixelX(); }
double ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN) * TwipsPerPixelY(); }

// A unit other than Twips is taken to be pixels. At 96 dpi, 300 twips give 20 pixels and 20 pixels
// give 300 twips.
double ScaleX(double value, ScaleUnit from, ScaleUnit to)
{
    if (from == to) return value;
    return from == ScaleUnit::Twips ? value / TwipsPerPixelX() : value * TwipsPerPixelX();
}
double ScaleY(double value, ScaleUnit from, ScaleUnit to)
{
    if (from == to) return value;
    return from == ScaleUnit::Twips ? value / TwipsPerPixelY() : value * TwipsPerPixelY();
}
int TwipsToPixelsX(double twips) { return static_cast<int>(RoundEven(twips / TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return static_cast<int>(RoundEven(twips / TwipsPerPixelY())); }

COLORREF ResolveColor(Color c)
{
    // A set top bit marks a system colour whose index is in the low byte: 0x80000005 asks
    // GetSysColor for index 5, COLOR_WINDOW. Other values are a COLORREF after the top byte is
    // masked off.
    if (c & 0x80000000u) return GetSysColor(static_cast<int>(c & 0xFFu));
    return static_cast<COLORREF>(c & 0x00FFFFFFu);
}

void RaiseEvent(const std::function<void()>& call) noexcept
{
    if (!call) return;
    // The copy is made inside the try as well, so even a failing copy cannot escape this noexcept
    // function and terminate the program. Callers sit in window procedures, which exceptions must
    // not leave.
    try {
        // A copy, so that a handler may replace itself while it runs.
        std::function<void()> running = call;
        running();
    } catch (...) {
        // A failing step ends the handler; the window procedure goes on.
    }
}

// ---------------------------------------------------------------------------
// Pictures and cursors.

struct Picture::Impl {
    pnt::ComPtr<IPicture> pic;
    int w = 0, h = 0;            // pixels
    // Size in hundredths of a millimetre as OLE reports it; Render wants the source extent in this
    // unit, so it is kept next to the pixel size.
    OLE_XSIZE_HIMETRIC hmW = 0;
    OLE_YSIZE_HIMETRIC hmH = 0;
    std::string path;
};

int Picture::PixelWidth() const { return impl_ ? impl_->w : 0; }
int Picture::PixelHeight() const { return impl_ ? impl_->h : 0; }
double Picture::Width() const { return PixelWidth() * TwipsPerPixelX(); }
double Picture::Height() const { return PixelHeight() * TwipsPerPixelY(); }
const std::string& Picture::SourcePath() const
{
    // An empty picture has no path to refer to, so a static empty string keeps the returned
    // reference valid.
    static const std::string none;
    return impl_ ? impl_->path : none;
}

void Picture::Draw(HDC dc, int x, int y) const
{
    if (!impl_ || !impl_->pic) return;
    // OLE pictures have their y axis pointing up. Starting at the full height with a negative
    // extent turns the image the right way round for the DC.
    impl_->pic->Render(dc, x, y, impl_->w, impl_->h, 0, impl_->hmH, impl_->hmW, -impl_->hmH, nullptr);
}

// The handle still belongs to the picture, so the caller must not delete it or use it after the
// picture is gone. Icons and metafiles give null.
HBITMAP Picture::Bitmap() const
{
    if (!impl_ || !impl_->pic) return nullptr;
    SHORT type = 0;
    if (FAILED(impl_->pic->get_Type(&type)) || type != PICTYPE_BITMAP) return nullptr;
    OLE_HANDLE h = 0;
    if (FAILED(impl_->pic->get_Handle(&h))) return nullptr;
    return reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(h));
}

std::optional<Picture> LoadPicture(const std::string& path)
{
    // An empty path succeeds with an empty picture, which is how a picture is cleared; nullopt is
    // kept for failures.
    if (path.empty()) return Picture();
    detail::EnsureToolkitInit();
    pnt::UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    DWORD size = GetFileSize(file.get(), nullptr);
    if (size == INVALID_FILE_SIZE || size == 0) return std::nullopt;
    // CreateStreamOnHGlobal needs movable memory, which is why the block is locked only while the
    // file is read into it.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!mem) return std::nullopt;
    void* p = GlobalLock(mem);
    DWORD read = 0;
    // A short read counts as failure, so a half-filled block does not reach the picture decoder.
    BOOL ok = p && ReadFile(file.get(), p, size, &read, nullptr) && read == size;
    if (p) GlobalUnlock(mem);
    if (!ok) {
        GlobalFree(mem);
        return std::nullopt;
    }
    pnt::ComPtr<IStream> stream;
    // TRUE hands the memory to the stream, which frees it on its last release. GlobalFree is
    // therefore right up to and including a failure here, and would be a double free afterwards.
    if (FAILED(CreateStreamOnHGlobal(mem, TRUE, stream.put()))) {
        GlobalFree(mem);
        return std::nullopt;
    }
    auto impl = std::make_shared<Picture::Impl>();
    if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture, impl->pic.put_void())) ||
        !impl->pic)
        return std::nullopt;
    impl->pic->get_Width(&impl->hmW);
    impl->pic->get_Height(&impl->hmH);
    impl->path = path;
    // Natural size: a bitmap's own pixels; other kinds from their HIMETRIC size
    // at the screen's real density (the one OLE measured them with).
    Picture probe(impl);
    BITMAP bm{};
    if (HBITMAP hb = probe.Bitmap(); hb && GetObjectA(hb, sizeof(bm), &bm)) {
        impl->w = bm.bmWidth;
        // A bitmap stored top-down can report a negative height; the size needs its magnitude.
        impl->h = std::abs(bm.bmHeight);
    } else {
        int dpi = MeasuredDpi();
        // 2540 HIMETRIC units make an inch, so a width of 1270 at 96 dpi gives 48 pixels. MulDiv
        // rounds and keeps a 64-bit intermediate product.
        impl->w = MulDiv(impl->hmW, dpi, 2540);
        impl->h = MulDiv(impl->hmH, dpi, 2540);
    }
    return Picture(impl);
}

// Lives in a shared_ptr handed to the Cursor, so the system cursor is destroyed when the last
// holder lets go.
struct Cursor::Owner {
    HCURSOR h = nullptr;
    ~Owner()
    {
        if (h) DestroyCursor(h);
    }
};

HCURSOR Cursor::Handle() const { return handle_ ? handle_->h : nullptr; }

std::optional<Cursor> LoadCursorFile(const std::string& path)
{
    // Unlike LoadPicture, an empty path is a failure here.
    if (path.empty()) return std::nullopt;
    HCURSOR h = LoadCursorFromFileA(path.c_str());
    if (!h) return std::nullopt;
    auto owner = std::make_shared<Cursor::Owner>();
    owner->h = h;
    return Cursor(owner);
}

// ---------------------------------------------------------------------------
// Control.

struct Control::FontCache {
    pnt::UniqueFont font;
};

// Registers with the form, and the order of registration later decides painting and hit-testing: a
// control constructed later lies on top. The form and container are kept by address and must
// outlive the control, whose destructor still calls the form.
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
    form_->Register(this);
}

Control::~Control()
{
    // The handle is cleared and detached before DestroyWindow, so a notification sent to the form
    // during destruction no longer finds this half-destroyed object.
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

// Timers and dialogs have no place on the form; the placement setters return early for them and
// the form leaves them out of invalidation and tool-tips.
bool Control::HasGeometry() const { return kind_ != ControlKind::Timer && kind_ != ControlKind::CommonDialog; }
bool Control::HasFont() const { return HasGeometry() && kind_ != ControlKind::Image; }
bool Control::HasColors() const { return HasFont(); }
bool Control::IsWindowless() const
{
    return kind_ == ControlKind::Label || kind_ == ControlKind::Image || kind_ == ControlKind::Frame;
}

// Adds the container's origin before rounding. At 96 dpi an origin of 100 and a left of 100 give
// 200 twips, or pixel 13; rounding each first would give 7 + 7 = 14. Width and height are rounded
// on their own, so moving a control does not change its pixel size, and negative sizes become
// zero.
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

// The control's own flag is not enough: its container must be shown too. IsEnabledInForm combines
// the flags the same way.
bool Control::IsShownInForm() const { return visible_ && container_->IsShown(); }
bool Control::IsEnabledInForm() const { return enabled_ && container_->IsEnabledChain(); }

// A windowless control invalidates the area it covers at this moment. Code that moves one must
// call this before the change, to clear the old place, and again after it.
void Control::Invalidate() const
{
    if (IsWindowless()) {
        FormAccess::InvalidateElement(*form_, this);
    } else if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
}

void Control::UpdateWindowPlacement()
{
    if (!HasGeometry()) return;
    if (IsWindowless()) {
        Invalidate();
        // The tool-tip of a windowless control stores a fixed rectangle, which has to follow the
        // move. A tool tied to a window handle needs no such update.
        FormAccess::UpdateToolTip(*form_, this);
        return;
    }
    if (!hwnd_) return;
    RECT r = PixelRectInForm();
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The field is one of the four geometry members, passed by reference. The call before the
// assignment covers the old area; UpdateWindowPlacement deals with the new one.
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

// Changes the whole placement in one window move instead of up to four. A width or height that is
// not given keeps its value.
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
        // A control whose container is hidden stays hidden even though its own flag is now true.
        // SW_SHOWNA shows it without activating it.
        ShowWindow(hwnd_, IsShownInForm() ? SW_SHOWNA : SW_HIDE);
    }
}

void Control::SetEnabled(bool v)
{
    if (v == enabled_) return;
    enabled_ = v;
    // Uses the combined state, so enabling a control inside a disabled container leaves its window
    // disabled.
    if (hwnd_) EnableWindow(hwnd_, IsEnabledInForm());
    Invalidate();
}

void Control::ApplyFont()
{
    if (hwnd_) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
}

// Creates the font on first need and keeps ownership; the window that receives the handle merely
// borrows it.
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
    // The move left fontCache_ empty, so ApplyFont makes FontHandle build the new font before the
    // old one is released at the end of this function. Without a window, the new font waits until
    // it is next asked for.
    ApplyFont();
    Invalidate();
}
void Control::SetFontName(const std::string& name)
{
    // The single-property setters change a copy of the whole spec, so setting an unchanged value
    // ends at SetFont's equality test without a message or repaint.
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
    FormAccess::UpdateToolTip(*form_, this);
}

bool Control::SetFocus()
{
    // Hidden and disabled windows are refused. The final check reports where the focus really
    // ended, since a focus handler may have passed it on.
    if (!hwnd_ || !IsWindowVisible(hwnd_) || !IsWindowEnabled(hwnd_)) return false;
    ::SetFocus(hwnd_);
    return GetFocus() == hwnd_;
}

void Control::Refresh()
{
    Invalidate();
    // Paints before returning. A windowless control has its pixels on the form, so the form's
    // window is updated for it.
    if (hwnd_) UpdateWindow(hwnd_);
    else if (form_->hWnd()) UpdateWindow(form_->hWnd());
}

// Destroys nothing: WindowGone calls it when the form's window, and with it the child windows, is
// already being torn down.
void Control::DestroyWindowFor() { hwnd_ = nullptr; }

void Control::SubclassWindow()
{
    if (!hwnd_) return;
    detail::AttachControl(hwnd_, this);
    // The control's address travels as reference data to SubclassProc, so it has to stay valid
    // until WM_NCDESTROY removes the subclass.
    SetWindowSubclass(hwnd_, &Control::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Control::SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    auto* self = reinterpret_cast<Control*>(ref);
    // The last message a window gets. The subclass is taken off here without touching the control
    // object, and the message then goes on down the chain.
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(wnd, &Control::SubclassProc, 1);
        detail::DetachControl(wnd);
        return DefSubclassProc(wnd, msg, wp, lp);
    }
    // Mouse messages over a child window do not pass through the form, so its tool-tip hears of
    // them from here.
    FormAccess::RelayToolTip(*self->form_, wnd, msg, wp, lp);
    LRESULT result = 0;
    bool handled = false;
    try {
        handled = self->HandleSubclassed(msg, wp, lp, result);
    } catch (...) {
        // An exception counts as not handled, and the control's default processing then takes the
        // message.
        handled = false;
    }
    return handled ? result : DefSubclassProc(wnd, msg, wp, lp);
}

bool Control::HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    switch (msg) {
    case WM_SETCURSOR:
        // The custom cursor needs the value 99, a loaded icon and a pointer in the client area.
        // Answering TRUE keeps default processing from setting another cursor straight afterwards.
        if (mousePointer_ == 99 && !mouseIcon_.IsEmpty() && LOWORD(lp) == HTCLIENT) {
            ::SetCursor(mouseIcon_.Handle());
            result = TRUE;
            return true;
        }
        return false;
    case WM_LBUTTONDOWN:
        // With drag mode 1 the press starts a drag and is swallowed, so the native control sees no
        // click.
        if (dragMode_ == 1) {
            FormAccess::BeginDrag(*form_, this);
            result = 0;
            return true;
        }
        return false;
    default:
        return false;
    }
    (void)wp;
}

// ---------------------------------------------------------------------------
// Form.

Form::Form(std::string name) : name_(std::move(name)) { caption_ = name_; }

Form::~Form()
{
    // The derived part of the object is already gone here, so the window is destroyed without
    // asking QueryUnload or Unload.
    if (hwnd_) DestroyWithoutEvents();
}

Form* Form::FromHandle(HWND wnd)
{
    if (!wnd) return nullptr;
    char cls[32] = {};
    GetClassNameA(wnd, cls, sizeof(cls));
    // Another class may store anything in its user data, so the class name is checked before the
    // value is used as a Form pointer.
    if (std::strcmp(cls, kFormClass) != 0) return nullptr;
    return reinterpret_cast<Form*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
}

void Form::Register(Control* c) { controls_.push_back(c); }

void Form::Unregister(Control* c)
{
    // Drops the mouse state that points at the control. A handler may destroy the very control
    // being clicked, and the next mouse message would otherwise follow a dangling pointer.
    if (capture_ == c) capture_ = nullptr;
    if (dragging_ == c) dragging_ = nullptr;
    if (pressedForClick_ == c) pressedForClick_ = nullptr;
    if (hwnd_) RemoveToolTip(c);
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

// The name must match exactly, letter case included; the index tells controls sharing a name
// apart. The first registered match wins.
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

// Used both to create the window and to compute its frame before it exists, so the sizes reported
// before and after loading rest on the same styles.
FormStyles StylesFor(BorderStyle border, bool controlBox, bool taskbar)
{
    FormStyles s{WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    DWORD sys = controlBox ? WS_SYSMENU : 0;
    switch (border) {
    case BorderStyle::None:
        // A borderless form shows neither of these, but they let the system minimize it from the
        // taskbar.
        s.style |= WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
        break;
    case BorderStyle::FixedSingle:
        s.style |= WS_OVERLAPPED | WS_CAPTION | sys | (controlBox ? WS_MINIMIZEBOX : 0);
        break;
    case BorderStyle::Sizable:
        s.style |= WS_OVERLAPPEDWINDOW;
        // The minimize and maximize buttons depend on the system menu, so all three go together.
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

bool Form::Load()
{
    if (hwnd_) return true;
    if (g_programEnded) return false;
    detail::EnsureToolkitInit();
    FormStyles st = StylesFor(border_, controlBox_, showInTaskbar_);
    HWND owner = showInTaskbar_ ? nullptr : OwnerWindow();
    int x = TwipsToPixelsX(left_), y = TwipsToPixelsY(top_);
    int w = TwipsToPixelsX(width_), h = TwipsToPixelsY(height_);
    // Creation itself sends WM_MOVE and WM_SIZE; the flag keeps them from overwriting the
    // requested twips with read-back values.
    applyingGeometry_ = true;
    // The object goes along as the creation parameter, and WM_NCCREATE stores wnd in hwnd_ before
    // this call returns. The code below relies on that.
    HWND wnd = CreateWindowExA(st.ex, kFormClass, caption_.c_str(), st.style, x, y, w, h, owner, nullptr,
                               Instance(), this);
    applyingGeometry_ = false;
    if (!wnd) return false;
    toolTip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               Instance(), nullptr);
    g_loaded.push_back(this);
    // Walks a copy, so a change to controls_ while windows are being made does not break the
    // iteration. Tool-tips come in a second pass because a windowed tool is identified by its
    // handle.
    for (Control* c : std::vector<Control*>(controls_)) FormAccess::CreateControlWindow(*c, hwnd_);
    for (Control* c : controls_) UpdateToolTip(c);
    // While this is false WM_SIZE raises no Form_Resize, so sizes set inside Form_Load stay
    // silent.
    loadDone_ = false;
    shownOnce_ = false;
    RaiseEvent([this] { Form_Load(); });
    loadDone_ = true;
    // Form_Load may have unloaded the form again; that counts as a failed load although the window
    // was created.
    return hwnd_ != nullptr;
}

void Form::Show()
{
    if (g_programEnded) return;
    if (!hwnd_ && !Load()) return;
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOW);
    // The first show after a load raises one Form_Resize of its own, so layout code runs even if
    // no size message came. The handle is tested because ShowWindow runs handlers that may unload
    // the form.
    if (!shownOnce_ && hwnd_) {
        shownOnce_ = true;
        RaiseEvent([this] { Form_Resize(); });
    }
}

// Blocks until the form is hidden or unloaded, or the program ends. Without a usable owner, a form
// that has no taskbar button falls back to the hidden owner window.
void Form::ShowModal(Form* owner)
{
    if (g_programEnded) return;
    if (!hwnd_ && !Load()) return;
    if (!hwnd_) return;
    HWND ownerWnd = owner && owner->hwnd_ ? owner->hwnd_ : (showInTaskbar_ ? nullptr : OwnerWindow());
    HWND previousOwner = GetWindow(hwnd_, GW_OWNER);
    // For a top-level window this index sets the owner, not a parent, and an owned window stays
    // above its owner. The previous owner is put back after the loop if the window still exists.
    SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerWnd));
    // Every other form of the program waits for this one. Hide() and the
    // unload give them back before this window goes (see ReenableModalOthers).
    std::vector<HWND> disabled = detail::DisableFormsExcept(hwnd_);
    // Appended rather than assigned, so windows noted by an earlier modal show of this same form
    // are not forgotten.
    modalDisabled_.insert(modalDisabled_.end(), disabled.begin(), disabled.end());
    ++modalDepth_;
    Show();
    RunModalLoop();
    --modalDepth_;
    ReenableModalOthers();  // the loop can also end without Hide (program end, WM_QUIT)
    if (hwnd_) SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(previousOwner));
    // The owner may have been unloaded during the loop, and the hidden owner window must not be
    // activated, hence the checks.
    if (ownerWnd && IsWindow(ownerWnd) && IsWindowVisible(ownerWnd) && !g_programEnded) SetActiveWindow(ownerWnd);
}

void Form::RunModalLoop()
{
    MSG msg;
    // Tested between messages, which is why Hide and WindowGone post one: otherwise the loop would
    // sleep on after the form had gone.
    while (hwnd_ && IsWindowVisible(hwnd_) && !g_programEnded) {
        BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        if (r == 0) {
            // WM_QUIT was taken off the queue here, so it is posted again for the outer loop,
            // which has to end as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (r < 0) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void Form::ReenableModalOthers()
{
    // The windows a modal show disabled must be enabled again before the
    // modal window hides or goes: at that moment the system picks the next
    // active window, and with the owner still disabled it would pick another
    // program's window, leaving the owner behind it.
    std::vector<HWND> disabled;
    // Emptied before enabling, so a second call, such as the one after the modal loop that follows
    // Hide, has nothing left to do.
    disabled.swap(modalDisabled_);
    detail::EnableWindows(disabled);
}

void Form::Hide()
{
    if (!hwnd_) return;
    ReenableModalOthers();
    ShowWindow(hwnd_, SW_HIDE);
    WakeMessageLoop();
}

bool Form::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

// True means that no window is left. Form_QueryUnload is asked first, then Form_Unload, and either
// can cancel.
bool Form::Unload()
{
    if (!hwnd_) return true;
    bool cancel = false;
    RaiseEvent([&] { Form_QueryUnload(cancel, FormCode); });
    // If the handler unloaded the form itself, hwnd_ is null and the result is true, even when it
    // also set cancel.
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

void Form::WindowGone()
{
    // The control objects survive and merely forget their handles, so a later Load can create
    // their windows again.
    for (Control* c : controls_) {
        if (c->hwnd_) detail::DetachControl(c->hwnd_);
        c->DestroyWindowFor();
        c->hwnd_ = nullptr;
    }
    hwnd_ = nullptr;
    toolTip_ = nullptr;
    capture_ = nullptr;
    dragging_ = nullptr;
    pressedForClick_ = nullptr;
    pressDropped_ = false;
    // Taking the last form out of this list is what ends RunMessageLoop; the wake-up below makes
    // it notice.
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), this), g_loaded.end());
    if (g_lastActive == this) g_lastActive = nullptr;
    WakeMessageLoop();
}

// --- geometry ---

double Form::Left() const { return left_; }
double Form::Top() const { return top_; }
double Form::Width() const { return width_; }
double Form::Height() const { return height_; }

void Form::ApplyGeometry()
{
    if (!hwnd_) return;
    // SetWindowPos sends WM_MOVE and WM_SIZE before it returns. The flag keeps the requested twips
    // as they are, while WM_SIZE can still raise Form_Resize.
    applyingGeometry_ = true;
    SetWindowPos(hwnd_, nullptr, TwipsToPixelsX(left_), TwipsToPixelsY(top_), TwipsToPixelsX(width_),
                 TwipsToPixelsY(height_), SWP_NOZORDER | SWP_NOACTIVATE);
    applyingGeometry_ = false;
}

void Form::ReadGeometryFromWindow()
{
    // A minimized window reports a placeholder position, which must not replace the real one.
    if (!hwnd_ || IsIconic(hwnd_)) return;
    RECT r;
    GetWindowRect(hwnd_, &r);
    // Overwrites a value only when its pixel differs, so fractions survive. At 96 dpi a left_ of
    // 100 maps to pixel 7; reading 7 back keeps 100, where a plain conversion would make it 105.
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
    ApplyGeometry();
}

namespace {
// The frame around the client area for a window style, in pixels.
RECT FrameFor(DWORD style, DWORD ex)
{
    RECT r{0, 0, 0, 0};
    // Grows an empty client rectangle by the frame: left and top come out negative, so right -
    // left is the thickness of both sides together. FALSE means there is no menu bar.
    AdjustWindowRectEx(&r, style & ~WS_CLIPCHILDREN, FALSE, ex);
    return r;
}
}  // namespace

double Form::ScaleWidth() const
{
    // A loaded form reports its real client area. Before that, the size is the outer width in
    // pixels less the frame for the chosen style, and no less than zero.
    if (hwnd_) {
        RECT r;
        GetClientRect(hwnd_, &r);
        return r.right * TwipsPerPixelX();
    }
    FormStyles st = StylesFor(border_, controlBox_, showInTaskbar_);
    RECT f = FrameFor(st.style, st.ex);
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
    // Adds the frame to the wanted client size. With 3000 twips at 96 dpi and a frame of 6 pixels
    // in total, 200 + 6 = 206 pixels, so width_ becomes 3090.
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
    // No erase is asked for, since PaintForm fills the background itself.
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
    return GetFocus() == hwnd_;
}

void Form::Refresh()
{
    if (!hwnd_) return;
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

// --- windowless elements ---

void Form::InvalidateElement(const Control* c)
{
    // A hidden form is painted in full when it is shown.
    if (!hwnd_ || !c->HasGeometry() || !IsWindowVisible(hwnd_)) return;
    RECT r = c->PixelRectInForm();
    InflateRect(&r, 1, 1);
    InvalidateRect(hwnd_, &r, FALSE);
}

Control* Form::ElementAt(POINT pt) const
{
    // Goes backwards because the last registered element is painted last and lies on top. Disabled
    // elements are returned too; HandleMouse sorts them out.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        Control* c = *it;
        if (!c->IsWindowless() || !c->IsShownInForm()) continue;
        RECT r = c->PixelRectInForm();
        if (PtInRect(&r, pt)) return c;
    }
    return nullptr;
}

Control* Form::ControlAt(POINT pt) const
{
    // Child windows cover whatever the form paints, so they are tried before the windowless
    // elements. Serves to find a drop target.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        Control* c = *it;
        if (c->IsWindowless() || !c->hWnd() || !c->IsShownInForm()) continue;
        RECT r = c->PixelRectInForm();
        if (PtInRect(&r, pt)) return c;
    }
    return ElementAt(pt);
}

void Form::PaintForm(HDC target, const RECT& clip)
{
    RECT client;
    GetClientRect(hwnd_, &client);
    // The buffer is as large as the whole client area, so elements draw at their normal
    // coordinates, and at least one pixel each way when that area is empty.
    int w = std::max<LONG>(1, client.right), h = std::max<LONG>(1, client.bottom);
    // Double-buffered, so elements drawn over each other never flicker.
    pnt::UniqueCreatedDc mem(CreateCompatibleDC(target));
    pnt::UniqueBitmap bmp(CreateCompatibleBitmap(target, w, h));
    if (!mem || !bmp) return;
    // Declared after the DC and the bitmap, so it is destroyed before them.
    pnt::SelectedObject keepBmp(mem.get(), bmp.get());
    IntersectClipRect(mem.get(), clip.left, clip.top, clip.right, clip.bottom);
    pnt::UniqueBrush back(CreateSolidBrush(ResolveColor(backColor_)));
    FillRect(mem.get(), &client, back.get());
    picture_.Draw(mem.get(), 0, 0);
    for (Control* c : controls_) {
        if (!c->IsWindowless() || !c->IsShownInForm()) continue;
        RECT r = c->PixelRectInForm();
        RECT dummy;
        if (!IntersectRect(&dummy, &r, &clip)) continue;
        // Fonts, colours and clipping that one element sets on the DC are undone before the next
        // one paints.
        int saved = SaveDC(mem.get());
        c->Paint(mem.get());
        RestoreDC(mem.get(), saved);
    }
    BitBlt(target, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, mem.get(), clip.left,
           clip.top, SRCCOPY);
}

// --- tool-tips ---

void Form::UpdateToolTip(Control* c)
{
    if (!toolTip_ || !hwnd_) return;
    // Removing first makes this both add and change: a new text or place replaces the old tool,
    // and an empty text leaves none.
    RemoveToolTip(c);
    if (c->ToolTipText().empty() || !c->HasGeometry()) return;
    TOOLINFOA ti{};
    // The size of the older structure, which common controls before version 6 accept too.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.uFlags = 0;  // fed by RelayToolTip, not by subclassing the windows
    ti.hwnd = hwnd_;
    ti.lpszText = const_cast<char*>(c->ToolTipText().c_str());
    if (c->hWnd()) {
        ti.uFlags |= TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(c->hWnd());
    } else {
        // A windowless control has no handle, so its own address is the id and a rectangle in the
        // form's pixels marks its area. RemoveToolTip has to build the same id to find the tool.
        ti.uId = reinterpret_cast<UINT_PTR>(c);
        ti.rect = c->PixelRectInForm();
    }
    SendMessageA(toolTip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void Form::RelayToolTip(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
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
        // The tool-tip expects a whole MSG, but a window procedure receives just part of one, so
        // time and position are fetched for the message in progress.
        MSG m{};
        m.hwnd = wnd;
        m.message = msg;
        m.wParam = wp;
        m.lParam = lp;
        m.time = static_cast<DWORD>(GetMessageTime());
        DWORD pos = GetMessagePos();
        // The casts keep the sign: coordinates are negative on a monitor left of or above the
        // primary one.
        m.pt.x = static_cast<short>(LOWORD(pos));
        m.pt.y = static_cast<short>(HIWORD(pos));
        SendMessageA(toolTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
        break;
    }
    default:
        break;
    }
}

void Form::RemoveToolTip(Control* c)
{
    if (!toolTip_) return;
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.hwnd = hwnd_;
    ti.uId = c->hWnd() ? reinterpret_cast<UINT_PTR>(c->hWnd()) : reinterpret_cast<UINT_PTR>(c);
    if (c->hWnd()) ti.uFlags = TTF_IDISHWND;
    SendMessageA(toolTip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// --- mouse ---

bool Form::UpdateCursor()
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hwnd_, &pt);
    // A dragged control comes first, then the one holding the mouse, then the one under the
    // pointer. The form's own cursor applies when there is none of these.
    Control* c = dragging_ ? dragging_ : (capture_ ? capture_ : ElementAt(pt));
    if (c && c->MousePointer() == 99 && !c->MouseIcon().IsEmpty()) {
        ::SetCursor(c->MouseIcon().Handle());
        return true;
    }
    if (!c && mousePointer_ == 99 && !mouseIcon_.IsEmpty()) {
        ::SetCursor(mouseIcon_.Handle());
        return true;
    }
    return false;
}

void Form::BeginDrag(Control* c)
{
    if (!hwnd_) return;
    dragging_ = c;
    capture_ = nullptr;
    // With the mouse captured, the release reaches EndDrag even when the pointer is outside the
    // form.
    SetCapture(hwnd_);
}

void Form::EndDrag(POINT pt)
{
    // Saved and cleared before ReleaseCapture, whose WM_CAPTURECHANGED resets the drag state as
    // well.
    Control* source = dragging_;
    dragging_ = nullptr;
    if (GetCapture() == hwnd_) ReleaseCapture();
    if (!source) return;
    Control* target = ControlAt(pt);
    if (!target) return;
    RECT r = target->PixelRectInForm();
    // The drop position is relative to the target's top left corner: pointer at 30, target at 10,
    // 96 dpi gives 20 pixels or 300 twips.
    double x = (pt.x - r.left) * TwipsPerPixelX();
    double y = (pt.y - r.top) * TwipsPerPixelY();
    if (target->OnDragDrop) {
        auto handler = target->OnDragDrop;
        RaiseEvent([&] { handler(*source, x, y); });
    }
}

void Form::HandleMouse(UINT msg, WPARAM wp, LPARAM lp)
{
    // Under capture the pointer can be left of or above the form, so the halves are read as signed
    // values.
    POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    // During a drag the elements get no mouse events; the left release ends it.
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
        // True when no button is held apart from the one this message is about. If left is
        // released while right is still down, the right bit remains and the press stays dropped.
        // For a move button is 0, so any held button counts.
        bool released = !(detail::ButtonsFromKeys(wp) & ~button);
        if (kind == Down || kind == Dbl || !released) return;
        pressDropped_ = false;
        captureActive_ = false;
        if (hwnd_ && GetCapture() == hwnd_) ReleaseCapture();
        if (kind == Up) return;
        // A move with no button held: the press is over, the move is an ordinary one.
    }
    Control* target = capture_;
    if (!target) {
        target = ElementAt(pt);
        // A disabled element is not there for the mouse: the form gets the event.
        if (target && !target->IsEnabledInForm()) target = nullptr;
    }
    if (kind == Down && target && target->DragMode() == 1 && button == LeftButton) {
        BeginDrag(target);
        return;
    }
    MouseEventArgs a;
    a.Shift = detail::ShiftState();
    // A move reports all held buttons together, a press or release just the one that changed.
    a.Button = kind == Move ? detail::ButtonsFromKeys(wp) : button;
    if (target) {
        // Relative to the element, using its unrounded twips: pointer pixel 30 at 96 dpi is 450,
        // less an origin of 0 and a left of 100, gives 350.
        a.X = pt.x * TwipsPerPixelX() - (target->OwnerContainer().OriginX() + target->Left());
        a.Y = pt.y * TwipsPerPixelY() - (target->OwnerContainer().OriginY() + target->Top());
    } else {
        a.X = pt.x * TwipsPerPixelX();
        a.Y = pt.y * TwipsPerPixelY();
    }
    switch (kind) {
    case Down:
    case Dbl:
        // Captured before the handlers run, so the matching release comes back here even from
        // outside the window. The target stays in capture_ and receives the rest of the press.
        if (GetCapture() != hwnd_) SetCapture(hwnd_);
        capture_ = target;
        captureActive_ = true;
        if (kind == Down) {
            pressedForClick_ = button == LeftButton ? target : nullptr;
            if (target) {
                auto h = target->OnMouseDown;
                if (h) RaiseEvent([&] { h(a); });
            } else {
                RaiseEvent([&] { Form_MouseDown(a); });
            }
        } else {
            // The release that ends a double click must not count as another click.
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
            // A click needs press and release on the same element, still shown, with the pointer
            // inside it. If the MouseUp handler destroyed the control, Unregister cleared
            // pressedForClick_, and the comparison fails before target is followed.
            if (button == LeftButton && pressedForClick_ == target && target->IsShownInForm()) {
                RECT r = target->PixelRectInForm();
                if (PtInRect(&r, pt) && target->OnClick) {
                    auto c = target->OnClick;
                    RaiseEvent(c);
                }
            }
        } else {
            RaiseEvent([&] { Form_MouseUp(a); });
        }
        if (button == LeftButton) pressedForClick_ = nullptr;
        // With several buttons down, the element keeps the mouse until the last one is released.
        int still = detail::ButtonsFromKeys(wp) & ~button;
        if (!still) {
            capture_ = nullptr;
            captureActive_ = false;
            if (hwnd_ && GetCapture() == hwnd_) ReleaseCapture();
        }
        break;
    }
    case Move:
        if (target) {
            auto h = target->OnMouseMove;
            if (h) RaiseEvent([&] { h(a); });
        } else {
            RaiseEvent([&] { Form_MouseMove(a); });
        }
        break;
    }
}

// --- window procedure ---

LRESULT CALLBACK Form::WndProc_(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Form* self = nullptr;
    // The first message that carries the object. Anything Windows sends earlier finds empty user
    // data and gets default handling.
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
        // Default processing runs first; then the window is unlinked from the object before
        // WindowGone resets it, so no later message can reach the Form.
        LRESULT r = DefWindowProcA(wnd, msg, wp, lp);
        SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
        self->WindowGone();
        return r;
    }
    try {
        return self->HandleMessage(msg, wp, lp);
    } catch (...) {
        return DefWindowProcA(wnd, msg, wp, lp);
    }
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    // A case that returns has dealt with the message; one that breaks leaves it to DefWindowProcA
    // at the end.
    switch (msg) {
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing, which avoids a flash before the
        // buffered paint.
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
        RelayToolTip(hwnd_, msg, wp, lp);
        HandleMouse(msg, wp, lp);
        return 0;
    case WM_CAPTURECHANGED:
        // lp is the window gaining the mouse. If that is not this form, the press or drag is over
        // and its state is dropped; a plain ReleaseCapture arrives here too.
        if (reinterpret_cast<HWND>(lp) != hwnd_) {
            capture_ = nullptr;
            captureActive_ = false;
            pressedForClick_ = nullptr;
            dragging_ = nullptr;
            pressDropped_ = false;
        }
        return 0;
    case WM_SETCURSOR:
        // Child windows pass this message up to the form, so the window in wp is compared to leave
        // their cursors alone.
        if (reinterpret_cast<HWND>(wp) == hwnd_ && LOWORD(lp) == HTCLIENT && UpdateCursor()) return TRUE;
        break;
    case WM_COMMAND:
        // lp is zero for menu and accelerator commands, which have no control to look up.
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
            if (HBRUSH b = c->OnCtlColor(reinterpret_cast<HDC>(wp))) return reinterpret_cast<LRESULT>(b);
        }
        break;
    case WM_TIMER:
        for (Control* c : controls_) {
            if (c->Kind() == ControlKind::Timer) {
                auto* t = static_cast<Timer*>(c);
                if (t->TimerId() == wp) {
                    t->Fire();
                    // Returns right after Fire: the handler may add or remove controls, which
                    // would invalidate this loop's iterators.
                    return 0;
                }
            }
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE && g_lastActive != this) {
            // Activation moved to this form from another of the program's
            // windows (or the program had none active yet).
            g_lastActive = this;
            LRESULT r = DefWindowProcA(hwnd_, msg, wp, lp);  // the focus moves in first
            RaiseEvent([this] { Form_Activate(); });
            return r;
        }
        break;
    case WM_MOVE:
        if (!applyingGeometry_) ReadGeometryFromWindow();
        break;
    case WM_SIZE:
        if (!applyingGeometry_) ReadGeometryFromWindow();
        // A Form_Resize handler that resizes the form sends WM_SIZE again; inResize_ keeps the
        // event from nesting. Minimizing raises none.
        if (loadDone_ && wp != SIZE_MINIMIZED && !inResize_) {
            inResize_ = true;
            RaiseEvent([this] { Form_Resize(); });
            inResize_ = false;
        }
        break;
    case WM_CLOSE: {
        bool cancel = false;
        // Asks the same questions as Unload, but gives the control menu as the reason. The case
        // returns 0 throughout, because DefWindowProcA would destroy the window even after a
        // cancel.
        RaiseEvent([&] { Form_QueryUnload(cancel, FormControlMenu); });
        if (cancel || !hwnd_) return 0;
        RaiseEvent([&] { Form_Unload(cancel); });
        if (cancel || !hwnd_) return 0;
        DestroyWithoutEvents();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

// ---------------------------------------------------------------------------
// The program.

void DoEvents()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Put back for the loop that called into this code. Leaving at once matters too, since
            // the next PeekMessageA would fetch the same WM_QUIT again.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void RunMessageLoop()
{
    MSG msg;
    while (!g_programEnded && !g_loaded.empty()) {
        BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        // Zero is WM_QUIT and -1 an error; both end the loop.
        if (r <= 0) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void EndProgram(int exitCode)
{
    // Set first, so code that runs while the forms are destroyed can no longer load or show one.
    g_programEnded = true;
    // A copy, because each destroyed form removes itself from g_loaded. The newest form goes
    // first, and no unload events are raised.
    std::vector<Form*> forms = g_loaded;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) (*it)->DestroyWithoutEvents();
    WakeMessageLoop();
    if (g_endHook) {
        g_endHook(exitCode);
        return;
    }
    ExitProcess(static_cast<UINT>(exitCode));
}

void SetEndProgramHook(std::function<void(int)> hook) { g_endHook = std::move(hook); }
bool ProgramEnded() { return g_programEnded; }
void ResetProgramEnded() { g_programEnded = false; }
std::vector<Form*> LoadedForms() { return g_loaded; }

std::string AppPath()
{
    // An override wins. Otherwise the result is the executable's folder without a trailing
    // backslash: C:\App\x.exe gives C:\App.
    if (!g_appPathOverride.empty()) return g_appPathOverride;
    char buf[MAX_PATH * 2] = {};
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof(buf));
    std::string p(buf, n);
    size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

void SetAppPathOverride(const std::string& path)
{
    // Trailing backslashes go, so that callers can append one. The length limit in the loop spares
    // a drive root such as C:\, which needs its own.
    g_appPathOverride = path;
    while (g_appPathOverride.size() > 3 && g_appPathOverride.back() == '\\') g_appPathOverride.pop_back();
}

int AppMajor() { return PNT_VERSION_MAJOR; }
int AppMinor() { return PNT_VERSION_MINOR; }

namespace {

// The instance marker's name: one per executable path (letter case ignored).
std::string InstanceName()
{
    char buf[MAX_PATH * 2] = {};
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof(buf));
    // Lower case before hashing, so starts through differently spelled paths get the same name.
    CharLowerBuffA(buf, n);
    unsigned long long h = 1469598103934665603ull;  // FNV-1a
    for (DWORD i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(buf[i]);
        h *= 1099511628211ull;
    }
    char name[64];
    // The 64-bit hash is written as two halves of eight hex digits, which keeps the name at a
    // fixed length and free of the path's backslashes.
    wsprintfA(name, "PntInstance-%08lx%08lx", static_cast<unsigned long>(h >> 32),
              static_cast<unsigned long>(h & 0xFFFFFFFFu));
    return name;
}

struct FindWindowOf {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindTopWindow(HWND w, LPARAM lp)
{
    auto* f = reinterpret_cast<FindWindowOf*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // Takes a visible window without an owner, so owned forms, such as those hanging on the hidden
    // owner window, are passed over. Returning FALSE stops the enumeration at the first match.
    if (pid == f->pid && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND TopWindowOf(DWORD pid)
{
    FindWindowOf f{pid, nullptr};
    EnumWindows(FindTopWindow, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

void BringToFront(HWND w)
{
    // Bringing a minimized window to the foreground would leave it minimized, so it is restored
    // first.
    if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
    SetForegroundWindow(w);
}

}  // namespace

bool AppPrevInstance()
{
    // -1 means not asked yet. The answer is kept because a second CreateMutexA in this process
    // would find its own marker and report a running copy.
    static int answer = -1;
    if (answer >= 0) return answer == 1;
    std::string name = InstanceName();
    SetLastError(0);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    // The error code is meaningful right after CreateMutexA, so it is read before another call can
    // change it. If no mutex could be made, the program counts as the first copy.
    bool running = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    // The marker stays open for the life of the process; the running copy's
    // process id sits beside it so that a second start can find its window.
    std::string mapName = name + "-pid";
    HANDLE map = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD), mapName.c_str());
    if (map) {
        if (auto* pid = static_cast<DWORD*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(DWORD)))) {
            // The first copy writes its process id; a later one reads it and raises that copy's
            // window. A new mapping starts zeroed, so zero means that no id has been written yet.
            if (!running) {
                *pid = GetCurrentProcessId();
            } else if (*pid) {
                if (HWND w = TopWindowOf(*pid)) BringToFront(w);
            }
            UnmapViewOfFile(pid);
        }
    }
    answer = running ? 1 : 0;
    return running;
}

namespace {

// The full path of the program a name stands for, "" when there is none. A
// bare name ("cmd", "regedit.exe") is looked for where the system looks for
// programs, ".exe" added when it has no extension; a path must name the file
// as written: adding ".exe" to a path is what turns "C:\Program Files\x.exe"
// into "C:\Program.exe".
std::string ResolveProgram(const std::string& name)
{
    if (name.empty()) return {};
    // A slash, backslash or colon makes the name a path, which is not searched for.
    if (name.find_first_of("\\/:") != std::string::npos) {
        if (!FileSystem::FileExists(name)) return {};
        char full[MAX_PATH * 2];
        DWORD n = GetFullPathNameA(name.c_str(), sizeof(full), full, nullptr);
        // For a buffer that is too small GetFullPathNameA returns the size it needs, so both ends
        // are checked; the name as given is the fallback.
        return n > 0 && n < sizeof(full) ? std::string(full, n) : name;
    }
    char found[MAX_PATH * 2];
    DWORD n = SearchPathA(nullptr, name.c_str(), ".exe", sizeof(found), found, nullptr);
    if (n == 0 || n >= sizeof(found)) return {};
    std::string path(found, n);
    return FileSystem::FileExists(path) ? path : std::string();
}

struct ProgramCommand {
    std::string Program;    // full path, "" when the program cannot be found
    std::string Arguments;
};

// Takes a command line apart. A quoted first word is the program. Unquoted,
// the program is the longest leading part, ending at a blank, that names a
// program, so that a path with blanks is read whole and a shorter name
// ("C:\Program") never wins over it.
ProgramCommand SplitCommandLine(const std::string& line)
{
    size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    if (line[begin] == '"') {
        size_t close = line.find('"', begin + 1);
        // Without a closing quote the rest of the line is the name and there are no arguments.
        std::string name = line.substr(begin + 1, close == std::string::npos ? std::string::npos : close - begin - 1);
        std::string rest = close == std::string::npos ? std::string() : line.substr(close + 1);
        size_t args = rest.find_first_not_of(" \t");
        return {ResolveProgram(name), args == std::string::npos ? std::string() : rest.substr(args)};
    }
    std::string text = line.substr(begin);
    size_t nameEnd = text.find_last_not_of(" \t");  // text starts with a non-blank
    // Tries the longest text first and shortens it by a word each round. For C:\Program
    // Files\x.exe /a the whole text names no file, then C:\Program Files\x.exe does, and /a is
    // left as the arguments. C:\Program would be tried only after that.
    for (;;) {
        std::string program = ResolveProgram(text.substr(0, nameEnd + 1));
        if (!program.empty()) {
            size_t args = text.find_first_not_of(" \t", nameEnd + 1);
            return {program, args == std::string::npos ? std::string() : text.substr(args)};
        }
        size_t blank = text.find_last_of(" \t", nameEnd);
        if (blank == std::string::npos) break;
        // Steps back over a run of several blanks, so the next attempt ends on a character of the
        // name.
        nameEnd = text.find_last_not_of(" \t", blank);
    }
    return {};
}

// Starts a found program: its path goes to the system on its own, and the
// command line it sees starts with that path quoted.
bool StartProcess(const ProgramCommand& command, WORD showMode, DWORD flags, PROCESS_INFORMATION& pi)
{
    // An empty path is how SplitCommandLine and ResolveProgram report that nothing was found.
    if (command.Program.empty()) return false;
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = showMode;
    std::string line = "\"" + command.Program + "\"";
    if (!command.Arguments.empty()) line += " " + command.Arguments;
    // CreateProcessA takes the command line through a non-const pointer, so it gets a buffer of
    // its own, with the terminator added by hand.
    std::vector<char> cmd(line.begin(), line.end());
    cmd.push_back('\0');
    pi = PROCESS_INFORMATION{};
    return CreateProcessA(command.Program.c_str(), cmd.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                          &si, &pi) != FALSE;
}

DWORD StartCommand(const ProgramCommand& command, int showMode)
{
    PROCESS_INFORMATION pi{};
    if (!StartProcess(command, static_cast<WORD>(showMode), 0, pi)) return 0;
    // Closing the handles does not stop the program; the caller gets its process id, or 0 when it
    // could not be started.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return pi.dwProcessId;
}

// nullopt means that the program did not start, which keeps this apart from an exit code of 0.
std::optional<DWORD> RunCommandHidden(const ProgramCommand& command)
{
    PROCESS_INFORMATION pi{};
    if (!StartProcess(command, SW_HIDE, CREATE_NO_WINDOW, pi)) return std::nullopt;
    pnt::UniqueProcess process(pi.hProcess);
    CloseHandle(pi.hThread);
    // Waits without a time limit and without pumping messages, so the forms neither repaint nor
    // respond until the other process ends.
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return code;
}

}  // namespace

DWORD StartProgram(const std::string& commandLine, int showMode)
{
    return StartCommand(SplitCommandLine(commandLine), showMode);
}

// Takes the program and arguments apart already: the arguments are passed on unsplit, and blanks
// in the program's path need no quotes.
DWORD StartProgram(const std::string& program, const std::string& arguments, int showMode)
{
    return StartCommand({ResolveProgram(program), arguments}, showMode);
}

// A freshly started process may have no window yet, so this looks again about every 20
// milliseconds until the time is up. It looks at least once, even with a timeout of 0.
bool ActivateProgram(DWORD processId, DWORD timeoutMs)
{
    if (!processId) return false;
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND w = TopWindowOf(processId)) {
            BringToFront(w);
            return true;
        }
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
        // 0x20, or 32 milliseconds.
        if (GetTickCount() - start >= timeoutMs) return false;
        // Keeps this program's own forms working during the wait, so their handlers can run before
        // this function returns.
        DoEvents();
        Sleep(20);
    }
}

std::optional<DWORD> RunHiddenAndWait(const std::string& commandLine)
{
    return RunCommandHidden(SplitCommandLine(commandLine));
}

std::optional<DWORD> RunHiddenAndWait(const std::string& program, const std::string& arguments)
{
    return RunCommandHidden({ResolveProgram(program), arguments});
}

}  // namespace forms
