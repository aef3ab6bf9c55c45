// A view of the game for the engine's tests: it keeps what the engine shows
// (path label, status line, resolution list, button states) and owns a game
// list of its own on a form that is never shown, so no test of the engine
// needs the main window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recipes/GameView.h"
#include "forms/Forms.h"
#include "forms/ListView.h"

namespace enginetest {

class RecordingGameView : public mOptimize::GameView {
public:
    RecordingGameView();

    forms::ListView& GameListView() override { return list_.List; }
    void SetPathColour(std::uint32_t colour) override { pathColour = colour; }
    void SetPathCaption(const std::string& caption) override { pathCaption = caption; }
    void SetStatusLine(std::uint32_t colour, const std::string& text) override;
    void HideResolutionList() override { resolutionListShown = false; }
    std::optional<std::string> SelectedResolution() override { return selectedResolution; }
    void SetButtonEnabled(mOptimize::ButtonIndex button, bool value) override;
    void SetButtonVisible(mOptimize::ButtonIndex button, bool value) override;
    void RefreshSelectedGame() override;

    // Every button starts enabled and visible, as a new window's do.
    bool Enabled(mOptimize::ButtonIndex b) const { return enabled[static_cast<std::size_t>(b)]; }
    bool Visible(mOptimize::ButtonIndex b) const { return visible[static_cast<std::size_t>(b)]; }

    std::uint32_t pathColour = 0;
    std::string pathCaption;
    std::uint32_t statusColour = 0;
    std::string statusText;
    bool resolutionListShown = true;
    std::optional<std::string> selectedResolution;
    std::array<bool, mOptimize::kButtonCount> enabled;
    std::array<bool, mOptimize::kButtonCount> visible;
    // The button changes in the order they were made: "enable 1 off" and so on.
    std::vector<std::string> buttonCalls;
    int refreshes = 0;

private:
    struct ListForm : forms::Form {
        // One column with check boxes, as the main window's game list has.
        ListForm() : forms::Form("RecordingGameView"), List(*this, "GameList")
        {
            List.SetCheckBoxes(true);
            List.AddColumn("Game List", 4450);
        }
        forms::ListView List;
    };
    ListForm list_;
};

}  // namespace enginetest
