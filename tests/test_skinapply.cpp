// Applying a skin to the skinned window: positions at two densities, the
// window centred on an axis whose position is 0, the three shapes read back
// from the window, the translucency levels, font style words, the settings
// the window takes from PNT.ini, the title with the program's version, and
// the game list's one column.
#include <gtest/gtest.h>

#include "forms/Forms.h"
#include "services/Shared.h"
#include "recipes/GameRecipe.h"
#include "services/Program.h"
#include "skins/ButtonSkin.h"
#include "skins/SkinApply.h"
#include "skins/SkinFile.h"
#include "skins/SkinnedWindow.h"
#include "support/FormsTestUtil.h"
#include "support/FsTestUtil.h"
#include "support/RecordingGameView.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>
#include <string>
#include <vector>

using namespace mSkinCustomize;

namespace {

// 8 x 6 bitmap.
const std::string kBmp8x6 = formstest::FromHex(
    "424d" "c6000000" "00000000" "36000000" "28000000" "08000000" "06000000" "0100" "1800"
    "00000000" "90000000" "130b0000" "130b0000" "00000000" "00000000" + std::string(8 * 6 * 6, '0'));

// The text of PNT.ini, with %SHOWALL% filled in by WriteSettings. The NATIVEMSG lines are edge
// cases: a plain text, an empty value, a value with a second equals sign, and a line with none.
// NativeMessagesAreTheTextsAfterTheFirstEqualsSign checks what becomes of each.
const char* kSettings =
    "[SETUP]\r\nSkin=T\r\nShowAllGames=%SHOWALL%\r\n"
    "[NATIVEMSG]\r\na=First\r\nb=\r\nc=Second=part\r\nno equals sign here\r\n"
    "[RESOLUTIONS]\r\n1920x480\r\n[DEFAULTRES]\r\nDefault=1920x480\r\n";

// A skin that names every section the window reads; %GUI% and %PATH% take
// extra lines of section GUI and PATH_BOX.
const char* kSkin =
    "[GUI]\r\nBackColor=4207659\r\nHeight=6000\r\nWidth=9000\r\nTransparency=100\r\n%GUI%"
    "[LISTVIEW_BOX]\r\nFont=Tahoma\r\nFontSize=8\r\nLeft=240\r\nTop=720\r\nWidth=5000\r\nHeight=3000\r\n"
    "BackColor=255\r\nFontColor=65280\r\n"
    "[RESLIST_BOX]\r\nFontSize=8\r\nLeft=5400\r\nTop=720\r\nWidth=1500\r\nHeight=3000\r\nFontColor=16711680\r\n"
    "[PATH_BOX]\r\nFont=Tahoma\r\nFontSize=10\r\nLeft=1500\r\nTop=4500\r\nWidth=6000\r\nHeight=300\r\n"
    "BackStyle=1\r\nVisible=1\r\nCaption=where\r\n%PATH%"
    "[STATUS_BOX]\r\nVisible=0\r\n"
    "[TITLE]\r\nCaption=Title\r\nVisible=1\r\n"
    "[OPTIMIZE_BUTTON]\r\nPictureUp=up.bmp\r\nPictureDn=up.bmp\r\nLeft=1500\r\nTop=300\r\nVisible=1\r\n"
    "Caption=Go\r\nFontSize=8\r\n"
    "[BROWSE_BUTTON]\r\nVisible=1\r\n"
    "[SEARCH_BUTTON]\r\nVisible=0\r\n"
    "[GAMEDETECTIONCOLOURS]\r\nGO_Color=1\r\n";

// Swaps the first occurrence of what for with and leaves later ones alone. A text that does not
// hold what comes back unchanged, so a misspelt placeholder shows up as a skin or setting that
// lacks its lines, not as an error here.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// Gives each test its own program folder with a skin T, and puts the process-wide skin state back
// afterwards. Member order matters: appPath_ is built from dir_, so dir_ must be declared first,
// and it is also destroyed last.
class SkinApplyTest : public ::testing::Test {
protected:
    SkinApplyTest() : appPath_(dir_.Path())
    {
        // The final backslash is needed: file names are appended to folder_ directly, as in
        // folder_ + "Skin.ini".
        folder_ = dir_.Path() + "\\SKINS\\T\\";
        fstest::MakeFolder(dir_.Path() + "\\SKINS");
        fstest::MakeFolder(dir_.Path() + "\\SKINS\\T");
        fstest::MakeFolder(dir_.Path() + "\\MODS");
        fstest::WriteBytes(folder_ + "up.bmp", kBmp8x6);
        WriteSettings("False");
        WriteSkin("", "");
        // These are globals shared by every test in the process, so a value left by an earlier
        // test would otherwise decide what this one sees.
        DpiScaleFactor = 1.0f;
        mOptimize::ShowAllGames = false;
    }
    ~SkinApplyTest() override
    {
        // The window goes first, while the temporary folder and the program path still exist;
        // members are destroyed only after this body has run.
        window_.Unload();
        DpiScaleFactor = 1.0f;
        mOptimize::ShowAllGames = false;
        // A list with one empty text is also what applying a skin gives when PNT.ini has no
        // messages.
        NativeMessages = {""};
        for (ButtonSkin& b : ButtonSkins) b = ButtonSkin();
    }
    void WriteSettings(const std::string& showAll)
    {
        fstest::WriteBytes(dir_.Path() + "\\PNT.ini", Replace(kSettings, "%SHOWALL%", showAll));
    }
    // Both arguments are whole lines that must end in "\r\n", or be empty. The placeholder for
    // guiLines stands directly before "[LISTVIEW_BOX]", so a missing line end would join that
    // header to the last value and the section would be lost.
    void WriteSkin(const std::string& guiLines, const std::string& pathLines)
    {
        fstest::WriteBytes(folder_ + "Skin.ini", Replace(Replace(kSkin, "%GUI%", guiLines), "%PATH%", pathLines));
    }
    // Loads the window and applies the skin file as it is on disk now, so a test writes its skin
    // and settings first. A failed ASSERT returns from this helper alone: the skin is then not
    // applied, but the calling test goes on.
    void Apply()
    {
        ASSERT_TRUE(window_.Load());
        ApplySkin(window_, view_, folder_ + "Skin.ini", folder_);
    }

