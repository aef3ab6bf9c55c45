// Message boxes and the common dialogs (open file, font, colour), with hooks
// that let tests answer them instead of a user: nothing that a test runs may
// wait for a person.
#pragma once

#include "forms/Forms.h"

#include <functional>
#include <string>
#include <vector>

namespace forms {

// ---------------------------------------------------------------------------
// Program-modal waits.

// While it lives, no form of the program takes input except `keep`: a wait
// that pumps messages (a box, a common dialog, the drive scanner) must not
// let a handler run underneath it and change what the waiting code holds.
// Message boxes and the common dialogs hold one themselves; the system
// disables their owner itself and enables it before the box goes, so the
// owner is passed as `keep` and gets the activation back. The other forms
// are enabled when the scope ends, the ones it disabled only.
class ProgramModalScope {
public:
    explicit ProgramModalScope(HWND keep);
    ~ProgramModalScope();
    ProgramModalScope(const ProgramModalScope&) = delete;
    ProgramModalScope& operator=(const ProgramModalScope&) = delete;
private:
    std::vector<HWND> disabled_;
};

// ---------------------------------------------------------------------------
// Message boxes.

// Buttons, icons and options; add one of each group.
enum MsgBoxStyle : unsigned {
    vbOKOnly = 0x0,
    vbOKCancel = 0x1,
    vbYesNo = 0x4,
    vbCritical = 0x10,      // the stop icon
    vbQuestion = 0x20,
    vbExclamation = 0x30,
    vbInformation = 0x40,
    vbMsgBoxSetForeground = 0x10000,  // bring the box to the foreground
};

// Answers.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// Shows a modal message box owned by the program's active window and answers
// the button pressed; the program's other forms take no input meanwhile. An empty title gives DefaultTitle() (Forms.h), the
// program's title that the program sets at start.
int MsgBox(const std::string& text, unsigned style = vbOKOnly, const std::string& title = "");

// A box as it was asked for (the title already defaulted).
struct MessageBoxRequest {
    std::string Text;
    std::string Title;
    unsigned Style = 0;
};
// While a hook is installed, MsgBox shows nothing and answers what the hook
// answers. Pass nullptr to remove it. Answers the previous hook.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// ---------------------------------------------------------------------------
// Common dialogs.

// Flags (open-file dialog): the OFN_ values; for example 6148 = hide the
// read-only box (4) + the path must exist (2048) + the file must exist (4096).
// Font dialog: the CF_ values (3 = screen and printer fonts).

enum class DialogKind { Open, Font, Color };

// One common dialog, placed on a form like a control (it has no window of its
// own and no geometry).
class CommonDialog : public Control {
public:
    CommonDialog(Container& c, const std::string& name, int index = -1);

    // With CancelError set, Cancel makes Show... answer false (the caller's
    // step fails). Without it, Cancel answers true and changes nothing.
    bool CancelError = false;
    unsigned Flags = 0;
    // "Description|pattern|Description|pattern", as "EXE Files (*.exe)|*.exe".
    std::string Filter;
    int FilterIndex = 1;
    std::string FileName;   // in: initial name; out: the chosen full path
    std::string InitDir;
    std::string DialogTitle;
    std::string FontName;
    double FontSize = 8.25;
    bool FontBold = false;
    bool FontItalic = false;
    Color SelectedColor = 0;  // the Color property: in initial, out chosen (0x00BBGGRR)

    // Each answers false only when the user cancelled and CancelError is set.
    // While a dialog is up no form of the program takes input (also while a
    // hook answers it).
    bool ShowOpen();
    bool ShowFont();
    bool ShowColor();
    // Whether the last Show... was cancelled.
    bool Cancelled() const { return cancelled_; }

private:
    bool Finish(bool chosen);
    bool cancelled_ = false;
};

// While a hook is installed, the dialogs show nothing: the hook gets the
// dialog with its properties as the caller set them, fills in the answer
// (FileName, FontName/FontSize/FontBold/FontItalic or SelectedColor) and
// answers true for OK, false for Cancel. Answers the previous hook.
using CommonDialogHook = std::function<bool(DialogKind kind, CommonDialog& dialog)>;
CommonDialogHook SetCommonDialogHook(CommonDialogHook hook);

}  // namespace forms
