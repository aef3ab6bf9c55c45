// The forms layer on real (hidden) windows: form life and events, modal
// showing, timers, windowless elements (hit-testing, capture, clicks), control
// arrays, events raised by changes made in code, twips arithmetic, pictures.
#include <gtest/gtest.h>

#include "forms/Controls.h"
#include "forms/Dialogs.h"
#include "forms/Forms.h"
#include "support/FormsTestUtil.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace forms;
using formstest::CenterOf;
using formstest::MouseAt;

namespace {

// A form that records its events.
class EventForm : public Form {
public:
    explicit EventForm(const std::string& name = "EventForm") : Form(name) { SetBorderStyle(BorderStyle::Sizable); }
    std::vector<std::string> log;
    // Handed back by Form_QueryUnload as its Cancel value; true keeps the form loaded.
    bool cancelQuery = false;
    std::function<void()> onLoad;
    std::function<void()> onActivate;
    int activations = 0;

protected:
    void Form_Load() override
    {
        log.push_back("Load");
        if (onLoad) onLoad();
    }
    void Form_Activate() override
    {
        ++activations;
        log.push_back("Activate");
        if (onActivate) onActivate();
    }
    void Form_Resize() override { log.push_back("Resize"); }
    void Form_MouseDown(const MouseEventArgs&) override { log.push_back("FormMouseDown"); }
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override
    {
        // The mode becomes part of the entry, so a test can tell an Unload call from code
        // (QueryUnload1) from a closed window (QueryUnload0). The entry is written before the
        // answer, so a refused unload is logged too.
        log.push_back("QueryUnload" + std::to_string(UnloadMode));
        Cancel = cancelQuery;
    }
    void Form_Unload(bool&) override { log.push_back("Unload"); }
};

// Two overlapping images and a label over them, and an image array.
class ElementForm : public Form {
public:
    // The members are built in declaration order, which is also the order in Controls() and the
    // stacking order: a later element lies over an earlier one. Changing the order of the
    // declarations changes which element a press reaches.
    ElementForm()
        : Form("ElementForm"),
          Below(*this, "Below"),
          Above(*this, "Above"),
          Caption(*this, "Caption"),
          Row(*this, "Row", 3)
    {
        SetBorderStyle(BorderStyle::None);
        Move(0, 0, 6000, 4500);
        Below.Move(0, 0, 3000, 3000);
        Above.Move(1500, 1500, 3000, 1500);  // overlaps Below's lower right quarter
        Caption.Move(1500, 1500, 750, 750);
        // The members are 1200 wide at steps of 1500, and the row starts at 3300, below both
        // images. So the centre of a member belongs to that member alone.
        for (int i = 0; i < 3; ++i) Row(i).Move(i * 1500.0, 3300, 1200, 600);
    }
    Image Below;
    Image Above;
    Label Caption;
    ControlArray<Image> Row;
    std::vector<std::string> log;

protected:
    void Form_MouseDown(const MouseEventArgs&) override { log.push_back("Form.MouseDown"); }
    void Form_MouseUp(const MouseEventArgs&) override { log.push_back("Form.MouseUp"); }
    void Form_MouseMove(const MouseEventArgs&) override { log.push_back("Form.MouseMove"); }
};

// Puts logging handlers on one control, replacing those it had. The name is copied into the
// handlers because n is local, but the log is held by reference and must outlive the events.
// Members of a control array share their name, so every one of them logs as "Row". Moves are not
// recorded.
void Record(Control& c, std::vector<std::string>& log)
{
    std::string n = c.Name();
    c.OnMouseDown = [&log, n](const MouseEventArgs& e) {
        log.push_back(n + ".MouseDown" + std::to_string(e.Button));
    };
    c.OnMouseUp = [&log, n](const MouseEventArgs& e) { log.push_back(n + ".MouseUp" + std::to_string(e.Button)); };
    c.OnClick = [&log, n] { log.push_back(n + ".Click"); };
}

}  // namespace

TEST(FormLife, LoadRunsFormLoadOnceAndCreatesTheWindowHidden)
{
    EventForm f;
    ASSERT_TRUE(f.Load());
    // The second Load succeeds as well but does nothing, so the log holds a single entry.
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.log, (std::vector<std::string>{"Load"}));
    ASSERT_NE(f.hWnd(), nullptr);
    EXPECT_FALSE(IsWindowVisible(f.hWnd()));
    EXPECT_TRUE(f.Unload());
}

TEST(FormLife, UnloadRunsQueryUnloadThenUnloadAndCanBeCancelled)
{
    EventForm f;
    f.Load();
    f.cancelQuery = true;
    // The refused unload stops after the query: its QueryUnload1 is in the log with no Unload
    // behind it, and the form stays usable.
    EXPECT_FALSE(f.Unload());
    EXPECT_TRUE(f.IsLoaded());
    f.cancelQuery = false;
    EXPECT_TRUE(f.Unload());
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(f.log, (std::vector<std::string>{"Load", "QueryUnload1", "QueryUnload1", "Unload"}));
}

