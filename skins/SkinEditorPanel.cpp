#include "skins/SkinEditorPanel.h"
#include "services/Program.h"

#include "recipes/GameView.h"
#include "services/FileSystem.h"
#include "services/Shared.h"
#include "services/Text.h"
#include "skins/ButtonSkin.h"
#include "skins/SkinApply.h"
#include "skins/SkinEditorModule.h"
#include "skins/SkinFile.h"
#include "skins/SkinWriter.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace mSkinCustomize {

// Logo and button picks set it when the recorded file really changes. A window background pick
// leaves it alone, and a changed colour clears it.
bool PictureChanged = false;

namespace {

constexpr const char* kPictureFilter = "Images (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg";
constexpr const char* kCursorFilter = "Cursors (*.cur)|*.cur";
// File must exist, no read-only box, overwrite prompt.
constexpr unsigned kOpenFlags = 4102;
// Screen and printer fonts.
constexpr unsigned kFontFlags = 3;

// Row layout in the frame, twips.
constexpr double kRowPitch = 330;
// Captions start 60 twips below the top of their value box, which brings the lower caption near
// the middle of the taller box.
constexpr double kCaptionLeft = 90, kCaptionTop = 510, kCaptionWidth = 1275, kCaptionHeight = 195;
// A 285 high box on a 330 pitch leaves 45 twips between rows. Row 13, the last, starts at 450 +
// 330 * 13 = 4740.
constexpr double kValueLeft = 1410, kValueTop = 450, kValueWidth = 2445, kValueHeight = 285;
// Value boxes end at 1410 + 2445 = 3855, so pickers start 45 twips to their right. They share the
// value box's top.
constexpr double kPickerLeft = 3900, kPickerWidth = 855, kPickerHeight = 255;

// The skinned-button rows.
constexpr int kCursorRow = 0, kPictureUpRow = 1, kPictureDnRow = 2;

std::string Number(double value) { return SkinNumberText(value); }
std::string Colour(forms::Color c) { return SkinColorText(c); }

forms::Image* AsImage(forms::Control* c) { return dynamic_cast<forms::Image*>(c); }

// A skin file name or a full path as a path to load.
std::string ResolvedPicturePath(const std::string& file)
{
    // A slash, backslash or colon marks a path, which is returned as it is. A bare name such as
    // "up.bmp" is taken to lie in the current skin's folder, and without a current skin it stays
    // bare.
    if (file.empty() || file.find_first_of("\\/:") != std::string::npos) return file;
    std::string skinFile, skinFolder;
    if (!GetCurrentSkinPaths(skinFile, skinFolder)) return file;
    return SkinFilePath(skinFolder, file);
}

bool SameFile(const std::string& a, const std::string& b)
{
    // Records may hold a bare name while a pick gives a full path. Resolving both first lets
    // "up.bmp" match the same file picked from the skin folder, so picking it again is no change.
    return FileSystem::SameFileName(ResolvedPicturePath(a), ResolvedPicturePath(b));
}

void SayNotLoaded(const std::string& file)
{
    forms::MsgBox("The file " + file + " could not be loaded; nothing was changed.",
                  forms::vbOKOnly | forms::vbExclamation, pnt::kErrorTitle);
}

void SayNotCopied(const std::string& file)
{
    forms::MsgBox("The file " + file + " could not be copied into the skin folder; nothing was changed.",
                  forms::vbOKOnly | forms::vbExclamation, pnt::kErrorTitle);
}

std::string StyleWordWithBlank(const forms::FontSpec& f)
{
    // The combined case must be tested first, or a bold italic font would be reported as just one
    // of the two.
    if (f.Bold && f.Italic) return "Bold Italic";
    if (f.Italic) return "Italic";
    if (f.Bold) return "Bold";
    return "Regular";
}

}  // namespace

// A counter rather than a flag, because scopes nest: ShowControlProperties raises it to 1,
// ResetPropertyRows to 2 and back to 1, and events stay ignored until the outer scope ends. The
// destructor lowers it on early returns too.
struct SkinEditorPanel::RefreshScope {
    explicit RefreshScope(SkinEditorPanel& p) : panel(p) { ++panel.refreshing_; }
    ~RefreshScope() { --panel.refreshing_; }
    SkinEditorPanel& panel;
};

// The type name decides first. An image is a skinned button only when its name is "btnimagebox" in
// any letter case, and any other image counts as the logo. Handlers rely on this to know which row
// numbers apply.
EditedKind EditedKindOf(const forms::Control* ctl)
{
    const std::string t = GetControlTypeName(ctl);
    if (t == "Label") return EditedKind::Label;
    if (t == "ListView") return EditedKind::ListView;
    if (t == "Image")
        return pnt::LowerAscii(ctl->Name()) == "btnimagebox" ? EditedKind::Button : EditedKind::Logo;
    return EditedKind::None;
}