    formstest::ScopedTempDir dir_;
    formstest::ScopedAppPath appPath_;
    std::string folder_;
    SkinnedWindow window_{"SkinTestWindow"};
    enginetest::RecordingGameView view_;
};

// Expected values at one density. The factor is 96 / dpi, so at 120 dpi it is 0.8: 1500 becomes
// 1200, font size 10 becomes 8 and the width 9000 becomes 7200, while the button's 1500 stays.
struct DensityCase {
    int dpi;
    double pathLeft;     // PATH_BOX Left 1500
    double pathFont;     // FontSize 10
    double windowWidth;  // GUI Width 9000
    double buttonLeft;   // button Left 1500, never scaled
};

TEST_F(SkinApplyTest, PositionsSizesAndFontsFollowTheDensityButButtonsDoNot)
{
    for (const DensityCase& c : {DensityCase{96, 1500, 10, 9000, 1500}, DensityCase{120, 1200, 8, 7200, 1500}}) {
        SCOPED_TRACE(c.dpi);
        // Lives for one pass of the loop, so the next density does not build on this one. It must
        // stand before Apply, which works out the factor from the density in force.
        formstest::ScopedDpi dpi(c.dpi);
        Apply();
        EXPECT_FLOAT_EQ(DpiScaleFactor, 96.0f / c.dpi);
        EXPECT_NEAR(window_.PathLbl.Left(), c.pathLeft, 1e-3);
        EXPECT_NEAR(window_.PathLbl.FontSize(), c.pathFont, 1e-3);
        // The window is sized in whole pixels, so its width may differ from the skin's by up to
        // one pixel in twips. The label's values are checked far more tightly.
        EXPECT_NEAR(window_.Width(), c.windowWidth, forms::TwipsPerPixelX());
        EXPECT_DOUBLE_EQ(window_.BtnImageBox(0).Left(), c.buttonLeft);
        EXPECT_DOUBLE_EQ(window_.BtnImageBox(0).Top(), 300);
        // The background covers the window, the drag bar its width.
        EXPECT_DOUBLE_EQ(window_.BackGroundImage.Width(), window_.Width());
        EXPECT_DOUBLE_EQ(window_.BackGroundImage.Height(), window_.Height());
        EXPECT_DOUBLE_EQ(window_.DragFormBar.Width(), window_.Width());
        // Each pass must start from a freshly loaded window; what the last skin set on this one
        // would otherwise still be there.
        window_.Unload();
    }
}

TEST_F(SkinApplyTest, AnAxisWhosePositionIsZeroIsCentredOnTheScreen)
{
    struct Case {
        const char* lines;
        bool centredX, centredY;
    };
    // The first case centres one axis and places the other, which shows that the two are decided
    // apart. The second leaves both keys out, which counts the same as 0. The third gives both, so
    // nothing is centred.
    for (const Case& c : {Case{"Left=0\r\nTop=300\r\n", true, false}, Case{"", true, true},
                          Case{"Left=450\r\nTop=600\r\n", false, false}}) {
        SCOPED_TRACE(c.lines);
        WriteSkin(c.lines, "");
        Apply();
        const double px = forms::TwipsPerPixelX();
        // The centre is worked out from the width the window really has, not from the skin's 9000,
        // since the density factor and pixel rounding both change it.
        const double cx = forms::ScreenWidth() / 2 - window_.Width() / 2;
        const double cy = forms::ScreenHeight() / 2 - window_.Height() / 2;
        if (c.centredX) EXPECT_NEAR(window_.Left(), cx, px); else EXPECT_NEAR(window_.Left(), 450, px);
        // A top that is not centred occurs in two cases: 300 goes with the centred left of the
        // first one and 600 with the third, so centredX is enough to pick the expected number.
        if (c.centredY) EXPECT_NEAR(window_.Top(), cy, px); else EXPECT_NEAR(window_.Top(), c.centredX ? 300 : 600, px);
        window_.Unload();
    }
}

// The window's region as the system holds it.
struct Shape {
    // Bounds in pixels relative to the window's own top left corner, not the screen. It stays all
    // zero when the window has no region.
    RECT box{};
    bool topLeftCorner = false;   // pixel (0, 0)
    bool topMiddle = false;
    bool leftMiddle = false;
};
// Reads the region back from the system instead of trusting the program's variables. The three
// probe points tell the shapes apart where the bounding box alone could not: a round rectangle and
// a plain one differ by a single pixel in size, but clearly at the corner.
Shape ShapeOf(HWND w)
{
    Shape s;
    // GetWindowRgn copies into a region that must already exist, so an empty one is made for it.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(w, r) != ERROR) {
        GetRgnBox(r, &s.box);
        s.topLeftCorner = PtInRegion(r, 0, 0);
        s.topMiddle = PtInRegion(r, s.box.right / 2, 0);
        // Row 225 is the middle of the ellipse this test file expects: (-158 + 608) / 2 = 225. An
        // ellipse touches its left boundary at that height alone, so a probe on another row would
        // miss it.
        s.leftMiddle = PtInRegion(r, 0, 225);
    }
    // The handle is a copy owned by this function; deleting it does not affect the window.
    DeleteObject(r);
    return s;
}

