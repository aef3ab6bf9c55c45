/*
 * Builds the main window and gives other code a small set of calls to change what it shows. The
 * constructor places the controls in twips and then ties their events to member handlers, or to
 * the skin module for the background and the tuning buttons. The path and status lines are set
 * directly on their labels, while button states go through mSkinCustomize. GUIForm creates the
 * single window on first use and hands out the same one afterwards.
 */
#include "mainwindow/GUI.h"

#include "skins/ButtonSkin.h"
#include "skins/ButtonStates.h"
#include "skins/SkinEditorModule.h"

namespace {

// Design layout in twips, used until a skin is applied.
constexpr double kWidth = 9600;
constexpr double kHeight = 7200;

}  // namespace

GUI::GUI() : mSkinCustomize::SkinnedWindow("GUI")
{
    SetCaption("Pantaro");
    // Without a border there is no system title bar to drag the window by; the mouse events of the
    // strip along the top, DragFormBar, go to handlers of this class instead.
    SetBorderStyle(forms::BorderStyle::None);
    SetShowInTaskbar(true);
    Move(0, 0, kWidth, kHeight);

    BackGroundImage.Move(0, 0, kWidth, kHeight);
    DragFormBar.Move(0, 0, kWidth, 375);

    Logo.Move(240, 480, 1800, 900);

    // Lies inside the drag strip (60 + 315 = 375, the strip's height). Presses on the title reach
    // this label, not the strip, which is why it has mouse handlers of its own below.
    TitleLabel.Move(2160, 60, 5280, 315);
    TitleLabel.SetBackStyle(0);
    TitleLabel.SetAlignment(2);
    TitleLabel.SetToolTipText("Double click to visit the Velkor website");

    GameList.Move(240, 1500, 4800, 4200);
    GameList.SetCheckBoxes(true);
    // 4450 twips, leaving 350 of the list's width free, so that a vertical scroll bar need not
    // cover the column.
    GameList.AddColumn("Game List", 4800 - 350);
    GameList.SetToolTipText("Right Click toggles between full list and detected list.");

    ResListBox.Move(5280, 1500, 1800, 2700);
    ResListBox.SetHideColumnHeaders(true);
    ResListBox.AddColumn("Resolution", 1800 - 350);

    PathLbl.Move(240, 5820, 6840, 255);
    PathLbl.SetBackStyle(0);
    // Back style 0 is not set here as it is for the path label: SetStatusLine shows its colour
    // through this label's background.
    StatusLbl.Move(240, 6180, 6840, 255);
    StatusLbl.SetAlignment(2);

    // Eight picture buttons in a column on the right, each caption centred
    // over its picture.
    for (int i = 0; i < kButtonCount; ++i) {
        // Tops run from 1500 for button 0 to 5700 for button 7, in steps of 600.
        double top = 1500 + i * 600;
        BtnImageBox(i).Move(7440, top, mSkinCustomize::kPlainButtonWidth, mSkinCustomize::kPlainButtonHeight);
        // The text is centred in the label's own 1800 twips from the same left edge as the
        // picture, so a change of kPlainButtonWidth needs a matching change here.
        BtnLabel(i).Move(7440, top + 120, 1800, 255);
        BtnLabel(i).SetBackStyle(0);
        BtnLabel(i).SetAlignment(2);
    }

    Timer1.SetInterval(50);
    Timer1.SetEnabled(true);

    // Events to their handlers.
    BtnImageBox.Handle(&forms::Control::OnMouseDown,
                       [this](int i, const forms::MouseEventArgs& e) { BtnImageBox_MouseDown(i, e); });
    // The caption lies over part of its picture and takes the mouse there. Both arrays therefore
    // report presses and releases, with the same index i for the same button.
    BtnLabel.Handle(&forms::Control::OnMouseDown,
                    [this](int i, const forms::MouseEventArgs& e) { BtnLabel_MouseDown(i, e); });
    BtnImageBox.Handle(&forms::Control::OnMouseUp,
                       [this](int i, const forms::MouseEventArgs& e) { BtnImageBox_MouseUp(i, e); });
    BtnLabel.Handle(&forms::Control::OnMouseUp,
                    [this](int i, const forms::MouseEventArgs& e) { BtnLabel_MouseUp(i, e); });
    Timer1.OnTimer = [this] { Timer1_Timer(); };
    DragFormBar.OnMouseDown = [this](const forms::MouseEventArgs& e) { DragFormBar_MouseDown(e); };
    DragFormBar.OnMouseMove = [this](const forms::MouseEventArgs& e) { DragFormBar_MouseMove(e); };
    DragFormBar.OnMouseUp = [this](const forms::MouseEventArgs& e) { DragFormBar_MouseUp(e); };
    TitleLabel.OnMouseDown = [this](const forms::MouseEventArgs& e) { TitleLabel_MouseDown(e); };
    TitleLabel.OnMouseMove = [this](const forms::MouseEventArgs& e) { TitleLabel_MouseMove(e); };
    TitleLabel.OnMouseUp = [this](const forms::MouseEventArgs& e) { TitleLabel_MouseUp(e); };
    TitleLabel.OnDblClick = [this] { TitleLabel_DblClick(); };
    GameList.OnClick = [this] { GameList_Click(); };
    GameList.OnDblClick = [this] { GameList_DblClick(); };
    GameList.OnItemCheck = [this](forms::ListItem& item) { GameList_ItemCheck(item); };
    GameList.OnKeyUp = [this](int key, int shift) { GameList_KeyUp(key, shift); };
    GameList.OnMouseDown = [this](const forms::MouseEventArgs& e) { GameList_MouseDown(e); };
    GameList.OnMouseUp = [this](const forms::MouseEventArgs& e) { GameList_MouseUp(e); };
    ResListBox.OnClick = [this] { ResListBox_Click(); };
    ResListBox.OnKeyUp = [this](int key, int shift) { ResListBox_KeyUp(key, shift); };
    // The skin editor's hidden corner, the drops of edit mode and the
    // ellipse-tuning buttons.
    BackGroundImage.OnMouseUp = [this](const forms::MouseEventArgs& e) {
        mSkinCustomize::HandleSkinCornerClick(*this, e);
    };
    BackGroundImage.OnDragDrop = [this](forms::Control& source, double x, double y) {
        mSkinCustomize::DropEditedControl(*this, source, x, y);
    };
    // The number tells the skin module which of the four buttons was clicked; it must stay in step
    // with the positions below.
    Command1.OnClick = [this] { mSkinCustomize::EllipseTuningClick(*this, 1); };
    Command2.OnClick = [this] { mSkinCustomize::EllipseTuningClick(*this, 2); };
    Command3.OnClick = [this] { mSkinCustomize::EllipseTuningClick(*this, 3); };
    Command4.OnClick = [this] { mSkinCustomize::EllipseTuningClick(*this, 4); };

    // Ellipse-tuning buttons: a small cross, never shown or enabled by design.
    struct Pos {
        forms::CommandButton* button;
        double left, top;
    };
    // Around a middle at (1830, 3120), Command1 sits 180 twips above, Command2 below, Command3 to
    // the left and Command4 to the right. At 195 twips wide, each reaches 15 past that step.
    for (const Pos& p : {Pos{&Command1, 1830, 3030}, Pos{&Command2, 1830, 3210}, Pos{&Command3, 1650, 3120},
                         Pos{&Command4, 2010, 3120}}) {
        p.button->Move(p.left, p.top, 195, 195);
        p.button->SetVisible(false);
        p.button->SetEnabled(false);
        p.button->SetWindowWhenShown(true);
    }
}

