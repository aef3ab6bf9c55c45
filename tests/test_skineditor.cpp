// The skin editor window and its property panel, driven on a skinned window
// with a real skin applied: the control list, the rows per control kind,
// each kind of edit, move and resize steps, the step box, window mode, the
// close question, and the edits that must never be lost, misdirected or
// silently replace another file.
#include <gtest/gtest.h>

#include "forms/Controls.h"
#include "forms/Dialogs.h"
#include "forms/Forms.h"
#include "recipes/GameList.h"
#include "recipes/GameRecipe.h"
#include "recipes/GameView.h"
#include "services/FileSystem.h"
#include "skins/ButtonSkin.h"
#include "skins/SkinApply.h"
#include "skins/SkinEditor.h"
#include "skins/SkinEditorModule.h"
#include "skins/SkinEditorPanel.h"
#include "skins/SkinFile.h"
#include "skins/SkinWriter.h"
#include "skins/SkinnedWindow.h"
#include "support/FormsTestUtil.h"
#include "support/FsTestUtil.h"
#include "support/SkinTestUtil.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace mSkinCustomize;

namespace {

// The position in this array is the button index used throughout the tests: "BtnImageBox__5" in
// the editor's list, ButtonSkins[5] and the section HOWTO_BUTTON are all the same button.
// Reordering the names breaks the tests that read a saved value back by its section.
const char* const kButtonSections[] = {"OPTIMIZE_BUTTON", "RESTORE_BUTTON", "BROWSE_BUTTON", "SEARCH_BUTTON",
                                       "VIEW_BUTTON",     "HOWTO_BUTTON",   "VISITWEB_BUTTON", "CLOSE_BUTTON"};

// PATH_BOX names no FontStyle, so a bold picked in the editor is the skin's
// only through a save.
std::string Skin()
{
    // Several values are chosen for a test: PATH_BOX has the fractions 8.25 and 1230.5 and an
    // opaque back, STATUS_BOX starts hidden with a transparent back, and the list colours and the
    // path's back colour cover both plain and system colours. Check the row texts expected below
    // before changing any of them.
    std::string ini =
        "[GUI]\r\nPicture=back.bmp\r\nBackColor=4207659\r\nHeight=7200\r\nLeft=600\r\nTop=600\r\nWidth=9600\r\n"
        "Transparency=100\r\nWindowStyle=Rectangle\r\n"
        "[LISTVIEW_BOX]\r\nFont=Tahoma\r\nFontSize=8\r\nFontStyle=Regular\r\nLeft=240\r\nTop=720\r\nWidth=5000\r\n"
        "BackColor=2958622\r\nFontColor=14472912\r\nHeight=4000\r\n"
        "[RESLIST_BOX]\r\nFont=Arial\r\nFontSize=9\r\nFontStyle=Bold\r\nLeft=5400\r\nTop=720\r\nWidth=1500\r\n"
        "BackColor=-2147483633\r\nFontColor=0\r\nHeight=3000\r\n"
        "[PATH_BOX]\r\nFont=Tahoma\r\nFontSize=8.25\r\nLeft=1230.5\r\nTop=5490\r\nWidth=6000\r\n"
        "BackColor=-2147483633\r\nBackStyle=1\r\nFontColor=13419192\r\nHeight=300\r\nVisible=1\r\nCaption=where\r\n"
        "[STATUS_BOX]\r\nFont=Tahoma\r\nFontSize=8\r\nFontStyle=Bold\r\nLeft=300\r\nTop=5850\r\nWidth=6000\r\n"
        "BackColor=2958622\r\nBackStyle=0\r\nFontColor=16315632\r\nHeight=300\r\nVisible=0\r\nCaption=status\r\n"
        "[TITLE]\r\nFont=Tahoma\r\nFontSize=10\r\nFontStyle=Bold\r\nLeft=2000\r\nTop=75\r\nWidth=5000\r\n"
        "BackColor=0\r\nBackStyle=0\r\nFontColor=16315632\r\nHeight=330\r\nVisible=1\r\nCaption=Pantaro\r\n"
        "[LOGO_IMAGE]\r\nPicture=logo.bmp\r\nLeft=240\r\nTop=60\r\nVisible=1\r\n";
    // All eight buttons share their pictures and cursor and differ only in caption and Top, which
    // runs from 720 for button 0 to 720 + 570 * 7 = 4710 for button 7, so they stand in one column
    // inside the 7200 high window.
    for (int i = 0; i < 8; ++i) {
        ini += std::string("[") + kButtonSections[i] + "]\r\nMouseCursor=pointer.cur\r\nPictureUp=up.bmp\r\n"
               "PictureDn=dn.bmp\r\nCaption=Button " + std::to_string(i) + "\r\nFont=Tahoma\r\nFontDnColor=8049407\r\n"
               "FontSize=8\r\nFontStyle=Bold\r\nFontUpColor=16051944\r\nLeft=7800\r\nTop=" +
               std::to_string(720 + 570 * i) + "\r\nVisible=1\r\n";
    }
    return ini;
}

// A 32 x 32 monochrome cursor file.
std::string CursorFile()
{
    std::string f = formstest::FromHex("0000" "0200" "0100" "20" "20" "00" "00" "0000" "0000" "30010000" "16000000");
    f += formstest::FromHex("28000000" "20000000" "40000000" "0100" "0100" "00000000" "00000000" "00000000"
                            "00000000" "00000000" "00000000");
    f += formstest::FromHex("00000000" "ffffff00");
    // One bit per pixel: 32 rows of 32 bits are 128 bytes, the length of each of the two masks.
    f += std::string(128, '\0');    // colour mask
    f += std::string(128, '\xff');  // AND mask: transparent
    return f;
}

// The skinned window as the main window is: it is also the engine's view.
class EditedWindow : public SkinnedWindow, public mOptimize::GameView {
public:
    // The size and place match the [GUI] section of the test skin. The list columns are added
    // here, before any skin is applied.
    EditedWindow() : SkinnedWindow("GUI")
    {
        SetBorderStyle(forms::BorderStyle::None);
        SetShowInTaskbar(false);
        Move(600, 600, 9600, 7200);
        GameList.AddColumn("Game List", 4000);
        ResListBox.AddColumn("Resolution", 1200);
    }
    // The view hands out the same list that the editor edits, so games filled in through the view
    // appear in window_.GameList. The close test that selects a game depends on this; the
    // remaining view calls do nothing here.
    forms::ListView& GameListView() override { return GameList; }
    void SetPathColour(std::uint32_t) override {}
    void SetPathCaption(const std::string&) override {}
    void SetStatusLine(std::uint32_t, const std::string&) override {}
    void HideResolutionList() override {}
    std::optional<std::string> SelectedResolution() override { return std::nullopt; }
    void SetButtonEnabled(mOptimize::ButtonIndex, bool) override {}
    void SetButtonVisible(mOptimize::ButtonIndex, bool) override {}
    void RefreshSelectedGame() override {}
};

// The selection, the step, the hooks and the button records are globals that outlive a fixture, so
// this runs both before a test sets itself up and after it has torn down.
void ResetEditorState() { skintest::ResetSkinEditState(); }

// Owns a temporary skin, the skinned window and the editor, and wires the two hooks by which the
// window side reaches the editor. Most tests call Open, choose an entry with Pick, then call the
// panel's or the editor's event handlers directly, as a click would.
class SkinEditorTest : public ::testing::Test {
protected:
    SkinEditorTest()
    {
        // The reset comes before the hooks are set, so nothing left by an earlier test is in place
        // when they are assigned.
        ResetEditorState();
        for (const char* name : {"back.bmp", "logo.bmp", "up.bmp", "dn.bmp"}) skin_.Write(name, skintest::kBmp8x6);
        skin_.Write("pointer.cur", CursorFile());
        skin_.WriteSkin(Skin());
        // HandleSkinCornerClick opens the editor through this hook, so Open fails without it.
        ShowSkinEditorHook = [this] { editor_.ShowOrRaise(); };
        // Drops are passed on only while the editor is loaded; a drop on the window with the
        // editor closed leaves its panel alone.
        ControlDroppedHook = [this](forms::Control& c, bool moved) {
            if (editor_.IsLoaded()) editor_.ControlDropped(c, moved);
        };
    }
    ~SkinEditorTest() override
    {
        // Marking the edits as saved keeps Unload from asking its question, which could otherwise
        // be answered with Cancel and leave the editor loaded. The editor goes before the window
        // because its selection points at the window's controls.
        editor_.Saved = true;
        editor_.Unload();
        window_.Unload();
        ResetEditorState();
    }
    // Two levels above the skin folder; the test that needs games puts its MODS folder here.
    std::string Root() const { return skin_.Folder() + "..\\..\\"; }

