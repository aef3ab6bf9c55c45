// The forms layer: windows and controls on plain Win32, in the shape the rest
// of the program is written against (forms with Load/Activate/Resize/Unload
// events, controls with Left/Top/Width/Height in twips, control arrays whose
// events carry the member's Index). It knows nothing of the program it serves:
// texts such as the message boxes' default title come from the caller
// (SetDefaultTitle, at start).
//
// Event rules (every control keeps to them):
// - A change made in code raises the same event a user's change does, once per
//   real change and never when the value stays the same: TextBox::SetText
//   (OnChange), CheckBox::SetValue (OnClick), ListBox::SetListIndex (OnClick).
// - The list view is the exception: setting an item's Checked or the selection
//   from code raises nothing (the caller runs its own handler when it wants it);
//   only the user's clicks and check-box toggles raise its events.
// - CommandButton::SetValue(true) pushes the button: OnClick as a user's click.
// - Events run on the one GUI thread from the form's window procedure; an
//   exception thrown by a handler is caught there, told to the user, and never
//   crosses into the system (RaiseEvent).
//
// Counting rules:
// - List-view items are numbered from 1 (ListItems(1) is the first).
// - List-box entries, ListIndex and every list handed in or out as a
//   std::vector are numbered from 0; ListIndex -1 means no selection.
// - Control arrays are indexed from 0 (LBound 0); a member's events carry its
//   Index; Index() is -1 for a control that is no array member.
//
// Model. Every control is a C++ object owned by its form (usually a member of
// the form class) and keeps its properties itself, so a control can be set up
// before its form's window exists and survives an unload; when the form
// loads, the windows are made from those properties. Labels, images and
// frames are windowless: the form's element host (ElementHost.h) paints them,
// hit-tests them topmost first and gives the pressed element the mouse
// capture. Text boxes, buttons, check boxes, list boxes and list views are
// real child windows of the form.
//
// Events are std::function members (OnClick, OnMouseDown, ...) on controls and
// virtual Form_xxx methods on forms.
//
// Controls order. Form::Controls() lists every control of the form in the
// order the controls were constructed (declaration order of the members of a
// form class; a control array's members by ascending index at the place the
// array was declared), whatever container they sit in. Windowless elements
// are stacked in that same order: a later one lies over an earlier one.
// Windowed controls always lie over windowless ones.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace forms {

class Form;
class Control;
class ElementHost;

// ---------------------------------------------------------------------------
// Named property values.

// Control::MousePointer / Form::MousePointer.
enum MousePointerValue : int {
    DefaultPointer = 0,  // the window's own cursor
    CustomPointer = 99,  // MouseIcon
};
// Control::DragMode.
enum DragModeValue : int {
    ManualDrag = 0,     // a left press raises the mouse events
    AutomaticDrag = 1,  // a left press drags the control (OnDragDrop at the release)
};
// Label::BackStyle.
enum BackStyleValue : int {
    TransparentBack = 0,  // the form and the elements below show through
    OpaqueBack = 1,       // filled with BackColor
};
// Label::Alignment.
enum AlignmentValue : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

// ---------------------------------------------------------------------------
// Units: twips and pixels.

// Twips per pixel from the screen's density (1440 / logical pixels per inch):
// 15 at 96 dpi, 12 at 120 dpi.
double TwipsPerPixelX();
double TwipsPerPixelY();
// The twips per pixel that a given density gives (1440 / dpi; 15 for dpi <= 0).
double TwipsPerPixelForDpi(int dpi);
// Replaces the measured density by a given one (dpi 0 goes back to the
// measured one). For tests of the twips arithmetic; affects every later
// conversion and the pixel height of fonts made afterwards.
void SetScreenDpiOverride(int dpi);
// The density in use (the override when set, else the desktop's LOGPIXELSX).
int ScreenDpi();

// The screen's size in twips.
double ScreenWidth();
double ScreenHeight();

enum class ScaleUnit { Twips = 1, Pixels = 3 };
// Converts a horizontal / vertical measure between twips and pixels (no rounding).
double ScaleX(double value, ScaleUnit from, ScaleUnit to);
double ScaleY(double value, ScaleUnit from, ScaleUnit to);
// A twips measure as whole pixels, rounded to the nearest, halves to even.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

// ---------------------------------------------------------------------------
// Colours: 32-bit, red in the low byte (R + 256 G + 65536 B). A value with the
// top bit set names a system colour: 0x80000000 | COLOR_xxx (0x8000000F is the
// button face).
using Color = std::uint32_t;
constexpr Color SystemColor(int index) { return 0x80000000u | static_cast<Color>(index); }
// The COLORREF to draw with: system colours resolved through GetSysColor.
COLORREF ResolveColor(Color c);