void GUI::SetPathColour(std::uint32_t colour) { PathLbl.SetForeColor(colour); }

void GUI::SetPathCaption(const std::string& caption) { PathLbl.SetCaption(caption); }

void GUI::SetStatusLine(std::uint32_t colour, const std::string& text)
{
    StatusLbl.SetBackColor(colour);
    StatusLbl.SetCaption(text);
}

// Only disables and hides the list; the rows and the selection are not cleared here.
void GUI::HideResolutionList()
{
    ResListBox.SetEnabled(false);
    ResListBox.SetVisible(false);
}

// Answers a copy of the selected row's text, or nothing when no row is selected, the form that
// ChosenResolutionOf takes as selectedRow.
std::optional<std::string> GUI::SelectedResolution()
{
    if (forms::ListItem* item = ResListBox.SelectedItem()) return item->Text();
    return std::nullopt;
}

// A button here is a picture with a label, not one Windows control, so its state is changed
// through the skin module rather than on either part alone.
void GUI::SetButtonEnabled(mOptimize::ButtonIndex button, bool value)
{
    mSkinCustomize::SetButtonState(*this, button, mSkinCustomize::kButtonEnabled, value);
}

void GUI::SetButtonVisible(mOptimize::ButtonIndex button, bool value)
{
    mSkinCustomize::SetButtonState(*this, button, mSkinCustomize::kButtonVisible, value);
}

// Runs the list's click handler directly, so whatever a click on the selected game does happens
// again without one.
void GUI::RefreshSelectedGame() { GameList_Click(); }

// The first call runs the whole constructor. Nothing in it may call GUIForm, since re-entering the
// initialisation of a local static is undefined.
GUI& GUIForm()
{
    // Lives until the program ends (never destroyed, so no window is torn
    // down during the process's own shutdown).
    static GUI* form = new GUI();
    return *form;
}