    void Apply()
    {
        // The window is loaded before the skin is applied. It is passed twice because it plays
        // both parts, the window to be skinned and the engine's view.
        window_.Load();
        ApplySkin(window_, window_, skin_.SkinFile(), skin_.Folder());
    }
    // The corner click: edit mode and the editor.
    void Open()
    {
        Apply();
        forms::MouseEventArgs e;
        e.Button = forms::RightButton;
        e.X = 10;
        // A right click 10 from the left edge and 10 above the bottom, measured from the current
        // height because the skin sets it.
        e.Y = window_.Height() - 10;
        // A failed ASSERT in a helper only returns from the helper; the calling test runs on, with
        // the failure recorded.
        ASSERT_TRUE(HandleSkinCornerClick(window_, e));
        ASSERT_TRUE(editor_.IsLoaded());
    }
    // The user picks a list entry.
    void Pick(const std::string& entry)
    {
        for (int i = 0; i < editor_.List1.ListCount(); ++i) {
            if (editor_.List1.List(i) != entry) continue;
            // Setting the index is enough to run the editor's selection code, so this can also
            // raise the save question when a picture pick is still pending. The selection may then
            // stay where it was.
            editor_.List1.SetListIndex(i);
            return;
        }
        ADD_FAILURE() << "no entry " << entry;
    }
    // The user picks the logo and a new picture for it from outside the skin.
    void PickNewLogo()
    {
        Pick("Logo");
        const std::string picked = skin_.Outside() + "new.bmp";
        ASSERT_TRUE(FileSystem::WriteFileBytes(picked, skintest::kBmp8x6));
        // The answer is queued first because the click opens the dialog and takes the answer
        // before it returns. Afterwards Saved is false and PictureChanged is true, so the next
        // list pick asks about saving.
        dialogs_.PickFile(picked);
        editor_.Panel.FileSelect_CmdBtn_Click(0);
    }
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> c;
        // One entry for each row of the panel, empty where a row is unused, so a comparison checks
        // the position of each caption as well as its text.
        for (int i = 0; i < SkinEditorPanel::kRowCount; ++i) c.push_back(editor_.Panel.Label2(i).Caption());
        return c;
    }
    // Row numbers mean different things for different entries: row 3 is Font for PathLbl, Left for
    // a button and Transparency in window mode.
    std::string Row(int i) const { return editor_.Panel.Text1(i).Text(); }
    void Type(int row, const std::string& text) { editor_.Panel.Text1(row).SetText(text); }
    // One step of a held move or size button.
    void MoveStep(int button)
    {
        // The timer's handler is called directly between press and release, and no messages are
        // pumped, so exactly one step is made without waiting. Button 1 moves left, 2 right and 3
        // down.
        editor_.LRTB_CmdBtns_MouseDown(button, {});
        editor_.LRTM_Timer_Timer();
        editor_.LRTB_CmdBtns_MouseUp(button, {});
    }
    void SizeStep(int button)
    {
        // Works like MoveStep, with the size timer. Button 0 makes the target taller by one step.
        editor_.HW_CmdBtns_MouseDown(button, {});
        editor_.RESIZE_Timer_Timer();
        editor_.HW_CmdBtns_MouseUp(button, {});
    }

    // Members are destroyed in reverse order, so the editor goes first, then the window whose
    // controls it edits, and the skin folder last. The message boxes and dialogs are set up before
    // either form exists.
    skintest::ScopedSkinFolder skin_;
    formstest::ScopedMessageBoxes boxes_{forms::vbNo};
    formstest::ScopedDialogs dialogs_;
    EditedWindow window_;
    SkinEditor editor_;
};

}  // namespace

TEST_F(SkinEditorTest, TheListNamesEveryEditableControlAndTheFirstIsSelectedWithoutASelection)
{
    Open();
    std::vector<std::string> entries;
    for (int i = 0; i < editor_.List1.ListCount(); ++i) entries.push_back(editor_.List1.List(i));
    // Six named controls followed by eight buttons make the 14 entries that a later test counts
    // again after a refill.
    std::vector<std::string> want = {"Logo", "TitleLabel", "GameList", "ResListBox", "PathLbl", "StatusLbl"};
    for (int i = 0; i < 8; ++i) want.push_back("BtnImageBox__" + std::to_string(i));
    EXPECT_EQ(entries, want);
    EXPECT_EQ(editor_.List1.ListIndex(), 0);
    // Nothing was picked, yet the first entry is already the target, so a move step right after
    // opening has a control to act on.
    EXPECT_EQ(SelectedControl, &window_.Logo);
    EXPECT_EQ(IncStep, 10);
    EXPECT_TRUE(editor_.Saved);
}

TEST_F(SkinEditorTest, PickingAButtonEntrySelectsTheImageWithItsLabelAndAnotherEntryDropsTheLabel)
{
    Open();
    Pick("BtnImageBox__3");
    EXPECT_EQ(SelectedControl, &window_.BtnImageBox(3));
    EXPECT_EQ(SelectedButtonLabel, &window_.BtnLabel(3));
    Pick("GameList");
    EXPECT_EQ(SelectedControl, &window_.GameList);
    // The label pointer has to be cleared along with the image; otherwise button 3's caption would
    // remain part of a selection that is now the list.
    EXPECT_EQ(SelectedButtonLabel, nullptr);
}

