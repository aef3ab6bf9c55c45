// The skin editor's property panel: 14 rows (a caption, a value box and one
// of three pickers each) and two check boxes showing the skin-relevant
// properties of the selected control of the edited window, or of the window
// itself in window mode, and the edits made through them.
//
// The edit handlers recognise a row by its caption or its row number, so the
// captions and row numbers are a contract:
//   label:     0 Caption (read only), 2 BackColor, 3 Font, 4 FontColor,
//              5 FontSize, 6 FontStyle, 8 Height, 9 Left, 10 Top, 11 Width
//   list view: 0 BackColor, 1 Font, 2 FontSize, 3 FontStyle, 5 Height,
//              6 Left, 7 Top, 8 Width
//   logo:      0 Picture, 1 Left, 2 Top
//   button:    0 MouseCursor, 1 PictureUp, 2 PictureDn, 3 Left, 4 Top, and
//              with its caption label (not Close or Visit web site):
//              6 Caption (typed), 7 Font, 8 FontColor, 9 FontSize, 10 FontStyle
//   window:    0 Picture, 1 Height, 2 Width, 3 Transparency (typed)
//
// Filling rows from code never counts as an edit: a value box's change
// handler and a check box's click handler act only on the user's changes, so
// a refresh moves nothing and marks nothing unsaved. Every edit that really
// changes a property (the new value differs from the old one) marks the skin
// unsaved.
#pragma once

#include "forms/Controls.h"
#include "forms/Dialogs.h"
#include "forms/Forms.h"

#include <optional>
#include <string>

namespace mSkinCustomize {

// A file was picked for a control since the last list pick asked to save;
// program-wide, False at start, kept when the editor opens or closes.
extern bool PictureChanged;

// What the editor edits of a control, from its type and name.
enum class EditedKind { None, Label, ListView, Logo, Button };
EditedKind EditedKindOf(const forms::Control* ctl);

// A value box's number: the leading number of the text, the locale's decimal
// separator read as "." as well (so "8,25" is 8.25 where "," is the
// separator); blanks around it ignored. The one-argument form takes the
// user's separator.
double PanelNumber(const std::string& text, const std::string& localeSeparator);
double PanelNumber(const std::string& text);
// The user's decimal separator ("." when the locale gives none).
std::string LocaleDecimalSeparator();

// Where a picked picture stands in the skin folder. Path is what the records
// take (the copy in the skin folder, or the picked file itself while it is
// not copied yet) and Name the bare name the skin will hold.
struct PlacedPicture {
    std::string Path;
    std::string Name;
};
// Places a picked file in the skin folder: a folder without a file of that
// name gets a copy when copyNow (otherwise the writer copies it at save); a
// file of that name with the same bytes is used as it is; a different file
// of that name is never replaced: the picked one is copied under the first
// free name "name (2).ext", "name (3).ext", ... (or one holding the same
// bytes already). Without a current skin the file is used where it is.
// The name is the picked file's, made one the skin can hold (see
// IsPlainSkinName: each ":" becomes "_", ".." becomes "."); a pick whose name
// changed so is copied at once. nullopt when a copy fails.
std::optional<PlacedPicture> PlacePictureInSkin(const std::string& file, bool copyNow);
// A picked file's bare name as a name the skin can hold.
std::string PlainPictureName(const std::string& name);

// The skinned button's record takes the image's position and the caption's
// offset from it, so the button tick and CenterButtonLabel keep the caption
// where the editor put it.
void RecordButtonPlace(const forms::Control& image, const forms::Label* label);

class SkinEditorPanel {
public:
    static constexpr int kRowCount = 14;

    // The rows live in frame; dialog is the editor's common dialog,
    // windowMode its "Resize PNT" box, saved its saved flag.
    SkinEditorPanel(forms::Container& frame, forms::CommonDialog& dialog, const forms::CheckBox& windowMode,
                    bool& saved);

    forms::CheckBox Visibility;
    forms::CheckBox BackStyle;
    forms::ControlArray<forms::Label> Label2;
    forms::ControlArray<forms::TextBox> Text1;
    forms::ControlArray<forms::CommandButton> FileSelect_CmdBtn;
    forms::ControlArray<forms::CommandButton> FontSelect_CmdBtn;
    forms::ControlArray<forms::CommandButton> ColorSelect_CmdBtn;

    // Every row emptied: captions shown, value boxes and pickers hidden
    // (locks and check boxes kept).
    void ResetPropertyRows();
    // Every row and both check boxes hidden, every value box locked.
    void HidePropertyRows();
    // Before a list pick loads its control: every row hidden, emptied and
    // locked, the pickers hidden and disabled, Visibility hidden.
    void ClearRowsForPick();
    // The rows of ctl's kind; lbl is the caption label of a skinned button
    // (its rows 6 to 10 are left out without one).
    void ShowControlProperties(forms::Control* ctl, forms::Label* lbl);
    // Window mode's rows: the background picture, height, width, transparency.
    void ShowWindowRows();
    // Rows 1 and 2 of window mode: the edited window's height and width.
    void ShowWindowSize();

    // --- edits ---
    void FontSelect_CmdBtn_Click(int Index);
    void ColorSelect_CmdBtn_Click(int Index);
    void FileSelect_CmdBtn_Click(int Index);
    void BackStyle_Click();
    void Visibility_Click();
    void Text1_Change(int Index);
    void Text1_KeyUp(int Index, int KeyCode, int Shift);
    // Save's first step: with the logo selected, a row 0 that names another
    // file than its picture record becomes the record.
    void TakePictureRow();

private:
    bool WindowMode() const;
    void MarkUnsaved() { saved_ = false; }
    // One row: caption, then value, both shown; picker (may be nullptr)
    // shown and enabled.
    void SetRow(int i, const std::string& caption, const std::string& value,
                forms::ControlArray<forms::CommandButton>* picker = nullptr);
    void ShowLabelRows(forms::Label& ctl);
    void ShowListViewRows(forms::Control& ctl);
    void ShowLogoRows(forms::Control& ctl);
    void ShowButtonRows(forms::Control& ctl, forms::Label* lbl);
    // The picks of the file picker by target.
    void PickWindowPicture(const std::string& file);
    void PickLogoPicture(int Index, const std::string& file);
    void PickButtonFile(int Index, const std::string& file);
    std::string RowCaption(int i) const;

    forms::CommonDialog& dialog_;
    const forms::CheckBox& windowMode_;
    bool& saved_;
    // Rows are being filled from code: their events are no edits.
    int refreshing_ = 0;
    struct RefreshScope;
};

}  // namespace mSkinCustomize
