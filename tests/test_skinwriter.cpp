// The skin writer: the keys it writes and their order, the keys it never
// writes, save then apply at 96 and 120 dpi, the skin's own values where the
// selected game has set others, pictures that did not load, number texts,
// and failures that leave the file as it was.
#include <gtest/gtest.h>

#include "forms/Dialogs.h"
#include "services/FileSystem.h"
#include "skins/ButtonSkin.h"
#include "skins/SkinApply.h"
#include "skins/SkinEditorModule.h"
#include "skins/SkinFile.h"
#include "skins/SkinWriter.h"
#include "skins/SkinnedWindow.h"
#include "support/FormsTestUtil.h"
#include "support/SkinTestUtil.h"

#include <windows.h>

#include <clocale>
#include <string>
#include <utility>
#include <vector>

using namespace mSkinCustomize;

namespace {

// A name's position is the index of its button in BtnImageBox, so index 3 is SEARCH_BUTTON.
// FullSkin numbers its sections from this order, and the tests rely on it when they edit a button
// by index.
const char* const kButtonSections[] = {"OPTIMIZE_BUTTON", "RESTORE_BUTTON", "BROWSE_BUTTON", "SEARCH_BUTTON",
                                       "VIEW_BUTTON",     "HOWTO_BUTTON",   "VISITWEB_BUTTON", "CLOSE_BUTTON"};

// A whole skin with fractions, a system colour and a centred window.
std::string FullSkin()
{
    // The text has to be in the exact form the writer produces, because a round trip is compared
    // byte by byte: colours in signed decimal, a point for fractions and no needless zeros.
    // Writing 8.250 or &H8000000F here would break that test though nothing was lost.
    std::string ini =
        "[GUI]\r\nPicture=back.bmp\r\nBackColor=4207659\r\nHeight=7200\r\nLeft=0\r\nTop=0\r\nWidth=9600\r\n"
        "Transparency=90\r\nWindowStyle=Round Rectangle\r\n"
        "[LISTVIEW_BOX]\r\nFont=Tahoma\r\nFontSize=8.25\r\nFontStyle=Regular\r\nLeft=240\r\nTop=720\r\n"
        "Width=5400\r\nBackColor=2958622\r\nFontColor=14472912\r\nHeight=4500\r\n"
        "[RESLIST_BOX]\r\nFont=Arial\r\nFontSize=9\r\nFontStyle=Bold\r\nLeft=5880\r\nTop=720\r\nWidth=1680\r\n"
        "BackColor=-2147483633\r\nFontColor=0\r\nHeight=4500\r\n"
        "[PATH_BOX]\r\nFont=Tahoma\r\nFontSize=8\r\nFontStyle=Italic\r\nLeft=1230.5\r\nTop=5490\r\nWidth=9000\r\n"
        "BackColor=2958622\r\nBackStyle=0\r\nFontColor=13419192\r\nHeight=300\r\nVisible=1\r\nCaption=\r\n"
        "[STATUS_BOX]\r\nFont=Tahoma\r\nFontSize=8\r\nFontStyle=Bold\r\nLeft=300\r\nTop=5850\r\nWidth=9000\r\n"
        "BackColor=2958622\r\nBackStyle=1\r\nFontColor=16315632\r\nHeight=300\r\nVisible=1\r\n"
        "Caption=Pick a game.\r\n"
        "[TITLE]\r\nFont=Tahoma\r\nFontSize=10\r\nFontStyle=BoldItalic\r\nLeft=240\r\nTop=75\r\nWidth=6000\r\n"
        "BackColor=8021590\r\nBackStyle=0\r\nFontColor=16315632\r\nHeight=330\r\nVisible=1\r\nCaption=Pantaro\r\n"
        "[LOGO_IMAGE]\r\nPicture=logo.bmp\r\nLeft=8040\r\nTop=60\r\nVisible=1\r\n";
    // The differing captions and places would reveal values written to the wrong button: button 3
    // has the caption "Button 3" and Top 720 + 570 * 3 = 2430.
    for (int i = 0; i < 8; ++i) {
        ini += std::string("[") + kButtonSections[i] + "]\r\nMouseCursor=pointer.cur\r\nPictureUp=up.bmp\r\n"
               "PictureDn=dn.bmp\r\nCaption=Button " + std::to_string(i) + "\r\nFont=Tahoma\r\nFontDnColor=8049407\r\n"
               "FontSize=8\r\nFontStyle=Bold\r\nFontUpColor=16051944\r\nLeft=7800\r\nTop=" +
               std::to_string(720 + 570 * i) + "\r\nVisible=1\r\n";
    }
    // Sections the save must carry through untouched; the byte comparison covers them as well.
    ini += "[GAMEDETECTIONCOLOURS]\r\nGO_Color=255\r\n[SPLASHSCREEN]\r\nPicture=splash.bmp\r\nWindowStyle=Elipse\r\n";
    return ini;
}

// The keys of a section of an INI text, in file order, with their values.
std::vector<std::pair<std::string, std::string>> SectionOf(const std::string& text, const std::string& section)
{
    // A list of pairs rather than a map, so that file order and a key written twice stay visible
    // to the tests.
    std::vector<std::pair<std::string, std::string>> keys;
    bool inside = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        // The last line may lack its line end; pos then moves past the size and the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        if (!line.empty() && line[0] == '[') {
            // Headers are compared exactly, case included. A section that appears twice would have
            // the keys of both parts in the result.
            inside = line == "[" + section + "]";
        } else if (inside && line.find('=') != std::string::npos) {
            // Splits at the first equals sign, so a value may contain further ones.
            keys.emplace_back(line.substr(0, line.find('=')), line.substr(line.find('=') + 1));
        }
    }
    return keys;
}

