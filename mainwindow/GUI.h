// The main window: a borderless, unowned top-level window captioned
// "Pantaro" with its own taskbar button. Its look (sizes, positions, fonts,
// colours, pictures) comes from the skin; the positions given here are the
// design ones, used until a skin is applied.
//
// Its controls are the skinned window's (skins/SkinnedWindow.h); Timer1 runs
// at 50 ms, enabled, and Command1 to Command4 are hidden and disabled. It is
// the engine's view of the selected game (recipes/GameView.h): the engine's
// status, optimize and restore show their results on its controls.
#pragma once

#include "recipes/GameView.h"
#include "skins/SkinnedWindow.h"
#include "forms/Controls.h"
#include "forms/Forms.h"
#include "forms/ListView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GUI : public mSkinCustomize::SkinnedWindow, public mOptimize::GameView {
public:
    GUI();

    // The engine's view: GameList, PathLbl, StatusLbl, ResListBox and the
    // buttons through SetButtonState.
    forms::ListView& GameListView() override { return GameList; }
    void SetPathColour(std::uint32_t colour) override;
    void SetPathCaption(const std::string& caption) override;
    void SetStatusLine(std::uint32_t colour, const std::string& text) override;
    void HideResolutionList() override;
    std::optional<std::string> SelectedResolution() override;
    void SetButtonEnabled(mOptimize::ButtonIndex button, bool value) override;
    void SetButtonVisible(mOptimize::ButtonIndex button, bool value) override;
    // After the engine changed a game's files: the list-click refresh.
    void RefreshSelectedGame() override;

    // --- Start-up and end (GUI_Startup.cpp) --------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void Form_MouseMove(const forms::MouseEventArgs& e) override;
    // Any close of the main window: the skin editor's unsaved edits are
    // asked about first, and its Cancel keeps the program running.
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    // [SETUP] VelkorPntWebSite, read once at load.
    std::string WebSiteAddress;
    bool FirstActivationDone = false;

    // --- Skinned buttons and window dragging (GUI_Buttons.cpp) -------------
    void BtnImageBox_MouseDown(int Index, const forms::MouseEventArgs& e);
    void BtnLabel_MouseDown(int Index, const forms::MouseEventArgs& e);
    void BtnImageBox_MouseUp(int Index, const forms::MouseEventArgs& e);
    void BtnLabel_MouseUp(int Index, const forms::MouseEventArgs& e);
    void Timer1_Timer();
    void DragFormBar_MouseDown(const forms::MouseEventArgs& e);
    void DragFormBar_MouseMove(const forms::MouseEventArgs& e);
    void DragFormBar_MouseUp(const forms::MouseEventArgs& e);
    void TitleLabel_MouseDown(const forms::MouseEventArgs& e);
    void TitleLabel_MouseMove(const forms::MouseEventArgs& e);
    void TitleLabel_MouseUp(const forms::MouseEventArgs& e);
    void TitleLabel_DblClick();
    void CloseApp();
    // Runs the action of button index (0 Optimize ... 7 Close).
    void RunButtonAction(int index);
    bool ButtonDownPending = false;
    bool ButtonUpPending = false;
    std::int16_t PressedButtonIndex = 0;
    bool PressedLookShown = false;
    bool IsDragging = false;
    std::int16_t DragStartX = 0;
    std::int16_t DragStartY = 0;
    // True while a button's action runs (its dialogs keep the tick alive).
    bool ActionRunning = false;

private:
    // A press and a release count only as a pair: a release whose press was
    // ignored (during an action) starts nothing.
    void RecordButtonPress(int Index);
    void RecordButtonRelease();
    // The drag handles' (DragFormBar, TitleLabel) shared behaviour.
    void DragHandle_MouseDown(const forms::MouseEventArgs& e);
    void DragHandle_MouseMove(const forms::MouseEventArgs& e);
    // Ends a drag: the timer runs again and the game list is rebuilt from
    // the state saved at the press, check marks included.
    void EndDrag();
    bool PressRecorded = false;
    bool GameListStateSaved = false;
    std::vector<bool> SavedGameListChecks;

public:

    // --- Game list and resolution list (GUI_Lists.cpp) ---------------------
    void GameList_Click();
    void GameList_DblClick();
    void GameList_ItemCheck(forms::ListItem& Item);
    void GameList_KeyUp(int KeyCode, int Shift);
    void GameList_MouseDown(const forms::MouseEventArgs& e);
    void GameList_MouseUp(const forms::MouseEventArgs& e);
    void ResListBox_Click();
    // A key moves the selection too: a keyboard pick counts as a click.
    void ResListBox_KeyUp(int KeyCode, int Shift);
    // Runs GameList_Click when the selected row is not the game that
    // CurrentGame holds, so that every action works on the game shown.
    void EnsureSelectedGameIsCurrent();
    bool SuppressHowToBox = false;
    // The row (1-based) of the game of that name, 0 when it is not listed.
    int RowOfGame(const std::string& name);

private:
    // Without a selected game no game is current, and the buttons that work
    // on one are disabled until a game is selected again.
    void ShowNoGameSelected();
    // The game that was selected when a press in the game list began: the
    // list view drops the selection on a press in its empty area.
    std::string GameAtPress;
    // PathLbl = the current game's user location or game folder, cut to its
    // folder when it names a file.
    void ShowGameLocation();
    // The native-support branch of GameList_Click for item i.
    void ShowNativeSupportGame(std::int16_t i, const std::string& t);
    // The game whose resolutions ResListBox shows: a refresh of the same
    // game keeps the row the user picked.
    std::string ResolutionListGame;

public:

    // --- Actions (GUI_Actions.cpp) -----------------------------------------
    // Each works on the game selected in GameList and does nothing while a
    // search runs.
    void OptimizeSelectedGame();
    void RestoreOriginalFiles();
    void SearchForGame();
    void ViewRecipeFile();
    void ShowHowToInfo();
    void VisitWebSite();
    void BrowseForGameExe();
    // True while Search's drive scan runs: the window is disabled then, as
    // the owner of a modal dialog is, and no action may start (the button
    // tick checks it too).
    static bool IsSearching();

private:
    // The start of every action: false while a search runs; otherwise makes
    // the selected game the current one (once, also when an action runs
    // inside another's refresh).
    bool BeginAction();
    // True when a game is selected; otherwise says "Please select a game
    // first" and answers false.
    bool RequireSelectedGame();
    // Selects the row of the game of that name again (after a wait that may
    // have refilled the list); false when it is no longer listed.
    bool SelectGameRow(const std::string& name);
    bool ensuringCurrent_ = false;
    // Web Site's and the title's double-click: the settings file's address,
    // when it is a web address (WebAddressToOpen), goes to the shell;
    // anything else, or a shell that fails, gives the "URL Failed" box.
    void OpenWebPage(const std::string& address);
};

// The last file picked in Browse's open-file dialog.
extern std::string BrowsedExePath;

// The one main window, created (not loaded) on first use.
GUI& GUIForm();

// --- Start-up (GUI_Startup.cpp) ---------------------------------------------
// Asks the main window to read the selected game again at its next
// activation. The program's own windows (Confirm, the information window, the
// scanner, the skin editor) call it when they close or hide; a message box or
// a common dialog does not, so a click handler that shows one cannot make the
// window refresh, and show it, for ever.
void RequestActivationRefresh();
// Whether a refresh was asked for and not yet taken by an activation.
bool ActivationRefreshRequested();
