// Skin edit mode: the hidden corner, which controls become editable and
// their records, the end of edit mode, the drop of a dragged control (by
// hand and through the mouse), the picture records, names and type names,
// and the ellipse-tuning buttons.
#include <gtest/gtest.h>

#include "forms/Controls.h"
#include "forms/Forms.h"
#include "skins/ButtonSkin.h"
#include "skins/SkinApply.h"
#include "skins/SkinEditorModule.h"
#include "skins/SkinnedWindow.h"
#include "support/FormsTestUtil.h"
#include "support/SkinTestUtil.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace mSkinCustomize;

namespace {

// The fixture gives each test a fresh window and a reset edit state, because the skin editor works
// through globals such as SkinEditorOpen, EditedForm, EditableControls and SelectedControl. Two
// hooks stand in for the editor: one counts requests to show it, the other records each dropped
// control and whether it moved. Tests enter edit mode by a corner click or BeginSkinEdit, act on
// the window's controls, then check the globals, the controls and the recorded calls.
class SkinEditTest : public ::testing::Test {
protected:
    SkinEditTest() : window_("GUI")
    {
        // Reset comes before the hooks are installed, so whatever it does to the globals cannot
        // undo this test's own setup.
        Reset();
        ShowSkinEditorHook = [this] { ++shows_; };
        ControlDroppedHook = [this](forms::Control& c, bool moved) { drops_.push_back({&c, moved}); };
    }
    // The destructor body runs before the members are destroyed, so window_ and its controls still
    // exist while globals that may point at them are reset.
    ~SkinEditTest() override { Reset(); }
    static void Reset() { skintest::ResetSkinEditState(); }
    static forms::MouseEventArgs Release(int button, double x, double y)
    {
        forms::MouseEventArgs e;
        e.Button = button;
        e.X = x;
        e.Y = y;
        return e;
    }
    struct Drop {
        forms::Control* control;
        bool moved;
    };

    // Members are destroyed in reverse order, so window_ goes first, and a hook called during its
    // destruction would still find shows_ and drops_ alive.
    int shows_ = 0;
    std::vector<Drop> drops_;
    SkinnedWindow window_;
};

// A form with nothing the editor edits.
class PlainForm : public forms::Form {
public:
    PlainForm() : forms::Form("Plain"), Frame1(*this, "Frame1"), Timer1(*this, "Timer1"), Command1(*this, "Command1") {}
    forms::Frame Frame1;
    forms::Timer Timer1;
    forms::CommandButton Command1;
};

}  // namespace

// With a height of 7000 the corner takes y strictly between 6700 and 7000, and x from 0 up to but
// not including 300. The cases sit on these edges: 299, 6701 opens the editor, while x = 300, y =
// 6700 and y = 7000 do not.
TEST_F(SkinEditTest, OnlyARightReleaseInsideTheBottomLeftCornerOpensTheEditor)
{
    window_.SetHeight(7000);
    struct Case {
        int button;
        double x, y;
        bool opens;
    };
    for (const Case& c : {Case{forms::RightButton, 299, 6701, true}, Case{forms::RightButton, 0, 6999.5, true},
                          Case{forms::RightButton, 300, 6800, false}, Case{forms::RightButton, 100, 6700, false},
                          Case{forms::RightButton, 100, 7000, false}, Case{forms::LeftButton, 100, 6800, false},
                          Case{forms::MiddleButton, 100, 6800, false}}) {
        SCOPED_TRACE(testing::Message() << c.button << " at " << c.x << ", " << c.y);
        // All cases share one window, so Reset must also return its controls to manual dragging.
        // The third case expects GameList in ManualDrag right after two cases that switched it to
        // AutomaticDrag.
        Reset();
        shows_ = 0;
        // Installed again after Reset, so the count does not depend on whether the hook survives
        // it.
        ShowSkinEditorHook = [this] { ++shows_; };
        EXPECT_EQ(HandleSkinCornerClick(window_, Release(c.button, c.x, c.y)), c.opens);
        EXPECT_EQ(SkinEditorOpen, c.opens);
        EXPECT_EQ(shows_, c.opens ? 1 : 0);
        EXPECT_EQ(window_.GameList.DragMode(), c.opens ? forms::AutomaticDrag : forms::ManualDrag);
    }
}

