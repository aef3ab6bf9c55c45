// Writing the main window's look back into the current skin's Skin.ini: the
// inverse of applying a skin. Section GUI first, then each control's section
// in the window's control order. Never written: WindowStyle, TITLE's Caption,
// BackStyle and Visible of the list boxes, GAMEDETECTIONCOLOURS, SPLASHSCREEN.
//
// Positions, sizes and font sizes are written divided by DpiScaleFactor (the
// appliers multiply them by it; the button images' positions are not
// scaled), so saving and applying again leaves every control where it was at
// any density. Numbers are decimal text with "." as the only decimal point,
// whatever the locale, so the reader takes them back whole.
//
// Written from the skin, not from the window, unless the editor changed them
// since edit mode began (the selected game sets them over the skin): a
// button's Visible (from its button record), the Caption of PATH_BOX and
// STATUS_BOX, PATH_BOX's FontColor and STATUS_BOX's BackColor (left as the
// file has them). Also left as the file has them: every key of a button
// whose released picture does not load (its look was never applied), the
// logo's Picture while the skin's logo does not load, an out-of-range
// Transparency, and GUI Left / Top of 0 (centred) while the window stands
// centred.
//
// GUI's Picture is the bare name of the background in the skin folder: the
// editor copies a picked background there at its pick (SkinEditorPanel.h,
// PlacePictureInSkin); one it could not copy then is placed at save by the
// same rule, never under the name of another picture, or the key keeps the
// file's value.
//
// A button's MouseCursor, PictureUp and PictureDn come from its button
// record: unchanged (the skin folder joined to the file's value) they are
// written back as the file has them, emptied when the skin folder lacks the
// file; a record changed by the editor to another file (a full path) has
// that file copied into the skin folder unless a file of its name is there,
// and its bare name written, as for the logo.
#pragma once

#include "forms/Forms.h"

#include <string>

namespace mSkinCustomize {

// Writes the whole skin of the window. The file is rewritten in one step
// from a scratch copy, so it holds either the old or the new skin, never a
// part. False, after one error box ("PNT - Error Msg"), when there is no
// current skin or its file cannot be read or written (read-only, missing
// folder); the skin file is then unchanged. Picture copies into the skin
// folder that fail are skipped without a word.
bool SaveSkin(forms::Form& window);

// Writes the section of one control of the window into szSkinFile, key by
// key (values kept from the file are read from szSkinFile as well); a
// control without a section is not written. szSkinFolder ends in "\".
void SaveControlSkin(forms::Control& control, const std::string& szSkinFile, const std::string& szSkinFolder,
                     forms::Form& window);

// A number as the skin file holds it: decimal, "-" for negatives, "." before
// a fraction, no thousands separators, at most six decimals and no trailing
// zeros (8.25, 1230.5, 1500).
std::string SkinNumberText(double value);
// A colour as signed decimal text of its 32-bit pattern (system colours are
// negative: -2147483633).
std::string SkinColorText(forms::Color color);

}  // namespace mSkinCustomize