// ---------------------------------------------------------------------------
// Fonts.
struct FontSpec {
    std::string Name = "MS Sans Serif";
    double Size = 8.25;  // points
    bool Bold = false;
    bool Italic = false;
    bool operator==(const FontSpec& o) const {
        return Name == o.Name && Size == o.Size && Bold == o.Bold && Italic == o.Italic;
    }
    bool operator!=(const FontSpec& o) const { return !(*this == o); }
};

// ---------------------------------------------------------------------------
// Pictures (BMP, GIF, JPEG; also icons and PNG where the system reads them)
// and cursors, loaded from files. Both are shared, immutable handles: copying
// one shares the loaded image.
class Picture {
public:
    Picture() = default;
    bool IsEmpty() const { return !impl_; }
    // Natural size in pixels and in twips.
    int PixelWidth() const;
    int PixelHeight() const;
    double Width() const;   // twips
    double Height() const;  // twips
    // Draws the picture at its natural size with its top-left corner at (x, y)
    // pixels; transparent parts of a GIF leave the background as it is.
    void Draw(HDC dc, int x, int y) const;
    // A bitmap handle owned by the picture (for button images); nullptr for
    // an empty picture or one that is no bitmap.
    HBITMAP Bitmap() const;
    const std::string& SourcePath() const;

    struct Impl;
    explicit Picture(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
private:
    std::shared_ptr<Impl> impl_;
};

// Loads a picture file. An empty path gives the empty picture (clearing what
// it is assigned to); a file that cannot be read or is no picture gives
// nullopt, so a caller can skip the step.
std::optional<Picture> LoadPicture(const std::string& path);
// A cheap test without loading: the file begins as a bitmap, GIF, JPEG, PNG,
// icon or placeable metafile does. A file that passes can still fail to
// load (cut short, say); one that fails is no picture LoadPicture takes.
bool LooksLikePictureFile(const std::string& path);

class Cursor {
public:
    Cursor() = default;
    bool IsEmpty() const { return !handle_; }
    HCURSOR Handle() const;
    struct Owner;
    explicit Cursor(std::shared_ptr<Owner> h) : handle_(std::move(h)) {}
private:
    std::shared_ptr<Owner> handle_;
};
// Loads a ".cur" (or ".ani") cursor file; nullopt when it cannot be loaded.
std::optional<Cursor> LoadCursorFile(const std::string& path);

// ---------------------------------------------------------------------------
// Events.

// Mouse buttons and shift state as the handlers receive them.
enum MouseButtonBits { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
enum ShiftBits { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

struct MouseEventArgs {
    int Button = 0;  // the button that changed (down/up), or the buttons held (move)
    int Shift = 0;
    double X = 0;    // twips, relative to the control (or the form's client area)
    double Y = 0;
};

using Handler = std::function<void()>;
using MouseHandler = std::function<void(const MouseEventArgs&)>;
using KeyHandler = std::function<void(int KeyCode, int Shift)>;
using DragDropHandler = std::function<void(Control& Source, double X, double Y)>;

// Runs an event handler on the GUI thread; an exception it throws is caught
// there: the handler ends, and the user is told in one box (below).
void RaiseEvent(const std::function<void()>& call) noexcept;

// How an exception caught from a handler or a window procedure is told: a
// box with the exclamation icon and the default title says that the action
// was stopped, and why ("there was not enough memory", "it failed: <what>").
// While one box is shown, later failures are not reported (a failing paint
// would stack boxes); after the program's end, none are.

// ---------------------------------------------------------------------------
// Controls.

enum class ControlKind {
    Label, Image, TextBox, CommandButton, CheckBox, Frame, ListBox, ListView, Timer, CommonDialog
};

// Something that holds controls: a form, or a frame inside a form. A
// control's Left and Top are relative to its container's client area.
class Container {
public:
    virtual ~Container() = default;
    virtual Form& OwnerForm() = 0;
    // The container's client origin in the form's client area, in twips.
    virtual double OriginX() const = 0;
    virtual double OriginY() const = 0;
    // Whether the container itself is shown / enabled (a frame inside a
    // hidden frame is hidden too).
    virtual bool IsShown() const = 0;
    virtual bool IsEnabledChain() const = 0;
};

class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    ControlKind Kind() const { return kind_; }
    // The toolkit's type name: "Label", "Image", "TextBox", "CommandButton",
    // "CheckBox", "Frame", "ListBox", "ListView", "Timer", "CommonDialog".
    const char* TypeName() const;

