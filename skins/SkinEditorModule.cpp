#include "skins/SkinEditorModule.h"

#include "services/Shared.h"
#include "services/Text.h"
#include "skins/ButtonSkin.h"
#include "skins/SkinApply.h"
#include "skins/SkinFile.h"

#include <algorithm>
#include <optional>

namespace mSkinCustomize {

forms::Form* EditedForm = nullptr;
std::vector<forms::Control*> EditableControls{nullptr};
std::vector<EditControlInfo> EditControlRecords{EditControlInfo()};
forms::Control* SelectedControl = nullptr;
forms::Label* SelectedButtonLabel = nullptr;
std::int16_t IncStep = 0;
bool SkinEditorOpen = false;
std::function<void()> ShowSkinEditorHook;
std::function<void(forms::Control& control, bool moved)> ControlDroppedHook;

namespace {

// The corner that opens the editor, in twips.
constexpr double kCornerSize = 300;

// What a control showed when edit mode began.
struct StartLook {
    // Serves as an identity key: StartLookOf compares this address and does not read the control
    // through it.
    const forms::Control* Control;
    bool Visible;
    std::string Caption;
    forms::Color ForeColor;
    forms::Color BackColor;
};
// The look of EditedForm's controls at the start of its edit mode.
std::vector<StartLook> startLooks;
std::int16_t startTransparency = 0;

const StartLook* StartLookOf(const forms::Control& ctl)
{
    // A control of another form, or a call before the first edit, has no start look, so the checks
    // built on this report no change.
    if (!EditedForm || &ctl.Parent() != EditedForm) return nullptr;
    for (const StartLook& s : startLooks)
        if (s.Control == &ctl) return &s;
    return nullptr;
}

void RememberStartLooks(forms::Form& frm)
{
    startLooks.clear();
    // Covers the form's controls whether or not they are editable. The caption stays empty for a
    // control that is no label, which does no harm because only CaptionChangedInEditor reads it
    // and it accepts labels only.
    for (const forms::Control* c : frm.Controls()) {
        const auto* label = dynamic_cast<const forms::Label*>(c);
        startLooks.push_back({c, c->Visible(), label ? label->Caption() : std::string(), c->ForeColor(),
                              c->BackColor()});
    }
    startTransparency = TransparencyPercent;
}

bool IsEditableName(const std::string& name)
{
    // The first two names must match whole, the other two anywhere in the name, in any ASCII case:
    // "Command1" is refused, "BtnImageBox" passes. Button captions are left out because
    // DropEditedControl moves them with their button.
    const std::string n = pnt::LowerAscii(name);
    return n != "backgroundimage" && n != "dragformbar" && n.find("command") == std::string::npos &&
           n.find("btnlabel") == std::string::npos;
}

// Index is not compared, so members of a control array share the first record that carries their
// name.
EditControlInfo* RecordByName(const std::string& name)
{
    for (EditControlInfo& r : EditControlRecords)
        if (r.Name == name) return &r;
    return nullptr;
}

bool HasPictureRecord(const std::string& typeName) { return typeName == "CommandButton" || typeName == "Image"; }

// A picture file as the control will load it: a bare name is the skin's.
std::string PicturePath(const std::string& file)
{
    // Anything with a separator or colon counts as a full path: "C:\pics\a.bmp" passes unchanged,
    // while "a.bmp" is joined to the skin folder if a current skin is found.
    if (file.empty() || file.find_first_of("\\/:") != std::string::npos) return file;
    std::string skinFile, skinFolder;
    if (!GetCurrentSkinPaths(skinFile, skinFolder)) return file;
    return SkinFilePath(skinFolder, file);
}

}  // namespace

std::string GetControlFontStyle(const forms::Control& ctl) { return GetFontStyleName(ctl); }

std::string GetControlTypeName(const forms::Control* ctl)
{
    if (!ctl) return "";
    switch (ctl->Kind()) {
    case forms::ControlKind::CommandButton: return "CommandButton";
    case forms::ControlKind::TextBox: return "TextBox";
    case forms::ControlKind::Label: return "Label";
    case forms::ControlKind::ListBox: return "ListBox";
    case forms::ControlKind::ListView: return "ListView";
    case forms::ControlKind::Image: return "Image";
    case forms::ControlKind::CheckBox: return "CheckBox";
    default: return "";
    }
}

void BeginSkinEdit(forms::Form& frm)
{
    EditableControls.assign(1, nullptr);
    EditControlRecords.assign(1, EditControlInfo());
    EditedForm = &frm;
    for (forms::Control* c : frm.Controls()) {
        const std::string typeName = GetControlTypeName(c);
        if (typeName.empty() || !IsEditableName(c->Name())) continue;
        c->SetDragMode(forms::AutomaticDrag);
        c->SetEnabled(true);
        // Both vectors keep one empty element at the end, which is filled here and followed by a
        // new one. Two editable controls make the size go 1, 2, 3, and the removal after the loop
        // leaves 2. The reference must not be used after the push_back, which may move the
        // records.
        EditControlInfo& rec = EditControlRecords.back();
        rec.Index = c->IsArrayMember() ? std::to_string(c->Index()) : "";
        rec.Name = c->Name();
        rec.TypeName = typeName;
        EditableControls.back() = c;
        EditableControls.push_back(nullptr);
        EditControlRecords.push_back(EditControlInfo());
    }
    if (EditableControls.size() > 1) {
        EditableControls.pop_back();
        EditControlRecords.pop_back();
    }
    // Must follow the loop above, since the pictures are stored in records looked up by name;
    // controls without a record are skipped.
    for (const forms::Control* c : frm.Controls()) RecordControlPictures(*c);
    RememberStartLooks(frm);
}

void EndSkinEdit()
{
    if (!EditedForm) return;
    // Goes by kind, not by EditableControls, so controls that were refused for their name are set
    // to manual drag too. EditedForm, the records and the start looks stay in place.
    for (forms::Control* c : EditedForm->Controls())
        if (!GetControlTypeName(c).empty()) c->SetDragMode(forms::ManualDrag);
    EditableControls.assign(1, nullptr);
}

std::string GetEditedControlPicture(const forms::Control& ctl, bool down)
{
    const EditControlInfo* rec = RecordByName(ctl.Name());
    if (!rec) return "";
    return down ? rec->DownPicture : rec->Picture;
}

void RecordControlPictures(const forms::Control& ctl)
{
    const std::string typeName = GetControlTypeName(&ctl);
    if (!HasPictureRecord(typeName)) return;
    EditControlInfo* rec = RecordByName(ctl.Name());
    if (!rec) return;
    // An image keeps its DownPicture as it was; only Picture is refreshed for it.
    if (typeName == "CommandButton") rec->DownPicture = GetSkinPicture(ctl.Name(), true);
    rec->Picture = GetSkinPicture(ctl.Name(), false);
}

void SetEditedControlPicture(forms::Control& ctl, const std::string& picFile, const std::string& downPic)
{
    EditControlInfo* rec = RecordByName(ctl.Name());
    if (!rec) return;
    // Stored before loading, so the record holds the new name even when the file does not load and
    // the old picture stays visible.
    rec->Picture = picFile;
    const std::optional<forms::Picture> picture = forms::LoadPicture(PicturePath(picFile));
    if (picture) {
        if (auto* image = dynamic_cast<forms::Image*>(&ctl)) image->SetPicture(*picture);
        if (auto* button = dynamic_cast<forms::CommandButton*>(&ctl)) button->SetPicture(*picture);
    }
    if (!HasPictureRecord(GetControlTypeName(&ctl))) return;
    // Omitting downPic stores "" here, so a caller that wants to keep the down picture must pass
    // it again.
    rec->DownPicture = downPic;
    if (auto* button = dynamic_cast<forms::CommandButton*>(&ctl)) {
        if (const std::optional<forms::Picture> down = forms::LoadPicture(PicturePath(downPic)))
            button->SetDownPicture(*down);
    }
}

std::string GetFileNameFromPath(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares values, not edits: a control hidden and then shown again counts as unchanged. The three
// functions below work the same way.
bool VisibleChangedInEditor(const forms::Control& ctl)
{
    const StartLook* s = StartLookOf(ctl);
    return s && s->Visible != ctl.Visible();
}

bool CaptionChangedInEditor(const forms::Label& ctl)
{
    const StartLook* s = StartLookOf(ctl);
    return s && s->Caption != ctl.Caption();
}

bool ForeColorChangedInEditor(const forms::Control& ctl)
{
    const StartLook* s = StartLookOf(ctl);
    return s && s->ForeColor != ctl.ForeColor();
}

bool BackColorChangedInEditor(const forms::Control& ctl)
{
    const StartLook* s = StartLookOf(ctl);
    return s && s->BackColor != ctl.BackColor();
}

// Without the EditedForm test, the initial 0 would make any other transparency look like an edit
// before the first one began.
bool TransparencyChangedInEditor() { return EditedForm && startTransparency != TransparencyPercent; }

bool HandleSkinCornerClick(forms::Form& window, const forms::MouseEventArgs& e)
{
    const double h = window.Height();
    // The bounds are exclusive: with a height of 6000, Y must lie above 5700 and below 6000.
    if (e.Button != forms::RightButton || !(e.X < kCornerSize) || !(e.Y > h - kCornerSize) || !(e.Y < h))
        return false;
    if (!ShowSkinEditorHook) return false;
    // A second click must not rebuild the records: the editor's picks live there.
    if (!SkinEditorOpen) {
        // Comes before the hook call, so the records and start looks are ready when the editor is
        // shown.
        BeginSkinEdit(window);
        SkinEditorOpen = true;
    }
    // Calling a copy keeps the running function alive even if the hook is reassigned during the
    // call.
    auto show = ShowSkinEditorHook;
    show();
    return true;
}

void DropEditedControl(forms::Form& window, forms::Control& Source, double X, double Y)
{
    SelectedControl = &Source;
    const bool isButton = pnt::LowerAscii(Source.Name()) == "btnimagebox";
    SelectedButtonLabel =
        isButton ? dynamic_cast<forms::Label*>(window.FindControl("BtnLabel", Source.Index())) : nullptr;
    // The drop point is the control's centre: X 1000 with a width of 400 gives a left of 800. If
    // either coordinate does not convert, the control stays put and the drop hook is not run, but
    // it remains selected.
    const std::optional<std::int32_t> left = ToInt32(X - Source.Width() / 2);
    const std::optional<std::int32_t> top = ToInt32(Y - Source.Height() / 2);
    if (!left || !top) return;
    // Has to be taken before Move, which overwrites the old position.
    const bool moved = Source.Left() != *left || Source.Top() != *top;
    Source.Move(*left, *top);
    // The button's tick places the caption from the record: both follow the drop.
    if (ButtonSkin* rec = isButton ? FindButtonSkin(Source.Index()) : nullptr) {
        rec->Left = *left;
        rec->Top = *top;
        if (SelectedButtonLabel)
            SelectedButtonLabel->Move(static_cast<double>(rec->Left) + rec->LabelOffsetX,
                                      static_cast<double>(rec->Top) + rec->LabelOffsetY);
    }
    // Runs last, so the hook sees the control, its button record and its caption in their new
    // places.
    if (ControlDroppedHook) {
        auto dropped = ControlDroppedHook;
        dropped(Source, moved);
    }
}

void EllipseTuningClick(forms::Form& window, int iButton)
{
    if (!EllipticWindow) return;
    switch (iButton) {
    case 1: EllipseHeightFactor -= 0.01; break;
    case 2: EllipseHeightFactor += 0.01; break;
    case 3: EllipseTop = static_cast<std::int16_t>(EllipseTop - 1); break;
    case 4: EllipseTop = static_cast<std::int16_t>(EllipseTop + 1); break;
    // Any other button number leaves without setting the window region again.
    default: return;
    }
    SetEllipticWindowRegion(window, static_cast<float>(EllipseHeightFactor), EllipseTop);
}

}  // namespace mSkinCustomize
