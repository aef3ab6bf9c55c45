// The skinned buttons' records: reading a button section, applying it to a
// picture and its caption, centring the caption, the pressed and released
// looks, font style words, and indexes outside the eight buttons.
#include <gtest/gtest.h>

#include "services/Program.h"
#include "forms/Controls.h"
#include "forms/Forms.h"
#include "skins/ButtonSkin.h"
#include "support/FormsTestUtil.h"

#include <windows.h>

#include <string>
#include <vector>

using namespace mSkinCustomize;

namespace {

// 8 x 6 bitmap and 6 x 4 GIF.
const std::string kBmp8x6 = formstest::FromHex(
    "424d" "c6000000" "00000000" "36000000" "28000000" "08000000" "06000000" "0100" "1800"
    "00000000" "90000000" "130b0000" "130b0000" "00000000" "00000000" + std::string(8 * 6 * 6, '0'));
// The two pictures differ in width, 8 against 6 pixels, so a control that takes its size from its
// picture shows by its width which one it holds.
const std::string kGif6x4 = formstest::FromHex(
    "47494638396106000400f000000000ff00000021f90400000000002c0000000006000400000204848fa957003b");

// A button's two controls on a form that is never shown.
class ButtonForm : public forms::Form {
public:
    // The form base is built first, so both controls can be given it as their owner. As members
    // they are also destroyed before it.
    ButtonForm() : forms::Form("ButtonForm"), Image(*this, "BtnImageBox", 0), Label(*this, "BtnLabel", 0) {}
    forms::Image Image;
    forms::Label Label;
};

// ButtonSkins and DpiScaleFactor are globals shared by the whole test program. The fixture resets
// them before and after each test, so a record filled in one test can't decide the result of
// another.
class ButtonSkinTest : public ::testing::Test {
protected:
    ButtonSkinTest() : dpi_(96)
    {
        // Skin code appends file names directly to the folder, so the trailing backslash is part
        // of the value. A path equal to folder_ therefore means "no file named".
        folder_ = dir_.Path() + "\\";
        dir_.Write("up.bmp", kBmp8x6);
        dir_.Write("dn.gif", kGif6x4);
        // This file exists but holds no picture, which tells a failed decoding apart from a
        // missing file.
        dir_.Write("broken.gif", "no picture here");
        for (ButtonSkin& b : ButtonSkins) b = ButtonSkin();
        DpiScaleFactor = 1.0f;
    }
    ~ButtonSkinTest() override
    {
        for (ButtonSkin& b : ButtonSkins) b = ButtonSkin();
        DpiScaleFactor = 1.0f;
    }
    // The same Skin.ini is written at each call, and its path is returned for ReadButtonSkin.
    std::string WriteSkin(const std::string& ini) { return dir_.Write("Skin.ini", ini); }
    // A record ready to apply: both pictures exist.
    ButtonSkin& Record(int i)
    {
        // The reference is to the global record itself, so a test can change single fields after
        // this call and the skin functions will see them. LabelOffsetX and LabelOffsetY are not
        // set here; they keep what an earlier step stored.
        ButtonSkin& b = ButtonSkins[static_cast<size_t>(i)];
        b.Caption = "Optimize";
        b.Font = "Tahoma";
        b.FontSize = 10;
        b.FontStyle = "Bold";
        // The released and pressed colours differ, green and red in COLORREF order, so the
        // caption's colour alone tells which look was applied.
        b.FontUpColor = 0x00FF00;
        b.FontDnColor = 0x0000FF;
        b.Left = 1500;
        b.Top = 300;
        b.PictureUp = folder_ + "up.bmp";
        b.PictureDn = folder_ + "dn.gif";
        // The bare folder stands for a button without a cursor of its own.
        b.MouseCursor = folder_;
        b.Visible = 1;
        return b;
    }

    // Members are built in the order they are declared: the DPI is fixed at 96 before form_
    // creates its controls, and the temporary folder exists before the constructor body writes
    // into it. Moving form_ up would build the controls ahead of both.
    formstest::ScopedDpi dpi_;
    formstest::ScopedTempDir dir_;
    std::string folder_;
    ButtonForm form_;
};

}  // namespace

