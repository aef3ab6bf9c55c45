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
};

// The one main window, created (not loaded) on first use.
GUI& GUIForm();