std::string LocaleDecimalSeparator()
{
    char text[8] = {};
    // The returned length includes the terminating zero, so 0 means failure and 1 an empty
    // separator. Both fall back to ".".
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, sizeof text) <= 1) return ".";
    return text;
}

// The locale's separator is replaced only at its first place, and only if the text has no "." yet.
// With "," as separator "8,25" becomes "8.25", while "1,234.5" is passed on unchanged.
double PanelNumber(const std::string& text, const std::string& localeSeparator)
{
    std::string t = pnt::TrimBlanks(text);
    if (!localeSeparator.empty() && localeSeparator != ".") {
        const size_t at = t.find(localeSeparator);
        if (at != std::string::npos && t.find('.') == std::string::npos) t.replace(at, localeSeparator.size(), ".");
    }
    return LeadingNumber(t);
}

// The locale is asked on each call, so a changed user setting takes effect at the next edit.
double PanelNumber(const std::string& text) { return PanelNumber(text, LocaleDecimalSeparator()); }

std::string PlainPictureName(const std::string& name)
{
    std::string plain = name;
    std::replace(plain.begin(), plain.end(), ':', '_');
    for (size_t at = plain.find(".."); at != std::string::npos; at = plain.find(".."))
        plain.erase(at, 1);
    return plain;
}

std::optional<PlacedPicture> PlacePictureInSkin(const std::string& file, bool copyNow)
{
    const std::string picked = GetFileNameFromPath(file);
    const std::string name = PlainPictureName(picked);
    std::string skinFile, folder;
    if (name.empty() || !GetCurrentSkinPaths(skinFile, folder)) return PlacedPicture{file, name};
    const std::string target = SkinFilePath(folder, name);
    if (FileSystem::SameFileName(file, target)) return PlacedPicture{target, name};
    if (!FileSystem::FileExists(target)) {
        // The writer copies a deferred pick under the picked file's own name,
        // so a name that had to change is copied now; so is every pick that
        // asks for it, and one that cannot be copied is no pick at all.
        if (!copyNow && name == picked) return PlacedPicture{file, name};
        if (!FileSystem::CopyFile(file, target, false)) return std::nullopt;
        return PlacedPicture{target, name};
    }
    const std::optional<std::string> bytes = FileSystem::ReadFileBytes(file);
    if (!bytes) return std::nullopt;
    if (FileSystem::ReadFileBytes(target) == bytes) return PlacedPicture{target, name};
    // Another picture holds the name: the picked one gets a name of its own.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    for (int k = 2; k < 1000; ++k) {
        const std::string candidate = stem + " (" + std::to_string(k) + ")" + ext;
        const std::string path = SkinFilePath(folder, candidate);
        if (!FileSystem::FileExists(path)) {
            if (!FileSystem::CopyFile(file, path, false)) return std::nullopt;
            return PlacedPicture{path, candidate};
        }
        if (FileSystem::ReadFileBytes(path) == bytes) return PlacedPicture{path, candidate};
    }
    return std::nullopt;
}

// Does nothing for a control that is not a skinned button or has no record. The position is
// written only if both coordinates fit 32 bits, so a record never gets half a position.
void RecordButtonPlace(const forms::Control& image, const forms::Label* label)
{
    if (EditedKindOf(&image) != EditedKind::Button) return;
    ButtonSkin* rec = FindButtonSkin(image.Index());
    if (!rec) return;
    const std::optional<std::int32_t> left = ToInt32(image.Left());
    const std::optional<std::int32_t> top = ToInt32(image.Top());
    if (!left || !top) return;
    rec->Left = *left;
    rec->Top = *top;
    // Without a label the recorded offsets keep their old values, while the new position is
    // already stored.
    if (!label) return;
    // Measured from the recorded whole number, not from the image's own coordinate, so record plus
    // offset leads back to the label. An image at 1200 with its label at 1290 gives 90.
    if (auto dx = ToInt32(label->Left() - *left)) rec->LabelOffsetX = *dx;
    if (auto dy = ToInt32(label->Top() - *top)) rec->LabelOffsetY = *dy;
}