TEST_F(SkinApplyTest, WindowStyleWordsGiveTheirShapes)
{
    // 9000 x 6000 twips is 600 x 400 pixels at 96 dpi.
    formstest::ScopedDpi dpi(96);
    enum Kind { Plain, Round, Ellipse };
    struct Case {
        const char* style;
        Kind kind;
    };
    // The word is matched with and without the space for the round rectangle. The one spelling
    // that gives an ellipse is "ELIPSE"; the usual "ellipse" is an unknown word here and falls
    // back to the plain rectangle, as an empty value does.
    for (const Case& c : {Case{"round rectangle", Round}, Case{"RoundRectangle", Round}, Case{"rectangle", Plain},
                          Case{"", Plain}, Case{"ellipse", Plain}, Case{"square", Plain}, Case{"ELIPSE", Ellipse}}) {
        SCOPED_TRACE(c.style);
        WriteSkin(std::string("WindowStyle=") + c.style + "\r\n", "");
        // Taken before each apply because WindowRegion is global and keeps the handle from the
        // previous case. The ellipse case compares against it to show that the variable was left
        // untouched.
        HRGN before = WindowRegion;
        Apply();
        const Shape s = ShapeOf(window_.hWnd());
        EXPECT_EQ(EllipticWindow, c.kind == Ellipse);
        if (c.kind == Ellipse) {
            EXPECT_EQ(s.box.left, 0);
            // The ellipse reaches beyond the window at top and bottom, so the visible part has
            // bowed sides. Its lower edge is the height times the factor: 400 * 1.52 = 608.
            EXPECT_EQ(s.box.top, -158);
            // Asked for as (0, -158)-(600, 608); like the round rectangle,
            // the region leaves out its right and bottom boundary pixels.
            EXPECT_EQ(s.box.right, 599);
            EXPECT_EQ(s.box.bottom, 607);
            EXPECT_FALSE(s.topLeftCorner);
            EXPECT_TRUE(s.leftMiddle);
            EXPECT_DOUBLE_EQ(EllipseHeightFactor, 1.52);
            EXPECT_EQ(EllipseTop, -158);
            EXPECT_EQ(WindowRegion, before);  // the ellipse is not recorded
        } else {
            EXPECT_EQ(s.box.left, 0);
            EXPECT_EQ(s.box.top, 0);
            // A round rectangle's region leaves out its right and bottom
            // boundary pixels.
            const int cut = c.kind == Round ? 1 : 0;
            EXPECT_EQ(s.box.right, 600 - cut);
            EXPECT_EQ(s.box.bottom, 400 - cut);
            // The plain shape is set as a region too, so its corner pixel is inside; the round one
            // has that pixel cut away.
            EXPECT_EQ(s.topLeftCorner, c.kind == Plain);
            EXPECT_TRUE(s.topMiddle);
            // Recorded, but the window's: never read or deleted by the program.
            EXPECT_NE(WindowRegion, nullptr);
        }
        window_.Unload();
    }
}

// SetFormTransparency takes a percentage and hands back the alpha in the same variable. The alpha
// is 255 * percent / 100 with halves going to the even number: 10 gives 25.5 and so 26, but 30
// gives 76.5 and so 76. The alpha handed back is not limited, while the level given to the window
// is held between 10 and 255.
TEST_F(SkinApplyTest, TransparencyPercentGivesAlphaAndANeverInvisibleLevel)
{
    ASSERT_TRUE(window_.Load());
    struct Case {
        std::int32_t percent, alpha;
        BYTE level;
    };
    for (const Case& c : {Case{0, 0, 10}, Case{3, 8, 10}, Case{5, 13, 13}, Case{10, 26, 26}, Case{30, 76, 76},
                          Case{50, 128, 128}, Case{70, 178, 178}, Case{90, 230, 230}, Case{100, 255, 255},
                          Case{120, 306, 255}, Case{-20, -51, 10}}) {
        SCOPED_TRACE(c.percent);
        // A copy, because the call overwrites its argument and c.percent is still needed for the
        // check below.
        std::int32_t p = c.percent;
        SetFormTransparency(window_, p);
        EXPECT_EQ(p, c.alpha);
        // The percentage is kept as it was given, even outside 0 to 100; the limits apply to the
        // window's level alone.
        EXPECT_EQ(TransparencyPercent, c.percent);
        BYTE alpha = 0;
        DWORD flags = 0;
        // This call fails for a window that has not been given a layered alpha, so its success is
        // part of what is tested.
        ASSERT_TRUE(GetLayeredWindowAttributes(window_.hWnd(), nullptr, &alpha, &flags));
        EXPECT_EQ(alpha, c.level);
    }
    // Beyond 16 bits the operation ends before it changes anything.
    std::int32_t huge = 40000;
    // 40000 is above 32767. The argument stays as it was, and the recorded percentage is still -20
    // from the last case of the loop.
    SetFormTransparency(window_, huge);
    EXPECT_EQ(huge, 40000);
    EXPECT_EQ(TransparencyPercent, -20);
}

TEST_F(SkinApplyTest, FontStyleWordsSetOnlyTheirOwnParts)
{
    struct Case {
        const char* word;
        bool boldBefore, italicBefore, bold, italic;
    };
    // The starting flags are chosen so that a part that was left alone can be told from one that
    // was set: "italic" keeps an existing bold, and "Regular" clears both. "BOLDITALIC" is one
    // word; with a space it is unknown and changes nothing, like an empty value.
    for (const Case& c : {Case{"italic", true, false, true, true}, Case{"Regular", true, true, false, false},
                          Case{"bold", false, true, true, true}, Case{"BOLDITALIC", false, false, true, true},
                          Case{"Bold Italic", false, false, false, false}, Case{"", true, false, true, false}}) {
        SCOPED_TRACE(c.word);
        WriteSkin("", std::string("FontStyle=") + c.word + "\r\n");
        window_.PathLbl.SetFontBold(c.boldBefore);
        window_.PathLbl.SetFontItalic(c.italicBefore);
        // Applies one control's section without loading the window or applying the whole skin, so
        // the flags set just above are what the style word acts on.
        ApplyControlSkin(window_, window_.PathLbl, folder_ + "Skin.ini", folder_);
        EXPECT_EQ(window_.PathLbl.Font().Bold, c.bold);
        EXPECT_EQ(window_.PathLbl.Font().Italic, c.italic);
    }
}

TEST_F(SkinApplyTest, LabelsListsAndButtonsTakeTheirSections)
{
    Apply();
    EXPECT_EQ(window_.PathLbl.Caption(), "where");
    EXPECT_EQ(window_.PathLbl.BackStyle(), forms::OpaqueBack);
    EXPECT_FALSE(window_.StatusLbl.Visible());
    EXPECT_EQ(window_.GameList.BackColor(), 255u);
    EXPECT_EQ(window_.GameList.ForeColor(), 65280u);
    EXPECT_EQ(window_.BtnLabel(0).Caption(), "Go");
    EXPECT_EQ(window_.BtnImageBox(0).GetPicture().PixelWidth(), 8);
    EXPECT_TRUE(BrowseButtonVisible);
    EXPECT_FALSE(SearchButtonVisible);
    EXPECT_EQ(mOptimize::GO_Color, 1u);
    // The resolutions show in the list's own text colour.
    ASSERT_GE(window_.ResListBox.Count(), 1);
    EXPECT_EQ(window_.ResListBox.Item(1).ForeColor(), 16711680u);
    // Neither this test nor Apply shows the window by a call of its own; it is visible as a result
    // of loading it and applying the skin.
    EXPECT_TRUE(IsWindowVisible(window_.hWnd()));
}