// The click is a valid corner hit, so only the empty hook can stop it. Edit mode must not begin
// halfway: with no editor to show, the controls would be left draggable, so the drag mode and
// EditedForm are checked too.
TEST_F(SkinEditTest, WithoutAnEditorTheCornerStartsNothing)
{
    ShowSkinEditorHook = nullptr;
    window_.SetHeight(7000);
    EXPECT_FALSE(HandleSkinCornerClick(window_, Release(forms::RightButton, 10, 6900)));
    EXPECT_FALSE(SkinEditorOpen);
    EXPECT_EQ(window_.Logo.DragMode(), forms::ManualDrag);
    EXPECT_EQ(EditedForm, nullptr);
}

TEST_F(SkinEditTest, ASecondCornerClickOnlyBringsTheEditorUpAndKeepsItsPicks)
{
    window_.SetHeight(7000);
    ASSERT_TRUE(HandleSkinCornerClick(window_, Release(forms::RightButton, 10, 6900)));
    // A mark that would be lost if the second click began edit mode again and rebuilt the records
    // from the skin.
    EditControlRecords[0].Picture = "C:\\pics\\picked.bmp";
    ASSERT_TRUE(HandleSkinCornerClick(window_, Release(forms::RightButton, 10, 6900)));
    EXPECT_EQ(shows_, 2);
    EXPECT_EQ(EditControlRecords[0].Picture, "C:\\pics\\picked.bmp");
}

// Fourteen is six single controls plus the eight members of BtnImageBox. EditableControls and
// EditControlRecords run in parallel during edit mode, so element i of one describes element i of
// the other.
TEST_F(SkinEditTest, EditModeTakesTheFourteenSkinnedControlsAndEndsAgain)
{
    window_.BtnImageBox(0).SetEnabled(false);  // the game status disabled Optimize
    BeginSkinEdit(window_);
    EXPECT_EQ(EditedForm, &window_);
    ASSERT_EQ(EditableControls.size(), 14u);
    ASSERT_EQ(EditControlRecords.size(), 14u);
    std::vector<std::string> names;
    int members = 0;
    for (size_t i = 0; i < EditableControls.size(); ++i) {
        forms::Control* c = EditableControls[i];
        const EditControlInfo& r = EditControlRecords[i];
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(r.Name, c->Name());
        EXPECT_EQ(r.TypeName, GetControlTypeName(c));
        EXPECT_EQ(c->DragMode(), forms::AutomaticDrag) << r.Name;
        if (r.Name == "BtnImageBox") {
            // Only array members carry an index. The counter also fixes their order: the first
            // BtnImageBox met must be "0", the next "1", up to "7".
            EXPECT_EQ(r.Index, std::to_string(members++));
            EXPECT_EQ(r.TypeName, "Image");
        } else {
            EXPECT_EQ(r.Index, "");
            names.push_back(r.Name);
        }
    }
    EXPECT_EQ(members, 8);
    // The vectors are compared in order, so a change in the order in which controls are collected
    // fails here even if the set stays the same.
    EXPECT_EQ(names, (std::vector<std::string>{"Logo", "TitleLabel", "GameList", "ResListBox", "PathLbl", "StatusLbl"}));
    // The background, the drag bar, the button captions and Command1 stay out of edit mode. A
    // caption is not dragged itself; it follows its button when that is dropped.
    for (forms::Control* c : {static_cast<forms::Control*>(&window_.BackGroundImage),
                              static_cast<forms::Control*>(&window_.DragFormBar),
                              static_cast<forms::Control*>(&window_.BtnLabel(4)),
                              static_cast<forms::Control*>(&window_.Command1)})
        EXPECT_EQ(c->DragMode(), forms::ManualDrag) << c->Name();
    // Edit mode enables a button that was disabled, and the check after EndSkinEdit shows that the
    // old disabled state is not put back.
    EXPECT_TRUE(window_.BtnImageBox(0).Enabled());

    SelectedControl = &window_.Logo;
    EndSkinEdit();
    for (forms::Control* c : window_.Controls()) EXPECT_EQ(c->DragMode(), forms::ManualDrag) << c->Name();
    // Ending shrinks EditableControls to one null element but keeps the records, the selection and
    // EditedForm. The two vectors are no longer parallel from here on, so the size of one must not
    // be used to index the other.
    ASSERT_EQ(EditableControls.size(), 1u);
    EXPECT_EQ(EditableControls[0], nullptr);
    EXPECT_EQ(EditControlRecords.size(), 14u);
    EXPECT_EQ(SelectedControl, &window_.Logo);
    EXPECT_EQ(EditedForm, &window_);
    EXPECT_TRUE(window_.BtnImageBox(0).Enabled());
}

