// Skin edit mode of the main window and the state the skin editor shares:
// which controls are editable, their picture records, the selection, the
// drop of a dragged control, the hidden corner that opens the editor and the
// hidden ellipse-tuning buttons.
//
// Edit mode puts every editable control into automatic drag mode, so a left
// press drags it and the release over the background drops it there; the
// editor window (a separate module) registers how it is shown and what it
// does after a drop through the two hooks below.
#pragma once

#include "forms/Controls.h"
#include "forms/Forms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mSkinCustomize {

// One editable control: Index as decimal text ("" for a control that is no
// array member), Name, TypeName (GetControlTypeName), and its picture files
// (a bare skin file name or a full path), Picture and DownPicture.
struct EditControlInfo {
    std::string Index;
    std::string Name;
    std::string TypeName;
    std::string Picture;
    std::string DownPicture;
};

// The window in edit mode (the main window), nullptr before the first edit.
extern forms::Form* EditedForm;
// The controls put in edit mode and one record each, same index. With no
// editable control both hold one empty element (nullptr, an empty record).
extern std::vector<forms::Control*> EditableControls;
extern std::vector<EditControlInfo> EditControlRecords;
// The control whose properties the editor shows and changes, and the
// caption label of the selected skinned button (else nullptr).
extern forms::Control* SelectedControl;
extern forms::Label* SelectedButtonLabel;
// Move and resize step in twips (the editor sets it when it opens).
extern std::int16_t IncStep;
// The editor window is open: the main window's activation then leaves the
// selected game's recipe alone.
extern bool SkinEditorOpen;

// Set by the editor window: shows it modeless, or brings it to the front when
// it is open already. While none is set the hidden corner does nothing, so
// edit mode never starts without an editor to end it.
extern std::function<void()> ShowSkinEditorHook;
// Set by the editor window: runs after a control was dropped on the
// background; moved says whether its position changed (a real edit).
extern std::function<void(forms::Control& control, bool moved)> ControlDroppedHook;

// "BoldItalic", "Bold", "Italic" or "Regular" for the control's font.
std::string GetControlFontStyle(const forms::Control& ctl);
// "CommandButton", "ComboBox", "TextBox", "Label", "ListBox", "ListView",
// "Image" or "CheckBox"; "" for any other kind of control or none.
std::string GetControlTypeName(const forms::Control* ctl);
// Puts the form's editable controls into automatic drag mode (enabling
// them), rebuilds EditableControls and EditControlRecords, records the
// pictures, and remembers what the window shows now (see the functions below).
void BeginSkinEdit(forms::Form& frm);
// Every control of the edited form of the eight types back to manual drag;
// EditableControls emptied to one element without a control.
void EndSkinEdit();
// The picture record of the first record named like the control: its
// DownPicture when down, else its Picture; "" when no record matches.
std::string GetEditedControlPicture(const forms::Control& ctl, bool down);
// The skin's picture names into the control's record (command buttons and
// images only): the GUI picture for "gui", the logo's for "logo", else "".
void RecordControlPictures(const forms::Control& ctl);
// Sets the record's Picture (and, for command buttons and images, its
// DownPicture) and shows the pictures on the control. A bare file name is
// looked for in the current skin's folder; a file that does not load leaves
// the control's picture as it is.
void SetEditedControlPicture(forms::Control& ctl, const std::string& picFile, const std::string& downPic = "");
// The text after the last "\" or "/" ("" when the path ends in one).
std::string GetFileNameFromPath(const std::string& path);

// Values the selected game sets over the skin (a button's visibility, the
// path line's caption and colour, the status line's caption and colour):
// true when the editor changed the control's value since edit mode began.
// Without edit mode nothing counts as changed.
bool VisibleChangedInEditor(const forms::Control& ctl);
bool CaptionChangedInEditor(const forms::Label& ctl);
bool ForeColorChangedInEditor(const forms::Control& ctl);
bool BackColorChangedInEditor(const forms::Control& ctl);
// True when the window's translucency was changed since edit mode began.
bool TransparencyChangedInEditor();

// The hidden corner: a right-button release (e.Button 2) in the bottom-left
// 300 x 300 twips of the window's background (X < 300, H - 300 < Y < H, H the
// window's height) starts edit mode and shows the editor; while the editor is
// open it only brings the editor to the front. True when the release was in
// the corner and an editor is registered.
bool HandleSkinCornerClick(forms::Form& window, const forms::MouseEventArgs& e);

// A control dropped on the background at (X, Y) twips: it becomes the
// selected control and lands centred on the point (rounded to whole twips,
// halves to even). A skinned button takes its caption label along, as the
// selected label, and its button record takes the new position.
void DropEditedControl(forms::Form& window, forms::Control& Source, double X, double Y);

// The hidden tuning buttons Command1 (iButton 1) to Command4 (4) of an
// elliptic window: the ellipse's height factor -0.01 / +0.01, its top -1 /
// +1, then the window's ellipse again. Nothing for a window of another shape.
void EllipseTuningClick(forms::Form& window, int iButton);

}  // namespace mSkinCustomize