// Dialog, window mode box and saved flag are kept as references and must outlive the panel. The
// handlers capture this, so the panel must also stay at its address while its controls can raise
// events.
SkinEditorPanel::SkinEditorPanel(forms::Container& frame, forms::CommonDialog& dialog,
                                 const forms::CheckBox& windowMode, bool& saved)
    : Visibility(frame, "Visibility"),
      BackStyle(frame, "BackStyle"),
      Label2(frame, "Label2", kRowCount),
      Text1(frame, "Text1", kRowCount),
      FileSelect_CmdBtn(frame, "FileSelect_CmdBtn", kRowCount),
      FontSelect_CmdBtn(frame, "FontSelect_CmdBtn", kRowCount),
      ColorSelect_CmdBtn(frame, "ColorSelect_CmdBtn", kRowCount),
      dialog_(dialog),
      windowMode_(windowMode),
      saved_(saved)
{
    Visibility.SetCaption("Visible");
    Visibility.Move(1290, 180, 885, 195);
    Visibility.SetVisible(false);
    BackStyle.SetCaption("Opaque BackStyle");
    BackStyle.Move(2400, 180, 1725, 195);
    BackStyle.SetVisible(false);
    for (int i = 0; i < kRowCount; ++i) {
        Label2(i).Move(kCaptionLeft, kCaptionTop + kRowPitch * i, kCaptionWidth, kCaptionHeight);
        Label2(i).SetVisible(false);
        Text1(i).Move(kValueLeft, kValueTop + kRowPitch * i, kValueWidth, kValueHeight);
        Text1(i).SetVisible(false);
        // Boxes start locked. Only the button's caption row and the window's transparency row are
        // unlocked later.
        Text1(i).SetLocked(true);
        // The three pickers of a row lie on exactly the same spot, so at most one of them may be
        // shown at a time.
        const struct {
            forms::ControlArray<forms::CommandButton>& picker;
            const char* caption;
        } pickers[] = {{FileSelect_CmdBtn, "Browse..."}, {FontSelect_CmdBtn, "Font"}, {ColorSelect_CmdBtn, "Color"}};
        for (const auto& p : pickers) {
            p.picker(i).SetCaption(p.caption);
            p.picker(i).Move(kPickerLeft, kValueTop + kRowPitch * i, kPickerWidth, kPickerHeight);
            p.picker(i).SetVisible(false);
            p.picker(i).SetEnabled(false);
        }
    }
    // Handlers are attached last, so the settings made above cannot reach them as edits.
    Visibility.OnClick = [this] { Visibility_Click(); };
    BackStyle.OnClick = [this] { BackStyle_Click(); };
    Text1.Handle(&forms::TextBox::OnChange, [this](int i) { Text1_Change(i); });
    Text1.Handle(&forms::TextBox::OnKeyUp, [this](int i, int key, int shift) { Text1_KeyUp(i, key, shift); });
    FileSelect_CmdBtn.Handle(&forms::Control::OnClick, [this](int i) { FileSelect_CmdBtn_Click(i); });
    FontSelect_CmdBtn.Handle(&forms::Control::OnClick, [this](int i) { FontSelect_CmdBtn_Click(i); });
    ColorSelect_CmdBtn.Handle(&forms::Control::OnClick, [this](int i) { ColorSelect_CmdBtn_Click(i); });
}

// Read from the check box each time, so there is no copy that could go stale.
bool SkinEditorPanel::WindowMode() const { return windowMode_.Value() != 0; }

// Lower case, so handlers must compare with lower-case words such as "fontsize".
std::string SkinEditorPanel::RowCaption(int i) const { return pnt::LowerAscii(Label2(i).Caption()); }

void SkinEditorPanel::ResetPropertyRows()
{
    RefreshScope refresh(*this);
    for (int i = 0; i < kRowCount; ++i) {
        Label2(i).SetCaption("");
        Label2(i).SetVisible(true);
        Label2(i).SetEnabled(true);
        Text1(i).SetText("");
        Text1(i).SetVisible(false);
        // Undoes the disabling that ShowLabelRows applies to row 0. Without it the next control's
        // first row would stay greyed.
        Text1(i).SetEnabled(true);
        for (auto* picker : {&ColorSelect_CmdBtn, &FileSelect_CmdBtn, &FontSelect_CmdBtn}) {
            (*picker)(i).SetVisible(false);
            (*picker)(i).SetEnabled(false);
        }
    }
}

void SkinEditorPanel::HidePropertyRows()
{
    RefreshScope refresh(*this);
    for (int i = 0; i < kRowCount; ++i) {
        Text1(i).SetLocked(true);
        Text1(i).SetVisible(false);
        Text1(i).SetText("");
        Label2(i).SetVisible(false);
        Label2(i).SetCaption("");
        for (auto* picker : {&ColorSelect_CmdBtn, &FileSelect_CmdBtn, &FontSelect_CmdBtn}) (*picker)(i).SetVisible(false);
    }
    BackStyle.SetVisible(false);
    Visibility.SetVisible(false);
}

