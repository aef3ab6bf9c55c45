// The skinned buttons' press, release and tick, and the window's dragging.
//
// The mouse handlers only record what happened; the 50 ms tick draws the
// looks and runs the released button's action, so a press and its release
// always give one action of the pressed button.
#include "mainwindow/GUI.h"
#include "services/ScopedFlag.h"

#include "forms/Dialogs.h"
#include "forms/ListState.h"
#include "services/Shared.h"
#include "services/mFunctions.h"
#include "skins/ButtonSkin.h"
#include "skins/Settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// [SETUP] key of PNT.ini with the maker's downloads page address, and the
// program's own address for a settings file without it.
constexpr const char* kDownloadsPageKey = "DownloadsPage";
constexpr const char* kOwnDownloadsPage = "https://pantaro.example.org/pnt_downloads";

bool IsButtonIndex(int index) { return index >= 0 && index < GUI::kButtonCount; }

// A mouse position in twips as the drag keeps it: whole, halves to even,
// within 16 bits.
std::int16_t DragCoordinate(double twips)
{
    const long long v = RoundHalfEven(twips);
    return static_cast<std::int16_t>(std::clamp<long long>(v, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void GUI::RecordButtonPress(int Index)
{
    // A press while an action runs is dropped, not queued behind it; so is a
    // press before the last release was handled (its index would replace the
    // released button's).
    if (ActionRunning || ButtonUpPending || !IsButtonIndex(Index)) return;
    ButtonDownPending = true;
    PressedButtonIndex = static_cast<std::int16_t>(Index);
    PressRecorded = true;
}

void GUI::RecordButtonRelease()
{
    if (ActionRunning || !PressRecorded) return;
    ButtonUpPending = true;
    PressRecorded = false;
}

void GUI::BtnImageBox_MouseDown(int Index, const forms::MouseEventArgs&) { RecordButtonPress(Index); }
void GUI::BtnLabel_MouseDown(int Index, const forms::MouseEventArgs&) { RecordButtonPress(Index); }
void GUI::BtnImageBox_MouseUp(int, const forms::MouseEventArgs&) { RecordButtonRelease(); }
void GUI::BtnLabel_MouseUp(int, const forms::MouseEventArgs&) { RecordButtonRelease(); }

void GUI::Timer1_Timer()
{
    // An action's modal dialogs keep the message loop, and so the timer,
    // running: nothing new starts until the action has returned.
    if (ActionRunning) return;

    if (ButtonUpPending) {
        const int i = PressedButtonIndex;
        // A picture that cannot be loaded keeps the one shown; the action
        // runs all the same.
        forms::Image* image = BtnImageBox.Find(i);
        forms::Label* label = BtnLabel.Find(i);
        if (image && label) mSkinCustomize::ShowButtonLook(*image, *label, i, false);
        ButtonUpPending = false;
        PressedLookShown = false;
        // A press released within the same tick ends in the released look.
        ButtonDownPending = false;
        RunButtonAction(i);
    }

    if (ButtonDownPending) {
        const int i = PressedButtonIndex;
        if (!PressedLookShown) {
            forms::Image* image = BtnImageBox.Find(i);
            forms::Label* label = BtnLabel.Find(i);
            if (image && label) mSkinCustomize::ShowButtonLook(*image, *label, i, true);
        }
        PressedLookShown = true;
        ButtonDownPending = false;
    }
}

void GUI::RunButtonAction(int index)
{
    if (!IsButtonIndex(index) || ActionRunning) return;
    pnt::ScopedFlag running(ActionRunning);
    using namespace mOptimize;
    switch (static_cast<ButtonIndex>(index)) {
    case kOptimizeButton:
        EnsureSelectedGameIsCurrent();
        OptimizeSelectedGame();
        break;
    case kRestoreButton:
        EnsureSelectedGameIsCurrent();
        RestoreOriginalFiles();
        break;
    case kBrowseButton:
        EnsureSelectedGameIsCurrent();
        BrowseForGameExe();
        break;
    case kSearchButton:
        EnsureSelectedGameIsCurrent();
        SearchForGame();
        break;
    case kViewButton:
        EnsureSelectedGameIsCurrent();
        ViewRecipeFile();
        break;
    case kHowToButton:
        EnsureSelectedGameIsCurrent();
        ShowHowToInfo();
        break;
    case kWebSiteButton:
        VisitWebSite();
        break;
    case kCloseButton:
        CloseApp();
        break;
    }
}

void GUI::CloseApp()
{
    // The unload handler clears the window-region value and ends the program.
    Unload();
}

// --- Dragging ---------------------------------------------------------------

void GUI::DragHandle_MouseDown(const forms::MouseEventArgs& e)
{
    if (e.Button == forms::LeftButton) {
        DragStartY = DragCoordinate(e.Y);
        DragStartX = DragCoordinate(e.X);
        IsDragging = true;
        Timer1.SetEnabled(false);
    }

    // The snapshot drops check marks; they are kept beside it so that the
    // list comes back exactly as it was.
    std::int32_t save = 0;
    mFunctions::SaveRestoreListState(GameList, save);
    SavedGameListChecks.assign(static_cast<size_t>(GameList.Count()), false);
    for (int i = 1; i <= GameList.Count(); ++i) SavedGameListChecks[static_cast<size_t>(i - 1)] = GameList.Item(i).Checked();
    GameListStateSaved = true;

    if (e.Button == forms::RightButton) {
        if (forms::MsgBox("Close the PNT App?", forms::vbYesNo | forms::vbQuestion, "Close PNT") == forms::vbYes) {
            CloseApp();
            // The skin editor's Cancel keeps the program running.
            if (!IsLoaded()) return;
        }
        // The box took the mouse, so the release may never reach the handle:
        // end the drag here.
        EndDrag();
    }
}

void GUI::DragHandle_MouseMove(const forms::MouseEventArgs& e)
{
    if (!IsDragging) return;
    // X and Y are relative to the handle, which moves with the window: the
    // grabbed point stays under the mouse.
    SetTop(Top() + (e.Y - DragStartY));
    SetLeft(Left() + (e.X - DragStartX));
}

void GUI::EndDrag()
{
    IsDragging = false;
    Timer1.SetEnabled(true);
    // Only the snapshot of this press: an older one would bring back a list
    // that has changed since.
    if (!GameListStateSaved) return;
    GameListStateSaved = false;
    std::int32_t restore = 1;
    mFunctions::SaveRestoreListState(GameList, restore);
    if (static_cast<size_t>(GameList.Count()) != SavedGameListChecks.size()) return;
    for (int i = 1; i <= GameList.Count(); ++i) GameList.Item(i).SetChecked(SavedGameListChecks[static_cast<size_t>(i - 1)]);
}

void GUI::DragFormBar_MouseDown(const forms::MouseEventArgs& e) { DragHandle_MouseDown(e); }
void GUI::DragFormBar_MouseMove(const forms::MouseEventArgs& e) { DragHandle_MouseMove(e); }
void GUI::DragFormBar_MouseUp(const forms::MouseEventArgs&) { EndDrag(); }
void GUI::TitleLabel_MouseDown(const forms::MouseEventArgs& e) { DragHandle_MouseDown(e); }
void GUI::TitleLabel_MouseMove(const forms::MouseEventArgs& e) { DragHandle_MouseMove(e); }
void GUI::TitleLabel_MouseUp(const forms::MouseEventArgs&) { EndDrag(); }

void GUI::TitleLabel_DblClick()
{
    const std::string address = mSettings::GetSettingValue(mSettings::kSetupSection, kDownloadsPageKey);
    OpenWebPage(address.empty() ? kOwnDownloadsPage : address);
}