std::vector<std::string> KeysOf(const std::string& text, const std::string& section)
{
    std::vector<std::string> keys;
    for (const auto& kv : SectionOf(text, section)) keys.push_back(kv.first);
    return keys;
}

std::string ValueOf(const std::string& text, const std::string& section, const std::string& key)
{
    for (const auto& kv : SectionOf(text, section))
        if (kv.first == key) return kv.second;
    // Tells an absent key from one with an empty value, which several tests expect; an absent
    // section gives this text too.
    return "<missing>";
}

// The value is a std::string so that rows can hold texts built at run time, such as an absolute
// path, next to literals.
struct KeyValue {
    const char* section;
    const char* key;
    std::string value;
};
void ExpectValues(const std::string& text, const std::vector<KeyValue>& want)
{
    for (const KeyValue& w : want) EXPECT_EQ(ValueOf(text, w.section, w.key), w.value) << w.section << " " << w.key;
}

// Drives the real save code on a real window and skin folder. The usual order is WriteSkin, Apply,
// perhaps ShowGameState, BeginSkinEdit, the edits, then SaveSkin; what is changed after
// BeginSkinEdit counts as an edit.
class SkinWriterTest : public ::testing::Test {
protected:
    SkinWriterTest() : window_("GUI")
    {
        // These are the names FullSkin uses, so its window and button pictures exist unless a test
        // removes or replaces them.
        for (const char* name : {"back.bmp", "logo.bmp", "up.bmp", "dn.bmp"}) skin_.Write(name, skintest::kBmp8x6);
        skin_.Write("pointer.cur", "not a cursor, only a name");
        Reset();
    }
    // Runs before the members are destroyed, so EditedForm is cleared while window_ is still
    // alive.
    ~SkinWriterTest() override { Reset(); }
    static void Reset()
    {
        // Button records, scale factor and editor lists are shared by the whole process; a test
        // would otherwise start with what the one before left in them.
        for (ButtonSkin& b : ButtonSkins) b = ButtonSkin();
        DpiScaleFactor = 1.0f;
        TransparencyPercent = 0;
        BackgroundPictureFile.clear();
        EditedForm = nullptr;
        EditableControls.assign(1, nullptr);
        EditControlRecords.assign(1, EditControlInfo());
    }