TEST_F(ButtonSkinTest, ASectionIsReadIntoItsRecord)
{
    const std::string ini = WriteSkin(
        "[RESTORE_BUTTON]\r\nCaption=Restore\r\nFont=Tahoma\r\nFontDnColor=255.5\r\nFontSize=8.5\r\n"
        "FontStyle=BOLDITALIC\r\nFontUpColor=65280\r\nLeft=1200.5\r\nMouseCursor=hand.CUR\r\n"
        "PictureDn=dn.gif\r\nPictureUp=up.bmp\r\nTop=300\r\nVisible=0.4\r\n");
    ASSERT_TRUE(ReadButtonSkin(ini, folder_, 1));
    const ButtonSkin& b = ButtonSkins[1];
    EXPECT_EQ(b.Caption, "Restore");
    EXPECT_EQ(b.Font, "Tahoma");
    // Fractions are rounded to the nearest whole number, and halves to the even one: 255.5 gives
    // 256, while 8.5 gives 8 and 1200.5 gives 1200. Visible=0.4 becomes 0, which hides the button.
    EXPECT_EQ(b.FontDnColor, 256);
    EXPECT_EQ(b.FontSize, 8);
    EXPECT_EQ(b.FontStyle, "BOLDITALIC");
    EXPECT_EQ(b.FontUpColor, 65280);
    EXPECT_EQ(b.Left, 1200);
    EXPECT_EQ(b.Top, 300);
    EXPECT_EQ(b.Visible, 0);
    EXPECT_EQ(b.MouseCursor, folder_ + "hand.CUR");
    EXPECT_EQ(b.PictureDn, folder_ + "dn.gif");
    EXPECT_EQ(b.PictureUp, folder_ + "up.bmp");
    EXPECT_EQ(ButtonSkins[0].Caption, "");  // another button's record is untouched
}

TEST_F(ButtonSkinTest, MissingKeysAndOversizedNumbers)
{
    // Values unlike the defaults are stored first, since otherwise a number that was kept could
    // not be told from one that was reset to zero.
    ButtonSkins[7].Left = 42;
    ButtonSkins[7].Top = 43;
    ButtonSkins[7].Visible = 5;
    ButtonSkins[7].FontSize = 9;
    // 1e12 and -3000000000 are valid numbers outside the 32-bit range, which ends at -2147483648
    // on the low side; "big" is no number at all. Neither kind makes the read fail as a whole, it
    // only leaves its own field alone.
    const std::string ini = WriteSkin("[CLOSE_BUTTON]\r\nLeft=1e12\r\nTop=-3000000000\r\nFontSize=big\r\n");
    ASSERT_TRUE(ReadButtonSkin(ini, folder_, 7));
    const ButtonSkin& b = ButtonSkins[7];
    EXPECT_EQ(b.Left, 42);  // beyond 32 bits: that store is skipped
    EXPECT_EQ(b.Top, 43);
    EXPECT_EQ(b.Visible, 5);  // missing: kept, as an unreadable number is
    EXPECT_EQ(b.FontSize, 9);
    EXPECT_EQ(b.Caption, "");
    // A missing picture or cursor is the bare folder, which cannot be loaded.
    EXPECT_EQ(b.PictureUp, folder_);
    EXPECT_EQ(b.PictureDn, folder_);
    EXPECT_EQ(b.MouseCursor, folder_);
}

TEST_F(ButtonSkinTest, IndexesOutsideTheEightButtonsChangeNothing)
{
    const std::string ini = WriteSkin("[OPTIMIZE_BUTTON]\r\nCaption=Optimize\r\nPictureUp=up.bmp\r\nVisible=1\r\n");
    // Both controls get distinct places and the label a caption of its own, so that a call which
    // wrongly touched them would show.
    form_.Image.Move(100, 200, 300, 400);
    form_.Label.Move(10, 20, 30, 40);
    form_.Label.SetCaption("as designed");
    // Record 0 is filled with a complete look, so an index wrongly brought back into range at 0
    // would visibly change the controls.
    Record(0);
    // Valid indexes are 0 to 7. The list takes the nearest value on either side, one far above,
    // and the lowest 16-bit value, which passes the casts below unchanged.
    for (int i : {-1, 8, 100, -32768}) {
        EXPECT_EQ(FindButtonSkin(i), nullptr) << i;
        EXPECT_FALSE(ReadButtonSkin(ini, folder_, i)) << i;
        EXPECT_FALSE(ApplyButtonSkin(form_.Image, form_.Label, static_cast<std::int16_t>(i))) << i;
        EXPECT_FALSE(CenterButtonLabel(form_.Image, form_.Label, static_cast<std::int16_t>(i))) << i;
        EXPECT_FALSE(ShowButtonLook(form_.Image, form_.Label, i, true)) << i;
        EXPECT_EQ(ButtonSectionName(i), "") << i;
    }
    EXPECT_EQ(form_.Label.Caption(), "as designed");
    EXPECT_EQ(form_.Label.Left(), 10);
    EXPECT_EQ(form_.Image.Left(), 100);
    EXPECT_EQ(form_.Image.Width(), 300);
    EXPECT_TRUE(form_.Image.GetPicture().IsEmpty());
    EXPECT_EQ(ButtonSkins[0].LabelOffsetX, 0);
}