// The empty result is one null control and one blank record, not two empty vectors, so code that
// walks EditableControls has to expect a null element.
TEST_F(SkinEditTest, AFormWithoutEditableControlsKeepsOneEmptyElement)
{
    PlainForm form;
    BeginSkinEdit(form);
    ASSERT_EQ(EditableControls.size(), 1u);
    EXPECT_EQ(EditableControls[0], nullptr);
    ASSERT_EQ(EditControlRecords.size(), 1u);
    EXPECT_EQ(EditControlRecords[0].Name, "");
    EXPECT_EQ(form.Command1.DragMode(), forms::ManualDrag);
}

TEST_F(SkinEditTest, ADroppedControlLandsCentredOnTheDropPoint)
{
    struct Case {
        double width, height, x, y;
        double left, top;
    };
    for (const Case& c : {Case{1000, 500, 3000, 2000, 2500, 1750}, Case{1001, 500, 3000, 2000, 2500, 1750},
                          Case{1003, 500, 3000, 2000, 2498, 1750}, Case{2000, 500, 500, 2000, -500, 1750},
                          Case{1000, 500, 70000.5, 40000, 69500, 39750}}) {
        SCOPED_TRACE(testing::Message() << c.width << " at " << c.x);
        drops_.clear();
        // Starting from 10, 10 each time makes every case a real move, so the hook must report
        // true.
        window_.PathLbl.Move(10, 10, c.width, c.height);
        DropEditedControl(window_, window_.PathLbl, c.x, c.y);
        EXPECT_EQ(SelectedControl, &window_.PathLbl);
        EXPECT_EQ(SelectedButtonLabel, nullptr);
        EXPECT_EQ(window_.PathLbl.Left(), c.left);
        EXPECT_EQ(window_.PathLbl.Top(), c.top);
        ASSERT_EQ(drops_.size(), 1u);
        EXPECT_TRUE(drops_[0].moved);
    }
    drops_.clear();
    // Repeats the last case's drop point, so the computed position equals the current one. The
    // hook is still called, but with moved false.
    DropEditedControl(window_, window_.PathLbl, 70000.5, 40000);  // where it stands already
    ASSERT_EQ(drops_.size(), 1u);
    EXPECT_FALSE(drops_[0].moved);
}