    // Lays the skin on the window the way the applier does: positions, sizes
    // and font sizes times the factor (not the button images), a 0 position
    // centred, the button records read and applied.
    void Apply(float factor)
    {
        // Has to match the factor used for the places below, since the save uses it to get back to
        // the unscaled values.
        DpiScaleFactor = factor;
        const std::string file = skin_.SkinFile();
        const auto text = [&](const std::string& s, const char* k) { return ReadSkinValue(file, s, k); };
        const auto num = [&](const std::string& s, const char* k) { return SkinNumber(text(s, k)) * factor; };
        // The dereference needs a readable colour. A missing key is fine because an empty text
        // gives 0, but a text such as "red" gives no value and must not be used with this helper.
        window_.SetBackColor(*SkinColor(text("GUI", "BackColor")));
        window_.SetHeight(num("GUI", "Height"));
        window_.SetLeft(num("GUI", "Left"));
        window_.SetTop(num("GUI", "Top"));
        window_.SetWidth(num("GUI", "Width"));
        // The cast keeps 16 bits, so 100000 ends up as -31072; the test with that value sets the
        // percentage itself after this call.
        TransparencyPercent = static_cast<std::int16_t>(*ToInt32(SkinNumber(text("GUI", "Transparency"))));
        BackgroundPictureFile = text("GUI", "Picture");
        // Comes after the sizes are set, because the centre is worked out from the scaled width
        // and height.
        if (window_.Left() == 0) window_.SetLeft(forms::ScreenWidth() / 2 - window_.Width() / 2);
        if (window_.Top() == 0) window_.SetTop(forms::ScreenHeight() / 2 - window_.Height() / 2);
        for (forms::Control* c : window_.Controls()) {
            const SkinSection s = SkinSectionOf(c->Name(), c->Index());
            if (s.Kind == SkinControlKind::ListBox || s.Kind == SkinControlKind::Label) {
                c->SetFontName(text(s.Name, "Font"));
                c->SetFontSize(SkinNumber(text(s.Name, "FontSize")) * factor);
                ApplyFontStyle(*c, text(s.Name, "FontStyle"));
                c->Move(num(s.Name, "Left"), num(s.Name, "Top"), num(s.Name, "Width"), num(s.Name, "Height"));
                c->SetBackColor(*SkinColor(text(s.Name, "BackColor")));
                c->SetForeColor(*SkinColor(text(s.Name, "FontColor")));
            }
            // Back style and caption belong to labels and not to the common control type, hence
            // the cast; list boxes skip this block.
            if (auto* label = dynamic_cast<forms::Label*>(c); label && s.Kind == SkinControlKind::Label) {
                label->SetBackStyle(static_cast<int>(SkinNumber(text(s.Name, "BackStyle"))));
                label->SetVisible(SkinNumber(text(s.Name, "Visible")) != 0);
                label->SetCaption(text(s.Name, "Caption"));
            }
            if (s.Kind == SkinControlKind::Image) {
                window_.Logo.LoadPictureFile(SkinFilePath(skin_.Folder(), text(s.Name, "Picture")));
                // Given a position without a size, since the logo's section has no width or
                // height.
                window_.Logo.Move(num(s.Name, "Left"), num(s.Name, "Top"));
            }
            if (s.Kind == SkinControlKind::Button) {
                const int i = c->Index();
                // Reading comes first: it fills the record of this index, from which the picture
                // box and its label are then set.
                ReadButtonSkin(file, skin_.Folder(), i);
                ApplyButtonSkin(window_.BtnImageBox(i), window_.BtnLabel(i), static_cast<std::int16_t>(i));
            }
        }
    }
    // What the selected game puts over the skin.
    void ShowGameState()
    {
        // Each value set here differs from FullSkin, for example font colour 255 against 13419192,
        // so a save that simply took the window's state would change the file.
        window_.PathLbl.SetCaption("C:\\Games\\Demo");
        window_.PathLbl.SetForeColor(255);
        window_.StatusLbl.SetBackColor(0x00FF00);
        window_.StatusLbl.SetCaption("Game optimized");
        // Hides buttons 0 to 4, from OPTIMIZE_BUTTON to VIEW_BUTTON; FullSkin shows all eight.
        for (int i = 0; i < 5; ++i) {
            window_.BtnImageBox(i).SetVisible(false);
            window_.BtnLabel(i).SetVisible(false);
        }
    }

    // Declared before window_, so the folder is there first and outlives the window that uses its
    // pictures.
    skintest::ScopedSkinFolder skin_;
    SkinnedWindow window_;
};

}  // namespace