TEST(FormLife, ClosingTheWindowAsksWithTheControlMenuMode)
{
    EventForm f;
    f.Load();
    // SendMessage returns after the window procedure has finished, so the form is already unloaded
    // on the next line and no message loop is needed.
    SendMessageA(f.hWnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(f.log, (std::vector<std::string>{"Load", "QueryUnload0", "Unload"}));
}

TEST(FormLife, AFormCanBeLoadedAgainAfterItsUnload)
{
    EventForm f;
    Label l(f, "Kept");
    l.SetCaption("before");
    f.Load();
    f.Unload();
    // There is no window at this point. The caption is kept in the control object and must still
    // be there when the next Load builds a new window.
    l.SetCaption("while unloaded");
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(l.Caption(), "while unloaded");
    EXPECT_EQ(f.log, (std::vector<std::string>{"Load", "QueryUnload1", "Unload", "Load"}));
    f.Unload();
}

TEST(FormLife, EndProgramClosesEveryFormWithoutItsEvents)
{
    formstest::ScopedEndProgram end;
    EventForm a("A"), b("B");
    a.Load();
    b.Load();
    // Clearing removes the Load entries, so an empty log afterwards proves that neither
    // QueryUnload nor Unload ran.
    a.log.clear();
    b.log.clear();
    // Under the guard above the call returns, and the test can look at the forms afterwards.
    EndProgram(3);
    EXPECT_TRUE(end.Ended());
    EXPECT_EQ(end.ExitCode(), 3);
    EXPECT_FALSE(a.IsLoaded());
    EXPECT_FALSE(b.IsLoaded());
    EXPECT_TRUE(a.log.empty());
    EXPECT_TRUE(b.log.empty());
    // Once the program has ended nothing loads or shows any more.
    EXPECT_FALSE(a.Load());
}

TEST(FormLife, ControlsAreListedInConstructionOrder)
{
    ElementForm f;
    std::vector<std::string> names;
    for (Control* c : f.Controls()) names.push_back(c->Name() + (c->IsArrayMember() ? std::to_string(c->Index()) : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"Below", "Above", "Caption", "Row0", "Row1", "Row2"}));
    EXPECT_EQ(f.FindControl("Row", 1), &f.Row(1));
    // A member of an array is found by name and index together; the name alone does not stand for
    // the first member.
    EXPECT_EQ(f.FindControl("Row"), nullptr);
    EXPECT_EQ(f.FindControl("Above"), &f.Above);
}

TEST(FormLife, AButtonMadeWhenShownHasNoWindowUntilThenAndAllItsPropertiesAfter)
{
    struct ButtonsForm : Form {
        ButtonsForm() : Form("Buttons"), Late(*this, "Late"), Plain(*this, "Plain") {}
        CommandButton Late;
        CommandButton Plain;
    } f;
    int clicks = 0;
    for (CommandButton* b : {&f.Late, &f.Plain}) {
        b->Move(150, 300, 600, 375);
        b->SetVisible(false);
        b->SetEnabled(false);
    }
    f.Late.SetWindowWhenShown(true);
    f.Late.OnClick = [&] { ++clicks; };
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.Late.hWnd(), nullptr);
    EXPECT_NE(f.Plain.hWnd(), nullptr);  // only the button that asks for it waits
    f.Late.SetCaption("Late");
    f.Late.SetEnabled(true);
    EXPECT_EQ(f.Late.hWnd(), nullptr);
    f.Late.SetVisible(true);
    ASSERT_NE(f.Late.hWnd(), nullptr);
    char text[16] = {};
    GetWindowTextA(f.Late.hWnd(), text, sizeof text);
    EXPECT_STREQ(text, "Late");
    EXPECT_TRUE(IsWindowEnabled(f.Late.hWnd()));
    EXPECT_EQ(GetParent(f.Late.hWnd()), f.hWnd());
    RECT r{};
    GetWindowRect(f.Late.hWnd(), &r);
    EXPECT_EQ(r.right - r.left, 40);
    SendMessageA(f.Late.hWnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    // Hidden again it keeps its window; a new load waits for the next show.
    f.Late.SetVisible(false);
    EXPECT_NE(f.Late.hWnd(), nullptr);
    EXPECT_TRUE(f.Unload());
    ASSERT_TRUE(f.Load());
    EXPECT_EQ(f.Late.hWnd(), nullptr);
    EXPECT_TRUE(f.Unload());
}

