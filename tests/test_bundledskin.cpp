// The data that comes with the program: the settings file and the Default
// skin are complete (every key the program reads is written), their pictures
// and cursor load, the status colours can be told apart, and the skin
// editor's corner stays free.
#include <gtest/gtest.h>

#include "services/Program.h"
#include "recipes/CfgFile.h"
#include "recipes/GameRecipe.h"
#include "recipes/RecipeReader.h"
#include "forms/Controls.h"
#include "forms/Forms.h"
#include "services/cPrivateProfile.h"
#include "skins/ButtonSkin.h"
#include "skins/SkinFile.h"
#include "support/FormsTestUtil.h"

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace mSkinCustomize;

namespace {

std::string ProgramFile(const std::string& name) { return pnt::AppPath() + "\\" + name; }

// The keys a section holds (a key written with an empty value counts).
std::set<std::string> KeysOf(const std::string& ini, const std::string& section)
{
    std::set<std::string> keys;
    for (const std::string& line : cPrivateProfile().GetIniSection(ini, section)) {
        const size_t eq = line.find('=');
        // The key is what stands before the first "=": "Caption=Close" gives "Caption". Lines
        // without one are passed over.
        if (eq != std::string::npos) keys.insert(line.substr(0, eq));
    }
    return keys;
}

std::vector<std::string> Lines(const std::string& ini, const std::string& section)
{
    return cPrivateProfile().GetIniSection(ini, section);
}

class BundledSkin : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running with empty paths.
    void SetUp() override { ASSERT_TRUE(GetCurrentSkinPaths(file_, folder_)); }
    std::string file_, folder_;
};

// The least a button's look can be applied to: a form with one picture and one label.
class ButtonForm : public forms::Form {
public:
    ButtonForm() : forms::Form("ButtonForm"), Image(*this, "BtnImageBox", 0), Label(*this, "BtnLabel", 0) {}
    forms::Image Image;
    forms::Label Label;
};

}  // namespace

TEST_F(BundledSkin, IsTheDefaultSkin)
{
    EXPECT_EQ(file_, ProgramFile("SKINS\\Default\\Skin.ini"));
    EXPECT_EQ(folder_, ProgramFile("SKINS\\Default\\"));
}

TEST_F(BundledSkin, WritesEveryKeyTheProgramReads)
{
    const std::vector<std::string> listKeys = {"Font", "FontSize", "FontStyle", "Left", "Top",
                                               "Width", "Height", "BackColor", "FontColor"};
    // The label boxes need all the list keys and three more of their own.
    std::vector<std::string> labelKeys = listKeys;
    labelKeys.insert(labelKeys.end(), {"BackStyle", "Visible", "Caption"});
    const std::vector<std::string> buttonKeys = {"Caption", "Font", "FontDnColor", "FontSize", "FontStyle",
                                                 "FontUpColor", "Left", "MouseCursor", "PictureDn",
                                                 "PictureUp", "Top", "Visible"};
    struct Section {
        std::string name;
        std::vector<std::string> keys;
    };
    std::vector<Section> sections = {
        {"GUI", {"BackColor", "Height", "Left", "Top", "Width", "Transparency", "Picture", "WindowStyle"}},
        {"LISTVIEW_BOX", listKeys},
        {"RESLIST_BOX", listKeys},
        {"PATH_BOX", labelKeys},
        {"STATUS_BOX", labelKeys},
        {"TITLE", labelKeys},
        {"LOGO_IMAGE", {"Picture", "Left", "Top", "Visible"}},
        {"GAMEDETECTIONCOLOURS", {"GO_Color", "GCNF_Color", "GNO_Color", "GND_Color", "GHNWS_Color"}},
        {"SPLASHSCREEN", {"Picture", "WindowStyle"}},
    };
    // Button sections get their names from ButtonSectionName, so a new button is covered as soon
    // as the count grows.
    for (int i = 0; i < kSkinButtonCount; ++i) sections.push_back({ButtonSectionName(i), buttonKeys});
    for (const Section& s : sections) {
        const std::set<std::string> present = KeysOf(file_, s.name);
        // Only the key's presence is asked for; an empty value is accepted here, and the tests
        // below look at the values that matter.
        for (const std::string& key : s.keys) EXPECT_EQ(present.count(key), 1u) << s.name << " " << key;
    }
    // Opaque at once and round-cornered, window and splash alike.
    EXPECT_EQ(SkinNumber(ReadSkinValue(file_, "GUI", "Transparency")), 100.0);
    EXPECT_EQ(WindowShapeFromStyle(ReadSkinValue(file_, "GUI", "WindowStyle")), WindowShape::RoundRectangle);
    EXPECT_EQ(WindowShapeFromStyle(ReadSkinValue(file_, "SPLASHSCREEN", "WindowStyle")),
              WindowShape::RoundRectangle);
}