TEST_F(SkinWriterTest, KeysAreWrittenInTheirOrderAndTheNeverWrittenOnesKeepTheirValues)
{
    // A partial file shows where new keys go: those present keep their place and missing ones
    // follow in the writer's order. That is why WindowStyle comes first in [GUI] and Caption first
    // in [TITLE] below.
    skin_.WriteSkin("[GUI]\r\nWindowStyle=Elipse\r\n[TITLE]\r\nCaption=Kept\r\n[LISTVIEW_BOX]\r\nBackStyle=7\r\n"
                    "Visible=7\r\n[GAMEDETECTIONCOLOURS]\r\nGO_Color=12\r\n[SPLASHSCREEN]\r\nPicture=s.bmp\r\n"
                    "WindowStyle=Elipse\r\n");
    // Apply is not called here and Reset left the records empty. A button whose picture did not
    // load keeps its section as it is, so a picture that exists is needed to see the full key
    // list.
    for (int i = 0; i < 8; ++i) ButtonSkins[static_cast<size_t>(i)].PictureUp = skin_.Folder() + "up.bmp";
    // The values the selected game sets are written once the editor changed them.
    BeginSkinEdit(window_);
    window_.PathLbl.SetForeColor(1);
    window_.PathLbl.SetCaption("path");
    window_.StatusLbl.SetBackColor(2);
    window_.StatusLbl.SetCaption("status");
    ASSERT_TRUE(SaveSkin(window_));
    const std::string text = skin_.SkinText();

    using Keys = std::vector<std::string>;
    EXPECT_EQ(KeysOf(text, "GUI"), (Keys{"WindowStyle", "Picture", "BackColor", "Height", "Left", "Top", "Width",
                                         "Transparency"}));
    // BackStyle and Visible are label keys. In a list box section the save neither adds them nor
    // removes or changes them, as the value 7 shows further down.
    EXPECT_EQ(KeysOf(text, "LISTVIEW_BOX"), (Keys{"BackStyle", "Visible", "Font", "FontSize", "FontStyle", "Left",
                                                  "Top", "Width", "BackColor", "FontColor", "Height"}));
    EXPECT_EQ(KeysOf(text, "RESLIST_BOX"),
              (Keys{"Font", "FontSize", "FontStyle", "Left", "Top", "Width", "BackColor", "FontColor", "Height"}));
    const Keys label{"Font",      "FontSize",  "FontStyle", "Left",   "Top",     "Width",
                     "BackColor", "BackStyle", "FontColor", "Height", "Visible", "Caption"};
    EXPECT_EQ(KeysOf(text, "PATH_BOX"), label);
    EXPECT_EQ(KeysOf(text, "STATUS_BOX"), label);
    EXPECT_EQ(KeysOf(text, "TITLE"), (Keys{"Caption", "Font", "FontSize", "FontStyle", "Left", "Top", "Width",
                                           "BackColor", "BackStyle", "FontColor", "Height", "Visible"}));
    EXPECT_EQ(KeysOf(text, "LOGO_IMAGE"), (Keys{"Picture", "Left", "Top", "Visible"}));
    for (const char* section : kButtonSections)
        EXPECT_EQ(KeysOf(text, section), (Keys{"MouseCursor", "PictureUp", "PictureDn", "Caption", "Font",
                                               "FontDnColor", "FontSize", "FontStyle", "FontUpColor", "Left", "Top",
                                               "Visible"}))
            << section;

    EXPECT_EQ(ValueOf(text, "GUI", "WindowStyle"), "Elipse");
    // The title's caption is left to the file, unlike those of the path and status labels, which
    // can be written.
    EXPECT_EQ(ValueOf(text, "TITLE", "Caption"), "Kept");
    EXPECT_EQ(ValueOf(text, "LISTVIEW_BOX", "BackStyle"), "7");
    EXPECT_EQ(ValueOf(text, "LISTVIEW_BOX", "Visible"), "7");
    EXPECT_EQ(SectionOf(text, "GAMEDETECTIONCOLOURS"), (std::vector<std::pair<std::string, std::string>>{
                                                           {"GO_Color", "12"}}));
    EXPECT_EQ(SectionOf(text, "SPLASHSCREEN"), (std::vector<std::pair<std::string, std::string>>{
                                                   {"Picture", "s.bmp"}, {"WindowStyle", "Elipse"}}));
}