    // Members of one control array share their Name and differ by Index;
    // Index() is -1 for a control that is no array member.
    const std::string& Name() const { return name_; }
    int Index() const { return index_; }
    bool IsArrayMember() const { return index_ >= 0; }

    Form& Parent() const { return *form_; }
    Container& OwnerContainer() const { return *container_; }

    // Position and size in twips, relative to the container; fractions are
    // kept as set (the window lands on the nearest pixel). Timers and common
    // dialogs have none: HasGeometry() is false and the setters do nothing.
    bool HasGeometry() const;
    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    virtual void SetLeft(double v);
    virtual void SetTop(double v);
    virtual void SetWidth(double v);
    virtual void SetHeight(double v);
    // Sets the position and, when given, the size.
    void Move(double left, double top, std::optional<double> width = std::nullopt,
              std::optional<double> height = std::nullopt);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);

    // Font and colours. HasFont()/HasColors() say whether the kind shows them
    // (images and timers do not); the values are kept either way.
    bool HasFont() const;
    const FontSpec& Font() const { return font_; }
    void SetFont(const FontSpec& f);
    void SetFontName(const std::string& name);
    void SetFontSize(double points);
    void SetFontBold(bool b);
    void SetFontItalic(bool i);
    double FontSize() const { return font_.Size; }

    bool HasColors() const;
    Color ForeColor() const { return foreColor_; }
    Color BackColor() const { return backColor_; }
    virtual void SetForeColor(Color c);
    virtual void SetBackColor(Color c);

    const std::string& ToolTipText() const { return toolTip_; }
    void SetToolTipText(const std::string& text);

    // AutomaticDrag: a left press drags the control instead of raising its
    // mouse events; the control under the pointer at the release gets
    // OnDragDrop(source, X, Y) with the point in its own twips.
    int DragMode() const { return dragMode_; }
    void SetDragMode(int mode) { dragMode_ = mode; }

    // CustomPointer shows MouseIcon over the control; DefaultPointer the default cursor.
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int p) { mousePointer_ = p; }
    const Cursor& MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const Cursor& c) { mouseIcon_ = c; }

    // Keyboard focus (windowed controls); false when it cannot take it.
    virtual bool SetFocus();
    // Repaints the control now.
    virtual void Refresh();

    // The control's window; nullptr for windowless controls and while the
    // form is not loaded.
    HWND hWnd() const { return hwnd_; }
    bool IsWindowless() const;

    // The control's rectangle in the form's client area, in pixels.
    RECT PixelRectInForm() const;
    // Shown and enabled, taking the containers into account.
    bool IsShownInForm() const;
    bool IsEnabledInForm() const;

    // Events common to the kinds that have them (which kinds raise which is
    // said at each control class).
    Handler OnClick;
    Handler OnDblClick;
    MouseHandler OnMouseDown;
    MouseHandler OnMouseMove;
    MouseHandler OnMouseUp;
    DragDropHandler OnDragDrop;

protected:
    Control(Container& container, ControlKind kind, std::string name, int index);

    // Window life of windowed controls (called by the form).
    friend class Form;
    friend struct FormAccess;
    virtual void CreateWindowFor(HWND formWnd) {}
    virtual void DestroyWindowFor();
    // Windowless painting (called by the form, in stacking order).
    virtual void Paint(HDC dc) {}
    // Reflected notifications of windowed controls.
    virtual bool OnCommand(WORD code) { return false; }
    virtual bool OnNotify(NMHDR* hdr, LRESULT& result) { return false; }
    virtual HBRUSH OnCtlColor(HDC dc) { return nullptr; }
    // Property changes the subclass mirrors to its window; by default the
    // font goes to the control's window, when it has one.
    virtual void ApplyFont();
    virtual void ApplyColors() { Invalidate(); }
    void UpdateWindowPlacement();
    // One coordinate of the position or size set, and the control moved.
    void SetPlacement(double& field, double v);
    void Invalidate() const;
    void SubclassWindow();
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    virtual bool HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    HFONT FontHandle();

    ControlKind kind_;
    std::string name_;
    int index_;
    Form* form_;
    Container* container_;
    double left_ = 0, top_ = 0, width_ = 1200, height_ = 375;
    bool visible_ = true;
    bool enabled_ = true;
    FontSpec font_;
    Color foreColor_ = SystemColor(COLOR_WINDOWTEXT);
    Color backColor_ = SystemColor(COLOR_BTNFACE);
    std::string toolTip_;
    int dragMode_ = ManualDrag;
    int mousePointer_ = DefaultPointer;
    Cursor mouseIcon_;
    HWND hwnd_ = nullptr;
    struct FontCache;
    std::unique_ptr<FontCache> fontCache_;
};

