// Start-up and end: the splash's built-in look and skin shapes, the start
// without a usable skin, the main window's load on the bundled data (title
// with its version, web address, hidden Confirm dialog), the activation
// refresh that only the program's own windows ask for, the unload (each close
// asks about unsaved skin edits first), a second copy of the real program,
// and the program's manifest and icon.
#include <gtest/gtest.h>

#include "mainwindow/Confirm.h"
#include "mainwindow/GUI.h"
#include "mainwindow/SplashScreen.h"
#include "recipes/GameRecipe.h"
#include "services/Program.h"
#include "skins/SkinApply.h"
#include "skins/SkinEditor.h"
#include "skins/SkinEditorModule.h"
#include "skins/SkinFile.h"
#include "support/FormsTestUtil.h"
#include "support/FsTestUtil.h"
#include "support/SkinTestUtil.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using pnt::VersionSuffix;

// A black 24-bit bitmap of w x h pixels (w a multiple of 4, so rows need no padding).
std::string Bitmap(int w, int h)
{
    // Puts the lowest byte first, as the bitmap format wants: 54 becomes the bytes 36 00 00 00 in
    // hex.
    const auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const std::uint32_t data = static_cast<std::uint32_t>(w * h * 3);
    // 54 is the 14-byte file header plus the 40-byte info header, and so also where the pixels
    // start. A 60 x 40 picture has 7200 pixel bytes and 7254 in all. The planes and bit count are
    // given with an explicit length because the literal contains zero bytes, which would otherwise
    // cut it short.
    return "BM" + le32(54 + data) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h) + std::string("\x01\x00\x18\x00", 4) +
           le32(0) + le32(data) + le32(2835) + le32(2835) + le32(0) + le32(0) + std::string(data, '\0');
}

// The suffix starts with a space because it is added straight to the title. The minor number is
// padded, not scaled: 5 gives "05" and 12 stays "12".
TEST(VersionSuffix, WritesTheMinorNumberWithAtLeastTwoDigits)
{
    EXPECT_EQ(VersionSuffix(1, 5), " v1.05");
    EXPECT_EQ(VersionSuffix(1, 12), " v1.12");
    EXPECT_EQ(VersionSuffix(3, 7), " v3.07");
    EXPECT_EQ(VersionSuffix(2, 0), " v2.00");
}

// A program folder with a skin T whose splash section is given.
class SplashTest : public ::testing::Test {
protected:
    // Builds the folder layout the splash looks through: PNT.ini names the skin T, and T holds a
    // 60 x 40 picture. Skin.ini is left to each test.
    SplashTest() : appPath_(dir_.Path())
    {
        const std::string skins = dir_.Path() + "\\SKINS";
        fstest::MakeFolder(skins);
        fstest::MakeFolder(skins + "\\T");
        fstest::WriteBytes(skins + "\\T\\splash.bmp", Bitmap(60, 40));
        fstest::WriteBytes(dir_.Path() + "\\PNT.ini", "[SETUP]\r\nSkin=T\r\n");
    }
    // Replaces the whole Skin.ini, so a loop can call it again and the lines of the previous case
    // are gone.
    void WriteSplashSection(const std::string& lines)
    {
        fstest::WriteBytes(dir_.Path() + "\\SKINS\\T\\Skin.ini", "[SPLASHSCREEN]\r\n" + lines);
    }