// Save then apply leaves every value as it was, also with the selected
// game's path, status and native-support buttons on the window.
TEST_F(SkinWriterTest, SavingTheAppliedSkinChangesNoByteAtEitherDensity)
{
    for (int dpi : {96, 120}) {
        SCOPED_TRACE(dpi);
        formstest::ScopedDpi density(dpi);
        skin_.WriteSkin(FullSkin());
        // Gives 1 at 96 dpi and 0.8 at 120. As a float 0.8 is not exact, so 300 becomes slightly
        // more than 240 on the window and must still be written as 300.
        Apply(96.0f / static_cast<float>(dpi));
        // Before BeginSkinEdit on purpose: the game's values then belong to the starting state and
        // do not count as edits, so the skin's own values must survive the save.
        ShowGameState();
        BeginSkinEdit(window_);
        ASSERT_TRUE(SaveSkin(window_));
        EXPECT_EQ(skin_.SkinText(), FullSkin());
        // Closes the session so that the next density starts one from its own freshly applied
        // window.
        EndSkinEdit();
    }
}

TEST_F(SkinWriterTest, AtAnotherDensityPlacesAreWrittenUnscaledAndButtonImagesAsTheyStand)
{
    formstest::ScopedDpi density(120);
    skin_.WriteSkin(FullSkin());
    Apply(0.8f);
    // Confirms that the window really is scaled before anything is edited. The factor is widened
    // from float, because a plain 0.8 would differ by more than the comparison allows.
    EXPECT_DOUBLE_EQ(window_.StatusLbl.Left(), 300 * static_cast<double>(0.8f));
    // The edits are in window units, and the save divides by 0.8: 1200 gives 1500, font size 12
    // gives 15 and Top 48 gives 60. The button image stays 1500; divided as well it would be 1875.
    window_.StatusLbl.SetLeft(1200);
    window_.TitleLabel.SetFontSize(12);
    window_.BtnImageBox(2).SetLeft(1500);
    window_.Logo.SetTop(48);
    ASSERT_TRUE(SaveSkin(window_));
    ExpectValues(skin_.SkinText(), {{"STATUS_BOX", "Left", "1500"},
                                    {"TITLE", "FontSize", "15"},
                                    {"BROWSE_BUTTON", "Left", "1500"},
                                    {"LOGO_IMAGE", "Top", "60"},
                                    {"GUI", "Width", "9600"}});
}

TEST_F(SkinWriterTest, EditsOfTheGameDrivenValuesAreWritten)
{
    skin_.WriteSkin(FullSkin());
    Apply(1.0f);
    ShowGameState();
    BeginSkinEdit(window_);
    // From here on the values differ from the state BeginSkinEdit took, so they win over both the
    // file and the game.
    window_.PathLbl.SetForeColor(0x123456);
    window_.StatusLbl.SetBackColor(0x654321);
    window_.StatusLbl.SetCaption("Typed in the editor");
    window_.BtnImageBox(1).SetVisible(true);
    ASSERT_TRUE(SaveSkin(window_));
    const std::string text = skin_.SkinText();
    // Colours are written in decimal: 0x123456 appears in the file as 1193046.
    EXPECT_EQ(ValueOf(text, "PATH_BOX", "FontColor"), std::to_string(0x123456));
    // The caption was not edited, so the skin's empty one stays and the game's path does not reach
    // the file.
    EXPECT_EQ(ValueOf(text, "PATH_BOX", "Caption"), "");
    EXPECT_EQ(ValueOf(text, "STATUS_BOX", "BackColor"), std::to_string(0x654321));
    EXPECT_EQ(ValueOf(text, "STATUS_BOX", "Caption"), "Typed in the editor");
    EXPECT_EQ(ValueOf(text, "OPTIMIZE_BUTTON", "Visible"), "1");  // hidden by the game, shown by the skin
    EXPECT_EQ(ValueOf(text, "RESTORE_BUTTON", "Visible"), "1");
}

TEST_F(SkinWriterTest, AButtonKeepsItsDownColourAndWritesItsLabelAsUpColour)
{
    skin_.WriteSkin(FullSkin());
    Apply(1.0f);
    // The label shows the up colour and the save takes it from there; the down colour has no
    // control and comes from the button's record.
    window_.BtnLabel(3).SetForeColor(0x0000AA);
    window_.BtnLabel(3).SetFontBold(true);
    window_.BtnLabel(3).SetFontItalic(true);
    ButtonSkins[3].FontDnColor = 0x00BB00;  // a panel edit of the down-colour row
    ASSERT_TRUE(SaveSkin(window_));
    const std::string text = skin_.SkinText();
    EXPECT_EQ(ValueOf(text, "SEARCH_BUTTON", "FontUpColor"), std::to_string(0x0000AA));
    EXPECT_EQ(ValueOf(text, "SEARCH_BUTTON", "FontDnColor"), std::to_string(0x00BB00));
    // Built from the two font flags: either flag alone would give Bold or Italic.
    EXPECT_EQ(ValueOf(text, "SEARCH_BUTTON", "FontStyle"), "BoldItalic");
    // Button 4 was not touched and must still have the colour read from the skin.
    EXPECT_EQ(ValueOf(text, "VIEW_BUTTON", "FontDnColor"), "8049407");
}

