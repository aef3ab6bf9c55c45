// A program folder of its own for skin tests: PNT.ini naming the skin "Test"
// and SKINS\Test\ with the files a test writes; the program folder points
// there for the fixture's life.
#pragma once

#include "support/FormsTestUtil.h"

#include <string>

namespace skintest {

// 8 x 6 Windows bitmap: a picture every loader reads.
extern const std::string kBmp8x6;

// Puts the skin module's program-wide edit state back as a fresh program has
// it: edit mode off, no edited form, controls or records, no selection, no
// hooks, button skins and window shape at their defaults. Every skin-edit
// and skin-editor test starts and ends with it.
void ResetSkinEditState();

class ScopedSkinFolder {
public:
    ScopedSkinFolder();
    // SKINS\Test\ ending in "\".
    const std::string& Folder() const { return folder_; }
    // SKINS\Test\Skin.ini.
    std::string SkinFile() const { return folder_ + "Skin.ini"; }
    // Writes a file of the skin folder; answers its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string WriteSkin(const std::string& ini) const { return Write("Skin.ini", ini); }
    // The skin file's bytes ("" when it cannot be read).
    std::string SkinText() const;
    // A folder outside the skin for files a user would pick.
    const std::string& Outside() const { return outside_; }

private:
    formstest::ScopedTempDir dir_;
    formstest::ScopedAppPath appPath_;
    std::string folder_;
    std::string outside_;
};

}  // namespace skintest
