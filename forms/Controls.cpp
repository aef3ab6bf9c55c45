#include "forms/Controls.h"

#include "forms/ToolkitInternal.h"
#include "services/Handles.h"

#include <commctrl.h>

#include <algorithm>

namespace forms {

namespace {

// The parent is the form's window even for a control inside a frame, so the rectangle is in form
// coordinates and the visible and disabled styles take the whole container chain into account. For
// a child window the menu argument carries its id. Returns null if creation fails, which callers
// check before going on.
HWND MakeChild(Control& c, HWND formWnd, const char* cls, DWORD style, DWORD ex, const std::string& text)
{
    RECT r = c.PixelRectInForm();
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (c.IsShownInForm()) style |= WS_VISIBLE;
    if (!c.IsEnabledInForm()) style |= WS_DISABLED;
    return CreateWindowExA(ex, cls, text.c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           formWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(detail::NextChildId())),
                           GetModuleHandleA(nullptr), nullptr);
}

// The WM_CTLCOLOR answer of a control with its own colours: the text colours
// set on the DC and a solid brush the control keeps, remade when the colour
// changes.
HBRUSH AnswerCtlColor(HDC dc, Color fore, Color wanted, pnt::UniqueBrush& brush, Color& madeFor)
{
    SetTextColor(dc, ResolveColor(fore));
    SetBkColor(dc, ResolveColor(wanted));
    // Windows paints with the returned brush after this call and does not free it, so it has to
    // live in the control rather than here.
    if (!brush || madeFor != wanted) {
        brush.reset(CreateSolidBrush(ResolveColor(wanted)));
        madeFor = wanted;
    }
    return brush.get();
}

// Mouse presses and releases of a windowed control as events; answers
// whether the message was one of them.
void RaiseMouse(Control& c, UINT msg, WPARAM wp, LPARAM lp)
{
    int button = 0;
    bool down = false, up = false, move = false;
    switch (msg) {
    case WM_LBUTTONDOWN: button = LeftButton; down = true; break;
    case WM_RBUTTONDOWN: button = RightButton; down = true; break;
    case WM_MBUTTONDOWN: button = MiddleButton; down = true; break;
    case WM_LBUTTONUP: button = LeftButton; up = true; break;
    case WM_RBUTTONUP: button = RightButton; up = true; break;
    case WM_MBUTTONUP: button = MiddleButton; up = true; break;
    // A move reports the mask of all held buttons, while a press or release names the single
    // button that changed.
    case WM_MOUSEMOVE: button = detail::ButtonsFromKeys(wp); move = true; break;
    default: return;
    }
    // Coordinates are signed: with the mouse captured, a point 5 pixels left of the control
    // arrives as 0xFFFB and must read as -5, not 65531.
    MouseEventArgs a = detail::MouseArgsAt(c, button, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
    const MouseHandler& h = down ? c.OnMouseDown : (up ? c.OnMouseUp : c.OnMouseMove);
    (void)move;
    if (h) {
        // Copied so that the handler may reassign the control's event while it runs.
        MouseHandler copy = h;
        RaiseEvent([&] { copy(a); });
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Label

Label::Label(Container& c, const std::string& name, int index) : Control(c, ControlKind::Label, name, index)
{
    // Sizes are in twips: at 15 per pixel this is 81 by 17 pixels.
    width_ = 1215;
    height_ = 255;
}

void Label::SetCaption(const std::string& s)
{
    if (s == caption_) return;
    caption_ = s;
    Invalidate();
}

void Label::SetBackStyle(int s)
{
    if (s != 0 && s != 1) return;  // a label knows only these two
    backStyle_ = s;
    Invalidate();
}

void Label::SetAlignment(int a)
{
    if (a < 0 || a > 2) return;
    alignment_ = a;
    Invalidate();
}

// The background is filled before the caption test, so an opaque label without text still covers
// its area. The clip set below stays on the device context, so a caller drawing several elements
// on one context has to restore it between them.
void Label::Paint(HDC dc)
{
    RECT r = PixelRectInForm();
    if (backStyle_ == OpaqueBack) {
        pnt::UniqueBrush b(CreateSolidBrush(ResolveColor(backColor_)));
        FillRect(dc, &r, b.get());
    }
    if (caption_.empty()) return;
    pnt::SelectedObject f(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    // DT_NOPREFIX draws an ampersand as it is. DT_EDITCONTROL with word breaks also leaves out a
    // last line that would be only partly visible.
    UINT flags = DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL;
    if (alignment_ == AlignRight) flags |= DT_RIGHT;
    else if (alignment_ == AlignCenter) flags |= DT_CENTER;
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    if (IsEnabledInForm()) {
        SetTextColor(dc, ResolveColor(foreColor_));
        DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, flags);
    } else {
        // Greyed the classic way: a light copy one pixel down-right, then the shadow.
        RECT s = r;
        OffsetRect(&s, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &s, flags);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, flags);
    }
}

// ---------------------------------------------------------------------------
// Image

Image::Image(Container& c, const std::string& name, int index) : Control(c, ControlKind::Image, name, index)
{
    width_ = 975;
    height_ = 975;
}

void Image::SetPicture(const Picture& p)
{
    // Covers the old area while the old size still holds; the calls after the change cover the new
    // one. An empty picture keeps the control's size.
    Invalidate();
    picture_ = p;
    if (!p.IsEmpty()) {
        width_ = p.Width();
        height_ = p.Height();
        UpdateWindowPlacement();
    }
    Invalidate();
}

// A file that cannot be loaded leaves the current picture in place.
bool Image::LoadPictureFile(const std::string& path)
{
    std::optional<Picture> p = LoadPicture(path);
    if (!p) return false;
    SetPicture(*p);
    return true;
}

void Image::SetPlainFace(Face f)
{
    if (f == plainFace_) return;
    plainFace_ = f;
    Invalidate();
}

void Image::Paint(HDC dc)
{
    if (picture_.IsEmpty()) {
        if (plainFace_ == Face::None) return;
        RECT face = PixelRectInForm();
        pnt::UniqueBrush fill(CreateSolidBrush(ResolveColor(backColor_)));
        FillRect(dc, &face, fill.get());
        DrawEdge(dc, &face, plainFace_ == Face::Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        return;
    }
    RECT r = PixelRectInForm();
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    picture_.Draw(dc, r.left, r.top);
}

// ---------------------------------------------------------------------------
// Frame

Frame::Frame(Container& c, const std::string& name, int index) : Control(c, ControlKind::Frame, name, index)
{
    width_ = 2055;
    height_ = 1335;
}

void Frame::SetCaption(const std::string& s)
{
    caption_ = s;
    Invalidate();
}

// Adds up through nested frames: a frame at 600 inside one at 300, itself at origin 0, gives its
// children the origin 900.
double Frame::OriginX() const { return container_->OriginX() + left_; }
double Frame::OriginY() const { return container_->OriginY() + top_; }

// Searches the form's whole list for controls directly in this frame. Call it after the frame's
// own fields have changed, because the children work out their state and position from them.
void Frame::RefreshChildren()
{
    for (Control* c : Parent().Controls()) {
        if (&c->OwnerContainer() != static_cast<Container*>(this)) continue;
        if (c->hWnd()) {
            ShowWindow(c->hWnd(), c->IsShownInForm() ? SW_SHOWNA : SW_HIDE);
            EnableWindow(c->hWnd(), c->IsEnabledInForm());
        }
        // Moving a child to its own coordinates changes no value, but it recomputes the pixel
        // position from the frame's new origin.
        c->Move(c->Left(), c->Top());
        // Move does not reach a nested frame's children, so they are refreshed by recursion.
        if (c->Kind() == ControlKind::Frame) static_cast<Frame*>(c)->RefreshChildren();
    }
}

void Frame::SetVisible(bool v)
{
    Control::SetVisible(v);
    RefreshChildren();
}
void Frame::SetEnabled(bool v)
{
    Control::SetEnabled(v);
    RefreshChildren();
}
void Frame::SetLeft(double v)
{
    Control::SetLeft(v);
    RefreshChildren();
}
void Frame::SetTop(double v)
{
    Control::SetTop(v);
    RefreshChildren();
}

void Frame::Paint(HDC dc)
{
    RECT r = PixelRectInForm();
    pnt::SelectedObject f(dc, FontHandle());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT edge = r;
    // The top edge is lowered by half the text height so that the line runs through the middle of
    // the caption: a height of 13 lowers it by 6.
    edge.top += tm.tmHeight / 2;
    DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
    if (caption_.empty()) return;
    SIZE sz{};
    GetTextExtentPoint32A(dc, caption_.c_str(), static_cast<int>(caption_.size()), &sz);
    // The gap in the edge starts 8 pixels in and is 4 wider than the text, so a 50-pixel caption
    // clears 8 to 62 and its text starts at 10. A long caption stops 2 pixels short of the right
    // side.
    RECT t{r.left + 8, r.top, std::min<LONG>(r.left + 8 + sz.cx + 4, r.right - 2), r.top + tm.tmHeight};
    pnt::UniqueBrush b(CreateSolidBrush(ResolveColor(backColor_)));
    FillRect(dc, &t, b.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsEnabledInForm() ? ResolveColor(foreColor_) : GetSysColor(COLOR_GRAYTEXT));
    t.left += 2;
    DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &t, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT);
}

// ---------------------------------------------------------------------------
// TextBox

TextBox::TextBox(Container& c, const std::string& name, int index) : Control(c, ControlKind::TextBox, name, index)
{
    width_ = 1215;
    height_ = 285;
}

void TextBox::CreateWindowFor(HWND formWnd)
{
    DWORD style = WS_TABSTOP;
    // Bit 1 of scrollBars_ adds the horizontal bar and bit 2 the vertical one, so 3 gives both.
    // Without the horizontal bar, lines wrap at the box's width.
    if (multiLine_) {
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
        if (scrollBars_ & 1) style |= WS_HSCROLL | ES_AUTOHSCROLL;
        if (scrollBars_ & 2) style |= WS_VSCROLL;
    } else {
        style |= ES_AUTOHSCROLL;
    }
    if (locked_) style |= ES_READONLY;
    // Filling the new window is not an edit by the user, so a change notification sent during
    // creation must not become an event.
    settingText_ = true;
    hwnd_ = MakeChild(*this, formWnd, "EDIT", style, WS_EX_CLIENTEDGE, text_);
    settingText_ = false;
    if (!hwnd_) return;
    SubclassWindow();
    ApplyFont();
    if (maxLength_ > 0) SendMessageA(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

void TextBox::DestroyWindowFor()
{
    // The text is read back while the window still exists, so this must run before the window is
    // destroyed. Once hwnd_ is null, Text answers from the field.
    if (hwnd_) text_ = Text();
    hwnd_ = nullptr;
    backBrush_.reset();
}

// While there is a window, it is the source of the text. The reported length may exceed the real
// one and leaves out the terminator, hence the extra character and the final resize to what was
// copied.
std::string TextBox::Text() const
{
    if (!hwnd_) return text_;
    int n = GetWindowTextLengthA(hwnd_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowTextA(hwnd_, &s[0], n + 1);
    s.resize(static_cast<size_t>(std::max(0, got)));
    return s;
}

void TextBox::SetText(const std::string& s)
{
    std::string old = Text();
    text_ = s;
    if (hwnd_) {
        // The window's own notification is held back: the change event is
        // raised here, once, and only when the text really changed.
        settingText_ = true;
        SetWindowTextA(hwnd_, s.c_str());
        settingText_ = false;
    }
    // Raised last, when field and window both hold the new text, so a handler that reads Text sees
    // it.
    if (old != s) RaiseEvent(OnChange);
}

namespace {

// The rows of line [begin, end) of text as a box of formatting width `width`
// wraps it: after the last blank that fits, or after as many characters as
// fit when no blank does. Each row is measured over a bounded window of
// characters, so the work grows with the line's length.
void AppendWrappedLine(std::string& out, const std::string& text, std::size_t begin, std::size_t end, HDC dc,
                       int width, std::size_t window)
{
    std::size_t p = begin;
    while (end - p > 0) {
        const int n = static_cast<int>(std::min(end - p, window));
        int fit = 0;
        SIZE size{};
        if (!GetTextExtentExPointA(dc, text.data() + p, n, width, &fit, nullptr, &size)) fit = n;
        if (static_cast<std::size_t>(fit) >= end - p) break;
        std::size_t cut = p + static_cast<std::size_t>(std::max(1, fit));
        const std::size_t blank = text.find_last_of(" \t", cut - 1);
        if (blank != std::string::npos && blank > p && blank < cut) cut = blank + 1;
        out.append(text, p, cut - p);
        out += "\r\n";
        p = cut;
    }
    out.append(text, p, end - p);
}

}  // namespace

void TextBox::SetTextWrapped(const std::string& s)
{
    RECT format{};
    if (!hwnd_ || !multiLine_ || (scrollBars_ & 1)) {
        SetText(s);
        return;
    }
    SendMessageA(hwnd_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const int width = format.right - format.left;
    HDC dc = GetDC(hwnd_);
    if (width <= 0 || !dc) {
        if (dc) ReleaseDC(hwnd_, dc);
        SetText(s);
        return;
    }
    HGDIOBJ previous = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0))) previous = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Enough characters for a row of the narrowest ones, with room to spare.
    const std::size_t window = std::max<std::size_t>(256, 4 * static_cast<std::size_t>(width) /
                                                               static_cast<std::size_t>(std::max(1L, tm.tmAveCharWidth)));
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    std::size_t begin = 0;
    while (begin <= s.size()) {
        std::size_t next = s.find('\n', begin);
        std::size_t end = next == std::string::npos ? s.size() : next;
        if (end > begin && s[end - 1] == '\r') --end;
        if (end - begin > kLongLine)
            AppendWrappedLine(out, s, begin, end, dc, width, window);
        else
            out.append(s, begin, end - begin);
        if (next == std::string::npos) break;
        out.append(s, end, next + 1 - end);  // the line's own break
        begin = next + 1;
    }
    if (previous) SelectObject(dc, previous);
    ReleaseDC(hwnd_, dc);
    SetText(out);
}

void TextBox::SetLocked(bool l)
{
    locked_ = l;
    if (hwnd_) SendMessageA(hwnd_, EM_SETREADONLY, l ? TRUE : FALSE, 0);
}

// A negative length becomes 0, which the edit control takes as its largest limit rather than as no
// input. The limit applies to typing and does not cut text set by the program.
void TextBox::SetMaxLength(int n)
{
    maxLength_ = std::max(0, n);
    if (hwnd_) SendMessageA(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

bool TextBox::OnCommand(WORD code)
{
    switch (code) {
    case EN_CHANGE:
        // With the flag clear the change came from the window, so the field is brought up to date
        // before the event.
        if (!settingText_) {
            text_ = Text();
            RaiseEvent(OnChange);
        }
        return true;
    case EN_KILLFOCUS:
        RaiseEvent(OnLostFocus);
        return true;
    case EN_SETFOCUS:
        RaiseEvent(OnGotFocus);
        return true;
    default:
        return false;
    }
}

HBRUSH TextBox::OnCtlColor(HDC dc)
{
    return AnswerCtlColor(dc, foreColor_, backColor_, backBrush_, brushColor_);
}

bool TextBox::HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    if (Control::HandleSubclassed(msg, wp, lp, result)) return true;
    switch (msg) {
    // Raises the event and still returns false, so the edit control goes on to process the key.
    case WM_KEYUP:
        detail::RaiseKeyUp(OnKeyUp, wp);
        return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        RaiseMouse(*this, msg, wp, lp);
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// CommandButton

CommandButton::CommandButton(Container& c, const std::string& name, int index)
    : Control(c, ControlKind::CommandButton, name, index)
{
}

void CommandButton::CreateWindowFor(HWND formWnd)
{
    if (windowWhenShown_ && !IsShownInForm()) return;
    DWORD style = WS_TABSTOP | BS_PUSHBUTTON;
    if (!picture_.IsEmpty()) style |= BS_BITMAP;
    hwnd_ = MakeChild(*this, formWnd, "BUTTON", style, 0, caption_);
    if (!hwnd_) return;
    SubclassWindow();
    ApplyFont();
    ApplyImage(false);
}

void CommandButton::SetVisible(bool v)
{
    Control::SetVisible(v);
    if (v && !hwnd_ && windowWhenShown_ && Parent().hWnd()) CreateWindowFor(Parent().hWnd());
}

void CommandButton::SetCaption(const std::string& s)
{
    caption_ = s;
    if (hwnd_) SetWindowTextA(hwnd_, s.c_str());
}

// Shows the down picture only while pressed and only if there is one; otherwise the normal picture
// stays. With no bitmap at all, BS_BITMAP is removed so the button draws its caption again.
// BM_SETIMAGE does not hand the bitmap over to the button, so the picture has to stay alive while
// it is shown.
void CommandButton::ApplyImage(bool pressed)
{
    if (!hwnd_) return;
    const Picture& p = (pressed && !downPicture_.IsEmpty()) ? downPicture_ : picture_;
    LONG_PTR style = GetWindowLongPtrA(hwnd_, GWL_STYLE);
    if (p.IsEmpty() || !p.Bitmap()) {
        SetWindowLongPtrA(hwnd_, GWL_STYLE, style & ~static_cast<LONG_PTR>(BS_BITMAP));
        SendMessageA(hwnd_, BM_SETIMAGE, IMAGE_BITMAP, 0);
    } else {
        SetWindowLongPtrA(hwnd_, GWL_STYLE, style | BS_BITMAP);
        SendMessageA(hwnd_, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(p.Bitmap()));
    }
    shownPressed_ = pressed;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void CommandButton::SetPicture(const Picture& p)
{
    picture_ = p;
    // Reapplies the state now displayed, so changing a picture while the button is held does not
    // make it look released.
    ApplyImage(shownPressed_);
}

void CommandButton::SetDownPicture(const Picture& p)
{
    downPicture_ = p;
    ApplyImage(shownPressed_);
}

// Raises the event directly instead of sending a window message, so it also works before the
// window exists.
void CommandButton::PerformClick() { RaiseEvent(OnClick); }

bool CommandButton::OnCommand(WORD code)
{
    if (code == BN_CLICKED) {
        RaiseEvent(OnClick);
        return true;
    }
    return false;
}

bool CommandButton::HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    if (Control::HandleSubclassed(msg, wp, lp, result)) return true;
    switch (msg) {
    case BM_SETSTATE:
        // A nonzero wp means pressed. Comparing with shownPressed_ avoids a needless repaint, and
        // returning false lets the button change its own state too.
        if (!downPicture_.IsEmpty() && (wp != 0) != shownPressed_) ApplyImage(wp != 0);
        return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        RaiseMouse(*this, msg, wp, lp);
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// CheckBox

CheckBox::CheckBox(Container& c, const std::string& name, int index) : Control(c, ControlKind::CheckBox, name, index)
{
    width_ = 1215;
    height_ = 255;
}

void CheckBox::CreateWindowFor(HWND formWnd)
{
    hwnd_ = MakeChild(*this, formWnd, "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, caption_);
    if (!hwnd_) return;
    SubclassWindow();
    ApplyFont();
    // The values 0, 1 and 2 match the button's unchecked, checked and indeterminate states, so
    // they pass without conversion.
    SendMessageA(hwnd_, BM_SETCHECK, static_cast<WPARAM>(value_), 0);
}

void CheckBox::DestroyWindowFor()
{
    hwnd_ = nullptr;
    backBrush_.reset();
}

void CheckBox::SetCaption(const std::string& s)
{
    caption_ = s;
    if (hwnd_) SetWindowTextA(hwnd_, s.c_str());
}

int CheckBox::Value() const { return value_; }

void CheckBox::SetValue(int v)
{
    if (v < 0 || v > 2 || v == value_) return;
    value_ = v;
    if (hwnd_) SendMessageA(hwnd_, BM_SETCHECK, static_cast<WPARAM>(v), 0);
    // BM_SETCHECK sends no click notification, so a change made by the program raises the event
    // here, once.
    RaiseEvent(OnClick);
}

bool CheckBox::OnCommand(WORD code)
{
    if (code != BN_CLICKED) return false;
    // An automatic check box has already switched when this notification arrives, so the new state
    // is read and not computed.
    int now = static_cast<int>(SendMessageA(hwnd_, BM_GETCHECK, 0, 0));
    if (now != value_) {
        value_ = now;
        RaiseEvent(OnClick);
    }
    return true;
}

HBRUSH CheckBox::OnCtlColor(HDC dc)
{
    return AnswerCtlColor(dc, foreColor_, backColor_, backBrush_, brushColor_);
}

// ---------------------------------------------------------------------------
// ListBox

ListBox::ListBox(Container& c, const std::string& name, int index) : Control(c, ControlKind::ListBox, name, index)
{
    width_ = 1215;
    height_ = 1425;
}

void ListBox::CreateWindowFor(HWND formWnd)
{
    // There is no sort style, so a string's position in the window equals its index in items_. The
    // methods below rely on that match. LBS_NOTIFY is needed for the selection and double-click
    // notifications.
    hwnd_ = MakeChild(*this, formWnd, "LISTBOX",
                      WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                      WS_EX_CLIENTEDGE, "");
    if (!hwnd_) return;
    SubclassWindow();
    ApplyFont();
    for (const std::string& s : items_) SendMessageA(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    // Sent after the strings, because the index must exist by then. An index of -1 clears the
    // selection.
    SendMessageA(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(listIndex_), 0);
}

void ListBox::AddItem(const std::string& text)
{
    items_.push_back(text);
    if (hwnd_) SendMessageA(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ListBox::RemoveItem(int index)
{
    if (index < 0 || index >= ListCount()) return;
    items_.erase(items_.begin() + index);
    if (hwnd_) SendMessageA(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    // Keeps the selection on the same item: with 3 selected, removing 1 makes it 2, while removing
    // 3 itself leaves -1. No event is raised.
    if (listIndex_ == index) listIndex_ = -1;
    else if (listIndex_ > index) --listIndex_;
}

void ListBox::Clear()
{
    items_.clear();
    listIndex_ = -1;
    if (hwnd_) SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
}

std::string ListBox::List(int index) const
{
    if (index < 0 || index >= ListCount()) return "";
    return items_[static_cast<size_t>(index)];
}

int ListBox::ListIndex() const { return listIndex_; }

// Accepts -1 to deselect and ignores other indexes outside the list. LB_SETCURSEL sends no
// notification, so the event is raised here.
void ListBox::SetListIndex(int index)
{
    if (index < -1 || index >= ListCount() || index == listIndex_) return;
    listIndex_ = index;
    if (hwnd_) SendMessageA(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    RaiseEvent(OnClick);
}

std::string ListBox::Text() const { return List(listIndex_); }

bool ListBox::OnCommand(WORD code)
{
    switch (code) {
    case LBN_SELCHANGE: {
        int now = static_cast<int>(SendMessageA(hwnd_, LB_GETCURSEL, 0, 0));
        // LB_GETCURSEL answers -1 for no selection, the same value the field uses. Choosing the
        // current item again raises no click.
        if (now != listIndex_) {
            listIndex_ = now;
            RaiseEvent(OnClick);
        }
        return true;
    }
    case LBN_DBLCLK:
        RaiseEvent(OnDblClick);
        return true;
    default:
        return false;
    }
}

bool ListBox::HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    if (Control::HandleSubclassed(msg, wp, lp, result)) return true;
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        RaiseMouse(*this, msg, wp, lp);
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Timer

namespace {
UINT_PTR NextTimerId()
{
    // Timers share their form's window, so each needs an id of its own; the first is 0x5001.
    static UINT_PTR next = 0x5000;
    return ++next;
}
}  // namespace

Timer::Timer(Container& c, const std::string& name, int index)
    : Control(c, ControlKind::Timer, name, index), id_(NextTimerId())
{
    width_ = height_ = 0;
}

// Runs only with a form window, a nonzero interval and the timer enabled; otherwise it stops.
// Setting an id that is already running replaces that timer, so the period begins anew: calling
// this 900 ms into a 1000 ms interval means waiting another 1000. Ticks reach the form's window as
// WM_TIMER.
void Timer::Start()
{
    HWND owner = Parent().hWnd();
    if (!owner || !enabled_ || interval_ == 0) {
        Stop();
        return;
    }
    SetTimer(owner, id_, interval_, nullptr);
    running_ = true;
}

void Timer::Stop()
{
    if (running_ && Parent().hWnd()) KillTimer(Parent().hWnd(), id_);
    running_ = false;
}

void Timer::SetInterval(unsigned ms)
{
    interval_ = ms;
    Start();
}

void Timer::SetEnabled(bool e)
{
    enabled_ = e;
    Start();
}

// The timer makes no window; this call tells it that the form's window exists, so one enabled
// earlier can begin.
void Timer::CreateWindowFor(HWND) { Start(); }

void Timer::DestroyWindowFor()
{
    // Windows removes a window's timers along with it, so clearing the flag is enough, and Start
    // can run again for a new window.
    running_ = false;
    hwnd_ = nullptr;
}

void Timer::Fire()
{
    // A tick may still be queued after KillTimer, and running_ drops it. If a handler runs a
    // message loop, for example through a dialog, inHandler_ drops the ticks that arrive meanwhile
    // instead of nesting them.
    if (!enabled_ || !running_ || inHandler_) return;
    inHandler_ = true;
    RaiseEvent(OnTimer);
    inHandler_ = false;
}

}  // namespace forms