TEST(FormLife, GeometryFollowsMovesByTheUserAndResizeIsRaisedPerChange)
{
    formstest::ScopedDpi dpi(96);
    EventForm f;  // sizable: the inner size is the outer size less the frame
    f.Move(1500, 1500, 6000, 4500);
    ASSERT_TRUE(f.Load());
    EXPECT_LT(f.ScaleWidth(), f.Width());
    EXPECT_LT(f.ScaleHeight(), f.Height());
    // The frame's thickness depends on the system's settings, so it is measured here instead of
    // being written as a number. It must stay the same while the outer width changes.
    double frameW = f.Width() - f.ScaleWidth();
    f.log.clear();
    f.SetWidth(7500);
    f.SetWidth(7500);  // no change, no event
    f.SetHeight(3000);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Resize", "Resize"}));
    EXPECT_DOUBLE_EQ(f.ScaleWidth(), 7500 - frameW);
    // Moved and sized from outside (as by the user), the form reads it back.
    SetWindowPos(f.hWnd(), nullptr, 10, 20, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_DOUBLE_EQ(f.Left(), 150);
    EXPECT_DOUBLE_EQ(f.Top(), 300);
    EXPECT_DOUBLE_EQ(f.Width(), 4500);
    EXPECT_DOUBLE_EQ(f.Height(), 3000);
    f.Unload();
}

TEST(FormLife, AFrameHoldsItsControlsRelativeToItselfAndHidesThem)
{
    formstest::ScopedDpi dpi(96);
    EventForm f;
    f.SetBorderStyle(BorderStyle::None);
    f.Move(0, 0, 6000, 4500);
    // The containers are declared before what they hold, so the controls inside are destroyed
    // first.
    Frame outer(f, "Outer");
    outer.Move(1500, 750, 3000, 3000);
    Frame inner(outer, "Inner");
    inner.Move(150, 300, 2000, 2000);
    TextBox box(inner, "Box");
    box.Move(150, 150, 900, 300);
    Label caption(inner, "Caption");
    caption.Move(0, 600, 900, 300);
    ASSERT_TRUE(f.Load());
    RECT r;
    GetWindowRect(box.hWnd(), &r);
    // A RECT is two points laid out one after the other, so a count of 2 converts both corners
    // from screen to form coordinates.
    MapWindowPoints(nullptr, f.hWnd(), reinterpret_cast<POINT*>(&r), 2);
    // The offsets of both frames add up: 1800 twips are 120 pixels across, and 1200 twips are 80
    // pixels down.
    EXPECT_EQ(r.left, (1500 + 150 + 150) / 15);
    EXPECT_EQ(r.top, (750 + 300 + 150) / 15);
    EXPECT_EQ(caption.PixelRectInForm().top, (750 + 300 + 600) / 15);
    outer.SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(box.hWnd()));
    // A label has no window that the system could hide along with the frame, so the form's own hit
    // test must take the hidden parent into account.
    EXPECT_EQ(f.ElementAt(formstest::CenterOf(caption)), nullptr);
    outer.SetVisible(true);
    outer.SetEnabled(false);
    // IsWindowEnabled looks at the window's own style and not at its parents, so disabling the
    // frame must reach the window of the box two levels down.
    EXPECT_FALSE(IsWindowEnabled(box.hWnd()));
    EXPECT_TRUE(box.Enabled());  // its own setting stays
    outer.SetEnabled(true);
    outer.SetLeft(0);
    GetWindowRect(box.hWnd(), &r);
    MapWindowPoints(nullptr, f.hWnd(), reinterpret_cast<POINT*>(&r), 2);
    // With the outer frame at 0 only the two inner offsets remain: 300 twips, or 20 pixels.
    EXPECT_EQ(r.left, (150 + 150) / 15);
    f.Unload();
}

TEST(FormActivate, RaisedWhenActivationMovesBetweenTheProgramsForms)
{
    EventForm a("A"), b("B");
    a.Show();
    b.Show();
    // Showing a form activates it, which gives each form one activation. Going back to A is its
    // second, and repeating the call adds none.
    SetActiveWindow(a.hWnd());
    SetActiveWindow(a.hWnd());  // already the active form: nothing new
    EXPECT_EQ(a.activations, 2);
    EXPECT_EQ(b.activations, 1);
    a.Unload();
    b.Unload();
}

TEST(FormModal, ShowModalReturnsWhenTheFormIsHiddenAndDisablesTheOthers)
{
    EventForm owner("Owner"), dialog("Dialog");
    owner.Show();
    Timer closer(dialog, "Closer");
    closer.SetInterval(30);
    int ticks = 0;
    bool ownerDisabledMeanwhile = false;
    // The modal loop is what delivers these ticks, so ShowModal returns only because the third one
    // hides the dialog. The owner's state is read before Hide, as hiding enables it again.
    closer.OnTimer = [&] {
        ownerDisabledMeanwhile = !IsWindowEnabled(owner.hWnd());
        if (++ticks == 3) dialog.Hide();
    };
    // Taken after Show, which activates the owner as well, so that only the activation following
    // the dialog is counted.
    int ownerActivations = owner.activations;
    dialog.ShowModal(&owner);
    EXPECT_EQ(owner.activations, ownerActivations + 1);  // the owner takes over again
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner.hWnd()));
    EXPECT_TRUE(dialog.IsLoaded());  // hidden, not unloaded
    EXPECT_FALSE(dialog.Visible());
    dialog.Unload();
    owner.Unload();
}

namespace {

// What a modal form's owner and another form looked like at the moment the
// modal window hid or went.
struct ModalCloseWatch {
    HWND owner = nullptr;
    HWND other = nullptr;
    bool seen = false;
    bool ownerEnabled = false;
    bool otherEnabled = false;
};

LRESULT CALLBACK WatchModalClose(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref)
{
    auto* watch = reinterpret_cast<ModalCloseWatch*>(ref);
    // WM_SHOWWINDOW with a zero wParam announces hiding, and WM_DESTROY covers the unload. Only
    // the first one counts: a hidden dialog is destroyed later, when the others are long enabled,
    // and that would overwrite the reading that matters.
    if (((msg == WM_SHOWWINDOW && !wp) || msg == WM_DESTROY) && !watch->seen) {
        watch->seen = true;
        watch->ownerEnabled = IsWindowEnabled(watch->owner) != FALSE;
        watch->otherEnabled = IsWindowEnabled(watch->other) != FALSE;
    }
    // WM_NCDESTROY is the last message of a window, and a subclass has to be removed by then. The
    // message is still passed on below.
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(wnd, WatchModalClose, id);
    return DefSubclassProc(wnd, msg, wp, lp);
}

}  // namespace

