/*
 * Sets up one game the way the optimize and restore engine expects to find it, and runs the engine
 * on it. Building a TestGame makes the folder and executable in its sandbox; Load then writes the
 * recipe, reads it into mOptimize::CurrentGame and selects the game in the view, so it comes
 * before Optimize and Restore. CurrentGame, Use64BitRegView and the status colours are shared by
 * the whole program, so two games loaded at once would overwrite each other. SnapshotKey copies a
 * key's values as raw bytes, so states can be compared whole.
 */
#include "support/OptimizeFixture.h"

#include "forms/Dialogs.h"
#include "recipes/GameRecipe.h"
#include "recipes/Optimize.h"
#include "recipes/RecipeReader.h"
#include "recipes/Restore.h"
#include "forms/Dialogs.h"
#include "services/RegistryRoots.h"
#include "services/mFunctions.h"

namespace optimizetest {

KeySnapshot SnapshotKey(HKEY root, const std::string& sub, REGSAM view) {
    KeySnapshot snap;
    HKEY key = nullptr;
    // A key that cannot be opened gives an empty map, the same as a key without values.
    if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return snap;
    for (DWORD i = 0;; ++i) {
        char name[512];
        DWORD nameLen = sizeof name;
        DWORD type = 0, size = 0;
        if (RegEnumValueA(key, i, name, &nameLen, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::string data(size, '\0');
        // The first call replaced nameLen with the length found, without the terminator: for
        // "Width" it holds 5, too small for the second call, which needs room for 6.
        nameLen = sizeof name;
        RegEnumValueA(key, i, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size);
        data.resize(size);
        snap[std::string(name, nameLen)] = {type, data};
    }
    RegCloseKey(key);
    return snap;
}

// "HKEY_CURRENT_USER\A\B" gives the root of that name and sub "A\B". Without a backslash the whole
// text is the root name and sub is empty.
HKEY RootOf(const std::string& keyPath, std::string& sub) {
    size_t slash = keyPath.find('\\');
    sub = slash == std::string::npos ? std::string() : keyPath.substr(slash + 1);
    return pnt::RegistryRootByName(keyPath.substr(0, slash));
}

TestGame::TestGame(const std::string& tag, const std::string& exe)
    : name_("PntGame " + tag + " " + std::to_string(GetCurrentProcessId())), box_(tag), exe_(exe) {
    // Set in the body because MakeGame needs the finished box_ and name_.
    folder_ = box_.MakeGame(name_, exe_);
    // Distinct status colours, as a skin gives them, so that a state can be told by its colour.
    mOptimize::GO_Color = RGB(0, 160, 0);
    mOptimize::GCNF_Color = RGB(200, 0, 0);
    mOptimize::GNO_Color = RGB(0, 0, 0);
    mOptimize::GND_Color = RGB(128, 128, 128);
    mOptimize::GHNWS_Color = RGB(0, 0, 200);
}

TestGame::~TestGame() {
    mOptimize::CurrentGame = GameRecipe();
}

std::string TestGame::AddFile(const std::string& relPath, const std::string& bytes) {
    return box_.WriteFile(folder_ + relPath, bytes);
}

std::string TestGame::MakeKey(bool machine, const std::string& relKey, REGSAM view) {
    std::string whole = (machine ? box_.HklmKey(name_) : box_.HkcuKey(name_)) + "\\" + relKey;
    std::string sub;
    HKEY root = RootOf(whole, sub);
    // The view counts only for HKLM; an HKCU key is created with no view flag.
    regtest::RawCreateKey(root, sub, machine ? view : 0);
    return whole;
}

void TestGame::Load(recipetest::Recipe recipe, bool view64) {
    view64_ = view64;
    // The value holds the full path of the executable, and loc is the registry path that names
    // this value, which is what GAMELOC carries.
    std::string loc = box_.SetHkcuValue(name_, "InstallPath", folder_ + exe_);
    recipe.Info("GAMELOC", loc).Info("GAMEEXE", exe_).Info("SHORTCUTNAME", name_);
    box_.WriteRecipe(name_, recipe);
    Reload();
    view_.GameListView().Clear();
    view_.GameListView().Add(name_).SetSelected(true);
    view_.selectedResolution = "3840x1024";
    mOptimize::SelectedGameName = name_;
}

void TestGame::Reload() {
    mOptimize::CurrentGame = mOptimize::ReadRecipe(name_);
    // The view is the test's choice, whatever view the install location came from.
    mOptimize::Use64BitRegView = view64_ ? 1 : 0;
}

mOptimize::RunOutcome TestGame::Optimize() {
    return mOptimize::StartOptimization(view_, /*confirmed=*/true);
}

mOptimize::RunOutcome TestGame::Restore(formstest::ScopedMessageBoxes& boxes) {
    boxes.Answer(forms::vbYes);
    mOptimize::RunOutcome outcome = mOptimize::RestoreOriginalFiles(view_);
    // Set again after the run so that later steps of the test still see the view chosen in Load.
    mOptimize::Use64BitRegView = view64_ ? 1 : 0;
    return outcome;
}

std::string TestGame::ShortcutPath() const {
    std::string desktop = mFunctions::GetSpecialFolder("Desktop");
    // Dropped so that the join below gives exactly one backslash.
    if (!desktop.empty() && desktop.back() == '\\') desktop.pop_back();
    return desktop + "\\" + name_ + " Ambiview.lnk";
}

}  // namespace optimizetest