// ResetPropertyRows leaves locks as they are, so this is what locks row 6 again after a button, or
// row 3 after window mode. Otherwise a row of the next control could be typed into.
void SkinEditorPanel::ClearRowsForPick()
{
    RefreshScope refresh(*this);
    for (int i = 0; i < kRowCount; ++i) {
        // The caption goes first, so emptying the value never reads as a
        // caption row's edit.
        Label2(i).SetVisible(false);
        Text1(i).SetVisible(false);
        Text1(i).SetText("");
        Text1(i).SetLocked(true);
        for (auto* picker : {&ColorSelect_CmdBtn, &FileSelect_CmdBtn, &FontSelect_CmdBtn}) {
            (*picker)(i).SetVisible(false);
            (*picker)(i).SetEnabled(false);
        }
    }
    Visibility.SetVisible(false);
}

// Opens no RefreshScope itself, so the caller must hold one or SetText would count as an edit.
// Without a picker argument the row's pickers stay as they were, which is why the rows are reset
// beforehand.
void SkinEditorPanel::SetRow(int i, const std::string& caption, const std::string& value,
                             forms::ControlArray<forms::CommandButton>* picker)
{
    Label2(i).SetCaption(caption);
    Text1(i).SetText(value);
    Label2(i).SetVisible(true);
    Text1(i).SetVisible(true);
    if (picker) {
        (*picker)(i).SetVisible(true);
        (*picker)(i).SetEnabled(true);
    }
}

// Rows 1 and 7 stay empty as gaps between groups. The colour handler tells the two colours apart
// by their numbers, so 2 and 4 must not move without changing it too.
void SkinEditorPanel::ShowLabelRows(forms::Label& ctl)
{
    SetRow(0, "Caption", ctl.Caption());
    Text1(0).SetEnabled(false);
    Text1(0).SetLocked(true);
    Label2(0).SetEnabled(false);
    SetRow(2, "BackColor", Colour(ctl.BackColor()), &ColorSelect_CmdBtn);
    SetRow(3, "Font", ctl.Font().Name, &FontSelect_CmdBtn);
    SetRow(4, "FontColor", Colour(ctl.ForeColor()), &ColorSelect_CmdBtn);
    SetRow(5, "FontSize", Number(ctl.FontSize()), &FontSelect_CmdBtn);
    SetRow(6, "FontStyle", GetControlFontStyle(ctl), &FontSelect_CmdBtn);
    SetRow(8, "Height", Number(ctl.Height()));
    SetRow(9, "Left", Number(ctl.Left()));
    SetRow(10, "Top", Number(ctl.Top()));
    SetRow(11, "Width", Number(ctl.Width()));
    // The box follows the label: selecting a hidden label leaves it hidden.
    Visibility.SetVisible(false);
    // Setting a check box from code may raise its click. The scope held by ShowControlProperties
    // keeps that from changing the label.
    Visibility.SetValue(ctl.Visible() ? 1 : 0);
    BackStyle.SetVisible(true);
    BackStyle.SetValue(ctl.BackStyle() == forms::OpaqueBack ? 1 : 0);
}

// BackColor must stay in row 0, since ColorSelect_CmdBtn_Click accepts no other row for a list
// view.
void SkinEditorPanel::ShowListViewRows(forms::Control& ctl)
{
    SetRow(0, "BackColor", Colour(ctl.BackColor()), &ColorSelect_CmdBtn);
    SetRow(1, "Font", ctl.Font().Name, &FontSelect_CmdBtn);
    SetRow(2, "FontSize", Number(ctl.Font().Size), &FontSelect_CmdBtn);
    SetRow(3, "FontStyle", GetControlFontStyle(ctl), &FontSelect_CmdBtn);
    SetRow(5, "Height", Number(ctl.Height()));
    SetRow(6, "Left", Number(ctl.Left()));
    SetRow(7, "Top", Number(ctl.Top()));
    SetRow(8, "Width", Number(ctl.Width()));
    BackStyle.SetVisible(false);
}

void SkinEditorPanel::ShowLogoRows(forms::Control& ctl)
{
    // TakePictureRow later compares the row with this same expression, so a row left as filled
    // here counts as unchanged.
    SetRow(0, "Picture", GetFileNameFromPath(GetEditedControlPicture(ctl, false)), &FileSelect_CmdBtn);
    Text1(0).SetLocked(true);
    SetRow(1, "Left", Number(ctl.Left()));
    SetRow(2, "Top", Number(ctl.Top()));
    BackStyle.SetVisible(false);
}