    // What the splash looked like while the main window loaded.
    struct Seen {
        bool splashVisible = false;
        bool builtIn = false;
        double width = 0, height = 0;
        bool hasRegion = false;
        RECT box{};
        bool corner = false;  // pixel (0, 0) inside the region
    };
    // Loads a splash with a small form in place of the main window. The splash is visible only
    // while that form loads, so everything is recorded from inside its Form_Load and judged by the
    // caller afterwards.
    Seen RunSplash()
    {
        Seen seen;
        // Passes its load event to a function that can be set later, because that function needs
        // the splash, which is created after this form.
        struct MainStandIn : forms::Form {
            MainStandIn() : forms::Form("MainStandIn") {}
            std::function<void()> onLoad;
            void Form_Load() override { onLoad(); }
        } main;
        // The form is handed over as a function, so the splash asks for it when it needs it. main
        // is declared first and therefore outlives the splash.
        SplashScreen splash([&]() -> forms::Form& { return main; });
        main.onLoad = [&] {
            HWND w = splash.hWnd();
            seen.splashVisible = w && IsWindowVisible(w);
            seen.builtIn = splash.ShowsBuiltInLook();
            seen.width = splash.Width();
            seen.height = splash.Height();
            // GetWindowRgn copies into a region that must already exist, hence the empty one. It
            // returns ERROR for a window without a region.
            HRGN r = CreateRectRgn(0, 0, 0, 0);
            seen.hasRegion = w && GetWindowRgn(w, r) != ERROR;
            if (seen.hasRegion) {
                GetRgnBox(r, &seen.box);
                seen.corner = PtInRegion(r, 0, 0);
            }
            // The copy belongs to this function; the window's own region is not affected by
            // deleting it.
            DeleteObject(r);
        };
        // Returns only after the main form's load has run, so seen is complete from here on.
        splash.Load();
        EXPECT_FALSE(splash.IsLoaded());  // unloaded once the main window is up
        EXPECT_TRUE(main.IsLoaded());
        main.Unload();
        return seen;
    }

    // The order matters: appPath_ is built from dir_'s path and is undone before the folder goes
    // away.
    formstest::ScopedTempDir dir_;
    formstest::ScopedAppPath appPath_;
    // Fixes the density at 96 dpi, where a pixel is 15 twips, so sizes and region boxes do not
    // depend on the machine.
    formstest::ScopedDpi dpi_{96};
};

// The splash takes its size from the picture: 60 x 40 pixels become 900 x 600 twips. The style
// decides only the region laid over it.
TEST_F(SplashTest, ShowsTheSkinPictureAtItsSizeInTheSectionsShape)
{
    enum Kind { Plain, Round, Ellipse };
    struct Case {
        const char* style;
        Kind kind;
    };
    // Styles match without regard to case, and "Round Rectangle" with or without its space. Only
    // the spelling with one l gives an ellipse; "ellipse", like any unknown or empty style here,
    // gives the plain rectangle.
    for (const Case& c : {Case{"Round Rectangle", Round}, Case{"ROUNDRECTANGLE", Round}, Case{"ELIPSE", Ellipse},
                          Case{"ellipse", Plain}, Case{"rectangle", Plain}, Case{"", Plain}}) {
        SCOPED_TRACE(c.style);
        WriteSplashSection(std::string("Picture=splash.bmp\r\nWindowStyle=") + c.style + "\r\n");
        // Remembered before the run to show that the splash does not replace the main window's
        // region handle.
        const HRGN mainRegion = mSkinCustomize::WindowRegion;
        const Seen seen = RunSplash();
        EXPECT_TRUE(seen.splashVisible);
        EXPECT_FALSE(seen.builtIn);
        EXPECT_DOUBLE_EQ(seen.width, 60 * 15);
        EXPECT_DOUBLE_EQ(seen.height, 40 * 15);
        EXPECT_EQ(mSkinCustomize::EllipticWindow, c.kind == Ellipse);
        ASSERT_TRUE(seen.hasRegion);
        if (c.kind == Ellipse) {
            // The ellipse reaches beyond the window and starts above it, hence the negative top.
            // 1.52 x 40 is 60.8, rounded to 61, and the region's box ends one pixel earlier, at
            // 60.
            EXPECT_EQ(seen.box.top, -158);
            EXPECT_EQ(seen.box.bottom, 61 - 1);  // 1.52 x 40 pixels, less the boundary pixel
            EXPECT_FALSE(seen.corner);
        } else {
            // A round region's box is one pixel short on the right and bottom, 59 x 39 here, while
            // the plain one covers the full 60 x 40.
            const int cut = c.kind == Round ? 1 : 0;  // the round region's boundary pixels
            EXPECT_EQ(seen.box.right, 60 - cut);
            EXPECT_EQ(seen.box.bottom, 40 - cut);
            EXPECT_EQ(seen.corner, c.kind == Plain);
        }
        // The splash's region is the splash's, not the main window's.
        EXPECT_EQ(mSkinCustomize::WindowRegion, mainRegion);
    }
}