TEST_F(SkinEditorTest, EachKindOfControlShowsItsRows)
{
    Open();
    struct Case {
        const char* entry;
        std::vector<std::string> captions;
    };
    // An empty caption stands for a hidden row. The gaps are part of the layout, since other tests
    // address rows by these numbers. Buttons 6 and 7 get no caption or font rows, although the
    // skin gives them a Caption and a font like the others.
    const std::vector<Case> cases = {
        {"PathLbl", {"Caption", "", "BackColor", "Font", "FontColor", "FontSize", "FontStyle", "", "Height", "Left",
                     "Top", "Width", "", ""}},
        {"GameList", {"BackColor", "Font", "FontSize", "FontStyle", "", "Height", "Left", "Top", "Width", "", "", "",
                      "", ""}},
        {"Logo", {"Picture", "Left", "Top", "", "", "", "", "", "", "", "", "", "", ""}},
        {"BtnImageBox__0", {"MouseCursor", "PictureUp", "PictureDn", "Left", "Top", "", "Caption", "Font",
                            "FontColor", "FontSize", "FontStyle", "", "", ""}},
        {"BtnImageBox__7", {"MouseCursor", "PictureUp", "PictureDn", "Left", "Top", "", "", "", "", "", "", "", "",
                            ""}},
        {"BtnImageBox__6", {"MouseCursor", "PictureUp", "PictureDn", "Left", "Top", "", "", "", "", "", "", "", "",
                            ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Pick(c.entry);
        EXPECT_EQ(Captions(), c.captions);
        // The text box of a row must be shown exactly when the row has a caption, so a box left
        // over from the entry picked before would fail here.
        for (int i = 0; i < SkinEditorPanel::kRowCount; ++i)
            EXPECT_EQ(editor_.Panel.Text1(i).Visible(), !c.captions[static_cast<size_t>(i)].empty()) << i;
    }
    Pick("PathLbl");
    EXPECT_EQ(Row(0), "where");
    // A label's caption is shown for information only, while a button's caption in row 6 is open
    // for typing. File rows are locked as well and change through their dialog.
    EXPECT_FALSE(editor_.Panel.Text1(0).Enabled());
    EXPECT_TRUE(editor_.Panel.Text1(0).Locked());
    // Colours are shown as signed 32-bit decimals, as the skin file writes them: 0x8000000F reads
    // as -2147483648 + 15 = -2147483633.
    EXPECT_EQ(Row(2), "-2147483633");  // a system colour
    EXPECT_EQ(Row(5), "8.25");
    EXPECT_EQ(Row(9), "1230.5");
    EXPECT_TRUE(editor_.Panel.BackStyle.Visible());
    EXPECT_EQ(editor_.Panel.BackStyle.Value(), 1);
    Pick("BtnImageBox__0");
    EXPECT_EQ(Row(0), "pointer.cur");
    EXPECT_EQ(Row(1), "up.bmp");
    EXPECT_EQ(Row(6), "Button 0");
    EXPECT_FALSE(editor_.Panel.Text1(6).Locked());
    EXPECT_TRUE(editor_.Panel.Text1(1).Locked());
    EXPECT_FALSE(editor_.Panel.BackStyle.Visible());
    // Filling a row sets text in the same boxes the user types into, so the editor has to tell the
    // two apart or each selection would count as a change.
    EXPECT_TRUE(editor_.Saved) << "filling rows is no edit";
}

TEST_F(SkinEditorTest, SelectingAHiddenLabelLeavesItHidden)
{
    Open();
    ASSERT_FALSE(window_.StatusLbl.Visible());
    Pick("StatusLbl");
    EXPECT_FALSE(window_.StatusLbl.Visible());
    EXPECT_FALSE(editor_.Panel.Visibility.Visible());
    // StatusLbl has BackStyle 0 and PathLbl has 1, so the next pick flips the shared check box.
    // That flip must neither be written back to a control nor count as an edit, which the last
    // checks of this test establish.
    EXPECT_EQ(editor_.Panel.BackStyle.Value(), 0);
    Pick("PathLbl");
    EXPECT_TRUE(window_.PathLbl.Visible());
    EXPECT_EQ(window_.PathLbl.BackStyle(), forms::OpaqueBack);
    EXPECT_TRUE(editor_.Saved);
}

TEST_F(SkinEditorTest, AnActivationKeepsTheDroppedControlSelectedAndTheDropShowsAtOnce)
{
    Open();
    Pick("GameList");
    // The drop reaches the editor through ControlDroppedHook. It changes the selection from the
    // list to button 3 without a list pick.
    DropEditedControl(window_, window_.BtnImageBox(3), 3000, 2000);
    EXPECT_EQ(editor_.List1.Text(), "BtnImageBox__3");
    EXPECT_EQ(SelectedButtonLabel, &window_.BtnLabel(3));
    EXPECT_EQ(Row(3), SkinNumberText(window_.BtnImageBox(3).Left()));
    EXPECT_FALSE(editor_.Saved) << "a drop that moved is an edit";
    // Activations refill the list and keep the control the user works on.
    window_.SetFocus();
    editor_.SetFocus();
    // Activation arrives as window messages, so they are given time to run before the state is
    // checked.
    formstest::PumpMessagesFor(50);
    // Still 14: a refill replaces the entries and does not append to them.
    EXPECT_EQ(editor_.List1.ListCount(), 14);
    EXPECT_EQ(SelectedControl, &window_.BtnImageBox(3));
    EXPECT_EQ(editor_.List1.Text(), "BtnImageBox__3");
    MoveStep(3);  // down
    // The step must go to the dropped button's record too, which shows that the selection is still
    // complete after the refill.
    EXPECT_EQ(ButtonSkins[3].Top, static_cast<int>(window_.BtnImageBox(3).Top()));
}

// A step that would cross an edge is refused as a whole, not shortened. With a label 1000 wide and
// a step of 10, a start at w - 1010 ends exactly on the edge, while one at w - 1005 has only 5
// left and stays. On the left side 10 goes to 0 and 5 stays at 5.
TEST_F(SkinEditorTest, MoveStepsStopShortOfTheWindowsEdges)
{
    Open();
    Pick("PathLbl");
    const double w = window_.Width();
    struct Case {
        int button;  // 1 left, 2 right
        double left;
        double after;
    };
    for (const Case& c : {Case{2, w - 1010, w - 1000}, Case{2, w - 1000, w - 1000}, Case{2, w - 1005, w - 1005},
                          Case{1, 5, 5}, Case{1, 10, 0}}) {
        SCOPED_TRACE(testing::Message() << c.button << " from " << c.left);
        // The label is placed behind the editor's back, so the row still shows the previous case
        // until the step runs.
        window_.PathLbl.Move(c.left, 1000, 1000, 300);
        MoveStep(c.button);
        EXPECT_EQ(window_.PathLbl.Left(), c.after);
        // The row is refreshed even by a refused step: in the case that starts at 5 it must read
        // "5", not the position left by the case before.
        EXPECT_EQ(Row(9), std::to_string(static_cast<int>(c.after)));
    }
}

TEST_F(SkinEditorTest, MovingAButtonMovesItsCaptionAndItsRecordSoTheTickKeepsThem)
{
    Open();
    Pick("BtnImageBox__2");
    const double imageTop = window_.BtnImageBox(2).Top();
    const double labelTop = window_.BtnLabel(2).Top();
    MoveStep(3);
    MoveStep(3);
    // Two steps at the default of 10 each. Image, caption and record have to move by the same
    // amount.
    EXPECT_EQ(window_.BtnImageBox(2).Top(), imageTop + 20);
    EXPECT_EQ(window_.BtnLabel(2).Top(), labelTop + 20);
    EXPECT_EQ(ButtonSkins[2].Top, static_cast<int>(imageTop + 20));
    // The released look places the caption from the record: where it is now.
    ShowButtonLook(window_.BtnImageBox(2), window_.BtnLabel(2), 2, false);
    // The look is redrawn from ButtonSkins, so if the step had moved only the controls, the
    // caption would jump back by 20 here.
    EXPECT_EQ(window_.BtnLabel(2).Top(), labelTop + 20);
    EXPECT_FALSE(editor_.Saved);
}

// The one test that lets the real timer run; the others call its handler through MoveStep.
TEST_F(SkinEditorTest, PressingAndReleasingAMoveButtonRepeatsTheStepUntilTheRelease)
{
    Open();
    Pick("TitleLabel");
    const double top = window_.TitleLabel.Top();
    editor_.LRTB_CmdBtns_MouseDown(3, {});
    EXPECT_EQ(window_.TitleLabel.Top(), top) << "the press itself moves nothing";
    // At least two steps are awaited, to show that holding the button repeats. The comparison is
    // >= because further ticks may arrive before the wait ends.
    EXPECT_TRUE(formstest::PumpUntil([&] { return window_.TitleLabel.Top() >= top + 20; }));
    editor_.LRTB_CmdBtns_MouseUp(3, {});
    const double stopped = window_.TitleLabel.Top();
    // Messages are pumped on after the release so that a timer still running would get the chance
    // to move the title again.
    formstest::PumpMessagesFor(250);
    EXPECT_EQ(window_.TitleLabel.Top(), stopped);
}

TEST_F(SkinEditorTest, SizeStepsChangeLabelsAndListsButNotImagesWhoseSizeIsNotSaved)
{
    Open();
    Pick("GameList");
    const double h = window_.GameList.Height();
    SizeStep(0);
    // The height grows by the default step of 10, and row 5, the Height row of a list, follows at
    // once.
    EXPECT_EQ(window_.GameList.Height(), h + 10);
    EXPECT_EQ(Row(5), std::to_string(static_cast<int>(h + 10)));
    SizeStep(3);
    EXPECT_FALSE(editor_.Saved);
    for (const char* entry : {"Logo", "BtnImageBox__1"}) {
        SCOPED_TRACE(entry);
        Pick(entry);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(editor_.HW_CmdBtns(i).Enabled());
        const double w = SelectedControl->Width();
        // The handler is called directly, so the disabled buttons do not stop it; the size code
        // itself has to refuse an image.
        SizeStep(2);
        EXPECT_EQ(SelectedControl->Width(), w);
    }
    Pick("PathLbl");
    // Disabling belongs to the selected entry, so picking a label turns the size buttons on again.
    EXPECT_TRUE(editor_.HW_CmdBtns(0).Enabled());
}

TEST_F(SkinEditorTest, TheStepBoxTakesWholeStepsFromOneToTheSixteenBitLimit)
{
    Open();
    struct Case {
        const char* typed;
        int step;
        const char* shown;
    };
    // The cases build on each other. An empty text after "7" keeps 7 and "abc" after "25" keeps
    // 25, while numbers outside the range go to the nearest limit: "0" gives 1 and "40000" gives
    // 32767. The box is rewritten to show the step in force.
    for (const Case& c : {Case{"7", 7, "7"}, Case{"", 7, "7"}, Case{".6", 1, "1"}, Case{".4", 1, "1"},
                          Case{"0", 1, "1"}, Case{"32767", 32767, "32767"}, Case{"40000", 32767, "32767"},
                          Case{"25", 25, "25"}, Case{"abc", 25, "25"}}) {
        SCOPED_TRACE(c.typed);
        editor_.Inc_TextBox.SetText(c.typed);
        EXPECT_EQ(IncStep, c.step);
        EXPECT_EQ(editor_.Inc_TextBox.Text(), c.shown);
    }
}

TEST_F(SkinEditorTest, AFontPickSetsTheWholeFontOfTheTarget)
{
    Open();
    Pick("PathLbl");
    dialogs_.PickFont("Arial", 12, true, true);
    // Row 5 is FontSize, yet the pick replaces name, size, bold and italic together: the dialog
    // returns one whole font whichever font row opened it.
    editor_.Panel.FontSelect_CmdBtn_Click(5);
    EXPECT_EQ(window_.PathLbl.Font(), (forms::FontSpec{"Arial", 12, true, true}));
    EXPECT_EQ(Row(3), "Arial");
    EXPECT_EQ(Row(6), "BoldItalic");
    EXPECT_FALSE(editor_.Saved);
    // A button's caption takes it and is centred again; the image keeps its own.
    Pick("BtnImageBox__0");
    const forms::FontSpec imageFont = window_.BtnImageBox(0).Font();
    dialogs_.PickFont("Courier New", 10, false, true);
    editor_.Panel.FontSelect_CmdBtn_Click(7);
    EXPECT_EQ(window_.BtnLabel(0).Font().Name, "Courier New");
    // The selected control is the image, but the font belongs to its label and to the button's
    // record.
    EXPECT_EQ(window_.BtnImageBox(0).Font(), imageFont);
    EXPECT_EQ(ButtonSkins[0].Font, "Courier New");
    EXPECT_EQ(Row(10), "Italic");
}

TEST_F(SkinEditorTest, ACancelledDialogChangesNothing)
{
    Open();
    Pick("PathLbl");
    const forms::FontSpec font = window_.PathLbl.Font();
    const forms::Color back = window_.PathLbl.BackColor();
    // One answer is queued before each click, so each of the three dialogs gets its own cancel.
    dialogs_.Cancel();
    editor_.Panel.FontSelect_CmdBtn_Click(3);
    dialogs_.Cancel();
    editor_.Panel.ColorSelect_CmdBtn_Click(2);
    dialogs_.Cancel();
    editor_.Panel.FileSelect_CmdBtn_Click(0);
    EXPECT_EQ(window_.PathLbl.Font(), font);
    EXPECT_EQ(window_.PathLbl.BackColor(), back);
    EXPECT_TRUE(editor_.Saved);
}

TEST_F(SkinEditorTest, AColourPickSetsThePropertyOfItsRow)
{
    Open();
    struct Case {
        const char* entry;
        int row;
        // A function rather than a value, so that the colour is read after the pick.
        std::function<forms::Color()> property;
    };
    const std::vector<Case> cases = {
        {"GameList", 0, [&] { return window_.GameList.BackColor(); }},
        {"PathLbl", 2, [&] { return window_.PathLbl.BackColor(); }},
        {"PathLbl", 4, [&] { return window_.PathLbl.ForeColor(); }},
        {"BtnImageBox__4", 8, [&] { return window_.BtnLabel(4).ForeColor(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " row " << c.row);
        Pick(c.entry);
        editor_.Saved = true;
        // Set by hand to show that a colour pick clears it. This has to come after Pick, because a
        // list pick with the flag set raises the save question.
        PictureChanged = true;
        dialogs_.PickColor(0x123456);
        editor_.Panel.ColorSelect_CmdBtn_Click(c.row);
        EXPECT_EQ(c.property(), 0x123456u);
        // The row shows the colour in decimal: 0x123456 is 1193046.
        EXPECT_EQ(Row(c.row), std::to_string(0x123456));
        EXPECT_FALSE(editor_.Saved);
        EXPECT_FALSE(PictureChanged);
        // The same colour again is no edit.
        editor_.Saved = true;
        dialogs_.PickColor(0x123456);
        editor_.Panel.ColorSelect_CmdBtn_Click(c.row);
        EXPECT_TRUE(editor_.Saved);
    }
    // The button tick colours the caption from the record.
    EXPECT_EQ(ButtonSkins[4].FontUpColor, 0x123456);
    ShowButtonLook(window_.BtnImageBox(4), window_.BtnLabel(4), 4, false);
    EXPECT_EQ(window_.BtnLabel(4).ForeColor(), 0x123456u);
}

TEST_F(SkinEditorTest, ALogoPickIsCopiedAndNeverReplacesAnotherPictureOfItsName)
{
    Open();
    PickNewLogo();
    EXPECT_EQ(Row(0), "new.bmp");
    EXPECT_EQ(FileSystem::ReadFileBytes(skin_.Folder() + "new.bmp").value_or(""), skintest::kBmp8x6);
    EXPECT_TRUE(PictureChanged);
    EXPECT_FALSE(editor_.Saved);

    // Another picture already holds the name: the pick gets a name of its own.
    std::string other = skintest::kBmp8x6;
    // Only the last byte differs, so the length is the same and the two pictures can be told apart
    // only by their content.
    other[other.size() - 1] = '\x7f';
    const std::string second = skin_.Outside() + "logo.bmp";
    ASSERT_TRUE(FileSystem::WriteFileBytes(second, other));
    dialogs_.PickFile(second);
    editor_.Panel.FileSelect_CmdBtn_Click(0);
    // The number goes before the extension. The skin's own logo.bmp keeps its bytes, as the next
    // check shows, because other controls or the saved skin may still name it.
    EXPECT_EQ(Row(0), "logo (2).bmp");
    EXPECT_EQ(FileSystem::ReadFileBytes(skin_.Folder() + "logo.bmp").value_or(""), skintest::kBmp8x6);
    EXPECT_EQ(FileSystem::ReadFileBytes(skin_.Folder() + "logo (2).bmp").value_or(""), other);
    // The same file again: the copy made before serves, nothing new.
    dialogs_.PickFile(second);
    editor_.Panel.FileSelect_CmdBtn_Click(0);
    EXPECT_EQ(Row(0), "logo (2).bmp");
    // Picking an identical file finds the existing copy by content, so repeated picks do not fill
    // the folder with numbered duplicates.
    EXPECT_FALSE(FileSystem::FileExists(skin_.Folder() + "logo (3).bmp"));

    editor_.SaveSettings_Click();
    EXPECT_TRUE(editor_.Saved);
    EXPECT_EQ(ReadSkinValue(skin_.SkinFile(), "LOGO_IMAGE", "Picture"), "logo (2).bmp");
}

// Runs of dots in a picked name are reduced to one, so "up...5.bmp" is copied as "up.5.bmp". The
// row, the copied file and the saved value must all carry this same name, or the skin would refer
// to a picture it does not have.
TEST_F(SkinEditorTest, EveryPickIsCopiedIntoTheSkinUnderANameTheSkinCanHold)
{
    Open();
    struct Case {
        const char* entry;
        int row;
        const char* picked;
        const char* name;
        const char* section;
        const char* key;
    } cases[] = {
        {"BtnImageBox__5", 1, "up...5.bmp", "up.5.bmp", "HOWTO_BUTTON", "PictureUp"},
        {"BtnImageBox__5", 2, "dn..5.bmp", "dn.5.bmp", "HOWTO_BUTTON", "PictureDn"},
        {"Logo", 0, "my..logo.bmp", "my.logo.bmp", "LOGO_IMAGE", "Picture"},
    };
    std::string picked_entry;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        // The first two cases belong to one button, so the entry is picked once and its second
        // picture is chosen with the selection unchanged.
        if (picked_entry != c.entry) Pick(c.entry);
        picked_entry = c.entry;
        const std::string picked = skin_.Outside() + c.picked;
        ASSERT_TRUE(FileSystem::WriteFileBytes(picked, skintest::kBmp8x6));
        dialogs_.PickFile(picked);
        editor_.Panel.FileSelect_CmdBtn_Click(c.row);
        EXPECT_EQ(Row(c.row), c.name);
        EXPECT_EQ(FileSystem::ReadFileBytes(skin_.Folder() + c.name).value_or(""), skintest::kBmp8x6);
        // Saved and settled before the next entry is picked, which would ask about it.
        editor_.SaveSettings_Click();
        PictureChanged = false;
        const std::string saved = ReadSkinValue(skin_.SkinFile(), c.section, c.key);
        EXPECT_EQ(saved, c.name);
        EXPECT_TRUE(IsPlainSkinName(saved)) << saved;
    }
    // The record holds the full path of the copy, while the skin file holds the bare name.
    EXPECT_EQ(ButtonSkins[5].PictureUp, skin_.Folder() + "up.5.bmp");
}

// A folder, not a file, occupies the wanted name. The expected result is one message and an
// untouched skin, with the row, the record and both flags as they were before the pick.
TEST_F(SkinEditorTest, APickThatCannotBeCopiedIntoTheSkinChangesNothingAndSaysSo)
{
    Open();
    // A folder holds the name, so the copy cannot be made.
    ASSERT_TRUE(CreateDirectoryA((skin_.Folder() + "taken.bmp").c_str(), nullptr));
    const std::string picked = skin_.Outside() + "taken.bmp";
    ASSERT_TRUE(FileSystem::WriteFileBytes(picked, skintest::kBmp8x6));
    for (const char* entry : {"Logo", "BtnImageBox__1"}) {
        SCOPED_TRACE(entry);
        Pick(entry);
        const int r = std::string(entry) == "Logo" ? 0 : 1;
        const std::string row = Row(r);
        // Cleared for each entry, so the count of one below belongs to this pick alone.
        boxes_.Clear();
        dialogs_.PickFile(picked);
        editor_.Panel.FileSelect_CmdBtn_Click(r);
        EXPECT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(Row(r), row);
        EXPECT_FALSE(PictureChanged);
        EXPECT_TRUE(editor_.Saved);
    }
    EXPECT_EQ(GetFileNameFromPath(ButtonSkins[1].PictureUp), "up.bmp");
    // The logo must not show the picked file from its place outside the skin, since a save could
    // then name a picture the skin folder does not contain.
    EXPECT_NE(GetEditedControlPicture(window_.Logo, false), picked);
}

TEST_F(SkinEditorTest, APickedFileThatDoesNotLoadChangesNothingAndSaysSo)
{
    Open();
    const std::string broken = skin_.Outside() + "broken.bmp";
    ASSERT_TRUE(FileSystem::WriteFileBytes(broken, "no picture"));
    for (const char* entry : {"Logo", "BtnImageBox__1"}) {
        SCOPED_TRACE(entry);
        Pick(entry);
        const std::string row = Row(editor_.Panel.Label2(1).Caption() == "PictureUp" ? 1 : 0);
        const int r = std::string(entry) == "Logo" ? 0 : 1;
        boxes_.Clear();
        dialogs_.PickFile(broken);
        editor_.Panel.FileSelect_CmdBtn_Click(r);
        EXPECT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(Row(r), row);
        // A file that turns out not to be a picture leaves no copy behind in the skin folder.
        EXPECT_FALSE(FileSystem::FileExists(skin_.Folder() + "broken.bmp"));
        EXPECT_FALSE(PictureChanged);
        EXPECT_TRUE(editor_.Saved);
    }
    EXPECT_EQ(GetFileNameFromPath(ButtonSkins[1].PictureUp), "up.bmp");
}

TEST_F(SkinEditorTest, AButtonsFilePicksSetWhatTheirRowsNameAndAreSaved)
{
    Open();
    Pick("BtnImageBox__5");
    const std::string cursor = skin_.Outside() + "hand.cur";
    const std::string up = skin_.Outside() + "up5.bmp";
    const std::string dn = skin_.Outside() + "dn5.bmp";
    ASSERT_TRUE(FileSystem::WriteFileBytes(cursor, CursorFile()));
    ASSERT_TRUE(FileSystem::WriteFileBytes(up, skintest::kBmp8x6));
    ASSERT_TRUE(FileSystem::WriteFileBytes(dn, skintest::kBmp8x6));
    dialogs_.PickFile(cursor);
    editor_.Panel.FileSelect_CmdBtn_Click(0);
    ASSERT_FALSE(dialogs_.Filters().empty());
    EXPECT_NE(dialogs_.Filters().back().find("*.cur"), std::string::npos);
    EXPECT_EQ(window_.BtnImageBox(5).MousePointer(), forms::CustomPointer);
    // The caption lies over the image, so both need the new cursor or the pointer would change
    // while crossing the text.
    EXPECT_EQ(window_.BtnLabel(5).MousePointer(), forms::CustomPointer);
    EXPECT_EQ(Row(0), "hand.cur");
    dialogs_.PickFile(up);
    editor_.Panel.FileSelect_CmdBtn_Click(1);
    EXPECT_EQ(GetFileNameFromPath(window_.BtnImageBox(5).GetPicture().SourcePath()), "up5.bmp");
    // The record points at the copy inside the skin, not at the picked file, so the button does
    // not depend on the outside file later.
    EXPECT_EQ(ButtonSkins[5].PictureUp, skin_.Folder() + "up5.bmp");
    dialogs_.PickFile(dn);
    editor_.Panel.FileSelect_CmdBtn_Click(2);
    EXPECT_EQ(Row(2), "dn5.bmp");
    EXPECT_EQ(ButtonSkins[5].PictureDn, skin_.Folder() + "dn5.bmp");
    // A refresh shows the picks, not the file's old names.
    MoveStep(3);
    // The step refills the rows, and nothing has been saved yet. Rows read from the skin file
    // would show pointer.cur and up.bmp again.
    EXPECT_EQ(Row(0), "hand.cur");
    EXPECT_EQ(Row(1), "up5.bmp");
    editor_.SaveSettings_Click();
    EXPECT_EQ(ReadSkinValue(skin_.SkinFile(), "HOWTO_BUTTON", "MouseCursor"), "hand.cur");
    EXPECT_EQ(ReadSkinValue(skin_.SkinFile(), "HOWTO_BUTTON", "PictureUp"), "up5.bmp");
    EXPECT_EQ(ReadSkinValue(skin_.SkinFile(), "HOWTO_BUTTON", "PictureDn"), "dn5.bmp");
    // Another button's section keeps its old value, so the picks were written to button 5 alone.
    EXPECT_EQ(ReadSkinValue(skin_.SkinFile(), "VIEW_BUTTON", "PictureUp"), "up.bmp");
}

TEST_F(SkinEditorTest, TypingAButtonCaptionRecaptionsAndCentresItAndIsAnEdit)
{
    Open();
    Pick("BtnImageBox__0");
    ASSERT_TRUE(editor_.Saved);
    Type(6, "Go now");
    EXPECT_EQ(window_.BtnLabel(0).Caption(), "Go now");
    EXPECT_EQ(ButtonSkins[0].Caption, "Go now");
    EXPECT_FALSE(editor_.Saved);
    // An empty caption is a valid value for a button and is taken over at once, unlike an emptied
    // Transparency row, which leaves the percentage as it was.
    Type(6, "");
    EXPECT_EQ(window_.BtnLabel(0).Caption(), "");
}

TEST_F(SkinEditorTest, KeysDoNotEmptyLockedRowsOrTheTransparencyRow)
{
    Open();
    for (const char* entry : {"Logo", "GameList"}) {
        SCOPED_TRACE(entry);
        Pick(entry);
        const std::string row = Row(entry == std::string("Logo") ? 0 : 1);
        // The key handler is called directly, so the lock on the text box gives no protection
        // here; the handler itself has to leave the row alone. Row 0 is the logo's Picture and row
        // 1 the list's Font.
        for (int key : {VK_DELETE, VK_BACK, VK_SPACE, VK_RETURN})
            editor_.Panel.Text1_KeyUp(entry == std::string("Logo") ? 0 : 1, key, 0);
        EXPECT_EQ(Row(entry == std::string("Logo") ? 0 : 1), row);
    }
    editor_.ResizePNT_ChkBox.SetValue(1);
    ASSERT_EQ(Row(3), "100");
    // The Transparency row is open for typing, so this checks a different case from the locked
    // rows: the key alone must not clear it.
    editor_.Panel.Text1_KeyUp(3, VK_DELETE, 0);
    EXPECT_EQ(Row(3), "100");
    EXPECT_EQ(TransparencyPercent, 100);
    editor_.SaveSettings_Click();
    // Had a key emptied the Picture row, the save would show it here.
    EXPECT_EQ(ReadSkinValue(skin_.SkinFile(), "LOGO_IMAGE", "Picture"), "logo.bmp");
}

TEST_F(SkinEditorTest, WindowModeShowsTheWindowsRowsAndStaysUntilItEnds)
{
    Open();
    // A control is picked first, so window mode has a filled panel to replace.
    Pick("PathLbl");
    editor_.ResizePNT_ChkBox.SetValue(1);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Picture", "Height", "Width", "Transparency", "", "", "", "", "",
                                                    "", "", "", "", ""}));
    EXPECT_EQ(Row(0), "back.bmp");
    EXPECT_EQ(Row(1), std::to_string(static_cast<int>(window_.Height())));
    EXPECT_FALSE(editor_.Panel.Text1(3).Locked());
    // With the window as the target there is no entry to choose and nothing to move, so only the
    // size buttons stay on.
    EXPECT_FALSE(editor_.List1.Enabled());
    EXPECT_FALSE(editor_.LRTB_CmdBtns(0).Enabled());
    EXPECT_TRUE(editor_.HW_CmdBtns(0).Enabled());
    EXPECT_FALSE(editor_.Panel.BackStyle.Visible());
    EXPECT_TRUE(editor_.Saved);

    // Neither a drop nor the pointer over the frame brings control rows back.
    DropEditedControl(window_, window_.Logo, 3000, 3000);
    // Both events refresh the panel for a control outside window mode. Here they must leave the
    // window's rows in place.
    editor_.Frame1_MouseMove({});
    EXPECT_EQ(Captions()[3], "Transparency");

    // The translucency follows the row; "," is read as the locale's point.
    Type(3, "50");
    EXPECT_EQ(TransparencyPercent, 50);
    Type(3, "");
    EXPECT_EQ(TransparencyPercent, 50) << "an emptied row is an edit under way";
    // The second argument is the locale's decimal sign. With "," both "37,6" and " 8.25 " are read
    // in full, blanks included; with "." the text "8,25" ends at the comma and gives 8.
    EXPECT_DOUBLE_EQ(PanelNumber("37,6", ","), 37.6);
    EXPECT_DOUBLE_EQ(PanelNumber(" 8.25 ", ","), 8.25);
    EXPECT_DOUBLE_EQ(PanelNumber("8,25", "."), 8);

    // Resizing the window: its size, the background, the rows.
    const double h = window_.Height();
    // The same button that sizes a control now sizes the window. The background image has to grow
    // with it, or a strip along the edge would stay uncovered.
    SizeStep(0);
    EXPECT_EQ(window_.Height(), h + 10);
    EXPECT_EQ(window_.BackGroundImage.Height(), h + 10);
    EXPECT_EQ(Row(1), std::to_string(static_cast<int>(h + 10)));

    editor_.ResizePNT_ChkBox.SetValue(0);
    EXPECT_TRUE(editor_.List1.Enabled());
    EXPECT_TRUE(editor_.LRTB_CmdBtns(0).Enabled());
    EXPECT_FALSE(editor_.LRTM_Timer.Enabled());
    // Leaving the mode clears the panel; control rows return with the next pick.
    EXPECT_FALSE(editor_.Panel.Text1(0).Visible());
}