// A fixed set of alike controls sharing one name, indexed from 0.
//   ControlArray<Image> BtnImageBox{*this, "BtnImageBox", 8};
//   BtnImageBox(3).SetVisible(false);
//   BtnImageBox.Handle(&Image::OnMouseDown,
//                      [this](int Index, const MouseEventArgs& e) { ... });
template <class T>
class ControlArray {
public:
    ControlArray(Container& container, const std::string& name, int count) {
        for (int i = 0; i < count; ++i) members_.push_back(std::make_unique<T>(container, name, i));
    }
    int Count() const { return static_cast<int>(members_.size()); }
    int LBound() const { return 0; }
    int UBound() const { return Count() - 1; }
    // The member with that index; throws std::out_of_range for another one.
    T& operator()(int index) const {
        if (index < 0 || index >= Count()) throw std::out_of_range("control array index");
        return *members_[static_cast<size_t>(index)];
    }
    // The member with that index, or nullptr.
    T* Find(int index) const {
        return (index < 0 || index >= Count()) ? nullptr : members_[static_cast<size_t>(index)].get();
    }
    // Installs one handler for an event of every member; the handler gets the
    // member's Index first, then the event's own arguments.
    template <class C, class... Args, class F>
    void Handle(std::function<void(Args...)> C::*event, F handler) {
        for (auto& m : members_) {
            int i = m->Index();
            (m.get()->*event) = [handler, i](Args... a) { handler(i, a...); };
        }
    }
private:
    std::vector<std::unique_ptr<T>> members_;
};

// ---------------------------------------------------------------------------
// Forms.

enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3, FixedToolWindow = 4, SizableToolWindow = 5 };

// How a form is being unloaded (Form_QueryUnload's UnloadMode).
enum UnloadModes { FormControlMenu = 0, FormCode = 1 };

class Form : public Container {
public:
    // Design properties are set in the derived form's constructor; nothing is
    // created until Load() or Show().
    explicit Form(std::string name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }

    // --- life ---
    // Creates the window (hidden) and its controls' windows, then runs
    // Form_Load. True when the form is loaded afterwards (Form_Load may have
    // unloaded it or ended the program).
    bool Load();
    bool IsLoaded() const { return hwnd_ != nullptr; }
    // Shows the form, loading it first. Modeless: returns at once. Modal:
    // the owner (when given) owns the form while it is shown, every other
    // form of the program is disabled, and a nested message loop runs until
    // the form is hidden or unloaded (or the program ends).
    void Show();
    void ShowModal(Form* owner = nullptr);
    void Hide();
    // Form_QueryUnload(Cancel, FormCode) then Form_Unload(Cancel), then the
    // window goes. False when a handler cancelled.
    bool Unload();
    bool IsModalShowing() const { return modalDepth_ > 0; }

    // --- geometry, twips (outer) ---
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double v);
    void SetTop(double v);
    void SetWidth(double v);
    void SetHeight(double v);
    void Move(double left, double top, std::optional<double> width = std::nullopt,
              std::optional<double> height = std::nullopt);
    // Inner (client) size, twips.
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Sets the outer size so that the client area has this size.
    void SetClientSize(double scaleWidth, double scaleHeight);

    // --- appearance ---
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& c);
    BorderStyle GetBorderStyle() const { return border_; }
    void SetBorderStyle(BorderStyle b) { border_ = b; }  // design time: before Load
    // A form shown in the taskbar is an unowned top-level window with its own
    // taskbar button; the others are owned by the program's hidden window.
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void SetShowInTaskbar(bool b) { showInTaskbar_ = b; }  // design time
    bool ControlBox() const { return controlBox_; }
    void SetControlBox(bool b) { controlBox_ = b; }          // design time
    Color BackColor() const { return backColor_; }
    void SetBackColor(Color c);
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(const Picture& p);
    bool Visible() const;
    bool Enabled() const;
    void SetEnabled(bool e);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int p) { mousePointer_ = p; }
    void SetMouseIcon(const Cursor& c) { mouseIcon_ = c; }

    HWND hWnd() const { return hwnd_; }
    // Every control of the form, in construction order (see the top of this file).
    const std::vector<Control*>& Controls() const { return controls_; }
    // The control with that name (and index, for an array member); nullptr when none.
    Control* FindControl(const std::string& name, int index = -1) const;

    bool SetFocus();
    void Refresh();

    // The windowless element at a point of the client area (pixels), topmost
    // first; disabled elements are skipped by mouse delivery, not here.
    Control* ElementAt(POINT clientPx) const;
    // The control (windowed first, then windowless) under a point of the
    // client area, as the drop target of a drag.
    Control* ControlAt(POINT clientPx) const;

    // Container
    Form& OwnerForm() override { return *this; }
    double OriginX() const override { return 0; }
    double OriginY() const override { return 0; }
    bool IsShown() const override { return true; }
    bool IsEnabledChain() const override { return true; }

    // The form whose window this is (nullptr for other windows).
    static Form* FromHandle(HWND wnd);

    // The window procedure of every form (registered by the toolkit).
    static LRESULT CALLBACK WndProc_(HWND, UINT, WPARAM, LPARAM);

