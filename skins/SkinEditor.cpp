#include "skins/SkinEditor.h"

#include "recipes/GameView.h"
#include "services/Shared.h"
#include "services/Text.h"
#include "skins/SkinApply.h"
#include "skins/SkinEditorModule.h"
#include "skins/SkinFile.h"
#include "skins/SkinWriter.h"
#include "skins/SkinnedWindow.h"

#include <windows.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace mSkinCustomize {

// Both hooks are empty until RegisterSkinEditor sets them, so they are tested before each call:
// calling an empty std::function throws.
std::function<void()> SelectedGameClickHook;
std::function<void()> SkinEditorClosedHook;

namespace {

constexpr const char* kSaveQuestion = "Do you want to save your changes?";
constexpr const char* kSaveTitle = "Save PNT Changes";
constexpr unsigned kYesNoCancel = 0x3;
// The interval of both timers: a held button makes about ten steps a second.
constexpr unsigned kRepeatMs = 100;
constexpr const char* kInitialStep = "10";
// Room for any step the 16-bit step takes.
constexpr int kStepDigits = 5;

// Runs one step: a step that fails (throws) is skipped and the caller goes
// on with the next, as an event handler's failure is.
constexpr auto Step = &forms::RaiseEvent;

// Asked by both RESIZE_Timer_Timer and UpdateSizeButtons, so outside window mode the size buttons
// are enabled just for the controls that the timer will resize.
bool IsSizeable(const forms::Control* ctl)
{
    const EditedKind kind = EditedKindOf(ctl);
    return kind == EditedKind::Label || kind == EditedKind::ListView;
}

}  // namespace