TEST_F(SplashTest, KeepsItsBuiltInLookWithoutAPictureThatLoads)
{
    // A name that climbs out of the skin folder is refused even where it
    // names a picture that exists (here the skin's own, reached from outside).
    for (const char* lines : {"Picture=\r\nWindowStyle=elipse\r\n", "Picture=missing.gif\r\nWindowStyle=elipse\r\n",
                              "Picture=..\\T\\splash.bmp\r\nWindowStyle=elipse\r\n",
                              "Picture=/splash.bmp\r\nWindowStyle=elipse\r\n"}) {
        SCOPED_TRACE(lines);
        WriteSplashSection(lines);
        const Seen seen = RunSplash();
        EXPECT_TRUE(seen.splashVisible);
        EXPECT_TRUE(seen.builtIn);
        EXPECT_DOUBLE_EQ(seen.width, SplashScreen::kDesignWidth);
        EXPECT_DOUBLE_EQ(seen.height, SplashScreen::kDesignHeight);
        EXPECT_FALSE(seen.hasRegion);
    }
}

// SKINS\Default exists and has a Skin.ini, so these cases fail because of the name itself: empty,
// or containing path parts instead of a plain folder name.
TEST(StartUp, WithoutAUsableSkinSaysSoAndEnds)
{
    for (const char* skin : {"", "..\\Default", "Default/..", "C:Default"}) {
        SCOPED_TRACE(skin);
        formstest::ScopedTempDir dir;
        formstest::ScopedAppPath appPath(dir.Path());
        fstest::MakeFolder(dir.Path() + "\\SKINS");
        fstest::MakeFolder(dir.Path() + "\\SKINS\\Default");
        fstest::WriteBytes(dir.Path() + "\\SKINS\\Default\\Skin.ini", "[TITLE]\r\nCaption=T\r\n");
        fstest::WriteBytes(dir.Path() + "\\PNT.ini", std::string("[SETUP]\r\nSkin=") + skin + "\r\n");
        formstest::ScopedMessageBoxes boxes(forms::vbOK);
        // Catches the request to end the program, which would otherwise take the test process with
        // it.
        formstest::ScopedEndProgram end;
        SplashScreen splash;
        splash.Load();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Text, "No Skins for the App were found...closing this app!");
        EXPECT_EQ(boxes.Last().Title, "PNT");
        EXPECT_EQ(boxes.Last().Style, static_cast<unsigned>(forms::vbOKOnly));
        EXPECT_TRUE(end.Ended());
        // Start-up failed, so the exit code must differ from the 0 of a normal close.
        EXPECT_NE(end.ExitCode(), 0);
        EXPECT_FALSE(GUIForm().IsLoaded());
    }
}

// Without a settings file that can be read no skin can be named: the user is
// told which file is missing or unreadable, and the program ends as without
// a skin.
TEST(StartUp, ASettingsFileMissingOrUnreadableIsNamed)
{
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        const char* says;
    };
    const char random[] = "\x8f\x01\xfe\x00=\x7f\xff\r\x9a\x13\x00\xd7\x11 k\xc3\x28[\x01";
    for (const Case& c : {Case{"missing", false, "", "not found"}, Case{"empty", true, "", "cannot be read"},
                          Case{"random bytes", true, std::string(random, sizeof(random) - 1), "cannot be read"},
                          Case{"no setup section", true, "[SKINS]\r\nSkin=Default\r\n", "cannot be read"}}) {
        SCOPED_TRACE(c.what);
        formstest::ScopedTempDir dir;
        formstest::ScopedAppPath appPath(dir.Path());
        fstest::MakeFolder(dir.Path() + "\\SKINS");
        fstest::MakeFolder(dir.Path() + "\\SKINS\\Default");
        fstest::WriteBytes(dir.Path() + "\\SKINS\\Default\\Skin.ini", "[TITLE]\r\nCaption=T\r\n");
        if (c.present) fstest::WriteBytes(dir.Path() + "\\PNT.ini", c.bytes);
        formstest::ScopedMessageBoxes boxes(forms::vbOK);
        formstest::ScopedEndProgram end;
        SplashScreen splash;
        splash.Load();
        ASSERT_EQ(boxes.Count(), 1u);
        const std::string text = boxes.Last().Text;
        EXPECT_NE(text.find("settings file"), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find(dir.Path() + "\\PNT.ini"), std::string::npos) << text;
        EXPECT_EQ(text.find("No Skins"), std::string::npos) << text;
        EXPECT_EQ(boxes.Last().Title, "PNT");
        EXPECT_TRUE(end.Ended());
        EXPECT_NE(end.ExitCode(), 0);
        EXPECT_FALSE(GUIForm().IsLoaded());
    }
}