TEST(FormModal, TheOthersAreEnabledBeforeTheModalFormHidesOrGoes)
{
    // The system picks the next active window as the modal window hides or
    // goes; a still disabled owner would lose the activation to another program.
    struct Case {
        const char* how;
        std::function<void(Form&)> close;
    } cases[] = {
        {"hidden", [](Form& f) { f.Hide(); }},
        {"unloaded", [](Form& f) { f.Unload(); }},
    };
    for (const Case& c : cases) {
        EventForm owner("Owner"), other("Other"), dialog("Dialog");
        owner.Show();
        other.Show();
        // Other was shown last and holds the activation. Moving it to the owner first gives the
        // count below a fixed starting point.
        SetActiveWindow(owner.hWnd());
        // Loaded ahead of ShowModal because the subclass needs an existing window.
        ASSERT_TRUE(dialog.Load());
        ModalCloseWatch watch;
        watch.owner = owner.hWnd();
        watch.other = other.hWnd();
        SetWindowSubclass(dialog.hWnd(), WatchModalClose, 1, reinterpret_cast<DWORD_PTR>(&watch));
        Timer closer(dialog, "Closer");
        closer.SetInterval(20);
        bool disabledMeanwhile = false;
        closer.OnTimer = [&] {
            // Both forms must be disabled, not just the owner passed to ShowModal. This is read
            // before closing, which enables them.
            disabledMeanwhile = !IsWindowEnabled(owner.hWnd()) && !IsWindowEnabled(other.hWnd());
            c.close(dialog);
        };
        int ownerActivations = owner.activations;
        // The dialog closes itself from its timer inside this call. When it returns, the watch has
        // its reading and the owner should be active again, exactly one activation later.
        dialog.ShowModal(&owner);
        EXPECT_TRUE(disabledMeanwhile) << c.how;
        ASSERT_TRUE(watch.seen) << c.how;
        EXPECT_TRUE(watch.ownerEnabled) << c.how;
        EXPECT_TRUE(watch.otherEnabled) << c.how;
        EXPECT_EQ(owner.activations, ownerActivations + 1) << c.how;
        EXPECT_EQ(GetActiveWindow(), owner.hWnd()) << c.how;
        // The subclass points to watch, a local of this round, so the dialog's window has to be
        // gone before the round ends.
        dialog.Unload();
        other.Unload();
        owner.Unload();
    }
}

TEST(FormModal, ShowModalReturnsWhenTheFormIsUnloaded)
{
    EventForm dialog("Dialog");
    Timer closer(dialog, "Closer");
    closer.SetInterval(20);
    // The form is unloaded from a handler of its own timer, inside the modal loop, and without an
    // owner to return to.
    closer.OnTimer = [&] { dialog.Unload(); };
    dialog.ShowModal();
    EXPECT_FALSE(dialog.IsLoaded());
}

TEST(Timers, KeepFiringInsideAModalLoopAndAreNotReentered)
{
    EventForm main("Main"), dialog("Dialog");
    main.Load();
    Timer tick(main, "Tick");
    tick.SetInterval(10);
    int outerTicks = 0, ticksDuringModal = 0, depth = 0, maxDepth = 0;
    bool inModal = false;
    // The depth counts how many runs of this handler are active at once. The first run stays
    // inside ShowModal while the loop there goes on delivering timer messages, so a re-entered
    // handler would raise maxDepth to 2.
    tick.OnTimer = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (inModal) ++ticksDuringModal;
        if (++outerTicks == 1) {
            // The first tick shows a modal form, as a button action does;
            // the form hides itself after a while.
            inModal = true;
            dialog.ShowModal(&main);
            inModal = false;
        }
        --depth;
    };
    Timer other(main, "Other");
    other.SetInterval(10);
    int otherTicks = 0;
    other.OnTimer = [&] {
        // The test of inModal comes first, so ticks outside the dialog are not counted and
        // otherTicks stays at 5 after the dialog has gone.
        if (inModal && ++otherTicks == 5) dialog.Hide();
    };
    // Waiting for the second tick shows that the timer resumes once its long first run has ended.
    ASSERT_TRUE(formstest::PumpUntil([&] { return outerTicks >= 2; }));
    EXPECT_EQ(otherTicks, 5);       // another timer fired inside the modal loop
    EXPECT_EQ(maxDepth, 1);         // the timer's own handler was never re-entered
    EXPECT_EQ(ticksDuringModal, 0);
    tick.SetEnabled(false);
    other.SetEnabled(false);
    // Read after the timers are switched off. The 60 ms that follow would have room for several
    // ticks of a 10 ms timer.
    int before = outerTicks;
    formstest::PumpMessagesFor(60);
    EXPECT_EQ(outerTicks, before);  // a disabled timer is quiet
    dialog.Unload();
    main.Unload();
}

TEST(Elements, PressGoesToTheTopmostShownEnabledElement)
{
    ElementForm f;
    f.Load();
    for (Control* c : f.Controls()) Record(*c, f.log);
    // 110 pixels are 1650 twips at 96 dpi. Caption begins at 1500 and ends at 2250, and both
    // images cover the point too; at 20 pixels there is only Below.
    POINT overlap{110, 110};  // inside Below, Above and Caption
    POINT belowOnly{20, 20};
    // The changes made by setup add up from case to case. In the third case the label is still
    // hidden, so Above is the top element. Being disabled, it passes the press to the form and not
    // to Below, which also lies there.
    struct Case {
        const char* what;
        std::function<void()> setup;
        POINT at;
        const char* expected;
    } cases[] = {
        {"label over both images", [] {}, overlap, "Caption.MouseDown1"},
        {"hidden label lets the image below take it", [&] { f.Caption.SetVisible(false); }, overlap, "Above.MouseDown1"},
        {"disabled top element: the form gets it", [&] { f.Above.SetEnabled(false); }, overlap, "Form.MouseDown"},
        {"only the lowest element there", [] {}, belowOnly, "Below.MouseDown1"},
    };
    for (const Case& c : cases) {
        c.setup();
        f.log.clear();
        MouseAt(f, WM_LBUTTONDOWN, c.at.x, c.at.y, MK_LBUTTON);
        // The release ends the press, so the next case does not start with the mouse still held.
        // Its entries follow the press in the log, which is why only the first entry is compared.
        MouseAt(f, WM_LBUTTONUP, c.at.x, c.at.y, 0);
        ASSERT_FALSE(f.log.empty()) << c.what;
        EXPECT_EQ(f.log.front(), c.expected) << c.what;
    }
    f.Unload();
}

