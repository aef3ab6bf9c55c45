// The skin file: which skin is current (fallback, refused names), the value
// forms and what missing keys give, the status colours, picture names and the
// control-to-section map.
#include <gtest/gtest.h>

#include "recipes/GameRecipe.h"
#include "services/SystemError.h"
#include "skins/SkinFile.h"
#include "support/FormsTestUtil.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

using namespace mSkinCustomize;

namespace {

// A program folder of its own: PNT.ini and a SKINS folder with the skins a
// test makes.
class SkinFolders : public ::testing::Test {
protected:
    // The folder has to exist before its path is handed to appPath_. SKINS is made here because
    // CreateDirectoryA creates one level only, so MakeSkin would fail without it.
    SkinFolders() : appPath_(dir_.Path()) { CreateDirectoryA((dir_.Path() + "\\SKINS").c_str(), nullptr); }

    // The text is the whole settings file, so a test can call this again to move on to another
    // skin name, as the loop over refused names does.
    void SetSkinSetting(const std::string& skin) { dir_.Write("PNT.ini", "[SETUP]\r\nSkin=" + skin + "\r\n"); }
    // SKINS\<name>\, with a Skin.ini holding the text when it is given.
    std::string MakeSkin(const std::string& name, const std::optional<std::string>& ini = std::string())
    {
        const std::string folder = dir_.Path() + "\\SKINS\\" + name;
        CreateDirectoryA(folder.c_str(), nullptr);
        // The default argument is an empty text, not an empty optional: MakeSkin("Blue") still
        // gets a Skin.ini with nothing in it, and only an explicit std::nullopt leaves the folder
        // without one.
        if (ini) dir_.Write("SKINS\\" + name + "\\Skin.ini", *ini);
        // The closing backslash lets callers append "Skin.ini" directly and matches the form
        // GetCurrentSkinPaths gives for its folder.
        return folder + "\\";
    }
    std::string Root() const { return dir_.Path(); }