SkinEditor::SkinEditor()
    : forms::Form("SkinEditor"),
      Frame5(*this, "Frame5"),
      List1(Frame5, "List1"),
      Frame1(Frame5, "Frame1"),
      Label1(Frame1, "Label1"),
      Inc_TextBox(Frame1, "Inc_TextBox"),
      Frame2(Frame1, "Frame2"),
      LRTB_CmdBtns(Frame2, "LRTB_CmdBtns", 4),
      Frame3(Frame1, "Frame3"),
      HW_CmdBtns(Frame3, "HW_CmdBtns", 4),
      ResizePNT_ChkBox(Frame3, "ResizePNT_ChkBox"),
      SaveSettings(Frame1, "SaveSettings"),
      LRTM_Timer(*this, "LRTM_Timer"),
      RESIZE_Timer(*this, "RESIZE_Timer"),
      SkinEditorDialog(*this, "SkinEditorDialog"),
      Panel(Frame1, SkinEditorDialog, ResizePNT_ChkBox, Saved)
{
    SetCaption("PNT Skin Editor");
    SetBorderStyle(forms::BorderStyle::FixedToolWindow);
    SetShowInTaskbar(false);
    SetClientSize(9945, 5865);

    Frame5.SetCaption("Select control  to Move or Resize");
    // The frame fills the client area with a margin of 30 on each side: 30 + 9885 + 30 = 9945 and
    // 30 + 5805 + 30 = 5865. A change of one size needs the other changed too.
    Frame5.Move(30, 30, 9885, 5805);
    List1.Move(120, 300, 2415, 5325);
    Frame1.Move(2520, 210, 7215, 5415);
    Label1.SetCaption("Move or Resize by ");
    Label1.Move(5130, 180, 1455, 195);
    Inc_TextBox.SetText(kInitialStep);
    Inc_TextBox.Move(6630, 150, 315, 285);
    Inc_TextBox.SetMaxLength(kStepDigits);
    Frame2.SetCaption("Move");
    Frame2.Move(5100, 480, 1905, 1995);
    const struct {
        double left, top;
        const char* glyph;
    } moves[] = {{690, 240, "^"}, {150, 780, "<"}, {1230, 780, ">"}, {690, 1320, "v"}};
    // The index is the button's meaning: the order up, left, right, down must match directions[]
    // in LRTB_CmdBtns_MouseDown.
    for (int i = 0; i < 4; ++i) {
        LRTB_CmdBtns(i).Move(moves[i].left, moves[i].top, 525, 525);
        LRTB_CmdBtns(i).SetCaption(moves[i].glyph);
    }
    Frame3.SetCaption("Size");
    Frame3.Move(5100, 2490, 1905, 2175);
    const struct {
        double left, top;
        const char* glyph;
    } sizes[] = {{360, 600, "H+"}, {960, 600, "H-"}, {360, 1320, "W+"}, {960, 1320, "W-"}};
    // Likewise, this order must match modes[] in HW_CmdBtns_MouseDown.
    for (int i = 0; i < 4; ++i) {
        HW_CmdBtns(i).Move(sizes[i].left, sizes[i].top, 585, 585);
        HW_CmdBtns(i).SetCaption(sizes[i].glyph);
    }
    ResizePNT_ChkBox.SetCaption("Resize PNT");
    ResizePNT_ChkBox.Move(360, 210, 1245, 315);
    SaveSettings.SetCaption("Save");
    SaveSettings.Move(5100, 4740, 1905, 375);
    LRTM_Timer.SetInterval(kRepeatMs);
    LRTM_Timer.SetEnabled(false);
    RESIZE_Timer.SetInterval(kRepeatMs);
    RESIZE_Timer.SetEnabled(false);

    List1.OnClick = [this] { List1_Click(); };
    List1.OnMouseMove = [this](const forms::MouseEventArgs& e) { List1_MouseMove(e); };
    Frame1.OnMouseMove = [this](const forms::MouseEventArgs& e) { Frame1_MouseMove(e); };
    LRTB_CmdBtns.Handle(&forms::Control::OnMouseDown,
                        [this](int i, const forms::MouseEventArgs& e) { LRTB_CmdBtns_MouseDown(i, e); });
    LRTB_CmdBtns.Handle(&forms::Control::OnMouseUp,
                        [this](int i, const forms::MouseEventArgs& e) { LRTB_CmdBtns_MouseUp(i, e); });
    HW_CmdBtns.Handle(&forms::Control::OnMouseDown,
                      [this](int i, const forms::MouseEventArgs& e) { HW_CmdBtns_MouseDown(i, e); });
    HW_CmdBtns.Handle(&forms::Control::OnMouseUp,
                      [this](int i, const forms::MouseEventArgs& e) { HW_CmdBtns_MouseUp(i, e); });
    LRTM_Timer.OnTimer = [this] { LRTM_Timer_Timer(); };
    RESIZE_Timer.OnTimer = [this] { RESIZE_Timer_Timer(); };
    Inc_TextBox.OnChange = [this] { Inc_TextBox_Change(); };
    Inc_TextBox.OnLostFocus = [this] { Inc_TextBox_Change(); };
    ResizePNT_ChkBox.OnClick = [this] { ResizePNT_ChkBox_Click(); };
    SaveSettings.OnClick = [this] { SaveSettings_Click(); };
}

// Gives a list row its text, which List1_Click takes apart again to find the control: member 3 of
// BtnImageBox becomes "BtnImageBox__3". The "__" must stay the same in both places, and
// SelectEntryOfSelectedControl finds a row by comparing this text.
std::string SkinEditor::EntryText(const forms::Control& ctl)
{
    return ctl.IsArrayMember() ? ctl.Name() + "__" + std::to_string(ctl.Index()) : ctl.Name();
}

