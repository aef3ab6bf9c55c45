// A test game for the optimize and restore engine: a recipe sandbox with one
// game folder, its configuration files written byte for byte, registry keys
// of the game's own below the sandbox's test keys (both views), the recipe
// read into CurrentGame and a recording view of the game set up as a user
// leaves the main window before pressing Optimize (game and resolution
// selected).
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "recipes/Problems.h"
#include "support/RecipeFixture.h"
#include "support/RecordingGameView.h"
#include "support/RegTestUtil.h"

namespace optimizetest {

// The values of one key as raw type and bytes, by value name.
using KeySnapshot = std::map<std::string, std::pair<DWORD, std::string>>;
KeySnapshot SnapshotKey(HKEY root, const std::string& sub, REGSAM view);

// A registry key path split into its root and sub-key ("HKEY_CURRENT_USER\x").
HKEY RootOf(const std::string& keyPath, std::string& sub);

class TestGame {
public:
    // exe: the game's executable below its folder.
    explicit TestGame(const std::string& tag, const std::string& exe = "game.exe");
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    recipetest::RecipeSandbox& Box() { return box_; }
    const std::string& Name() const { return name_; }
    // The game's folder, ending in "\".
    const std::string& Folder() const { return folder_; }
    // Writes a file below the game folder byte for byte; answers its full path.
    std::string AddFile(const std::string& relPath, const std::string& bytes);

    // A key of the game's own below the sandbox's HKCU or HKLM test key
    // (created, in the given view for HKLM); answers its whole key path.
    std::string MakeKey(bool machine, const std::string& relKey, REGSAM view);

    // What the engine showed of this game.
    enginetest::RecordingGameView& View() { return view_; }

    // Writes the recipe (GAMELOC through an HKCU value naming the folder,
    // GAMEEXE added), reads it into CurrentGame with Use64BitRegView = view64
    // and selects the game and a resolution in the view.
    void Load(recipetest::Recipe recipe, bool view64 = false);

    // Reads the recipe again into CurrentGame (keeping the view).
    void Reload();

    // Presses Optimize after Yes in the confirmation (the engine's boxes are
    // answered by the caller's ScopedMessageBoxes).
    mOptimize::RunOutcome Optimize();
    // Presses Restore and answers its question Yes (queued on boxes).
    mOptimize::RunOutcome Restore(formstest::ScopedMessageBoxes& boxes);

    // The desktop shortcut of this game (stem = the game's name).
    std::string ShortcutPath() const;

private:
    std::string name_;
    recipetest::RecipeSandbox box_;
    std::string folder_;
    std::string exe_;
    bool view64_ = false;
    enginetest::RecordingGameView view_;
};

}  // namespace optimizetest