TEST_F(SkinWriterTest, NumbersHaveOneDecimalPointWhateverTheLocale)
{
    // Copied into a string, because the text setlocale returns may be overwritten by the next
    // call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The C library's locale and the Windows thread locale are separate settings, so both are
    // switched to German, where the decimal sign is a comma.
    std::setlocale(LC_ALL, "German_Germany.1252");
    ::SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
    struct Case {
        double value;
        const char* text;
    };
    // Six decimals are kept and trailing zeros dropped: 0.1234567 becomes 0.123457, and
    // 1500.0000000002 becomes 1500 without a point. Large numbers get no exponent.
    for (const Case& c : {Case{8.25, "8.25"}, Case{1230.5, "1230.5"}, Case{1500, "1500"}, Case{-500, "-500"},
                          Case{-0.5, "-0.5"}, Case{0, "0"}, Case{1500.0000000002, "1500"}, Case{0.1234567, "0.123457"},
                          Case{3000000000.0, "3000000000"}})
        EXPECT_EQ(SkinNumberText(c.value), c.text) << c.value;
    // COLOR_BTNFACE is 15, so the colour is 0x8000000F; its high bit makes the signed text
    // negative. A plain colour such as the next one stays positive.
    EXPECT_EQ(SkinColorText(forms::SystemColor(COLOR_BTNFACE)), "-2147483633");
    EXPECT_EQ(SkinColorText(0xFF0000), "16711680");

    // Runs a whole save under the German settings as well, so that number texts made outside the
    // two functions above are covered.
    skin_.WriteSkin(FullSkin());
    Apply(1.0f);
    ASSERT_TRUE(SaveSkin(window_));
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(ValueOf(skin_.SkinText(), "LISTVIEW_BOX", "FontSize"), "8.25");
    EXPECT_EQ(ValueOf(skin_.SkinText(), "PATH_BOX", "Left"), "1230.5");
}

TEST_F(SkinWriterTest, AFileThatCannotBeWrittenIsReportedOnceAndLeftWhole)
{
    formstest::ScopedMessageBoxes boxes;
    skin_.WriteSkin(FullSkin());
    Apply(1.0f);
    // Makes the window differ from the file; without a change an unwanted write could leave the
    // same bytes and go unnoticed.
    window_.PathLbl.SetLeft(4444);
    ASSERT_TRUE(FileSystem::SetAttributes(skin_.SkinFile(), FileSystem::AttrReadOnly));
    EXPECT_FALSE(SaveSkin(window_));
    // Lifted before the checks, because the second save below needs a writable file.
    FileSystem::SetAttributes(skin_.SkinFile(), FileSystem::AttrNormal);
    EXPECT_EQ(skin_.SkinText(), FullSkin());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Title, "PNT - Error Msg");
    EXPECT_NE(boxes.Last().Text.find("read-only"), std::string::npos) << boxes.Last().Text;

    boxes.Clear();
    // The window still holds the edit, so a failed save can be repeated without entering the
    // change again.
    ASSERT_TRUE(SaveSkin(window_));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(ValueOf(skin_.SkinText(), "PATH_BOX", "Left"), "4444");
}