TEST(StartUp, PicturesOfTheSkinThatDoNotLoadAreNamedInOneBoxAndTheWindowShows)
{
    formstest::ScopedTempDir dir;
    const std::string bundled = pnt::AppPath() + "\\SKINS\\Default\\";
    const std::string skin = dir.Path() + "\\SKINS\\Default\\";
    fstest::MakeFolder(dir.Path() + "\\SKINS");
    fstest::MakeFolder(dir.Path() + "\\SKINS\\Default");
    fstest::MakeFolder(dir.Path() + "\\MODS");
    ASSERT_TRUE(CopyFileA((pnt::AppPath() + "\\PNT.ini").c_str(), (dir.Path() + "\\PNT.ini").c_str(), FALSE));
    for (const char* name : {"Skin.ini", "logo.gif", "btn_optimize_up.gif", "btn_optimize_dn.gif", "pointer.cur"})
        ASSERT_TRUE(CopyFileA((bundled + name).c_str(), (skin + name).c_str(), FALSE)) << name;
    fstest::WriteBytes(skin + "btn_close_up.gif", "");  // zero bytes
    formstest::ScopedAppPath appPath(dir.Path());
    formstest::ScopedMessageBoxes boxes(forms::vbOK);
    formstest::ScopedEndProgram end;
    GUI& gui = GUIForm();
    // As the program starts: the splash (whose picture is missing too) loads the main window.
    SplashScreen splash([&]() -> forms::Form& { return gui; });
    splash.Load();
    ASSERT_TRUE(gui.IsLoaded());
    ASSERT_EQ(boxes.Count(), 1u);
    const std::string& text = boxes.Last().Text;
    for (const char* name : {"splash.gif", "background.gif", "btn_restore_up.gif", "btn_close_up.gif", "btn_close_dn.gif"}) {
        EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
        EXPECT_EQ(text.find(name), text.rfind(name)) << name << " twice in " << text;
    }
    for (const char* name : {"logo.gif", "btn_optimize_up.gif", "btn_optimize_dn.gif"})
        EXPECT_EQ(text.find(name), std::string::npos) << name << " in " << text;
    EXPECT_TRUE(IsWindowVisible(gui.hWnd()));
    EXPECT_FALSE(gui.BtnImageBox(mOptimize::kOptimizeButton).GetPicture().IsEmpty());
    EXPECT_EQ(gui.BtnImageBox(mOptimize::kCloseButton).PlainFace(), forms::Image::Face::Raised);
    EXPECT_EQ(gui.BtnLabel(mOptimize::kCloseButton).Caption(), "Close");
    gui.Unload();
    EXPECT_TRUE(end.Ended());
}

TEST(StartUp, TheMainWindowLoadsTheBundledSkinWithTheVersionInItsTitle)
{
    // The test's folder holds the bundled data, as the program's does.
    formstest::ScopedMessageBoxes boxes(forms::vbOK);
    formstest::ScopedEndProgram end;
    GUI& gui = GUIForm();
    ASSERT_TRUE(gui.Load());
    EXPECT_EQ(gui.TitleLabel.Caption(), "Pantaro" + VersionSuffix(pnt::AppMajor(), pnt::AppMinor()));
    EXPECT_EQ(gui.WebSiteAddress, "https://pantaro.example.org/");
    // The Confirm dialog waits until Optimize first asks for it, the common
    // dialogs' library until a dialog is asked for.
    EXPECT_FALSE(ConfirmForm().IsLoaded());
    EXPECT_EQ(GetModuleHandleA("comdlg32.dll"), nullptr);
    EXPECT_TRUE(IsWindowVisible(gui.hWnd()));
    EXPECT_EQ(boxes.Count(), 0u);
    // Any close of the main window ends the program; the region is the
    // window's to delete.
    gui.Unload();
    EXPECT_TRUE(end.Ended());
    EXPECT_EQ(end.ExitCode(), 0);
    EXPECT_EQ(mSkinCustomize::WindowRegion, nullptr);
    EXPECT_FALSE(ConfirmForm().IsLoaded());
}

