#include "skins/SkinApply.h"

namespace mSkinCustomize {

bool EllipticWindow = false;
double EllipseHeightFactor = 1.52;
std::int16_t EllipseTop = -158;
HRGN WindowRegion = nullptr;
bool BrowseButtonVisible = false;
bool SearchButtonVisible = false;
std::vector<std::string> NativeMessages{""};
std::int16_t TransparencyPercent = 0;
std::string BackgroundPictureFile;

void ApplySkin(SkinnedWindow&, mOptimize::GameView&, const std::string&, const std::string&) {}
std::string ApplyFormSkin(SkinnedWindow&, const std::string&, const std::string&) { return {}; }
void ApplyControlSkin(SkinnedWindow&, forms::Control&, const std::string&, const std::string&) {}
float GetDpiScaleFactor() { return 1.0f; }
void SetEllipticWindowRegion(forms::Form&, float, std::int16_t) {}
void SetRectWindowRegion(forms::Form&, bool) {}
void SetFormTransparency(forms::Form&, std::int32_t&) {}

}  // namespace mSkinCustomize