void SkinEditor::ShowOrRaise()
{
    // An editor that is already open keeps the place the user gave it.
    if (!IsLoaded() && EditedForm) {
        // Beside the edited window: to its right, or to its left when the
        // screen ends first.
        double left = EditedForm->Left() + EditedForm->Width();
        // With the edited window at 3000 and 9000 wide, a 10000 wide editor would start at 12000
        // and pass the end of a 15000 wide screen. The left side gives -7000, so the next line
        // puts it at 0, over the edited window.
        if (left + Width() > forms::ScreenWidth()) left = EditedForm->Left() - Width();
        if (left < 0) left = 0;
        Move(left, EditedForm->Top() < 0 ? 0 : EditedForm->Top());
    }
    Show();
    SetFocus();
}

// The form object is reused for each opening, so what the last session left in it has to be reset
// here.
void SkinEditor::Form_Load()
{
    // Every opening starts as the design has it: step 10, control mode.
    MoveDirection.clear();
    ResizeMode.clear();
    Step([&] { ResizePNT_ChkBox.SetValue(0); });
    Step([&] { Inc_TextBox.SetText(kInitialStep); });
    IncStep = static_cast<std::int16_t>(RoundHalfEven(PanelNumber(Inc_TextBox.Text())));
    Saved = true;
}

// Builds the list anew from EditableControls at each activation, so controls added or removed in
// the meantime are followed. Null entries get no row, so a row's index need not equal the
// control's place in EditableControls.
void SkinEditor::Form_Activate()
{
    Step([&] { List1.Clear(); });
    for (const forms::Control* c : EditableControls)
        Step([&] {
            if (c) List1.AddItem(EntryText(*c));
        });
    // The control the user last picked or dropped stays the one the editor
    // acts on; the first entry only when there is none.
    Step([&] {
        if (!SelectEntryOfSelectedControl() && List1.ListCount() > 0) {
            // The flag tells List1_Click that the program, not the user, changes the row, so that
            // it does not ask about a changed picture.
            selectingFromCode_ = true;
            List1.SetListIndex(0);
            selectingFromCode_ = false;
        }
    });
    Step([&] { TakeFocus(); });
}

// Selects the row of SelectedControl and answers whether that was done. A row that is already
// selected also answers true, but is not set again, so List1_Click does not run for it;
// ControlDropped allows for this.
bool SkinEditor::SelectEntryOfSelectedControl()
{
    if (!SelectedControl) return false;
    int controls = 0;
    for (const forms::Control* c : EditableControls)
        if (c) ++controls;
    // With a single control the answer is false, and Form_Activate then selects row 0, the only
    // one.
    if (controls < 2) return false;
    const std::string entry = EntryText(*SelectedControl);
    for (int i = 0; i < List1.ListCount(); ++i) {
        if (List1.List(i) != entry) continue;
        if (List1.ListIndex() != i) {
            selectingFromCode_ = true;
            // Step catches a failure here, so the flag is cleared on the next line in either case.
            Step([&] { List1.SetListIndex(i); });
            selectingFromCode_ = false;
        }
        return true;
    }
    return false;
}

void SkinEditor::TakeFocus()
{
    // The focus already inside the editor (a value box being typed in)
    // stays where it is.
    const HWND focus = GetFocus();
    // GetFocus knows only the windows of this thread. It answers null while another program has
    // the focus, and the editor then takes it.
    if (hWnd() && focus && (focus == hWnd() || IsChild(hWnd(), focus))) return;
    SetFocus();
}

void SkinEditor::SelectCurrentControlInList()
{
    // Window mode's rows stay until the mode ends.
    if (!WindowMode()) SelectEntryOfSelectedControl();
    TakeFocus();
}