TEST_F(ButtonSkinTest, AppliedLookTakesTheRecordUnscaledPositionAndScaledFont)
{
    DpiScaleFactor = 0.8f;
    // The cursor is copied from the default skin beside the program, so the test needs that skin
    // to be in place.
    const std::string real = pnt::AppPath() + "\\SKINS\\Default\\pointer.cur";
    ASSERT_TRUE(CopyFileA(real.c_str(), (folder_ + "hand.CUR").c_str(), FALSE)) << real;
    // ApplyButtonSkin also writes to the record: the caption's offsets are stored there, and this
    // reference reads them at the end.
    ButtonSkin& b = Record(3);
    b.MouseCursor = folder_ + "hand.CUR";
    form_.Label.Move(0, 0, 600, 45);  // narrower and lower than the 8 x 6 picture
    ASSERT_TRUE(ApplyButtonSkin(form_.Image, form_.Label, 3));
    EXPECT_EQ(form_.Image.Left(), 1500);
    EXPECT_EQ(form_.Image.Top(), 300);
    // At 96 DPI a pixel is 15 units, so the 8 pixel picture makes the control 120 wide. The scale
    // of 0.8 touches neither this width nor the position; it only turns font size 10 into 8.
    EXPECT_EQ(form_.Image.Width(), 8 * 15);
    EXPECT_EQ(form_.Image.GetPicture().SourcePath(), folder_ + "up.bmp");
    EXPECT_EQ(form_.Label.Caption(), "Optimize");
    EXPECT_EQ(form_.Label.Font().Name, "Tahoma");
    // The scale is a float, and 0.8 has no exact binary form, so the size is compared with a
    // tolerance.
    EXPECT_NEAR(form_.Label.FontSize(), 8.0, 1e-5);
    EXPECT_TRUE(form_.Label.Font().Bold);
    EXPECT_FALSE(form_.Label.Font().Italic);
    EXPECT_EQ(form_.Label.ForeColor(), 0x00FF00u);
    EXPECT_EQ(form_.Image.MousePointer(), 99);
    EXPECT_EQ(form_.Label.MousePointer(), 99);
    EXPECT_FALSE(form_.Label.MouseIcon().IsEmpty());
    EXPECT_TRUE(form_.Image.Visible());
    EXPECT_TRUE(form_.Label.Visible());
    // Centred: (120 - 600) does not fit, so the label takes the width; 45 in 90 is offset 22.5 -> 22.
    EXPECT_EQ(form_.Label.Width(), 120);
    EXPECT_EQ(b.LabelOffsetX, 0);
    EXPECT_EQ(b.LabelOffsetY, 22);
    EXPECT_EQ(form_.Label.Left(), 1500);
    // The record's Top of 300 plus the stored offset of 22.
    EXPECT_EQ(form_.Label.Top(), 322);
}

TEST_F(ButtonSkinTest, VisibilityAndCursorNames)
{
    // The cases show that a nonzero Visible other than 1 also shows the button, and that a hidden
    // button still gets its cursor.
    struct Case {
        int visible;
        const char* cursor;  // a file that exists in the skin folder
        bool shown;
        int pointer;
    } cases[] = {
        {0, "hand.cur", false, 99},
        {2, "hand.cur", true, 99},
        {1, "hand.ani", true, 0},  // not a ".cur": no custom cursor
        {1, "", true, 0},          // the bare folder
    };
    const std::string real = pnt::AppPath() + "\\SKINS\\Default\\pointer.cur";
    // Both names receive the same cursor data, so the differing result for "hand.ani" can come
    // from the extension alone.
    for (const char* name : {"hand.cur", "hand.ani"})
        ASSERT_TRUE(CopyFileA(real.c_str(), (folder_ + name).c_str(), FALSE));
    for (const Case& c : cases) {
        // A new form for each case keeps the pointer set by the case before from passing for the
        // result of this one.
        ButtonForm f;
        ButtonSkin& b = Record(4);
        b.Visible = c.visible;
        b.MouseCursor = folder_ + c.cursor;
        ASSERT_TRUE(ApplyButtonSkin(f.Image, f.Label, 4)) << c.cursor;
        EXPECT_EQ(f.Image.Visible(), c.shown) << c.visible;
        EXPECT_EQ(f.Label.Visible(), c.shown) << c.visible;
        EXPECT_EQ(f.Image.MousePointer(), c.pointer) << c.cursor;
        EXPECT_EQ(f.Label.MousePointer(), c.pointer) << c.cursor;
    }
}