// A skin of its own for the main window, so that a save writes no bundled file.
const char* const kEditedSkin =
    "[GUI]\r\nHeight=7200\r\nWidth=9600\r\nTransparency=100\r\n"
    "[PATH_BOX]\r\nFont=Tahoma\r\nFontSize=8\r\nLeft=1200\r\nTop=5490\r\nWidth=6000\r\nHeight=300\r\n"
    "Visible=1\r\nCaption=where\r\n"
    "[TITLE]\r\nFont=Tahoma\r\nFontSize=10\r\nLeft=2000\r\nTop=75\r\nWidth=5000\r\nHeight=330\r\n"
    "Visible=1\r\nCaption=Pantaro\r\n";

forms::MouseEventArgs RightClickAt(double x, double y)
{
    forms::MouseEventArgs e;
    e.Button = forms::RightButton;
    e.X = x;
    e.Y = y;
    return e;
}

// The main window loaded on kEditedSkin with the skin editor open, the path
// label moved one step right in it and not saved.
void OpenEditorWithAnEdit(GUI& gui)
{
    ASSERT_TRUE(gui.Load());
    ASSERT_TRUE(mSkinCustomize::HandleSkinCornerClick(gui, RightClickAt(10, gui.Height() - 10)));
    mSkinCustomize::SkinEditor& editor = mSkinCustomize::SkinEditorForm();
    ASSERT_TRUE(editor.IsLoaded());
    for (int i = 0; i < editor.List1.ListCount(); ++i)
        if (editor.List1.List(i) == "PathLbl") editor.List1.SetListIndex(i);
    const double left = gui.PathLbl.Left();
    editor.LRTB_CmdBtns_MouseDown(2, {});
    editor.LRTM_Timer_Timer();
    editor.LRTB_CmdBtns_MouseUp(2, {});
    ASSERT_GT(gui.PathLbl.Left(), left);
    ASSERT_FALSE(editor.Saved);
}

TEST(End, EveryCloseOfTheMainWindowAsksAboutUnsavedSkinEditsFirst)
{
    const struct {
        const char* what;
        std::vector<int> answersBefore;  // the boxes before the editor's question
        std::function<void(GUI&)> close;
    } ways[] = {
        {"the Close button", {}, [](GUI& g) { g.RunButtonAction(mOptimize::kCloseButton); }},
        {"Yes to the title's close question", {forms::vbYes},
         [](GUI& g) { g.TitleLabel_MouseDown(RightClickAt(300, 150)); }},
        {"the system's close", {}, [](GUI& g) { SendMessageA(g.hWnd(), WM_CLOSE, 0, 0); }},
    };
    const struct {
        int answer;
        bool ends, saved;
    } answers[] = {{forms::vbYes, true, true}, {forms::vbNo, true, false}, {forms::vbCancel, false, false}};
    skintest::ScopedSkinFolder skin;
    for (const auto& way : ways) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(way.what) + ", answer " + std::to_string(a.answer));
            skin.WriteSkin(kEditedSkin);
            formstest::ScopedMessageBoxes boxes;
            formstest::ScopedEndProgram end;
            GUI& gui = GUIForm();
            mSkinCustomize::SkinEditor& editor = mSkinCustomize::SkinEditorForm();
            OpenEditorWithAnEdit(gui);
            const double moved = gui.PathLbl.Left();
            for (int answer : way.answersBefore) boxes.Answer(answer);
            boxes.Answer(a.answer);
            way.close(gui);

            ASSERT_EQ(boxes.Count(), way.answersBefore.size() + 1);
            EXPECT_EQ(boxes.Last().Text, "Do you want to save your changes?");
            EXPECT_EQ(end.Ended(), a.ends);
            EXPECT_EQ(gui.IsLoaded(), !a.ends);
            EXPECT_EQ(editor.IsLoaded(), !a.ends);
            const double stored = mSkinCustomize::SkinNumber(mSkinCustomize::ReadSkinValue(skin.SkinFile(), "PATH_BOX", "Left"));
            EXPECT_EQ(stored, a.saved ? moved : 1200);
            if (!a.ends) {
                // Cancel: the program runs on with the edit on screen, still unsaved.
                EXPECT_FALSE(editor.Saved);
                EXPECT_EQ(gui.PathLbl.Left(), moved);
                EXPECT_FALSE(gui.IsDragging);
                EXPECT_TRUE(gui.Timer1.Enabled());
                editor.Saved = true;
                editor.Unload();
                gui.Unload();
            }
            EXPECT_FALSE(mSkinCustomize::SkinEditorOpen);
        }
    }
}