TEST_F(BundledSkin, ItsPicturesLoad)
{
    // Picture sizes are compared with the skin's numbers below, so the DPI is fixed and the result
    // does not depend on the screen.
    formstest::ScopedDpi dpi(96);
    for (auto [section, key] : {std::pair{"GUI", "Picture"}, {"LOGO_IMAGE", "Picture"}, {"SPLASHSCREEN", "Picture"}}) {
        const std::string name = ReadSkinValue(file_, section, key);
        // An empty name would leave only the folder's path to load, so it is refused first with
        // the section named.
        ASSERT_NE(name, "") << section;
        std::optional<forms::Picture> p = forms::LoadPicture(SkinFilePath(folder_, name));
        ASSERT_TRUE(p.has_value()) << name;
        EXPECT_FALSE(p->IsEmpty()) << name;
    }
    std::optional<forms::Picture> back =
        forms::LoadPicture(SkinFilePath(folder_, ReadSkinValue(file_, "GUI", "Picture")));
    ASSERT_TRUE(back.has_value());
    // The background has to match the window exactly; a smaller one would leave a strip uncovered
    // and a larger one would be cut.
    EXPECT_EQ(back->Width(), SkinNumber(ReadSkinValue(file_, "GUI", "Width")));
    EXPECT_EQ(back->Height(), SkinNumber(ReadSkinValue(file_, "GUI", "Height")));
}

TEST_F(BundledSkin, EveryButtonReadsAndAppliesCompletely)
{
    formstest::ScopedDpi dpi(96);
    std::set<std::string> captions;
    for (int i = 0; i < kSkinButtonCount; ++i) {
        // Fills the global ButtonSkins entry that the lines below examine, and has to come before
        // ApplyButtonSkin and ShowButtonLook, which are told only the index.
        ASSERT_TRUE(ReadButtonSkin(file_, folder_, i));
        const ButtonSkin& b = ButtonSkins[static_cast<size_t>(i)];
        // The entry holds full paths by now, so they are loaded without joining the skin folder as
        // the test above does.
        for (const std::string& picture : {b.PictureUp, b.PictureDn}) {
            std::optional<forms::Picture> p = forms::LoadPicture(picture);
            ASSERT_TRUE(p.has_value()) << ButtonSectionName(i) << " " << picture;
            EXPECT_FALSE(p->IsEmpty()) << picture;
        }
        // The same picture for both states would load well but show no change when the button is
        // pressed.
        EXPECT_NE(b.PictureUp, b.PictureDn) << ButtonSectionName(i);
        EXPECT_TRUE(forms::LoadCursorFile(b.MouseCursor).has_value()) << b.MouseCursor;
        EXPECT_NE(b.Visible, 0) << ButtonSectionName(i);
        EXPECT_NE(b.FontUpColor, b.FontDnColor) << ButtonSectionName(i);
        EXPECT_GT(b.FontSize, 0) << ButtonSectionName(i);
        captions.insert(b.Caption);

        // A new form for each button, so nothing the previous one set can hide a missing value.
        ButtonForm f;
        ASSERT_TRUE(ApplyButtonSkin(f.Image, f.Label, static_cast<std::int16_t>(i))) << ButtonSectionName(i);
        EXPECT_EQ(f.Image.MousePointer(), 99) << ButtonSectionName(i);
        // Both looks are tried, since each uses a picture and a colour of its own.
        EXPECT_TRUE(ShowButtonLook(f.Image, f.Label, i, true)) << ButtonSectionName(i);
        EXPECT_TRUE(ShowButtonLook(f.Image, f.Label, i, false)) << ButtonSectionName(i);
    }
    // A set ignores the buttons' order. A caption used twice would count once, and the one it
    // replaced would be missing.
    EXPECT_EQ(captions, (std::set<std::string>{"Optimize", "Restore", "Browse", "Search", "View", "How-To",
                                               "Web Site", "Close"}));
    // The entries are global; they are emptied so later tests do not find this skin in them.
    for (ButtonSkin& b : ButtonSkins) b = ButtonSkin();
}