TEST_F(ButtonSkinTest, AnUpPictureThatCannotBeLoadedGivesAPlainButtonWithItsCaptionAtItsOwnPlace)
{
    formstest::ScopedMessageBoxes boxes;
    dir_.Write("empty.gif", "");
    // The first 20 bytes keep the start of a real GIF but lose its image, a file cut short.
    dir_.Write("short.gif", kGif6x4.substr(0, 20));
    struct Case {
        std::string up;
        std::string noted;  // "" when there is no name to tell
    } cases[] = {
        {folder_ + "missing.gif", "missing.gif"}, {folder_ + "broken.gif", "broken.gif"},
        {folder_ + "empty.gif", "empty.gif"},     {folder_ + "short.gif", "short.gif"},
        {folder_, ""},                            {std::string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.up);
        // Names gather in this list across calls, so it is emptied to leave just those of the
        // current case.
        ClearUnloadedPictures();
        // It held a picture of another size before (a skin applied earlier).
        ASSERT_TRUE(form_.Image.LoadPictureFile(folder_ + "dn.gif"));
        form_.Image.Move(100, 200);
        form_.Label.Move(0, 0, 600, 180);
        form_.Label.SetCaption("as designed");
        ButtonSkin& b = Record(2);
        b.PictureUp = c.up;
        // False tells that the up picture is missing, not that nothing was done: position, size,
        // caption, colour and visibility are still taken from the record, which leaves a usable
        // button.
        EXPECT_FALSE(ApplyButtonSkin(form_.Image, form_.Label, 2));
        EXPECT_TRUE(form_.Image.GetPicture().IsEmpty());
        EXPECT_EQ(form_.Image.PlainFace(), forms::Image::Face::Raised);
        EXPECT_EQ(form_.Image.Left(), 1500);
        EXPECT_EQ(form_.Image.Top(), 300);
        EXPECT_EQ(form_.Image.Width(), kPlainButtonWidth);
        EXPECT_EQ(form_.Image.Height(), kPlainButtonHeight);
        EXPECT_TRUE(form_.Image.Visible());
        EXPECT_EQ(form_.Label.Caption(), "Optimize");
        EXPECT_EQ(form_.Label.ForeColor(), 0x00FF00u);
        // The caption is centred on the plain face.
        EXPECT_EQ(form_.Label.Left(), 1500 + (kPlainButtonWidth - 600) / 2);
        EXPECT_EQ(form_.Label.Top(), 300 + (kPlainButtonHeight - 180) / 2);
        // A bare folder or an empty path has no file name in it, so nothing is noted for those two
        // cases although the load fails just the same.
        EXPECT_EQ(UnloadedPictures(), c.noted.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.noted});
    }
    // Its picture back, the button is drawn from it again.
    Record(2);
    // Applying a picture that loads has to clear the raised face and replace the plain size,
    // otherwise a button once drawn plain would stay so under the next skin.
    ASSERT_TRUE(ApplyButtonSkin(form_.Image, form_.Label, 2));
    EXPECT_EQ(form_.Image.PlainFace(), forms::Image::Face::None);
    EXPECT_EQ(form_.Image.Width(), 8 * 15);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ButtonSkinTest, APlainButtonIsPressedAsAFaceAndShowsNoPressedPicture)
{
    ButtonSkin& b = Record(6);
    b.PictureUp = folder_ + "broken.gif";
    EXPECT_FALSE(ApplyButtonSkin(form_.Image, form_.Label, 6));
    // The released position is remembered because it was calculated from the plain face's size;
    // the press is measured from it.
    const double left = form_.Label.Left();
    // With an empty image the press succeeds without loading a picture, although the record does
    // name a pressed one that exists.
    ASSERT_TRUE(ShowButtonLook(form_.Image, form_.Label, 6, true));
    EXPECT_EQ(form_.Image.PlainFace(), forms::Image::Face::Pressed);
    EXPECT_TRUE(form_.Image.GetPicture().IsEmpty());  // dn.gif loads, but would change the button's size
    EXPECT_EQ(form_.Image.Width(), kPlainButtonWidth);
    EXPECT_EQ(form_.Label.Left(), left + 10);
    EXPECT_EQ(form_.Label.ForeColor(), 0x0000FFu);
    ASSERT_TRUE(ShowButtonLook(form_.Image, form_.Label, 6, false));
    EXPECT_EQ(form_.Image.PlainFace(), forms::Image::Face::Raised);
    // The shift of 10 is undone exactly, so repeated clicks don't make the caption wander.
    EXPECT_EQ(form_.Label.Left(), left);
}

