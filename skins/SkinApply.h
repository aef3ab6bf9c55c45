// Laying the current skin on the main window: size, position, back colour,
// background picture, translucency and shape, the status colours, every
// skinned control, the settings that the window takes from PNT.ini, and the
// resolution and game lists. Also the window shapes and the translucency
// that the splash screen and the skin editor use directly.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "recipes/GameView.h"
#include "skins/SkinnedWindow.h"

namespace mSkinCustomize {

// Window-shape values (the ellipse's factor and top are also changed by the
// hidden tuning buttons); WindowRegion is the last rectangular region handed
// to the main window (owned by the window once handed), 0 for none.
extern bool EllipticWindow;
extern double EllipseHeightFactor;
extern std::int16_t EllipseTop;
extern HRGN WindowRegion;
// Browse and Search visibility from the skin, used by the game-list refresh.
extern bool BrowseButtonVisible;
extern bool SearchButtonVisible;
// PNT.ini [NATIVEMSG] texts, at least one element.
extern std::vector<std::string> NativeMessages;
// Skin editor state kept by the applier.
extern std::int16_t TransparencyPercent;
extern std::string BackgroundPictureFile;

// Applies the skin to the main window (the game list is filled through the
// window's engine view). Never stops on a failing step. Afterwards
// UnloadedPictures() names the skin's pictures that could not be loaded.
void ApplySkin(SkinnedWindow& window, mOptimize::GameView& view, const std::string& szSkinFile,
               const std::string& szSkinFolder);
// Section GUI; answers its WindowStyle text as read.
std::string ApplyFormSkin(SkinnedWindow& window, const std::string& szSkinFile, const std::string& szSkinFolder);
// One control's section (by the control's name and index).
void ApplyControlSkin(SkinnedWindow& window, forms::Control& control, const std::string& szSkinFile,
                      const std::string& szSkinFolder);
// 96 / the desktop's logical pixels per inch (1 at 96 dpi, 0.8 at 120 dpi).
float GetDpiScaleFactor();
// The factor a density gives; 1 for a density that is not positive.
float DpiScaleFactorFor(int logPixelsX);
void SetEllipticWindowRegion(forms::Form& window, float factor, std::int16_t top);
void SetRectWindowRegion(forms::Form& window, bool round);
// percent receives the alpha computed from it (before clamping).
void SetFormTransparency(forms::Form& window, std::int32_t& percent);

}  // namespace mSkinCustomize