// Makes the clicked row's control the one being edited and shows its properties. It runs for the
// user's clicks and for rows selected from code.
void SkinEditor::List1_Click()
{
    if (WindowMode()) return;
    // A changed picture turns the user's next click into a save question. That click picks no
    // control, and the flag is cleared whatever the answer is, so the click after it works as
    // usual.
    if (PictureChanged && !selectingFromCode_) {
        if (forms::MsgBox(kSaveQuestion, forms::vbYesNo | forms::vbQuestion, kSaveTitle) == forms::vbYes && EditedForm &&
            SaveSkin(*EditedForm))
            Saved = true;
        PictureChanged = false;
        return;
    }
    Panel.ClearRowsForPick();
    const std::string entry = List1.Text();
    // "BtnImageBox__3" splits at 11 into the name "BtnImageBox" and index 3. A row without "__"
    // gets -1, which is not compared.
    const size_t split = entry.find("__");
    const std::string name = split == std::string::npos ? entry : entry.substr(0, split);
    const bool member = split != std::string::npos;
    const long long index = member ? RoundHalfEven(LeadingNumber(entry.substr(split + 2))) : -1;
    for (forms::Control* c : EditableControls) {
        if (!c || c->Name() != name || (member && c->Index() != index)) continue;
        SelectedControl = c;
        // Cleared before the lookup, so that the label of a button picked earlier does not move
        // along with the new control.
        SelectedButtonLabel = nullptr;
        // A skin button is an image and a label with the same index, and the two must be moved
        // together. For other controls the label stays null.
        if (member && pnt::LowerAscii(name) == "btnimagebox" && EditedForm)
            SelectedButtonLabel = dynamic_cast<forms::Label*>(EditedForm->FindControl("BtnLabel", c->Index()));
        break;
    }
    Panel.ShowControlProperties(SelectedControl, SelectedButtonLabel);
    UpdateSizeButtons();
}

void SkinEditor::List1_MouseMove(const forms::MouseEventArgs& e)
{
    // While a mouse button is down the user may be choosing a row, and selecting the old one would
    // undo that.
    if (e.Button == 0) SelectCurrentControlInList();
}

void SkinEditor::Frame1_MouseMove(const forms::MouseEventArgs&) { SelectCurrentControlInList(); }

void SkinEditor::LRTB_CmdBtns_MouseDown(int Index, const forms::MouseEventArgs&)
{
    static const char* const directions[] = {"UP", "LEFT", "RIGHT", "DOWN"};
    if (Index < 0 || Index > 3) return;
    // Sets the direction before the timer starts, so that no tick finds it empty.
    MoveDirection = directions[Index];
    LRTM_Timer.SetEnabled(true);
}

void SkinEditor::LRTB_CmdBtns_MouseUp(int, const forms::MouseEventArgs&)
{
    MoveDirection.clear();
    LRTM_Timer.SetEnabled(false);
}

void SkinEditor::HW_CmdBtns_MouseDown(int Index, const forms::MouseEventArgs&)
{
    static const char* const modes[] = {"H_INC", "H_DEC", "W_INC", "W_DEC"};
    if (Index < 0 || Index > 3) return;
    ResizeMode = modes[Index];
    RESIZE_Timer.SetEnabled(true);
}

void SkinEditor::HW_CmdBtns_MouseUp(int, const forms::MouseEventArgs&)
{
    ResizeMode.clear();
    RESIZE_Timer.SetEnabled(false);
}

// Moves the selected control, and the label of a button, by one step per tick. An empty direction
// or a step refused for both leaves Saved as it was.
void SkinEditor::LRTM_Timer_Timer()
{
    if (!EditedForm || WindowMode()) return;
    const double s = IncStep;
    const double w = EditedForm->Width();
    const double h = EditedForm->Height();
    bool moved = false;
    // Each is judged on its own: a step past an edge is refused whole.
    for (forms::Control* ctl : {SelectedControl, static_cast<forms::Control*>(SelectedButtonLabel)}) {
        if (!ctl) continue;
        Step([&] {
            if (s == 0) return;
            // In a window 9000 wide, a control 1000 wide can go no further than 8000. At 7995 a
            // step of 10 would give 8005, so it stays at 7995 and is not set against the edge.
            if (MoveDirection == "RIGHT" && !(ctl->Left() + s > w - ctl->Width())) ctl->SetLeft(ctl->Left() + s);
            else if (MoveDirection == "LEFT" && !(ctl->Left() - s < 0)) ctl->SetLeft(ctl->Left() - s);
            else if (MoveDirection == "UP" && !(ctl->Top() - s < 0)) ctl->SetTop(ctl->Top() - s);
            else if (MoveDirection == "DOWN" && !(ctl->Top() + s > h - ctl->Height())) ctl->SetTop(ctl->Top() + s);
            else return;
            moved = true;
        });
    }
    if (moved) {
        // Done after the loop, when the image and its label both have their new places.
        if (SelectedControl) Step([&] { RecordButtonPlace(*SelectedControl, SelectedButtonLabel); });
        Saved = false;
    }
    Step([&] { Panel.ShowControlProperties(SelectedControl, nullptr); });
}

