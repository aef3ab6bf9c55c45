// The skin file: where the current skin lives, how its values read, the
// status colours it gives the game list, and its picture names.
//
// A skin is SKINS\<name>\ in the program folder with one Skin.ini and the
// pictures and cursors it names by bare file name. The file has no defaults:
// a missing key reads as "" and each value form below says what "" gives.
#pragma once

#include "services/cPrivateProfile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mSkinCustomize {

// The one INI reader of the skin module: every read of Skin.ini and of the
// settings file by skin code goes through it. Created on first use.
cPrivateProfile& SkinPrivProfile();

// The skin's density factor (96 / the desktop's logical pixels per inch):
// skin positions, sizes and font sizes are multiplied by it. 1 until a skin
// is applied.
extern float DpiScaleFactor;

// A name that stays inside its folder: a skin name inside SKINS, a picture
// or cursor name inside the skin folder. False for a name holding "\", "/",
// ":" or "..", which could climb out of the folder or name another drive.
bool IsPlainSkinName(const std::string& name);

// Finds the current skin from [SETUP] Skin of PNT.ini in the program folder.
// True: szSkinFile is the full path of the skin's Skin.ini, szSkinFolder the
// full path of its folder ending in "\". False (both left as passed): the
// setting is empty, names something outside SKINS (it holds "\", "/", ":" or
// ".."), or neither the named skin nor the first sub-folder of SKINS that is
// not "FONTS" holds a Skin.ini. When SKINS has to be listed and cannot be
// (missing, not a folder, no access), a box (OK, the program's title) shows
// the system error's number, a line break and its description, once for the
// same failure in a row, and the answer is False.
bool GetCurrentSkinPaths(std::string& szSkinFile, std::string& szSkinFolder);

// The bare file name of the picture the current skin gives an object: "gui"
// the [GUI] Picture, "logo" the [LOGO_IMAGE] Picture (names compared without
// regard to case); "" for any other name or when no skin is found. bDown has
// no effect.
std::string GetSkinPicture(const std::string& sObjectName, bool bDown);

// Sets the program-wide status colours (GO_Color ... GHNWS_Color) from the
// skin file's [GAMEDETECTIONCOLOURS]. GO_Color, GCNF_Color and GNO_Color take
// the leading number (a missing key gives 0, black); GND_Color and
// GHNWS_Color take the whole-number text and keep their value when it is
// missing or not a number. Each colour is independent of the others.
void LoadGameDetectionColours(const std::string& szSkinFile);

// The game list tells a game's state by its row's colour, so no two states
// may share one (a skin without its colours leaves every state black, and
// each game would read as one of native support). Each status colour equal to
// one before it (in the order GO, GCNF, GNO, GND, GHNWS) is moved to the
// nearest free colour that looks the same: its red value changed by at most 7,
// a system colour first resolved to the colour it stands for.
void KeepStatusColoursApart();

// A file named by the skin, joined to the skin folder: exactly one "\"
// between the two ("" name gives the folder itself).
std::string SkinFilePath(const std::string& szSkinFolder, const std::string& sFileName);

// One key of the skin file as text ("" when missing).
std::string ReadSkinValue(const std::string& szSkinFile, const std::string& sSection,
                          const std::string& sKey);

// While one lives, ReadSkinValue answers for its skin file from the copy it
// read when it was made, with the same answers. Applying a skin asks the file
// for some 150 values, and each read of the platform parses the whole file.
// For readers only: nothing may write the file meanwhile.
class SkinFileReading {
public:
    explicit SkinFileReading(const std::string& szSkinFile);
    ~SkinFileReading();
    SkinFileReading(const SkinFileReading&) = delete;
    SkinFileReading& operator=(const SkinFileReading&) = delete;

private:
    friend std::string ReadSkinValue(const std::string&, const std::string&, const std::string&);
    SkinFileReading* outer_;
    std::string file_;
    cProfileSnapshot snapshot_;
};