// The button measures 1800 by 480, so a drop at 3000, 2000 puts it at 2100, 1760. The caption is
// placed from the record's offsets: 2100 + 100 = 2200 and 1760 + 60 = 1820. The record has to
// follow, or the next redraw from it would send the caption back to the old place.
TEST_F(SkinEditTest, ADroppedButtonTakesItsCaptionAndItsRecordAlong)
{
    ButtonSkin& rec = ButtonSkins[5];
    rec.Left = 7800;
    rec.Top = 720;
    rec.LabelOffsetX = 100;
    rec.LabelOffsetY = 60;
    window_.BtnImageBox(5).Move(7800, 720, 1800, 480);
    window_.BtnLabel(5).Move(7900, 780, 1600, 255);
    SelectedButtonLabel = &window_.BtnLabel(2);  // the previous selection
    DropEditedControl(window_, window_.BtnImageBox(5), 3000, 2000);
    EXPECT_EQ(SelectedControl, &window_.BtnImageBox(5));
    EXPECT_EQ(SelectedButtonLabel, &window_.BtnLabel(5));
    EXPECT_EQ(window_.BtnImageBox(5).Left(), 2100);
    EXPECT_EQ(window_.BtnImageBox(5).Top(), 1760);
    EXPECT_EQ(rec.Left, 2100);
    EXPECT_EQ(rec.Top, 1760);
    EXPECT_EQ(window_.BtnLabel(5).Left(), 2200);
    EXPECT_EQ(window_.BtnLabel(5).Top(), 1820);
    // The button tick's released look puts the caption where the drop did.
    ShowButtonLook(window_.BtnImageBox(5), window_.BtnLabel(5), 5, false);
    EXPECT_EQ(window_.BtnLabel(5).Left(), 2200);

    // Logo has no caption, so dropping it must clear the label selected with the button before.
    DropEditedControl(window_, window_.Logo, 3000, 2000);
    EXPECT_EQ(SelectedButtonLabel, nullptr);
}