void SkinEditorPanel::ShowButtonRows(forms::Control& ctl, forms::Label* lbl)
{
    const std::string section = ButtonSectionName(ctl.Index());
    SetRow(3, "Left", Number(ctl.Left()));
    SetRow(4, "Top", Number(ctl.Top()));
    BackStyle.SetVisible(false);
    // The button's files as its record holds them: the skin's, or the
    // editor's picks, which the writer saves.
    const ButtonSkin* rec = FindButtonSkin(ctl.Index());
    const struct {
        int row;
        const char* caption;
        std::string value;
    } files[] = {{kCursorRow, "MouseCursor", rec ? rec->MouseCursor : ""},
                 {kPictureUpRow, "PictureUp", rec ? rec->PictureUp : ""},
                 {kPictureDnRow, "PictureDn", rec ? rec->PictureDn : ""}};
    for (const auto& f : files) {
        SetRow(f.row, f.caption, GetFileNameFromPath(f.value), &FileSelect_CmdBtn);
        Text1(f.row).SetLocked(true);
    }
    if (!lbl || section == ButtonSectionName(mOptimize::kCloseButton) || section == ButtonSectionName(mOptimize::kWebSiteButton)) return;
    SetRow(6, "Caption", lbl->Caption());
    Text1(6).SetLocked(false);
    SetRow(7, "Font", lbl->Font().Name, &FontSelect_CmdBtn);
    SetRow(8, "FontColor", Colour(lbl->ForeColor()), &ColorSelect_CmdBtn);
    SetRow(9, "FontSize", Number(lbl->FontSize()), &FontSelect_CmdBtn);
    SetRow(10, "FontStyle", GetControlFontStyle(*lbl), &FontSelect_CmdBtn);
}

// Rebuilds the panel from the current values, so the pickers' handlers call it again after an
// edit. The reset comes first because the show functions fill only their own rows. A control of no
// known kind leaves 14 blank rows.
void SkinEditorPanel::ShowControlProperties(forms::Control* ctl, forms::Label* lbl)
{
    RefreshScope refresh(*this);
    ResetPropertyRows();
    switch (EditedKindOf(ctl)) {
    case EditedKind::Label:
        // The kind comes from a type name, so the cast confirms the real type before label members
        // are used.
        if (auto* label = dynamic_cast<forms::Label*>(ctl)) ShowLabelRows(*label);
        break;
    case EditedKind::ListView: ShowListViewRows(*ctl); break;
    case EditedKind::Logo: ShowLogoRows(*ctl); break;
    case EditedKind::Button: ShowButtonRows(*ctl, lbl); break;
    case EditedKind::None: break;
    }
}

// Fills rows 0 to 3 without clearing the others, which keep whatever they showed. Hiding or
// clearing them first is up to the caller.
void SkinEditorPanel::ShowWindowRows()
{
    RefreshScope refresh(*this);
    Label2(0).SetCaption("Picture");
    Label2(0).SetVisible(true);
    Label2(0).SetEnabled(true);
    FileSelect_CmdBtn(0).SetVisible(true);
    FileSelect_CmdBtn(0).SetEnabled(true);
    Text1(0).SetVisible(true);
    Text1(0).SetEnabled(true);
    Text1(0).SetLocked(true);
    Text1(0).SetText(GetFileNameFromPath(BackgroundPictureFile));
    Label2(1).SetCaption("Height");
    Label2(2).SetCaption("Width");
    for (int i : {1, 2}) {
        Label2(i).SetVisible(true);
        Text1(i).SetVisible(true);
    }
    ShowWindowSize();
    SetRow(3, "Transparency", std::to_string(TransparencyPercent));
    // Typing here is what drives the live translucency in Text1_Change.
    Text1(3).SetLocked(false);
}

// Has its own scope because it can also be called alone. Without an edited window the two values
// stay as they are.
void SkinEditorPanel::ShowWindowSize()
{
    if (!EditedForm) return;
    RefreshScope refresh(*this);
    Text1(1).SetText(Number(EditedForm->Height()));
    Text1(2).SetText(Number(EditedForm->Width()));
}