TEST(Elements, ThePressedElementKeepsTheMouseUntilTheRelease)
{
    ElementForm f;
    f.Load();
    for (Control* c : f.Controls()) Record(*c, f.log);
    std::vector<double> moves;
    // Record leaves moves alone, so this handler collects them apart from the log. A move that
    // reached the form instead would appear in the log as Form.MouseMove.
    f.Below.OnMouseMove = [&](const MouseEventArgs& e) { moves.push_back(e.X); };
    // Press on Below, move and release over Row(2): Below gets the move and
    // the release (no click, the release is outside it), Row(2) nothing.
    POINT start{20, 20};
    POINT end = CenterOf(f.Row(2));
    MouseAt(f, WM_LBUTTONDOWN, start.x, start.y, MK_LBUTTON);
    // An image has no window of its own, so the form's window takes the capture and passes the
    // mouse on to the pressed element.
    EXPECT_EQ(GetCapture(), f.hWnd());
    MouseAt(f, WM_MOUSEMOVE, end.x, end.y, MK_LBUTTON);
    MouseAt(f, WM_LBUTTONUP, end.x, end.y, 0);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Below.MouseDown1", "Below.MouseUp1"}));
    ASSERT_EQ(moves.size(), 1u);
    // The position is not limited to the element. At 96 dpi the centre of Row(2) is pixel 240,
    // which gives 3600, beyond Below's width of 3000.
    EXPECT_DOUBLE_EQ(moves[0], end.x * TwipsPerPixelX());  // Below sits at 0: its own twips
    EXPECT_NE(GetCapture(), f.hWnd());
    // Press and release inside one element is its click; the right button
    // gives down and up but no click.
    f.log.clear();
    formstest::ClickAt(f, end);
    MouseAt(f, WM_RBUTTONDOWN, end.x, end.y, MK_RBUTTON);
    MouseAt(f, WM_RBUTTONUP, end.x, end.y, 0);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Row.MouseDown1", "Row.MouseUp1", "Row.Click", "Row.MouseDown2",
                                               "Row.MouseUp2"}));
    f.Unload();
}

