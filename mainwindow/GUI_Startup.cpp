// The main window's start-up and end: load, activation, mouse move, unload.
#include "mainwindow/GUI.h"

#include "forms/Dialogs.h"
#include "mainwindow/Confirm.h"
#include "mainwindow/SplashScreen.h"
#include "mainwindow/UserForm.h"
#include "recipes/GameRecipe.h"
#include "recipes/RecipeReader.h"
#include "services/Program.h"
#include "services/StartupTrace.h"
#include "skins/ButtonSkin.h"
#include "skins/ButtonStates.h"
#include "skins/Settings.h"
#include "skins/SkinApply.h"
#include "skins/SkinEditor.h"
#include "skins/SkinEditorModule.h"
#include "skins/SkinFile.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

bool g_activationRefreshRequested = false;

// The exit code of a start that found no skin to show.
constexpr int kNoSkinExitCode = 1;

// Runs one step: a step that fails (throws) is skipped and the caller
// goes on with the next, as an event handler's failure is.
constexpr auto Step = &forms::RaiseEvent;

// One box at start for every picture of the skin that did not load: the
// buttons among them are drawn plain, the rest are left out.
void SayUnloadedPictures(const std::vector<std::string>& names)
{
    if (names.empty()) return;
    std::string list;
    for (const std::string& name : names) list += "\r\n    " + name;
    forms::MsgBox("These pictures of the skin could not be loaded:" + list +
                      "\r\n\r\nButtons without their picture are drawn plain.",
                  forms::vbOKOnly | forms::vbExclamation, pnt::kErrorTitle);
}

}  // namespace

void RequestActivationRefresh() { g_activationRefreshRequested = true; }

bool ActivationRefreshRequested() { return g_activationRefreshRequested; }

void GUI::Form_Load()
{
    // A second copy ends quietly; the instance test has brought the running
    // copy's window to the front.
    if (pnt::AppPrevInstance()) {
        forms::EndProgram(0);
        return;
    }
    pnt::TraceStartup("main window loading");
    // The Confirm dialog is loaded when Optimize first asks (AskConfirm).
    for (mOptimize::ButtonIndex i : {mOptimize::kOptimizeButton, mOptimize::kRestoreButton, mOptimize::kBrowseButton,
                                     mOptimize::kSearchButton})
        Step([&] { mSkinCustomize::SetButtonState(*this, i, mSkinCustomize::kButtonEnabled, false); });
    Step([] { PrepareOpenFileDialog(); });
    std::string skinFile, skinFolder;
    bool found = false;
    Step([&] { found = mSkinCustomize::GetCurrentSkinPaths(skinFile, skinFolder); });
    if (!found) {
        // Without a readable settings file no skin can be named: that is what
        // the user must be told, not that the skins are missing.
        std::string text = "No Skins for the App were found...closing this app!";
        Step([&] {
            if (auto problem = mSettings::SettingsFileProblem()) text = *problem + "\r\n...closing this app!";
        });
        forms::MsgBox(text, forms::vbOKOnly, pnt::kProgramTitle);
        forms::EndProgram(kNoSkinExitCode);
        return;
    }
    Step([&] { mSkinCustomize::ApplySkin(*this, *this, skinFile, skinFolder); });
    Step([&] { WebSiteAddress = mSettings::GetSettingValue(mSettings::kSetupSection, mSettings::kWebSiteKey); });
    pnt::TraceStartup("main window loaded");
    Step([] {
        // The splash showed before the skin was applied: its picture is one of the skin's.
        mSkinCustomize::NoteUnloadedPicture(SplashPictureNotLoaded());
        SayUnloadedPictures(mSkinCustomize::UnloadedPictures());
    });
    Step([this] { mSkinCustomize::RegisterSkinEditor([this] { GameList_Click(); }, [] { RequestActivationRefresh(); }); });
}

void GUI::Form_Activate()
{
    const bool first = !FirstActivationDone;
    if (first) {
        Step([&] {
            if (GameList.Count() > 0) GameList.SetSelectedIndex(1);
        });
        FirstActivationDone = true;
    }
    // Only the first activation and the return from one of the program's
    // own windows read the game again; the request is taken either way.
    const bool requested = std::exchange(g_activationRefreshRequested, false);
    if (!(first || requested) || mSkinCustomize::SkinEditorOpen) return;
    forms::ListItem* selected = GameList.SelectedItem();
    if (!selected) return;
    const std::string game = selected->Text();
    Step([&] { mOptimize::CurrentGame = mOptimize::ReadRecipe(game); });
    Step([&] {
        const GameRecipe& g = mOptimize::CurrentGame;
        PathLbl.SetCaption(!g.UserLoc.empty() ? g.UserLoc : g.GameFolder);
    });
    Step([&] { GameList_Click(); });
}

void GUI::Form_MouseMove(const forms::MouseEventArgs&) { SetFocus(); }

void GUI::Form_QueryUnload(bool& Cancel, int)
{
    if (!mSkinCustomize::CloseSkinEditorForProgramEnd()) Cancel = true;
}

void GUI::Form_Unload(bool&)
{
    // The region is the window's; the system deletes it with the window.
    mSkinCustomize::WindowRegion = nullptr;
    forms::EndProgram(0);
}