TEST_F(SkinEditorTest, AWindowModeBackgroundPickIsAnEditAndKeepsAnotherFileOfItsName)
{
    Open();
    editor_.ResizePNT_ChkBox.SetValue(1);
    std::string other = skintest::kBmp8x6;
    other[other.size() - 1] = '\x01';
    const std::string picked = skin_.Outside() + "back.bmp";
    ASSERT_TRUE(FileSystem::WriteFileBytes(picked, other));
    dialogs_.PickFile(picked);
    editor_.Panel.FileSelect_CmdBtn_Click(0);
    EXPECT_EQ(Row(0), "back (2).bmp");
    EXPECT_FALSE(editor_.Saved);
    // A background pick counts as an edit but, unlike a logo pick, does not set the flag that
    // makes the next list pick ask about saving.
    EXPECT_FALSE(PictureChanged);
    editor_.SaveSettings_Click();
    EXPECT_EQ(ReadSkinValue(skin_.SkinFile(), "GUI", "Picture"), "back (2).bmp");
    EXPECT_EQ(FileSystem::ReadFileBytes(skin_.Folder() + "back.bmp").value_or(""), skintest::kBmp8x6);
}

TEST_F(SkinEditorTest, ABackgroundPickIsCopiedAtOnceSoALaterPickOfItsNameGetsANameOfItsOwn)
{
    // Two different pictures named pic.bmp: the background's, then the logo's.
    std::string logoBytes = skintest::kBmp8x6;
    logoBytes[logoBytes.size() - 1] = '\x02';
    fstest::MakeFolder(skin_.Outside() + "a");
    fstest::MakeFolder(skin_.Outside() + "b");
    const std::string background = skin_.Outside() + "a\\pic.bmp";
    const std::string logo = skin_.Outside() + "b\\pic.bmp";
    ASSERT_TRUE(FileSystem::WriteFileBytes(background, skintest::kBmp8x6));
    ASSERT_TRUE(FileSystem::WriteFileBytes(logo, logoBytes));
    Open();
    editor_.ResizePNT_ChkBox.SetValue(1);
    dialogs_.PickFile(background);
    // The copy is made on this click, not at the save, so pic.bmp already exists in the skin when
    // the logo is picked. The logo has other bytes and therefore becomes "pic (2).bmp"; with a
    // later copy, one picture would take the other's place.
    editor_.Panel.FileSelect_CmdBtn_Click(0);
    editor_.ResizePNT_ChkBox.SetValue(0);
    Pick("Logo");
    dialogs_.PickFile(logo);
    editor_.Panel.FileSelect_CmdBtn_Click(0);
    editor_.SaveSettings_Click();
    ASSERT_TRUE(editor_.Saved);

    const std::string gui = ReadSkinValue(skin_.SkinFile(), "GUI", "Picture");
    const std::string logoName = ReadSkinValue(skin_.SkinFile(), "LOGO_IMAGE", "Picture");
    EXPECT_NE(gui, logoName);
    EXPECT_EQ(FileSystem::ReadFileBytes(skin_.Folder() + gui).value_or(""), skintest::kBmp8x6) << gui;
    EXPECT_EQ(FileSystem::ReadFileBytes(skin_.Folder() + logoName).value_or(""), logoBytes) << logoName;
    // The whole folder is compared, so a surplus copy or a leftover temporary file would fail the
    // test too.
    EXPECT_EQ(fstest::FolderEntries(skin_.Folder()),
              (std::vector<std::string>{"Skin.ini", "back.bmp", "dn.bmp", "logo.bmp", "pic (2).bmp", "pic.bmp",
                                        "pointer.cur", "up.bmp"}));
}