TEST(Elements, AnElementDisabledWhilePressedGetsNoReleaseOrClick)
{
    // Disabled by its own MouseDown (as a button that starts a long step
    // does): the rest of the press goes to no one, the form included, wherever
    // the button is released.
    ElementForm f;
    f.Load();
    for (Control* c : f.Controls()) Record(*c, f.log);
    // This replaces the handler set by Record, which explains the entry without a button number.
    // Up and click still have Record's handlers, so either one would show in the log if it were
    // raised.
    f.Row(1).OnMouseDown = [&](const MouseEventArgs&) {
        f.log.push_back("Row.MouseDown");
        f.Row(1).SetEnabled(false);
    };
    f.Row(1).OnMouseMove = [&](const MouseEventArgs&) { f.log.push_back("Row.MouseMove"); };
    POINT at = CenterOf(f.Row(1));
    POINT other = CenterOf(f.Row(2));
    // Pixel (393, 293) lies inside the form of 400 by 300 pixels but to the right of every
    // element.
    POINT bare{5900 / 15, 4400 / 15};  // the form's own surface
    for (POINT release : {at, other, bare}) {
        // The handler of the previous round left the member disabled.
        f.Row(1).SetEnabled(true);
        f.log.clear();
        MouseAt(f, WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
        MouseAt(f, WM_MOUSEMOVE, release.x, release.y, MK_LBUTTON);
        MouseAt(f, WM_LBUTTONUP, release.x, release.y, 0);
        EXPECT_EQ(f.log, (std::vector<std::string>{"Row.MouseDown"})) << release.x << "," << release.y;
        // The capture must end with the release even though no element received it; otherwise the
        // form would go on taking the mouse.
        EXPECT_NE(GetCapture(), f.hWnd());
        // The next press is an ordinary one again.
        f.log.clear();
        formstest::ClickAt(f, other);
        EXPECT_EQ(f.log, (std::vector<std::string>{"Row.MouseDown1", "Row.MouseUp1", "Row.Click"}));
    }
    f.Unload();
}

TEST(Elements, ControlArrayEventsCarryTheMembersIndex)
{
    ElementForm f;
    f.Load();
    std::vector<int> downs, clicks;
    f.Row.Handle(&Image::OnMouseDown, [&](int Index, const MouseEventArgs&) { downs.push_back(Index); });
    f.Row.Handle(&Image::OnClick, [&](int Index) { clicks.push_back(Index); });
    // The order 2, 0, 1 differs from a plain count, so a handler that got a running number instead
    // of the member's index would fail.
    for (int i : {2, 0, 1}) formstest::ClickAt(f, CenterOf(f.Row(i)));
    EXPECT_EQ(downs, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(clicks, (std::vector<int>{2, 0, 1}));
    // The array holds indexes 0 to 2. Find answers an unknown index with null, while the call
    // operator throws.
    EXPECT_EQ(f.Row.Find(3), nullptr);
    EXPECT_THROW(f.Row(3), std::out_of_range);
    f.Unload();
}

TEST(Elements, AutomaticDragDropsOnTheControlUnderThePointer)
{
    ElementForm f;
    f.Load();
    for (Control* c : f.Controls()) Record(*c, f.log);
    Control* source = nullptr;
    double dropX = -1, dropY = -1;
    f.Below.OnDragDrop = [&](Control& s, double x, double y) {
        source = &s;
        dropX = x;
        dropY = y;
    };
    // In this mode a press starts a drag instead of a MouseDown, and the release goes to
    // OnDragDrop of the control below the pointer, with the dragged control as its source.
    f.Row(1).SetDragMode(AutomaticDrag);
    POINT from = CenterOf(f.Row(1));
    MouseAt(f, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    // The point lies in Below and outside Above, which starts at pixel 100. Below sits at the
    // form's corner, so its own coordinates equal those of the form.
    MouseAt(f, WM_MOUSEMOVE, 30, 40, MK_LBUTTON);
    MouseAt(f, WM_LBUTTONUP, 30, 40, 0);
    EXPECT_EQ(source, &f.Row(1));
    EXPECT_DOUBLE_EQ(dropX, 30 * TwipsPerPixelX());
    EXPECT_DOUBLE_EQ(dropY, 40 * TwipsPerPixelY());
    EXPECT_TRUE(f.log.empty());  // a drag raises no mouse events of the source
    f.Unload();
}

TEST(Elements, ACustomPointerShowsOverItsElement)
{
    formstest::ScopedTempDir dir;
    // A 32 x 32 monochrome cursor file.
    std::string cur;
    // Both helpers write the low byte first, as the format requires. u32 splits its value into two
    // halves because u16 expects no more than 16 bits.
    auto u16 = [&](unsigned v) { cur.push_back(char(v & 0xFF)); cur.push_back(char(v >> 8)); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF); u16(v >> 16); };
    u16(0); u16(2); u16(1);                                     // cursor directory, one image
    // The length is given because the text contains a zero byte, at which a string built from the
    // bare literal would end.
    cur += std::string("\x20\x20\x02\x00", 4); u16(1); u16(1);  // 32 x 32, hot spot (1, 1)
    // The two numbers must agree with what is written around them: the data is a header of 40
    // bytes, 8 bytes of colours and two masks of 32 * 32 / 8 = 128 bytes, and it begins after 6 +
    // 16 = 22 bytes.
    u32(40 + 8 + 128 + 128); u32(22);
    u32(40); u32(32); u32(64); u16(1); u16(1); u32(0); u32(256); u32(0); u32(0); u32(0); u32(0);
    u32(0); u32(0xFFFFFF);
    cur += std::string(128, '\0') + std::string(128, '\xFF');
    std::optional<Cursor> hand = LoadCursorFile(dir.Write("hand.cur", cur));
    ASSERT_TRUE(hand.has_value());
    EXPECT_FALSE(LoadCursorFile(dir.Path() + "\\missing.cur").has_value());

    ElementForm f;
    f.Load();
    f.Row(0).SetMouseIcon(*hand);
    f.Row(0).SetMousePointer(CustomPointer);
    // WM_SETCURSOR carries no position, so the real pointer is moved there first. The arrow is set
    // before each request, so a pointer left from the previous call cannot pass for the answer.
    // The point is taken by value because ClientToScreen overwrites it.
    auto cursorAt = [&](POINT p) {
        ClientToScreen(f.hWnd(), &p);
        SetCursorPos(p.x, p.y);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        SendMessageA(f.hWnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(f.hWnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    EXPECT_EQ(cursorAt(CenterOf(f.Row(0))), hand->Handle());
    EXPECT_NE(cursorAt(CenterOf(f.Row(1))), hand->Handle());
    f.Unload();
}

TEST(CodeChanges, RaiseTheChangeEventOncePerRealChange)
{
    EventForm f;
    TextBox text(f, "Text");
    CheckBox check(f, "Check");
    ListBox list(f, "List");
    list.AddItem("a");
    list.AddItem("b");
    f.Load();
    int changes = 0, checkClicks = 0, listClicks = 0;
    // The handlers are attached after the items are added and the form is loaded, so events from
    // the set-up are not counted.
    text.OnChange = [&] { ++changes; };
    check.OnClick = [&] { ++checkClicks; };
    list.OnClick = [&] { ++listClicks; };

    // The numbers are running totals after the step, not events of that step. A repeated line with
    // equal totals therefore means that nothing was raised.
    struct Step {
        std::function<void()> act;
        int changes, checkClicks, listClicks;
    } steps[] = {
        {[&] { text.SetText("10"); }, 1, 0, 0},
        {[&] { text.SetText("10"); }, 1, 0, 0},  // same text: nothing
        {[&] { text.SetText(""); }, 2, 0, 0},
        {[&] { SendMessageA(text.hWnd(), WM_CHAR, '7', 0); }, 3, 0, 0},  // typed
        {[&] { check.SetValue(1); }, 3, 1, 0},
        {[&] { check.SetValue(1); }, 3, 1, 0},
        {[&] { SendMessageA(check.hWnd(), BM_CLICK, 0, 0); }, 3, 2, 0},  // the user's click
        {[&] { list.SetListIndex(1); }, 3, 2, 1},
        {[&] { list.SetListIndex(1); }, 3, 2, 1},
        {[&] { list.SetListIndex(0); }, 3, 2, 2},
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        steps[i].act();
        EXPECT_EQ(changes, steps[i].changes) << "step " << i;
        EXPECT_EQ(checkClicks, steps[i].checkClicks) << "step " << i;
        EXPECT_EQ(listClicks, steps[i].listClicks) << "step " << i;
    }
    // The typed 7 went into an empty box. The check box is 0 again because the click undid the 1
    // set in code.
    EXPECT_EQ(text.Text(), "7");
    EXPECT_EQ(check.Value(), 0);
    EXPECT_EQ(list.Text(), "a");
    f.Unload();
}

TEST(CodeChanges, AChangeHandlerThatSetsTheTextAgainEndsAfterOneMoreRound)
{
    // The step box of the skin editor puts a number back into itself from
    // its own change handler.
    EventForm f;
    TextBox step(f, "Step");
    f.Load();
    int runs = 0;
    step.OnChange = [&] {
        ++runs;
        // SetText runs this handler again before it returns. The inner run finds "10", does
        // nothing and ends the chain; without the test for empty text it would depend on SetText
        // ignoring equal values.
        if (step.Text().empty()) step.SetText("10");
    };
    step.SetText("");
    step.SetText("7");
    step.SetText("");
    EXPECT_EQ(step.Text(), "10");
    // "" at the start changes nothing; then "7", "" and the "10" put back.
    EXPECT_EQ(runs, 3);
    f.Unload();
}

TEST(Twips, ConversionFollowsTheScreenDensity)
{
    struct Case {
        int dpi;
        double twipsPerPixel;
    } cases[] = {{96, 15}, {120, 12}};
    for (const Case& c : cases) {
        // The density is set before the form is built, so the window and its controls are
        // converted with it from the start.
        formstest::ScopedDpi dpi(c.dpi);
        EXPECT_DOUBLE_EQ(TwipsPerPixelX(), c.twipsPerPixel) << c.dpi;
        EXPECT_DOUBLE_EQ(TwipsPerPixelY(), c.twipsPerPixel) << c.dpi;
        EXPECT_DOUBLE_EQ(ScaleX(100, ScaleUnit::Pixels, ScaleUnit::Twips), 100 * c.twipsPerPixel);
        EXPECT_DOUBLE_EQ(ScaleY(2400, ScaleUnit::Twips, ScaleUnit::Pixels), 2400 / c.twipsPerPixel);

        EventForm f;
        f.SetBorderStyle(BorderStyle::None);
        // These sizes divide evenly by both 15 and 12, so the casts below drop no fraction: 4800
        // twips are 320 pixels at 96 dpi and 400 at 120.
        f.Move(1200, 600, 4800, 3600);
        Label l(f, "L");
        l.Move(1200.5, 240, 600, 300);  // fractions are kept as set
        ASSERT_TRUE(f.Load());
        RECT wr;
        GetWindowRect(f.hWnd(), &wr);
        EXPECT_EQ(wr.left, static_cast<LONG>(1200 / c.twipsPerPixel));
        EXPECT_EQ(wr.right - wr.left, static_cast<LONG>(4800 / c.twipsPerPixel));
        EXPECT_DOUBLE_EQ(f.ScaleWidth(), 4800);  // borderless: inner = outer
        // The position is returned as it was set. If it were read back from pixels, the half twip
        // would be lost.
        EXPECT_DOUBLE_EQ(l.Left(), 1200.5);
        EXPECT_EQ(l.PixelRectInForm().top, static_cast<LONG>(240 / c.twipsPerPixel));
        f.Unload();
    }
    // The density is passed in here, so the result does not depend on the screen: 1440 / 144 = 10.
    EXPECT_DOUBLE_EQ(TwipsPerPixelForDpi(144), 10);
}

TEST(Twips, PixelsAreRoundedHalfToEven)
{
    formstest::ScopedDpi dpi(96);
    struct Case {
        double twips;
        int pixels;
    } cases[] = {{22.5, 2}, {37.5, 2}, {52.5, 4}, {7.4, 0}, {-22.5, -2}};
    // Divided by 15 the values are 1.5, 2.5, 3.5, about 0.49 and -1.5. 2.5 is the telling one: it
    // goes to 2, where ordinary rounding would give 3.
    for (const Case& c : cases) EXPECT_EQ(TwipsToPixelsX(c.twips), c.pixels) << c.twips;
}

TEST(Pictures, LoadAtNaturalSizeAndSizeTheImage)
{
    formstest::ScopedTempDir dir;
    // 8 x 6 bitmap, 6 x 4 GIF, 7 x 5 JPEG.
    std::string bmp = "424d" "c6000000" "00000000" "36000000" "28000000" "08000000" "06000000" "0100" "1800"
                      "00000000" "90000000" "130b0000" "130b0000" "00000000" "00000000" +
                      std::string(8 * 6 * 6, '0');
    struct Case {
        const char* name;
        std::string hex;
        int w, h;
    } cases[] = {
        {"p.bmp", bmp, 8, 6},
        {"p.gif", "47494638396106000400f000000000ff00000021f90400000000002c0000000006000400000204848fa957003b", 6, 4},
        {"p.jpg",
         "ffd8ffe000104a46494600010100000100010000ffdb004300030202020202030202020303030304060404040404080606050609080a"
         "0a090809090a0c0f0c0a0b0e0b09090d110d0e0f101011100a0c12131210130f101010ffdb00430103030304030408040408100b090b"
         "1010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010ffc0001108"
         "0005000703011100021101031101ffc40014000100000000000000000000000000000008ffc40014100100000000000000000000000000"
         "000000ffc4001501010100000000000000000000000000000709ffc40014110100000000000000000000000000000000ffda000c030100"
         "02110311003f003a03154dffd9",
         7, 5},
    };
    formstest::ScopedDpi dpi(96);
    EventForm f;
    Image img(f, "Img");
    for (const Case& c : cases) {
        std::string path = dir.Write(c.name, formstest::FromHex(c.hex));
        std::optional<Picture> p = LoadPicture(path);
        ASSERT_TRUE(p.has_value()) << c.name;
        EXPECT_EQ(p->PixelWidth(), c.w) << c.name;
        EXPECT_EQ(p->PixelHeight(), c.h) << c.name;
        img.SetPicture(*p);
        EXPECT_DOUBLE_EQ(img.Width(), c.w * 15.0) << c.name;
        EXPECT_DOUBLE_EQ(img.Height(), c.h * 15.0) << c.name;
        EXPECT_TRUE(LooksLikePictureFile(path)) << c.name;
    }
    // The cheap look without a load: what is plainly no picture fails it.
    EXPECT_FALSE(LooksLikePictureFile(dir.Path() + "\\missing.gif"));
    EXPECT_FALSE(LooksLikePictureFile(dir.Write("empty.gif", "")));
    EXPECT_FALSE(LooksLikePictureFile(dir.Write("text.gif", "GIF is a word in this text")));
    EXPECT_FALSE(LooksLikePictureFile(dir.Write("short.bmp", "BM")));
    EXPECT_FALSE(LooksLikePictureFile(dir.Path()));
    EXPECT_FALSE(LooksLikePictureFile(""));
    EXPECT_FALSE(LoadPicture(dir.Path() + "\\missing.bmp").has_value());
    EXPECT_FALSE(LoadPicture(dir.Write("not.bmp", "no picture here")).has_value());
    EXPECT_FALSE(img.LoadPictureFile(dir.Path() + "\\missing.bmp"));
    EXPECT_FALSE(img.GetPicture().IsEmpty());  // a failed load leaves the picture
    ASSERT_TRUE(LoadPicture("").has_value());
    EXPECT_TRUE(LoadPicture("")->IsEmpty());
}

TEST(Pictures, AnOpaqueLabelPaintsItsBackColourAndATransparentOneDoesNot)
{
    formstest::ScopedDpi dpi(96);
    EventForm f;
    f.SetBorderStyle(BorderStyle::None);
    f.Move(0, 0, 3000, 1500);
    f.SetBackColor(RGB(0, 0, 255));
    Label opaque(f, "Opaque"), clear(f, "Clear");
    // At 96 dpi each label is 100 pixels wide, side by side across the form. The pixels read
    // below, at 50 and 150, lie in the middle of one label each.
    opaque.Move(0, 0, 1500, 1500);
    opaque.SetBackColor(RGB(255, 0, 0));
    clear.Move(1500, 0, 1500, 1500);
    // The transparent label gets the same red, so blue at its place can only come from the form
    // behind it.
    clear.SetBackColor(RGB(255, 0, 0));
    clear.SetBackStyle(TransparentBack);
    ASSERT_TRUE(f.Load());
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // The bitmap is made to match the screen and not mem: a new memory DC holds a monochrome
    // bitmap, and one compatible with it would have no colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 100);
    HGDIOBJ old = SelectObject(mem, bmp);
    // The form is hidden and is not painted on the screen, so it is asked to draw its client area
    // into the bitmap.
    SendMessageA(f.hWnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    EXPECT_EQ(GetPixel(mem, 50, 50), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 150, 50), RGB(0, 0, 255));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    f.Unload();
}


// A handler that throws ends there, and the user is told why in one box;
// the window goes on taking events. A handler that fails again while the
// box is up (a timer, a paint) adds no second box.
TEST(HandlerFailures, AreToldOnceAndTheWindowGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* told;  // a text the box holds
    } cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, "not enough memory"},
        {"runtime error", [] { throw std::runtime_error("the disk is gone"); }, "the disk is gone"},
        {"anything", [] { throw 7; }, "failed"},
    };
    for (const Case& c : cases) {
        EventForm f;
        CommandButton button(f, "Button");
        f.Load();
        int clicks = 0;
        bool fail = true;
        button.OnClick = [&] {
            ++clicks;
            if (fail) c.fail();
        };
        formstest::ScopedMessageBoxes boxes(vbOK);
        SendMessageA(button.hWnd(), BM_CLICK, 0, 0);
        ASSERT_EQ(boxes.Count(), 1u) << c.name;
        EXPECT_NE(boxes.Last().Text.find(c.told), std::string::npos) << c.name << ": " << boxes.Last().Text;
        EXPECT_TRUE(boxes.Last().Style & vbExclamation) << c.name;
        fail = false;
        button.PerformClick();
        EXPECT_EQ(clicks, 2) << c.name;
        EXPECT_EQ(boxes.Count(), 1u) << c.name;
        f.Unload();
    }

    EventForm f;
    CommandButton button(f, "Button");
    f.Load();
    button.OnClick = [] { throw std::runtime_error("again"); };
    int shown = 0;
    forms::MessageBoxHook previous = forms::SetMessageBoxHook([&](const forms::MessageBoxRequest&) {
        // The failing handler runs again while its report is up.
        if (++shown == 1) button.PerformClick();
        return vbOK;
    });
    button.PerformClick();
    forms::SetMessageBoxHook(previous);
    EXPECT_EQ(shown, 1);
    f.Unload();
}