// Changes one dimension per tick, of the window in window mode and otherwise of the selected
// control. A size below 0 is refused whole: 10 less 10 gives 0 and is taken, 5 less 10 is not.
void SkinEditor::RESIZE_Timer_Timer()
{
    if (!EditedForm) return;
    const double s = IncStep;
    const bool height = ResizeMode == "H_INC" || ResizeMode == "H_DEC";
    const bool width = ResizeMode == "W_INC" || ResizeMode == "W_DEC";
    const double delta = (ResizeMode == "H_INC" || ResizeMode == "W_INC") ? s : -s;
    // With an empty mode delta is already -s, so the tick must end here before anything shrinks.
    if (!(height || width) || s == 0) return;
    if (WindowMode()) {
        auto* window = dynamic_cast<SkinnedWindow*>(EditedForm);
        const double before = height ? EditedForm->Height() : EditedForm->Width();
        if (before + delta < 0) return;
        Step([&] {
            if (height) EditedForm->SetHeight(before + delta);
            else EditedForm->SetWidth(before + delta);
        });
        Step([&] {
            if (!window) return;
            forms::Image& back = window->BackGroundImage;
            // The background changes by the same amount as the window and is not set to the
            // window's size, so a difference between the two is kept.
            if (height) back.SetHeight(back.Height() + delta);
            else back.SetWidth(back.Width() + delta);
        });
        // A region cut for the old size would hide the new part, or show
        // what the shape should cut away.
        Step([&] { ReapplyWindowShape(*EditedForm); });
        Step([&] { Panel.ShowWindowSize(); });
        // Compared with the old size because the window may not have taken the new one; Saved
        // turns false only for a real change.
        if ((height ? EditedForm->Height() : EditedForm->Width()) != before) Saved = false;
        return;
    }
    forms::Control* ctl = SelectedControl;
    // The logo and the button images have no size in the skin.
    if (!ctl || !IsSizeable(ctl)) return;
    const double before = height ? ctl->Height() : ctl->Width();
    if (before + delta >= 0) {
        Step([&] {
            if (height) ctl->SetHeight(before + delta);
            else ctl->SetWidth(before + delta);
        });
        if ((height ? ctl->Height() : ctl->Width()) != before) Saved = false;
    }
    Step([&] { Panel.ShowControlProperties(SelectedControl, nullptr); });
}

// Takes a new step from the box, rounded: 12.5 gives 12, while 0.5 rounds to 0 and is refused, as
// is 40000, which is above 32767.
void SkinEditor::Inc_TextBox_Change()
{
    const double v = PanelNumber(Inc_TextBox.Text());
    const long long step = RoundHalfEven(v);
    // A step of 0 moves nothing; one beyond 16 bits does not fit: both keep
    // the previous step.
    if (v > 0 && step >= 1 && step <= std::numeric_limits<std::int16_t>::max())
        IncStep = static_cast<std::int16_t>(step);
    // Shows the step in force, so refused or rounded input does not stay in the box.
    Inc_TextBox.SetText(std::to_string(IncStep));
}