// For a skinned button the font belongs to its caption label, so a button without one returns
// before the dialog opens. Apart from that the row number does not matter: any font row opens the
// same dialog for name, size and style.
void SkinEditorPanel::FontSelect_CmdBtn_Click(int Index)
{
    const bool button = SelectedControl && pnt::LowerAscii(SelectedControl->Name()) == "btnimagebox";
    forms::Control* target = button ? SelectedButtonLabel : SelectedControl;
    if (!target) return;
    // A copy, not a reference, because the font is changed below and compared with this at the
    // end.
    const forms::FontSpec before = target->Font();
    dialog_.CancelError = true;
    dialog_.FontName = before.Name;
    dialog_.FontSize = before.Size;
    dialog_.FontBold = before.Bold;
    dialog_.FontItalic = before.Italic;
    dialog_.Flags = kFontFlags;
    if (!dialog_.ShowFont()) return;
    // An empty name from the dialog keeps the current font name, while size and style are still
    // taken.
    if (!dialog_.FontName.empty()) target->SetFontName(dialog_.FontName);
    target->SetFontSize(dialog_.FontSize);
    target->SetFontBold(dialog_.FontBold);
    target->SetFontItalic(dialog_.FontItalic);
    if (button && SelectedButtonLabel) {
        {
            RefreshScope refresh(*this);
            const std::string row = RowCaption(Index);
            const forms::FontSpec& f = SelectedButtonLabel->Font();
            if (row == "font") Text1(Index).SetText(f.Name);
            else if (row == "fontsize") Text1(Index).SetText(Number(f.Size));
            else if (row == "fontstyle") Text1(Index).SetText(StyleWordWithBlank(f));
        }
        if (auto* image = AsImage(SelectedControl)) {
            const auto index = static_cast<std::int16_t>(SelectedControl->Index());
            // A new font changes the room the caption needs, so it is centred on the image again
            // before the record is updated.
            CenterButtonLabel(*image, *SelectedButtonLabel, index);
            if (ButtonSkin* rec = FindButtonSkin(index)) {
                rec->Font = SelectedButtonLabel->Font().Name;
                rec->FontStyle = GetControlFontStyle(*SelectedButtonLabel);
                // The record holds the size before screen scaling: a label at 15 with a factor of
                // 1.25 is stored as 12. A factor of zero or less counts as 1, which avoids
                // dividing by it.
                const double factor = DpiScaleFactor > 0 ? static_cast<double>(DpiScaleFactor) : 1.0;
                if (auto size = ToInt32(SelectedButtonLabel->FontSize() / factor)) rec->FontSize = *size;
            }
        }
    }
    // Confirming the dialog without a change leaves the font equal to the copy, so the skin stays
    // saved.
    if (target->Font() != before) MarkUnsaved();
    ShowControlProperties(SelectedControl, SelectedButtonLabel);
}

// Row numbers decide what is coloured, following the layout of the show functions. A row that
// matches no colour row of the selected kind changes nothing.
void SkinEditorPanel::ColorSelect_CmdBtn_Click(int Index)
{
    dialog_.CancelError = true;
    if (!dialog_.ShowColor()) return;
    const forms::Color c = dialog_.SelectedColor;
    bool changed = false;
    const auto set = [&](forms::Control* ctl, bool fore) {
        if (!ctl) return;
        const forms::Color old = fore ? ctl->ForeColor() : ctl->BackColor();
        if (fore)
            ctl->SetForeColor(c);
        else
            ctl->SetBackColor(c);
        // The old colour was read before setting, so choosing the same colour again is no change.
        changed = old != c;
    };
    switch (EditedKindOf(SelectedControl)) {
    case EditedKind::ListView:
        if (Index == 0) set(SelectedControl, false);
        break;
    case EditedKind::Label:
        if (Index == 2) set(SelectedControl, false);
        if (Index == 4) set(SelectedControl, true);
        break;
    case EditedKind::Button:
        if (Index == 8 && SelectedButtonLabel) {
            set(SelectedButtonLabel, true);
            // The button tick colours the caption from the record.
            if (ButtonSkin* rec = FindButtonSkin(SelectedControl->Index())) rec->FontUpColor = static_cast<std::int32_t>(c);
        }
        break;
    default: break;
    }
    if (changed) {
        PictureChanged = false;
        MarkUnsaved();
    }
    ShowControlProperties(SelectedControl, SelectedButtonLabel);
}

// Window mode is tested before the selection, so a control that is still selected does not receive
// the window's picture.
void SkinEditorPanel::FileSelect_CmdBtn_Click(int Index)
{
    const bool cursorRow = !WindowMode() && EditedKindOf(SelectedControl) == EditedKind::Button && Index == kCursorRow;
    dialog_.CancelError = true;
    dialog_.Flags = kOpenFlags;
    dialog_.Filter = cursorRow ? kCursorFilter : kPictureFilter;
    // The dialog is shared, so a name left from an earlier pick is removed before it opens.
    dialog_.FileName.clear();
    if (!dialog_.ShowOpen()) return;
    const std::string file = dialog_.FileName;
    if (file.empty()) return;
    if (WindowMode()) {
        if (RowCaption(Index) == "picture") PickWindowPicture(file);
        return;
    }
    switch (EditedKindOf(SelectedControl)) {
    case EditedKind::Logo: PickLogoPicture(Index, file); break;
    case EditedKind::Button: PickButtonFile(Index, file); break;
    default: break;
    }
}