TEST_F(SkinEditorTest, AListPickAfterAFilePickAsksToSaveAndKeepsThePanel)
{
    Open();
    PickNewLogo();
    boxes_.Clear();
    boxes_.Answer(forms::vbYes);
    Pick("GameList");
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Title, "Save PNT Changes");
    // The question uses up the pick: the logo stays selected and its rows stay in place, even
    // after Yes. The save clears PictureChanged, so the next pick goes through without asking.
    EXPECT_EQ(SelectedControl, &window_.Logo);
    EXPECT_EQ(Captions()[0], "Picture");
    EXPECT_FALSE(PictureChanged);
    EXPECT_EQ(ReadSkinValue(skin_.SkinFile(), "LOGO_IMAGE", "Picture"), "new.bmp");
    Pick("PathLbl");
    EXPECT_EQ(SelectedControl, &window_.PathLbl);
}

TEST_F(SkinEditorTest, ClosingAsksOnlyAfterAnEditAndYesSaves)
{
    Open();
    Pick("PathLbl");
    editor_.Unload();
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_FALSE(SkinEditorOpen);
    // Closing ends edit mode as well, so the controls can no longer be dragged. The same editor
    // object is then opened again for the second half.
    EXPECT_EQ(window_.PathLbl.DragMode(), forms::ManualDrag);

    Open();
    Pick("PathLbl");
    MoveStep(2);
    const double left = window_.PathLbl.Left();
    boxes_.Answer(forms::vbYes);
    EXPECT_TRUE(editor_.Unload());
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, "Do you want to save your changes?");
    // Compared as numbers, because the label starts at the fraction 1230.5 and the file holds
    // text.
    EXPECT_EQ(SkinNumber(ReadSkinValue(skin_.SkinFile(), "PATH_BOX", "Left")), left);
}

