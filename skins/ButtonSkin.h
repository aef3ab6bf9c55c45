// The looks of the eight skinned buttons. A button is a picture with a
// caption label over it; its skin section gives the pictures for the released
// and pressed states, the position, visibility, cursor, and the caption's
// text, font and two colours. The records are read once per applied skin and
// drawn from by the main window's button timer.
#pragma once

#include "forms/Controls.h"
#include "forms/Forms.h"
#include "skins/SkinFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mSkinCustomize {

// The size of a button drawn plain, because its released picture did not
// load: the main window's design size of a button, in twips.
constexpr double kPlainButtonWidth = 1800;
constexpr double kPlainButtonHeight = 480;
// The largest font size a skin can give, points: beyond it no text of a
// control would fit, and the control keeps the size it has.
constexpr double kLargestFontSize = 72;

struct ButtonSkin {
    std::string Caption;
    std::string Font;
    std::int32_t FontSize = 0;  // points, before DpiScaleFactor
    std::string FontStyle;      // the style word as read
    std::int32_t FontUpColor = 0;
    std::int32_t FontDnColor = 0;
    std::int32_t Left = 0;      // image position in twips, never scaled
    std::string MouseCursor;    // full paths: skin folder + name
    std::string PictureDn;
    std::string PictureUp;
    std::int32_t Top = 0;
    std::int32_t LabelOffsetX = 0;  // caption position relative to Left / Top
    std::int32_t LabelOffsetY = 0;
    std::int32_t Visible = 1;   // 0 hidden, any other value shown (as designed)
    // The pictures as loaded (the released one by ApplyButtonSkin, the
    // pressed one at its first press; empty until then or when they did not
    // load); a press shows these while the paths above still name them.
    forms::Picture LoadedUp;
    forms::Picture LoadedDn;
};

// The records of buttons 0 (Optimize) to 7 (Close).
extern std::array<ButtonSkin, kSkinButtonCount> ButtonSkins;
// The record of button iIndex; nullptr for an index outside 0 to 7.
ButtonSkin* FindButtonSkin(int iIndex);

// The path of a picture or cursor that the skin names: the skin folder
// joined with the name. A name that would reach outside the folder (see
// IsPlainSkinName) is refused as a missing one is: the folder alone is
// answered, which loads as nothing, and the name is noted as not loaded.
std::string SkinOwnFilePath(const std::string& szSkinFolder, const std::string& sFileName);

// The names of the skin's pictures (and refused cursor names) that could not
// be loaded since ClearUnloadedPictures, each once, in the order met; the
// start-up names them to the user in one box.
const std::vector<std::string>& UnloadedPictures();
void ClearUnloadedPictures();
// Notes a name (a bare name or a path, of which the file name is kept); an
// empty name is no picture and is not noted.
void NoteUnloadedPicture(const std::string& sName);

// Reads the button's section of the skin file into ButtonSkins(iIndex); a
// number that is missing, unreadable or does not fit 32 bits leaves its
// field as it was (the skin applier first puts the button's own place there). False (nothing
// read) for an index outside 0 to 7.
bool ReadButtonSkin(const std::string& szSkinFile, const std::string& szSkinFolder, int iIndex);

// Applies ButtonSkins(iIndex) to the button's picture and caption: picture,
// position, visibility, caption, font, released colour, cursor, centring.
// A released picture that cannot be loaded does not stop the others: the
// image then has no picture and is drawn with a plain face of
// kPlainButtonWidth x kPlainButtonHeight (dark under a light caption colour,
// the system's button face under a dark one), so the caption shows and the
// button takes clicks at its own place; its name is noted with
// NoteUnloadedPicture, as is the pressed picture's when that file is missing
// or no picture by its first bytes (forms::LooksLikePictureFile: the pressed
// picture itself is loaded at the first press). A cursor
// file is loaded once for all the buttons that name it (again when it
// changes). False when the released picture did not load or the index is
// outside 0 to 7.
bool ApplyButtonSkin(forms::Image& image, forms::Label& label, std::int16_t iIndex);

// Centres the caption on the picture (a caption larger than the picture is
// cut to its size), places it at the record's position plus the offsets and
// records the offsets. False for an index outside 0 to 7.
bool CenterButtonLabel(forms::Image& image, forms::Label& label, std::int16_t iIndex);

// The pressed (bPressed) or released look of the button from its record:
// caption colour, caption position (pressed: 10 twips right and down) and
// picture. A picture that cannot be loaded leaves the one shown and is
// answered false; nothing is reported to the user, so a broken skin costs no
// box per timer tick. A button drawn plain keeps its plain face, sunken while
// pressed, and loads no picture. False too for an index outside 0 to 7
// (nothing done).
bool ShowButtonLook(forms::Image& image, forms::Label& label, int iIndex, bool bPressed);

// A FontStyle word applied to a control's font: "regular" clears italic and
// bold, "italic" and "bold" set only their own, "bolditalic" sets both
// (compared without regard to case). False, and nothing changed, for any
// other word.
bool ApplyFontStyle(forms::Control& control, const std::string& sFontStyle);

// The style word of a control's font: "BoldItalic", "Italic", "Bold" or
// "Regular".
std::string GetFontStyleName(const forms::Control& control);

}  // namespace mSkinCustomize