TEST_F(ButtonSkinTest, APlainFaceContrastsWithTheCaptionsColour)
{
    // A light caption gets a dark grey face and a dark one the system's button colour. Pure green
    // counts as light; 0x800000, a dark blue in COLORREF order, counts as dark.
    struct Case {
        std::int32_t caption;
        forms::Color face;
    };
    for (const Case& c : {Case{0xF4EEE8, RGB(64, 64, 64)}, Case{0x00FF00, RGB(64, 64, 64)},
                          Case{0x000000, forms::SystemColor(COLOR_BTNFACE)},
                          Case{0x800000, forms::SystemColor(COLOR_BTNFACE)}}) {
        ButtonSkin& b = Record(0);
        b.PictureUp = folder_ + "missing.gif";
        b.FontUpColor = c.caption;
        EXPECT_FALSE(ApplyButtonSkin(form_.Image, form_.Label, 0));
        EXPECT_EQ(form_.Image.BackColor(), c.face) << std::hex << c.caption;
    }
}

TEST_F(ButtonSkinTest, AMissingPressedPictureIsNotedButTheButtonKeepsItsLook)
{
    ClearUnloadedPictures();
    ButtonSkin& b = Record(1);
    b.PictureDn = folder_ + "gone.gif";
    // The result follows the up picture alone. The pressed picture is already tried while the skin
    // is applied, so its name is noted before anyone presses the button.
    EXPECT_TRUE(ApplyButtonSkin(form_.Image, form_.Label, 1));
    EXPECT_EQ(form_.Image.PlainFace(), forms::Image::Face::None);
    EXPECT_EQ(UnloadedPictures(), std::vector<std::string>{"gone.gif"});
}

TEST_F(ButtonSkinTest, PictureAndCursorNamesThatReachOutsideTheSkinAreRefused)
{
    // Files that exist where each refused name points.
    formstest::ScopedTempDir outside;
    // The refused names should lead to files that do exist; otherwise a failed load could pass for
    // a refusal.
    outside.Write("up.bmp", kBmp8x6);
    const std::string skinFolder = dir_.Path() + "\\skin\\";
    ASSERT_TRUE(CreateDirectoryA(skinFolder.c_str(), nullptr));
    dir_.Write("up.bmp", kBmp8x6);
    dir_.Write("skin\\Skin.ini", "");
    // The names cover the parent folder with either slash, a subfolder, a rooted path, a full path
    // and a drive without a backslash. "up..bmp" leads nowhere else but is refused as well, for
    // its two dots in a row.
    const std::string refused[] = {"..\\up.bmp", "../up.bmp", "sub\\up.bmp", "\\up.bmp", outside.Path() + "\\up.bmp",
                                   "C:up.bmp", "up..bmp", ".."};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        ClearUnloadedPictures();
        const std::string ini = dir_.Write("skin\\Skin.ini", "[" + ButtonSectionName(5) + "]\r\nPictureUp=" + name + "\r\nPictureDn=" +
                                                                 name + "\r\nMouseCursor=" + name + ".cur\r\nVisible=1\r\n");
        // A refused name does not fail the read. The field gets the bare folder, the same value as
        // a missing key, and the later steps treat it in the same way.
        ASSERT_TRUE(ReadButtonSkin(ini, skinFolder, 5));
        const ButtonSkin& b = ButtonSkins[5];
        EXPECT_EQ(b.PictureUp, skinFolder);
        EXPECT_EQ(b.PictureDn, skinFolder);
        EXPECT_EQ(b.MouseCursor, skinFolder);
        EXPECT_FALSE(ApplyButtonSkin(form_.Image, form_.Label, 5));
        EXPECT_TRUE(form_.Image.GetPicture().IsEmpty());
        // Both picture keys carry the same name, yet it appears once: a name already noted is not
        // repeated. The cursor's added ".cur" keeps it apart from them.
        EXPECT_EQ(UnloadedPictures(), (std::vector<std::string>{name + ".cur", name}));  // in key order
    }
    // The counterpart to the refusals: a plain file name is joined to the folder unchanged.
    EXPECT_EQ(SkinOwnFilePath(skinFolder, "up.bmp"), skinFolder + "up.bmp");
}