TEST(End, NoToTheEditorsQuestionKeepsTheVersionInTheTitle)
{
    // No puts the stored skin back on the window, the title's caption with it.
    skintest::ScopedSkinFolder skin;
    skin.WriteSkin(kEditedSkin);
    formstest::ScopedMessageBoxes boxes(forms::vbNo);
    formstest::ScopedEndProgram end;
    GUI& gui = GUIForm();
    OpenEditorWithAnEdit(gui);
    const std::string title = "Pantaro" + VersionSuffix(pnt::AppMajor(), pnt::AppMinor());
    EXPECT_EQ(gui.TitleLabel.Caption(), title);
    EXPECT_TRUE(mSkinCustomize::SkinEditorForm().Unload());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(gui.PathLbl.Left(), 1200) << "the edit is gone";
    EXPECT_EQ(gui.TitleLabel.Caption(), title);
    gui.Unload();
}

TEST(Activation, ReadsTheGameOnlyFirstAndWhenTheProgramsOwnWindowsAskForIt)
{
    formstest::ScopedTempDir dir;
    formstest::ScopedAppPath appPath(dir.Path());
    formstest::ScopedMessageBoxes boxes(forms::vbOK);
    // GUIForm returns a form shared by all tests in the process, so the flag, the list and the
    // selection are set here explicitly.
    GUI& gui = GUIForm();
    gui.FirstActivationDone = false;
    gui.GameList.Clear();
    gui.GameList.Add("Game A");
    gui.GameList.Add("Game B");
    gui.GameList.SetSelectedIndex(0);
    // Plants a marker name and a caption, activates the window, and reports whether the game was
    // read, which is so when the marker has been replaced. The planted caption also shows whether
    // the path label was rewritten.
    const auto reads = [&] {
        mOptimize::CurrentGame.GameName = "marker";
        gui.PathLbl.SetCaption("kept");
        gui.Form_Activate();
        return mOptimize::CurrentGame.GameName != "marker";
    };
    EXPECT_TRUE(reads());  // the first activation
    // List positions count from 1, and 0 means nothing is selected, so the first activation has
    // picked "Game A".
    EXPECT_EQ(gui.GameList.SelectedIndex(), 1);
    EXPECT_TRUE(gui.FirstActivationDone);
    EXPECT_EQ(gui.PathLbl.Caption(), "");  // the recipe names no folder
    // After a message box or a common dialog nothing asked for it.
    EXPECT_FALSE(reads());
    // The label is untouched, so the activation skipped the whole refresh and not only the reading
    // of the name.
    EXPECT_EQ(gui.PathLbl.Caption(), "kept");
    gui.GameList.SetSelectedIndex(2);
    // Sets a one-time request. The next activation uses it up, so the activation after that reads
    // nothing.
    RequestActivationRefresh();
    EXPECT_TRUE(ActivationRefreshRequested());
    EXPECT_TRUE(reads());
    EXPECT_FALSE(ActivationRefreshRequested());
    EXPECT_EQ(gui.GameList.SelectedIndex(), 2);  // the first row is chosen only once
    EXPECT_FALSE(reads());
    // While the skin editor is open the request is taken and nothing read.
    mSkinCustomize::SkinEditorOpen = true;
    RequestActivationRefresh();
    EXPECT_FALSE(reads());
    mSkinCustomize::SkinEditorOpen = false;
    // The request made while the editor was open is gone, so closing the editor does not set off a
    // late read.
    EXPECT_FALSE(reads());
    // Leaves the shared form without this test's games.
    gui.GameList.Clear();
}