TEST_F(SkinWriterTest, WithoutASkinNothingIsWrittenAndTheUserIsTold)
{
    formstest::ScopedMessageBoxes boxes;
    skin_.WriteSkin(FullSkin());
    // The setting still names the skin, but a folder without its Skin.ini is not a usable one. The
    // save must report this and must not create the file anew.
    ASSERT_TRUE(FileSystem::DeleteFile(skin_.SkinFile()));
    EXPECT_FALSE(SaveSkin(window_));
    EXPECT_FALSE(FileSystem::FileExists(skin_.SkinFile()));
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(SkinWriterTest, PicturesThatDidNotLoadKeepTheirSectionsAsTheFileHasThem)
{
    std::string ini = FullSkin();
    // The search starts at the section header, because eight sections have this key with the same
    // value. The 16 is the length of the text replaced and has to change with it.
    ini.replace(ini.find("PictureUp=up.bmp", ini.find("[SEARCH_BUTTON]")), 16, "PictureUp=broken.bmp");
    ini.replace(ini.find("Picture=logo.bmp"), 16, "Picture=gone.bmp");
    // The two pictures fail in different ways: this file exists but cannot be read as a picture,
    // while gone.bmp is not there.
    skin_.Write("broken.bmp", "no picture here");
    skin_.WriteSkin(ini);
    Apply(1.0f);
    BeginSkinEdit(window_);
    window_.BtnImageBox(3).SetLeft(100);  // the design look moved: still not the skin's
    window_.Logo.SetLeft(7000);
    ASSERT_TRUE(SaveSkin(window_));
    const std::string text = skin_.SkinText();
    // The section is compared as a whole, so even the Left of 100 set above must not appear in it.
    EXPECT_EQ(SectionOf(text, "SEARCH_BUTTON"), SectionOf(ini, "SEARCH_BUTTON"));
    EXPECT_EQ(ValueOf(text, "LOGO_IMAGE", "Picture"), "gone.bmp");
    // The logo is treated differently from a button: its picture name is kept, yet its new
    // position is written.
    EXPECT_EQ(ValueOf(text, "LOGO_IMAGE", "Left"), "7000");
}

// Names that reach outside the skin were refused when it was applied: a save
// copies nothing from where they point and writes them back as they were.
TEST_F(SkinWriterTest, RefusedPictureNamesAreNeitherCopiedNorRenamedAtSave)
{
    for (const char* name : {"outside.bmp", "x.bmp", "y.bmp"})
        ASSERT_TRUE(FileSystem::WriteFileBytes(skin_.Outside() + name, skintest::kBmp8x6));
    const std::string absolute = skin_.Outside() + "outside.bmp";
    std::string ini = FullSkin();
    ini.replace(ini.find("Picture=back.bmp"), 16, "Picture=" + absolute);
    ini.replace(ini.find("Picture=logo.bmp"), 16, "Picture=..\\..\\Pictures\\x.bmp");
    // Looked up after the two replacements above, which change the length of the text before it.
    // The two below start past this position, so it stays valid for both.
    const size_t search = ini.find("[SEARCH_BUTTON]");
    ini.replace(ini.find("PictureDn=dn.bmp", search), 16, "PictureDn=..\\..\\Pictures\\y.bmp");
    ini.replace(ini.find("MouseCursor=pointer.cur", search), 23, "MouseCursor=C:pointer.cur");
    skin_.WriteSkin(ini);
    Apply(1.0f);
    ASSERT_TRUE(SaveSkin(window_));
    ExpectValues(skin_.SkinText(), {{"GUI", "Picture", absolute},
                                    {"LOGO_IMAGE", "Picture", "..\\..\\Pictures\\x.bmp"},
                                    {"SEARCH_BUTTON", "PictureDn", "..\\..\\Pictures\\y.bmp"},
                                    {"SEARCH_BUTTON", "MouseCursor", "C:pointer.cur"}});
    // The last name is the form a copy would take if it were renamed to avoid a file already
    // there.
    for (const char* name : {"outside.bmp", "x.bmp", "y.bmp", "outside (2).bmp"})
        EXPECT_FALSE(FileSystem::FileExists(skin_.Folder() + name)) << name;
}

TEST_F(SkinWriterTest, ButtonFilesComeFromTheFileOrFromTheEditorsPick)
{
    skin_.WriteSkin(FullSkin());
    Apply(1.0f);
    FileSystem::DeleteFile(skin_.Folder() + "dn.bmp");  // PictureDn names a file the folder lacks
    const std::string picked = skin_.Outside() + "hand.cur";
    ASSERT_TRUE(FileSystem::WriteFileBytes(picked, "cursor bytes"));
    // A file from outside the skin is copied into its folder and written by its bare name; the
    // picture on the next line is already in the folder and needs just the name.
    ButtonSkins[6].MouseCursor = picked;
    ButtonSkins[6].PictureUp = skin_.Folder() + "back.bmp";
    ASSERT_TRUE(SaveSkin(window_));
    ExpectValues(skin_.SkinText(), {{"OPTIMIZE_BUTTON", "PictureDn", ""},
                                    {"OPTIMIZE_BUTTON", "MouseCursor", "pointer.cur"},
                                    {"VISITWEB_BUTTON", "MouseCursor", "hand.cur"},
                                    {"VISITWEB_BUTTON", "PictureUp", "back.bmp"}});
    EXPECT_TRUE(FileSystem::FileExists(skin_.Folder() + "hand.cur"));
}

TEST_F(SkinWriterTest, APickedLogoIsCopiedOnceAndNamedBare)
{
    skin_.WriteSkin(FullSkin());
    Apply(1.0f);
    // Fills EditControlRecords, which the next steps write to; Reset leaves a single blank record
    // there.
    BeginSkinEdit(window_);
    const std::string picked = skin_.Outside() + "new.bmp";
    ASSERT_TRUE(FileSystem::WriteFileBytes(picked, skintest::kBmp8x6));
    EditControlRecords[0].Picture = picked;  // Logo comes first
    ASSERT_EQ(EditControlRecords[0].Name, "Logo");
    // An empty name is a valid choice and is written as such, so the old background must not be
    // kept.
    BackgroundPictureFile = "";
    ASSERT_TRUE(SaveSkin(window_));
    EXPECT_EQ(ValueOf(skin_.SkinText(), "LOGO_IMAGE", "Picture"), "new.bmp");
    EXPECT_EQ(ValueOf(skin_.SkinText(), "GUI", "Picture"), "");
    // A file that was not copied reads as empty here and fails the comparison.
    EXPECT_EQ(FileSystem::ReadFileBytes(skin_.Folder() + "new.bmp").value_or(""), skintest::kBmp8x6);
    // Already there: not copied again.
    ASSERT_TRUE(FileSystem::WriteFileBytes(picked, "changed"));
    // The source now has other bytes, so a second copy would replace the picture's content and
    // show in the next check.
    ASSERT_TRUE(SaveSkin(window_));
    EXPECT_EQ(FileSystem::ReadFileBytes(skin_.Folder() + "new.bmp").value_or(""), skintest::kBmp8x6);
}

TEST_F(SkinWriterTest, TransparencyOutsideSixteenBitsIsWrittenBackAsTheFileHadIt)
{
    std::string ini = FullSkin();
    ini.replace(ini.find("Transparency=90"), 15, "Transparency=100000");
    skin_.WriteSkin(ini);
    Apply(1.0f);
    TransparencyPercent = 0;  // the applier could not take it
    // Takes the 0 as the starting value. While it stays 0 the file's own text is kept, and the
    // later 60 differs from it and is written.
    BeginSkinEdit(window_);
    ASSERT_TRUE(SaveSkin(window_));
    EXPECT_EQ(ValueOf(skin_.SkinText(), "GUI", "Transparency"), "100000");
    TransparencyPercent = 60;  // typed in the editor
    ASSERT_TRUE(SaveSkin(window_));
    EXPECT_EQ(ValueOf(skin_.SkinText(), "GUI", "Transparency"), "60");
}

TEST_F(SkinWriterTest, ACentredWindowStaysCentredAndAMovedOneIsWrittenWhereItStands)
{
    // A null left means that the expected text is the window's own position, which depends on the
    // screen and cannot be given as a literal.
    struct Case {
        double moveLeftBy, moveTopBy;
        const char* left;
        const char* top;
    };
    // A shift of 7 still counts as centred and is written as 0, while 300 is a real move. In that
    // row Top must stay 0, so the two directions are judged separately.
    for (const Case& c : {Case{0, 0, "0", "0"}, Case{7, 0, "0", "0"}, Case{300, 0, nullptr, "0"}}) {
        // Written anew for each row, since the save of the row before may have replaced the 0 that
        // makes Apply centre the window.
        skin_.WriteSkin(FullSkin());
        Apply(1.0f);
        window_.SetLeft(window_.Left() + c.moveLeftBy);
        ASSERT_TRUE(SaveSkin(window_));
        const std::string text = skin_.SkinText();
        EXPECT_EQ(ValueOf(text, "GUI", "Left"), c.left ? c.left : SkinNumberText(window_.Left())) << c.moveLeftBy;
        EXPECT_EQ(ValueOf(text, "GUI", "Top"), c.top);
    }
}
