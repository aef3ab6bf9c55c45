// The desktop shortcut of an optimized game, written through the shell's
// link object (IShellLinkA + IPersistFile), and its removal.
#include "recipes/Shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "forms/Dialogs.h"
#include "recipes/RecipeReader.h"
#include "recipes/ShellLink.h"
#include "services/FileSystem.h"
#include "services/Handles.h"
#include "services/Text.h"
#include "services/mFunctions.h"

namespace mFunctions {

namespace {

// Used both when the link is named and when removal builds its candidates, so a changed suffix
// would leave links made with the earlier one on the desktop.
constexpr const char kSuffix[] = " Ambiview";
constexpr const char kBoxTitle[] = "Desktop Shortcut Icon";

using pnt::TrimBlanks;
using pnt::Widen;

// GAMEEXE's own name: GAMEEXE may name the executable below a sub-folder.
std::string ExeFileName(const std::string& gameExe) {
    const size_t slash = gameExe.find_last_of("\\/");
    return slash == std::string::npos ? gameExe : gameExe.substr(slash + 1);
}

// Cuts the last four characters whatever they are: "bin\game.exe" becomes "game.exe" and then
// "game". A name of four characters or fewer gives "".
std::string ExeStem(const GameRecipe& game) {
    const std::string name = ExeFileName(game.GameExe);
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

// Trailing backslashes are stripped so that callers can append "\" and a file name. An empty
// result means there is no folder, and callers must test for it before building a path.
std::string DesktopFolder(const char* keyword) {
    std::string folder = GetSpecialFolder(keyword);
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

// Writes the link file; false at the first step that fails.
bool WriteShortcut(const GameRecipe& game, const std::string& stem) {
    // A location the user picked wins over the folder the reader found. The target is formed by
    // plain concatenation, so base has to end with its separator.
    std::string base = mOptimize::GetLocationFolder(!game.UserLoc.empty() ? game.UserLoc : game.GameFolder, "");
    if (base.empty() || game.GameExe.empty()) return false;
    // GameFolder is the folder the reader found the executable in, so only
    // its name follows; a location the user picked is cut just before GAMEEXE
    // (or names the folder GAMEEXE is relative to), so all of GAMEEXE follows.
    std::string target = base + (game.UserLoc.empty() ? ExeFileName(game.GameExe) : game.GameExe);
    std::string workDir = !game.ShortcutStartIn.empty() ? ResolveRelativePath(base, game.ShortcutStartIn) : base;
    std::string icon = !game.ShortcutIcon.empty() ? game.ShortcutIcon : target;
    std::string desktop = DesktopFolder("Desktop");
    if (desktop.empty()) return false;
    std::string file = desktop + "\\" + stem + kSuffix + ".lnk";

    // Declared before link and persist because locals are destroyed in reverse order: both
    // interface pointers are released while COM is still initialised.
    pnt::ComInit com;
    if (!com.ok()) return false;
    pnt::ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.put_void())))
        return false;
    std::string description = "Velkor created " + stem + kSuffix + " link file";
    // The setters only fill the object in memory. Nothing reaches the disk before Save, so a
    // failure among them leaves no half-written link.
    if (FAILED(link->SetArguments(game.ShortcutParameters.c_str()))) return false;
    if (FAILED(link->SetDescription(description.c_str()))) return false;
    if (FAILED(link->SetHotkey(0))) return false;
    if (FAILED(link->SetIconLocation(icon.c_str(), 0))) return false;
    if (FAILED(link->SetPath(target.c_str()))) return false;
    if (FAILED(link->SetShowCmd(SW_SHOWNORMAL))) return false;
    if (FAILED(link->SetWorkingDirectory(workDir.c_str()))) return false;
    pnt::ComPtr<IPersistFile> persist;
    // The same link object, asked for its file interface; Save takes a wide path although the link
    // itself is filled through the ANSI interface.
    if (FAILED(link.As(persist))) return false;
    std::wstring wide = Widen(file);
    if (FAILED(persist->Save(wide.c_str(), TRUE))) return false;
    return FileSystem::FileExists(file);
}

}  // namespace

// Blank names fail, and ".." is refused anywhere, so "a..b" fails while "a.b" passes.
bool IsSafeShortcutName(const std::string& name) {
    if (TrimBlanks(name).empty()) return false;
    return name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

std::string ShortcutStem(const GameRecipe& game) {
    return !game.ShortcutName.empty() ? game.ShortcutName : ExeStem(game);
}

void RemoveDesktopShortcuts() {
    const GameRecipe& game = mOptimize::CurrentGame;
    // Names from both the executable and ShortcutName are collected, because ShortcutStem may have
    // chosen either. The " Optimized" forms are removed too, although WriteShortcut only creates
    // names ending in kSuffix.
    std::vector<std::string> candidates;
    std::string exe = ExeStem(game);
    if (!exe.empty()) {
        candidates.push_back(exe + " Optimized");
        candidates.push_back(exe + kSuffix);
    }
    candidates.push_back(game.ShortcutName + " Optimized");
    candidates.push_back(game.ShortcutName + kSuffix);
    const std::string user = DesktopFolder("Desktop");
    const std::string shared = DesktopFolder("allusersdesktop");
    for (const std::string& name : candidates) {
        // A name that could reach outside the desktop folders is never used.
        if (!IsSafeShortcutName(name)) continue;
        fRemoveShellLink(std::string("..\\..\\Desktop") + '\0', name);
        for (const std::string& folder : {user, shared}) {
            // Without this test an empty folder would give "\name.lnk", a path at the root of the
            // current drive.
            if (folder.empty()) continue;
            std::string file = folder + "\\" + name + ".lnk";
            if (FileSystem::FileExists(file)) FileSystem::DeleteFile(file);
        }
    }
}

void CreateDesktopShortcut() {
    // Runs before the question, so answering No also leaves the game without its earlier shortcut.
    RemoveDesktopShortcuts();
    const GameRecipe& game = mOptimize::CurrentGame;
    const std::string gameText = TrimBlanks(mOptimize::SelectedGameName);
    // Starts as Yes because a game with shortcut parameters only gets a notice with an OK button;
    // its shortcut is then created without asking.
    int answer = forms::vbYes;
    if (!game.ShortcutParameters.empty()) {
        std::string note = std::string("PLEASE NOTE:\r\n\r\nA 'Ambiview Game' desktop shortcut icon, for\r\n\r\n\t'") +
                           gameText +
                           "'\r\n\r\nis required in order to play the game in ambiview\r\n"
                           "mode. If you delete this icon the game may revert\r\nback to single screen game play.";
        forms::MsgBox(note, forms::vbOKOnly | forms::vbExclamation, kBoxTitle);
    } else {
        std::string question = "Would you like a 'Ambiview Game' desktop shortcut icon, for\r\n\r\n\t'" + gameText +
                               "'\r\n\r\nto be created for you?";
        answer = forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, kBoxTitle);
    }
    if (answer != forms::vbYes) return;
    std::string stem = ShortcutStem(game);
    // The name is tested with its suffix, as it will appear in the file name; a refused name skips
    // the write and ends in the same box as a failed one.
    if (!IsSafeShortcutName(stem + kSuffix) || !WriteShortcut(game, stem))
        forms::MsgBox("Unable to create desktop shortcut!", forms::vbOKOnly);
}

}  // namespace mFunctions