// With no row to choose there is nothing to read, yet the first activation still counts as done,
// and the user sees no message.
TEST(Activation, WithAnEmptyGameListTheFirstChangesNothing)
{
    formstest::ScopedMessageBoxes boxes(forms::vbOK);
    GUI& gui = GUIForm();
    gui.FirstActivationDone = false;
    gui.GameList.Clear();
    mOptimize::CurrentGame.GameName = "marker";
    gui.Form_Activate();
    EXPECT_EQ(mOptimize::CurrentGame.GameName, "marker");
    EXPECT_TRUE(gui.FirstActivationDone);
    EXPECT_EQ(boxes.Count(), 0u);
}

// The built program beside this test.
std::string ProgramPath() { return pnt::AppPath() + "\\Pantaro.exe"; }

// Starts the real program in its own folder. On failure the result is all zeros, so callers test
// hProcess; on success they own both handles and must close them.
PROCESS_INFORMATION StartProgram()
{
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::string path = ProgramPath();
    // Quoted so that a folder name with spaces stays one argument. CreateProcessA takes the
    // command line as a writable buffer, hence a string of its own.
    std::string cmd = "\"" + path + "\"";
    if (!CreateProcessA(path.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, pnt::AppPath().c_str(), &si, &pi))
        pi = PROCESS_INFORMATION{};
    return pi;
}

// The first copy's window must be up before the second starts, or the two would race and either
// might be the one that ends.
TEST(SecondCopy, EndsQuietlyWhileTheFirstKeepsItsWindow)
{
    PROCESS_INFORMATION first = StartProgram();
    ASSERT_NE(first.hProcess, nullptr) << GetLastError();
    const bool shown = formstest::PumpUntil(
        [&] {
            HWND w = pnt::TopWindowOfProcess(first.dwProcessId);
            // Zeroed, so that with no window yet the caption compares as empty and the polling
            // goes on, for up to 30 seconds.
            char caption[32] = {};
            if (w) GetWindowTextA(w, caption, sizeof(caption));
            return std::string(caption) == "Pantaro";
        },
        30000);
    EXPECT_TRUE(shown);
    PROCESS_INFORMATION second = StartProgram();
    ASSERT_NE(second.hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(second.hProcess, 30000), WAIT_OBJECT_0);
    // Starts at 1 so that a failed query cannot pass for the exit code 0 expected below.
    DWORD code = 1;
    GetExitCodeProcess(second.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(WaitForSingleObject(first.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // still running
    EXPECT_NE(pnt::TopWindowOfProcess(first.dwProcessId), nullptr);
    // The first copy would run on without end, so it is stopped here, and the wait lets it finish
    // before its handles are closed.
    TerminateProcess(first.hProcess, 0);
    WaitForSingleObject(first.hProcess, 10000);
    for (PROCESS_INFORMATION* p : {&first, &second}) {
        CloseHandle(p->hThread);
        CloseHandle(p->hProcess);
    }
}

TEST(Program, CarriesItsManifestIconAndVersion)
{
    // Mapped as a data file, so the resources can be read without running any of the program's
    // code.
    HMODULE exe = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr) << ProgramPath();
    HRSRC res = FindResourceA(exe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_NE(res, nullptr);
    const char* data = static_cast<const char*>(LockResource(LoadResource(exe, res)));
    // A resource does not end in a zero byte, so its length must come from SizeofResource. The
    // copy also stays usable after FreeLibrary.
    const std::string manifest(data, SizeofResource(exe, res));
    // The parts are searched for as exact text, so another attribute order or spacing in the
    // manifest would fail here even if its meaning were the same.
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             "level=\"highestAvailable\"", "uiAccess=\"false\"",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                             ">true</dpiAware>"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    EXPECT_NE(FindResourceA(exe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14)), nullptr);  // RT_GROUP_ICON
    EXPECT_NE(FindResourceA(exe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16)), nullptr);  // RT_VERSION
    FreeLibrary(exe);
}

}  // namespace