TEST_F(SkinEditorTest, CancelOnCloseKeepsTheEditorAndItsEdits)
{
    Open();
    Pick("PathLbl");
    MoveStep(2);
    const double left = window_.PathLbl.Left();
    boxes_.Answer(forms::vbCancel);
    // Unload returns false when the close is called off. Everything belonging to edit mode has to
    // stay on, dragging included, so that the user can carry on.
    EXPECT_FALSE(editor_.Unload());
    EXPECT_TRUE(editor_.IsLoaded());
    EXPECT_TRUE(SkinEditorOpen);
    EXPECT_EQ(window_.PathLbl.DragMode(), forms::AutomaticDrag);
    EXPECT_EQ(window_.PathLbl.Left(), left);
    EXPECT_FALSE(editor_.Saved);
}

TEST_F(SkinEditorTest, AFailedSaveOnCloseKeepsTheEditorUnsaved)
{
    Open();
    Pick("PathLbl");
    MoveStep(2);
    // The read-only attribute makes the write fail.
    SetFileAttributesA(skin_.SkinFile().c_str(), FILE_ATTRIBUTE_READONLY);
    boxes_.Answer(forms::vbYes);
    // An EXPECT, so the test continues past a failure and the attribute is always taken off again;
    // the save at the end needs a writable file.
    EXPECT_FALSE(editor_.Unload());
    SetFileAttributesA(skin_.SkinFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(boxes_.Count(), 2u);  // the question, then the failure
    EXPECT_TRUE(editor_.IsLoaded());
    EXPECT_FALSE(editor_.Saved);
    editor_.SaveSettings_Click();
    // The edits were kept through the failed attempt, and a later save goes through once the file
    // can be written.
    EXPECT_TRUE(editor_.Saved);
}

TEST_F(SkinEditorTest, NoOnCloseReturnsToTheSkinAndToTheSelectedGame)
{
    fstest::MakeFolder(Root() + "MODS");
    ASSERT_TRUE(FileSystem::WriteFileBytes(Root() + "MODS\\Alpha.txt", ""));
    ASSERT_TRUE(FileSystem::WriteFileBytes(Root() + "MODS\\Beta.txt", ""));
    // Set before Open, because the list is filled while the skin is applied; the two files then
    // give the two games counted below.
    mOptimize::ShowAllGames = true;
    int clicks = 0;
    std::string clicked;
    SelectedGameClickHook = [&] {
        ++clicks;
        if (forms::ListItem* item = window_.GameList.SelectedItem()) clicked = item->Text();
    };
    Open();
    ASSERT_EQ(window_.GameList.Count(), 2);
    // List positions start at 1, so 2 is Beta. The second game is chosen so that a refill falling
    // back to the first one would be noticed.
    window_.GameList.SetSelectedIndex(2);
    const std::string logoPath = window_.Logo.GetPicture().SourcePath();
    const double pathLeft = window_.PathLbl.Left();
    Pick("PathLbl");
    MoveStep(2);
    dialogs_.PickFont("Tahoma", 8.25, true, false);  // PATH_BOX names no FontStyle
    editor_.Panel.FontSelect_CmdBtn_Click(3);
    // The logo comes last, because a list pick after it would raise the save question in the
    // middle of the test.
    PickNewLogo();

    boxes_.Answer(forms::vbNo);
    EXPECT_TRUE(editor_.Unload());
    EXPECT_EQ(window_.PathLbl.Left(), pathLeft);
    // The skin gives no FontStyle for this label, so applying the skin again must reset the style
    // itself and not leave the picked bold in place.
    EXPECT_FALSE(window_.PathLbl.Font().Bold);
    EXPECT_EQ(window_.Logo.GetPicture().SourcePath(), logoPath);
    // Exactly one click over the whole test: selecting Beta by index did not raise one, and
    // closing replays it once for the restored selection, after the list was filled again.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, "Beta");
    EXPECT_EQ(window_.GameList.SelectedIndex(), 2);
    EXPECT_FALSE(SkinEditorOpen);
}

TEST_F(SkinEditorTest, ASecondCornerClickOnlyBringsTheEditorForwardAndKeepsItsState)
{
    Open();
    PickNewLogo();
    forms::MouseEventArgs e;
    e.Button = forms::RightButton;
    e.X = 10;
    e.Y = window_.Height() - 10;
    ASSERT_TRUE(HandleSkinCornerClick(window_, e));
    // The second click must not apply the skin again or reload the editor; either would drop the
    // unsaved logo without a question.
    EXPECT_FALSE(editor_.Saved);
    EXPECT_EQ(GetFileNameFromPath(GetEditedControlPicture(window_.Logo, false)), "new.bmp");
}