// The sections and keys of the skin file, one name each for its readers and
// its writer (the control sections come from SkinSectionOf and
// ButtonSectionName).
inline constexpr const char* kGuiSection = "GUI";
inline constexpr const char* kStatusColoursSection = "GAMEDETECTIONCOLOURS";
inline constexpr const char* kSplashSection = "SPLASHSCREEN";
// The sections of the main window's named controls.
inline constexpr const char* kGameListSection = "LISTVIEW_BOX";
inline constexpr const char* kResListSection = "RESLIST_BOX";
inline constexpr const char* kPathSection = "PATH_BOX";
inline constexpr const char* kStatusSection = "STATUS_BOX";
inline constexpr const char* kTitleSection = "TITLE";
inline constexpr const char* kLogoSection = "LOGO_IMAGE";
namespace SkinKey {
inline constexpr const char* BackColor = "BackColor";
inline constexpr const char* BackStyle = "BackStyle";
inline constexpr const char* Caption = "Caption";
inline constexpr const char* Font = "Font";
inline constexpr const char* FontColor = "FontColor";
inline constexpr const char* FontDnColor = "FontDnColor";
inline constexpr const char* FontSize = "FontSize";
inline constexpr const char* FontStyle = "FontStyle";
inline constexpr const char* FontUpColor = "FontUpColor";
inline constexpr const char* Height = "Height";
inline constexpr const char* Left = "Left";
inline constexpr const char* MouseCursor = "MouseCursor";
inline constexpr const char* Picture = "Picture";
inline constexpr const char* PictureDn = "PictureDn";
inline constexpr const char* PictureUp = "PictureUp";
inline constexpr const char* Top = "Top";
inline constexpr const char* Transparency = "Transparency";
inline constexpr const char* Visible = "Visible";
inline constexpr const char* Width = "Width";
inline constexpr const char* WindowStyle = "WindowStyle";
inline constexpr const char* GO_Color = "GO_Color";
inline constexpr const char* GCNF_Color = "GCNF_Color";
inline constexpr const char* GNO_Color = "GNO_Color";
inline constexpr const char* GND_Color = "GND_Color";
inline constexpr const char* GHNWS_Color = "GHNWS_Color";
}  // namespace SkinKey

// Value forms of the skin file.
// Leading number (0 when there is none).
double SkinNumber(const std::string& text);
// A number made a 32-bit integer, halves to even; nullopt beyond 32 bits, so
// the caller skips that store.
std::optional<std::int32_t> ToInt32(double value);
// A colour: the leading number rounded; the 32-bit pattern is kept, so both
// the signed (-2147483633) and the unsigned (&H8000000F) form of a system
// colour give the same value. nullopt beyond 32 bits.
std::optional<std::uint32_t> SkinColor(const std::string& text);
// Whole-number text: the entire text (blanks around it ignored) is a decimal
// number (rounded, halves to even) or "&H" and hexadecimal digits; nullopt
// for an empty or non-numeric text and beyond 32 bits.
std::optional<std::int32_t> WholeNumber(const std::string& text);

// The window shapes a WindowStyle word selects ("elipse", so spelt;
// "roundrectangle" or "round rectangle"; anything else is a rectangle). The
// word is compared without regard to case.
enum class WindowShape { Rectangle, RoundRectangle, Ellipse };
WindowShape WindowShapeFromStyle(const std::string& sWindowStyle);

// The number of skinned buttons and the section of button iIndex (0
// OPTIMIZE_BUTTON ... 7 CLOSE_BUTTON); "" for an index outside 0 to 7.
constexpr int kSkinButtonCount = 8;
std::string ButtonSectionName(int iIndex);

// Control sections: the main window's named controls and the section of the
// skin file each one reads (the button images by their index).
enum class SkinControlKind { None, ListBox, Label, Image, Button };
struct SkinSection {
    std::string Name;  // "" when the control has none
    SkinControlKind Kind = SkinControlKind::None;
};
// The section of a control by its name (compared without regard to case)
// and, for BtnImageBox, its index 0 to 7; any other control, or another
// index, has none.
SkinSection SkinSectionOf(const std::string& sControlName, int iIndex);

}  // namespace mSkinCustomize