TEST_F(SkinEditTest, DraggingAControlWithTheMouseDropsItOnTheBackground)
{
    window_.SetBorderStyle(forms::BorderStyle::None);
    window_.Move(0, 0, 6000, 4500);
    window_.BackGroundImage.Move(0, 0, 6000, 4500);
    // The other controls are moved out of the drag path so that the release lands on the
    // background, whose OnDragDrop does the work. At 15 twips a pixel they start at pixel 300,
    // 250, clear of the release at 200, 160.
    for (forms::Control* c : window_.Controls())
        if (c != &window_.BackGroundImage && c->HasGeometry()) c->Move(4500, 3750, 300, 300);
    window_.Logo.Move(1500, 1500, 600, 300);
    window_.BackGroundImage.OnDragDrop = [this](forms::Control& source, double x, double y) {
        DropEditedControl(window_, source, x, y);
    };
    window_.Show();
    // Must come before the mouse messages: it sets Logo to AutomaticDrag, which lets a plain
    // button press start the drag.
    BeginSkinEdit(window_);
    const double tx = forms::TwipsPerPixelX(), ty = forms::TwipsPerPixelY();
    const POINT from = formstest::CenterOf(window_.Logo);
    formstest::MouseAt(window_, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    formstest::MouseAt(window_, WM_MOUSEMOVE, 150, 120, MK_LBUTTON);
    formstest::MouseAt(window_, WM_LBUTTONUP, 200, 160, 0);
    EXPECT_EQ(SelectedControl, &window_.Logo);
    // The release point is in pixels and positions are in twips. At 15 twips a pixel, 200 * 15 -
    // 300 = 2700, where 300 is half of Logo's width of 600.
    EXPECT_DOUBLE_EQ(window_.Logo.Left(), 200 * tx - 300);
    EXPECT_DOUBLE_EQ(window_.Logo.Top(), 160 * ty - 150);
    ASSERT_EQ(drops_.size(), 1u);
    EndSkinEdit();
    window_.Unload();
}

TEST_F(SkinEditTest, PictureRecordsAreFoundByName)
{
    skintest::ScopedSkinFolder skin;
    // The skin has to be written before BeginSkinEdit, which fills the records with the picture
    // names found in it.
    skin.WriteSkin("[GUI]\r\nPicture=back.bmp\r\n[LOGO_IMAGE]\r\nPicture=logo.bmp\r\n");
    skin.Write("new.bmp", skintest::kBmp8x6);
    BeginSkinEdit(window_);
    EXPECT_EQ(GetEditedControlPicture(window_.Logo, false), "logo.bmp");
    EXPECT_EQ(GetEditedControlPicture(window_.Logo, true), "");
    EXPECT_EQ(GetEditedControlPicture(window_.BtnImageBox(5), false), "");
    // DragFormBar is not editable and has no record, so the lookup gives an empty string, just as
    // for a button whose record holds no picture.
    EXPECT_EQ(GetEditedControlPicture(window_.DragFormBar, false), "");

    // Every member of the button array reaches the first record of that name.
    SetEditedControlPicture(window_.BtnImageBox(5), "new.bmp", "ignored.bmp");
    EXPECT_EQ(GetEditedControlPicture(window_.BtnImageBox(0), false), "new.bmp");
    EXPECT_EQ(GetEditedControlPicture(window_.BtnImageBox(0), true), "ignored.bmp");
    // The record changed is the one with index "0", although member 5 was passed. The picture
    // itself is loaded into the member that was passed.
    const auto first = std::find_if(EditControlRecords.begin(), EditControlRecords.end(),
                                    [](const EditControlInfo& r) { return r.Name == "BtnImageBox"; });
    ASSERT_NE(first, EditControlRecords.end());
    EXPECT_EQ(first->Index, "0");
    EXPECT_EQ(first->Picture, "new.bmp");
    // A bare name is the skin's file.
    EXPECT_FALSE(window_.BtnImageBox(5).GetPicture().IsEmpty());
    EXPECT_EQ(window_.BtnImageBox(5).GetPicture().SourcePath(), skin.Folder() + "new.bmp");
    // A file that does not load leaves the picture shown.
    SetEditedControlPicture(window_.BtnImageBox(5), "missing.bmp");
    EXPECT_EQ(window_.BtnImageBox(5).GetPicture().SourcePath(), skin.Folder() + "new.bmp");
}

TEST_F(SkinEditTest, NamesTypeNamesAndStyleWords)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // The name is what follows the last backslash: the whole text if there is none, and nothing if
    // the path ends in one.
    for (const Case& c : {Case{"C:\\a\\b.bmp", "b.bmp"}, Case{"b.bmp", "b.bmp"}, Case{"C:\\a\\", ""}, Case{"", ""}})
        EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;

    PlainForm form;
    // A null control, a Frame and a Timer all give an empty type name. A name does not make a
    // control editable, though: CommandButton has one, yet edit mode leaves Command1 alone.
    EXPECT_EQ(GetControlTypeName(nullptr), "");
    EXPECT_EQ(GetControlTypeName(&form.Frame1), "");
    EXPECT_EQ(GetControlTypeName(&form.Timer1), "");
    EXPECT_EQ(GetControlTypeName(&form.Command1), "CommandButton");
    EXPECT_EQ(GetControlTypeName(&window_.GameList), "ListView");
    EXPECT_EQ(GetControlTypeName(&window_.PathLbl), "Label");

    window_.PathLbl.SetFontBold(true);
    window_.PathLbl.SetFontItalic(true);
    EXPECT_EQ(GetControlFontStyle(window_.PathLbl), "BoldItalic");
    window_.PathLbl.SetFontItalic(false);
    EXPECT_EQ(GetControlFontStyle(window_.PathLbl), "Bold");
}

TEST_F(SkinEditTest, TheTuningButtonsActOnlyOnAnEllipse)
{
    EllipticWindow = false;
    EllipseTuningClick(window_, 2);
    EllipseTuningClick(window_, 4);
    // Exact comparison works here because no arithmetic has touched the starting value. After the
    // steps of 0.01 below, EXPECT_DOUBLE_EQ allows for binary rounding.
    EXPECT_EQ(EllipseHeightFactor, 1.52);
    EXPECT_EQ(EllipseTop, -158);

    EllipticWindow = true;
    // Buttons 2 and 3 together take the height factor from 1.52 to 1.53 and the top from -158 to
    // -159. Buttons 1 and 4 then undo both steps.
    EllipseTuningClick(window_, 2);
    EllipseTuningClick(window_, 3);
    EXPECT_DOUBLE_EQ(EllipseHeightFactor, 1.53);
    EXPECT_EQ(EllipseTop, -159);
    EllipseTuningClick(window_, 1);
    EllipseTuningClick(window_, 4);
    EXPECT_DOUBLE_EQ(EllipseHeightFactor, 1.52);
    EXPECT_EQ(EllipseTop, -158);
}