TEST_F(SkinApplyTest, PicturesThatDoNotLoadAreNamedOnceAndTheirButtonsStayPlainAtTheirOwnPlaces)
{
    formstest::ScopedDpi dpi(96);
    // A picture outside the skin that would load if its name were followed.
    fstest::WriteBytes(dir_.Path() + "\\outside.bmp", kBmp8x6);
    // Each file fails in its own way: this one has no bytes, the next is text under a picture's
    // name, and the one after starts as a GIF but ends too early. Other names in the skin have no
    // file at all.
    fstest::WriteBytes(folder_ + "empty.gif", "");
    fstest::WriteBytes(folder_ + "notes.gif", "a text file, renamed");
    // A GIF cut short inside its header.
    fstest::WriteBytes(folder_ + "short.gif", formstest::FromHex("4749463839610600040080"));
    // Builds one button section. The sections differ in Top by 600 twips, which keeps the buttons
    // apart so that the hit test further down can tell them from one another.
    const auto button = [](const char* section, const char* up, const char* dn, int top, const char* caption) {
        return std::string("[") + section + "]\r\nPictureUp=" + up + "\r\nPictureDn=" + dn +
               "\r\nLeft=1500\r\nTop=" + std::to_string(top) + "\r\nVisible=1\r\nCaption=" + caption + "\r\n";
    };
    fstest::WriteBytes(folder_ + "Skin.ini",
                       "[GUI]\r\nPicture=..\\..\\outside.bmp\r\nHeight=6000\r\nWidth=9000\r\nTransparency=100\r\n"
                       "[LOGO_IMAGE]\r\nPicture=C:\\outside.bmp\r\nLeft=10\r\nTop=10\r\n" +
                           button("OPTIMIZE_BUTTON", "missing.gif", "empty.gif", 300, "Optimize") +
                           button("RESTORE_BUTTON", "short.gif", "notes.gif", 900, "Restore") +
                           button("BROWSE_BUTTON", "up.bmp", "gone.gif", 1500, "Browse") +
                           button("CLOSE_BUTTON", "../outside.bmp", "up.bmp", 2100, "Close") +
                           // The others out of the way.
                           "[SEARCH_BUTTON]\r\nVisible=0\r\n[VIEW_BUTTON]\r\nVisible=0\r\n"
                           "[HOWTO_BUTTON]\r\nVisible=0\r\n[VISITWEB_BUTTON]\r\nVisible=0\r\n");
    Apply();
    // The names are listed as the skin writes them, with the window's picture first, then the
    // logo, then each button with its up picture before its down picture. up.bmp is missing from
    // the list because it loads.
    EXPECT_EQ(UnloadedPictures(), (std::vector<std::string>{"..\\..\\outside.bmp", "C:\\outside.bmp", "missing.gif",
                                                            "empty.gif", "short.gif", "notes.gif", "gone.gif",
                                                            "../outside.bmp"}));
    EXPECT_TRUE(window_.BackGroundImage.GetPicture().IsEmpty());
    EXPECT_TRUE(window_.Logo.GetPicture().IsEmpty());
    struct Case {
        int index;
        double top;
        const char* caption;
        bool plain;
    };
    // The up picture decides whether a button is plain. Browse has a good one and a missing down
    // picture, so it keeps its picture; Close has it the other way round and turns plain.
    for (const Case& c : {Case{0, 300, "Optimize", true}, Case{1, 900, "Restore", true}, Case{2, 1500, "Browse", false},
                          Case{7, 2100, "Close", true}}) {
        SCOPED_TRACE(c.caption);
        forms::Image& image = window_.BtnImageBox(c.index);
        EXPECT_EQ(image.GetPicture().IsEmpty(), c.plain);
        EXPECT_EQ(image.PlainFace() == forms::Image::Face::Raised, c.plain);
        EXPECT_EQ(image.Left(), 1500);
        EXPECT_EQ(image.Top(), c.top);
        if (c.plain) {
            EXPECT_EQ(image.Width(), kPlainButtonWidth);
            EXPECT_EQ(image.Height(), kPlainButtonHeight);
        }
        EXPECT_EQ(window_.BtnLabel(c.index).Caption(), c.caption);
        // A press anywhere on the button lands on its own picture or caption.
        const RECT r = image.PixelRectInForm();
        // One pixel in from the top left corner, the middle, and one pixel in from the bottom
        // right. A RECT's right and bottom lie just outside it, so the last pixel is at right - 1
        // and the one before it at right - 2.
        for (POINT p : {POINT{r.left + 1, r.top + 1}, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2},
                        POINT{r.right - 2, r.bottom - 2}}) {
            forms::Control* hit = window_.ElementAt(p);
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->Index(), c.index) << hit->Name();
            // The caption may lie over the picture, so either may be hit. The index check above
            // makes sure that both belong to this button and not to a neighbour.
            EXPECT_TRUE(hit == &image || hit == &window_.BtnLabel(c.index)) << hit->Name();
        }
    }
    // A skin applied again starts a list of its own.
    WriteSkin("", "");
    // Applied to the window that is still loaded, so this also shows that a plain face from the
    // earlier skin is taken back once a picture loads.
    ApplySkin(window_, view_, folder_ + "Skin.ini", folder_);
    EXPECT_TRUE(UnloadedPictures().empty());
    EXPECT_EQ(window_.BtnImageBox(0).PlainFace(), forms::Image::Face::None);
    EXPECT_EQ(window_.BtnImageBox(0).GetPicture().PixelWidth(), 8);
}

TEST_F(SkinApplyTest, TheTitleShowsTheSkinsCaptionAndTheVersionAfterEveryApply)
{
    const std::string title = "Title" + pnt::VersionSuffix(pnt::AppMajor(), pnt::AppMinor());
    Apply();
    EXPECT_EQ(window_.TitleLabel.Caption(), title);
    // The second apply would give a doubled version if the suffix were added to the caption on
    // screen instead of to the skin's. The single-control call below must add it as well.
    Apply();
    EXPECT_EQ(window_.TitleLabel.Caption(), title);
    ApplyControlSkin(window_, window_.TitleLabel, folder_ + "Skin.ini", folder_);
    EXPECT_EQ(window_.TitleLabel.Caption(), title);
}