// Switches between editing one control and sizing the whole window. The list and the move buttons
// are disabled in window mode, since they act on a control.
void SkinEditor::ResizePNT_ChkBox_Click()
{
    Panel.HidePropertyRows();
    const bool on = WindowMode();
    List1.SetEnabled(!on);
    if (on) {
        // LRTM_Timer_Timer does nothing in window mode, but a direction left set with the timer
        // running would move the control again once the mode ends.
        LRTM_Timer.SetEnabled(false);
        MoveDirection.clear();
    }
    Frame2.SetEnabled(!on);
    for (int i = 0; i < LRTB_CmdBtns.Count(); ++i) LRTB_CmdBtns(i).SetEnabled(!on);
    if (on) Panel.ShowWindowRows();
    UpdateSizeButtons();
}

void SkinEditor::UpdateSizeButtons()
{
    const bool enabled = WindowMode() || IsSizeable(SelectedControl);
    for (int i = 0; i < HW_CmdBtns.Count(); ++i) HW_CmdBtns(i).SetEnabled(enabled);
    // A button disabled while it is held may not report its release, so the resizing is stopped
    // here.
    if (!enabled) {
        RESIZE_Timer.SetEnabled(false);
        ResizeMode.clear();
    }
}

void SkinEditor::SaveSettings_Click()
{
    // Comes before SaveSkin so that what the panel takes from its picture row is part of the save.
    Step([&] { Panel.TakePictureRow(); });
    // A failed save leaves Saved alone, so unsaved edits are still asked about at closing.
    if (EditedForm && SaveSkin(*EditedForm)) Saved = true;
}

// Called through ControlDroppedHook when a drag ends. A drop that moved nothing still brings the
// list and the panel to the selected control, but leaves Saved as it is.
void SkinEditor::ControlDropped(forms::Control&, bool moved)
{
    if (moved) Saved = false;
    if (WindowMode()) return;
    // The panel follows the drop at once, so the move and size buttons and
    // the rows act on the control just dropped.
    const int before = List1.ListIndex();
    SelectEntryOfSelectedControl();
    // An unchanged row means that List1_Click did not run, as when the control already selected is
    // dragged, so the panel and the size buttons are refreshed here.
    if (List1.ListIndex() == before) {
        Panel.ShowControlProperties(SelectedControl, SelectedButtonLabel);
        UpdateSizeButtons();
    }
}

void SkinEditor::Form_QueryUnload(bool& Cancel, int)
{
    LRTM_Timer.SetEnabled(false);
    RESIZE_Timer.SetEnabled(false);
    MoveDirection.clear();
    ResizeMode.clear();
    if (!Saved) {
        const int answer = forms::MsgBox(kSaveQuestion, kYesNoCancel | forms::vbQuestion, kSaveTitle);
        if (answer == forms::vbCancel) {
            Cancel = true;
            return;
        }
        if (answer == forms::vbYes) {
            // A save that failed was reported; the edits stay for another try.
            if (!EditedForm || !SaveSkin(*EditedForm)) {
                Cancel = true;
                return;
            }
            Saved = true;
        }
    }
    Step([] { EndSkinEdit(); });
    if (!Saved && !endingProgram_) Step([&] { DiscardEdits(); });
    SkinEditorOpen = false;
    if (SkinEditorClosedHook) Step([] { SkinEditorClosedHook(); });
}

bool SkinEditor::CloseForProgramEnd()
{
    endingProgram_ = true;
    const bool closed = Unload();
    endingProgram_ = false;
    return closed;
}