void SkinEditorPanel::PickWindowPicture(const std::string& file)
{
    auto* window = dynamic_cast<SkinnedWindow*>(EditedForm);
    if (!window) return;
    const std::optional<forms::Picture> picture = forms::LoadPicture(file);
    if (!picture || picture->IsEmpty()) return SayNotLoaded(file);
    // Copied now, as the other picks are: a later pick of another file of
    // this name then gets a name of its own instead of taking this one.
    const std::optional<PlacedPicture> placed = PlacePictureInSkin(file, true);
    if (!placed) return SayNotCopied(file);
    const bool changed = !SameFile(BackgroundPictureFile, placed->Path);
    BackgroundPictureFile = placed->Path;
    {
        RefreshScope refresh(*this);
        Text1(0).SetText(placed->Name);
    }
    window->BackGroundImage.SetPicture(*picture);
    if (changed) MarkUnsaved();
}

void SkinEditorPanel::PickLogoPicture(int Index, const std::string& file)
{
    if (Index != 0) return;
    forms::Image* image = AsImage(SelectedControl);
    if (!image) return;
    const std::optional<forms::Picture> picture = forms::LoadPicture(file);
    if (!picture || picture->IsEmpty()) return SayNotLoaded(file);
    const std::optional<PlacedPicture> placed = PlacePictureInSkin(file, true);
    if (!placed) return SayNotCopied(file);
    bool changed = false;
    // The two lists run in parallel: entry i of one describes the control at i of the other. The
    // loop stops at the shorter list, and a control that is not found leaves changed false.
    for (size_t i = 0; i < EditableControls.size() && i < EditControlRecords.size(); ++i) {
        if (EditableControls[i] != SelectedControl) continue;
        changed = !SameFile(EditControlRecords[i].Picture, placed->Path);
        EditControlRecords[i].Picture = placed->Path;
        break;
    }
    {
        RefreshScope refresh(*this);
        Text1(0).SetText(placed->Name);
    }
    image->SetPicture(*picture);
    if (changed) {
        PictureChanged = true;
        MarkUnsaved();
    }
}

void SkinEditorPanel::PickButtonFile(int Index, const std::string& file)
{
    if (Index != kCursorRow && Index != kPictureUpRow && Index != kPictureDnRow) return;
    forms::Image* image = AsImage(SelectedControl);
    ButtonSkin* rec = image ? FindButtonSkin(image->Index()) : nullptr;
    if (!rec) return;
    std::optional<forms::Cursor> cursor;
    std::optional<forms::Picture> picture;
    if (Index == kCursorRow) {
        if (pnt::LowerAscii(file).find(".cur") != std::string::npos) cursor = forms::LoadCursorFile(file);
        if (!cursor || cursor->IsEmpty()) return SayNotLoaded(file);
    } else {
        picture = forms::LoadPicture(file);
        if (!picture || picture->IsEmpty()) return SayNotLoaded(file);
    }
    const std::optional<PlacedPicture> placed = PlacePictureInSkin(file, true);
    if (!placed) return SayNotCopied(file);
    std::string& field = Index == kCursorRow ? rec->MouseCursor : Index == kPictureUpRow ? rec->PictureUp : rec->PictureDn;
    const bool changed = !SameFile(field, placed->Path);
    field = placed->Path;
    for (size_t i = 0; i < EditableControls.size() && i < EditControlRecords.size(); ++i) {
        if (EditableControls[i] != SelectedControl) continue;
        if (Index == kPictureUpRow) EditControlRecords[i].Picture = placed->Path;
        if (Index == kPictureDnRow) EditControlRecords[i].DownPicture = placed->Path;
        break;
    }
    {
        RefreshScope refresh(*this);
        Text1(Index).SetText(placed->Name);
    }
    // What each row names shows where it shows: the cursor over the button
    // and its caption, the released picture on the button; the pressed one
    // only while pressed.
    forms::Label* label = dynamic_cast<forms::Label*>(EditedForm ? EditedForm->FindControl("BtnLabel", image->Index()) : nullptr);
    if (cursor) {
        image->SetMouseIcon(*cursor);
        image->SetMousePointer(forms::CustomPointer);
        if (label) {
            label->SetMouseIcon(*cursor);
            label->SetMousePointer(forms::CustomPointer);
        }
    }
    if (Index == kPictureUpRow) {
        image->SetPicture(*picture);
        if (label) CenterButtonLabel(*image, *label, static_cast<std::int16_t>(image->Index()));
    }
    if (changed) {
        PictureChanged = true;
        MarkUnsaved();
    }
}