    // Must stay declared before appPath_, whose initializer reads its path; in reverse order the
    // path would be taken from an object not yet built.
    formstest::ScopedTempDir dir_;
    formstest::ScopedAppPath appPath_;
};

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size test comes first because the sizes are unsigned: for a tail longer than the text
    // the subtraction would wrap to a huge position and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Two usable skins exist, so a lookup that ignored the setting and took some folder from the
// listing could not be relied on to pass.
TEST_F(SkinFolders, TheSkinOfTheSettingIsFound)
{
    MakeSkin("Blue");
    MakeSkin("Red");
    SetSkinSetting("Blue");
    std::string file, folder;
    ASSERT_TRUE(GetCurrentSkinPaths(file, folder));
    EXPECT_EQ(file, Root() + "\\SKINS\\Blue\\Skin.ini");
    EXPECT_EQ(folder, Root() + "\\SKINS\\Blue\\");
}

TEST_F(SkinFolders, AMissingSkinFallsBackToAnotherFolderButNeverToFonts)
{
    MakeSkin("FONTS", std::string("[GUI]\r\n"));  // a Skin.ini there does not make it a skin
    MakeSkin("Red");
    // No folder of this name exists, which forces the search through SKINS; the fonts folder then
    // has to be skipped although it holds a Skin.ini.
    SetSkinSetting("Gone");
    std::string file, folder;
    ASSERT_TRUE(GetCurrentSkinPaths(file, folder));
    EXPECT_EQ(folder, Root() + "\\SKINS\\Red\\");
    EXPECT_EQ(file, Root() + "\\SKINS\\Red\\Skin.ini");
}

// Uses no fixture, because each row needs a program folder without leftovers from the row before.
TEST(SkinPaths, NoSkinIsFoundWithoutAUsableFolder)
{
    struct Case {
        const char* what;
        const char* setting;  // nullptr: no PNT.ini at all
        const char* folder;   // a folder made under SKINS, "" none
        bool withIni;
    } cases[] = {
        {"only FONTS", "Gone", "FONTS", true},
        {"Fonts in another case, without Skin.ini", "Gone", "Fonts", false},
        {"the named folder has no Skin.ini and nothing else", "Bare", "Bare", false},
        {"an empty setting has no fallback", "", "Blue", true},
        {"no settings file", nullptr, "Blue", true},
    };
    // Both rows with Blue offer a skin the fallback could take, so their failure shows that the
    // search needs a setting that names something. The two fonts rows show that the exclusion
    // ignores case and does not depend on a Skin.ini.
    for (const Case& c : cases) {
        formstest::ScopedTempDir own;
        formstest::ScopedAppPath app(own.Path());
        CreateDirectoryA((own.Path() + "\\SKINS").c_str(), nullptr);
        CreateDirectoryA((own.Path() + "\\SKINS\\" + c.folder).c_str(), nullptr);
        if (c.withIni) own.Write(std::string("SKINS\\") + c.folder + "\\Skin.ini", "[GUI]\r\n");
        if (c.setting) own.Write("PNT.ini", std::string("[SETUP]\r\nSkin=") + c.setting + "\r\n");
        // Recognisable texts instead of empty ones: a failed lookup must leave both outputs as the
        // caller passed them, and clearing them would go unnoticed if they started empty.
        std::string file = "file as passed", folder = "folder as passed";
        EXPECT_FALSE(GetCurrentSkinPaths(file, folder)) << c.what;
        EXPECT_EQ(file, "file as passed") << c.what;
        EXPECT_EQ(folder, "folder as passed") << c.what;
    }
}

// When the skin has to be looked for and the skins folder cannot be listed,
// the user is told the system's number and description, once.
TEST(SkinPaths, ASkinsFolderThatCannotBeListedIsReported)
{
    struct Case {
        const char* what;
        bool skinsIsFile;  // else there is no SKINS at all
    };
    // The second row expects a box of its own, so telling a failure once must not silence reports
    // for another program folder later in the same process.
    for (const Case& c : {Case{"no skins folder", false}, Case{"a file named SKINS", true}}) {
        SCOPED_TRACE(c.what);
        formstest::ScopedTempDir own;
        formstest::ScopedAppPath app(own.Path());
        // The setting has to name a skin, since an empty or absent one ends the lookup before the
        // folder is listed.
        own.Write("PNT.ini", "[SETUP]\r\nSkin=Blue\r\n");
        if (c.skinsIsFile) own.Write("SKINS", "not a folder");
        formstest::ScopedMessageBoxes boxes(forms::vbOK);
        std::string file = "as passed", folder = "as passed";
        EXPECT_FALSE(GetCurrentSkinPaths(file, folder));
        EXPECT_EQ(file, "as passed");
        ASSERT_EQ(boxes.Count(), 1u);
        const std::string text = boxes.Last().Text;
        const size_t crlf = text.find("\r\n");
        ASSERT_NE(crlf, std::string::npos) << text;
        // strtoul stops at the carriage return, so this reads the first line alone. Turning the
        // number back into text below then proves that the line holds nothing but its digits.
        const unsigned long code = std::strtoul(text.c_str(), nullptr, 10);
        EXPECT_NE(code, 0u) << text;
        EXPECT_EQ(text.substr(0, crlf), std::to_string(code));
        EXPECT_EQ(text.substr(crlf + 2), pnt::SystemErrorDescription(code));
        // Without this check an empty description on both sides of the comparison above would
        // pass.
        EXPECT_FALSE(text.substr(crlf + 2).empty());
        EXPECT_EQ(boxes.Last().Title, "PNT");
        EXPECT_EQ(boxes.Last().Style, static_cast<unsigned>(forms::vbOKOnly));
        // The splash and the main window both look: the same failure is told once.
        EXPECT_FALSE(GetCurrentSkinPaths(file, folder));
        EXPECT_EQ(boxes.Count(), 1u);
    }
}

TEST_F(SkinFolders, ASkinNameThatLeavesTheSkinsFolderIsRefused)
{
    // A skin outside SKINS that each name would reach, and a usable skin
    // inside that the fallback could take: a refused name takes neither.
    CreateDirectoryA((Root() + "\\Outside").c_str(), nullptr);
    dir_.Write("Outside\\Skin.ini", "[GUI]\r\n");
    MakeSkin("Blue");
    // "Blue/" and "Blue\" lead to a skin that is present and are refused all the same, so the rule
    // concerns the form of the name and not just the place it ends at. "C:Outside" has no
    // separator and is caught by its drive part.
    for (const char* name : {"..\\Outside", "../Outside", "Blue\\..\\..\\Outside", "..", "Blue/",
                             "C:\\Windows", "C:Outside", "Blue\\"}) {
        SetSkinSetting(name);
        std::string file, folder;
        EXPECT_FALSE(GetCurrentSkinPaths(file, folder)) << name;
        EXPECT_EQ(folder, "") << name;
    }
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Eight hexadecimal digits fill
// the 32 bits and may turn negative, nine are refused; blanks around the number are allowed, other
// text after it is not.
TEST(SkinValues, WholeNumberTextTakesOnlyAWholeNumber)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {"65280", 65280},
        {"  65280  ", 65280},
        {"-7", -7},
        {"2.5", 2},
        {"3.5", 4},
        {"1e3", 1000},
        {"&H10", 16},
        {"&hff00", 65280},
        {"&H8000000F", static_cast<std::int32_t>(0x8000000Fu)},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"255 red", std::nullopt},
        {"red", std::nullopt},
        {"&H", std::nullopt},
        {"&HG1", std::nullopt},
        {"&H123456789", std::nullopt},
        {"2147483648", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
    };
    // The optionals are compared as such, so a refused text cannot pass for the number 0.
    for (const Case& c : cases) EXPECT_EQ(WholeNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(SkinValues, NumbersBeyond32BitsAreNoValue)
{
    // The half goes to the even neighbour here too: 1200.5 gives 1200 and -0.5 gives 0. The limits
    // below are tested one step past either end of the signed range.
    EXPECT_EQ(ToInt32(1200.5), 1200);
    EXPECT_EQ(ToInt32(-0.5), 0);
    EXPECT_EQ(ToInt32(2147483647.0), INT32_MAX);
    EXPECT_EQ(ToInt32(2147483648.0), std::nullopt);
    EXPECT_EQ(ToInt32(-2147483649.0), std::nullopt);
    EXPECT_EQ(ToInt32(1e300), std::nullopt);
    // A system colour reads the same in its signed and its hexadecimal form.
    EXPECT_EQ(SkinColor("-2147483633"), 0x8000000Fu);
    // 0x8000000F is 2147483663; less 4294967296 that is -2147483633, the signed text of the line
    // before.
    EXPECT_EQ(SkinColor("&H8000000F"), 0x8000000Fu);
    // This is 2 to the power of 32. Cut to 32 bits it would become 0 and read as black, so it has
    // to be refused instead.
    EXPECT_EQ(SkinColor("4294967296"), std::nullopt);
    // Differs from WholeNumber, which gives no value for an empty text: a missing colour key
    // therefore reads as black.
    EXPECT_EQ(SkinColor(""), 0u);
    // A decimal comma ends the number.
    EXPECT_EQ(SkinNumber("8,25"), 8.0);
}

// Case is ignored and one blank between the two words is accepted, but two are not. An unknown
// word is no error and gives the plain rectangle, which includes "ellipse" with a double l.
TEST(SkinValues, WindowStyleWords)
{
    struct Case {
        const char* word;
        WindowShape shape;
    } cases[] = {
        {"elipse", WindowShape::Ellipse},         {"ELIPSE", WindowShape::Ellipse},
        {"ellipse", WindowShape::Rectangle},      {"roundrectangle", WindowShape::RoundRectangle},
        {"Round Rectangle", WindowShape::RoundRectangle}, {"round  rectangle", WindowShape::Rectangle},
        {"rectangle", WindowShape::Rectangle},    {"", WindowShape::Rectangle},
        {"square", WindowShape::Rectangle},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowShapeFromStyle(c.word), c.shape) << c.word;
}

TEST(SkinValues, APictureJoinsTheSkinFolderWithOneSeparator)
{
    EXPECT_EQ(SkinFilePath("C:\\P\\SKINS\\Blue\\", "back.gif"), "C:\\P\\SKINS\\Blue\\back.gif");
    EXPECT_EQ(SkinFilePath("C:\\P\\SKINS\\Blue\\", "\\back.gif"), "C:\\P\\SKINS\\Blue\\back.gif");
    EXPECT_EQ(SkinFilePath("C:\\P\\SKINS\\Blue", "back.gif"), "C:\\P\\SKINS\\Blue\\back.gif");
    // An empty picture name gives the folder itself, so whether a picture is named must be tested
    // on the name and not on the joined path.
    EXPECT_EQ(SkinFilePath("C:\\P\\SKINS\\Blue\\", ""), "C:\\P\\SKINS\\Blue\\");
}

// Index -1 stands for a control that is not part of an array. Button indexes run from 0 to 7, and
// the rows with 8 and -1 test both ends of that range.
TEST(SkinValues, ControlsSelectTheirSections)
{
    struct Case {
        const char* name;
        int index;
        const char* section;
        SkinControlKind kind;
    } cases[] = {
        {"GameList", -1, "LISTVIEW_BOX", SkinControlKind::ListBox},
        {"RESLISTBOX", -1, "RESLIST_BOX", SkinControlKind::ListBox},
        {"PathLbl", -1, "PATH_BOX", SkinControlKind::Label},
        {"StatusLbl", -1, "STATUS_BOX", SkinControlKind::Label},
        {"TitleLabel", -1, "TITLE", SkinControlKind::Label},
        {"Logo", -1, "LOGO_IMAGE", SkinControlKind::Image},
        {"BtnImageBox", 0, "OPTIMIZE_BUTTON", SkinControlKind::Button},
        {"BtnImageBox", 6, "VISITWEB_BUTTON", SkinControlKind::Button},
        {"BtnImageBox", 7, "CLOSE_BUTTON", SkinControlKind::Button},
        {"BtnImageBox", 8, "", SkinControlKind::None},
        {"BtnImageBox", -1, "", SkinControlKind::None},
        {"BtnLabel", 0, "", SkinControlKind::None},
        {"DragFormBar", -1, "", SkinControlKind::None},
    };
    for (const Case& c : cases) {
        SkinSection s = SkinSectionOf(c.name, c.index);
        EXPECT_EQ(s.Name, c.section) << c.name << " " << c.index;
        EXPECT_EQ(s.Kind, c.kind) << c.name << " " << c.index;
    }
}

TEST_F(SkinFolders, StatusColoursReadTheirTwoValueForms)
{
    // The same text "255 red" is given to two keys on purpose: GO_Color takes the leading number,
    // while GND_Color wants a whole number and refuses it.
    const std::string folder = MakeSkin("Blue", std::string("[GAMEDETECTIONCOLOURS]\r\n"
                                                            "GO_Color=255 red\r\n"
                                                            "GCNF_Color=&H8000000F\r\n"
                                                            "GNO_Color=12.5\r\n"
                                                            "GND_Color=255 red\r\n"
                                                            "GHNWS_Color= 65280 \r\n"));
    using namespace mOptimize;
    // 7 is neither in the file nor the 0 of a missing key, so a colour that still holds 7 was left
    // alone.
    GO_Color = GCNF_Color = GNO_Color = GND_Color = GHNWS_Color = 7;
    LoadGameDetectionColours(folder + "Skin.ini");
    EXPECT_EQ(GO_Color, 255u);
    EXPECT_EQ(GCNF_Color, 0x8000000Fu);
    EXPECT_EQ(GNO_Color, 12u);
    EXPECT_EQ(GND_Color, 7u);  // not a whole number: left as it was
    EXPECT_EQ(GHNWS_Color, 65280u);

    dir_.Write("SKINS\\Blue\\Skin.ini", "[GAMEDETECTIONCOLOURS]\r\nGNO_Color=13.5\r\nGO_Color=1e20\r\n");
    // The colours outlive the first load; without this reset the values read from the earlier text
    // would hide which ones the second load leaves alone.
    GO_Color = GCNF_Color = GNO_Color = GND_Color = GHNWS_Color = 7;
    LoadGameDetectionColours(folder + "Skin.ini");
    EXPECT_EQ(GNO_Color, 14u);
    EXPECT_EQ(GO_Color, 7u);    // beyond 32 bits: left as it was
    EXPECT_EQ(GCNF_Color, 0u);  // missing: black
    EXPECT_EQ(GND_Color, 7u);   // missing: left as it was
    EXPECT_EQ(GHNWS_Color, 7u);
}

TEST_F(SkinFolders, SkinPicturesByObjectName)
{
    MakeSkin("Blue", std::string("[GUI]\r\nPicture=back.gif\r\n[LOGO_IMAGE]\r\nPicture=logo.bmp\r\n"));
    SetSkinSetting("Blue");
    // The flag makes no difference for these names, and the button array has no picture to give by
    // name alone in either state.
    for (bool down : {false, true}) {
        EXPECT_EQ(GetSkinPicture("GUI", down), "back.gif");
        EXPECT_EQ(GetSkinPicture("gui", down), "back.gif");
        EXPECT_EQ(GetSkinPicture("LOGO", down), "logo.bmp");
        EXPECT_EQ(GetSkinPicture("BtnImageBox", down), "");
    }
    // With no skin set there is no file to read, and the answer is an empty name instead of a
    // failure.
    SetSkinSetting("");
    EXPECT_EQ(GetSkinPicture("gui", false), "");
}

TEST_F(SkinFolders, ReadSkinValueGivesEmptyForMissingKeys)
{
    const std::string folder = MakeSkin("Blue", std::string("[GUI]\r\nWidth=9600\r\n"));
    // Section and key are found whatever their case, here "gui" for [GUI] and "WIDTH" for Width.
    EXPECT_EQ(ReadSkinValue(folder + "Skin.ini", "gui", "WIDTH"), "9600");
    EXPECT_EQ(ReadSkinValue(folder + "Skin.ini", "GUI", "Height"), "");
    EXPECT_EQ(ReadSkinValue(folder + "Skin.ini", "TITLE", "Caption"), "");
    // A missing key reads as empty and an empty text as 0, so a missing height and a height of 0
    // look the same to the caller.
    EXPECT_EQ(SkinNumber(ReadSkinValue(folder + "Skin.ini", "GUI", "Height")), 0.0);
    EXPECT_TRUE(EndsWith(folder, "\\SKINS\\Blue\\"));
}