TEST_F(SkinApplyTest, TheGameListHasOneColumnNarrowerThanTheListBy350Twips)
{
    formstest::ScopedDpi dpi(96);
    // A column from before the skin: it must be replaced, not joined by a second one. The new
    // width is the list's 5000 less 350, which is 4650 at 96 dpi, where nothing is scaled.
    window_.GameList.AddColumn("Old", 100);
    Apply();
    ASSERT_EQ(window_.GameList.ColumnCount(), 1);
    EXPECT_EQ(window_.GameList.ColumnText(1), "Game List");
    EXPECT_DOUBLE_EQ(window_.GameList.ColumnWidth(1), 4650);
}

TEST_F(SkinApplyTest, NativeMessagesAreTheTextsAfterTheFirstEqualsSign)
{
    Apply();
    // The empty value and the line without an equals sign add no entry. The text of c ends at its
    // second equals sign, so "Second=part" gives "Second".
    EXPECT_EQ(NativeMessages, (std::vector<std::string>{"First", "Second"}));
    fstest::WriteBytes(dir_.Path() + "\\PNT.ini", "[SETUP]\r\nSkin=T\r\n[NATIVEMSG]\r\n");
    ApplySkin(window_, view_, folder_ + "Skin.ini", folder_);
    // With no messages the list holds one empty text instead of being empty, so its first element
    // exists.
    EXPECT_EQ(NativeMessages, (std::vector<std::string>{""}));
}

TEST_F(SkinApplyTest, ShowAllGamesTakesTruthWordsAndNumbersAndKeepsItsValueOtherwise)
{
    struct Case {
        const char* setting;
        bool before, after;
    };
    // "yes" is not one of the words understood, so it runs from both starting values to show that
    // the setting is kept and not set. An empty value is kept in the same way.
    for (const Case& c : {Case{"yes", true, true}, Case{"yes", false, false}, Case{"1", false, true},
                          Case{"TRUE", false, true}, Case{"0", true, false}, Case{"false", true, false},
                          Case{"", true, true}}) {
        SCOPED_TRACE(c.setting);
        WriteSettings(c.setting);
        // Set before Apply, since applying the skin is what reads PNT.ini and may replace it.
        mOptimize::ShowAllGames = c.before;
        Apply();
        EXPECT_EQ(mOptimize::ShowAllGames, c.after);
    }
}

// A skin that gives the window no usable size or translucency leaves the
// window as it was made: a window of no size, or at the lowest alpha, is one
// the user can neither see nor close.
TEST_F(SkinApplyTest, AWindowSizeOrTranslucencyTheSkinDoesNotGiveKeepsTheWindowsOwn)
{
    const char* skins[] = {"", "[SPLASHSCREEN]\r\n", "[GUI]\r\nHeight=tall\r\nWidth=\r\nTransparency=none\r\n",
                           "[GUI]\r\nHeight=0\r\nWidth=-9000\r\n",
                           // Less than a pixel is no size either.
                           "[GUI]\r\nHeight=7\r\nWidth=1\r\n", "[GUI]\r\nHeight=0.5\r\nWidth=7.4\r\n"};
    for (const char* skin : skins) {
        SCOPED_TRACE(skin);
        fstest::WriteBytes(folder_ + "Skin.ini", skin);
        // A value that none of these skins gives, so the 100 expected below must have been written
        // by applying the skin.
        TransparencyPercent = 0;
        ASSERT_TRUE(window_.Load());
        // The sizes are set between loading and applying, which is why this test does not use
        // Apply. They differ from the usual 9000 x 6000, so a kept size cannot be mistaken for one
        // from a skin.
        window_.SetWidth(8400);
        window_.SetHeight(5400);
        ApplySkin(window_, view_, folder_ + "Skin.ini", folder_);
        EXPECT_NEAR(window_.Width(), 8400, forms::TwipsPerPixelX());
        EXPECT_NEAR(window_.Height(), 5400, forms::TwipsPerPixelY());
        BYTE alpha = 0;
        DWORD flags = 0;
        // The call fails for a window that was never given a layered alpha. Such a window is
        // opaque, so both outcomes are accepted.
        if (GetLayeredWindowAttributes(window_.hWnd(), nullptr, &alpha, &flags)) EXPECT_EQ(alpha, 255);
        // What the skin editor would write back.
        EXPECT_EQ(TransparencyPercent, 100);
        EXPECT_TRUE(IsWindowVisible(window_.hWnd()));
        window_.Unload();
    }
}

// A label or button whose section leaves out its visibility, or gives one
// that is no number, stays as the window was made (shown); an explicit 0
// hides it, Browse and Search as well.
TEST_F(SkinApplyTest, AVisibilityTheSkinDoesNotGiveKeepsTheControlShown)
{
    struct Case {
        const char* visible;  // nullptr: no Visible key
        bool shown;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"", true}, Case{"yes", true}, Case{"1", true}, Case{"0", false}}) {
        // A null entry leaves the key out altogether, while "" writes "Visible=" without a value;
        // the two are separate cases with the same expected result.
        const std::string line = c.visible ? std::string("Visible=") + c.visible + "\r\n" : "";
        SCOPED_TRACE(line);
        std::string skin = "[GUI]\r\nWidth=9000\r\nHeight=6000\r\n";
        for (const char* section : {"TITLE", "PATH_BOX", "STATUS_BOX"}) skin += std::string("[") + section + "]\r\n" + line;
        for (int i = 0; i < kSkinButtonCount; ++i) skin += "[" + ButtonSectionName(i) + "]\r\n" + line;
        fstest::WriteBytes(folder_ + "Skin.ini", skin);
        // ButtonSkins outlives the window, so each case starts it from its defaults instead of
        // from the previous case's values.
        for (ButtonSkin& b : ButtonSkins) b = ButtonSkin();
        Apply();
        EXPECT_EQ(window_.TitleLabel.Visible(), c.shown);
        EXPECT_EQ(window_.PathLbl.Visible(), c.shown);
        EXPECT_EQ(window_.StatusLbl.Visible(), c.shown);
        for (int i = 0; i < kSkinButtonCount; ++i) {
            EXPECT_EQ(window_.BtnImageBox(i).Visible(), c.shown) << i;
            EXPECT_EQ(window_.BtnLabel(i).Visible(), c.shown) << i;
        }
        EXPECT_EQ(BrowseButtonVisible, c.shown);
        EXPECT_EQ(SearchButtonVisible, c.shown);
        window_.Unload();
    }
}