// Acts on plain labels only. Comparing with the current style first keeps a click that changes
// nothing from marking the skin unsaved.
void SkinEditorPanel::BackStyle_Click()
{
    if (refreshing_ || WindowMode()) return;
    auto* label = dynamic_cast<forms::Label*>(SelectedControl);
    if (!label || EditedKindOf(label) != EditedKind::Label) return;
    const int style = BackStyle.Value() != 0 ? forms::OpaqueBack : forms::TransparentBack;
    if (label->BackStyle() == style) return;
    label->SetBackStyle(style);
    MarkUnsaved();
}

// Works for a selected control of any kind, unlike BackStyle_Click.
void SkinEditorPanel::Visibility_Click()
{
    if (refreshing_ || WindowMode() || !SelectedControl) return;
    const bool visible = Visibility.Value() != 0;
    if (SelectedControl->Visible() == visible) return;
    SelectedControl->SetVisible(visible);
    MarkUnsaved();
}

void SkinEditorPanel::Text1_Change(int Index)
{
    if (refreshing_) return;
    const std::string text = Text1(Index).Text();
    if (!WindowMode()) {
        switch (EditedKindOf(SelectedControl)) {
        case EditedKind::Label:
            // An emptied box leaves a label's caption alone, whereas the button branch below
            // accepts an empty caption.
            if (Index == 0 && !text.empty()) {
                auto* label = dynamic_cast<forms::Label*>(SelectedControl);
                if (label && label->Caption() != text) {
                    label->SetCaption(text);
                    MarkUnsaved();
                }
            }
            break;
        case EditedKind::Button:
            // Checks the caption word instead of the row number, and that the caption is visible,
            // so a row being cleared for another pick cannot rename the button.
            if (SelectedButtonLabel && RowCaption(Index) == "caption" && Label2(Index).Visible() &&
                SelectedButtonLabel->Caption() != text) {
                SelectedButtonLabel->SetCaption(text);
                const auto index = static_cast<std::int16_t>(SelectedControl->Index());
                if (auto* image = AsImage(SelectedControl)) CenterButtonLabel(*image, *SelectedButtonLabel, index);
                if (ButtonSkin* rec = FindButtonSkin(index)) rec->Caption = text;
                MarkUnsaved();
            }
            break;
        default: break;
        }
        return;
    }
    // Height and width rows end here too: in window mode only transparency is taken from typing.
    if (RowCaption(Index) != "transparency" || !EditedForm) return;
    // An emptied row is an edit under way: the window keeps its translucency.
    if (pnt::TrimBlanks(text).empty()) return;
    // The number may carry the locale's separator. A value that does not fit 32 bits is ignored
    // and the window stays as it is.
    const std::optional<std::int32_t> percent = ToInt32(PanelNumber(text));
    if (!percent) return;
    const std::int16_t before = TransparencyPercent;
    std::int32_t p = *percent;
    SetFormTransparency(*EditedForm, p);
    // Compares the stored percentage, not the text: adding a blank after "30" still reads as 30
    // and marks nothing.
    if (TransparencyPercent != before) MarkUnsaved();
}

// Empties the whole box on one of four keys. A selected button is left out because Backspace and
// Space are ordinary typing in its caption row.
void SkinEditorPanel::Text1_KeyUp(int Index, int KeyCode, int)
{
    if (SelectedControl && pnt::LowerAscii(SelectedControl->Name()) == "btnimagebox") return;
    if (KeyCode != VK_DELETE && KeyCode != VK_BACK && KeyCode != VK_SPACE && KeyCode != VK_RETURN) return;
    // Only a row the user can type into reacts; the translucency row never
    // empties (an empty one would make the window almost invisible).
    forms::TextBox& box = Text1(Index);
    if (box.Locked() || !box.Enabled() || !box.Visible() || RowCaption(Index) == "transparency") return;
    // Done outside a RefreshScope, so Text1_Change sees it as the user's edit.
    box.SetText("");
}

// Compares bare file names, as the row shows no folder. An unchanged row returns early, so the
// full path in the record is not replaced by a bare name.
void SkinEditorPanel::TakePictureRow()
{
    if (WindowMode() || EditedKindOf(SelectedControl) != EditedKind::Logo) return;
    const std::string row = Text1(0).Text();
    if (row == GetFileNameFromPath(GetEditedControlPicture(*SelectedControl, false))) return;
    SetEditedControlPicture(*SelectedControl, row, "");
}

}  // namespace mSkinCustomize
