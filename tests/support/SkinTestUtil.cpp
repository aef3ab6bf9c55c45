/*
 * Builds the ground that skin tests stand on. One function puts the module's global edit state
 * back to its starting values, and the fixture makes a scratch program folder whose PNT.ini names
 * the skin it creates. The two are independent: the fixture resets no globals, so a test needs
 * both.
 */
#include "support/SkinTestUtil.h"

#include "recipes/GameRecipe.h"
#include "services/FileSystem.h"
#include "skins/ButtonSkin.h"
#include "skins/SkinApply.h"
#include "skins/SkinEditor.h"
#include "skins/SkinEditorModule.h"
#include "skins/SkinEditorPanel.h"

#include <windows.h>

namespace skintest {

// The zero run is the picture itself: 8 * 6 * 6 = 288 hex digits are 144 bytes, six rows of 8
// pixels at 3 bytes. A row of 24 bytes needs no padding.
const std::string kBmp8x6 = formstest::FromHex(
    "424d" "c6000000" "00000000" "36000000" "28000000" "08000000" "06000000" "0100" "1800"
    "00000000" "90000000" "130b0000" "130b0000" "00000000" "00000000" + std::string(8 * 6 * 6, '0'));

// Edit mode ends first, while the form, the records and the hooks are still set; only then are
// they cleared.
void ResetSkinEditState()
{
    using namespace mSkinCustomize;
    EndSkinEdit();
    EditedForm = nullptr;
    // Both lists go back to one blank element, not to none, and stay equally long.
    EditableControls.assign(1, nullptr);
    EditControlRecords.assign(1, EditControlInfo());
    SelectedControl = nullptr;
    SelectedButtonLabel = nullptr;
    SkinEditorOpen = false;
    PictureChanged = false;
    ShowSkinEditorHook = nullptr;
    ControlDroppedHook = nullptr;
    SelectedGameClickHook = nullptr;
    SkinEditorClosedHook = nullptr;
    for (ButtonSkin& b : ButtonSkins) b = ButtonSkin();
    DpiScaleFactor = 1.0f;
    TransparencyPercent = 0;
    BackgroundPictureFile.clear();
    EllipticWindow = false;
    EllipseHeightFactor = 1.52;
    EllipseTop = -158;
    mOptimize::ShowAllGames = false;
}

// appPath_ is built from dir_, so dir_ must stay declared before it.
ScopedSkinFolder::ScopedSkinFolder() : appPath_(dir_.Path())
{
    // CreateDirectoryA makes one level at a time: SKINS must come before SKINS\Test.
    CreateDirectoryA((dir_.Path() + "\\SKINS").c_str(), nullptr);
    CreateDirectoryA((dir_.Path() + "\\SKINS\\Test").c_str(), nullptr);
    CreateDirectoryA((dir_.Path() + "\\Pictures").c_str(), nullptr);
    dir_.Write("PNT.ini", "[SETUP]\r\nSkin=Test\r\n");
    folder_ = dir_.Path() + "\\SKINS\\Test\\";
    outside_ = dir_.Path() + "\\Pictures\\";
}

std::string ScopedSkinFolder::Write(const std::string& name, const std::string& bytes) const
{
    return dir_.Write("SKINS\\Test\\" + name, bytes);
}

std::string ScopedSkinFolder::SkinText() const { return FileSystem::ReadFileBytes(SkinFile()).value_or(""); }

}  // namespace skintest