// The game list tells a game's state by its colour: with a skin that leaves
// the colours out (every state black) each found game read as one of native
// support, and its How-To box came up at start.
TEST_F(SkinApplyTest, EveryGameStateKeepsAColourOfItsOwn)
{
    using mOptimize::GO_Color;
    using mOptimize::GCNF_Color;
    using mOptimize::GNO_Color;
    using mOptimize::GND_Color;
    using mOptimize::GHNWS_Color;
    // The fixture does not restore these five colours, so the test does it itself at its end. The
    // checks in between are EXPECTs, which do not leave the test early and skip that.
    const std::uint32_t saved[] = {GO_Color, GCNF_Color, GNO_Color, GND_Color, GHNWS_Color};
    const auto all = [](const char* c) {
        return std::string("GO_Color=") + c + "\r\nGCNF_Color=" + c + "\r\nGNO_Color=" + c + "\r\nGND_Color=" + c +
               "\r\nGHNWS_Color=" + c + "\r\n";
    };
    struct Case {
        std::string lines;
        forms::Color looksLike;
    };
    // Each case gives all five states the same colour, or none, in which case they stay at the 0
    // set below. The last is a system colour, which has to be resolved before it can be compared.
    const Case cases[] = {{"", 0}, {all("255"), 255}, {all("16711680"), 16711680},
                          {all("&H80000005"), forms::ResolveColor(0x80000005u)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        fstest::WriteBytes(folder_ + "Skin.ini", "[GUI]\r\nWidth=9000\r\nHeight=6000\r\n[GAMEDETECTIONCOLOURS]\r\n" + c.lines);
        GO_Color = GCNF_Color = GNO_Color = GND_Color = GHNWS_Color = 0;
        Apply();
        const std::uint32_t colours[] = {GO_Color, GCNF_Color, GNO_Color, GND_Color, GHNWS_Color};
        for (size_t i = 0; i < 5; ++i) {
            const COLORREF shown = forms::ResolveColor(colours[i]);
            // A COLORREF holds red in its lowest byte. Green and blue must stay as given, and red
            // may move by at most 7, so the colours become different values that still look alike.
            // From 255 red can move only downwards.
            EXPECT_EQ(shown & 0xFFFF00u, c.looksLike & 0xFFFF00u) << i;
            EXPECT_LE(std::abs(static_cast<int>(shown & 0xFF) - static_cast<int>(c.looksLike & 0xFF)), 7) << i;
            for (size_t j = 0; j < i; ++j) EXPECT_NE(colours[i], colours[j]) << i << " " << j;
        }
        window_.Unload();
    }
    // Colours that differ stay exactly as the skin gives them.
    fstest::WriteBytes(folder_ + "Skin.ini", "[GAMEDETECTIONCOLOURS]\r\nGO_Color=1\r\nGCNF_Color=2\r\nGNO_Color=3\r\n"
                                             "GND_Color=4\r\nGHNWS_Color=5\r\n");
    Apply();
    // Neighbouring values differ by just 1 here and are still left alone: it is equality that
    // causes a change, not likeness.
    EXPECT_EQ((std::vector<std::uint32_t>{GO_Color, GCNF_Color, GNO_Color, GND_Color, GHNWS_Color}),
              (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    GO_Color = saved[0], GCNF_Color = saved[1], GNO_Color = saved[2], GND_Color = saved[3], GHNWS_Color = saved[4];
}

// Where no display's work area holds any of the title band (the drag bar
// across the window's top) the user could neither see nor move the window:
// it is centred on the primary display. The skin file is not changed.
TEST_F(SkinApplyTest, AWindowOffEveryDisplayIsCentredAndASizeBeyondTheDesktopCut)
{
    const double px = forms::TwipsPerPixelX(), py = forms::TwipsPerPixelY();
    // The virtual screen spans all displays. Its size comes in pixels, so it is turned into twips
    // to match the window's measures.
    const double desktopW = GetSystemMetrics(SM_CXVIRTUALSCREEN) * px;
    const double desktopH = GetSystemMetrics(SM_CYVIRTUALSCREEN) * py;
    struct Case {
        const char* left;
        const char* top;
        const char* width;
        const char* height;
        bool centred;
    };
    // Values are text because some do not fit 32 bits. The first four put the title band beyond
    // one side each. The fifth has a good place but a huge size, so it is cut and not centred. In
    // the sixth the band ends at -8000 + 9000 = 1000 twips, which is still on the display.
    const Case cases[] = {
        {"-2147483648", "300", "9000", "6000", true},
        {"300", "-99999", "9000", "6000", true},
        {"99999999999", "300", "9000", "6000", true},
        {"300", "99999", "9000", "6000", true},
        {"300", "300", "2147483648", "99999999", false},
        {"-8000", "300", "9000", "6000", false},  // the band's right end is on the display
        {"300", "-300", "9000", "6000", false},   // and here its lower part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.top + " " + c.width + " " + c.height);
        const std::string skin = std::string("[GUI]\r\nLeft=") + c.left + "\r\nTop=" + c.top + "\r\nWidth=" + c.width +
                                 "\r\nHeight=" + c.height + "\r\nTransparency=100\r\n";
        fstest::WriteBytes(folder_ + "Skin.ini", skin);
        Apply();
        const double w = window_.Width(), h = window_.Height();
        EXPECT_LE(w, desktopW);
        EXPECT_LE(h, desktopH);
        if (std::string(c.width) == "9000") EXPECT_NEAR(w, 9000, px);
        if (c.centred) {
            EXPECT_NEAR(window_.Left(), forms::ScreenWidth() / 2 - w / 2, px);
            EXPECT_NEAR(window_.Top(), forms::ScreenHeight() / 2 - h / 2, py);
        } else {
            // Reads the expected place from the same text that went into the skin, as a double.
            EXPECT_NEAR(window_.Left(), LeadingNumber(c.left), px);
            EXPECT_NEAR(window_.Top(), LeadingNumber(c.top), py);
        }
        EXPECT_EQ(fstest::ReadBytes(folder_ + "Skin.ini"), skin);
        window_.Unload();
    }
}

// A control the skin puts wholly outside the window, or makes larger than
// the window, keeps the place and size it had; one that still shows on the
// window takes the skin's. A font size above 72 points keeps the control's.
TEST_F(SkinApplyTest, AControlOffTheWindowOrLargerThanItKeepsItsPlaceAndSize)
{
    struct Case {
        const char* section;
        const char* lines;
        double left, top, width, height;  // after applying (the design is 1000, 1500, 4000, 2500)
    };
    // The limits are tested exactly. Left=9000 equals the window's width, and -5000 + 5000 ends at
    // 0, so both lie outside. A height of 6015 is larger than 6000 and is refused, while 9000 x
    // 6000 fits. A refused place or size keeps all four values of a list, but a missing, zero or
    // negative size keeps just that one.
    const Case cases[] = {
        {"LISTVIEW_BOX", "Left=-100000\r\nTop=720\r\nWidth=5000\r\nHeight=3000\r\n", 1000, 1500, 4000, 2500},
        {"LISTVIEW_BOX", "Left=240\r\nTop=99999\r\nWidth=5000\r\nHeight=3000\r\n", 1000, 1500, 4000, 2500},
        {"LISTVIEW_BOX", "Left=9000\r\nTop=720\r\nWidth=5000\r\nHeight=3000\r\n", 1000, 1500, 4000, 2500},
        {"LISTVIEW_BOX", "Left=-5000\r\nTop=720\r\nWidth=5000\r\nHeight=3000\r\n", 1000, 1500, 4000, 2500},
        {"LISTVIEW_BOX", "Left=240\r\nTop=720\r\nWidth=5000\r\nHeight=6015\r\n", 1000, 1500, 4000, 2500},
        {"RESLIST_BOX", "Left=240\r\nTop=720\r\nWidth=4294967296\r\nHeight=3000\r\n", 1000, 1500, 4000, 2500},
        {"PATH_BOX", "Left=-100000\r\nTop=720\r\nWidth=5000\r\nHeight=300\r\n", 1000, 1500, 4000, 2500},
        {"LISTVIEW_BOX", "Left=-1000\r\nTop=720\r\nWidth=5000\r\nHeight=3000\r\n", -1000, 720, 5000, 3000},
        {"LISTVIEW_BOX", "Left=240\r\nTop=720\r\nWidth=-5400\r\nHeight=3000\r\n", 240, 720, 4000, 3000},
        {"LISTVIEW_BOX", "Left=0\r\nTop=0\r\nWidth=9000\r\nHeight=6000\r\n", 0, 0, 9000, 6000},
        // A size of 0 is no size: the control keeps its own.
        {"LISTVIEW_BOX", "Left=240\r\nTop=720\r\nWidth=0\r\nHeight=3000\r\n", 240, 720, 4000, 3000},
        {"RESLIST_BOX", "Left=240\r\nTop=720\r\nWidth=1500\r\nHeight=0\r\n", 240, 720, 1500, 2500},
        {"PATH_BOX", "Left=240\r\nTop=720\r\nWidth=0\r\nHeight=0\r\n", 240, 720, 4000, 2500},
        // A place or size the skin does not give, or gives as no number, is the control's own.
        {"LISTVIEW_BOX", "Width=5000\r\nHeight=3000\r\n", 1000, 1500, 5000, 3000},
        {"PATH_BOX", "Left=x\r\nTop=720\r\nWidth=\r\n", 1000, 720, 4000, 2500},
        // A button takes the size of its picture (8 x 6 pixels); only its place comes from the skin.
        {"OPTIMIZE_BUTTON", "PictureUp=up.bmp\r\nLeft=-100000\r\nTop=720\r\n", 1000, 1500, 120, 90},
        {"OPTIMIZE_BUTTON", "PictureUp=up.bmp\r\nLeft=9000\r\nTop=720\r\n", 1000, 1500, 120, 90},
        {"OPTIMIZE_BUTTON", "PictureUp=up.bmp\r\nLeft=240\r\nTop=99999\r\n", 1000, 1500, 120, 90},
        {"CLOSE_BUTTON", "PictureUp=up.bmp\r\nLeft=240\r\nTop=-2147483648\r\n", 1000, 1500, 120, 90},
        {"CLOSE_BUTTON", "PictureUp=up.bmp\r\n", 1000, 1500, 120, 90},  // no place given
        {"CLOSE_BUTTON", "PictureUp=up.bmp\r\nLeft=-60\r\nTop=720\r\n", -60, 720, 120, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.lines);
        fstest::WriteBytes(folder_ + "Skin.ini", std::string("[GUI]\r\nLeft=300\r\nTop=300\r\nWidth=9000\r\nHeight=6000\r\n[") +
                                                     c.section + "]\r\n" + c.lines);
        ASSERT_TRUE(window_.Load());
        const std::string section = c.section;
        const int button = section == "OPTIMIZE_BUTTON" ? mOptimize::kOptimizeButton
                           : section == "CLOSE_BUTTON"  ? mOptimize::kCloseButton
                                                        : -1;
        // The casts give all branches of the conditional one common type; the controls are of
        // different classes.
        forms::Control& control = button >= 0                ? static_cast<forms::Control&>(window_.BtnImageBox(button))
                                  : section == "LISTVIEW_BOX" ? static_cast<forms::Control&>(window_.GameList)
                                  : section == "RESLIST_BOX"  ? static_cast<forms::Control&>(window_.ResListBox)
                                                              : static_cast<forms::Control&>(window_.PathLbl);
        // Gives the control a known place and size after loading and before the skin is applied,
        // so that a kept value can be recognised in the results.
        control.Move(1000, 1500, 4000, 2500);
        ApplySkin(window_, view_, folder_ + "Skin.ini", folder_);
        if (button >= 0) {
            // The caption stays over its button.
            const forms::Label& label = window_.BtnLabel(button);
            // The caption is compared with where the button ended up, so it must follow both when
            // the skin's place is taken and when it is refused.
            EXPECT_GE(label.Left(), control.Left());
            EXPECT_LE(label.Left() + label.Width(), control.Left() + control.Width() + 1e-3);
            EXPECT_GE(label.Top(), control.Top());
        }
        EXPECT_NEAR(control.Left(), c.left, 1e-3);
        EXPECT_NEAR(control.Top(), c.top, 1e-3);
        EXPECT_NEAR(control.Width(), c.width, 1e-3);
        EXPECT_NEAR(control.Height(), c.height, 1e-3);
        window_.Unload();
    }
    // 72 is the largest size taken; 73 and 5000 leave the control at the 9 points set before the
    // skin is applied.
    for (const auto& [size, expected] : {std::pair<const char*, double>{"5000", 9}, {"73", 9}, {"72", 72}}) {
        SCOPED_TRACE(size);
        fstest::WriteBytes(folder_ + "Skin.ini", std::string("[GUI]\r\nWidth=9000\r\nHeight=6000\r\n[PATH_BOX]\r\nFontSize=") +
                                                     size + "\r\nLeft=240\r\nTop=720\r\nWidth=5000\r\nHeight=300\r\n");
        ASSERT_TRUE(window_.Load());
        window_.PathLbl.SetFontSize(9);
        ApplySkin(window_, view_, folder_ + "Skin.ini", folder_);
        EXPECT_NEAR(window_.PathLbl.FontSize(), expected, 0.5);
        window_.Unload();
        // A button's caption the same way.
        fstest::WriteBytes(folder_ + "Skin.ini", std::string("[GUI]\r\nWidth=9000\r\nHeight=6000\r\n[OPTIMIZE_BUTTON]\r\n"
                                                             "PictureUp=up.bmp\r\nLeft=240\r\nTop=720\r\nFontSize=") + size + "\r\n");
        for (ButtonSkin& b : ButtonSkins) b = ButtonSkin();
        ASSERT_TRUE(window_.Load());
        window_.BtnLabel(mOptimize::kOptimizeButton).SetFontSize(9);
        ApplySkin(window_, view_, folder_ + "Skin.ini", folder_);
        EXPECT_NEAR(window_.BtnLabel(mOptimize::kOptimizeButton).FontSize(), expected, 0.5);
        window_.Unload();
    }
}

// Hostile values in every key that places the window and a list (missing,
// empty, words, bytes, signs, sizes beyond 32 bits and beyond the desktop):
// whatever the mix, the window is left with a size, on the desktop, with its
// title band on the work area and never below the lowest alpha, and the list
// either lies on the window or keeps its own place and size.
TEST_F(SkinApplyTest, NoMixOfHostileWindowValuesLeavesTheWindowOutOfReach)
{
    const char* values[] = {nullptr, "", "x", "\x01\xff", "-1", "0", "15", "7200", "-2147483648", "2147483648",
                            "99999999999", "&HFFFFFFFF", "1e400", "-1e400", "-0", "4294967296", "- 5", "3e4"};
    const char* keys[] = {"Left", "Top", "Width", "Height", "Transparency"};
    const double px = forms::TwipsPerPixelX(), py = forms::TwipsPerPixelY();
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // A fixed seed makes the same 60 skins on every run, so a failure can be repeated;
    // SCOPED_TRACE prints the skin that caused it.
    std::mt19937 random(20270102);
    for (int round = 0; round < 60; ++round) {
        std::string skin = "[GUI]\r\n", list = "[LISTVIEW_BOX]\r\n";
        for (const char* key : keys) {
            // The window and the list draw their values separately, so a bad window can meet a
            // good list and the other way round.
            for (std::string* section : {&skin, &list}) {
                const char* v = values[random() % (sizeof(values) / sizeof(values[0]))];
                if (v) *section += std::string(key) + "=" + v + "\r\n";
            }
        }
        SCOPED_TRACE(skin + list);
        fstest::WriteBytes(folder_ + "Skin.ini", skin + list);
        ASSERT_TRUE(window_.Load());
        // Known starting values for both, since a key that is left out or refused keeps them. The
        // list's numbers are compared again below to recognise that case.
        window_.Move(0, 0, 8400, 5400);
        window_.GameList.Move(1000, 1500, 4000, 2500);
        ApplySkin(window_, view_, folder_ + "Skin.ini", folder_);
        const double l = window_.Left(), t = window_.Top(), w = window_.Width(), h = window_.Height();
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        EXPECT_LE(w, GetSystemMetrics(SM_CXVIRTUALSCREEN) * px);
        EXPECT_LE(h, GetSystemMetrics(SM_CYVIRTUALSCREEN) * py);
        const double bandBottom = t + window_.DragFormBar.Height();
        // The usual overlap test on both axes: each of the two rectangles must begin before the
        // other ends. The window's values are in twips and the work area in pixels, hence the
        // divisions. The band's height counts here, not the window's, because the band is what the
        // user drags.
        EXPECT_TRUE(l / px < work.right && (l + w) / px > work.left && t / py < work.bottom && bandBottom / py > work.top)
            << l << "," << t << " " << w << "x" << h;
        BYTE alpha = 255;
        DWORD flags = 0;
        if (GetLayeredWindowAttributes(window_.hWnd(), nullptr, &alpha, &flags)) EXPECT_GE(alpha, 10);
        const forms::Control& g = window_.GameList;
        const bool own = g.Left() == 1000 && g.Top() == 1500 && g.Width() == 4000 && g.Height() == 2500;
        // A list with a size must overlap the window on that axis. One with no width or height has
        // no extent to overlap with, so its start must lie at 0 or beyond.
        const bool onWindow = g.Width() <= w && g.Height() <= h && g.Left() < w && g.Top() < h &&
                              (g.Width() > 0 ? g.Left() + g.Width() > 0 : g.Left() >= 0) &&
                              (g.Height() > 0 ? g.Top() + g.Height() > 0 : g.Top() >= 0);
        EXPECT_TRUE(own || onWindow) << g.Left() << "," << g.Top() << " " << g.Width() << "x" << g.Height();
        EXPECT_TRUE(IsWindowVisible(window_.hWnd()));
        window_.Unload();
    }
}

// A density of 0 gives 1, which avoids a division by zero and leaves sizes unscaled. The last
// check reads the factor from the density that ScopedDpi has set: 96 / 120 = 0.8.
TEST(DpiScaleFactor, IsNinetySixOverTheDensityAndOneWithoutOne)
{
    EXPECT_FLOAT_EQ(DpiScaleFactorFor(96), 1.0f);
    EXPECT_FLOAT_EQ(DpiScaleFactorFor(120), 0.8f);
    EXPECT_FLOAT_EQ(DpiScaleFactorFor(144), 96.0f / 144.0f);
    EXPECT_FLOAT_EQ(DpiScaleFactorFor(0), 1.0f);
    formstest::ScopedDpi dpi(120);
    EXPECT_FLOAT_EQ(GetDpiScaleFactor(), 0.8f);
}

}  // namespace