TEST_F(ButtonSkinTest, ACursorFileIsLoadedOnceForEveryButtonThatNamesItAndAgainWhenItChanges)
{
    const std::string real = pnt::AppPath() + "\\SKINS\\Default\\pointer.cur";
    const std::string cursor = folder_ + "pointer.cur";
    ASSERT_TRUE(CopyFileA(real.c_str(), cursor.c_str(), FALSE)) << real;
    ButtonForm first, second;
    Record(0).MouseCursor = cursor;
    Record(1).MouseCursor = cursor;
    ASSERT_TRUE(ApplyButtonSkin(first.Image, first.Label, 0));
    ASSERT_TRUE(ApplyButtonSkin(second.Image, second.Label, 1));
    const HCURSOR shared = first.Image.MouseIcon().Handle();
    // Without this check two missing cursors would compare equal below and the sharing would seem
    // to work.
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(second.Image.MouseIcon().Handle(), shared);
    EXPECT_EQ(second.Label.MouseIcon().Handle(), shared);

    // A file changed since is read again.
    {
        // The right to write attributes is enough to set a file's time. The handle is opened
        // without sharing, so it has to be closed before the cursor file is read again.
        HANDLE h = CreateFileA(cursor.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        FILETIME t{0x12345678u, 0x01d00000u};
        // Just the time of last writing changes; the content stays the same. A new handle
        // afterwards therefore shows that the timestamp takes part in deciding whether the loaded
        // cursor still holds.
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
        CloseHandle(h);
    }
    ButtonForm third;
    ASSERT_TRUE(ApplyButtonSkin(third.Image, third.Label, 0));
    EXPECT_NE(third.Image.MouseIcon().Handle(), nullptr);
    EXPECT_NE(third.Image.MouseIcon().Handle(), shared);
    // A file gone gives no cursor, not the one loaded before.
    ASSERT_TRUE(DeleteFileA(cursor.c_str()));
    ButtonForm fourth;
    // A cursor that can't be loaded doesn't make the apply fail; the result still follows the up
    // picture.
    ASSERT_TRUE(ApplyButtonSkin(fourth.Image, fourth.Label, 0));
    EXPECT_TRUE(fourth.Image.MouseIcon().IsEmpty());
}

TEST_F(ButtonSkinTest, TheCaptionIsCentredOnTheRecordsPosition)
{
    // The offset is half of the space left in a picture 1000 wide: a label of 800 gives 100. For
    // 999 and 997 the halves 0.5 and 1.5 go to the even neighbour, 0 and 2.
    struct Case {
        double labelWidth;
        int offset;
        double widthAfter;
    } cases[] = {
        {800, 100, 800},
        {1300, 0, 1000},  // larger than the picture: cut to it
        {999, 0, 999},    // 0.5 rounds to 0
        {997, 2, 997},    // 1.5 rounds to 2
        {1000, 0, 1000},
    };
    for (const Case& c : cases) {
        ButtonSkin& b = Record(5);
        // The image stands at 9000 while its record says 1500 and 300. The caption must land at
        // 1500 plus its offset, which shows that the record supplies the position and the image
        // only its size.
        form_.Image.Move(9000, 9000, 1000, 500);  // moved away from its record's place
        form_.Label.Move(0, 0, c.labelWidth, 300);
        ASSERT_TRUE(CenterButtonLabel(form_.Image, form_.Label, 5));
        EXPECT_EQ(b.LabelOffsetX, c.offset) << c.labelWidth;
        EXPECT_EQ(b.LabelOffsetY, 100) << c.labelWidth;
        EXPECT_EQ(form_.Label.Width(), c.widthAfter) << c.labelWidth;
        EXPECT_EQ(form_.Label.Left(), 1500 + c.offset) << c.labelWidth;
        // Vertically the space is 500 - 300, half of it 100, added to the record's Top of 300.
        EXPECT_EQ(form_.Label.Top(), 400) << c.labelWidth;
    }
}

TEST_F(ButtonSkinTest, PressedAndReleasedLooks)
{
    ButtonSkin& b = Record(6);
    // The offsets are set by hand because no centring runs here; ShowButtonLook uses the stored
    // values and doesn't work them out again.
    b.LabelOffsetX = 20;
    b.LabelOffsetY = 30;
    ASSERT_TRUE(ShowButtonLook(form_.Image, form_.Label, 6, true));
    EXPECT_EQ(form_.Image.GetPicture().SourcePath(), b.PictureDn);
    EXPECT_EQ(form_.Label.ForeColor(), 0x0000FFu);
    // A press moves the caption by 10 to the right and down. The place is counted from the record
    // each time, not from where the label stands, so the release below returns to 1520 and 330.
    EXPECT_EQ(form_.Label.Left(), 1500 + 20 + 10);
    EXPECT_EQ(form_.Label.Top(), 300 + 30 + 10);
    ASSERT_TRUE(ShowButtonLook(form_.Image, form_.Label, 6, false));
    EXPECT_EQ(form_.Image.GetPicture().SourcePath(), b.PictureUp);
    EXPECT_EQ(form_.Label.ForeColor(), 0x00FF00u);
    EXPECT_EQ(form_.Label.Left(), 1520);
    EXPECT_EQ(form_.Label.Top(), 330);
}

TEST_F(ButtonSkinTest, ALookWhosePictureCannotBeLoadedKeepsThePictureShownAndAsksNothing)
{
    formstest::ScopedMessageBoxes boxes;
    ButtonSkin& b = Record(6);
    // The released look is shown first so that there is a picture for the failed loads to leave in
    // place.
    ASSERT_TRUE(ShowButtonLook(form_.Image, form_.Label, 6, false));
    b.PictureDn = folder_ + "broken.gif";
    // The press is repeated to show that a lasting failure gives the same result each time and
    // never opens a message box.
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_FALSE(ShowButtonLook(form_.Image, form_.Label, 6, true));
        EXPECT_EQ(form_.Image.GetPicture().SourcePath(), b.PictureUp);
        EXPECT_EQ(form_.Label.ForeColor(), 0x0000FFu);  // the caption still shows the press
    }
    // The same holds for a release: with the bare folder as up picture the call reports false, and
    // the image keeps what it showed.
    b.PictureUp = folder_;
    EXPECT_FALSE(ShowButtonLook(form_.Image, form_.Label, 6, false));
    EXPECT_FALSE(form_.Image.GetPicture().IsEmpty());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(FontStyleWords, ApplyAndName)
{
    // "Bold" and "Italic" each switch one style on and leave the other as it was, so "italic" on a
    // bold label gives both; "Regular" clears both. Case doesn't matter. An unknown word, such as
    // "Bold Italic" with a space or an empty one, returns false and changes nothing.
    struct Case {
        bool bold, italic;
        const char* word;
        bool known;
        bool boldAfter, italicAfter;
        const char* name;
    } cases[] = {
        {true, false, "italic", true, true, true, "BoldItalic"},
        {true, true, "regular", true, false, false, "Regular"},
        {false, true, "Bold", true, true, true, "BoldItalic"},
        {false, false, "BOLDITALIC", true, true, true, "BoldItalic"},
        {true, false, "Bold Italic", false, true, false, "Bold"},
        {false, true, "", false, false, true, "Italic"},
    };
    ButtonForm f;
    for (const Case& c : cases) {
        // Both flags are set anew in each round, so one form can serve all cases without carrying
        // a style over.
        f.Label.SetFontBold(c.bold);
        f.Label.SetFontItalic(c.italic);
        EXPECT_EQ(ApplyFontStyle(f.Label, c.word), c.known) << c.word;
        EXPECT_EQ(f.Label.Font().Bold, c.boldAfter) << c.word;
        EXPECT_EQ(f.Label.Font().Italic, c.italicAfter) << c.word;
        // The name is read back from the label's font, not from the word given, so it is spelled
        // in one fixed way whatever the case of the input.
        EXPECT_EQ(GetFontStyleName(f.Label), c.name) << c.word;
    }
}