protected:
    // --- events (override in the form class) ---
    virtual void Form_Load() {}
    // The form became the program's active form: shown first, or activated
    // after another of the program's windows was (switching to another
    // program and back raises nothing).
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    // The pointer moved over the form's own surface (not over a control).
    virtual void Form_MouseMove(const MouseEventArgs& e) {}
    virtual void Form_MouseDown(const MouseEventArgs& e) {}
    virtual void Form_MouseUp(const MouseEventArgs& e) {}
    virtual void Form_QueryUnload(bool& Cancel, int UnloadMode) {}
    virtual void Form_Unload(bool& Cancel) {}

private:
    friend class Control;
    friend class ElementHost;
    friend struct FormAccess;
    friend void EndProgram(int);
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void Register(Control* c);
    void Unregister(Control* c);
    // The one unload path of code (Unload) and of the close box (WM_CLOSE):
    // Form_QueryUnload(Cancel, mode), Form_Unload(Cancel), then the window goes.
    bool UnloadWith(int unloadMode);
    void DestroyWithoutEvents();
    void WindowGone();
    void ApplyGeometry();
    void ReadGeometryFromWindow();
    void PaintForm(HDC dc, const RECT& clip);
    void RunModalLoop();
    void ReenableModalOthers();

    std::string name_;
    std::string caption_;
    BorderStyle border_ = BorderStyle::Sizable;
    bool showInTaskbar_ = true;
    bool controlBox_ = true;
    double left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    Color backColor_ = SystemColor(COLOR_BTNFACE);
    Picture picture_;
    bool enabled_ = true;
    int mousePointer_ = DefaultPointer;
    Cursor mouseIcon_;
    HWND hwnd_ = nullptr;
    std::vector<Control*> controls_;
    // The windowless elements' hit test, capture, drag, cursor and tool-tips.
    std::unique_ptr<ElementHost> host_;
    int modalDepth_ = 0;
    std::vector<HWND> modalDisabled_;  // the forms a modal show disabled, to enable again
    bool applyingGeometry_ = false;
    bool inResize_ = false;
    bool loadDone_ = false;
    bool shownOnce_ = false;
};

// Moves `window` so that it is centred over `over`, then into the work area
// of the display that holds `over` (the nearest one when it lies on none):
// on a desktop of several displays a window opened from the program stays on
// the program's display. A window larger than that work area keeps its
// top-left corner in it.
void CentreOver(Form& window, const Form& over);

// ---------------------------------------------------------------------------
// The program.

// Processes the window messages that are waiting, then returns.
void DoEvents();
// Runs the program's message loop until no form is loaded any more or the
// program ends.
void RunMessageLoop();
// Ends the program: every window goes without its QueryUnload/Unload events,
// then the end action runs (by default the process exits with exitCode).
void EndProgram(int exitCode = 0);
// Tests replace the end action so that the test process goes on; the windows
// are closed all the same. Pass nullptr to restore the exit.
void SetEndProgramHook(std::function<void(int exitCode)> hook);
// True once EndProgram has run (modal loops return, Show does nothing).
bool ProgramEnded();
// Clears the ended state (tests only).
void ResetProgramEnded();

// Every loaded form, in load order.
std::vector<Form*> LoadedForms();

// The program's title: the caption of the toolkit's hidden owner window and
// the title of a message box asked for without one. The program sets it at
// start; "" until then.
void SetDefaultTitle(const std::string& title);
const std::string& DefaultTitle();

}  // namespace forms