// Undoes the edits by laying the current skin on the window again. The edited form must be both a
// SkinnedWindow and a GameView, and the skin's paths must be known; otherwise nothing is changed.
void SkinEditor::DiscardEdits()
{
    auto* window = dynamic_cast<SkinnedWindow*>(EditedForm);
    auto* view = dynamic_cast<mOptimize::GameView*>(EditedForm);
    std::string skinFile, skinFolder;
    if (!window || !view || !GetCurrentSkinPaths(skinFile, skinFolder)) return;
    std::string game;
    Step([&] {
        // Kept as text because ApplySkin fills the game list anew, so neither the item nor its row
        // can be relied on afterwards.
        if (forms::ListItem* item = window->GameList.SelectedItem()) game = item->Text();
    });
    // The skin sets what it names; what it leaves out (a picture that does
    // not load, a missing FontStyle, a cursor) goes back to the design first.
    for (forms::Control* c : window->Controls()) {
        Step([&] {
            // ApplyControlSkin loads an image only when the skin names one, so a picture set in
            // the editor would otherwise remain.
            if (auto* image = dynamic_cast<forms::Image*>(c)) image->SetPicture(forms::Picture());
            const EditedKind kind = EditedKindOf(c);
            if (kind == EditedKind::Label || kind == EditedKind::ListView || c->Name() == "BtnLabel") {
                c->SetFontBold(false);
                c->SetFontItalic(false);
            }
            if (kind == EditedKind::Button || c->Name() == "BtnLabel") {
                c->SetMouseIcon(forms::Cursor());
                c->SetMousePointer(forms::DefaultPointer);
            }
        });
    }
    Step([&] { ApplySkin(*window, *view, skinFile, skinFolder); });
    Step([&] {
        for (int i = 1; i <= window->GameList.Count(); ++i) {
            if (window->GameList.Item(i).Text() != game) continue;
            // The row is selected before the hook runs, so that the hook finds the game selected.
            // A game no longer listed leaves the hook uncalled.
            window->GameList.SetSelectedIndex(i);
            if (SelectedGameClickHook) SelectedGameClickHook();
            break;
        }
    });
}

// Cuts the window's region again for its present size, in the shape the skin gives it.
void ReapplyWindowShape(forms::Form& window)
{
    if (EllipticWindow) {
        // Uses the factor and top in force now: a window 400 pixels high with 1.52 and -158 gets
        // an ellipse from -158 to 608.
        SetEllipticWindowRegion(window, static_cast<float>(EllipseHeightFactor), EllipseTop);
        return;
    }
    std::string skinFile, skinFolder;
    // Only the ellipse is remembered in a variable, so round corners are read from the skin file
    // again; without skin paths the window becomes a plain rectangle.
    bool round = false;
    if (GetCurrentSkinPaths(skinFile, skinFolder))
        round = WindowShapeFromStyle(ReadSkinValue(skinFile, "GUI", "WindowStyle")) == WindowShape::RoundRectangle;
    SetRectWindowRegion(window, round);
}

SkinEditor& SkinEditorForm()
{
    // Lives until the program ends, like the main window.
    static SkinEditor* form = new SkinEditor();
    return *form;
}

bool CloseSkinEditorForProgramEnd()
{
    for (forms::Form* f : forms::LoadedForms()) {
        auto* editor = dynamic_cast<SkinEditor*>(f);
        if (editor && !editor->CloseForProgramEnd()) return false;
    }
    return true;
}

// Connects the editor in both directions: the two arguments are what it calls, and the two hooks
// set here are how it is opened and told of drops. A second call replaces all four.
void RegisterSkinEditor(std::function<void()> selectedGameClick, std::function<void()> editorClosed)
{
    SelectedGameClickHook = std::move(selectedGameClick);
    SkinEditorClosedHook = std::move(editorClosed);
    ShowSkinEditorHook = [] { SkinEditorForm().ShowOrRaise(); };
    ControlDroppedHook = [](forms::Control& control, bool moved) {
        // SkinEditorForm creates the form if it does not exist yet, so a drop may build it; the
        // IsLoaded test keeps an editor that is not open from acting on the drop.
        if (SkinEditorForm().IsLoaded()) SkinEditorForm().ControlDropped(control, moved);
    };
}

}  // namespace mSkinCustomize
