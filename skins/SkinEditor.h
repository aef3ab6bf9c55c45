// The skin editor window: the modeless "PNT Skin Editor" beside the edited
// main window. It lists the editable controls, moves and resizes the
// selected one (or, with "Resize PNT" set, resizes the window itself) by a
// typed step, repeating every 100 ms while a button is held, shows and edits
// the selected control's properties (SkinEditorPanel.h), saves the skin and,
// on close, asks whether to keep unsaved edits.
//
// Closing with unsaved edits asks "Do you want to save your changes?": Yes
// saves (a failed save keeps the editor open, the failure already told),
// No returns the window to the stored skin and re-selects the game that was
// selected, Cancel keeps the editor open. The main window's close asks the
// same before the program ends.
#pragma once

#include "forms/Controls.h"
#include "forms/Dialogs.h"
#include "forms/Forms.h"
#include "skins/SkinEditorPanel.h"

#include <functional>
#include <string>

namespace mSkinCustomize {

// Set by the main window: runs its game-list click for the selected game
// (after a discard re-applied the skin, so the buttons belong to the game).
extern std::function<void()> SelectedGameClickHook;
// Set by the main window: runs after the editor closed.
extern std::function<void()> SkinEditorClosedHook;

class SkinEditor : public forms::Form {
public:
    SkinEditor();

    forms::Frame Frame5;
    forms::ListBox List1;
    forms::Frame Frame1;
    forms::Label Label1;
    forms::TextBox Inc_TextBox;
    forms::Frame Frame2;
    forms::ControlArray<forms::CommandButton> LRTB_CmdBtns;  // 0 up, 1 left, 2 right, 3 down
    forms::Frame Frame3;
    forms::ControlArray<forms::CommandButton> HW_CmdBtns;    // 0 height +, 1 height -, 2 width +, 3 width -
    forms::CheckBox ResizePNT_ChkBox;
    forms::CommandButton SaveSettings;
    forms::Timer LRTM_Timer;
    forms::Timer RESIZE_Timer;
    forms::CommonDialog SkinEditorDialog;
    SkinEditorPanel Panel;

    // "UP", "LEFT", "RIGHT", "DOWN" while a move button is held, else "".
    std::string MoveDirection;
    // "H_INC", "H_DEC", "W_INC", "W_DEC" while a size button is held, else "".
    std::string ResizeMode;
    // No edit since the editor opened or since the last successful save.
    bool Saved = true;

    // Shows the editor beside the edited window, or brings it to the front
    // when it is open already.
    void ShowOrRaise();

    // --- handlers ---
    void List1_Click();
    void List1_MouseMove(const forms::MouseEventArgs& e);
    void Frame1_MouseMove(const forms::MouseEventArgs& e);
    void LRTB_CmdBtns_MouseDown(int Index, const forms::MouseEventArgs& e);
    void LRTB_CmdBtns_MouseUp(int Index, const forms::MouseEventArgs& e);
    void HW_CmdBtns_MouseDown(int Index, const forms::MouseEventArgs& e);
    void HW_CmdBtns_MouseUp(int Index, const forms::MouseEventArgs& e);
    void LRTM_Timer_Timer();
    void RESIZE_Timer_Timer();
    void Inc_TextBox_Change();
    void ResizePNT_ChkBox_Click();
    void SaveSettings_Click();
    // A control of the edited window was dropped (moved: its place changed).
    void ControlDropped(forms::Control& control, bool moved);

    // The list entry of SelectedControl becomes the selected one (running
    // List1_Click when the selection changes); then the editor takes the
    // keyboard focus unless it holds it already.
    void SelectCurrentControlInList();

    // The list entry of a control: its Name, or Name "__" Index for a
    // control array member (BtnImageBox__3).
    static std::string EntryText(const forms::Control& ctl);

    // Closes the editor because the program ends: unsaved edits are asked
    // about as on any close (Yes saves, Cancel or a failed save keep the
    // editor open), but No only drops them, since the window goes too.
    // False when the editor stays open.
    bool CloseForProgramEnd();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;

private:
    bool WindowMode() const { return ResizePNT_ChkBox.Value() != 0; }
    // Selects the entry of SelectedControl without the save question;
    // true when one was found.
    bool SelectEntryOfSelectedControl();
    void TakeFocus();
    // Size buttons only where a size can be saved: the window in window
    // mode, labels and list views otherwise.
    void UpdateSizeButtons();
    // The stored skin again, what it does not name back to the design, and
    // the selected game selected again.
    void DiscardEdits();
    bool selectingFromCode_ = false;
    bool endingProgram_ = false;
};

// The one editor window, created (not loaded) on first use.
SkinEditor& SkinEditorForm();

// Before the program ends: an open editor is closed with
// CloseForProgramEnd. False when it stays open, and the program must not end.
bool CloseSkinEditorForProgramEnd();

// Registers the editor with edit mode (ShowSkinEditorHook,
// ControlDroppedHook) and the main window's two hooks above.
void RegisterSkinEditor(std::function<void()> selectedGameClick, std::function<void()> editorClosed);

// Re-applies the edited window's shape at its current size (the shape the
// skin's WindowStyle names, the ellipse with its current tuning).
void ReapplyWindowShape(forms::Form& window);

}  // namespace mSkinCustomize
