// The window the engine shows a game's state in, seen from the engine: the
// game list, the path and status labels, the resolution list and the eight
// skinned buttons. The main window implements it; the engine's tests record
// what it is told. Keeping the engine on this side of it lets the engine run
// and be tested without the main window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace forms {
class ListView;
}

namespace mOptimize {

// The skinned buttons by index, the same for their pictures (BtnImageBox),
// captions (BtnLabel), skin records and SetButtonState.
enum ButtonIndex : std::int32_t {
    kOptimizeButton = 0,
    kRestoreButton,
    kBrowseButton,
    kSearchButton,
    kViewButton,
    kHowToButton,
    kWebSiteButton,
    kCloseButton,
};
inline constexpr std::int32_t kButtonCount = kCloseButton + 1;

class GameView {
public:
    virtual ~GameView() = default;

    // The list of games. Each item's text colour is its game's state, the
    // one place that state is kept, so the engine works on the items.
    virtual forms::ListView& GameListView() = 0;

    // The path label: its text colour, its caption.
    virtual void SetPathColour(std::uint32_t colour) = 0;
    virtual void SetPathCaption(const std::string& caption) = 0;

    // The status label: its background colour, then its caption.
    virtual void SetStatusLine(std::uint32_t colour, const std::string& text) = 0;

    // Disables, then hides, the resolution list.
    virtual void HideResolutionList() = 0;

    // The text of the resolution list's selected item; nothing when no item
    // is selected.
    virtual std::optional<std::string> SelectedResolution() = 0;

    // Enables or shows a button: its picture and its caption together.
    virtual void SetButtonEnabled(ButtonIndex button, bool value) = 0;
    virtual void SetButtonVisible(ButtonIndex button, bool value) = 0;

    // Shows the selected game again after its files changed. The main window
    // runs its game-list click; this default reads the selected game's recipe
    // into CurrentGame again and updates its status.
    virtual void RefreshSelectedGame();
};

} // namespace mOptimize