TEST_F(BundledSkin, StatusColoursDifferFromEachOtherAndFromTheListText)
{
    using namespace mOptimize;
    // A marker with a bit set above the 24 bits of a plain RGB colour. A colour that is not loaded
    // keeps it and is caught by the last count below.
    GO_Color = GCNF_Color = GNO_Color = GND_Color = GHNWS_Color = 0x01020304;
    LoadGameDetectionColours(file_);
    const std::set<std::uint32_t> colours = {GO_Color, GCNF_Color, GNO_Color, GND_Color, GHNWS_Color};
    // Equal colours collapse in the set, so five entries mean that no two statuses look alike.
    EXPECT_EQ(colours.size(), 5u);
    EXPECT_EQ(colours.count(0x01020304), 0u);  // every one was read
    for (const char* list : {"LISTVIEW_BOX", "RESLIST_BOX"}) {
        // A status colour equal to the list's text colour could not be told from an ordinary row,
        // and one equal to the background could not be read.
        EXPECT_EQ(colours.count(*SkinColor(ReadSkinValue(file_, list, "FontColor"))), 0u) << list;
        EXPECT_EQ(colours.count(*SkinColor(ReadSkinValue(file_, list, "BackColor"))), 0u) << list;
    }
}

TEST_F(BundledSkin, ControlsStayInsideTheWindowAndOutOfTheEditorsCorner)
{
    const double width = SkinNumber(ReadSkinValue(file_, "GUI", "Width"));
    const double height = SkinNumber(ReadSkinValue(file_, "GUI", "Height"));
    const double corner = 300;  // the skin editor opens from the bottom-left 300 x 300 twips
    struct Box {
        std::string what;
        double left, top, width, height;
    };
    std::vector<Box> boxes;
    // These sections carry their own Width and Height. The buttons and the logo have no such keys
    // and take the size of their picture instead.
    for (const char* s : {"LISTVIEW_BOX", "RESLIST_BOX", "PATH_BOX", "STATUS_BOX", "TITLE"}) {
        boxes.push_back({s, SkinNumber(ReadSkinValue(file_, s, "Left")), SkinNumber(ReadSkinValue(file_, s, "Top")),
                         SkinNumber(ReadSkinValue(file_, s, "Width")), SkinNumber(ReadSkinValue(file_, s, "Height"))});
    }
    formstest::ScopedDpi dpi(96);
    for (int i = 0; i < kSkinButtonCount; ++i) {
        ASSERT_TRUE(ReadButtonSkin(file_, folder_, i));
        const ButtonSkin& b = ButtonSkins[static_cast<size_t>(i)];
        std::optional<forms::Picture> p = forms::LoadPicture(b.PictureUp);
        ASSERT_TRUE(p.has_value());
        // Sized by the up picture, the one loaded here; the down picture does not enter the check.
        boxes.push_back({ButtonSectionName(i), double(b.Left), double(b.Top), p->Width(), p->Height()});
    }
    std::optional<forms::Picture> logo = forms::LoadPicture(SkinFilePath(folder_, ReadSkinValue(file_, "LOGO_IMAGE", "Picture")));
    ASSERT_TRUE(logo.has_value());
    boxes.push_back({"LOGO_IMAGE", SkinNumber(ReadSkinValue(file_, "LOGO_IMAGE", "Left")),
                     SkinNumber(ReadSkinValue(file_, "LOGO_IMAGE", "Top")), logo->Width(), logo->Height()});
    for (const Box& b : boxes) {
        EXPECT_GE(b.left, 0) << b.what;
        EXPECT_GE(b.top, 0) << b.what;
        EXPECT_GT(b.width, 0) << b.what;
        EXPECT_GT(b.height, 0) << b.what;
        // A control may touch the right or bottom edge but not pass it.
        EXPECT_LE(b.left + b.width, width) << b.what;
        EXPECT_LE(b.top + b.height, height) << b.what;
        // Both conditions together mean an overlap with the corner. In a window 6000 high, a box
        // at left 200 ending at 5800 fails, as 200 < 300 and 5800 > 5700; moved to left 300 it
        // passes.
        EXPECT_FALSE(b.left < corner && b.top + b.height > height - corner) << b.what;
    }
    for (ButtonSkin& b : ButtonSkins) b = ButtonSkin();
}

TEST(BundledSettings, HoldEverySectionTheProgramReads)
{
    const std::string ini = ProgramFile("PNT.ini");
    cPrivateProfile profile;
    EXPECT_EQ(profile.GetIniStringValue(ini, "SETUP", "Skin"), "Default");
    EXPECT_EQ(profile.GetIniStringValue(ini, "SETUP", "ShowAllGames"), "False");
    EXPECT_EQ(profile.GetIniStringValue(ini, "SETUP", "VelkorPntWebSite"), "https://pantaro.example.org/");

    const std::vector<std::string> resolutions = Lines(ini, "RESOLUTIONS");
    for (const char* r : {"1920x480", "2400x600", "3072x768", "3840x1024", "5760x1080"})
        EXPECT_NE(std::find(resolutions.begin(), resolutions.end(), r), resolutions.end()) << r;
    const std::string def = profile.GetIniStringValue(ini, "DEFAULTRES", "Default");
    // The default must itself be one of the offered resolutions, or no row of the list would match
    // it.
    EXPECT_NE(std::find(resolutions.begin(), resolutions.end(), def), resolutions.end()) << def;

    // Card maximums: an id, "=", one of the offered resolutions.
    const std::vector<std::string> cards = Lines(ini, "MAXVIDEOCARDRES");
    // Without a minimum, a missing section would let the loop below pass with nothing checked.
    ASSERT_GE(cards.size(), 2u);
    for (const std::string& line : cards) {
        const size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        // The text after "=" must equal an offered resolution exactly, so even a trailing blank
        // fails.
        EXPECT_NE(std::find(resolutions.begin(), resolutions.end(), line.substr(eq + 1)), resolutions.end())
            << line;
    }
    for (const std::string& line : Lines(ini, "NATIVEMSG")) {
        const size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        // At least one character has to follow the "=": "7=" has size 2 and its "=" at 1, and 2 >
        // 2 fails.
        EXPECT_GT(line.size(), eq + 1) << line;
    }
}

TEST(BundledDemoGame, ItsRecipeChangesAnIniFileForEveryOfferedResolution)
{
    const std::string recipe = mOptimize::RecipeFilePath("Pantaro Demo");
    cPrivateProfile profile;
    // The last part of the path, InstallPath, is a registry value and not a key; the test below
    // reads it that way.
    EXPECT_EQ(profile.GetIniStringValue(recipe, "GAMEINFO", "GAMELOC"),
              "HKEY_CURRENT_USER\\Software\\PantaroDemo\\InstallPath");
    EXPECT_EQ(profile.GetIniStringValue(recipe, "CFG", "CFG.1"), "video.ini");
    EXPECT_EQ(mOptimize::GetModificationMethod(Lines(recipe, "CFG.1")), mOptimize::kMethodPrivProfile);
    const std::set<std::string> values = KeysOf(recipe, "RESDEPENDENT.1");
    // A resolution added to PNT.ini needs a line in the recipe's RESDEPENDENT.1 too, or the demo
    // game has no value for it.
    for (const std::string& r : Lines(ProgramFile("PNT.ini"), "RESOLUTIONS"))
        EXPECT_EQ(values.count(r), 1u) << r;
}

// Runs where tools/install-demo.sh has installed the game into this prefix.
TEST(BundledDemoGame, IsFoundWhereTheInstallScriptPutIt)
{
    char folder[MAX_PATH] = "";
    // Passed in as the buffer's size in bytes; RegGetValueA overwrites it with the size it used.
    DWORD size = sizeof folder;
    if (RegGetValueA(HKEY_CURRENT_USER, "Software\\PantaroDemo", "InstallPath", RRF_RT_REG_SZ, nullptr, folder,
                     &size) != ERROR_SUCCESS)
        GTEST_SKIP() << "the demo game is not installed in this prefix";
    // Must be set before ReadRecipe, because the mods it returns already have the keywords
    // replaced by numbers.
    mOptimize::SelectedWidth = 3840;
    mOptimize::SelectedHeight = 1024;
    const GameRecipe game = mOptimize::ReadRecipe("Pantaro Demo");
    EXPECT_EQ(game.GameFolder, folder);
    ASSERT_EQ(game.CfgFiles.size(), 1u);
    // The stored folder has no backslash at its end, so one is added before the file name.
    EXPECT_EQ(game.CfgFiles[0].Path, std::string(folder) + "\\video.ini");
    // Each mod reads "section,key=value". Width and height come from the selection, and 105 is the
    // recipe's own value for 3840x1024.
    EXPECT_EQ(game.CfgFiles[0].Mods,
              (std::vector<std::string>{"Video,Width=3840", "Video,Height=1024", "Video,FieldOfView=105"}));
}
